// The air missions that base, group and carry rather than attack: carrier protection, the
// flights to a carrier and to a new air base, the air reserve with its daily
// reinforcement, joining another air unit, the paradrop, the supply transport and the
// nuclear strike. Their classes are declared with the other missions in
// orders/airmissions.h.

#include "files/keywordtext.h"
#include "orders/airmissions.h"

#include "core/random.h"
#include "country/country.h"
#include "defs/countrylookup.h"
#include "defs/definevalues.h"
#include "defs/defines.h"
#include "defs/modifierdefinition.h"
#include "defs/goodspool.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "units/unitenvironment.h"
#include "map/building.h"
#include "map/pathfind.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/unitbaseprovince.h"
#include "messages/messagehandler.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"
#include "units/unitbase.h"
#include "units/unitlist.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
// The air support missions' draws of the game random, by the first number of their random
// log lines (the number the log has shown).
enum EAirSupportDraw
{
	DRAW_NUKE_LOSS = 669, // the random third of a unit's strength loss to a nuclear strike
};

using DefineValues::MilitaryDefine;

CFixedPoint CountryDefine(CDefines::ECountry key)
{
	const CDefines* defines = CDefines::GetInstance();
	return defines != nullptr ? defines->GetCountryValue(key) : CFixedPoint();
}

using CountryTags::CountryOf;

// The local player's country; null when none plays here.
CCountry* LocalCountry()
{
	const CUnitEnvironment& environment = GetUnitEnvironment();
	return environment.HasGame() ? CountryOf(environment.GetPlayerTag()) : nullptr;
}

// A path for the unit from where it stands to the province; empty when there is none.
CList<int> FindPathTo(CUnit& unit, CProvince* province)
{
	CList<int> path;
	if (province != nullptr)
	{
		CPathFind finder;
		if (!finder.FindPath(&unit, unit.GetLocationProvince(), province, path))
			path.RemoveAll();
	}
	return path;
}

// Sub-unit losses are applied in hundredths for brigades and wings, whole for ships: the
// pending amount that takes the given share of strength off.
CFixedPoint AsPendingLoss(const CSubUnit& subUnit, const CFixedPoint& loss)
{
	return subUnit.IsShip() ? loss : CFixedPoint::FromRaw(static_cast<int32_t>(std::min<int64_t>(
	                                     int64_t{loss.GetRaw()} * 100, INT32_MAX)));
}

// The province's accumulated value of a modifier by its key (0 for a key of no modifier).
CFixedPoint AirSupportMissionsLocalModifier(const CProvince& province, const char* key)
{
	const CModifierDefinition* definition = CModifierDefinition::FindByKeyword(GetOrAddKeywordId(key));
	return definition != nullptr ? province.GetLocalModifierValue(definition->GetIndex()) : CFixedPoint();
}
}  // namespace

bool CAirMission::IsBusy() const
{
	const CUnit* unit = GetUnit();
	return unit->IsInCombat() || unit->GetBombing() != nullptr;
}

bool CAirMission::IsBusyOrMoving() const
{
	return IsBusy() || GetUnit()->IsMoving();
}

// Carrier protection -----------------------------------------------------------------------------

bool CCarrierProtection::HourlyUpdate()
{
	CProvince* base = GetBaseProvince();
	if (base == nullptr)
		return false;
	if (IsBusyOrMoving())
		return true;
	if (GetUnit()->GetLocationProvince() != base)
		ReturnToBase();
	else
		// Back with the carrier: the state text no longer reads "returning".
		ClearReturnToBase();
	// The order's province follows the carrier.
	SetTargetProvince(base);
	return true;
}

// Rebase to a carrier ----------------------------------------------------------------------------

void CRebaseToCarrierMission::Start()
{
	CUnit* unit = GetUnit();
	CProvince* target = GetTargetProvince();
	CUnit* fleet = target != nullptr ? target->FindCarrier(*unit) : nullptr;
	if (fleet == nullptr)
		return;
	m_Carrier.Set(fleet);
	if (CShip* ship = fleet->AsNavy()->FindCarrierShipFor(*unit))
	{
		unit->JoinBase(&ship->GetCarrierBase());
		unit->AttachTo(fleet);
	}
	FlyToCarrier();
}

bool CRebaseToCarrierMission::HourlyUpdate()
{
	if (m_Carrier.Get() == nullptr || GetBaseProvince() == nullptr)
		return false;
	if (IsBusyOrMoving())
		return true;
	if (GetUnit()->IsAtBase())
		return false;
	FlyToCarrier();
	return true;
}

