// The combat object: its kinds, sides, place, save form, joining and leaving, width,
// movement speed, push-back damage and wars. The round is in combatround.cpp, the land
// lines and fire in landcombat.cpp, the texts in combattexts.cpp.

#include "combat/combat.h"

#include "combat/bombing.h"
#include "combat/combatenvironment.h"
#include "combat/combatrandom.h"
#include "combat/navalcombat.h"
#include "core/random.h"
#include "country/country.h"
#include "defs/defines.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/war.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "log/logstream.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/provincetemplate.h"
#include "map/terrain.h"
#include "technology/combatevents.h"
#include "units/unit.h"

#include <algorithm>

namespace
{
// The battle's draws of the game random, by the second number of their random log lines.
enum ECombatDraw
{
	DRAW_BUILDING_DAMAGE = 101, // a building of the province is damaged, by the chance in 100
};

// The keyword ids of the saved form. Write and ReadToken take them from the same place, so a key
// cannot be written under one word and read under another.
struct SKeys
{
	int location = GetOrAddKeywordId("location");
	int day = GetOrAddKeywordId("day");
	int duration = GetOrAddKeywordId("duration");
	int attacker = GetOrAddKeywordId("attacker");
	int defender = GetOrAddKeywordId("defender");
	int terrain = GetOrAddKeywordId("terrain");
	int combatEvent = GetOrAddKeywordId("combat_event");
	int counter = GetOrAddKeywordId("counter");
};

const SKeys& Keys()
{
	// Built at the first call and not at program start, so the lookups do not depend on the order
	// in which the statics of different files are initialised.
	static const SKeys keys;
	return keys;
}

// Every combat that exists, in the order made.
std::vector<const CCombat*>& LiveCombats()
{
	// Never destroyed: a game state torn down at exit (after the statics made later than
	// its exit handler are gone) still deletes its combats, and each takes itself out here.
	static auto* combats = new std::vector<const CCombat*>();
	return *combats;
}

// The index is the kind's number, so the order must follow the kinds: index 4 is "ground_bombing".
// Index 0 belongs to no kind and only keeps the others in step.
constexpr const char* KIND_KEYWORDS[] = {"", "land_combat", "naval_combat", "air_combat",
                                         "ground_bombing", "land_bombing", "naval_bombing"};

// Rebels are decided without diplomacy: a rebel tag is the enemy of every tag that differs from
// it, and not of an equal one. Otherwise only the country of the first tag is asked, and a tag
// without a country has no enemies.
bool IsEnemyTags(const CCountryTag& a, const CCountryTag& b)
{
	if (a.IsRebel() || b.IsRebel())
		return !(a == b);
	const CCountry* country = a.GetCountry();
	return country != nullptr && country->IsEnemy(b);
}

// The list holds an enemy of the tag.
bool HoldsEnemyOf(const std::vector<CCountryTag>& list, const CCountryTag& tag)
{
	for (const CCountryTag& other : list)
		if (IsEnemyTags(tag, other))
			return true;
	return false;
}
}  // namespace

// A province's combats ---------------------------------------------------------------------
// What a province keeps of the combats fought in it depends on their kinds, which only the
// combats know.

void CProvince::AddCombat(CCombat* combat)
{
	if (combat == nullptr)
		return;
	if (combat->IsBombing())
	{
		SetBombing(combat);
		return;
	}
	m_Combat.AddCombat(combat);
}

bool CProvince::HasCombatOfType(int kind) const
{
	// Only the combats kept in m_Combat are looked through. AddCombat hands a bombing to
	// SetBombing instead of adding it there.
	for (const CCombat* combat : m_Combat.GetCombats())
		if (combat != nullptr && combat->GetKind() == kind)
			return true;
	return false;
}

// Construction and kinds --------------------------------------------------------------------

