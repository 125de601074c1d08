#include "effects/troopeffects.h"

#include "effects/effectscreenhooks.h"
#include "effects/effecttext.h"
#include "triggers/eventscope.h"

#include "core/id.h"
#include "core/random.h"
#include "country/country.h"
#include "log/logstream.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "technology/subunitdefinitions.h"
#include "triggers/triggerenvironment.h"
#include "units/leader.h"
#include "units/subunit.h"
#include "units/unit.h"
#include "units/unitenvironment.h"

#include <vector>

namespace
{
// A unit holds at most this many sub-units before a new sub-unit needs a unit of its own.
constexpr int UNIT_EFFECT_FULL_UNIT = 4;

bool IsHQType(const CSubUnitDefinition& definition)
{
	return definition.GetKey() == CString(CSubUnitDataBase::GetWellKnownKey(CSubUnitDataBase::HQ_BRIGADE));
}

bool IsOfDefinitionKind(const CUnit& unit, const CSubUnitDefinition& definition)
{
	if (definition.IsLand())
		return unit.IsArmy();
	if (definition.IsAir())
		return unit.IsAir();
	return unit.IsNavy();
}

// The owner's unit in the province that the new sub-unit joins: of its kind, not full,
// not led by a headquarters brigade; the one with the fewest sub-units, the first of equals.
CUnit* FindUnitToJoin(const CProvince& province, const CSubUnitDefinition& definition, const CCountryTag& owner)
{
	CUnit* best = nullptr;
	int bestScore = -1;
	for (CUnit* unit : province.GetUnits())
	{
		if (unit->GetOwner().GetIndex() != owner.GetIndex() || unit->GetSubUnitCount() >= UNIT_EFFECT_FULL_UNIT ||
		    !IsOfDefinitionKind(*unit, definition))
			continue;
		if (const CSubUnitDefinition* lead = unit->GetFirstSubUnitDefinition(); lead != nullptr && IsHQType(*lead))
			continue;
		const int score = (UNIT_EFFECT_FULL_UNIT - unit->GetSubUnitCount()) * 10;
		if (score > bestScore)
		{
			best = unit;
			bestScore = score;
		}
	}
	return best;
}

CSubUnit* MakeSubUnitOfKind(const CSubUnitDefinition& definition)
{
	if (definition.IsLand())
		return new CRegiment();
	if (definition.IsAir())
		return new CWing();
	return new CShip();
}

CUnit* MakeUnitOfKind(const CSubUnitDefinition& definition)
{
	if (definition.IsLand())
		return new CArmy();
	if (definition.IsAir())
		return new CAir();
	return new CNavy();
}

// Half of a maximum, in 64-bit so that large maximums do not overflow.
CFixedPoint HalfOf(const CFixedPoint& maximum)
{
	return CFixedPoint::FromRaw(static_cast<int32_t>(int64_t{maximum.GetRaw()} * 1000 / 2000));
}

// Split troops ----------------------------------------------------------------------------

// Units that stay with their country whatever the draw says.
bool IsKeptBack(const CUnit& unit)
{
	if (unit.IsArmy() && (unit.IsCarriedByNavy() || unit.IsCarriedByAir()))
		return true;
	if (const CNavy* navy = unit.AsNavy(); navy != nullptr && (unit.HasChildren() || !navy->GetTransportedUnits().IsEmpty()))
		return true;
	if (const CAir* air = unit.AsAir(); air != nullptr && air->HasTransportedUnits())
		return true;
	if (unit.GetBombing() != nullptr || unit.IsInCombat())
		return true;
	if (unit.GetCommandLevel() == CUnit::LEVEL_THEATRE)
		return true;
	return !unit.GetExpeditionaryOwner().IsNull();
}

int CountSubUnits(const CList<CUnit*>& units, bool armiesOnly)
{
	int count = 0;
	for (const CUnit* unit : units)
		if (!armiesOnly || unit->IsArmy())
			count += unit->GetSubUnitCount();
	return count;
}

// The officers that the unit's sub-units need, at the country's officer ratio.
CFixedPoint GetOfficersOf(const CUnit& unit, const CFixedPoint& ratio)
{
	int64_t officers = 0;
	for (const CSubUnit* subUnit : unit)
		officers += subUnit->GetDefinition().GetOfficers().GetRaw();
	return CFixedPoint::FromRaw(static_cast<int32_t>(int64_t{ratio.GetRaw()} * officers / 1000));
}

// A neighbour where the army may stand alone: not impassable, held by one of the two
// countries, and empty or holding only units of the army's owner.
CProvince* FindFreeNeighbour(const CProvince& province, const CCountryTag& source, const CCountryTag& receiver,
                             const CCountryTag& owner)
{
	const CProvinceTemplate* provinceTemplate = province.GetTemplate();
	if (provinceTemplate == nullptr)
		return nullptr;
	for (const SAdjacency& adjacency : provinceTemplate->GetAdjacencies())
	{
		if (adjacency.type == ADJACENCY_IMPASSABLE)
			continue;
		CProvince* neighbour = CTriggerEnvironment::FindProvince(adjacency.province);
		if (neighbour == nullptr || neighbour->GetId() == 0)
			continue;
		const int controller = neighbour->GetController().GetIndex();
		if (controller != source.GetIndex() && controller != receiver.GetIndex())
			continue;
		bool onlyOwn = true;
		for (const CUnit* other : neighbour->GetUnits())
			if (other->GetOwner().GetIndex() != owner.GetIndex())
			{
				onlyOwn = false;
				break;
			}
		if (onlyOwn)
			return neighbour;
	}
	return nullptr;
}

// The unit, its officers and its place go from the source to the receiver.
void HandOver(CUnit& unit, CCountry& source, CCountry& receiver)
{
	const std::vector<CUnit*> children = unit.GetChildren();
	for (CUnit* child : children)
		child->DetachFromParent(true);
	const CFixedPoint officers = GetOfficersOf(unit, source.GetOfficerRatio());
	source.SetOfficers(source.GetOfficers() - officers);
	receiver.SetOfficers(receiver.GetOfficers() + officers);
	unit.SetLeader(GetNullLeader());
	unit.DetachFromParent(true);
	source.RemoveUnit(&unit);
	receiver.ReceiveUnit(&unit);
	if (!unit.IsArmy())
		return;
	CProvince* left = unit.GetLocationProvince();
	if (left == nullptr)
		return;
	CProvince* free = FindFreeNeighbour(*left, source.GetTag(), receiver.GetTag(), unit.GetOwner());
	if (free == nullptr)
		return;
	unit.SetLocation(free);
	if (!left->GetUnits().IsEmpty())
		GetEffectScreenHooks().PostMoveBack(unit, left->GetId());
}
}  // namespace