void CRebaseToCarrierMission::FlyToCarrier()
{
	CUnit* fleet = m_Carrier.Get();
	if (fleet == nullptr)
		return;
	CUnit* unit = GetUnit();
	const CList<int> path = FindPathTo(*unit, fleet->GetLocationProvince());
	if (!path.IsEmpty())
		StartMovement("Add movement from CRebaseToCarrierMission::FlyToCarrier() for ", path);
	if (GetTargetProvince() != nullptr)
		ApplyArrivalTimeOfDay(*GetTargetProvince());
}

void CRebaseToCarrierMission::Write(CWriter& writer) const
{
	CAirMission::Write(writer);
	if (!m_Carrier.IsNull())
		writer.WriteId(GetOrAddKeywordId("carrier_target"), m_Carrier.GetId());
}

void CRebaseToCarrierMission::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "carrier_target"))
		ReadUnitReference(reader, m_Carrier);
	else
		CAirMission::ReadToken(reader, key);
}

// Rebase to an air base --------------------------------------------------------------------------

void CRebaseAirOrder::FlyToNewBase()
{
	CUnit* unit = GetUnit();
	if (unit->IsMoving() || unit->IsInCombat())
		return;
	const CList<int> path = FindPathTo(*unit, GetTargetProvince());
	if (!path.IsEmpty())
		StartMovement("Add movement from CRebaseAirOrder::FlyToNewBase() for ", path);
}

bool CRebaseAirOrder::HourlyUpdate()
{
	CUnit* unit = GetUnit();
	CUnitBase* base = unit->GetUnitBase();
	if (base == nullptr)
		return false;
	// A unit based on a carrier leaves the fleet's hierarchy.
	if (base->IsCarrier())
		unit->DetachFromParent();
	CProvince* target = GetTargetProvince();
	if (target != nullptr && target->GetAirBaseUnits() != nullptr)
		unit->JoinBase(target->GetAirBaseUnits());
	if (unit->GetLocationProvince() == target)
		return false;
	if (Now().GetHourCount() < unit->GetStartDate().GetHourCount())
		return true;
	FlyToNewBase();
	return unit->IsMoving() || unit->IsInCombat();
}

// Air reserve ------------------------------------------------------------------------------------

void CAirReserveOrder::Start()
{
	CUnit* unit = GetUnit();
	CProvince* target = GetTargetProvince();
	if (target != nullptr && target != GetBaseProvince() && target->GetAirBaseUnits() != nullptr)
		unit->JoinBase(target->GetAirBaseUnits());
	if (unit->GetLocationProvince() != target)
		ReturnToBase();
}

bool CAirReserveOrder::HourlyUpdate()
{
	if (GetBaseProvince() == nullptr)
		return false;
	// The base part only brings the unit home (the end date does not end a reserve).
	CAirOrder::HourlyUpdate();
	const CUnit* unit = GetUnit();
	return IsReturningToBase() || (!unit->IsMoving() && unit->GetLocationProvince() == GetTargetProvince());
}

void CAirReserveOrder::DailyUpdate()
{
	CUnit* reserve = GetUnit();
	if (reserve->GetLocationProvince() != GetTargetProvince() || reserve->GetUnitBase() == nullptr)
		return;
	// 1. The units of the base under real orders, by their orders' priority; the base's
	// order within a priority. Copied: a reinforcement adds a unit to the base.
	std::vector<CUnit*> groups[4];
	for (CUnit* unit : reserve->GetUnitBase()->GetUnits())
	{
		if (unit == nullptr || unit->GetOrder() == nullptr || !unit->GetOrder()->IsReal())
			continue;
		const int priority = std::clamp(unit->GetOrder()->GetPriority(), 0, 3);
		groups[priority].push_back(unit);
	}
	// 2. The highest priority first, until the reserve has no wing left.
	for (int priority = 3; priority >= 0; --priority)
		for (CUnit* unit : groups[priority])
		{
			ReinforceUnit(*unit);
			if (!reserve->HasSubUnits())
				return;
		}
}

