#include "ingame/alertmanager.h"

#include "country/country.h"
#include "country/deployment.h"
#include "country/distributionsetting.h"
#include "defs/defines.h"
#include "defs/goodspool.h"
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

const char* const CAlertManager::KEYS[ALERT_COUNT] = {
    "alert_country_at_war",     "alert_deployable_units",  "alert_troops_in_foreign_territory",
    "alert_revoltrisk_in_provinces", "alert_can_invite_to_faction", "alert_resource_panic",
    "alert_possible_law",       "alert_free_tech_slots",   "alert_wasted_ic",
    "alert_tech_far_ahead",     "alert_lack_of_troops",    "alert_bad_supply",
    "alert_national_decisions", "alert_mobilized_in_peace", "alert_victory_conditions",
    "alert_allied_objectives"};

namespace
{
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

CString Localised(const CString& key)
{
	return CLocalisedText(key).Format(CSettings::GetTextSettings());
}

CString Localised(const CLocalisedText& text)
{
	return text.Format(CSettings::GetTextSettings());
}

CString ProvinceName(const CProvince* province)
{
	const CProvinceTemplate* area = province != nullptr ? province->GetTemplate() : nullptr;
	return area != nullptr ? area->GetName() : CString();
}

CString SubUnitTypeKey(const CUnit& unit)
{
	const CSubUnitDefinition* type = unit.GetFirstSubUnitDefinition();
	return type != nullptr ? type->GetKey() : CString();
}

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
	for (std::vector<CCountryTag>& list : m_TagLists)
		list.reserve(16);
	m_Provinces.reserve(64);
	m_PreviousProvinces.reserve(64);
}

CAlertManager::~CAlertManager()
{
	for (int index = 0; index < ALERT_COUNT; ++index)
		if (IsShown(index))
			HideAlert(index);
}

void CAlertManager::SetAlertTexts(int index, const CString& key)
{
	SAlert& alert = m_Alerts[static_cast<size_t>(index)];
	alert.key = key;
	alert.text.header = Localised(key + "_instant");
	alert.text.text = Localised(key + "_delayed");
}

CString CAlertManager::JoinNames(const std::vector<CString>& names)
{
	CString text;
	for (size_t i = 0; i < names.size(); ++i)
	{
		if (i > 0)
			text += i + 1 == names.size() ? CString(" ") + Localised(CString("AND")) + " " : CString(", ");
		text += names[i];
	}
	return text;
}

void CAlertManager::SetCountryListText(int index)
{
	std::vector<CString> names;
	for (const CCountryTag& tag : m_TagLists[static_cast<size_t>(index)])
		names.push_back(tag.GetName() + " (@" + tag.GetTag() + ")");
	SetListText(index, JoinNames(names));
}

void CAlertManager::SetListText(int index, const CString& text)
{
	SAlert& alert = m_Alerts[static_cast<size_t>(index)];
	CLocalisedText delayed(alert.key + "_delayed");
	delayed.AddStringArgument(CString("LIST"), text);
	alert.text.text = Localised(delayed);
}

void CAlertManager::ShowAlert(int index)
{
	SAlert& alert = m_Alerts[static_cast<size_t>(index)];
	if (alert.window != nullptr || m_pGui == nullptr)
		return;
	alert.window = m_pGui->CreateWindow(CString(WINDOW_TYPE));
	TWindow* window = WindowOf(alert.window);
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
		icon->Attach(&m_ClickGlue);
	}
	alert.x = m_NextX;
	alert.y = m_RowY;
	window->SetPosition(alert.x, alert.y);
	m_NextX += m_Step;
	if (CSound* sound = GetSound())
	{
		const int message = GetSoundIndex(CString("message"), false);
		if (message >= 0 && !sound->IsPlaying(message))
			sound->Play(message);
	}
	if (index == ALERT_COUNTRY_AT_WAR || index == ALERT_CAN_INVITE_TO_FACTION)
		SetCountryListText(index);
	else if (index == ALERT_TROOPS_IN_FOREIGN_TERRITORY || index == ALERT_NATIONAL_DECISIONS)
		SetListText(index, m_ListText);
}

