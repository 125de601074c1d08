// One side of a combat: its units, countries, sizes and losses, the tests of defeat, the
// save form, and the retreat of its units.

#include "combat/combatant.h"

#include "combat/combat.h"
#include "combat/combatenvironment.h"
#include "combat/combatrandom.h"
#include "combat/navalcombat.h"
#include "core/fixedvalues.h"
#include "core/random.h"
#include "country/country.h"
#include "defs/defines.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/token.h"
#include "files/writer.h"
#include "log/logstream.h"
#include "map/pathfind.h"
#include "map/province.h"
#include "technology/subunitdefinitions.h"
#include "technology/technologydatabase.h"
#include "units/leader.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <algorithm>

namespace
{
// A side's draws of the game random, by the second number of their random log lines.
enum ECombatantDraw
{
	DRAW_DICE = 103, // the side's die for the round (0 to 9)
};

using FixedValues::ONE;

// The keyword ids of the side's save form. The base writes and reads all but positioning, which is
// looked up here for the air side's reader.
struct SSideKeys
{
	int dice = GetOrAddKeywordId("dice");
	int unit = GetOrAddKeywordId("unit");
	int sunkShip = GetOrAddKeywordId("sunk_ship");
	int losses = GetOrAddKeywordId("losses");
	int size = GetOrAddKeywordId("size");
	int positioning = GetOrAddKeywordId("positioning");
};

// Built on the first call and kept, so the keywords are registered when a side is first saved or
// read and not during static initialisation.
const SSideKeys& SideKeys()
{
	static const SSideKeys keys;
	return keys;
}

// Null both for an id that cannot be read and for one no unit answers to. The unit must therefore
// be findable by the time the side is read, unlike sunk ships, which are stored as ids and looked
// up later.
CUnit* ReadUnitId(CReader& reader)
{
	CID id;
	if (!reader.ReadId(id))
		return nullptr;
	return GetCombatEnvironment().FindUnit(id);
}

int SubUnitTypeCount()
{
	return GetSubUnitDataBase().GetCount();
}

// Technology categories gain at most up to this skill.
const CFixedPoint MAX_CATEGORY_SKILL = CFixedPoint(99);
}  // namespace

// Both tables get one slot per sub-unit type as counted at this moment and are not resized here
// later. A type whose index lies beyond them is passed over when sizes and losses are added, so
// the definitions have to be loaded before a side is made.
CCombatant::CCombatant(CCombat* combat, bool attacker)
    : m_pCombat(combat), m_Attacker(attacker), m_Size(static_cast<size_t>(SubUnitTypeCount())),
      m_LossesByType(static_cast<size_t>(SubUnitTypeCount()))
{
}

CCombatant::~CCombatant() = default;

// Units and countries ---------------------------------------------------------------------------

bool CCombatant::HasCountry(const CCountryTag& tag) const
{
	return std::find(m_Countries.begin(), m_Countries.end(), tag) != m_Countries.end();
}

std::vector<CSubUnit*> CCombatant::GetSunkShips() const
{
	std::vector<CSubUnit*> ships;
	// The ids are resolved anew on every call; an id that finds nothing, or an object that is no
	// sub-unit, is left out.
	for (const CID& id : m_SunkShipIds)
		if (CSubUnit* ship = dynamic_cast<CSubUnit*>(FindObjectById(id)))
			ships.push_back(ship);
	return ships;
}

void CCombatant::AddSunkShip(const CSubUnit& ship)
{
	m_SunkShipIds.push_back(ship.GetId());
}

CCountryTag CCombatant::GetFirstCountry() const
{
	return m_Countries.empty() ? CCountryTag() : m_Countries.front();
}

void CCombatant::AddCountry(const CCountryTag& tag)
{
	if (!tag.IsNull() && !HasCountry(tag))
		m_Countries.push_back(tag);
	// Set once: a null tag leaves it open for the next country. RebuildCountries clears only the
	// list, so this one outlives the units.
	if (m_FoundingCountry.IsNull())
		m_FoundingCountry = tag;
}

