/*
 * Keeps a row of alert icons in step with the state of the player's country. Update drops icons
 * whose windows the GUI has deleted and, when the interval has passed, calls Evaluate, which asks
 * for each alert whether it holds and opens or closes its icon through ShowOrHide. Evaluators with
 * a list leave their findings in member vectors and a hash of them in m_Signature, and
 * BuildListText makes text from the findings only when it is needed. Tooltips and clicks lead from
 * a GUI object back to its alert through FindAlert.
 */
#include "ingame/alertmanager.h"

#include "country/country.h"
#include "country/deployment.h"
#include "country/distributionsetting.h"
#include "defs/defines.h"
#include "defs/goodspool.h"
#include "defs/playertext.h"
#include "defs/settings.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomaticactions/factionactionhelpers.h"
#include "effects/decision.h"
#include "gamestate/currentgamestate.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/guiobject.h"
#include "gui/kyvgui.h"
#include "gui/positiontype.h"
#include "gui/window.h"
#include "ingame/kyvidler.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "platform/clock.h"
#include "politics/alignment.h"
#include "politics/faction.h"
#include "politics/ideology.h"
#include "politics/laws.h"
#include "politics/victoryconditionmanager.h"
#include "sound/sound.h"
#include "technology/subunitdefinitions.h"
#include "technology/technology.h"
#include "technology/technologydatabase.h"
#include "technology/technologystatus.h"
#include "text/localisedtext.h"
#include "triggers/eventscope.h"
#include "units/unit.h"
#include "units/unitplan.h"

#include <algorithm>

// The position of a key is the alert's index, which m_Alerts, m_Signatures and ICON_MARKS share,
// so an entry moved here has to move there and in the ALERT_ constants too. The keys are also the
// stems of the text keys and what a click hands to the idler.
const char* const CAlertManager::KEYS[ALERT_COUNT] = {
    "alert_country_at_war",     "alert_deployable_units",  "alert_troops_in_foreign_territory",
    "alert_revoltrisk_in_provinces", "alert_can_invite_to_faction", "alert_resource_panic",
    "alert_possible_law",       "alert_free_tech_slots",   "alert_wasted_ic",
    "alert_tech_far_ahead",     "alert_lack_of_troops",    "alert_bad_supply",
    "alert_national_decisions", "alert_mobilized_in_peace", "alert_victory_conditions",
    "alert_allied_objectives"};

namespace
{
using PlayerText::Localise;
// The order of one evaluation: several icons opened at once appear in this order.
constexpr int EVALUATION_ORDER[CAlertManager::ALERT_COUNT] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 14, 12};
// The sliders that can be given more than they need: production, reinforcement, upgrades.
constexpr int WASTING_SLIDERS[] = {1, 3, 4};
// The game date's hours at the start of year 0.
constexpr int YEAR_ZERO_HOURS = 5000 * 365 * 24;
// What an icon's button shows when the interface lacks the alert's picture: a short
// mark of its alert.
constexpr const char* ICON_MARKS[CAlertManager::ALERT_COUNT] = {"W", "D", "F", "R", "I", "$", "L", "T",
                                                                "IC", "A", "P", "S", "N", "M", "V", "O"};

// Gives functions that return a const CString& an empty text that outlives the call.
const CString& NoText()
{
	static const CString empty;
	return empty;
}

// A null province or one without a template gives an empty name, so callers can pass the result of
// a lookup unchecked.
CString ProvinceName(const CProvince* province)
{
	const CProvinceTemplate* area = province != nullptr ? province->GetTemplate() : nullptr;
	return area != nullptr ? area->GetName() : CString();
}

const CString& SubUnitTypeKey(const CUnit& unit)
{
	const CSubUnitDefinition* type = unit.GetFirstSubUnitDefinition();
	return type != nullptr ? type->GetKey() : NoText();
}

// What a list's text is made of, hashed (FNV-1a): ids, values and name characters, so that
// an evaluation can tell whether the text would change without making it.
class CListSignature
{
public:
	// Takes the eight bytes from the lowest up by shifting, so the result does not depend on the
	// byte order of the machine.
	void Add(uint64_t value)
	{
		for (int byte = 0; byte < 8; ++byte, value >>= 8)
			m_Hash = (m_Hash ^ (value & 0xFF)) * PRIME;
	}
	// Widened through the signed type, so that -1 becomes eight 0xFF bytes and stays distinct from
	// every id of 0 or more.
	void Add(int value) { Add(static_cast<uint64_t>(static_cast<int64_t>(value))); }
	// Hashes the address, not what it points to: the same object gives the same value only while
	// it stays where it is.
	void Add(const void* object) { Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object))); }
	void Add(const CString& text)
	{
		for (const char c : text.GetStdString())
			m_Hash = (m_Hash ^ static_cast<unsigned char>(c)) * PRIME;
		// The length marks where a text ends. Without it "AB" followed by "C" would feed the same
		// bytes as "A" followed by "BC".
		Add(text.GetLength());
	}
	uint64_t Get() const { return m_Hash; }

private:
	static constexpr uint64_t PRIME = 1099511628211ull;
	uint64_t m_Hash = 14695981039346656037ull;
};

// Appends what stands before the list's item at `at` of `count`: ", ", or " " + the
// localised "AND" + " " before the last.
void AppendListSeparator(CString& text, size_t at, size_t count)
{
	// This test has to come before the one for the last item: in a list of one, item 0 is also the
	// last and would otherwise start with "AND". Three items read "A, B AND C", with the localised
	// word in place of AND.
	if (at == 0)
		return;
	if (at + 1 == count)
	{
		text += " ";
		text += Localise(CString("AND"));
		text += " ";
	}
	else
		text += ", ";
}

// One unit's line of the lack-of-troops and the supply lists: the sub-unit type's icon,
// then the name.
void AppendUnitStart(CString& text, const CUnit& unit)
{
	text += "\xA3";
	text += SubUnitTypeKey(unit);
	text += " ";
	text += unit.GetStoredName();
}

// Returns (0, 0) when there is no GUI, no type of that name, or one that is not a position type.
std::pair<int, int> NamedPosition(const CKyvGui* gui, const char* name)
{
	const auto* type = gui != nullptr ? dynamic_cast<const CPositionType*>(gui->FindType(name)) : nullptr;
	return type != nullptr ? std::pair<int, int>(type->GetX(), type->GetY()) : std::pair<int, int>(0, 0);
}

