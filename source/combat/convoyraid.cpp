// Convoy raids: a fleet on a raiding or patrol mission, or an air group on an air convoy
// raid, attacks the enemy convoys passing through the province where it stands. The
// raider spots a convoy and compares its strength with the convoy's escort: either the
// escort is too strong, or the convoy's ships present in the province are built as a
// temporary fleet and five combat rounds are fought against it at once.
//
// Nothing of the raid stands afterwards. The temporary fleet is never in play: it joins
// no country, no province list and no id counter, and it is destroyed directly when the
// raid ends, so its ships are no sunk ships of any save and cost the convoy owner no
// officers; the convoy's real losses are booked on the convoy itself.
//
// All values are fixed point with 64-bit intermediates; the spotting dice are draws of
// the game random, one per eligible convoy, so every machine raids the same way.

#include "core/fixedvalues.h"
#include "units/unit.h"

#include "combat/combat.h"
#include "combat/combatmanager.h"
#include "core/random.h"
#include "country/country.h"
#include "defs/defines.h"
#include "country/convoy.h"
#include "units/unitenvironment.h"
#include "map/province.h"
#include "messages/message.h"
#include "messages/messagehandler.h"
#include "technology/subunitdefinitions.h"
#include "technology/technologydatabase.h"
#include "units/subunit.h"
#include "units/unitvaluesdetail.h"

#include <memory>

namespace
{
// The raid's draws of the game random, by the two numbers of their random log lines.
enum EConvoyRaidDraw
{
	UNIT_DRAWS = 41,           // the units' own first number
	DRAW_CONVOY_SPOTTED = 104, // the raider spots the convoy, against its sight
};

using FixedValues::ZERO;
using FixedValues::ONE;
constexpr CFixedPoint HUNDRED = CFixedPoint::FromRaw(100000);
// The spotting dice: a draw modulo this, below the detection, spots the convoy.
constexpr int SPOTTING_DICE = 50;
// An air group's attack counts five times against the escort.
constexpr CFixedPoint AIR_ATTACK_FACTOR = CFixedPoint::FromRaw(5000);
// Each escort defends with this, spread over the provinces of the route.
constexpr CFixedPoint ESCORT_DEFENCE = CFixedPoint::FromRaw(5000);
// Rounds fought against the convoy's ships.
constexpr int RAID_ROUNDS = 5;
// The damage recorded when the escort turns the raider away is a tenth of the base.
constexpr CFixedPoint TOO_STRONG_DIVISOR = CFixedPoint::FromRaw(10000);
// The damage is halved when escorts were present.
constexpr CFixedPoint ESCORTED_DIVISOR = CFixedPoint::FromRaw(2000);

CFixedPoint BaseDamage(const CCountry& victim)
{
	const CDefines* defines = CDefines::GetInstance();
	CFixedPoint damage = defines != nullptr ? defines->GetMilitaryValue(CDefines::STRAT_CONVOY_DAMAGE) : ZERO;
	if (const int divisor = UnitValues::GetConvoyDamageDivisor(victim); divisor != 0)
		damage = damage / CFixedPoint(divisor);
	return damage;
}

// The "CONVOY_TOO_STRONG" message goes to the local player only, and only about the
// player's own raiders.
void PostTooStrongMessage(const CUnit& raider, const CConvoy& convoy)
{
	const CCountryTag player = GetUnitEnvironment().GetPlayerTag();
	if (player.IsNull() || raider.GetOwner() != player)
		return;
	CMessageHandler* handler = GetMessageHandler();
	if (handler == nullptr)
		return;
	const CProvince* location = raider.GetLocationProvince();
	CMessageTokens values;
	values.push_back({CString("PROV"), SelectableNameOf(location)});
	values.push_back({CString("LOCATION"), SelectableNameOf(location)});
	values.push_back(
	    {CString("CONVOY"), SelectableNameOf(convoy.GetStartProvince()) + CString(" - ") + SelectableNameOf(convoy.GetEndProvince())});
	values.push_back({CString("EVIL"), CString(convoy.GetOwner().GetTag())});
	values.push_back({CString("UNIT"), raider.GetName()});
	CMessage message(handler->GetMessageType(CString("CONVOY_TOO_STRONG")), std::move(values), raider.GetOwner(),
	                 location != nullptr ? location->GetId() : 0, convoy.GetOwner());
	// The raider's owner's values first, shared with its kept list.
	if (CCountry* owner = raider.GetOwner().GetCountry())
		message.ShareValues(owner->GetSharedTextValues());
	handler->PostMessage(std::move(message), handler, &CMessageHandler::GoToLocation);
}
} // namespace