void CAirReserveOrder::ReinforceUnit(CUnit& target)
{
	CUnit* reserve = GetUnit();
	// 1. An air unit under a real air order that no join is under way towards. The reserve
	// itself is left out: it would send its own wings to rejoin it.
	const CAirOrder* order = dynamic_cast<const CAirOrder*>(target.GetOrder());
	if (&target == reserve || !target.IsAir() || order == nullptr || !order->IsReal() || target.IsBeingJoined())
		return;
	// 2, 3. The wings it misses, and the reserve's.
	std::vector<int> missing = order->GetMissingWings();
	if (std::none_of(missing.begin(), missing.end(), [](int count) { return count > 0; }))
		return;
	std::vector<int> available(missing.size(), 0);
	CountWings(available);
	// The reserve's wings that go, in the reserve's order. A reserve that has none of the
	// missing types makes no (empty) unit.
	std::vector<CSubUnit*> sent;
	for (CSubUnit* wing : *reserve)
	{
		if (wing == nullptr || !wing->IsWing())
			continue;
		const size_t type = static_cast<size_t>(wing->GetDefinition().GetIndex());
		if (type < missing.size() && missing[type] > 0 && available[type] > 0)
		{
			--missing[type];
			--available[type];
			sent.push_back(wing);
		}
	}
	CCountry* owner = CountryOf(reserve->GetOwner());
	CCountry* namer = CountryOf(target.GetOwner());
	if (sent.empty() || owner == nullptr)
		return;
	// 4. The new air unit belongs to the reserve unit's owner, whose wings it takes; the
	// country of the reinforced unit names it.
	CAir* unit = new CAir();
	unit->AssignNewId();
	if (namer != nullptr)
		unit->SetName(namer->GenerateUnitName(sent.front()->GetDefinition(), CUnit::LEVEL_AIR, GetTargetProvince()));
	owner->AddUnit(unit);
	unit->SetLocation(GetTargetProvince());
	// It waits at the reserve's base until it has joined.
	unit->JoinBase(reserve->GetUnitBase());
	// 5.
	for (CSubUnit* wing : sent)
	{
		reserve->RemoveSubUnit(wing);
		unit->AddSubUnit(wing);
	}
	unit->RecalculateCombinedDefinition();
	reserve->RecalculateCombinedDefinition();
	// 6.
	CCountry* local = LocalCountry();
	CMessageHandler* handler = GetMessageHandler();
	if (local != nullptr && handler != nullptr && unit->GetOwner() == local->GetTag())
	{
		CMessageTokens values;
		int wanted = 0;
		for (int count : GetWantedComposition())
			wanted += count;
		values.push_back({CString("MONARCHTITLE"), owner->GetGovernmentName()});
		values.push_back({CString("RESERVE"), reserve->GetName()});
		values.push_back({CString("TARGET"), target.GetName()});
		values.push_back({CString("NUM"), CString(wanted)});
		const CProvince* location = reserve->GetLocationProvince();
		CMessage message(handler->GetMessageType(CString("REINFORCE_AIR")), std::move(values), reserve->GetOwner(),
		                 location != nullptr ? location->GetId() : 0, target.GetOwner());
		// The player's values first, shared with the country's kept list.
		message.ShareValues(local->GetSharedTextValues());
		handler->PostMessage(std::move(message));
	}
	// 7.
	unit->SetOrder(new CJoinAirOrder(unit, target.GetLocationProvince(), &target));
}

// Joining another air unit -----------------------------------------------------------------------

CJoinAirOrder::CJoinAirOrder(CUnit* unit, CProvince* province, const CUnit* join)
    : CAirMission(EAirMission::JOIN_AIR, unit, province)
{
	if (join == nullptr)
		return;
	SetTarget(join->GetId());
	m_Join.Set(join);
	MarkUnitToJoin();
}

CJoinAirOrder::~CJoinAirOrder()
{
	if (CUnit* join = m_Join.Get())
		join->SetBeingJoined(false);
}

CUnit* CJoinAirOrder::GetUnitToJoin() const
{
	if (!m_Join.IsNull())
		return m_Join.Get();
	if (GetTarget().IsNull())
		return nullptr;
	CUnitReference reference;
	reference.SetId(GetTarget());
	return reference.Get();
}

void CJoinAirOrder::MarkUnitToJoin()
{
	if (CUnit* join = m_Join.Get())
		join->SetBeingJoined(true);
}

void CJoinAirOrder::Start()
{
	if (m_Join.Get() == nullptr && !GetTarget().IsNull())
		if (CUnit* join = GetUnitToJoin())
			m_Join.Set(join);
	MarkUnitToJoin();
	FlyToUnitToJoin();
}

