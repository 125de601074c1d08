/*
 * Models one group of rebels through its life: it raises armies in a revolt, marches them daily,
 * takes provinces by siege, and ends by winning independence, defecting provinces to other
 * countries or having its demands enforced. Armies are kept as ids in m_Armies and provinces as
 * ids in m_Provinces, and both are looked up again at each use, so an entry may stop resolving
 * between calls. DailyUpdate prunes these lists before it moves units, while MonthlyUpdate works
 * on the provinces still held. Relations are judged against m_Targets, through IsEnemyOfAllTargets
 * and IsValidProvince, which steer movement, withdrawal and hand-backs. An ended faction is marked
 * with m_Finished, and its remaining units and provinces are given up in the destructor.
 */
#include "rebels/rebelfaction.h"

#include "country/country.h"
#include "defs/playertext.h"
#include "defs/settings.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "log/logstream.h"
#include "map/areagroup.h"
#include "map/ownerarea.h"
#include "map/pathfind.h"
#include "map/province.h"
#include "map/provincecontrol.h"
#include "map/provinceland.h"
#include "map/provincetemplate.h"
#include "messages/message.h"
#include "messages/messagehandler.h"
#include "messages/messagesound.h"
#include "defs/defines.h"
#include "politics/government.h"
#include "politics/politicsenvironment.h"
#include "rebels/rebellionmanager.h"
#include "rebels/rebeltype.h"
#include "technology/technology.h"
#include "text/localisedtext.h"
#include "units/subunit.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"
#include "units/unitenvironment.h"

#include <algorithm>
#include <functional>
#include <string>

namespace
{
// Where the rebels' draws come from, for the random log, and which draw each is.
constexpr int RANDOM_WHERE_REBELS = 1101;
enum ERebelDraw
{
	DRAW_TECHNOLOGY_LEVEL = 1, // the level of a component technology of a revolt's regiment
	DRAW_SIEGE_SCOPE = 2,      // the seed of the scope of a won siege's on-action
	DRAW_MOVE_SCOPE = 3,       // the seed of the scope a rebel unit's move target is picked in
	DRAW_INDEPENDENCE = 4,     // the monthly chance (15 in 100) that the rebels win independence
};

// Shared by the whole program, not kept per faction. PickMoveTarget raises it once for each valid
// candidate it weighs, and nothing here sets it back to zero.
int64_t g_MovementEvaluations = 0;

// The result is null when the country list has no such tag. Revolt relies on that to refuse
// raising an army.
CCountryTag RebelTag()
{
	return CCountryDataBase::GetInstance().FindTag(CString("REB"));
}

// A null tag becomes "---", both in log lines and in the saved keys that Write produces.
CString TagText(const CCountryTag& tag)
{
	return tag.IsNull() ? CString("---") : CString(tag.GetTag());
}

// The running game (no game: no provinces, the default date, no player).
const CUnitEnvironment& Game()
{
	return GetUnitEnvironment();
}

CProvince* ProvinceOf(int id)
{
	return Game().GetProvince(id);
}

// Ids are shared by several kinds of object, so the cast also turns an id that belongs to
// something other than a unit into null. Callers treat null as a unit that is gone.
CUnit* UnitOf(const CID& id)
{
	return dynamic_cast<CUnit*>(FindObjectById(id));
}

CKyvDate Now()
{
	return Game().GetCurrentDate();
}

// A retreating or fighting unit counts as busy, so the daily march gives it no new orders.
bool IsIdle(const CUnit& unit)
{
	return !unit.IsMoving() && !unit.IsRetreating() && !unit.IsInCombat();
}

// Rebels have no declared wars to consult, so with a rebel tag on either side two different tags
// are enemies and equal tags are not. Otherwise the country's own record decides, and a tag
// without a record is nobody's enemy.
bool IsCountryEnemy(const CCountryTag& country, const CCountryTag& target)
{
	if (country.IsRebel() || target.IsRebel())
		return !(country.GetIndex() == target.GetIndex());
	const CCountry* record = country.GetCountry();
	return record != nullptr && record->IsEnemy(target);
}

// Posts a message to the local player when that player's country is the recipient.
void PostToLocal(const char* type, const CCountryTag& recipient, CMessageTokens tokens, const CCountryTag& actor,
                 int province, const CCountryTag& target)
{
	// The post is dropped quietly without a running game, without a handler, or when the recipient
	// is not the local player, so callers may post for whichever country is concerned without
	// checking first.
	CMessageHandler* handler = GetMessageHandler();
	if (!Game().HasGame() || handler == nullptr || recipient.IsNull() ||
	    Game().GetPlayerTag().GetIndex() != recipient.GetIndex())
		return;
	CMessage message(handler->GetMessageType(type), tokens, actor, province, target);
	// The recipient's values first, shared with its kept list.
	if (CCountry* country = recipient.GetCountry())
		message.ShareValues(country->GetSharedTextValues());
	handler->PostMessage(std::move(message));
}

// Land neighbours other than impassable ones.
template <typename F>
void ForEachNeighbour(const CProvince& province, F&& visit)
{
	const CProvinceTemplate* place = province.GetTemplate();
	if (place == nullptr)
		return;
	for (const SAdjacency& adjacency : place->GetAdjacencies())
	{
		if (adjacency.type == ADJACENCY_IMPASSABLE)
			continue;
		CProvince* next = ProvinceOf(adjacency.province);
		if (ProvinceLand::HasLandTemplate(next))
			visit(*next);
	}
}
}  // namespace

int64_t CRebelFaction::GetMovementEvaluations()
{
	return g_MovementEvaluations;
}

// Construction ---------------------------------------------------------------------------

CRebelFaction::CRebelFaction() : m_RebelTag(RebelTag()) {}

// The order matters: ChooseGovernment reads the type, the country and the independence tag, and
// FormatText puts the country, the tag and the first target into the name. The name is therefore
// made last, and is fixed text from then on. A null home leaves the country unset, and a null type
// leaves the tag and the name unset.
CRebelFaction::CRebelFaction(const CCountryTag& target, CProvince* home, CRebelType* type)
    : m_pType(type), m_pHome(home), m_RebelTag(RebelTag())
{
	if (home != nullptr)
	{
		m_Country = home->GetOwner();
		if (const CCountry* owner = m_Country.GetCountry())
			m_pGovernment = owner->GetGovernment();
	}
	AddTarget(target);
	if (type != nullptr)
		m_Tag = type->GetIndependenceTag(home);
	ChooseGovernment();
	if (type != nullptr)
		m_Name = FormatText(type->GetNameKey());
}