CCombat::CCombat(int kind, int location, bool bombing)
    : m_pAttacker(std::make_unique<CCombatant>(this, true)), m_pDefender(std::make_unique<CCombatant>(this, false)),
      m_Kind(kind), m_Location(location), m_pEvent(&GetNullCombatEvent()), m_Bombing(bombing || kind >= GROUND_BOMBING)
{
	// From here on Exists answers true for this address, until the destructor takes the entry out.
	// The sides made above are plain CCombatants, since a base constructor cannot reach a derived
	// CreateCombatants; they keep both side pointers filled until that call replaces them.
	LiveCombats().push_back(this);
}

// The pointer is only compared with the live list and never followed, so a caller may ask about a
// combat that has already been deleted. Null is answered with false.
bool CCombat::Exists(const CCombat* combat)
{
	const std::vector<const CCombat*>& combats = LiveCombats();
	return combat != nullptr && std::find(combats.begin(), combats.end(), combat) != combats.end();
}

CCombat::~CCombat()
{
	// Units still on a side forget the combat, so that none keeps a freed combat.
	for (CCombatant* side : {m_pAttacker.get(), m_pDefender.get()})
		for (CUnit* unit : side->GetUnits())
			if (unit != nullptr)
				unit->RemoveCombat(this);
	RemoveMarkers();
	std::vector<const CCombat*>& combats = LiveCombats();
	// Erasing this way keeps the remaining combats in the order they were made, which is the order
	// DropFromOtherBombings works in.
	combats.erase(std::remove(combats.begin(), combats.end(), this), combats.end());
}

// Takes the unit out of every live bombing except the given one, whichever side it is on. It
// passes keepMoving as true, so the unit's movement progress is left alone; a bombing that loses
// the last unit of a side this way is ended by RemoveUnit.
void CCombat::DropFromOtherBombings(CUnit* unit, const CCombat* except)
{
	if (unit == nullptr)
		return;
	// Copied: a removal that ends a bombing may take combats out of the live list.
	const std::vector<const CCombat*> combats = LiveCombats();
	for (const CCombat* live : combats)
	{
		if (live == except || !live->IsBombing() || !Exists(live))
			continue;
		CCombat* combat = const_cast<CCombat*>(live);
		if (combat->m_pAttacker->GetUnits().Contains(unit) || combat->m_pDefender->GetUnits().Contains(unit))
			combat->RemoveUnit(unit, true);
	}
}

// The caller owns the new combat. It has no location yet and still holds the plain sides of the
// constructor, so CreateCombatants has to run before units join or the sides are read from a save.
CCombat* CCombat::CreateOfKind(int kind)
{
	switch (kind)
	{
	case LAND:
		return new CLandCombat();
	case NAVAL:
		return new CNavalCombat();
	case AIR:
		return new CAirCombat();
	case GROUND_BOMBING:
		return new CGroundBombing();
	case LAND_BOMBING:
		return new CLandBombing();
	case NAVAL_BOMBING:
		return new CNavalBombing();
	default:
		return nullptr;
	}
}

int CCombat::GetKindOfKeyword(int keyword)
{
	for (int kind = LAND; kind <= NAVAL_BOMBING; ++kind)
		if (keyword == GetOrAddKeywordId(KIND_KEYWORDS[kind]))
			return kind;
	// 0 means that the keyword names no combat; CreateOfKind answers null for it.
	return 0;
}

const char* CCombat::GetKeywordOfKind(int kind)
{
	return kind >= LAND && kind <= NAVAL_BOMBING ? KIND_KEYWORDS[kind] : "";
}

int CCombat::GetCombatType() const
{
	return GetOrAddKeywordId(GetKeywordOfKind(m_Kind));
}

void CCombat::CreateCombatants()
{
	// Sides are replaced only while both are empty. Replacing a side destroys its unit list, and
	// units that had joined would still hold the combat while no side held them. The overrides
	// below keep the same rule.
	if (m_pAttacker->GetUnits().IsEmpty() && m_pDefender->GetUnits().IsEmpty())
	{
		m_pAttacker = std::make_unique<CCombatant>(this, true);
		m_pDefender = std::make_unique<CCombatant>(this, false);
	}
}