void CJoinAirOrder::FlyToUnitToJoin()
{
	const CUnit* join = m_Join.Get();
	if (join == nullptr)
		return;
	CUnit* unit = GetUnit();
	CProvince* destination = join->GetLocationProvince();
	if (join->GetOrder() != nullptr && join->GetOrder()->GetOrderType() == GetOrAddKeywordId("rebase_air"))
		destination = join->GetOrder()->GetTargetProvince();
	if (destination != nullptr && destination != unit->GetLocationProvince())
		// The (possibly empty) result of the search: without a path the unit waits.
		unit->AddMovement(FindPathTo(*unit, destination), true);
	SetTargetProvince(destination);
}

bool CJoinAirOrder::HourlyUpdate()
{
	if (GetBaseProvince() == nullptr)
		return false;
	if (m_Join.Get() == nullptr && !GetTarget().IsNull())
		m_Join.Set(GetUnitToJoin());
	CUnit* join = m_Join.Get();
	if (join == nullptr || join->HasNoSubUnits() ||
	    (join->GetOrder() != nullptr && join->GetOrder()->GetOrderType() == GetOrAddKeywordId("join_air")))
	{
		ReturnToBase();
		return false;
	}
	MarkUnitToJoin();
	CUnit* unit = GetUnit();
	if (join->GetLocationProvince() != unit->GetLocationProvince())
		return CAirOrder::HourlyUpdate();
	// Both in one province: the unit to join takes every wing, and this unit leaves the
	// game at the end of the tick.
	join->Merge(unit);
	join->RecalculateCombinedDefinition();
	GetUnitEnvironment().DeleteUnit(unit);
	return false;
}

void CJoinAirOrder::DailyUpdate()
{
	const CUnit* join = m_Join.Get();
	if (join != nullptr && join->GetLocationProvince() != GetTargetProvince())
		FlyToUnitToJoin();
}

// Paradrop ---------------------------------------------------------------------------------------

bool CParadropMission::HourlyUpdate()
{
	if (GetBaseProvince() == nullptr)
		return false;
	if (IsBusyOrMoving())
		return true;
	CAir* air = GetUnit()->AsAir();
	const bool carries = air != nullptr && air->HasTransportedUnits();
	if (GetUnit()->IsAtBase() && !carries)
		return false;
	if (GetUnit()->GetLocationProvince() == GetTargetProvince())
	{
		if (air != nullptr)
			air->DropCarriedUnits();
		ReturnToBase();
		return true;
	}
	FlyWithTroops();
	return true;
}

void CParadropMission::FlyWithTroops()
{
	CUnit* unit = GetUnit();
	CProvince* target = GetTargetProvince();
	// 1.
	if (unit->GetFuelRatio().GetRaw() <= 0)
	{
		ReturnToBase();
		return;
	}
	if (target == nullptr)
		return;
	// 2, 3. The troops must be organised enough, and against an enemy past their delay.
	const bool enemy = IsEnemyHeld(*target);
	const CFixedPoint required = MilitaryDefine(CDefines::PARATROOP_MISSION_ORG_REQ);
	if (const CAir* air = unit->AsAir())
		for (const CUnit* troops : air->GetCarriedUnits())
		{
			if (troops == nullptr)
				continue;
			if (enemy && troops->GetAttackDelayHours().GetRaw() > 0)
				return;
			for (const CSubUnit* subUnit : *troops)
			{
				const CFixedPoint maximum = subUnit->GetMaxOrganisation();
				const CFixedPoint ratio =
				    maximum.GetRaw() == 0
				        ? CFixedPoint::FromRaw(-1)
				        : CFixedPoint::FromRaw(static_cast<int32_t>(int64_t{subUnit->GetOrganisation().GetRaw()} *
				                                                    1000 / maximum.GetRaw()));
				if (ratio < required)
					return;
			}
		}
	// 4.
	const CList<int> path = FindPathTo(*unit, target);
	if (path.IsEmpty())
		return;
	StartMovement("Add movement from CParadropMission::FlyWithTroops() for ", path);
	ApplyArrivalTimeOfDay(*target);
}

// Supply transport -------------------------------------------------------------------------------

bool CTransportSuppliesOrder::HourlyUpdate()
{
	if (GetBaseProvince() == nullptr)
		return false;
	if (LoadAndUnload())
		return true;
	PerformBombing();
	return CAirOrder::HourlyUpdate();
}