// Gives up what the faction still has: its units are deleted and its provinces return to their
// owners. Without a running game there is nothing to return them to, so it stops at once.
CRebelFaction::~CRebelFaction()
{
	if (!Game().HasGame())
		return;
	std::vector<CUnit*> units;
	GetUnits(units);
	for (CUnit* unit : units)
		GetPoliticsEnvironment().DeleteUnitChecked(unit);
	// The ids are copied and the member list is emptied first, so the controller changes below run
	// while this faction no longer lists the provinces, and cannot disturb the walk.
	const std::vector<int> held(m_Provinces.begin(), m_Provinces.end());
	m_Provinces.RemoveAll();
	for (int id : held)
		if (CProvince* province = ProvinceOf(id))
			province->SetController(province->GetOwner(), Now(), false, false, false);
}

// Scores the governments open to new countries and takes the highest. What is put into chosen
// before the loop is a fallback that survives only if no government qualifies, because any
// qualifying one scores at least 1000 and so beats the initial 0.
void CRebelFaction::ChooseGovernment()
{
	const CCountry* country = m_Country.GetCountry();
	const CGovernment* chosen = country != nullptr ? country->GetGovernment() : nullptr;
	// If the country's government is not open to new countries, the fallback becomes that of the
	// country to be made independent, when there is one.
	if (chosen != nullptr && !chosen->IsValidForNewCountry() && !m_Tag.IsNull())
		if (const CCountry* independent = m_Tag.GetCountry())
			chosen = independent->GetGovernment();
	const CGovernmentDataBase& governments = CGovernmentDataBase::GetInstance();
	int best = 0;
	for (int index = 0; index < governments.GetCount(); ++index)
	{
		const CGovernment& government = governments.Get(index);
		if (!government.IsValid() || !government.IsValidForNewCountry())
			continue;
		// An ideology the type allows gives 31000 instead of 1000, and being the country's present
		// government adds 50000. A qualifying present government thus wins even with the wrong
		// ideology: 51000 against 31000. On equal scores the earlier entry stays, since the
		// comparison is strict.
		int score = m_pType != nullptr && government.IsIdeologyAllowed(m_pType->GetIdeology()) ? 31000 : 1000;
		if (country != nullptr && country->GetGovernment() == &government)
			score += 50000;
		if (score > best)
		{
			best = score;
			chosen = &government;
		}
	}
	// Last resort: the government of whoever owns the home province now. If that fails too, the
	// error is logged and the faction may be left with a null or invalid government, which is why
	// later uses test IsValid.
	if ((chosen == nullptr || !chosen->IsValid()) && m_pHome != nullptr)
		if (const CCountry* owner = m_pHome->GetOwner().GetCountry())
			chosen = owner->GetGovernment();
	if (chosen == nullptr || !chosen->IsValid())
		LOG_STREAM(LOG_ERROR) << "Rebel Faction type '" << (m_pType != nullptr ? m_pType->GetTitle() : CString()) << "'"
		                      << " in " << TagText(m_Country) << " could not find a valid Government type.\n";
	m_pGovernment = chosen;
}

// Lists --------------------------------------------------------------------------------------

void CRebelFaction::AddTarget(const CCountryTag& tag)
{
	// Tags are compared by country index, so adding the same target twice has no effect and the
	// first target keeps its place at the head, where FormatText and Revolt look for it.
	for (const CCountryTag& target : m_Targets)
		if (target.GetIndex() == tag.GetIndex())
			return;
	m_Targets.AddTail(tag);
}

// Takes the unit off the army list without deleting it. Where the unit is also to be deleted, this
// call comes first, because it needs the unit's id.
void CRebelFaction::RemoveUnit(const CUnit& unit)
{
	m_Armies.Remove(unit.GetId());
}

// Appends to the given vector without clearing it, and skips ids that no longer resolve. Callers
// use the result as a snapshot, so they can delete or hand over units without walking m_Armies as
// it changes.
void CRebelFaction::GetUnits(std::vector<CUnit*>& units) const
{
	for (const CID& id : m_Armies)
		if (CUnit* unit = UnitOf(id))
			units.push_back(unit);
}

// Tests -------------------------------------------------------------------------------------

bool CRebelFaction::IsEnemyOfAllTargets(const CCountryTag& country) const
{
	// True means the country fights each of the targets, so it is in effect on the rebels' side.
	// One target it is not fighting makes the answer false, and an empty target list makes it
	// true.
	for (const CCountryTag& target : m_Targets)
		if (!IsCountryEnemy(country, target))
			return false;
	return true;
}

// Tells whether the rebels have business in a province. A type that is not an area type is
// confined to land owned by m_Country. Beyond that, a province drops out when both its owner and
// its controller are enemies of the targets; land of a friendly owner that a target occupies still
// counts.
bool CRebelFaction::IsValidProvince(const CProvince& province) const
{
	if (m_pType != nullptr && !m_pType->IsArea() && province.GetOwner().GetIndex() != m_Country.GetIndex())
		return false;
	return !(IsEnemyOfAllTargets(province.GetOwner()) && IsEnemyOfAllTargets(province.GetController()));
}

// A type that is not an area type touches its own country even before it holds anything there. An
// area type, or a faction without a type, touches a country through units standing in it or
// through held provinces that the country owns.
bool CRebelFaction::AffectsCountry(const CCountryTag& country) const
{
	if (m_Finished)
		return false;
	const bool nation = m_pType != nullptr && !m_pType->IsArea();
	if (nation && country.GetIndex() == m_Country.GetIndex())
		return true;
	if (!nation)
	{
		std::vector<CUnit*> units;
		GetUnitsIn(country, units);
		if (!units.empty())
			return true;
	}
	std::vector<int> owned;
	GetProvincesOwnedBy(country, owned);
	return !owned.empty();
}

// Presence is either a held province or an army standing there, so a unit passing through is
// enough.
bool CRebelFaction::IsPresentIn(int province) const
{
	if (m_Provinces.Contains(province))
		return true;
	for (const CID& id : m_Armies)
		if (const CUnit* unit = UnitOf(id); unit != nullptr && unit->GetLocation() == province)
			return true;
	return false;
}

bool CRebelFaction::HasUnitNamed(const CString& name) const
{
	for (const CID& id : m_Armies)
		if (const CUnit* unit = UnitOf(id); unit != nullptr && unit->GetName() == name)
			return true;
	return false;
}

bool CRebelFaction::HasSubUnitNamed(const CString& name) const
{
	for (const CID& id : m_Armies)
		if (const CUnit* unit = UnitOf(id); unit != nullptr && unit->IsArmy())
			for (const CSubUnit* subUnit : *unit)
				if (subUnit != nullptr && subUnit->GetName() == name)
					return true;
	return false;
}