TWindow* WindowOf(CGuiObject* object)
{
	return dynamic_cast<TWindow*>(object);
}

// The scope the alerts' conditions are evaluated in: the country, and a fixed seed, so
// that the screen draws nothing from the game's random generators.
CEventScope CountryScope(const CCountry& country)
{
	CEventScope scope(0);
	scope._Country = country.GetTag();
	return scope;
}
}  // namespace

// Only measures the row and prepares the texts; no icon opens until the first evaluation.
CAlertManager::CAlertManager(CKyvIdler* idler, CKyvGui* gui, CKyvGraphics* graphics) : m_pIdler(idler), m_pGui(gui)
{
	(void)graphics;
	const std::pair<int, int> start = NamedPosition(gui, START_POSITION);
	m_StartX = start.first;
	m_NextX = start.first;
	m_RowY = start.second;
	m_Step = NamedPosition(gui, OFFSET_POSITION).first;
	for (int index = 0; index < ALERT_COUNT; ++index)
		SetAlertTexts(index, CString(KEYS[index]));
	// The lists are cleared and refilled at each evaluation, and clearing a vector keeps its
	// capacity, so the refills need no allocation while they stay within these sizes.
	for (std::vector<CCountryTag>& list : m_TagLists)
		list.reserve(16);
	m_Provinces.reserve(64);
	m_ResourceLines.reserve(8);
	m_LawLines.reserve(16);
	m_WasteLines.reserve(4);
	m_TechLines.reserve(16);
	m_UnitsShortOfTroops.reserve(LISTED_UNITS);
	m_UnitsShortOfSupply.reserve(LISTED_UNITS);
	m_Decisions.reserve(32);
}

// Open icons are attached to m_ClickGlue, a member of this object, so they have to be detached and
// released before it is destroyed.
CAlertManager::~CAlertManager()
{
	for (int index = 0; index < ALERT_COUNT; ++index)
		if (IsShown(index))
			HideAlert(index);
}

// Derives both texts of an alert from its key: "alert_country_at_war" takes its header from
// "alert_country_at_war_instant" and its body from "alert_country_at_war_delayed". The header is
// localised once here, while the body is formatted again whenever its list changes.
void CAlertManager::SetAlertTexts(int index, const CString& key)
{
	SAlert& alert = m_Alerts[static_cast<size_t>(index)];
	alert.key = key;
	alert.delayedKey = key + "_delayed";
	alert.text.header = Localise(key + "_instant");
	// The list alerts' texts hold "LIST", which each showing fills in: until then it is
	// empty (the text without its argument would read "NO_TEXT_FOR_KEY LIST").
	SetListText(index, CString());
}

// One text object serves every caller, created at the first call and reset to the new key after
// that. The returned reference therefore holds a caller's text only until the next call: add the
// arguments and format it before asking for another.
CLocalisedText& CAlertManager::KeptText(const CString& key)
{
	if (m_KeptText)
		m_KeptText->Reset(key);
	else
		m_KeptText.emplace(key);
	return *m_KeptText;
}

// Needs a preceding KeptText call, since m_KeptText is dereferenced without a test. m_LineText is
// only a scratch buffer between the formatting and the list.
void CAlertManager::AppendKeptLine()
{
	m_KeptText->FormatInto(CSettings::GetTextSettings(), m_LineText);
	m_ListText += m_LineText;
	m_ListText += "\n";
}

CString CAlertManager::JoinNames(const std::vector<CString>& names)
{
	CString text;
	for (size_t i = 0; i < names.size(); ++i)
	{
		AppendListSeparator(text, i, names.size());
		text += names[i];
	}
	return text;
}

// Works from m_TagLists, so the evaluator has to fill the alert's list first. Each country is
// written as its name followed by "(@TAG)".
void CAlertManager::SetCountryListText(int index)
{
	std::vector<CString> names;
	for (const CCountryTag& tag : m_TagLists[static_cast<size_t>(index)])
		names.push_back(tag.GetName() + " (@" + tag.GetTag() + ")");
	SetListText(index, JoinNames(names));
}

// Formats the whole body again from its key with the new list, so nothing of the previous list
// remains. It uses the kept text, so a list line still being built in it would be lost;
// BuildListText has finished its lines by the time this runs.
void CAlertManager::SetListText(int index, const CString& text)
{
	SAlert& alert = m_Alerts[static_cast<size_t>(index)];
	CLocalisedText& delayed = KeptText(alert.delayedKey);
	delayed.AddStringArgument(CString("LIST"), text);
	delayed.FormatInto(CSettings::GetTextSettings(), alert.text.text);
}

// Opens the icon at the right end of the row and fills those list texts that belong to the
// opening. A second call for an open icon does nothing, so the row cannot get two icons for one
// alert.
void CAlertManager::ShowAlert(int index)
{
	SAlert& alert = m_Alerts[static_cast<size_t>(index)];
	if (alert.window != nullptr || m_pGui == nullptr)
		return;
	alert.window = m_pGui->CreateWindow(CString(WINDOW_TYPE));
	TWindow* window = WindowOf(alert.window);
	// The object made is not a usable window: it is given back and the pointer cleared before the
	// row is touched, so no gap is left and a later call starts afresh.
	if (window == nullptr)
	{
		CGui::Release(alert.window);
		alert.window = nullptr;
		return;
	}
	alert.window->Show();
	if (TButton* icon = window->GetButton(CString("alerticon")))
	{
		auto* drawn = dynamic_cast<CDrawnButton*>(icon);
		if (drawn != nullptr && drawn->SetSpriteType(GetSpriteName(index)))
			icon->SetText(CString());
		else
			icon->SetText(CString(ICON_MARKS[index]));
		// HideAlert undoes this with Detach before it releases the window.
		icon->Attach(&m_ClickGlue);
	}
	// The position is kept in the alert as well as in the window, because HideAlert and
	// GetShownAlerts work from the kept x. With a start of 10 and a step of 40, three icons stand
	// at 10, 50 and 90, and m_NextX is 130.
	alert.x = m_NextX;
	alert.y = m_RowY;
	window->SetPosition(alert.x, alert.y);
	m_NextX += m_Step;
	if (CSound* sound = GetSound())
	{
		const int message = GetSoundIndex(CString("message"), false);
		// A negative index means there is no such sound. The test for playing keeps several icons
		// that open in one evaluation from starting the sound again over itself.
		if (message >= 0 && !sound->IsPlaying(message))
			sound->Play(message);
	}
	// The evaluators of these two alerts rewrite the text only when the number of countries
	// changed. An icon that opens again with as many countries as last time would otherwise show
	// the old names, so opening always writes the list.
	if (index == ALERT_COUNTRY_AT_WAR || index == ALERT_CAN_INVITE_TO_FACTION)
		SetCountryListText(index);
	else if (IsListBuiltAtShowing(index))
	{
		// No country is needed: the kinds built here read only m_Provinces or m_Decisions, which
		// their evaluators have just filled.
		BuildListText(index, nullptr);
		SetListText(index, m_ListText);
	}
}