void CLandCombat::CreateCombatants()
{
	if (m_pAttacker->GetUnits().IsEmpty() && m_pDefender->GetUnits().IsEmpty())
	{
		m_pAttacker = std::make_unique<CLandCombatant>(this, true);
		m_pDefender = std::make_unique<CLandCombatant>(this, false);
	}
}

void CNavalCombat::CreateCombatants()
{
	if (m_pAttacker->GetUnits().IsEmpty() && m_pDefender->GetUnits().IsEmpty())
	{
		m_pAttacker = std::make_unique<CNavalCombatant>(this, true);
		m_pDefender = std::make_unique<CNavalCombatant>(this, false);
	}
}

void CAirCombat::CreateCombatants()
{
	if (m_pAttacker->GetUnits().IsEmpty() && m_pDefender->GetUnits().IsEmpty())
	{
		m_pAttacker = std::make_unique<CAirCombatant>(this, true);
		m_pDefender = std::make_unique<CAirCombatant>(this, false);
	}
}

// Persistence ---------------------------------------------------------------------------------

void CCombat::Write(CWriter& writer) const
{
	const SKeys& keys = Keys();
	// The location has to come before the terrain: ReadToken compares the terrain's name with the
	// province already set, and would reject it if no province were known yet.
	writer.WriteInt(keys.location, m_Location);
	writer.WriteInt(keys.day, m_Day);
	writer.WriteInt(keys.duration, m_Duration);
	writer.WriteKeyedObject(keys.attacker, *m_pAttacker);
	writer.WriteKeyedObject(keys.defender, *m_pDefender);
	if (m_pTerrain != nullptr)
		writer.WriteString(keys.terrain, m_pTerrain->GetKey());
	// m_pEvent is never null, because the constructor points it at the null event; IsValid tells a
	// real event apart. The counter is saved only together with an event.
	if (m_pEvent->IsValid())
	{
		writer.WriteKeyword(keys.combatEvent, m_pEvent->GetKeywordId());
		writer.WriteInt(keys.counter, m_Counter);
	}
}

void CCombat::ReadToken(CReader& reader, int key)
{
	const SKeys& keys = Keys();
	if (key == keys.duration)
		reader.ReadInt(m_Duration);
	else if (key == keys.day)
		reader.ReadInt(m_Day);
	else if (key == keys.counter)
		reader.ReadInt(m_Counter);
	else if (key == keys.location)
	{
		int id = 0;
		reader.ReadInt(id);
		if (id >= 1 && CProvince::FindById(id) != nullptr)
			SetLocation(id);
		else
		{
			// The combat cannot be placed: the manager drops it and releases its units.
			LOG_STREAM(LOG_ERROR) << "Bad combat location " << id << " in " << reader.GetFileName() << ":"
			                      << reader.GetLineNumber() << "\n";
			// Location 0 marks the combat as unplaced. FinishRead stops at it, so neither the
			// units nor a province are linked to this combat.
			m_Location = 0;
			m_pTerrain = nullptr;
		}
	}
	else if (key == keys.terrain)
	{
		CString name;
		reader.ReadString(name);
		// The saved name serves only as a check. SetLocation has already taken the terrain from
		// the map, and on a mismatch that terrain stays and the difference is logged.
		const CProvince* province = GetLocationProvince();
		const CTerrain* terrain = province != nullptr ? province->GetTerrain() : nullptr;
		if (terrain != nullptr && terrain->GetKey() == name)
			m_pTerrain = terrain;
		else
			LOG_STREAM(LOG_ERROR) << "Bad combat terrain '" << name << "' in " << reader.GetFileName() << ":"
			                      << reader.GetLineNumber() << "\n";
	}
	else if (key == keys.combatEvent)
	{
		CString name;
		reader.ReadString(name);
		m_pEvent = &CCombatEventDataBase::GetInstance().FindByName(name);
	}
	else if (key == keys.attacker)
		reader.ReadObject(*m_pAttacker);
	else if (key == keys.defender)
		reader.ReadObject(*m_pDefender);
	else
		reader.SkipBlock();
}