void CUnit::GetRaidValues(CFixedPoint& attack, CFixedPoint& detection) const
{
	attack = ZERO;
	detection = ZERO;
	const bool air = IsAir();
	for (const CSubUnit* subUnit : *this)
	{
		const CSubUnitDefinition& type = subUnit->GetDefinition();
		if (type.GetSurfaceDetection() > detection)
			detection = type.GetSurfaceDetection();
		const CFixedPoint value = air ? type.GetSeaAttack() : type.GetConvoyAttack();
		attack += value * subUnit->GetStrength() / HUNDRED * subUnit->GetOrganisation() / HUNDRED;
	}
}

CFixedPoint CUnit::GetEscortDefence(const CConvoy& convoy)
{
	CFixedPoint defence = CFixedPoint(convoy.GetEscorts()) * ESCORT_DEFENCE;
	if (convoy.GetPathLength() != 0)
		defence = defence / CFixedPoint(convoy.GetPathLength());
	if (const CCountry* owner = convoy.GetOwner().GetCountry())
		defence = defence * (ONE + UnitValues::GetEscortBonus(*owner));
	return defence;
}

void CUnit::GetConvoyFleetLosses(const CUnit& fleet, CFixedPoint& escortLoss, CFixedPoint& transportLoss, bool& hadEscorts)
{
	escortLoss = ZERO;
	transportLoss = ZERO;
	hadEscorts = false;
	for (const CSubUnit* ship : fleet)
	{
		const CFixedPoint lost = ship->GetMaxStrength() - ship->GetStrength();
		if (ship->GetDefinition().IsTransport())
			transportLoss += lost;
		else
		{
			escortLoss += lost;
			hadEscorts = true;
		}
	}
}

CConvoy* CUnit::SpotConvoy(const CFixedPoint& detection, const CFixedPoint& attack) const
{
	const CProvince* location = GetLocationProvince();
	const CCountry* raider = GetOwner().GetCountry();
	if (location == nullptr || raider == nullptr)
		return nullptr;
	const int sight = detection.GetTruncated();
	CConvoy* target = nullptr;
	for (CConvoy* convoy : location->GetConvoys())
	{
		if (convoy == nullptr || convoy->GetOwner() == GetOwner() || convoy->GetTransports() < 1)
			continue;
		// At war, or either side the rebels.
		if (!raider->IsEnemy(convoy->GetOwner()))
			continue;
		const int roll = (GetRandomInteger(UNIT_DRAWS, DRAW_CONVOY_SPOTTED) & 0x7fffffff) % SPOTTING_DICE;
		if (roll >= sight)
			continue;
		// A weak escort makes the convoy the target; a strong one only while there is none.
		if (!(GetEscortDefence(*convoy) > attack) || target == nullptr)
			target = convoy;
	}
	return target;
}

bool CUnit::RaidConvoys()
{
	CFixedPoint attack;
	CFixedPoint detection;
	GetRaidValues(attack, detection);
	CConvoy* target = SpotConvoy(detection, attack);
	if (target == nullptr || HasNoSubUnits())
		return false;
	CCountry* victim = target->GetOwner().GetCountry();
	if (victim == nullptr)
		return false;

	const CFixedPoint baseDamage = BaseDamage(*victim);
	if (IsAir())
		attack = attack * AIR_ATTACK_FACTOR;
	if (GetEscortDefence(*target) > attack)
	{
		PostTooStrongMessage(*this, *target);
		victim->GetStrategicWarfare().AddConvoyIncident(-(baseDamage / TOO_STRONG_DIVISOR), GetUnitEnvironment().GetCurrentDate());
		return false;
	}
	FightConvoy(*target, *victim, baseDamage);
	return true;
}