// Queries over a country ------------------------------------------------------------------------

void CRebelFaction::GetProvincesOwnedBy(const CCountryTag& country, std::vector<int>& provinces) const
{
	// Goes by the owner, not the controller: held provinces are normally controlled by the rebels,
	// and this asks from whom they were taken.
	for (int id : m_Provinces)
		if (const CProvince* province = ProvinceOf(id); province != nullptr && province->GetOwner().GetIndex() == country.GetIndex())
			provinces.push_back(id);
}

void CRebelFaction::GetUnitsIn(const CCountryTag& country, std::vector<CUnit*>& units) const
{
	for (const CID& id : m_Armies)
	{
		CUnit* unit = UnitOf(id);
		const CProvince* place = unit != nullptr ? unit->GetLocationProvince() : nullptr;
		// Land of the country that a third country occupies does not count here. GetStrengthIn and
		// GetSubUnitCountIn make no such test of the controller, so they can count units that this
		// method leaves out.
		if (place != nullptr && place->GetOwner().GetIndex() == country.GetIndex() &&
		    (place->GetController().GetIndex() == country.GetIndex() || place->GetController().IsRebel()))
			units.push_back(unit);
	}
}

CFixedPoint CRebelFaction::GetStrengthIn(const CCountryTag& country) const
{
	CFixedPoint sum;
	for (const CID& id : m_Armies)
		if (const CUnit* unit = UnitOf(id); unit != nullptr && unit->GetLocationProvince() != nullptr &&
		                                     unit->GetLocationProvince()->GetOwner().GetIndex() == country.GetIndex())
			sum += unit->GetStrength();
	return sum;
}

int CRebelFaction::GetSubUnitCountIn(const CCountryTag& country) const
{
	int count = 0;
	for (const CID& id : m_Armies)
		if (const CUnit* unit = UnitOf(id); unit != nullptr && unit->GetLocationProvince() != nullptr &&
		                                     unit->GetLocationProvince()->GetOwner().GetIndex() == country.GetIndex())
			count += unit->GetSubUnitCount();
	return count;
}

CFixedPoint CRebelFaction::GetTotalStrength() const
{
	CFixedPoint sum;
	for (const CID& id : m_Armies)
		if (const CUnit* unit = UnitOf(id))
			sum += unit->GetStrength();
	return sum;
}

// Texts ----------------------------------------------------------------------------------------

CString CRebelFaction::FormatText(const CString& key) const
{
	// Fills the placeholders of a localised text. INDEP and EVIL are supplied only when there is
	// an independence tag or a first target, so a text using them depends on the faction having
	// those; further targets are never named.
	CLocalisedText text(key);
	const CCountryDataBase& countries = CCountryDataBase::GetInstance();
	text.AddStringArgument(CString("COUNTRY"), countries.GetName(m_Country.GetIndex()));
	if (!m_Tag.IsNull())
		text.AddStringArgument(CString("INDEP"), countries.GetName(m_Tag.GetIndex()));
	if (!m_Targets.IsEmpty() && m_Targets.GetHeadData().GetIndex() != 0)
		text.AddStringArgument(CString("EVIL"), countries.GetName(m_Targets.GetHeadData().GetIndex()));
	return text.Format(CSettings::GetTextSettings());
}

CString CRebelFaction::GetDescription() const
{
	return m_pType != nullptr ? FormatText(m_pType->GetDescriptionKey()) : CString();
}

CString CRebelFaction::GetArmyText() const
{
	return m_pType != nullptr ? FormatText(m_pType->GetArmyKey()) : CString();
}

const char* CRebelFaction::GetOrdinalKey(int number)
{
	if (number % 100 >= 11 && number % 100 <= 13 && number < 100)
		return "TH";
	switch (number % 10)
	{
	case 1: return "ST";
	case 2: return "ND";
	case 3: return "RD";
	default: return "TH";
	}
}

// Counts up from 1 and takes the first name that none of this faction's armies bears, so the
// number of a lost army is used again: with armies 1 and 3 alive, the next is number 2. Other
// factions are not looked at. The loop ends because the army list is finite.
CString CRebelFaction::GenerateArmyName() const
{
	const CString army = GetArmyText();
	for (int number = 1;; ++number)
	{
		CString name(std::to_string(number).c_str());
		name += PlayerText::Localise(GetOrdinalKey(number));
		name += " ";
		name += army;
		if (!HasUnitNamed(name))
			return name;
	}
}

// Persistence ----------------------------------------------------------------------------------

void CRebelFaction::Write(CWriter& writer) const
{
	// Targets and armies are written as one repeated key per entry, which ReadToken appends one by
	// one, so their order survives a save. m_Finished and m_RebelTag are not written here; the
	// latter is looked up again by the constructor.
	CReferenceObject::Write(writer);
	writer.WriteString(GetOrAddKeywordId("type"), m_pType != nullptr ? m_pType->GetKey() : CString());
	writer.WriteString(KW_name, m_Name);
	writer.WriteString(GetOrAddKeywordId("country"), TagText(m_Country));
	for (const CCountryTag& target : m_Targets)
		writer.WriteString(GetOrAddKeywordId("target"), TagText(target));
	writer.WriteString(GetOrAddKeywordId("independence"), TagText(m_Tag));
	// A faction without a valid government writes an empty key, which reads back as none.
	writer.WriteString(GetOrAddKeywordId("government"), m_pGovernment != nullptr && m_pGovernment->IsValid() ? m_pGovernment->GetKey()
	                                                                                          : CString());
	// Province 0 stands for a faction without a home.
	writer.WriteInt(GetOrAddKeywordId("province"), m_pHome != nullptr ? m_pHome->GetId() : 0);
	for (const CID& id : m_Armies)
		writer.WriteId(GetOrAddKeywordId("army"), id);
	writer.WriteIntList(GetOrAddKeywordId("provinces"), m_Provinces);
}