// The order of the tests matters: the GUI itself may be gone, so CGui::IsAlive has to confirm the
// stored pointer before IsLiveObject is called through it.
bool CAlertManager::IsLiveIcon(const CGuiObject* icon) const
{
	return icon != nullptr && CGui::IsAlive(m_pGui) && m_pGui->IsLiveObject(icon);
}

// Closes the icon and moves the rest of the row up. It also serves for icons whose window is
// already deleted, in which case only the bookkeeping and the neighbours change.
void CAlertManager::HideAlert(int index)
{
	SAlert& hidden = m_Alerts[static_cast<size_t>(index)];
	if (hidden.window == nullptr)
		return;
	// The GUI may have deleted the icon already (a screen that closed every window, the
	// end of the program): only a live icon is touched.
	if (IsLiveIcon(hidden.window))
	{
		// Detached before the release, while the button can still be reached through its window.
		if (TWindow* window = WindowOf(hidden.window))
			if (TButton* icon = window->GetButton(CString("alerticon")))
				icon->Detach(&m_ClickGlue);
		CGui::Release(hidden.window);
	}
	hidden.window = nullptr;
	// The icons right of it close the gap.
	for (SAlert& alert : m_Alerts)
		if (alert.window != nullptr && alert.x > hidden.x)
		{
			// The kept x moves even when that icon's own window is dead, because its later
			// HideAlert compares against it. With icons at 10, 50 and 90 and a step of 40, closing
			// the one at 50 moves the last to 50, and m_NextX goes from 130 to 90.
			alert.x -= m_Step;
			if (TWindow* window = IsLiveIcon(alert.window) ? WindowOf(alert.window) : nullptr)
				window->SetPosition(alert.x, alert.y);
		}
	m_NextX -= m_Step;
}

// The result runs from left to right as the icons stand on the screen, which is the order they
// were opened in and not the order of their indices.
std::vector<int> CAlertManager::GetShownAlerts() const
{
	std::vector<int> shown;
	for (int index = 0; index < ALERT_COUNT; ++index)
		if (IsShown(index))
			shown.push_back(index);
	std::sort(shown.begin(), shown.end(), [this](int a, int b) { return GetAlert(a).x < GetAlert(b).x; });
	return shown;
}

// Empties the row and makes an evaluation due at the next Update instead of after the rest of the
// interval. The remembered signatures can stay, because an icon that opens gets its list whether
// or not its signature changed.
void CAlertManager::Reset()
{
	for (int index = 0; index < ALERT_COUNT; ++index)
		HideAlert(index);
	m_NextX = m_StartX;
	m_NextEvaluation = 0.0;
}

void CAlertManager::Update()
{
	++m_Updates;
	// Every frame: an icon the GUI took away (a screen that closed every window) leaves
	// the row, and opens again at the next evaluation while its alert holds.
	for (int index = 0; index < ALERT_COUNT; ++index)
		if (m_Alerts[static_cast<size_t>(index)].window != nullptr && !IsLiveIcon(m_Alerts[static_cast<size_t>(index)].window))
			HideAlert(index);
	// Without a clock nothing is evaluated, but the dead icons above have been cleared away all
	// the same.
	CClock* clock = m_pIdler != nullptr ? m_pIdler->GetClock() : nullptr;
	if (clock == nullptr)
		return;
	const double now = clock->GetTime();
	if (now < m_NextEvaluation)
		return;
	// Counted from the present time and not from the moment the evaluation was due, so a long
	// pause is followed by one evaluation and not by a burst of them.
	m_NextEvaluation = now + EVALUATION_INTERVAL;
	Evaluate();
}

// Acts only when the state changes, so an alert that goes on holding keeps its place in the row
// and does not sound again.
void CAlertManager::ShowOrHide(int index, bool holds)
{
	if (IsShown(index) && !holds)
		HideAlert(index);
	else if (!IsShown(index) && holds)
		ShowAlert(index);
}

// Returns the number of days to show, or 0 for no alarm. A pool of 10 with a balance of -4 lasts
// 2.5 days, which is cut to 2 and shown as 3; an empty pool shows 1. A pool that lasts longer than
// RESOURCE_PANIC_DAYS gives 0.
int CAlertManager::GetDaysLeftShown(const CFixedPoint& pool, const CFixedPoint& balance)
{
	// Besides sparing goods that are not shrinking, this keeps a zero balance out of the division
	// below.
	if (balance >= CFixedPoint())
		return 0;
	const CFixedPoint days = pool / -balance;
	if (days < CFixedPoint(-1.0) || days > CFixedPoint(static_cast<double>(RESOURCE_PANIC_DAYS)))
		return 0;
	return days.GetTruncated() + 1;
}

// The count is the number of units ahead of this one. Counts below LISTED_UNITS add the line, the
// count equal to it adds the closing mark once, and higher counts add nothing.
void CAlertManager::AppendUnitLine(CString& list, int count, const CString& line)
{
	if (count < LISTED_UNITS)
		list += line;
	else if (count == LISTED_UNITS)
		list += "& ...";
}

// The percentage is rounded down by the integer division: 2 of 3 conditions count as 66. A faction
// without conditions is never near victory, and the first test also keeps the division from a zero
// total.
bool CAlertManager::IsNearVictory(int fulfilled, int total)
{
	return total > 0 && fulfilled * 100 / total >= VICTORY_DANGER_PERCENT;
}

// The null test is needed because two countries without a faction would otherwise compare as
// equal.
bool CAlertManager::SameFaction(const CCountry& a, const CCountry& b)
{
	const CFaction* faction = FactionActions::RealFaction(a);
	return faction != nullptr && faction == FactionActions::RealFaction(b);
}