bool CAlertManager::IsLiveIcon(const CGuiObject* icon) const
{
	return icon != nullptr && CGui::IsAlive(m_pGui) && m_pGui->IsLiveObject(icon);
}

void CAlertManager::HideAlert(int index)
{
	SAlert& hidden = m_Alerts[static_cast<size_t>(index)];
	if (hidden.window == nullptr)
		return;
	// The GUI may have deleted the icon already (a screen that closed every window, the
	// end of the program): only a live icon is touched.
	if (IsLiveIcon(hidden.window))
	{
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
			alert.x -= m_Step;
			if (TWindow* window = IsLiveIcon(alert.window) ? WindowOf(alert.window) : nullptr)
				window->SetPosition(alert.x, alert.y);
		}
	m_NextX -= m_Step;
}

std::vector<int> CAlertManager::GetShownAlerts() const
{
	std::vector<int> shown;
	for (int index = 0; index < ALERT_COUNT; ++index)
		if (IsShown(index))
			shown.push_back(index);
	std::sort(shown.begin(), shown.end(), [this](int a, int b) { return GetAlert(a).x < GetAlert(b).x; });
	return shown;
}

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
	CClock* clock = m_pIdler != nullptr ? m_pIdler->GetClock() : nullptr;
	if (clock == nullptr)
		return;
	const double now = clock->GetTime();
	if (now < m_NextEvaluation)
		return;
	m_NextEvaluation = now + EVALUATION_INTERVAL;
	Evaluate();
}

void CAlertManager::ShowOrHide(int index, bool holds)
{
	if (IsShown(index) && !holds)
		HideAlert(index);
	else if (!IsShown(index) && holds)
		ShowAlert(index);
}

void CAlertManager::RefreshList(int index, bool holds)
{
	if (holds && IsShown(index))
		SetListText(index, m_ListText);
}

int CAlertManager::GetDaysLeftShown(const CFixedPoint& pool, const CFixedPoint& balance)
{
	if (balance >= CFixedPoint())
		return 0;
	const CFixedPoint days = pool / -balance;
	if (days < CFixedPoint(-1.0) || days > CFixedPoint(static_cast<double>(RESOURCE_PANIC_DAYS)))
		return 0;
	return days.GetTruncated() + 1;
}

void CAlertManager::AppendUnitLine(CString& list, int count, const CString& line)
{
	if (count < LISTED_UNITS)
		list += line;
	else if (count == LISTED_UNITS)
		list += "& ...";
}

bool CAlertManager::IsNearVictory(int fulfilled, int total)
{
	return total > 0 && fulfilled * 100 / total >= VICTORY_DANGER_PERCENT;
}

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
	int idSum = 0;
	for (const CDeployment* entry : country.GetDeploymentQueue())
	{
		if (entry == nullptr)
			continue;
		if (const CUnit* unit = entry->GetUnit())
			m_ListText += CString("\xA3") + SubUnitTypeKey(*unit) + " " + entry->GetName() + "\n";
		else if (dynamic_cast<const CBuildingDeployment*>(entry) != nullptr)
			m_ListText += entry->GetName() + "\n";
		idSum += entry->GetId().GetId();
	}
	const bool holds = !country.GetDeploymentQueue().IsEmpty();
	if (idSum != m_LastDeploymentIdSum)
		RefreshList(ALERT_DEPLOYABLE_UNITS, holds);
	m_LastDeploymentIdSum = idSum;
	return holds;
}