void CUnit::FightConvoy(CConvoy& convoy, CCountry& victim, const CFixedPoint& baseDamage)
{
	// The ships present in this province of the route, with the convoy owner's technology.
	const ConvoyRaid::SShipsPresent present =
	    ConvoyRaid::GetShipsPresent(convoy.GetEscorts(), convoy.GetTransports(), convoy.GetPathLength());
	const CSubUnitDataBase& database = GetSubUnitDataBase();
	const CSubUnitDefinition& destroyer = database.GetWellKnown(CSubUnitDataBase::DESTROYER);
	const CSubUnitDefinition& transport = database.GetWellKnown(CSubUnitDataBase::TRANSPORT_SHIP);
	// Destroyed with its ships when the raid ends (see the top of the file).
	CNavy convoyFleet;
	convoyFleet.SetOwner(convoy.GetOwner());
	for (int at = 0; at < present.m_Ships; ++at)
	{
		const CSubUnitDefinition& type = at < present.m_Destroyers ? destroyer : transport;
		std::unique_ptr<CSubUnit> ship = CSubUnit::CreateFor(type);
		ship->SetDefinition(type);
		for (CSubUnit::SComponent& component : ship->GetComponents())
			component.m_Level = victim.GetTechnologyLevel(component.m_pTechnology);
		ship->UpdateDefinition(false);
		ship->SetOwner(convoy.GetOwner());
		convoyFleet.AddSubUnit(ship.release());
	}
	if (convoyFleet.HasNoSubUnits())
		return;

	// The fleet stands where the raider stands, without entering the province's lists.
	CProvince* location = GetLocationProvince();
	static_cast<CUnit&>(convoyFleet).m_pLocation = location;
	// A naval combat for a fleet, a naval bombing for an air group: the raider attacks,
	// the convoy's ships defend, every ship at combat distance 1.000. The combat lives
	// only during the raid: it fights its five rounds at once and is discarded.
	CCombat* const bombing = m_pBombing;
	const std::unique_ptr<CCombat> combat(CCombat::CreateOfKind(IsAir() ? CCombat::NAVAL_BOMBING : CCombat::NAVAL));
	combat->SetConvoy(true);
	combat->CreateCombatants();
	combat->SetLocation(location != nullptr ? location->GetId() : 0);
	combat->AddUnit(this, true);
	combat->AddUnit(&convoyFleet, false);
	for (CSubUnit* ship : convoyFleet)
		ship->SetCurrentDistance(ONE);
	for (CSubUnit* subUnit : *this)
		subUnit->SetCurrentDistance(ONE);
	for (int round = 0; round < RAID_ROUNDS; ++round)
	{
		GainExperience(ZERO);
		combat->HourlyUpdate();
	}
	combat->RemoveUnit(&convoyFleet, true);
	combat->RemoveUnit(this, true);

	CFixedPoint escortLoss;
	CFixedPoint transportLoss;
	bool hadEscorts = false;
	GetConvoyFleetLosses(convoyFleet, escortLoss, transportLoss, hadEscorts);
	const CFixedPoint escortsLost = ConvoyRaid::GetEscortsLost(escortLoss);
	const CFixedPoint transportsLost = ConvoyRaid::GetTransportsLost(transportLoss);
	if (escortsLost >= ONE || transportsLost >= ONE)
		convoy.TakeLosses(UnitValues::RoundHalfToEven(escortsLost), UnitValues::RoundHalfToEven(transportsLost), GetOwner(),
		                  location);
	CFixedPoint damage = (escortsLost + transportsLost) * baseDamage;
	if (hadEscorts)
		damage = damage / ESCORTED_DIVISOR;
	victim.GetStrategicWarfare().AddConvoyIncident(damage, GetUnitEnvironment().GetCurrentDate());
	if (location != nullptr)
		location->SetLastConvoyAttack(GetUnitEnvironment().GetCurrentDate());
	if (CCombatManager* manager = GetCombatManager())
		manager->AddHistoryEntry(*combat);
	m_pBombing = bombing;
	Wake();
	static_cast<CUnit&>(convoyFleet).m_pLocation = nullptr;
}