bool CAlertManager::EvaluateAtWar(const CCountry& country)
{
	const bool holds = country.IsAtWar();
	std::vector<CCountryTag>& list = m_TagLists[ALERT_COUNTRY_AT_WAR];
	if (holds)
	{
		// The old size is taken before the list is cleared, since an open icon's text is rewritten
		// only when the number of enemies differs from it. In peace the list is left as it was.
		const size_t before = list.size();
		list.clear();
		for (const CDiplomacyStatus* status : country.GetDiplomacy())
			if (status != nullptr && !status->GetTarget().IsNull() && status->HasWar())
				list.push_back(status->GetTarget());
		if (list.size() != before)
			SetCountryListText(ALERT_COUNTRY_AT_WAR);
	}
	return holds;
}

bool CAlertManager::EvaluateDeployableUnits(CCountry& country)
{
	// The list changes with the sum of the entries' ids only: an entry that takes the
	// place of another with the same id sum keeps the text.
	int idSum = 0;
	for (const CDeployment* entry : country.GetDeploymentQueue())
		if (entry != nullptr)
			idSum += entry->GetId().GetId();
	m_Signature = static_cast<uint64_t>(static_cast<uint32_t>(idSum));
	return !country.GetDeploymentQueue().IsEmpty();
}

// Collects the provinces where the country's land units stand under a controller who is neither an
// enemy nor bound to it by any of the ties tested below. The filters run from the controller's tag
// to diplomatic status, then faction and overlord.
bool CAlertManager::EvaluateTroopsAbroad(const CCountry& country)
{
	m_Provinces.clear();
	for (const CUnit* unit : country.GetUnits())
	{
		if (unit == nullptr || unit->IsNavy())
			continue;
		const CProvince* province = unit->GetLocationProvince();
		if (province == nullptr)
			continue;
		const CCountryTag& controller = province->GetController();
		// Being in enemy land is the normal course of a war, and rebels on either side have no
		// borders to respect here, so neither raises the alert.
		if (controller.IsNull() || controller == country.GetTag() || controller.IsRebel() ||
		    country.GetTag().IsRebel() || FactionActions::HasWarWith(country, controller))
			continue;
		const CCountry* other = controller.GetCountry();
		const CDiplomacyStatus* status = country.GetRelation(controller.GetIndex());
		if (other == nullptr || (status != nullptr && (status->HasAlliance() || status->HasMilitaryAccess())))
			continue;
		// The overlord is tested in both directions: troops may stand with their overlord as well
		// as with their subject.
		if (SameFaction(country, *other) || country.GetOverlord() == controller || other->GetOverlord() == country.GetTag())
			continue;
		// Several units in one province give one entry. The provinces stay in the order they were
		// first met, and both the text and the signature follow that order.
		if (std::find(m_Provinces.begin(), m_Provinces.end(), province->GetId()) == m_Provinces.end())
			m_Provinces.push_back(province->GetId());
	}
	// The provinces' names are fixed: the list changes with its provinces.
	CListSignature signature;
	for (const int id : m_Provinces)
		signature.Add(id);
	m_Signature = signature.Get();
	return !m_Provinces.empty();
}

// Lists the countries that could be asked to join, and holds only while this country leads its
// faction. For a member, or a country without a faction, the list is left empty and the alert
// ends.
bool CAlertManager::EvaluateInviteToFaction(const CCountry& country)
{
	std::vector<CCountryTag>& list = m_TagLists[ALERT_CAN_INVITE_TO_FACTION];
	const size_t before = list.size();
	list.clear();
	const CFaction* faction = FactionActions::RealFaction(country);
	if (faction != nullptr && faction->GetFactionLeader() == country.GetTag())
	{
		const CFixedPoint limit = FactionActions::Define(CDefines::INVITE_FACTION_NEUTRALITY);
		const CCountryDataBase& countries = CCountryDataBase::GetInstance();
		for (int index = 0; index < countries.GetCount(); ++index)
		{
			// Passes over rebels, countries that do not exist at present, those already in a
			// faction and those whose alignment is too far from this one.
			const CCountry* other = countries.GetCountry(index);
			if (other == nullptr || other->GetTag().IsRebel() || !other->Exists() || other == &country ||
			    FactionActions::RealFaction(*other) != nullptr || !other->GetAlignment().IsWithinJoinDistance(*faction))
				continue;
			// A country fighting one of the faction's members cannot be invited into it.
			if (other->IsAtWar() && FactionActions::AtWarWithMember(*other, faction))
				continue;
			if (FactionActions::FreeNeutrality(*other) > limit)
				continue;
			list.push_back(other->GetTag());
		}
	}
	if (list.size() != before)
		SetCountryListText(ALERT_CAN_INVITE_TO_FACTION);
	return !list.empty();
}

bool CAlertManager::EvaluateResourcePanic(const CCountry& country, const CHuman* player)
{
	const bool automated = player != nullptr && (player->GetAutomateSliders() != 0 ||
	                                             player->GetSetting(CHuman::_PRODUCTION_) == 1);
	// The cast is made for GetPool; the pool is only read here.
	auto& mutableCountry = const_cast<CCountry&>(country);
	m_ResourceLines.clear();
	CListSignature signature;
	for (int goods = 0; goods < 7; ++goods)
	{
		const CFixedPoint balance = country.GetDailyBalance(goods);
		if (balance >= CFixedPoint())
			continue;
		// While the sliders or production are automated, shortages of supplies and money are not
		// reported; the other goods still are.
		if ((goods == CGoodsPool::_SUPPLIES_ || goods == CGoodsPool::_MONEY_) && automated)
			continue;
		const int days = GetDaysLeftShown(mutableCountry.GetPool().Get(goods), balance);
		if (days <= 0)
			continue;
		m_ResourceLines.push_back({goods, days});
		// The days are hashed as they will be shown, not the pool or the balance, so small daily
		// shifts that leave the number alone do not cause the text to be made again.
		signature.Add(goods);
		signature.Add(days);
	}
	m_Signature = signature.Get();
	return !m_ResourceLines.empty();
}

