// A unit's part in the combats: joining and leaving them, forgetting them when the unit goes,
// and what its movement and its hour ask of the combats it is in. CUnit's own functions,
// worked out here with the combats whose sides and kinds they read.

#include "units/unit.h"

#include "combat/combat.h"
#include "defs/defines.h"
#include "defs/definevalues.h"
#include "map/province.h"
#include "map/provinceland.h"
#include "map/provincetemplate.h"
#include "units/subunit.h"
#include "units/unitbase.h"
#include "units/unitenvironment.h"

namespace
{
using ProvinceLand::HasLandTemplate;

using DefineValues::MilitaryDefine;
}  // namespace

// Combat membership ---------------------------------------------------------------------------

void CUnit::AddCombat(CCombat* combat)
{
	if (combat == nullptr)
		return;
	Wake();
	if (combat->IsBombing())
		m_pBombing = combat;
	else if (!m_CombatList.Contains(combat))
		m_CombatList.AddTail(combat);
}

void CUnit::RemoveCombat(CCombat* combat)
{
	if (combat == nullptr)
		return;
	if (combat->IsBombing())
	{
		if (m_pBombing == combat)
			m_pBombing = nullptr;
		return;
	}
	m_CombatList.Remove(combat);
}

void CUnit::LeaveAllCombats()
{
	// Each combat takes the unit off its sides and out of the list; what a combat does
	// not take out (one that never listed the unit on a side) goes here.
	while (!m_CombatList.IsEmpty())
	{
		CCombat* combat = m_CombatList.GetHeadData();
		if (combat != nullptr)
			combat->RemoveUnit(this, true);
		m_CombatList.Remove(combat);
	}
	const CCombat* bombing = m_pBombing;
	if (m_pBombing != nullptr)
	{
		m_pBombing->RemoveUnit(this, true);
		m_pBombing = nullptr;
	}
	// A bombing that lost the slot to a later one still lists the unit.
	CCombat::DropFromOtherBombings(this, bombing);
}

bool CUnit::IsEngagedInCombat(bool withBombings) const
{
	const CCountryTag& owner = GetOwner();
	auto engaged = [&owner](const CCombat* combat) {
		if (combat == nullptr)
			return false;
		if (combat->IsDefender(owner))
			return combat->GetAttacker().GetCountryCount() > 0;
		if (combat->IsAttacker(owner))
			return combat->GetDefender().GetCountryCount() > 0;
		return true;
	};
	for (const CCombat* combat : m_CombatList)
		if (engaged(combat))
			return true;
	return withBombings && engaged(m_pBombing);
}

bool CUnit::IsAttackerInLocalCombat() const
{
	if (m_CombatList.IsEmpty())
		return false;
	if (m_pLocation != nullptr)
	{
		const int kind = HasLandTemplate(m_pLocation) ? CCombat::LAND : CCombat::NAVAL;
		for (const CCombat* combat : m_pLocation->GetCombats())
			if (combat != nullptr && combat->GetKind() == kind && !combat->IsBombing())
				return combat->IsAttacker(GetOwner());
	}
	const CCombat* first = m_CombatList.GetHeadData();
	return first != nullptr && first->IsAttacker(GetOwner());
}

bool CUnit::IsLocalPlayerInCombat() const
{
	const CCountryTag player = GetUnitEnvironment().GetPlayerTag();
	if (player.IsNull())
		return false;
	for (const CCombat* combat : m_CombatList)
		if (combat != nullptr && (combat->IsAttacker(player) || combat->IsDefender(player)))
			return true;
	return false;
}

// Where the unit fights ------------------------------------------------------------------------

bool CUnit::IsInCombatAt(const CProvince* province) const
{
	// A combat is fought in its own province, which an attacker may only border.
	if (province == nullptr)
		return false;
	for (const CCombat* combat : m_CombatList)
		if (combat != nullptr && combat->GetLocation() == province->GetId())
			return true;
	return false;
}

bool CUnit::CanDisengage() const
{
	// Land and air combats let their units move away; a naval one only once it may be
	// broken off (from its fourth round).
	if (!IsInCombat())
		return false;
	for (const CCombat* combat : m_CombatList)
		if (combat != nullptr && (combat->GetKind() != CCombat::NAVAL || combat->CanBreakOff()))
			return true;
	return m_CombatList.IsEmpty() && !IsNavy();
}

bool CUnit::HasCombatIn(int province) const
{
	for (const CCombat* combat : m_CombatList)
		if (combat != nullptr && combat->GetLocation() == province)
			return true;
	return false;
}