void CCombatant::AddUnit(CUnit* unit)
{
	// The test for a unit already present also guards the sizes: a second call must not count its
	// sub-units twice.
	if (unit == nullptr || m_Units.Contains(unit))
		return;
	m_Units.AddTail(unit);
	AddCountry(unit->GetOwner());
	AddUnitSize(*unit);
}

// Counts heads, not strength: a fleet with three ships of type index 4 raises m_Size[4] by 3.000.
// RemoveUnit takes nothing back, since the table records what entered the combat.
void CCombatant::AddUnitSize(const CUnit& unit)
{
	for (const CSubUnit* subUnit : unit)
	{
		const int index = subUnit->GetDefinition().GetIndex();
		if (index >= 0 && index < static_cast<int>(m_Size.size()))
			m_Size[static_cast<size_t>(index)] += ONE;
	}
}

bool CCombatant::RemoveUnit(CUnit* unit)
{
	if (!m_Units.Remove(unit))
		return false;
	// A country stays while another unit of it remains, but its place in the order, and so
	// GetFirstCountry, may change with the units left.
	RebuildCountries();
	return true;
}

void CCombatant::RebuildCountries()
{
	m_Countries.clear();
	for (const CUnit* unit : m_Units)
		if (unit != nullptr)
			AddCountry(unit->GetOwner());
}

const std::vector<CUnit*>& CCombatant::TakeSnapshot()
{
	// There is one snapshot per side and each call refills it. A walk over it must be finished
	// before the same side takes another, or the vector changes under the loop.
	m_Snapshot.clear();
	for (CUnit* unit : m_Units)
		if (unit != nullptr)
			m_Snapshot.push_back(unit);
	// Noted together with the copy: while the list's count equals this one, StillHas answers
	// without a search.
	m_SnapshotChanges = m_Units.GetLinkChanges();
	return m_Snapshot;
}

void CCombatant::RollDice()
{
	// The mask clears the sign bit, so the remainder cannot be negative: a draw of -1 becomes
	// 2147483647 and gives 7.
	m_Dice = (GetRandomInteger(COMBAT_DRAWS, DRAW_DICE) & 0x7fffffff) % 10;
}

void CCombatant::AddModifier(CUnit& unit, int type, const CFixedPoint& attack, const CFixedPoint& defence)
{
	unit.AddCombatModifier(CFixedPoint(type), attack, defence);
	// A type outside the flag table still reaches the unit; only the side's flag is skipped.
	if (type >= 0 && type < COMBAT_MODIFIER_COUNT)
		m_ModifierFlags[static_cast<size_t>(type)] = true;
}

// Values and tests -------------------------------------------------------------------------------

CFixedPoint CCombatant::GetCombatValue() const
{
	// Sums strength x organisation x factor over all sub-units. Regiments take the factor from
	// their unit's multipliers, other sub-units from their own attack and defence factors.
	CFixedPoint sum;
	for (const CUnit* unit : m_Units)
	{
		if (unit == nullptr)
			continue;
		for (const CSubUnit* subUnit : *unit)
		{
			CFixedPoint factor = subUnit->IsRegiment() ? unit->GetAttackMultiplier() * unit->GetDefenceMultiplier()
			                                           : subUnit->GetAttackFactor() * subUnit->GetDefenceFactor();
			if (subUnit->IsRegiment())
			{
				const CSubUnitDefinition& type = subUnit->GetDefinition();
				// Attack values plus toughness (attacker) or defensiveness (defender), in tenths.
				// Only a result above 1 counts: 4 + 2 + 9 gives 1.5 and raises the factor by half,
				// while 3 + 1 + 4 gives 0.8 and leaves it alone.
				const CFixedPoint e = (type.GetSoftAttack() + type.GetHardAttack() +
				                       (m_Attacker ? type.GetToughness() : type.GetDefensiveness())) /
				                      CFixedPoint(10);
				if (e > ONE)
					factor = factor * e;
			}
			sum += (subUnit->GetStrength() * subUnit->GetOrganisation()) * factor;
		}
	}
	return sum;
}