bool CAlertManager::EvaluatePossibleLaw(const CCountry& country, const CHuman* player)
{
	m_LawLines.clear();
	// The lines are cleared before this return, so an alert switched off by the setting leaves no
	// laws from an earlier evaluation behind.
	if (player != nullptr && player->GetSetting(CHuman::_POLITICS_) == 1)
		return false;
	CEventScope scope = CountryScope(country);
	const CLawDataBase& laws = CLawDataBase::GetInstance();
	CListSignature signature;
	for (int group = 1; group < laws.GetNumberOfLawGroups(); ++group)
	{
		const CLawGroup* lawGroup = laws.GetLawGroup(group);
		if (lawGroup == nullptr)
			continue;
		const CLaw* current = country.GetLaw(group);
		// Walks the group's laws in order and stops at the current one, so only laws that stand
		// before it are offered, and at most one from each group. With laws A, B, C, D and C in
		// force, a refused A and an allowed B list B, and D is not looked at.
		for (const CLaw* law : lawGroup->GetLaws())
		{
			if (law == current)
				break;
			if (!law->GetAllow().Evaluate(scope))
				continue;
			const CFixedPoint cost = country.GetLawChangeCost(*law);
			m_LawLines.push_back({law, group, cost});
			signature.Add(law);
			signature.Add(group);
			signature.Add(cost.GetRaw());
			break;
		}
	}
	m_Signature = signature.Get();
	return !m_LawLines.empty();
}

// Compares the leadership given to research with the number of projects running. A share of 0.5 of
// 21 leadership is 10.5, so with 10 projects the alert holds and with 11 it does not.
bool CAlertManager::EvaluateFreeTechSlots(const CCountry& country, const CHuman* player)
{
	if (player != nullptr && player->GetSetting(CHuman::_TECHNOLOGY_) == 1)
		return false;
	const CDistributionSetting* research =
	    country.GetLeadershipDistributionAt(CDistributionSetting::_LEADERSHIP_RESEARCH_);
	if (research == nullptr)
		return false;
	const double share = static_cast<double>(research->GetPercentage().Get());
	const double leadership = share * static_cast<double>(country.GetTotalLeadership().Get());
	return leadership > static_cast<double>(country.GetResearch().GetSize());
}

bool CAlertManager::EvaluateWastedIC(const CCountry& country, const CHuman* player)
{
	m_WasteLines.clear();
	if (player != nullptr && (player->GetAutomateSliders() != 0 || player->GetSetting(CHuman::_PRODUCTION_) == 1))
		return false;
	CListSignature signature;
	// With no industrial capacity available there is nothing to waste, and the list stays empty.
	if (country.GetAvailableIC() > 0)
		for (const int slider : WASTING_SLIDERS)
		{
			const CDistributionSetting* setting = country.GetProductionDistributionAt(slider);
			if (setting == nullptr)
				continue;
			// What the slider gets beyond its need: a share of 12.5 against a need of 10 wastes
			// 2.5. A slider that gets just its need or less is not listed.
			const CFixedPoint64 waste = setting->GetDailyShare() - setting->GetNeeded();
			if (!(waste > CFixedPoint64()))
				continue;
			m_WasteLines.push_back({slider, waste});
			signature.Add(slider);
			signature.Add(static_cast<uint64_t>(waste.GetRaw()));
		}
	m_Signature = signature.Get();
	return !m_WasteLines.empty();
}

bool CAlertManager::EvaluateTechFarAhead(CCountry& country, const CHuman* player)
{
	m_TechLines.clear();
	const CCurrentGameState* state = GetCurrentGameState();
	if ((player != nullptr && player->GetSetting(CHuman::_TECHNOLOGY_) == 1) || state == nullptr)
		return false;
	// Counts in years of 365 days, the same measure as YEAR_ZERO_HOURS, which is 43,800,000. An
	// hour count of 60,785,640 leaves 16,985,640 hours, which is 707,735 days and so the year
	// 1939.
	const int year = (state->GetCurrentDate().GetHourCount() - YEAR_ZERO_HOURS) / 24 / 365;
	const CTechnologyDataBase& technologies = CTechnologyDataBase::GetInstance();
	const CTechnologyStatus& status = country.GetTechnologyStatus();
	CListSignature signature;
	for (const int index : country.GetResearch())
	{
		if (index < 0 || index >= technologies.GetNumberOfTechnologies())
			continue;
		const CTechnology& technology = technologies.GetTechnologyByIndex(index);
		// Looks at the level being researched, one above the level already reached. In 1939 a
		// level meant for 1942 is 3 years ahead and is listed, while one meant for 1941 is 2 ahead
		// and is not.
		const int ahead = status.GetYear(technology, status.GetLevel(technology) + 1) - year;
		if (ahead <= 2)
			continue;
		m_TechLines.push_back({index, ahead});
		signature.Add(index);
		signature.Add(ahead);
	}
	m_Signature = signature.Get();
	return !m_TechLines.empty();
}

bool CAlertManager::LacksTroops(const CUnit& unit)
{
	// Only the top unit of a planned chain of command counts: the one whose agent no
	// higher unit's agent replaces.
	if (unit.GetAIAgent() == nullptr)
		return false;
	for (const CUnit* parent = unit.GetParent(); parent != nullptr; parent = parent->GetParent())
		if (parent->GetAIAgent() != nullptr)
			return false;
	const CUnitPlan& plan = unit.GetPlan();
	// A plan without objectives has no opposing strength to measure against, and a unit without a
	// sub-unit type has no icon for its line.
	if (plan.GetObjectives().IsEmpty() || unit.GetFirstSubUnitDefinition() == nullptr)
		return false;
	// The factor by which the unit should outweigh the enemy: against a power of 10, a blitz needs
	// 30, an attack 20 and any other stance 10. Reaching the figure exactly is enough.
	const int need = plan.GetStance() == CUnitPlan::STANCE_BLITZ    ? 3
	                 : plan.GetStance() == CUnitPlan::STANCE_ATTACK ? 2
	                                                                 : 1;
	return plan.GetOurPower() < plan.GetTheirPower() * CFixedPoint(need);
}