bool CAlertManager::EvaluateTroopsAbroad(const CCountry& country)
{
	m_PreviousProvinces.assign(m_Provinces.begin(), m_Provinces.end());
	m_Provinces.clear();
	for (const CUnit* unit : country.GetUnits())
	{
		if (unit == nullptr || unit->IsNavy())
			continue;
		const CProvince* province = unit->GetLocationProvince();
		if (province == nullptr)
			continue;
		const CCountryTag& controller = province->GetController();
		if (controller.IsNull() || controller == country.GetTag() || controller.IsRebel() ||
		    country.GetTag().IsRebel() || FactionActions::HasWarWith(country, controller))
			continue;
		const CCountry* other = controller.GetCountry();
		const CDiplomacyStatus* status = country.GetRelation(controller.GetIndex());
		if (other == nullptr || (status != nullptr && (status->HasAlliance() || status->HasMilitaryAccess())))
			continue;
		if (SameFaction(country, *other) || country.GetOverlord() == controller || other->GetOverlord() == country.GetTag())
			continue;
		if (std::find(m_Provinces.begin(), m_Provinces.end(), province->GetId()) == m_Provinces.end())
			m_Provinces.push_back(province->GetId());
	}
	const bool holds = !m_Provinces.empty();
	std::vector<CString> names;
	for (const int id : m_Provinces)
		names.push_back(ProvinceName(CProvince::FindById(id)));
	m_ListText = JoinNames(names);
	if (m_Provinces != m_PreviousProvinces)
		RefreshList(ALERT_TROOPS_IN_FOREIGN_TERRITORY, holds && IsShown(ALERT_TROOPS_IN_FOREIGN_TERRITORY));
	return holds;
}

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
			const CCountry* other = countries.GetCountry(index);
			if (other == nullptr || other->GetTag().IsRebel() || !other->Exists() || other == &country ||
			    FactionActions::RealFaction(*other) != nullptr || !other->GetAlignment().IsWithinJoinDistance(*faction))
				continue;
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
	auto& mutableCountry = const_cast<CCountry&>(country);
	for (int goods = 0; goods < 7; ++goods)
	{
		const CFixedPoint balance = country.GetDailyBalance(goods);
		if (balance >= CFixedPoint())
			continue;
		if ((goods == CGoodsPool::_SUPPLIES_ || goods == CGoodsPool::_MONEY_) && automated)
			continue;
		const int days = GetDaysLeftShown(mutableCountry.GetPool().Get(goods), balance);
		if (days <= 0)
			continue;
		CLocalisedText line(CString("RES_OUT_IN_X_DAYS"));
		line.AddIntArgument(CString("DAYS"), days);
		line.AddStringArgument(CString("NAME"), GetGoodsCategoryName(goods));
		m_ListText += Localised(line) + "\n";
	}
	const bool holds = !m_ListText.IsEmpty();
	RefreshList(ALERT_RESOURCE_PANIC, holds);
	return holds;
}

bool CAlertManager::EvaluatePossibleLaw(const CCountry& country, const CHuman* player)
{
	if (player != nullptr && player->GetSetting(CHuman::_POLITICS_) == 1)
		return false;
	CEventScope scope = CountryScope(country);
	const CLawDataBase& laws = CLawDataBase::GetInstance();
	for (int group = 1; group < laws.GetNumberOfLawGroups(); ++group)
	{
		const CLawGroup* lawGroup = laws.GetLawGroup(group);
		if (lawGroup == nullptr)
			continue;
		const CLaw* current = country.GetLaw(group);
		for (const CLaw* law : lawGroup->GetLaws())
		{
			if (law == current)
				break;
			if (!law->GetAllow().Evaluate(scope))
				continue;
			CLocalisedText line(CString("POSSIBLE_LAW"));
			line.AddStringArgument(CString("LAW"), law->GetName());
			line.AddStringArgument(CString("GROUP"), lawGroup->GetKey());
			line.AddStringArgument(CString("MONEY"), CString(country.GetLawChangeCost(*law), 1));
			m_ListText += Localised(line) + "\n";
			break;
		}
	}
	const bool holds = !m_ListText.IsEmpty();
	RefreshList(ALERT_POSSIBLE_LAW, holds);
	return holds;
}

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
	if (player != nullptr && (player->GetAutomateSliders() != 0 || player->GetSetting(CHuman::_PRODUCTION_) == 1))
		return false;
	if (country.GetAvailableIC() > 0)
		for (const int slider : WASTING_SLIDERS)
		{
			const CDistributionSetting* setting = country.GetProductionDistributionAt(slider);
			if (setting == nullptr)
				continue;
			const CFixedPoint64 waste = setting->GetDailyShare() - setting->GetNeeded();
			if (!(waste > CFixedPoint64()))
				continue;
			CLocalisedText line(CString("POSSIBLE_WASTED"));
			line.AddStringArgument(CString("IC"), CString(waste, 2));
			line.AddStringArgument(CString("NAME"), setting->GetName());
			m_ListText += Localised(line) + "\n";
		}
	const bool holds = !m_ListText.IsEmpty();
	RefreshList(ALERT_WASTED_IC, holds);
	return holds;
}