bool CTransportSuppliesOrder::LoadAndUnload()
{
	CUnit* unit = GetUnit();
	CProvince* target = GetCurrentTarget();
	// 1a. Unloading in the target.
	if (target != nullptr && unit->GetLocationProvince() == target)
	{
		target->GetPool().Add(0, m_Supplies);
		target->GetPool().Add(1, m_Fuel);
		m_Supplies = CFixedPoint();
		m_Fuel = CFixedPoint();
		SetCurrentTarget(nullptr);
		target = nullptr;
	}
	// 1b. Loading at the base what the target lacks, up to the capacity. The base
	// province's drawn amount grows by the planned load before the load is lowered to
	// what its pool holds.
	else if (target != nullptr && unit->IsAtBase())
	{
		CProvince* here = unit->GetLocationProvince();
		const CSubUnitDefinition* statistics = unit->GetCombinedDefinition();
		const CFixedPoint capability = statistics != nullptr ? statistics->GetTransportCapability() : CFixedPoint();
		const CFixedPoint capacity = MilitaryDefine(CDefines::AIR_SUPPLY_FACTOR) * capability;
		auto load = [&](int goods, CFixedPoint& loaded) {
			if (loaded.GetRaw() != 0)
				return;
			CFixedPoint amount = target->GetDrawnPool().Get(goods) - target->GetThroughputPool().Get(goods);
			if (amount < CFixedPoint())
				amount = CFixedPoint();
			amount = std::min(amount, capacity);
			here->GetDrawnPool().Add(goods, amount);
			// A pool below zero gives nothing (it would make goods).
			amount = std::min(amount, std::max(here->GetPool().Get(goods), CFixedPoint()));
			here->GetPool().Add(goods, CFixedPoint() - amount);
			loaded = amount;
		};
		load(0, m_Supplies);
		load(1, m_Fuel);
	}
	// 2. At base with a target and nothing loaded: the unit waits for a need.
	return unit->IsAtBase() && target != nullptr && m_Supplies.GetRaw() == 0 && m_Fuel.GetRaw() == 0;
}

CProvince* CTransportSuppliesOrder::PickTarget()
{
	CProvince* best = nullptr;
	for (CProvince* province : GetTargetProvinces())
	{
		if (province == nullptr || !CanTargetProvince(*province))
			continue;
		const CFixedPoint drawn = province->GetDrawnPool().Get(0) + province->GetDrawnPool().Get(1);
		const CFixedPoint throughput = province->GetThroughputPool().Get(0) + province->GetThroughputPool().Get(1);
		if (best == nullptr || drawn > throughput)
			best = province;
	}
	return best;
}

void CTransportSuppliesOrder::Write(CWriter& writer) const
{
	CAirMission::Write(writer);
	writer.WriteFixedPoint(GetOrAddKeywordId("supplies"), m_Supplies);
	writer.WriteFixedPoint(GetOrAddKeywordId("fuel"), m_Fuel);
}

void CTransportSuppliesOrder::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "supplies"))
		reader.ReadFixedPoint(m_Supplies);
	else if (reader.IsKey(key, "fuel"))
		reader.ReadFixedPoint(m_Fuel);
	else
		CAirMission::ReadToken(reader, key);
}

// Nuclear strike ---------------------------------------------------------------------------------

namespace
{
const CFixedPoint ONE_BOMB = CFixedPoint(1);
}  // namespace

CNukeMission::~CNukeMission()
{
	// A bomb not dropped goes back to the stock, unless the whole game is being cleared
	// (the stock is read again with the next game).
	const CUnitEnvironment& environment = GetUnitEnvironment();
	if (m_Nukes <= 0 || !environment.HasGame() || environment.IsResetting() || GetUnit() == nullptr)
		return;
	if (CCountry* owner = CountryOf(GetUnit()->GetOwner()))
		owner->AddNukes(CFixedPoint(m_Nukes));
}

void CNukeMission::Start()
{
	CCountry* owner = CountryOf(GetUnit()->GetOwner());
	if (owner == nullptr || owner->GetNukes() < ONE_BOMB)
		return;
	m_Nukes = 1;
	owner->AddNukes(CFixedPoint() - ONE_BOMB);
	FlyToTarget();
}

bool CNukeMission::HourlyUpdate()
{
	// 1, 2.
	CProvince* target = GetTargetProvince();
	if (GetBaseProvince() == nullptr || m_Nukes <= 0 || target == nullptr || !IsEnemyHeld(*target))
		return false;
	// 3.
	if (IsBusyOrMoving())
		return true;
	// 4.
	if (GetUnit()->GetLocationProvince() != target)
	{
		FlyToTarget();
		return true;
	}
	// 5.
	Strike(*target);
	m_Nukes = 0;
	return false;
}