bool CAlertManager::EvaluateLackOfTroops(const CCountry& country)
{
	m_UnitsShortOfTroops.clear();
	CListSignature signature;
	int listed = 0;
	for (const CUnit* unit : country.GetUnits())
	{
		if (unit == nullptr || !LacksTroops(*unit))
			continue;
		// Only the first twenty are written out; the rest make the one "& ..." mark.
		if (listed < LISTED_UNITS)
		{
			m_UnitsShortOfTroops.push_back(unit);
			signature.Add(SubUnitTypeKey(*unit));
			signature.Add(unit->GetStoredName());
			// The list shows the objective text of the plan, so the plan's state and its provinces
			// go into the signature in place of that text.
			signature.Add(unit->GetPlan().IsActive() ? 1 : 0);
			for (const CObjective& objective : unit->GetPlan().GetObjectives())
				signature.Add(objective.GetProvince());
		}
		++listed;
	}
	m_UnitsShortOfTroopsCount = listed;
	// The count is capped one above the limit, because beyond it the text no longer changes: 21
	// and 30 units both give twenty lines and the mark.
	signature.Add(std::min(listed, LISTED_UNITS + 1));
	m_Signature = signature.Get();
	return listed > 0;
}

// Works like the lack-of-troops list, but takes units whose supply ratio is below 1. Units without
// sub-units are passed over.
bool CAlertManager::EvaluateBadSupply(const CCountry& country)
{
	m_UnitsShortOfSupply.clear();
	CListSignature signature;
	int listed = 0;
	for (const CUnit* unit : country.GetUnits())
	{
		if (unit == nullptr || unit->GetSubUnitCount() == 0 || unit->GetSuppliesRatio() >= CFixedPoint(1.0))
			continue;
		if (listed < LISTED_UNITS)
		{
			m_UnitsShortOfSupply.push_back(unit);
			signature.Add(SubUnitTypeKey(*unit));
			signature.Add(unit->GetStoredName());
			const CProvince* province = unit->GetLocationProvince();
			// The line names the province, so a unit that moves has to change the signature; -1
			// stands for a unit that is in none.
			signature.Add(province != nullptr ? province->GetId() : -1);
		}
		++listed;
	}
	m_UnitsShortOfSupplyCount = listed;
	signature.Add(std::min(listed, LISTED_UNITS + 1));
	m_Signature = signature.Get();
	return listed > 0;
}

// Gathers the decisions that are both potential and allowed, the political ones before the
// diplomatic ones. The list shows them in this order.
bool CAlertManager::EvaluateDecisions(const CCountry& country)
{
	m_Decisions.clear();
	const CDecisionDataBase* decisions = GetDecisionDataBase();
	CListSignature signature;
	if (decisions != nullptr)
	{
		const CEventScope scope = CountryScope(country);
		for (const std::vector<CDecision*>* list : {&decisions->GetPoliticalDecisions(), &decisions->GetDiplomaticDecisions()})
			for (const CDecision* decision : *list)
				if (decision != nullptr && decision->IsPotential(scope) && decision->IsAllowed(scope))
				{
					m_Decisions.push_back(decision);
					signature.Add(decision);
				}
	}
	m_Signature = signature.Get();
	return !m_Decisions.empty();
}

// Only tells whether there are requests; their text is made when the tooltip is asked for, by
// GetAlliedObjectivesText.
bool CAlertManager::EvaluateAlliedObjectives(const CCountry& country) const
{
	const CCurrentGameState* state = GetCurrentGameState();
	return state != nullptr && !state->GetObjectivesAskedOf(country.GetTag().GetIndex()).empty();
}

// One foreign faction near victory is enough, so the search ends at the first. The country's own
// faction is passed over, as its success is no danger.
bool CAlertManager::EvaluateVictoryDanger(const CCountry& country) const
{
	CCurrentGameState* state = GetCurrentGameState();
	if (state == nullptr)
		return false;
	const CFaction* own = FactionActions::RealFaction(country);
	CVictoryConditionManager& victory = state->GetVictoryConditionManager();
	for (const CIdeologyGroup* group : CIdeologyDataBase::GetInstance().GetGroups())
	{
		const CFaction* faction = group != nullptr ? group->GetFaction() : nullptr;
		if (faction != nullptr && faction != own &&
		    IsNearVictory(victory.CountFulfilled(faction), victory.GetNumberOfConditions(faction)))
			return true;
	}
	return false;
}

// Runs every alert once for the player's country: evaluate, open or close the icon, then make the
// list again if needed. The evaluator has to come first, because opening an icon already reads the
// findings it left. Without a player country the icons stay as they are.
void CAlertManager::Evaluate()
{
	++m_Evaluations;
	CCurrentGameState* state = GetCurrentGameState();
	CCountry* country = state != nullptr ? state->GetPlayerTag().GetCountry() : nullptr;
	if (country == nullptr)
		return;
	const CHuman* player = &state->GetLocalPlayer();
	for (const int index : EVALUATION_ORDER)
	{
		// Alerts that compute no signature, and evaluators that return early, thus leave 0 and not
		// the value of the alert before them.
		m_Signature = 0;
		bool holds = false;
		switch (index)
		{
		case ALERT_COUNTRY_AT_WAR: holds = EvaluateAtWar(*country); break;
		case ALERT_DEPLOYABLE_UNITS: holds = EvaluateDeployableUnits(*country); break;
		case ALERT_TROOPS_IN_FOREIGN_TERRITORY: holds = EvaluateTroopsAbroad(*country); break;
		case ALERT_REVOLTRISK_IN_PROVINCES: holds = false; break;
		case ALERT_CAN_INVITE_TO_FACTION: holds = EvaluateInviteToFaction(*country); break;
		case ALERT_RESOURCE_PANIC: holds = EvaluateResourcePanic(*country, player); break;
		case ALERT_POSSIBLE_LAW: holds = EvaluatePossibleLaw(*country, player); break;
		case ALERT_FREE_TECH_SLOTS: holds = EvaluateFreeTechSlots(*country, player); break;
		case ALERT_WASTED_IC: holds = EvaluateWastedIC(*country, player); break;
		case ALERT_TECH_FAR_AHEAD: holds = EvaluateTechFarAhead(*country, player); break;
		case ALERT_LACK_OF_TROOPS: holds = EvaluateLackOfTroops(*country); break;
		case ALERT_BAD_SUPPLY: holds = EvaluateBadSupply(*country); break;
		case ALERT_NATIONAL_DECISIONS: holds = EvaluateDecisions(*country); break;
		case ALERT_MOBILIZED_IN_PEACE: holds = !country->IsAtWar() && country->IsMobilized(); break;
		case ALERT_VICTORY_CONDITIONS: holds = EvaluateVictoryDanger(*country); break;
		case ALERT_ALLIED_OBJECTIVES: holds = EvaluateAlliedObjectives(*country); break;
		default: break;
		}
		// The signature is remembered after every evaluation, shown or not.
		const bool changed = m_Signature != m_Signatures[static_cast<size_t>(index)];
		m_Signatures[static_cast<size_t>(index)] = m_Signature;
		// Read before ShowOrHide, which may change it: the choice below depends on whether the
		// icon was open before this evaluation.
		const bool wasShown = IsShown(index);
		ShowOrHide(index, holds);
		if (!IsShown(index) || !HasList(index))
			continue;
		// An open icon's list is made again only when what it shows changed; an icon that
		// opens shows its list at once (kinds 2 and 12 made it as they opened).
		if (wasShown ? changed : !IsListBuiltAtShowing(index))
		{
			BuildListText(index, country);
			SetListText(index, m_ListText);
		}
	}
	// The units are not kept beyond the evaluation that listed them.
	m_UnitsShortOfTroops.clear();
	m_UnitsShortOfSupply.clear();
}