// Handles one key per call and passes keys it does not know to the base class. References to
// types, countries and provinces are resolved at once, so those must be loaded before the factions
// are read.
void CRebelFaction::ReadToken(CReader& reader, int key)
{
	CString text;
	const CCountryDataBase& countries = CCountryDataBase::GetInstance();
	if (reader.IsKey(key, "type"))
	{
		if (reader.ReadString(text))
		{
			// An unknown type leaves m_pType null, which the other methods tolerate until the
			// faction is dropped.
			m_pType = CRebelTypeDataBase::GetInstance().Find(text);
			if (m_pType == nullptr)
				LOG_STREAM(LOG_ERROR) << "Unknown rebel type '" << text << "' in " << reader.GetFileName() << ":"
				                      << reader.GetLineNumber() << ": the rebel faction is dropped\n";
		}
	}
	else if (key == KW_name)
		reader.ReadString(m_Name);
	else if (reader.IsKey(key, "country"))
	{
		if (reader.ReadString(text))
			m_Country = countries.FindTag(text);
	}
	else if (reader.IsKey(key, "target"))
	{
		// Earlier builds saved a faction that rose where other rebels held the province
		// with the rebels themselves as its target: that target is left out (FinishRead).
		if (reader.ReadString(text))
			if (const CCountryTag target = countries.FindTag(text); !target.IsRebel())
				m_Targets.AddTail(target);
	}
	else if (reader.IsKey(key, "independence"))
	{
		if (reader.ReadString(text))
			m_Tag = countries.FindTag(text);
	}
	else if (reader.IsKey(key, "government"))
	{
		if (reader.ReadString(text))
			m_pGovernment = text.IsEmpty() ? nullptr : CGovernmentDataBase::GetInstance().FindGovernment(text);
	}
	else if (reader.IsKey(key, "province"))
	{
		int id = 0;
		if (reader.ReadInt(id))
			m_pHome = ProvinceOf(id);
	}
	else if (reader.IsKey(key, "army"))
	{
		// Only the id is kept. The unit itself is looked up when needed, so it may be read later
		// than the faction.
		CID id;
		if (reader.ReadId(id))
			m_Armies.AddTail(id);
	}
	else if (reader.IsKey(key, "provinces"))
	{
		CList<int> values;
		if (reader.ReadIntList(values))
			for (int value : values)
				m_Provinces.AddTail(value);
	}
	else
		CReferenceObject::ReadToken(reader, key);
}

void CRebelFaction::FinishRead()
{
	if (!GetId().IsNull())
		SetId(GetId());
	// A faction saved with only the rebels as its target rises against its home's owner,
	// as such a faction does now (that target would hand the province to its owner every
	// hour).
	if (m_Targets.IsEmpty() && !m_Country.IsNull() && !m_Country.IsRebel())
		m_Targets.AddTail(m_Country);
}

// Revolts and sieges ---------------------------------------------------------------------------

CID CRebelFaction::Revolt(CProvince& province, int size)
{
	// Raises one army in the province and returns its id. A null id means that nothing was raised:
	// size 0, no type, or no country to own the army.
	if (size == 0 || m_pType == nullptr)
		return CID();
	// The army normally belongs to the rebels. With an auto-converting type, it belongs to the
	// province's owner instead if that owner's government is in exile and someone else controls
	// the province. Such an army is not rebel-owned, so the next DailyUpdate that reaches its army
	// pruning takes it off the list.
	CCountryTag owner = m_RebelTag;
	const CCountry* provinceOwner = province.GetOwner().GetCountry();
	if (m_pType->IsAutoConvert() && provinceOwner != nullptr && provinceOwner->IsGovernmentInExile() &&
	    province.GetController().GetIndex() != province.GetOwner().GetIndex())
		owner = province.GetOwner();
	// A world without the rebels' country (a mod's list that leaves "REB" out) raises no
	// army: the null country would have listed it, and nothing takes a unit out of that
	// list when it is deleted.
	if (owner.IsNull())
		return CID();
	// Sizes outside the range are pulled in rather than refused: 9 raises four regiments and a
	// negative size raises one.
	size = std::clamp(size, 1, 4);

	CRebellionManager& manager = CRebellionManager::GetInstance();
	const CID unitId = manager.NewRebelId();
	// The name is chosen before the new unit joins m_Armies, so only the existing armies are
	// compared.
	const CString name = GenerateArmyName();
	CUnit* unit = new CArmy();
	unit->SetId(unitId);
	unit->SetName(name);
	CCountry* ownerCountry = owner.GetCountry();
	if (ownerCountry != nullptr)
		ownerCountry->AddUnit(unit);
	unit->SetOwner(owner);
	m_Armies.AddTail(unitId);

	// The first target provides the experience bonus and the technology levels of the regiments,
	// while m_Country provides their names. Either may be missing, in which case that step is
	// skipped or the level is 0.
	const CCountryTag target = m_Targets.IsEmpty() ? CCountryTag() : m_Targets.GetHeadData();
	CCountry* targetCountry = target.GetCountry();
	CCountry* namer = m_Country.GetCountry();
	const CSubUnitDefinition& definition = *m_pType->GetUnit();
	for (int index = 0; index < size; ++index)
	{
		auto* regiment = new CRegiment();
		regiment->SetId(manager.NewRebelId());
		if (namer != nullptr)
			regiment->SetName(namer->GenerateSubUnitName(definition, &province, this, 0));
		regiment->SetDefinition(definition);
		regiment->SetHome(&province);
		if (targetCountry != nullptr)
			regiment->AddExperience(targetCountry->GetModifierValue("partisan_efficiency"));
		const std::vector<const CTechnology*>& components = definition.GetComponents();
		for (size_t at = 0; at < components.size(); ++at)
		{
			int level = targetCountry != nullptr ? targetCountry->GetTechnologyLevel(components[at]) : 0;
			// The level is drawn from 0 up to one below the target's own: with level 5, a draw of
			// 13 gives 13 % 5 = 3. The mask clears the sign bit, so the remainder cannot be
			// negative. At level 0 no draw is made, which also avoids a remainder by zero.
			if (level > 0)
				level = (GetRandomInteger(RANDOM_WHERE_REBELS, DRAW_TECHNOLOGY_LEVEL) & 0x7fffffff) % level;
			if (at < regiment->GetComponents().size())
				regiment->GetComponents()[at].m_Level = level;
		}
		// Comes after the component levels are set and before the maximum values are read, so that
		// strength and organisation are filled to the maxima of the updated regiment.
		regiment->UpdateDefinition(false);
		// Raised rebels are at full strength and organisation.
		regiment->SetStrength(regiment->GetMaxStrength());
		regiment->SetOrganisation(regiment->GetMaxOrganisation());
		unit->AddSubUnit(regiment);
	}
	unit->SetLocation(&province);
	unit->SetDirty();

	if (IsRandomLogEnabled())
		LOG_STREAM(LOG_RANDOM) << m_Name << " revolt in " << province.GetSelectableName() << ", "
		                       << TagText(province.GetOwner()) << " " << unitId.GetId() << " " << unitId.GetType()
		                       << " size: " << unit->GetSubUnitCount() << "\n";

	// Remembered before the occupation, which can change the controller. The messages below need
	// to know who held the province when the revolt broke out.
	const CCountryTag before = province.GetController();
	GetPoliticsEnvironment().OccupyProvince(*unit, province);

	// A player who controlled the province hears of a revolt against them. Otherwise the news goes
	// to the army's owner, which reaches the local player only if that owner is the player's
	// country.
	if (Game().HasGame() && !before.IsNull() && Game().GetPlayerTag().GetIndex() == before.GetIndex())
	{
		PostToLocal("REVOLT", before,
		            {{CString("MESSENGER"), PlayerText::Localise("MESSAGE_HEAD_MARS")},
		             {CString("REBELS"), m_Name},
		             {CString("REBELDESC"), GetDescription()},
		             {CString("PROV"), province.GetSelectableName()}},
		            m_RebelTag, province.GetId(), m_RebelTag);
		PlayActionSound("army_selected");
	}
	else
		PostToLocal("PARTISANS", owner,
		            {{CString("MESSENGER"), PlayerText::Localise("MESSAGE_HEAD_MARS")},
		             {CString("PROV"), province.GetSelectableName()},
		             {CString("EVIL"), TagText(before)}},
		            owner, province.GetId(), owner);
	return unitId;
}