int32_t CheckScriptProvince(int32_t province, const char* what)
{
	const CTriggerEnvironment& game = GetTriggerEnvironment();
	if (province == 0 || (province > 0 && province < game.GetProvinceSlotCount()))
		return province;
	LOG_STREAM(LOG_ERROR) << "Province id " << province << " of '" << what << "' is out of range\n";
	return 0;
}

CUnit* PlaceNewSubUnit(const CSubUnitDefinition& definition, int32_t province, const CCountryTag& owner)
{
	if (!definition.IsValid())
		return nullptr;
	CProvince* location = CTriggerEnvironment::FindProvince(province);
	if (province == 0 || location == nullptr)
	{
		// Province 0 is the entry for "no province": a unit there would stand nowhere.
		LOG_STREAM(LOG_ERROR) << "Refused to place a new '" << definition.GetKey() << "' in province " << province
		                      << "\n";
		return nullptr;
	}
	CCountry* country = owner.GetCountry();
	if (country == nullptr)
		return nullptr;

	CUnit* unit = IsHQType(definition) ? nullptr : FindUnitToJoin(*location, definition, owner);
	const bool isNew = unit == nullptr;
	CSubUnit* subUnit = MakeSubUnitOfKind(definition);
	if (isNew)
		unit = MakeUnitOfKind(definition);

	subUnit->AssignNewId();
	// The owner first, so that the name is entered in the owner's list of used names.
	subUnit->SetOwner(owner);
	subUnit->SetName(country->GenerateSubUnitName(definition, location, nullptr));
	subUnit->SetDefinition(definition);
	subUnit->SetHome(location);
	subUnit->SetStrength(HalfOf(subUnit->GetMaxStrength()));
	subUnit->SetOrganisation(HalfOf(subUnit->GetMaxOrganisation()));

	if (isNew)
	{
		unit->AssignNewId();
		country->AddUnit(unit);
		unit->SetLocation(location);
	}
	unit->AddSubUnit(subUnit);
	if (isNew)
	{
		unit->SetName(country->GetUnitName(*unit, location));
	}
	unit->SetDirty();
	unit->UpdateCounter();
	// Placed again: the intel level and the map figure follow the new make-up.
	unit->SetLocation(location);
	// The game's combats take it in there: it joins or starts a battle, or takes the province.
	GetUnitEnvironment().UnitArrived(*unit, *location);
	return unit;
}