bool CAlertManager::EvaluateTechFarAhead(CCountry& country, const CHuman* player)
{
	const CCurrentGameState* state = GetCurrentGameState();
	if ((player != nullptr && player->GetSetting(CHuman::_TECHNOLOGY_) == 1) || state == nullptr)
		return false;
	const int year = (state->GetCurrentDate().GetHourCount() - YEAR_ZERO_HOURS) / 24 / 365;
	const CTechnologyDataBase& technologies = CTechnologyDataBase::GetInstance();
	const CTechnologyStatus& status = country.GetTechnologyStatus();
	for (const int index : country.GetResearch())
	{
		if (index < 0 || index >= technologies.GetNumberOfTechnologies())
			continue;
		const CTechnology& technology = technologies.GetTechnologyByIndex(index);
		const int ahead = status.GetYear(technology, status.GetLevel(technology) + 1) - year;
		if (ahead <= 2)
			continue;
		CLocalisedText line(CString("TECH_AHEAD"));
		line.AddIntArgument(CString("YEAR"), ahead);
		line.AddStringArgument(CString("NAME"), Localised(technology.GetName()) + " \xA7W(" +
		                                            Localised(technology.GetFolder().GetName()) + ")");
		m_ListText += Localised(line) + "\n";
	}
	const bool holds = !m_ListText.IsEmpty();
	RefreshList(ALERT_TECH_FAR_AHEAD, holds);
	return holds;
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
	if (plan.GetObjectives().IsEmpty() || unit.GetFirstSubUnitDefinition() == nullptr)
		return false;
	const int need = plan.GetStance() == CUnitPlan::STANCE_BLITZ    ? 3
	                 : plan.GetStance() == CUnitPlan::STANCE_ATTACK ? 2
	                                                                 : 1;
	return plan.GetOurPower() < plan.GetTheirPower() * CFixedPoint(need);
}

bool CAlertManager::EvaluateLackOfTroops(const CCountry& country)
{
	int listed = 0;
	for (const CUnit* unit : country.GetUnits())
	{
		if (unit == nullptr || !LacksTroops(*unit))
			continue;
		AppendUnitLine(m_ListText, listed,
		               CString("\xA3") + SubUnitTypeKey(*unit) + " " + unit->GetName() + "=> " +
		                   unit->GetPlanObjectiveText() + "\n");
		++listed;
	}
	const bool holds = listed > 0;
	RefreshList(ALERT_LACK_OF_TROOPS, holds);
	return holds;
}

bool CAlertManager::EvaluateBadSupply(const CCountry& country)
{
	int listed = 0;
	for (const CUnit* unit : country.GetUnits())
	{
		if (unit == nullptr || unit->GetSubUnitCount() == 0 || unit->GetSuppliesRatio() >= CFixedPoint(1.0))
			continue;
		AppendUnitLine(m_ListText, listed,
		               CString("\xA3") + SubUnitTypeKey(*unit) + " " + unit->GetName() + " (" +
		                   ProvinceName(unit->GetLocationProvince()) + ")\n");
		++listed;
	}
	const bool holds = listed > 0;
	RefreshList(ALERT_BAD_SUPPLY, holds);
	return holds;
}