void CRebelFaction::OnSiegeWon(int id)
{
	// Drawn even when there is no type to use it, so the sequence of random numbers does not
	// depend on the type being present.
	const int32_t seed = GetRandomInteger(RANDOM_WHERE_REBELS, DRAW_SIEGE_SCOPE);
	const CProvince* province = ProvinceOf(id);
	// The callback tells the local player what the siege brought about, but only when that player
	// owns the province and the description has at least two characters.
	if (m_pType != nullptr)
		m_pType->RunSiegeWon(seed, id, GetId(), [&](const CEventScope& scope) {
			if (province == nullptr || !Game().HasGame() ||
			    Game().GetPlayerTag().GetIndex() != province->GetOwner().GetIndex())
				return;
			const CString text = m_pType->GetSiegeWonDescription(scope);
			if (text.GetLength() >= 2)
				PostToLocal("REVOLTSIEGE", province->GetOwner(),
				            {{CString("MESSENGER"), PlayerText::Localise("MESSAGE_HEAD_MARS")},
				             {CString("REBELS"), m_Name},
				             {CString("EFFECT"), text},
				             {CString("PROV"), province->GetSelectableName()}},
				            m_RebelTag, id, m_RebelTag);
		});
	m_Provinces.AddTail(id);
}

// Daily update and movement ---------------------------------------------------------------------

void CRebelFaction::DailyUpdate()
{
	WithdrawResilientUnits();
	const CCountry* country = m_Country.GetCountry();
	// A faction bound to one country ends with that country, while an area type lives on without
	// it.
	if (m_pType != nullptr && !m_pType->IsArea() && (country == nullptr || !country->Exists()))
	{
		m_Finished = true;
		return;
	}
	// The goal is already met if the country the rebels want exists, however it came about.
	if (!m_Tag.IsNull())
		if (const CCountry* independent = m_Tag.GetCountry(); independent != nullptr && independent->Exists())
		{
			m_Finished = true;
			return;
		}

	// The held provinces: lost ones leave the list; those whose owner is on the rebels'
	// side go back to the owner.
	std::vector<CProvince*> handBack;
	for (CList<int>::CNode* node = m_Provinces.GetHead(); node != nullptr;)
	{
		// The next node is fetched first, since RemoveNode would leave nothing to step on from.
		CList<int>::CNode* next = node->GetNext();
		CProvince* province = ProvinceOf(node->GetData());
		if (province == nullptr || !province->GetController().IsRebel() || province->GetOwner().IsNull())
			m_Provinces.RemoveNode(node);
		else if (IsEnemyOfAllTargets(province->GetOwner()))
			handBack.push_back(province);
		node = next;
	}
	for (CProvince* province : handBack)
		province->SetController(province->GetOwner(), Now(), true, false, false);
	// The hand-backs may have changed who controls what, so the groups are rebuilt once after them
	// and before the marches below look for paths.
	RebuildAccessAreaGroups();
	RebuildAlliedAreaGroups();

	// Units gone or no longer the rebels' leave the army list.
	for (CList<CID>::CNode* node = m_Armies.GetHead(); node != nullptr;)
	{
		CList<CID>::CNode* next = node->GetNext();
		const CUnit* unit = UnitOf(node->GetData());
		if (unit == nullptr || !unit->GetOwner().IsRebel())
			m_Armies.RemoveNode(node);
		node = next;
	}
	// Tested once both lists are pruned, so entries that no longer count cannot keep the faction
	// alive. Holding a single province without any army is enough to go on.
	if (m_Armies.IsEmpty() && m_Provinces.IsEmpty())
	{
		m_Finished = true;
		return;
	}

	// Idle units march; the walk goes over a copy, since a unit may be deleted on the way.
	// The copy and the path keep their room from day to day (the update never nests).
	static std::vector<CID> armies;
	static CList<int> path;
	armies.assign(m_Armies.begin(), m_Armies.end());
	const bool inGame = Game().HasGame();
	for (const CID& id : armies)
	{
		CUnit* unit = UnitOf(id);
		if (unit == nullptr || !IsIdle(*unit))
			continue;
		const CProvince* location = unit->GetLocationProvince();
		// Decides what happens when no target is found: a unit on valid land stays put, one
		// elsewhere tries to go home, and one whose home is controlled by an enemy of the targets
		// is disbanded.
		const bool here = location != nullptr && IsValidProvince(*location);
		CProvince* target = PickMoveTarget(*unit);
		if (target == nullptr)
		{
			if (here)
				continue;
			if (m_pHome != nullptr && IsValidProvince(*m_pHome))
				target = m_pHome;
			else
			{
				if (m_pHome != nullptr && IsEnemyOfAllTargets(m_pHome->GetController()) && inGame)
				{
					RemoveUnit(*unit);
					GetPoliticsEnvironment().DeleteUnitChecked(unit);
				}
				continue;
			}
		}
		if (location == nullptr || target == location)
			continue;
		path.RemoveAll();
		CPathFind finder;
		if (!finder.FindPath(unit, unit->GetLocationProvince(), target, path) || path.IsEmpty())
			continue;
		// The march is cut at the first valid province on the way, or at the first step if none is
		// valid. With a path of 5, 8, 12 where 8 is the first valid one, 12 is dropped and the
		// unit goes to 8, to choose again once it is idle.
		int stop = path.GetHeadData();
		for (int step : path)
			if (const CProvince* on = ProvinceOf(step); on != nullptr && IsValidProvince(*on))
			{
				stop = step;
				break;
			}
		while (!path.IsEmpty() && path.GetTailData() != stop)
			path.RemoveTail();
		unit->AddMovement(path, true);
	}
}