int SplitTroops(const CCountryTag& source, const CCountryTag& receiver, const CFixedPoint& share, CSimpleRandom& random)
{
	CCountry* from = source.GetCountry();
	CCountry* to = receiver.GetCountry();
	if (from == nullptr || to == nullptr || source.GetIndex() == receiver.GetIndex())
		return 0;
	const int64_t chance = int64_t{share.GetRaw()} * 100000 / 1000 / 1000;
	CList<CUnit*>& units = from->GetUnits();
	int64_t subUnitBudget = int64_t{CountSubUnits(units, false)} * share.GetRaw();
	int64_t regimentBudget = int64_t{CountSubUnits(units, true)} * share.GetRaw();

	// The walk marks the units it hands over; they leave the list once it is done. A
	// list that an outer walk holds locked stays locked for it.
	const bool lockedHere = !units.IsLocked();
	if (lockedHere)
		units.Lock();
	int handedOver = 0;
	for (CList<CUnit*>::CNode* node = units.GetHead(); node != nullptr; node = node->GetNext())
	{
		if (node->IsRemoved())
			continue;
		CUnit* unit = node->GetData();
		if (IsKeptBack(*unit))
			continue;
		if (subUnitBudget < 1000 || (unit->IsArmy() && regimentBudget < 1000))
			break;
		if (static_cast<uint32_t>(random.GetInteger()) % 100 >= chance)
			continue;
		subUnitBudget -= int64_t{unit->GetSubUnitCount()} * 1000;
		if (unit->IsArmy())
			regimentBudget -= int64_t{unit->GetSubUnitCount()} * 1000;
		HandOver(*unit, *from, *to);
		++handedOver;
	}
	if (lockedHere)
		units.UnlockAndPurge();

	const CFixedPoint manpower = CFixedPoint::FromRaw(
	    static_cast<int32_t>(int64_t{from->GetManpower().GetRaw()} * share.GetRaw() / 1000));
	to->ChangeManpower(manpower);
	from->ChangeManpower(-manpower);
	GetUnitEnvironment().QueueIntelRefresh(-1);
	return handedOver;
}

bool KillLeader(const CCountryTag& country, int32_t leaderId)
{
	// An id of another kind of object is no leader, whatever the registry holds.
	auto* leader = dynamic_cast<CLeader*>(FindObjectById(CID(CLeader::ID_TYPE, leaderId)));
	CCountry* holder = country.GetCountry();
	if (leader == nullptr || !leader->IsValid() || holder == nullptr || !holder->GetLeaders().Contains(leader))
		return false;
	if (CUnit* unit = leader->GetUnit())
		unit->SetLeader(GetNullLeader());
	holder->RemoveLeader(leader);
	return true;
}

// The effects ---------------------------------------------------------------------------

int CAddSubUnitEffect::Execute(CEventScope& scope, int) const
{
	if (m_pType == nullptr)
		return 0;
	// Where: the THIS scope's province or FROM province, the scope's own, or the number.
	int32_t province = 0;
	if (m_bThis)
		province = scope._pThis->_nProvince;
	else if (m_bFrom)
		province = scope._pThis->_nFromProvince;
	else if (m_bCurrent)
		province = scope._nProvince;
	else
		province = CheckScriptProvince(m_nValue / 1000, m_pType->GetKey().GetCharPtr());
	CCountryTag owner = scope._Country;
	if (m_bCurrent)
	{
		const CProvince* location = CTriggerEnvironment::FindProvince(province);
		owner = location != nullptr ? location->GetController() : CCountryTag();
	}
	PlaceNewSubUnit(*m_pType, province, owner);
	return 0;
}

int CSplitTroopsEffect::Execute(CEventScope& scope, int) const
{
	return SplitTroops(scope._pThis->_Country, scope._Country, m_Value, scope._Random);
}

int CKillLeaderEffect::Execute(CEventScope& scope, int) const
{
	return KillLeader(scope._Country, m_nValue / 1000) ? 1 : 0;
}

// Descriptions ----------------------------------------------------------------------------

CString CSplitTroopsEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	CLocalisedText text(CString("SPLIT_TROOPS_EFF"));
	// The THIS scope's own country, as the split takes it.
	text.AddStringArgument("NAME", EffectText::TagText(scope._pThis != nullptr ? scope._pThis->_Country : scope._Country));
	const int64_t percent = int64_t{m_Value.GetRaw()} * 100;
	text.AddStringArgument("VALUE", CString(CFixedPoint::FromRaw(static_cast<int32_t>(percent))));
	return EffectText::Format(text);
}

CString CKillLeaderEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	const auto* leader = dynamic_cast<const CLeader*>(FindObjectById(CID(CLeader::ID_TYPE, m_nValue / 1000)));
	const CCountry* holder = scope._Country.GetCountry();
	if (leader == nullptr || !leader->IsValid() || holder == nullptr || !holder->GetLeaders().Contains(const_cast<CLeader*>(leader)))
		return CString();
	CLocalisedText text(CString("KILL_LEADER_EFFECT"));
	text.AddStringArgument("NAME", EffectText::Yellow(leader->GetName()));
	return EffectText::Format(text);
}