// Weighted by sub-units, not by units: four sub-units averaging 50 and one at 25 give (200 + 25) /
// 5 = 45. A side without sub-units gives 0 and so counts as broken.
CFixedPoint CCombatant::GetAverageOrganisation() const
{
	CFixedPoint sum;
	int count = 0;
	for (const CUnit* unit : m_Units)
	{
		if (unit == nullptr || unit->HasNoSubUnits())
			continue;
		sum += unit->GetAverageOrganisation() * CFixedPoint(unit->GetSubUnitCount());
		count += unit->GetSubUnitCount();
	}
	return count > 0 ? sum / CFixedPoint(count) : CFixedPoint();
}

bool CCombatant::IsBroken() const
{
	return GetAverageOrganisation() < ONE;
}

bool CCombatant::IsWavering() const
{
	return GetAverageOrganisation() < CFixedPoint(5) || !HasFrontLine();
}

bool CCombatant::IsDefeated() const
{
	// Raw values are thousandths, so a total strength below 0.01 is defeat, as it is for an empty
	// side. This holds even while the combat does not yet allow breaking off; failed organisation
	// counts only once CanBreakOff agrees.
	CFixedPoint strength;
	for (const CUnit* unit : m_Units)
		if (unit != nullptr)
			strength += unit->GetStrength();
	if (strength < CFixedPoint::FromRaw(10))
		return true;
	return m_pCombat != nullptr && m_pCombat->CanBreakOff() && IsBroken();
}

// Each own unit is asked with the province it stands in, which need not be the combat's. One
// refusal is enough to rule the unit out.
bool CCombatant::CanEngage(const CUnit& unit) const
{
	if (m_Units.IsEmpty())
		return false;
	const bool bombing = m_pCombat != nullptr && m_pCombat->IsBombing();
	for (const CUnit* own : m_Units)
		if (own != nullptr && !own->CanEngage(unit, bombing, own->GetLocationProvince()))
			return false;
	return true;
}

void CCombatant::CalculateModifiers(CCombatant& enemy)
{
	(void)enemy;
	// Has to come before the round's first AddModifier, since it wipes flags and modifiers alike.
	// Sub-units carry modifiers of their own, which would pile up from hour to hour if only the
	// units were cleared.
	m_ModifierFlags.fill(false);
	for (CUnit* unit : m_Units)
		if (unit != nullptr)
		{
			unit->ClearCombatModifiers();
			for (CSubUnit* subUnit : *unit)
				subUnit->ClearCombatModifiers();
		}
}

CFixedPoint CCombatant::CollectLosses()
{
	CFixedPoint total;
	// A unit that shatters under its losses leaves every combat: walk a snapshot.
	for (CUnit* unit : TakeSnapshot())
	{
		if (!StillHas(unit))
			continue;
		// A unit that took no damage this round has nothing to apply.
		bool damaged = false;
		for (const CSubUnit* subUnit : *unit)
			if (subUnit->GetPendingStrengthLoss().GetRaw() != 0 || subUnit->GetPendingOrganisationLoss().GetRaw() != 0)
			{
				damaged = true;
				break;
			}
		if (!damaged)
			continue;
		// What each type loses, before the losses are applied.
		for (const CSubUnit* subUnit : *unit)
		{
			const int index = subUnit->GetDefinition().GetIndex();
			// Capped at what is left: a pending loss of 7 on a strength of 5 counts as 5.
			CFixedPoint lost = std::min(subUnit->GetPendingStrengthLoss(), subUnit->GetStrength());
			// Regiment strength runs in hundredths of a regiment here, so 25 lost is entered as
			// 0.25.
			if (subUnit->IsRegiment())
				lost = lost / CFixedPoint(100);
			if (index >= 0 && index < static_cast<int>(m_LossesByType.size()))
				m_LossesByType[static_cast<size_t>(index)] += lost;
		}
		CFixedPoint lost;
		// The side's total comes from what the unit reports through this argument, not from the
		// table by type above. The unit may leave the side during the call, so nothing after it
		// touches the unit.
		unit->ApplyPendingLosses(lost);
		total += lost;
	}
	m_Losses += total;
	return total;
}