// Weighs the valid provinces of the unit's own area and of the neighbouring areas, and returns the
// heaviest. Null means no move: no type, a worn-down unit, no valid area, or no candidate with a
// positive weight.
CProvince* CRebelFaction::PickMoveTarget(CUnit& unit) const
{
	if (m_pType == nullptr)
		return nullptr;
	if (m_pType->IsReinforcing() && m_pType->IsSmart())
	{
		const int count = unit.GetSubUnitCount();
		// Smart reinforcing rebels hold still while their average regiment is below the threshold.
		// A unit without regiments gets -1, which avoids a division by zero and falls below the
		// threshold as well.
		const CFixedPoint average = count > 0 ? unit.GetStrength() / CFixedPoint(count) : CFixedPoint(-1);
		if (average < CFixedPoint::FromRaw(660))
			return nullptr;
	}
	// The one draw seeds the scope for the whole search, so candidates are weighed under the same
	// seed. It is made before the area test and so is used up even if that test fails.
	const int32_t seed = GetRandomInteger(RANDOM_WHERE_REBELS, DRAW_MOVE_SCOPE);
	const CProvince* location = unit.GetLocationProvince();
	const COwnerArea* area = location != nullptr ? location->GetOwnerArea() : nullptr;
	if (area == nullptr || !area->IsValid())
		return nullptr;
	const CProvinceTemplate* place = location->GetTemplate();
	CProvince* best = nullptr;
	m_pType->WeighMoveTargets(seed, [&](const std::function<CFixedPoint(int)>& weigh) {
		CFixedPoint max;
		const auto rate = [&](CProvince* candidate) {
			if (candidate == nullptr || !IsValidProvince(*candidate))
				return;
			++g_MovementEvaluations;
			CFixedPoint weight = weigh(candidate->GetId());
			// Provinces that do not border the present one have their weight scaled down, so a
			// nearby target is preferred to a similar one further off.
			if (place == nullptr || !place->IsAdjacentTo(candidate->GetId()))
				weight = weight * CFixedPoint::FromRaw(500);
			// The maximum starts at zero and the comparison is strict, so a zero or negative
			// weight is never chosen and equal weights keep the earlier candidate. The unit's own
			// area is rated first and so wins such ties.
			if (weight > max)
			{
				max = weight;
				best = candidate;
			}
		};
		for (CProvince* candidate : area->GetProvinces())
			rate(candidate);
		for (const SAreaNeighbour* neighbour : area->GetNeighbours())
			if (neighbour != nullptr && neighbour->area != nullptr)
				for (CProvince* candidate : neighbour->area->GetProvinces())
					rate(candidate);
	});
	return best;
}

// Lets resilient rebels break off fights they should not be in, either because the other side
// includes an enemy of their targets or because a smart type judges the odds hopeless. Units are
// ordered to a neighbouring province, and helpers still on the march are stopped.
void CRebelFaction::WithdrawResilientUnits()
{
	if (m_pType == nullptr || !m_pType->IsResilient())
		return;
	std::vector<CUnit*> units;
	GetUnits(units);
	// Units already weighed in a battle. The odds apply to the whole side, so a battle that one
	// unit has judged is not judged again for its companions.
	std::vector<const CUnit*> handled;
	const CPoliticsEnvironment& environment = GetPoliticsEnvironment();
	const auto isHandled = [&handled](const CUnit* unit) {
		return std::find(handled.begin(), handled.end(), unit) != handled.end();
	};
	for (CUnit* unit : units)
	{
		CProvince* location = unit->GetLocationProvince();
		if (!unit->IsInCombat() || location == nullptr || isHandled(unit))
			continue;
		bool done = false;
		// Copied because ordering units away can change the unit's own list of combats.
		const std::vector<CCombat*> combats(unit->GetCombatList().begin(), unit->GetCombatList().end());
		for (CCombat* combat : combats)
		{
			if (done)
				break;
			SPoliticsCombatSide attacker;
			SPoliticsCombatSide defender;
			environment.GetCombatSides(*combat, attacker, defender);
			// The rebels are taken to be the attackers unless a rebel tag is found among the
			// defenders.
			bool rebelsSecond = false;
			for (const CCountryTag& tag : defender.m_Countries)
				if (tag.IsRebel())
					rebelsSecond = true;
			const SPoliticsCombatSide& ours = rebelsSecond ? defender : attacker;
			const SPoliticsCombatSide& theirs = rebelsSecond ? attacker : defender;
			std::vector<CUnit*> own(ours.m_Units);
			std::vector<CUnit*> enemy(theirs.m_Units);
			bool withdraw = false;
			// Fighting a country that is at war with all of the targets only helps those targets,
			// so one such country is enough to withdraw, without looking at the odds.
			for (const CCountryTag& tag : theirs.m_Countries)
				if (IsEnemyOfAllTargets(tag))
					withdraw = true;
			if (!withdraw)
			{
				if (!m_pType->IsSmart())
					continue;
				// Units in neighbouring provinces whose next step leads here are counted as if
				// present, on whichever side they would join. The head of a path is its next step.
				ForEachNeighbour(*location, [&](CProvince& next) {
					for (CUnit* other : next.GetUnits())
						if (other != nullptr && !other->GetPath().IsEmpty() && other->GetPath().GetHeadData() == location->GetId())
							(other->GetOwner().IsRebel() ? own : enemy).push_back(other);
				});
				const auto regiments = [](const std::vector<CUnit*>& list) {
					int count = 0;
					for (const CUnit* member : list)
						count += member->GetLandSubUnitCount();
					return count;
				};
				// Enemy regiments for each of ours, with at least one assumed on our side to avoid
				// dividing by zero: 6 against 4 gives 1.5. Below the threshold the rebels have
				// numbers enough and stay.
				const CFixedPoint ratio = CFixedPoint(regiments(enemy)) / CFixedPoint(std::max(regiments(own), 1));
				if (ratio < CFixedPoint::FromRaw(750))
					continue;
				CFixedPoint theirPower;
				for (const CUnit* member : enemy)
					theirPower += member->GetCombatPower();
				CFixedPoint ourPower;
				for (const CUnit* member : own)
				{
					ourPower += member->GetCombatPower();
					handled.push_back(member);
				}
				if (ourPower.GetRaw() == 0)
					ourPower = CFixedPoint::FromRaw(10);
				// The side with the better dice gets more power, and with different divisors. An
				// enemy 3 ahead has its power multiplied by 1 + 3/18, about 1.17.
				const CFixedPoint margin(theirs.m_Dice - ours.m_Dice);
				if (margin.GetRaw() > 0)
					theirPower = theirPower * (CFixedPoint(1) + margin / CFixedPoint(18));
				else if (margin.GetRaw() < 0)
					ourPower = ourPower * (CFixedPoint(1) + (-margin) / CFixedPoint::FromRaw(4500));
				// Numbers count twice, once within the power and once as the ratio. With even
				// dice, power 40 against 10 and 6 regiments against 3 give 4 * 2 = 8, which is
				// above 5, so they withdraw; power 20 would give 2 * 2 = 4, and they fight on.
				const CFixedPoint odds = (theirPower / ourPower) * ratio;
				if (odds <= CFixedPoint(5))
					continue;
			}
			// Withdraw to the best valid neighbour.
			CProvince* best = nullptr;
			// Starting at -1 with a strict comparison lets an empty neighbour at 0 qualify but
			// rules out one that scores -1 or worse. If no neighbour qualifies, the units stay and
			// fight.
			CFixedPoint max(-1);
			ForEachNeighbour(*location, [&](CProvince& next) {
				if (!IsValidProvince(next))
					return;
				CFixedPoint score;
				for (const CUnit* other : next.GetUnits())
					if (other != nullptr)
						score += other->GetOwner().IsRebel() ? CFixedPoint(other->GetSubUnitCount())
						                                     : -CFixedPoint(other->GetSubUnitCount());
				if (next.GetController().IsRebel())
					score += CFixedPoint(4);
				if (IsEnemyOfAllTargets(next.GetController()))
					score -= CFixedPoint(10);
				if (score > max)
				{
					max = score;
					best = &next;
				}
			});
			if (best == nullptr)
				continue;
			for (CUnit* member : own)
			{
				// The side may include rebels of other factions, and those are left to their own
				// faction's update.
				if (!OwnsUnit(member->GetId()) || UnitOf(member->GetId()) != member)
					continue;
				if (member->GetLocationProvince() == location)
				{
					CList<int> path;
					CPathFind finder;
					if (finder.FindPath(member, location, best, path) && !path.IsEmpty())
					{
						// The path is cut to its first step, so the retreat goes no further than
						// one province.
						while (path.GetSize() > 1)
							path.RemoveTail();
						member->AddMovement(path, true);
					}
					done = true;
				}
				else if (!member->IsRetreating())
				{
					// This unit was only on its way to the battle. Calling off its march keeps it
					// from walking into a fight the others are leaving; a retreating unit keeps
					// its course.
					member->CancelMovement(true);
					done = true;
				}
			}
		}
	}
}