void CCombat::FinishRead()
{
	// Set before the early return, so an unplaced combat counts as started too.
	m_Started = true;
	if (m_Location == 0)
		return;
	// Reading filled the unit lists of the sides only. The way back, from each unit and from the
	// province to the combat, is made here, once the whole combat has been read.
	for (CCombatant* side : {m_pAttacker.get(), m_pDefender.get()})
		for (CUnit* unit : side->GetUnits())
			if (unit != nullptr)
				unit->AddCombat(this);
	if (CProvince* province = GetLocationProvince())
		province->AddCombat(this);
}

void CLandCombat::FinishRead()
{
	CCombat::FinishRead();
	if (m_Location == 0)
		return;
	// Both sides are finished before either is set up, because SetupLines takes the opposite side
	// and would otherwise meet one whose lines are not yet restored.
	GetLandAttacker().FinishLinesAfterLoad();
	GetLandDefender().FinishLinesAfterLoad();
	GetLandAttacker().SetupLines(*m_pDefender);
	GetLandDefender().SetupLines(*m_pAttacker);
}

// Life ------------------------------------------------------------------------------------------

void CCombat::Dissolve()
{
	// Every unit forgets the combat, and the sides let them go.
	if (!m_Bombing)
	{
		// A bombing is left out because its sides need their units until Remove runs OnCombatEnd,
		// where the bomber side makes its report and removes its destroyed wings.
		m_pAttacker->ReleaseUnits();
		m_pDefender->ReleaseUnits();
	}
	RemoveMarkers();
}

// A combat stays valid while both sides have countries, no country has an enemy on its own side,
// and each has at least one on the other. Both loops are needed: with A against C and D, where A
// is at war with C only, the attackers pass, but D finds no enemy and the answer is false.
bool CCombat::IsValid() const
{
	const std::vector<CCountryTag>& attackers = m_pAttacker->GetCountries();
	const std::vector<CCountryTag>& defenders = m_pDefender->GetCountries();
	if (attackers.empty() || defenders.empty())
		return false;
	for (const CCountryTag& tag : attackers)
		if (HoldsEnemyOf(attackers, tag) || !HoldsEnemyOf(defenders, tag))
			return false;
	for (const CCountryTag& tag : defenders)
		if (HoldsEnemyOf(defenders, tag) || !HoldsEnemyOf(attackers, tag))
			return false;
	return true;
}

void CCombat::Start()
{
	PostStartReport();
}

void CLandCombat::Start()
{
	GetLandAttacker().SetupLines(*m_pDefender);
	GetLandDefender().SetupLines(*m_pAttacker);
	CCombat::Start();
}

void CCombat::Remove()
{
	// Both sides finish while all units are still in place, since OnCombatEnd may report on them;
	// releasing first would leave it empty lists. The province lets go last, and the combat object
	// itself is not deleted here.
	m_pAttacker->OnCombatEnd();
	m_pDefender->OnCombatEnd();
	m_pAttacker->ReleaseUnits();
	m_pDefender->ReleaseUnits();
	if (CProvince* province = GetLocationProvince())
		province->RemoveCombat(this);
}

bool CCombat::JoinUnit(CUnit* unit)
{
	if (unit == nullptr)
		return false;
	// The side that can engage the unit is its opponent, so a unit the defenders can engage joins
	// the attackers, and the other way round. If both or neither can engage it, no side is clear
	// and it stays out.
	const bool attackerMay = m_pAttacker->CanEngage(*unit);
	const bool defenderMay = m_pDefender->CanEngage(*unit);
	if (attackerMay == defenderMay)
		return false;
	if (defenderMay)
	{
		m_pAttacker->AddUnit(unit);
		unit->AddCombat(this);
		return true;
	}
	// In a bombing, air units are targets only at their base, so one that is away does not join
	// the defenders.
	if (unit->IsAir() && m_Bombing && !unit->IsAtBase())
		return false;
	AddDefender(unit);
	return true;
}