void CCombatant::DisposeDestroyedShips(bool listAsSunk)
{
	const CFixedPoint least = CFixedPoint::FromRaw(100);
	CCombatEnvironment& game = GetCombatEnvironment();
	for (CUnit* fleet : TakeSnapshot())
	{
		if (!StillHas(fleet) || !fleet->IsNavy())
			continue;
		for (CSubUnit* ship : *fleet)
		{
			if (ship->GetStrength() >= least)
				continue;
			// The save keys a sunk ship by its owner's tag.
			if (ship->GetOwner().IsNull())
				ship->SetOwner(fleet->GetOwner());
			// The ship leaves its fleet before the game state takes it over. That happens whether
			// or not it is listed as sunk; the flag decides only about the side's own list.
			fleet->RemoveSubUnit(ship);
			if (listAsSunk)
				AddSunkShip(*ship);
			game.DisposeSubUnit(ship);
		}
	}
}

CLeader* CCombatant::GetBestLeader() const
{
	CLeader* best = nullptr;
	for (const CUnit* unit : m_Units)
	{
		CLeader* leader = unit != nullptr ? unit->GetLeader() : nullptr;
		// Strictly higher rank wins, so among equals the leader of the unit that joined first
		// stays.
		if (leader != nullptr && leader->IsValid() && (best == nullptr || leader->GetRank() > best->GetRank()))
			best = leader;
	}
	return best;
}

namespace
{
// The category found for a name, kept for the game hour it was looked up in: every side
// of every land combat asks for the same name each hour.
struct SCategoryLookup
{
	const CTechnologyDataBase* database = nullptr;
	int categories = -1;
	CString name;
	CKyvDate date;
	int index = -1;  // of the category found; -1 for none
};

const CTechnologyCategory* FindCategoryThisHour(const CString& category)
{
	// A single entry shared by all sides: two names asked for in turn within the same hour replace
	// each other every time.
	static SCategoryLookup last;
	const CTechnologyDataBase& database = CTechnologyDataBase::GetInstance();
	const CKyvDate now = GetCombatEnvironment().GetCurrentDate();
	if (last.database != &database || last.categories != database.GetNumberOfCategories() || !(last.date == now) ||
	    !(last.name == category))
	{
		last.database = &database;
		last.categories = database.GetNumberOfCategories();
		last.name = category;
		last.date = now;
		const CTechnologyCategory* found = database.FindCategory(category);
		last.index = found != nullptr ? found->GetIndex() : -1;
		return found;
	}
	// A failed lookup is remembered too, and stays null until the hour, the name or the database's
	// category count changes.
	if (last.index < 0)
		return nullptr;
	// Read through the database, never through a kept pointer: the category must still
	// be the one of that name.
	const CTechnologyCategory& found = database.GetCategoryByIndex(last.index);
	return found.GetKey() == category ? &found : database.FindCategory(category);
}
}  // namespace

void CCombatant::AddDoctrineProgress(const CString& category, const CFixedPoint& amount)
{
	const CTechnologyCategory* found = FindCategoryThisHour(category);
	if (found == nullptr || !found->IsValid())
		return;
	for (const CCountryTag& tag : m_Countries)
		if (CCountry* country = tag.GetCountry())
		{
			const CFixedPoint skill = country->GetCategorySkill(found->GetIndex()) + amount;
			// Kept within 0 to 99: a skill of 98.5 gaining 1 ends at 99, and a negative amount
			// stops at 0.
			country->SetCategorySkill(found->GetIndex(), std::clamp(skill, CFixedPoint(), MAX_CATEGORY_SKILL));
		}
}