// Outcomes -------------------------------------------------------------------------------------

bool CRebelFaction::QualifiesForIndependence(const CProvince& province) const
{
	// The owner's capital never qualifies, nor does a province that IsValidProvince refuses. After
	// that, a core of the country to be made independent is enough, and without one the type must
	// allow defection.
	const CCountry* owner = province.GetOwner().GetCountry();
	if ((owner != nullptr && owner->GetCapitalId() == province.GetId()) || !IsValidProvince(province))
		return false;
	if (!m_Tag.IsNull())
		for (const CCountryTag& core : province.GetCores())
			if (core.GetIndex() == m_Tag.GetIndex())
				return true;
	return m_pType != nullptr && m_pType->HasDefection();
}

void CRebelFaction::GetQualifyingProvinces(std::vector<int>& provinces) const
{
	for (int id : m_Provinces)
		if (const CProvince* province = ProvinceOf(id); province != nullptr && QualifiesForIndependence(*province))
			provinces.push_back(id);
}

void CRebelFaction::GetIndependenceProvinces(const CCountryTag& country, std::vector<int>& provinces) const
{
	// A null country means that the rebels win by their own strength, so the provinces they hold
	// are considered. A named country considers its own land in or next to the home area instead,
	// whether or not rebels hold it.
	if (country.IsNull())
	{
		GetQualifyingProvinces(provinces);
		return;
	}
	const CCountry* record = country.GetCountry();
	const COwnerArea* homeArea = m_pHome != nullptr ? m_pHome->GetOwnerArea() : nullptr;
	if (record == nullptr || homeArea == nullptr)
		return;
	for (int id : record->GetOwnedProvinces())
	{
		const CProvince* province = ProvinceOf(id);
		const COwnerArea* area = province != nullptr ? province->GetOwnerArea() : nullptr;
		if (area == nullptr)
			continue;
		bool near = area == homeArea;
		for (const SAreaNeighbour* neighbour : area->GetNeighbours())
			if (neighbour != nullptr && neighbour->area == homeArea)
				near = true;
		if (near && QualifiesForIndependence(*province))
			provinces.push_back(id);
	}
}

// A faction with an independence tag waits and then takes its chance to free the whole set of
// provinces at once. One without a tag hands over held provinces one by one to the countries
// GetDefectionTag names.
void CRebelFaction::MonthlyUpdate()
{
	const CKyvDate now = Now();
	const int delay = m_pType != nullptr ? m_pType->GetDefectDelay() : 0;
	if (!m_Tag.IsNull())
	{
		std::vector<int> qualifying;
		GetQualifyingProvinces(qualifying);
		if (qualifying.empty())
			return;
		const CDefines* defines = CDefines::GetInstance();
		// Starts from the end date so that earlier controller dates replace it, and ends as the
		// date of the province held longest. The delay counts from there: held for 3 months with a
		// delay of 6, the faction waits.
		CKyvDate first = defines != nullptr ? defines->GetEndDate() : now;
		for (int id : qualifying)
			if (const CProvince* province = ProvinceOf(id))
				first = std::min(first, GetControllerDate(*province, m_RebelTag));
		first.AddMonths(delay);
		if (now < first)
			return;
		// The mask makes the draw non-negative, so the remainder runs from 0 to 99 and 15 of the
		// 100 values succeed. The null country stands for independence that is won, not granted.
		if ((GetRandomInteger(RANDOM_WHERE_REBELS, DRAW_INDEPENDENCE) & 0x7fffffff) % 100 < 15)
			GrantIndependence(CCountryTag());
		return;
	}
	// A copy, because defecting a province and handing over units can alter the faction's lists
	// during the walk.
	const std::vector<int> held(m_Provinces.begin(), m_Provinces.end());
	for (int id : held)
	{
		CProvince* province = ProvinceOf(id);
		if (province == nullptr || !province->GetController().IsRebel() || province->HasCombatOfType(1))
			continue;
		if (const CCountry* owner = province->GetOwner().GetCountry(); owner != nullptr && owner->GetCapitalId() == id)
			continue;
		CKyvDate deadline = GetControllerDate(*province, m_RebelTag);
		deadline.AddMonths(delay);
		// Ends the walk for this month, not just for this province: the provinces after it in the
		// list are not looked at either.
		if (now < deadline)
			break;
		const CCountryTag to = GetDefectionTag(*province);
		CCountry* receiver = to.GetCountry();
		if (to.IsNull() || receiver == nullptr)
			continue;
		CRebellionManager::GetInstance().DefectProvince(*receiver, *province);
		// Collected before any is handed over, since HandOver changes owners and places units
		// again, which could disturb the province's own list. Units of other factions in the
		// province are left alone.
		std::vector<CUnit*> standing;
		for (CUnit* unit : province->GetUnits())
			if (unit != nullptr && OwnsUnit(unit->GetId()))
				standing.push_back(unit);
		for (CUnit* unit : standing)
			HandOver(*unit, to, false);
	}
}

