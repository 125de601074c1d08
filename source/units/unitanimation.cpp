// What the map shows of a unit's selection, moves and stops: the highlights and the sound
// of a selection, the path arrows, the figure's march and rest. All of it goes through
// the unit's graphics owner and changes nothing of the game, except the fleets' pause
// after a combat (StopMoveAnimation), which every machine draws alike.

#include "units/unitdisplay.h"

#include "core/random.h"
#include "defs/maprenderingoptions.h"
#include "defs/settings.h"
#include "map/map.h"
#include "map/province.h"
#include "map/provinceland.h"
#include "map/provincetemplate.h"
#include "messages/messagesound.h"
#include "units/graphicsowner.h"
#include "units/unit.h"

#include <cmath>

namespace
{
// The game random's numbers of the fleets' pause draw in the random log.
constexpr int UNIT_DRAWS = 41;
constexpr int DRAW_AT_SEA = 113;
// The rest facings of a fleet, and of a fleet or air unit attacking and defending.
constexpr float FLEET_REST_FACING = 0.7853982f;
constexpr float ATTACK_FACING = 1.8849556f;
constexpr float DEFENCE_FACING = -1.2566371f;
// How far the arrow's ends reach out beyond its first and last points, in map pixels.
constexpr float ARROW_LEAD = 5.0f;

using SArrowPoint = CGraphicsOwner::SArrowPoint;

float WaterLevelAt(float x, float z)
{
	const CMap* map = CMap::GetInstance();
	return map != nullptr ? map->GetWaterLevelAt(x, z) : 0.0f;
}

SArrowPoint PointAt(float x, float z)
{
	return SArrowPoint{x, WaterLevelAt(x, z), z};
}

// x moved by one map width towards the previous point when the step would cross more
// than half the map.
float NearerAcrossTheSeam(float x, float previous, float width)
{
	if (width <= 0.0f)
		return x;
	if (x - previous > width / 2.0f)
		return x - width;
	if (previous - x > width / 2.0f)
		return x + width;
	return x;
}

// from - 5 x the unit vector from `from` towards `to`, at from's height.
SArrowPoint LeadBeyond(const SArrowPoint& from, const SArrowPoint& to)
{
	const float dx = to.x - from.x;
	const float dz = to.z - from.z;
	const float length = std::sqrt(dx * dx + dz * dz);
	if (length <= 0.0f)
		return from;
	return SArrowPoint{from.x - ARROW_LEAD * dx / length, from.y, from.z - ARROW_LEAD * dz / length};
}

// Each unit under the unit, at any depth, that is not selected itself.
template <typename Operation>
void ForEachUnselectedSubordinate(const CUnit& unit, Operation operation)
{
	for (CUnit* child : unit.GetChildren())
		if (child != nullptr)
		{
			if (!child->IsSelected())
				operation(*child);
			ForEachUnselectedSubordinate(*child, operation);
		}
}
} // namespace

int GetArrowStartPhase(int stepPercent, int arrowPhase)
{
	if (stepPercent != 0)
		return stepPercent;
	int phase = arrowPhase;
	while (phase >= 100)
		phase -= 100;
	return phase;
}

// Selection ------------------------------------------------------------------------------

void CUnit::OnSelect(CSelectionList&)
{
	CGraphicsOwner* owner = m_Display.GetGraphicsOwner();
	if (owner == nullptr)
		return;
	// 1. The unit's counter comes to the top of its province's stack.
	if (m_pLocation != nullptr)
	{
		m_pLocation->SetShownUnit(this);
		if (CZorvAvatar* avatar = m_Display.GetAvatar())
			owner->PlaceAvatar(*this, *avatar);
	}
	// 2.
	DrawPathArrows(0);
	DrawPathArrows(1);
	m_Display.SetArrowState(0);
	// 3. The mark under it, unless the map shows every counter.
	if (!CSettings::GetInstance().GetMapRenderingOptions().GetAlwaysCounters())
	{
		if (m_Display.GetSelectionMark() == nullptr)
			m_Display.SetSelectionMark(owner->MakeSelectionMark(*this));
		PlaceSelectionMark();
	}
	// 4.
	if (CZorvAvatar* avatar = m_Display.GetAvatar())
		owner->SetCounterHighlight(*avatar, 1);
	ForEachUnselectedSubordinate(*this, [](CUnit& unit) {
		if (CGraphicsOwner* owner = unit.GetGraphicsOwner(); owner != nullptr && unit.GetAvatar() != nullptr)
			owner->SetCounterHighlight(*unit.GetAvatar(), 3);
	});
	PlayActionSound(IsNavy() ? "navy_selected" : IsAir() ? "air_selected" : "army_selected");
}