// Each unit drops the combat before it is told that it has left. Only the unit list is emptied;
// countries, sizes and losses stay readable afterwards.
void CCombatant::ReleaseUnits()
{
	const bool bombing = m_pCombat != nullptr && m_pCombat->IsBombing();
	for (CUnit* unit : m_Units)
		if (unit != nullptr)
		{
			unit->RemoveCombat(m_pCombat);
			OnLeftCombat(*unit, bombing);
		}
	m_Units.RemoveAll();
}

int CCombatant::GetSideSize() const
{
	int size = 0;
	// Each type is cut to a whole number before adding: 1.900 and 1.900 make 2, not 3.
	for (const CFixedPoint& value : m_Size)
		size += value.GetRaw() / 1000;
	return size;
}

int CCombatant::GetSideLosses() const
{
	return m_Losses.GetRaw() / 1000;
}

// Retreat ---------------------------------------------------------------------------------------

void CCombatant::RetreatUnit(CUnit& unit)
{
	const CProvince* place = m_pCombat != nullptr ? m_pCombat->GetLocationProvince() : nullptr;
	CProvince* location = unit.GetLocationProvince();
	CProvince* target = unit.ChooseRetreatProvince(true);
	// A unit fighting from outside the combat's province does not have to flee: its own province
	// becomes the target and it merely stops there.
	if (location != place)
		target = location;
	// Leaving comes before the test below, so that IsInCombat speaks only of other battles.
	// RemoveUnit is virtual, which lets the land side clear its lines as well.
	unit.RemoveCombat(m_pCombat);
	RemoveUnit(&unit);
	// A fleet still fighting another battle only starts to break off there; it sails
	// for the retreat province once it has disengaged.
	if (target != nullptr && unit.IsNavy() && unit.IsInCombat() && !unit.IsDisengageReady())
	{
		unit.SetDisengageTarget(target->GetId());
		unit.SetRetreating(true);
		return;
	}
	CCombatEnvironment& game = GetCombatEnvironment();
	// A unit with nowhere to go is lost; it is freed after the round, so that nothing
	// walking a list of this hour meets a freed unit.
	const auto lose = [&unit, &game]() {
		unit.SetRetreating(true);
		game.DeleteUnitLostInBattle(&unit);
	};
	if (target == nullptr)
	{
		lose();
		return;
	}
	CList<int> path;
	CPathFind finder;
	// No path is sought when the unit stays where it is. A target that cannot be reached is
	// treated like having none.
	if (target != location && !finder.FindPath(&unit, location, target, path))
	{
		lose();
		return;
	}
	if (unit.IsArmy())
		unit.SetOrder(nullptr);
	if (target == location)
	{
		// A unit that stays put drops its movement and returns without being marked as retreating.
		unit.CancelMovement(true);
		return;
	}
	if (IsRandomLogEnabled())
	{
		auto log = LOG_STREAM(LOG_RANDOM);
		log << "Add movement from combat for " << unit.GetId().id << " " << unit.GetId().type << " (" << unit.GetName()
		    << ") towards ";
		for (int id : path)
		{
			const CProvince* step = CProvince::FindById(id);
			log << (step != nullptr ? step->GetSelectableName() : CString()) << " ";
		}
		log << "\n";
	}
	unit.AddMovement(path, true);
	unit.SetStartDate(game.GetCurrentDate());
	if (unit.IsArmy())
	{
		CFixedPoint furthest;
		if (m_pCombat != nullptr)
			for (const CUnit* enemy : m_pCombat->GetEnemyOf(*this).GetUnits())
				if (enemy != nullptr)
					furthest = std::max(furthest, enemy->GetStepProgress());
		// The retreating army starts its first step with the furthest enemy's progress times the
		// define: at a define of 1.5 and an enemy at 40 it begins at 60. The enemy's units must
		// still be on their side at this point, or the progress is 0.
		unit.SetStepProgress(CDefines::GetInstance()->GetMilitaryValue(CDefines::RETREAT_PROGRESS) * furthest);
	}
	unit.SetRetreating(true);
}