// Moves a unit from the faction to a country. It leaves the army list and its combats while still
// under its old owner, then changes lists and owner, and is placed again at its location under the
// new one.
void CRebelFaction::HandOver(CUnit& unit, const CCountryTag& to, bool leaders)
{
	RemoveUnit(unit);
	if (unit.IsInCombat())
	{
		// Asked before LeaveAllCombats, which ends the very combats the question is about.
		if (unit.IsEngagedInCombat(true))
			unit.SetRetreating(true);
		unit.LeaveAllCombats();
	}
	CCountry* from = unit.GetOwner().GetCountry();
	CCountry* receiver = to.GetCountry();
	CLeader* leader = leaders && unit.HasLeader() ? unit.GetLeader() : nullptr;
	// The leader leaves the old country before the unit does, and joins the new one after the unit
	// has been received. With leaders false, no leader is transferred.
	if (leader != nullptr && from != nullptr)
		from->RemoveLeader(leader);
	if (from != nullptr)
		from->RemoveUnit(&unit);
	unit.SetOwner(to);
	if (receiver != nullptr)
	{
		receiver->ReceiveUnit(&unit);
		if (leader != nullptr)
			receiver->AddLeader(leader, false);
	}
	unit.SetLocation(unit.GetLocationProvince());
}

// Frees the country of the independence tag. A null argument means that the rebels won it
// themselves, which leads to war with the former owners; a named country grants it, and no war
// follows. False means that no units were handed over and the faction goes on.
bool CRebelFaction::GrantIndependence(const CCountryTag& country)
{
	if (m_Tag.IsNull())
		return false;
	std::vector<int> provinces;
	GetIndependenceProvinces(country, provinces);
	if (provinces.empty())
		return false;
	// Noted before the provinces change hands, as the former owners could not be read from them
	// afterwards. Each owner is listed once, so there is one war for each, however many provinces
	// it lost.
	std::vector<CCountryTag> owners;
	for (int id : provinces)
		if (const CProvince* province = ProvinceOf(id))
		{
			const CCountryTag owner = province->GetOwner();
			if (std::none_of(owners.begin(), owners.end(),
			                 [&owner](const CCountryTag& other) { return other.GetIndex() == owner.GetIndex(); }))
				owners.push_back(owner);
		}
	// If the manager refuses, the method returns before any unit is handed over and before
	// m_Finished is set.
	if (!CRebellionManager::GetInstance().GrantIndependence(m_Tag, provinces))
		return false;
	std::vector<CUnit*> units;
	GetUnits(units);
	for (CUnit* unit : units)
		HandOver(*unit, m_Tag, true);
	CCountry* independent = m_Tag.GetCountry();
	if (m_pGovernment != nullptr && m_pGovernment->IsValid() && independent != nullptr)
		independent->SetGovernment(const_cast<CGovernment*>(m_pGovernment), false);
	if (country.IsNull() && independent != nullptr)
		for (const CCountryTag& owner : owners)
		{
			CCountry* oppressor = owner.GetCountry();
			if (oppressor == nullptr)
				continue;
			// A revolutionary war: the rebels attack, the country defends.
			GetPoliticsEnvironment().StartRevolutionaryWar(m_Tag, owner, Now());
		}
	m_Finished = true;
	return true;
}

CCountryTag CRebelFaction::GetDefectionTag(const CProvince& province) const
{
	if (m_pType == nullptr || !m_pType->HasDefection())
		return CCountryTag();
	// The province goes to a living country with a core on it that is not its owner, in
	// the order of its cores; else to the first target at war with the owner that holds
	// land next to it; else nowhere.
	const CCountryTag owner = province.GetOwner();
	for (const CCountryTag& core : province.GetCores())
	{
		const CCountry* country = core.GetCountry();
		if (!core.IsRebel() && core.GetIndex() != owner.GetIndex() && country != nullptr && country->Exists())
			return core;
	}
	const CCountryDataBase& countries = CCountryDataBase::GetInstance();
	for (int index = 1; index < countries.GetCount(); ++index)
	{
		const CCountryTag tag = countries.GetTag(index);
		const CCountry* country = countries.GetCountry(index);
		if (tag.IsRebel() || index == owner.GetIndex() || country == nullptr || !country->Exists() ||
		    !IsCountryEnemy(tag, owner))
			continue;
		bool bordering = false;
		ForEachNeighbour(province, [&](CProvince& next) {
			// Bordering goes by ownership, so land that a country merely occupies next to the
			// province does not make it a candidate. Countries are tried in list order and the
			// first that fits is returned.
			if (next.GetOwner().GetIndex() == index)
				bordering = true;
		});
		if (bordering)
			return tag;
	}
	return CCountryTag();
}

// Clears the faction out of one country: its units on land that country owns are deleted, and held
// provinces the country owns return to its control. The faction goes on elsewhere if it has armies
// or provinces left.
void CRebelFaction::EnforceDemands(const CCountryTag& country)
{
	const bool inGame = Game().HasGame();
	std::vector<CUnit*> units;
	GetUnits(units);
	for (CUnit* unit : units)
		if (const CProvince* place = unit->GetLocationProvince();
		    place != nullptr && place->GetOwner().GetIndex() == country.GetIndex() && inGame)
		{
			RemoveUnit(*unit);
			GetPoliticsEnvironment().DeleteUnitChecked(unit);
		}
	std::vector<int> owned;
	// The ids go to a separate vector, so changing controllers does not touch the list being
	// walked.
	GetProvincesOwnedBy(country, owned);
	for (int id : owned)
		if (CProvince* province = ProvinceOf(id))
			province->SetController(country, Now(), true, false, false);
	// Done once after all the controller changes, not per province.
	RebuildAccessAreaGroups();
	RebuildAlliedAreaGroups();
	if (m_Armies.IsEmpty() && m_Provinces.IsEmpty())
		m_Finished = true;
}