// Turns the findings of the alert's evaluator into m_ListText, which the caller then passes to
// SetListText. It has to run while those findings are still those of the current evaluation. Only
// the deployment and wasted-capacity lists use the country, and both accept null.
void CAlertManager::BuildListText(int index, CCountry* country)
{
	m_ListText.Assign(nullptr, 0);
	switch (index)
	{
	case ALERT_DEPLOYABLE_UNITS:
		if (country != nullptr)
			for (const CDeployment* entry : country->GetDeploymentQueue())
			{
				if (entry == nullptr)
					continue;
				// An entry with a unit starts with the icon of its sub-unit type. One without a
				// unit is listed only if it is a building; other entries are skipped.
				if (const CUnit* unit = entry->GetUnit())
				{
					m_ListText += "\xA3";
					m_ListText += SubUnitTypeKey(*unit);
					m_ListText += " ";
				}
				else if (dynamic_cast<const CBuildingDeployment*>(entry) == nullptr)
					continue;
				m_ListText += entry->GetName();
				m_ListText += "\n";
			}
		break;
	case ALERT_TROOPS_IN_FOREIGN_TERRITORY:
		for (size_t at = 0; at < m_Provinces.size(); ++at)
		{
			AppendListSeparator(m_ListText, at, m_Provinces.size());
			// The evaluator kept ids, so the province is looked up again here; one that is not
			// found leaves an empty name in the list.
			m_ListText += ProvinceName(CProvince::FindById(m_Provinces[at]));
		}
		break;
	case ALERT_RESOURCE_PANIC:
		for (const SResourceLine& resource : m_ResourceLines)
		{
			static const CString key("RES_OUT_IN_X_DAYS");
			CLocalisedText& line = KeptText(key);
			line.AddIntArgument(CString("DAYS"), resource.days);
			line.AddStringArgument(CString("NAME"), GetGoodsCategoryName(resource.goods));
			AppendKeptLine();
		}
		break;
	case ALERT_POSSIBLE_LAW:
		for (const SLawLine& law : m_LawLines)
		{
			const CLawGroup* group = CLawDataBase::GetInstance().GetLawGroup(law.group);
			static const CString key("POSSIBLE_LAW");
			CLocalisedText& line = KeptText(key);
			line.AddStringArgument(CString("LAW"), law.law->GetName());
			line.AddStringArgument(CString("GROUP"), group != nullptr ? group->GetKey() : NoText());
			line.AddStringArgument(CString("MONEY"), CString(law.cost, 1));
			AppendKeptLine();
		}
		break;
	case ALERT_WASTED_IC:
		for (const SWasteLine& waste : m_WasteLines)
		{
			const CDistributionSetting* setting =
			    country != nullptr ? country->GetProductionDistributionAt(waste.slider) : nullptr;
			static const CString key("POSSIBLE_WASTED");
			CLocalisedText& line = KeptText(key);
			line.AddStringArgument(CString("IC"), CString(waste.waste, 2));
			// The name buffer is shared between the lines, so without a setting it is emptied, or
			// the line would repeat the name of the slider before it.
			if (setting != nullptr)
				setting->WriteName(m_NameText);
			else
				m_NameText = CString();
			line.AddStringArgument(CString("NAME"), m_NameText);
			AppendKeptLine();
		}
		break;
	case ALERT_TECH_FAR_AHEAD:
		for (const STechLine& tech : m_TechLines)
		{
			const CTechnology& technology = CTechnologyDataBase::GetInstance().GetTechnologyByIndex(tech.technology);
			static const CString key("TECH_AHEAD");
			CLocalisedText& line = KeptText(key);
			line.AddIntArgument(CString("YEAR"), tech.years);
			line.AddStringArgument(CString("NAME"), Localise(technology.GetName()) + " \xA7W(" +
			                                            Localise(technology.GetFolder().GetName()) + ")");
			AppendKeptLine();
		}
		break;
	case ALERT_LACK_OF_TROOPS:
	case ALERT_BAD_SUPPLY:
	{
		const bool troops = index == ALERT_LACK_OF_TROOPS;
		const std::vector<const CUnit*>& units = troops ? m_UnitsShortOfTroops : m_UnitsShortOfSupply;
		for (size_t at = 0; at < units.size(); ++at)
		{
			const CUnit& unit = *units[at];
			// The scratch line is emptied for each unit, as the pieces below are appended to it.
			m_LineText.Assign(nullptr, 0);
			AppendUnitStart(m_LineText, unit);
			if (troops)
			{
				m_LineText += "=> ";
				m_LineText += unit.GetPlanObjectiveText();
				m_LineText += "\n";
			}
			else
			{
				m_LineText += " (";
				m_LineText += ProvinceName(unit.GetLocationProvince());
				m_LineText += ")\n";
			}
			AppendUnitLine(m_ListText, static_cast<int>(at), m_LineText);
		}
		// More units than lines: the mark after the twentieth.
		if ((troops ? m_UnitsShortOfTroopsCount : m_UnitsShortOfSupplyCount) > LISTED_UNITS)
			AppendUnitLine(m_ListText, LISTED_UNITS, m_LineText);
		break;
	}
	case ALERT_NATIONAL_DECISIONS:
		for (const CDecision* decision : m_Decisions)
		{
			m_ListText += Localise(decision->GetTitleKey());
			m_ListText += "\n";
		}
		break;
	default: break;
	}
}