CFixedPoint CUnit::GetAttackingCombatSpeed() const
{
	// The side's list holds units to change; here it is only searched.
	CUnit* self = const_cast<CUnit*>(this);
	for (const CCombat* combat : m_CombatList)
		if (combat != nullptr && combat->GetAttacker().GetUnits().Contains(self))
			return combat->GetMovementSpeed() + MilitaryDefine(CDefines::COMBAT_MOVEMENT_SPEED);
	return CFixedPoint();
}

void CUnit::LeaveDistantCombats()
{
	if (!m_CombatList.IsEmpty() && m_pLocation != nullptr && m_pLocation->GetTemplate() != nullptr)
	{
		const CProvinceTemplate* here = m_pLocation->GetTemplate();
		m_CombatList.Lock();
		for (CCombat* combat : m_CombatList)
			if (combat != nullptr && combat->GetLocation() != m_pLocation->GetId() &&
			    !here->IsAdjacentTo(combat->GetLocation()))
				combat->RemoveUnit(this, true);
		m_CombatList.UnlockAndPurge();
	}
}

void CUnit::ForgetAllCombats()
{
	while (!m_CombatList.IsEmpty())
	{
		CCombat* combat = m_CombatList.GetHeadData();
		m_CombatList.RemoveHead();
		if (CCombat::Exists(combat))
			combat->ForgetUnit(this);
	}
	if (CCombat::Exists(m_pBombing))
	{
		m_pBombing->ForgetUnit(this);
	}
	m_pBombing = nullptr;
}

void CNavy::LaunchCarrierAirGroups()
{
	for (CSubUnit* subUnit : *this)
	{
		CShip* ship = subUnit != nullptr && subUnit->IsShip() ? static_cast<CShip*>(subUnit) : nullptr;
		if (ship == nullptr)
			continue;
		for (CUnit* air : ship->GetCarrierBase().GetUnits())
		{
			if (air == nullptr)
				continue;
			for (CCombat* combat : GetCombatList())
				if (combat != nullptr && !air->GetCombatList().Contains(combat))
					combat->AddUnit(air, combat->GetAttacker().GetUnits().Contains(this));
			if (CCombat* bombing = GetBombing(); bombing != nullptr && air->GetBombing() != bombing)
				bombing->AddUnit(air, bombing->GetAttacker().GetUnits().Contains(this));
		}
	}
}

// The combat's display ---------------------------------------------------------------------------

void CUnit::UpdateCombatAnimation(bool attacker)
{
	// Only the display: the disengage count and the retreat province stay the battles'
	// (a fleet breaking off counts its hours through the combats it is in), and a fleet's
	// carriers send their air groups in at its next hourly update, not from inside the
	// combat's own list of units being filled.
	CGraphicsOwner* owner = m_Display.GetGraphicsOwner();
	CZorvAvatar* avatar = m_Display.GetAvatar();
	if (owner != nullptr && avatar != nullptr)
	{
		owner->PlayAnimation(*avatar, "attack");
		if (!IsDestinationHostile())
			RemoveArrows();
		const bool support = IsOrderOfType("support_attack") && IsLocalPlayerInCombat();
		owner->SetCounterActive(*avatar, support, support);
		// Fleets and air units turn to their side's facing; a defending army to the
		// first attacking unit of its first combat; an attacking army keeps its own.
		constexpr float ATTACK_FACING = 1.8849556f;
		constexpr float DEFENCE_FACING = -1.2566371f;
		if (!IsArmy())
		{
			m_Display.SetFacing(attacker ? ATTACK_FACING : DEFENCE_FACING);
			m_Display.SetTargetFacing(m_Display.GetFacing());
		}
		else if (!attacker && !m_CombatList.IsEmpty() && m_CombatList.GetHeadData() != nullptr)
		{
			const CList<CUnit*>& attackers = m_CombatList.GetHeadData()->GetAttacker().GetUnits();
			const CUnit* first = attackers.IsEmpty() ? nullptr : attackers.GetHeadData();
			if (first != nullptr && first->GetLocationProvince() != nullptr)
			{
				m_Display.SetFacing(GetFacingTowards(*first->GetLocationProvince()));
				m_Display.SetTargetFacing(m_Display.GetFacing());
			}
		}
		owner->SetAvatarFacing(*avatar, m_Display.GetFacing());
		owner->PlaceAvatar(*this, *avatar);
		PlaceSelectionMark();
	}
}