void CCombatant::RetreatAll()
{
	while (!m_Units.IsEmpty())
	{
		// The head is taken afresh each time because RetreatUnit shortens the list. The removal at
		// the end of the pass guarantees that the loop ends.
		CUnit* unit = m_Units.GetHeadData();
		if (unit == nullptr)
		{
			m_Units.RemoveHead();
			continue;
		}
		RetreatUnit(*unit);
		// A unit the retreat could not take off the side is taken off here.
		m_Units.Remove(unit);
	}
	// The direct removal above does not update the countries. With no units left this empties the
	// list, while the founding country remains.
	RebuildCountries();
}

// Persistence -------------------------------------------------------------------------------------

void CCombatant::Write(CWriter& writer) const
{
	const SSideKeys& keys = SideKeys();
	writer.WriteInt(keys.dice, m_Dice);
	// The countries are not written: reading the units back through AddUnit restores them in the
	// same order.
	for (const CUnit* unit : m_Units)
		if (unit != nullptr)
			writer.WriteId(keys.unit, unit->GetId());
	for (const CID& ship : m_SunkShipIds)
		writer.WriteId(keys.sunkShip, ship);
	writer.WriteFixedPoint(keys.losses, m_Losses);
	if (!m_Size.empty())
	{
		writer.WriteKey(keys.size);
		writer.BeginBlock();
		writer.WriteIndent();
		// Values stand in the order of the type index without names, so a save fits only
		// definitions in that same order.
		for (const CFixedPoint& value : m_Size)
		{
			writer.PutToken(CToken(TOKEN_FLOAT, CString(value, 3).GetCharPtr()));
			writer.WriteToken(TOKEN_SPACE);
		}
		writer.WriteToken(TOKEN_NEWLINE);
		writer.EndBlock();
	}
}

void CCombatant::ReadSizes(CReader& reader)
{
	// A bare list of values, one a sub-unit type: read as tokens, since each value
	// followed by the next is no statement of its own.
	std::vector<CToken> tokens;
	if (!reader.ReadTopLevelTokens(tokens))
		return;
	// Reading the units has already counted sizes through AddUnit; the saved values overwrite
	// them, which is why Write puts this block after the units. Surplus values are ignored, and
	// types without a value keep their count.
	for (size_t index = 0; index < tokens.size() && index < m_Size.size(); ++index)
		m_Size[index] = tokens[index].GetFixedPoint();
}

void CCombatant::ReadToken(CReader& reader, int key)
{
	const SSideKeys& keys = SideKeys();
	if (key == keys.dice)
		reader.ReadInt(m_Dice);
	else if (key == keys.unit)
	{
		// AddUnit is virtual, so the steps a kind adds to joining run during a load too. A unit
		// that cannot be found is passed over.
		if (CUnit* unit = ReadUnitId(reader))
			AddUnit(unit);
	}
	else if (key == keys.sunkShip)
	{
		CID id;
		if (reader.ReadId(id) && !id.IsNull())
			m_SunkShipIds.push_back(id);
	}
	else if (key == keys.losses)
		reader.ReadFixedPoint(m_Losses);
	else if (key == keys.size)
		ReadSizes(reader);
	else
		reader.SkipBlock();
}

void CAirCombatant::ReadToken(CReader& reader, int key)
{
	// The air side keeps no positioning, so a saved value is read past; every other key goes to
	// the base.
	if (key == SideKeys().positioning)
		reader.SkipBlock();
	else
		CCombatant::ReadToken(reader, key);
}