// Tells which alerts get their list from BuildListText. The two country lists are not among them,
// since they are written by SetCountryListText, nor are the two alerts whose text is made for each
// tooltip.
bool CAlertManager::HasList(int index)
{
	switch (index)
	{
	case ALERT_DEPLOYABLE_UNITS:
	case ALERT_TROOPS_IN_FOREIGN_TERRITORY:
	case ALERT_RESOURCE_PANIC:
	case ALERT_POSSIBLE_LAW:
	case ALERT_WASTED_IC:
	case ALERT_TECH_FAR_AHEAD:
	case ALERT_LACK_OF_TROOPS:
	case ALERT_BAD_SUPPLY:
	case ALERT_NATIONAL_DECISIONS: return true;
	default: return false;
	}
}

// ShowAlert makes the lists of these two itself, so Evaluate leaves them alone when they open and
// makes them again only when their signature changes later.
bool CAlertManager::IsListBuiltAtShowing(int index)
{
	return index == ALERT_TROOPS_IN_FOREIGN_TERRITORY || index == ALERT_NATIONAL_DECISIONS;
}

// Compares addresses only, so any pointer may be asked about. The icon's button, its banner and
// the window itself all lead to the alert; null and foreign objects give -1.
int CAlertManager::FindAlert(const void* gadget) const
{
	if (gadget == nullptr)
		return -1;
	for (int index = 0; index < ALERT_COUNT; ++index)
	{
		CGuiObject* icon = m_Alerts[static_cast<size_t>(index)].window;
		// An icon the GUI has deleted since the last Update is skipped and its window is not
		// touched.
		TWindow* window = IsLiveIcon(icon) ? WindowOf(icon) : nullptr;
		if (window == nullptr)
			continue;
		if (gadget == window->GetButton(CString("alerticon")) || gadget == window->GetGadget(CString("alerticon_banner")) ||
		    gadget == static_cast<const CGuiObject*>(m_Alerts[static_cast<size_t>(index)].window))
			return index;
	}
	return -1;
}

// Makes the text from the present requests at each call, one sentence for each record: who asks,
// whether to attack or defend, and the province. Without a player country only the header is
// filled.
STooltip CAlertManager::GetAlliedObjectivesText() const
{
	STooltip tooltip;
	tooltip.header = Localise(CString("AO_ALERT"));
	const CCurrentGameState* state = GetCurrentGameState();
	const CCountry* country = state != nullptr ? state->GetPlayerTag().GetCountry() : nullptr;
	if (country == nullptr)
		return tooltip;
	const CObjectiveEntry& records = state->GetObjectivesAskedOf(country->GetTag().GetIndex());
	const CCountryDataBase& countries = CCountryDataBase::GetInstance();
	for (size_t i = 0; i < records.size(); ++i)
	{
		std::vector<CString> requesters;
		for (const int requester : records[i].m_Countries)
			if (const CCountry* asking = countries.GetCountry(requester))
				requesters.push_back(CString("\xA7Y") + asking->GetTagString() + "\xA7W");
		const CProvince* province = CProvince::FindById(records[i].m_Province);
		const CCountry* controller = province != nullptr ? province->GetController().GetCountry() : nullptr;
		// A province held by a member of the country's faction is to be defended; one held by
		// anyone else, or by nobody, is to be attacked.
		const bool attack = controller == nullptr || !SameFaction(*country, *controller);
		if (i > 0)
			tooltip.text += "\n";
		tooltip.text += JoinNames(requesters) + Localise(CString("OL_AO_THEY_REQUEST")) +
		                Localise(CString(attack ? "OL_AO_ATTACK" : "OL_AO_DEFEND")) + "\xA7Y" + ProvinceName(province) +
		                "\xA7W.";
	}
	return tooltip;
}

// Applies the same test as EvaluateVictoryDanger to the state at the moment of the call. If no
// faction is near victory by then, the tooltip keeps its header and has no body.
STooltip CAlertManager::GetVictoryDangerText() const
{
	STooltip tooltip;
	tooltip.header = Localise(CString("VC_ALERT"));
	CCurrentGameState* state = GetCurrentGameState();
	const CCountry* country = state != nullptr ? state->GetPlayerTag().GetCountry() : nullptr;
	if (country == nullptr)
		return tooltip;
	const CFaction* own = FactionActions::RealFaction(*country);
	CVictoryConditionManager& victory = state->GetVictoryConditionManager();
	for (const CIdeologyGroup* group : CIdeologyDataBase::GetInstance().GetGroups())
	{
		const CFaction* faction = group != nullptr ? group->GetFaction() : nullptr;
		if (faction == nullptr || faction == own)
			continue;
		const int fulfilled = victory.CountFulfilled(faction);
		if (!IsNearVictory(fulfilled, victory.GetNumberOfConditions(faction)))
			continue;
		CLocalisedText text(CString("VC_DANGER"));
		text.AddStringArgument(CString("FACTION"), FactionActions::FactionName(faction));
		text.AddIntArgument(CString("NUM"), fulfilled);
		tooltip.text = Localise(text);
	}
	return tooltip;
}

// These two alerts have no kept list, so their text is made on request; the others return the text
// stored by the last SetListText.
STooltip CAlertManager::GetTooltip(const CGuiObject* gadget) const
{
	const int index = FindAlert(gadget);
	if (index < 0)
		return STooltip();
	if (index == ALERT_ALLIED_OBJECTIVES)
		return GetAlliedObjectivesText();
	if (index == ALERT_VICTORY_CONDITIONS)
		return GetVictoryDangerText();
	return GetAlert(index).text;
}

// When the object belongs to no alert, the caller's tooltip is left untouched, so it can go on to
// ask elsewhere.
bool CAlertManager::GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const
{
	if (FindAlert(gadget) < 0)
		return false;
	tooltip = GetTooltip(gadget);
	return true;
}

// Hands the alert's key to the idler, which decides what to open. Clicks from objects that belong
// to no live icon are ignored.
void CAlertManager::OnAlertClicked(void* gadget)
{
	const int index = FindAlert(gadget);
	if (index >= 0 && m_pIdler != nullptr)
		m_pIdler->ShowAlert(GetAlert(index).key);
}