void CUnit::OnDeselect()
{
	CGraphicsOwner* owner = m_Display.GetGraphicsOwner();
	if (owner == nullptr)
		return;
	// The kept phase is saved: a unit selected on this machine only keeps its own.
	RemoveArrows();
	RemoveSelectionMark();
	if (CZorvAvatar* avatar = m_Display.GetAvatar())
		owner->SetCounterHighlight(*avatar, 0);
	ForEachUnselectedSubordinate(*this, [](CUnit& unit) {
		if (CGraphicsOwner* owner = unit.GetGraphicsOwner(); owner != nullptr && unit.GetAvatar() != nullptr)
			owner->SetCounterHighlight(*unit.GetAvatar(), 0);
	});
	// The first unit of the province's list comes back to the top, unless another unit
	// of the stack took the top meanwhile (a click walking through the stack selects the
	// next one before this one leaves the selection).
	if (m_pLocation != nullptr && m_pLocation->GetShownUnit() == this)
	{
		m_pLocation->SetShownUnit(nullptr);
		if (CZorvAvatar* avatar = m_Display.GetAvatar())
			owner->PlaceAvatar(*this, *avatar);
	}
}

// Path arrows ------------------------------------------------------------------------------

const char* CUnit::GetPathArrowType() const
{
	if (IsRetreating())
		return "retreatArrow";
	if (IsDestinationHostile())
		return "attackArrow";
	if (IsOrderOfType("strategic_redeployment"))
		return "stratArrow";
	return "moveArrow";
}

std::vector<SArrowPoint> CUnit::GetPathArrowPoints() const
{
	std::vector<SArrowPoint> points;
	if (m_Path.IsEmpty() || m_pLocation == nullptr || m_pLocation->GetTemplate() == nullptr)
		return points;
	const CMap* map = CMap::GetInstance();
	const float width = map != nullptr ? static_cast<float>(map->GetWidth()) : 0.0f;
	// The unit's own place: a fleet in port at the port, an air unit at its air base.
	CMapPoint start;
	GetMapPositionIn(m_pLocation, start);
	points.push_back(PointAt(start.GetX(), start.GetY()));
	const int last = m_Path.GetTailData();
	for (int id : m_Path)
	{
		const CProvince* province = CProvince::FindById(id);
		if (province == nullptr || province->GetTemplate() == nullptr)
			continue;
		const CProvinceTemplate& where = *province->GetTemplate();
		float x = static_cast<float>(where.GetUnitPosition().x);
		float z = static_cast<float>(where.GetUnitPosition().y);
		if (id == last && ((IsNavy() && where.IsLand()) || (IsAir() && province->HasAirBase())))
		{
			const CMapPoint& base = IsNavy() ? where.GetNavalBasePosition() : where.GetAirBasePosition();
			x = base.GetX();
			z = base.GetY();
		}
		x = NearerAcrossTheSeam(x, points.back().x, width);
		points.push_back(SArrowPoint{x, WaterLevelAt(x, z), z});
	}
	if (points.size() < 2)
		return {};
	points.insert(points.begin(), LeadBeyond(points[0], points[1]));
	points.push_back(LeadBeyond(points.back(), points[points.size() - 2]));
	return points;
}

float CUnit::GetPathArrowProgress() const
{
	const int length = GetRemainingPathLength();
	if (length <= 0)
		return 0.0f;
	const float progress = static_cast<float>(m_Movement.GetProgress().GetRaw()) / 1000.0f / static_cast<float>(length);
	return progress < 0.0f ? 0.0f : progress > 1.0f ? 1.0f : progress;
}

void CUnit::RefreshPathArrowProgress(const CFixedPoint& cost)
{
	CGraphicsOwner* owner = m_Display.GetGraphicsOwner();
	if (owner == nullptr)
		return;
	const int64_t percent = cost.GetRaw() > 0 ? m_Movement.GetProgress().GetRaw() * 100 / cost.GetRaw() : 0;
	m_Display.SetProgressPercent(static_cast<int>(percent < 0 ? 0 : percent > 100 ? 100 : percent));
	const float progress = GetPathArrowProgress();
	for (int kind : {0, 1})
		for (CUnitArrow* arrow : m_Display.AccessPathArrows(kind))
			owner->ShowPathArrow(*arrow, 0, progress);
}