CFixedPoint CNukeMission::GetStrikeWeight(const CProvince& province, const CCountry& victim)
{
	CFixedPoint weight = CFixedPoint(1);
	if (province.IsCore(victim.GetTag()))
	{
		weight += AirSupportMissionsLocalModifier(province, "ic");
		if (victim.GetActingCapitalLocation() == &province)
			weight = weight * CFixedPoint(2);
	}
	return weight;
}

void CNukeMission::Strike(CProvince& province)
{
	CUnit* self = GetUnit();
	CCountry* victim = CountryOf(province.GetController());
	// 1, 2. The victim's national unity.
	CFixedPoint impact;
	if (victim != nullptr)
	{
		impact = CountryDefine(CDefines::NUKE_UNITY_IMPACT) * GetStrikeWeight(province, *victim);
		victim->AddNationalUnity(CFixedPoint() - impact);
	}
	// 3. Every building wrecked (a level never goes below 0).
	const CBuildingDataBase& buildings = CBuildingDataBase::GetInstance();
	for (int index = 0; index < buildings.GetCount(); ++index)
		if (const CBuilding* type = buildings.GetBuildingAt(index))
			if (CProvinceBuilding* building = province.GetBuilding(*type))
				building->SetCurrent(building->GetCurrent() - CFixedPoint(9999));
	// 4. Goods and production.
	province.GetPool().Clear();
	province.GetCurrentProducing().Clear();
	// 5. The units there, but for the bomber and the air units in flight. Copied: the
	// damage may send a shattered army away.
	std::vector<CUnit*> units;
	for (CUnit* unit : province.GetUnits())
		if (unit != nullptr && unit != self && !(unit->IsAir() && !unit->IsAtBase()))
			units.push_back(unit);
	const CFixedPoint organisation = CFixedPoint(9999);
	// 0.670 plus a third of a draw taken as 0 to 0.999 (the non-negative remainder).
	auto fraction = [] {
		int32_t draw = GetRandomFixedPoint(DRAW_NUKE_LOSS, 0).GetRaw();
		if (draw < 0)
			draw += 1000;
		return CFixedPoint::FromRaw(670 + draw / 3);
	};
	for (CUnit* unit : units)
	{
		if (unit->IsArmy())
		{
			const CFixedPoint share = fraction();
			// The strength loss is the share of every brigade's maximum strength.
			for (CSubUnit* subUnit : *unit)
				subUnit->AddPendingLosses(AsPendingLoss(*subUnit, subUnit->GetMaxStrength() * share),
				                          AsPendingLoss(*subUnit, organisation));
		}
		else
			for (CSubUnit* subUnit : *unit)
				subUnit->AddPendingLosses(AsPendingLoss(*subUnit, subUnit->GetMaxStrength() * fraction()),
				                          AsPendingLoss(*subUnit, organisation));
		CFixedPoint manpower;
		unit->ApplyPendingLosses(manpower);
	}
	// 6.
	province.GetUnits().RemoveDestroyedSubUnits(false);
	// 7. The message.
	CMessageHandler* handler = GetMessageHandler();
	if (handler == nullptr)
		return;
	const CCountry* local = LocalCountry();
	const CCountryTag& striker = self->GetOwner();
	CMessageTokens values;
	values.push_back({CString("PROV"), province.GetSelectableName()});
	values.push_back({CString("IMPACT"), CString(impact, 1)});
	values.push_back({CString("EVIL"), CString(striker.GetTag())});
	values.push_back({CString("TARGET"), CString(province.GetController().GetTag())});
	values.push_back({CString("TITLE"), local != nullptr ? local->GetGovernmentName() : CString()});
	const char* type = "NUKE_ON_OTHER";
	if (local != nullptr && victim == local)
		type = "NUKE_ON_US";
	else if (local != nullptr && local->GetTag() == striker)
		type = "WE_NUKE";
	handler->PostMessage(
	    CMessage(handler->GetMessageType(CString(type)), values, province.GetOwner(), province.GetId(), striker));
}

void CNukeMission::Write(CWriter& writer) const
{
	CAirMission::Write(writer);
	writer.WriteInt(GetOrAddKeywordId("nukes"), m_Nukes);
}

void CNukeMission::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "nukes"))
		reader.ReadInt(m_Nukes);
	else
		CAirMission::ReadToken(reader, key);
}