void CCombat::OnRightClick(CProvince* province, bool modifier)
{
	// The local player's units of this combat take the right click.
	const CCountryTag local = GetCombatEnvironment().GetPlayerTag();
	CCombatant* side = IsAttacker(local) ? m_pAttacker.get() : IsDefender(local) ? m_pDefender.get() : nullptr;
	if (side == nullptr)
		return;
	// A click may order a unit out of the combat and so change the side's list. The loop therefore
	// walks a snapshot and asks again whether each unit is still there before using it.
	for (CUnit* unit : side->TakeSnapshot())
		if (side->StillHas(unit) && unit->GetOwner() == local)
			unit->OnRightClick(province, modifier);
}

// Place and sides -------------------------------------------------------------------------------

CProvince* CCombat::GetLocationProvince() const
{
	return m_Location > 0 ? CProvince::FindById(m_Location) : nullptr;
}

void CCombat::SetLocation(int province)
{
	m_Location = province;
	const CProvince* place = GetLocationProvince();
	// The terrain always follows the location, and becomes null when there is no such province.
	// The province is not told of the combat here.
	m_pTerrain = place != nullptr ? place->GetTerrain() : nullptr;
}

void CCombat::AddAttacker(CUnit* unit)
{
	if (unit == nullptr)
		return;
	// Membership has two halves, the side's list and the unit's own record of the combat. Both are
	// set here, and RemoveUnit undoes both.
	m_pAttacker->AddUnit(unit);
	unit->AddCombat(this);
	if (!m_Bombing)
		unit->UpdateCombatAnimation(true);
}

void CCombat::AddDefender(CUnit* unit)
{
	if (unit == nullptr)
		return;
	m_pDefender->AddUnit(unit);
	unit->AddCombat(this);
	if (!m_Bombing)
		unit->UpdateCombatAnimation(false);
}

void CCombat::AddUnit(CUnit* unit, bool attacker)
{
	if (attacker)
		AddAttacker(unit);
	else
		AddDefender(unit);
}

void CCombat::RemoveUnit(CUnit* unit, bool keepMoving)
{
	if (unit == nullptr)
		return;
	const CList<CUnit*>& attackers = m_pAttacker->GetUnits();
	const CList<CUnit*>& defenders = m_pDefender->GetUnits();
	// Tested before the unit is taken off: a list of one with this unit at its head means the side
	// is about to become empty, so the combat ends. End thus runs while the last unit is still on
	// its side. With two attackers, the first to leave ends nothing.
	if (attackers.GetSize() == 1 && attackers.GetHeadData() == unit)
	{
		End(true);
		m_Ended = true;
	}
	else if (defenders.GetSize() == 1 && defenders.GetHeadData() == unit)
	{
		End(false);
		m_Ended = true;
	}
	unit->RemoveCombat(this);
	if (!keepMoving)
	{
		// A unit that does not keep moving loses the progress it had made towards the next
		// province.
		unit->SetMovementProgress(CFixedPoint());
		OnLeftCombat(*unit, m_Bombing);
	}
	// Both sides are asked without finding out which one holds the unit, so a side must accept the
	// removal of a unit it does not have.
	m_pAttacker->RemoveUnit(unit);
	m_pDefender->RemoveUnit(unit);
}

// Only the sides drop the unit. Its own record of the combat stays, and the combat is not ended
// even if a side becomes empty; use RemoveUnit where either is wanted.
void CCombat::ForgetUnit(CUnit* unit)
{
	m_pAttacker->RemoveUnit(unit);
	m_pDefender->RemoveUnit(unit);
}

CFixedPoint CCombat::GetAttackerShare() const
{
	// One raw step, 0.001, is the least value of a side, so the division below never has a zero
	// divisor. Values of 3 and 1 give 0.750; two sides worth nothing give 0.001 / 0.002, an even
	// 0.500.
	const CFixedPoint least = CFixedPoint::FromRaw(1);
	const CFixedPoint attack = std::max(m_pAttacker->GetCombatValue(), least);
	const CFixedPoint defence = std::max(m_pDefender->GetCombatValue(), least);
	return attack / (attack + defence);
}

// Width, speed, push-back, wars -----------------------------------------------------------------