void CUnit::DrawPathArrows(int kind)
{
	CGraphicsOwner* owner = m_Display.GetGraphicsOwner();
	std::vector<CUnitArrow*>& arrows = m_Display.AccessPathArrows(kind);
	if (owner != nullptr)
		for (CUnitArrow* arrow : arrows)
			owner->DeletePathArrow(*this, arrow);
	arrows.clear();
	if (owner == nullptr || m_Path.IsEmpty())
		return;
	const std::vector<SArrowPoint> points = GetPathArrowPoints();
	if (points.empty())
		return;
	CUnitArrow* arrow = owner->MakePathArrow(*this, kind, CString(GetPathArrowType()), points,
	                                         ProvinceLand::HasLandTemplate(m_pLocation));
	if (arrow == nullptr)
		return;
	arrows.push_back(arrow);
	owner->ShowPathArrow(*arrow, GetArrowStartPhase(m_Display.GetProgressPercent(), m_Display.GetArrowState()),
	                     GetPathArrowProgress());
}

void CUnit::PlaceSelectionMark()
{
	CGraphicsOwner* owner = m_Display.GetGraphicsOwner();
	CProjectionObject* mark = m_Display.GetSelectionMark();
	if (owner == nullptr || mark == nullptr || m_pLocation == nullptr)
		return;
	const bool docked = (IsNavy() && ProvinceLand::HasLandTemplate(m_pLocation)) || (IsAir() && IsAtBase());
	CMapPoint point;
	GetMapPositionIn(m_pLocation, point);
	owner->PlaceSelectionMark(*this, *mark, point.GetX(), point.GetY(), !docked);
}

void CUnit::RemoveSelectionMark()
{
	CProjectionObject* mark = m_Display.GetSelectionMark();
	if (mark == nullptr)
		return;
	m_Display.SetSelectionMark(nullptr);
	if (CGraphicsOwner* owner = m_Display.GetGraphicsOwner())
		owner->DeleteSelectionMark(*this, mark);
}

void CUnit::RemoveArrows()
{
	CGraphicsOwner* owner = m_Display.GetGraphicsOwner();
	if (owner != nullptr)
		for (int kind : {0, 1})
			for (CUnitArrow* arrow : m_Display.AccessPathArrows(kind))
				owner->DeletePathArrow(*this, arrow);
	m_Display.ClearPathArrows();
}

// Moving and stopping ------------------------------------------------------------------------

void CUnit::StartMoveAnimation()
{
	CGraphicsOwner* owner = m_Display.GetGraphicsOwner();
	if (owner == nullptr)
		return;
	CZorvAvatar* avatar = m_Display.GetAvatar();
	TurnTowardsNextProvince();
	if (avatar != nullptr)
	{
		owner->PlayAnimation(*avatar, "move");
		owner->SetAvatarFacing(*avatar, m_Display.GetFacing());
	}
	if (IsSelected())
	{
		PlaceSelectionMark();
		DrawPathArrows(0);
		DrawPathArrows(1);
		m_Display.SetArrowState(0);
	}
	if (avatar != nullptr)
	{
		owner->PlaceAvatar(*this, *avatar);
		owner->SetCounterActive(*avatar, true, false);
		RefreshCounterLabel();
	}
}

void CUnit::ShowStanding()
{
	CGraphicsOwner* owner = m_Display.GetGraphicsOwner();
	CZorvAvatar* avatar = m_Display.GetAvatar();
	if (owner == nullptr || avatar == nullptr)
		return;
	const float rest = IsNavy() ? FLEET_REST_FACING : 0.0f;
	m_Display.SetFacing(rest);
	m_Display.SetTargetFacing(rest);
	owner->PlayAnimation(*avatar, "idle");
	owner->SetCounterActive(*avatar, false, false);
	owner->SetAvatarFacing(*avatar, rest);
	owner->PlaceAvatar(*this, *avatar);
	PlaceSelectionMark();
}

void CUnit::StopMoveAnimation(bool flag)
{
	if (HasGraphics() && (!flag || IsAir()))
	{
		if (m_Path.IsEmpty())
			ShowStanding();
		else
			StartMoveAnimation();
	}
	// Drawn on every machine alike, whether it shows the unit or not: the fleets' pause
	// is part of the game.
	if (CNavy* navy = AsNavy(); navy != nullptr && !flag)
		navy->SetEngagementPause(8 + (GetRandomInteger(UNIT_DRAWS, DRAW_AT_SEA) & 0x7fffffff) % 8);
}