bool CAlertManager::EvaluateDecisions(const CCountry& country)
{
	const CDecisionDataBase* decisions = GetDecisionDataBase();
	if (decisions != nullptr)
	{
		const CEventScope scope = CountryScope(country);
		for (const std::vector<CDecision*>* list : {&decisions->GetPoliticalDecisions(), &decisions->GetDiplomaticDecisions()})
			for (const CDecision* decision : *list)
				if (decision != nullptr && decision->IsPotential(scope) && decision->IsAllowed(scope))
					m_ListText += Localised(decision->GetTitleKey()) + "\n";
	}
	const bool holds = !m_ListText.IsEmpty();
	if (m_ListText.GetLength() != m_LastDecisionTextLength)
		RefreshList(ALERT_NATIONAL_DECISIONS, holds);
	m_LastDecisionTextLength = m_ListText.GetLength();
	return holds;
}

bool CAlertManager::EvaluateAlliedObjectives(const CCountry& country) const
{
	const CCurrentGameState* state = GetCurrentGameState();
	return state != nullptr && !state->GetObjectivesAskedOf(country.GetTag().GetIndex()).empty();
}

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
		m_ListText = CString();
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
		const bool wasShown = IsShown(index);
		ShowOrHide(index, holds);
		// An icon that opens with a list shows it at once, not only from the next
		// evaluation on.
		if (!wasShown && IsShown(index) && HasRebuiltList(index))
			SetListText(index, m_ListText);
	}
}

bool CAlertManager::HasRebuiltList(int index)
{
	switch (index)
	{
	case ALERT_DEPLOYABLE_UNITS:
	case ALERT_RESOURCE_PANIC:
	case ALERT_POSSIBLE_LAW:
	case ALERT_WASTED_IC:
	case ALERT_TECH_FAR_AHEAD:
	case ALERT_LACK_OF_TROOPS:
	case ALERT_BAD_SUPPLY: return true;
	default: return false;
	}
}

int CAlertManager::FindAlert(const void* gadget) const
{
	if (gadget == nullptr)
		return -1;
	for (int index = 0; index < ALERT_COUNT; ++index)
	{
		CGuiObject* icon = m_Alerts[static_cast<size_t>(index)].window;
		TWindow* window = IsLiveIcon(icon) ? WindowOf(icon) : nullptr;
		if (window == nullptr)
			continue;
		if (gadget == window->GetButton(CString("alerticon")) || gadget == window->GetGadget(CString("alerticon_banner")) ||
		    gadget == static_cast<const CGuiObject*>(m_Alerts[static_cast<size_t>(index)].window))
			return index;
	}
	return -1;
}

STooltip CAlertManager::GetAlliedObjectivesText() const
{
	STooltip tooltip;
	tooltip.header = Localised(CString("AO_ALERT"));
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
		const bool attack = controller == nullptr || !SameFaction(*country, *controller);
		if (i > 0)
			tooltip.text += "\n";
		tooltip.text += JoinNames(requesters) + Localised(CString("OL_AO_THEY_REQUEST")) +
		                Localised(CString(attack ? "OL_AO_ATTACK" : "OL_AO_DEFEND")) + "\xA7Y" + ProvinceName(province) +
		                "\xA7W.";
	}
	return tooltip;
}

STooltip CAlertManager::GetVictoryDangerText() const
{
	STooltip tooltip;
	tooltip.header = Localised(CString("VC_ALERT"));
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
		tooltip.text = Localised(text);
	}
	return tooltip;
}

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

bool CAlertManager::GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const
{
	if (FindAlert(gadget) < 0)
		return false;
	tooltip = GetTooltip(gadget);
	return true;
}

void CAlertManager::OnAlertClicked(void* gadget)
{
	const int index = FindAlert(gadget);
	if (index >= 0 && m_pIdler != nullptr)
		m_pIdler->ShowAlert(GetAlert(index).key);
}