CFixedPoint CCombat::GetCombatWidth() const
{
	CFixedPoint width = m_pEvent->GetCombatWidth();
	// Few directions ever: a small fixed table spares an allocation.
	constexpr int MAX_DIRECTIONS = 16;
	int directions[MAX_DIRECTIONS];
	int count = 0;
	bool paradropAdded = false;
	for (const CUnit* unit : m_pAttacker->GetUnits())
	{
		if (unit == nullptr)
			continue;
		// A unit's direction is the province it attacks from: where it stands, or the province it
		// came from if it is already in the combat's location. Units without either share id 0.
		const CProvince* from = unit->GetLocationProvince();
		if (unit->GetLocation() == m_Location && unit->GetPrevious() != nullptr)
			from = unit->GetPrevious();
		const int id = from != nullptr ? from->GetId() : 0;
		// Once a paradropped unit has added width, further paradropped units add none, wherever
		// they come from.
		if (unit->WasParadropped() && paradropAdded)
			continue;
		if (std::find(directions, directions + count, id) != directions + count)
			continue;
		// The first direction brings the base width and each new one the additional width.
		// Attackers from provinces 5, 5 and 9 give the base once and the additional width once, on
		// top of the event's width.
		width += count == 0 ? Military(CDefines::BASE_COMBAT_WIDTH) : Military(CDefines::ADDITIONAL_COMBAT_WIDTH);
		if (count < MAX_DIRECTIONS)
			directions[count++] = id;
		if (unit->WasParadropped())
			paradropAdded = true;
	}
	return width;
}

CFixedPoint CCombat::GetMovementSpeed() const
{
	// A valid combat event replaces the combat's own speed; the two are not added.
	return m_pEvent->IsValid() ? m_pEvent->GetMovementSpeed() : m_MovementSpeed;
}

void CCombat::ApplyPushbackDamage()
{
	CProvince* province = GetLocationProvince();
	if (province == nullptr)
		return;
	// The define holds a percentage in thousandths, and the division drops its fraction: 12.500
	// has the raw value 12500 and becomes 12.
	const int chance = Military(CDefines::COMBAT_PUSHBACK_CHANCE_FOR_DAMAGE).GetRaw() / 1000;
	const CFixedPoint damage = Military(CDefines::COMBAT_PUSHBACK_DAMAGE);
	for (int index = 0; index < province->GetBuildingCount(); ++index)
	{
		CProvinceBuilding* building = province->GetBuilding(index);
		// Buildings that cannot exist here are passed over before the draw, so they use up no
		// random number. Moving this test below the draw would shift every later draw of the game.
		if (building == nullptr || building->GetMax().GetRaw() <= 0)
			continue;
		// The mask clears the sign bit, so the remainder lies between 0 and 99. A chance of 12 is
		// met by 0 to 11, a chance of 0 never and one of 100 always.
		if ((GetRandomInteger(COMBAT_DRAWS, DRAW_BUILDING_DAMAGE) & 0x7fffffff) % 100 < chance)
		{
			const CFixedPoint level = building->GetCurrent() - damage;
			// The level stops at zero: 0.300 less a damage of 0.500 leaves 0.
			building->SetCurrent(level.GetRaw() < 0 ? CFixedPoint() : level);
		}
	}
}

void CCombat::UpdateWars()
{
	const CKyvDate today = GetCombatEnvironment().GetCurrentDate();
	for (const CCountryTag& attacker : m_pAttacker->GetCountries())
	{
		const CCountry* country = attacker.GetCountry();
		if (country == nullptr)
			continue;
		// Every attacker is paired with every defender, so a combat of two against three looks at
		// six relations. Pairs without a war between them are passed over, as a side may hold
		// countries that are not at war with everyone opposite.
		for (const CCountryTag& defender : m_pDefender->GetCountries())
		{
			const CDiplomacyStatus* status = country->GetRelation(defender.GetIndex());
			if (status != nullptr && status->GetWar() != nullptr)
				status->GetWar()->SetLastActionDate(today);
		}
	}
}
