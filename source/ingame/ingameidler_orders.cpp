// The playing screen's part in a unit's order by right click: the orders views it opens
// for a unit and a province, the marks of the orders on the map, the order's sound and
// the Ctrl key, as the units ask for them (units/unitorderscreen.h).
#include "ingame/ingameidler.h"

#include "defs/mappoint.h"
#include "defs/maprenderingoptions.h"
#include "defs/settings.h"
#include "gamestate/currentgamestate.h"
#include "graphics/countertype.h"
#include "graphics/kyvgraphics.h"
#include "graphics/provinceobject.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "markers/graphicalmap.h"
#include "militaryviews/airordersview.h"
#include "militaryviews/landordersview.h"
#include "militaryviews/navalordersview.h"
#include "platform/input.h"
#include "sound/sound.h"
#include "terrain/provincemanager.h"
#include "terrain/projection.h"
#include "terrain/provincegraphics.h"
#include "units/unit.h"
#include "units/unitorderscreen.h"

#include <algorithm>
#include <vector>

namespace
{
// The map's group of the marks of orders.
constexpr int ORDER_MARK_GROUP = 4;
// The projection types of the marks under units.
const char* const PROJECTION_TYPES[] = {"selection_projection", "legal_selection_projection",
                                        "illegal_selection_projection"};

// The running game's playing screen, or null.
CInGameIdler* PlayingScreen()
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	return state != nullptr ? dynamic_cast<CInGameIdler*>(state->GetIdler()) : nullptr;
}

// What a unit's right click asks of the screen reaches the running game's playing screen;
// without one it does nothing.
class CIdlerOrderScreen final : public CUnitOrderScreen
{
public:
	bool IsCtrlDown() const override
	{
		const CInGameIdler* screen = PlayingScreen();
		return screen != nullptr && screen->IsCtrlKeyDown();
	}
	void PlaySoundOnce(const CString& name) override
	{
		if (PlayingScreen() == nullptr)
			return;
		if (CSound* sound = GetSound())
			if (const int index = GetSoundIndex(name, false); index >= 0)
				sound->PlayIfIdle(index);
	}
	void ShowMarker(const CUnit& unit, const CProvince& province, const CString& type) override
	{
		if (CInGameIdler* screen = PlayingScreen())
			screen->ShowOrderMark(unit, province, type);
	}
	void OpenOrdersPanel(EOrdersView kind, CUnit& unit, CProvince& province) override
	{
		if (CInGameIdler* screen = PlayingScreen())
			screen->OpenOrdersPanel(&unit, &province, static_cast<int>(kind));
	}
};

CIdlerOrderScreen g_OrderScreen;
[[maybe_unused]] const bool g_OrderScreenInstalled = (SetUnitOrderScreen(&g_OrderScreen), true);
} // namespace

bool CInGameIdler::IsCtrlKeyDown() const
{
	CKeyboard* keyboard = GetKeyboard();
	return keyboard != nullptr && keyboard->IsCtrlDown();
}

void CInGameIdler::OpenOrdersPanel(CUnit* unit, CProvince* province, int kind)
{
	if (unit == nullptr || province == nullptr)
		return;
	if (m_pOrdersView != nullptr && static_cast<int>(m_pOrdersView->GetViewType()) == kind)
		return;
	CloseOrdersPanel();
	switch (kind)
	{
	case COrdersView::NAVAL:
		m_pOrdersView = std::make_unique<CNavalOrdersView>(this, unit, province);
		break;
	case COrdersView::AIR:
		m_pOrdersView = std::make_unique<CAirOrdersView>(this, unit, province);
		break;
	case COrdersView::LAND:
		m_pOrdersView = std::make_unique<CLandOrdersView>(this, unit, province);
		break;
	default:
		return;
	}
	if (m_pOrdersView->GetState() == COrdersView::KEEPS_RESULT)
		m_pOrdersView->TakeResult(m_OrdersPanelResult);
}

void CInGameIdler::CloseOrdersPanel()
{
	if (m_pOrdersView != nullptr && m_pOrdersView->GetState() == COrdersView::KEEPS_RESULT)
		m_pOrdersView->GetResult(m_OrdersPanelResult);
	m_pOrdersView.reset();
}

void CInGameIdler::SetMapMode15()
{
	OnMapModeButton(CGraphicalMap::AIR_MAP_MODE);
}

void CInGameIdler::ShowAirMissionArea(const CUnit& unit, const CAirOrder& mission)
{
	if (CGraphicalMap* map = GetGraphicalMap())
		map->GetProvinceManager().ColorAirOrderTargets(unit, mission);
}

void CInGameIdler::RefreshViewsTextures(bool flag)
{
	if (CGraphicalMap* map = GetGraphicalMap())
		map->RefreshViewsTextures(flag);
}

void CInGameIdler::ShowOrderMark(const CUnit& unit, const CProvince& province, const CString& type)
{
	CGraphicalMap* map = GetGraphicalMap();
	CProvinceGraphics* record = map != nullptr ? map->GetProvinceObject(province.GetId()) : nullptr;
	CProvinceCollisionObject* mapObject = record != nullptr ? record->GetMapObject() : nullptr;
	if (mapObject == nullptr || map->GetGraphics() == nullptr)
		return;
	CProjectionObject* mark = CreateProjectionObject(*map->GetGraphics(), type, map->GetGroup(ORDER_MARK_GROUP),
	                                                 &map->GetProvinceManager(), mapObject);
	if (mark == nullptr)
		return;
	// At the unit's place in the province, relative to the province's map point.
	CMapPoint point;
	unit.GetMapPositionIn(&province, point);
	const std::pair<int, int> origin = mapObject->GetMapPosition();
	mark->SetPosition3d(CVector3{point.GetX() - static_cast<float>(origin.first), 0.0f,
	                             point.GetY() - static_cast<float>(origin.second)});
	map->AttachToProvinceRecord(*record, mark, false);
	mark->Show();
}

void CInGameIdler::RemoveOrderMarks()
{
	CGraphicalMap* map = GetGraphicalMap();
	if (map == nullptr || map->GetGraphics() == nullptr)
		return;
	// The marks handed over already are the graphics object's to delete.
	CObjectGroup& group = map->GetGroup(ORDER_MARK_GROUP);
	std::vector<CProjectionObject*> left;
	for (CGraphicalObject* object : group.GetObjects())
		if (auto* mark = dynamic_cast<CProjectionObject*>(object); mark != nullptr && !mark->IsHandedOver())
			left.push_back(mark);
	for (CProjectionObject* mark : left)
		map->GetGraphics()->DeleteObject(mark, &group);
}

void CInGameIdler::SetProjectionClock(CClock* clock)
{
	// The waves along the coasts follow the same clock.
	if (CGraphicalMap* map = GetGraphicalMap())
		map->GetProvinceManager().SetWaveClock(clock);
	if (m_pGraphics == nullptr)
		return;
	for (const char* name : PROJECTION_TYPES)
		if (auto* type = dynamic_cast<CProjectionType*>(m_pGraphics->FindObjectType(CString(name))))
			type->SetClock(clock);
	// The selected counters pulse by the same clock.
	if (auto* counters = dynamic_cast<CCounterType*>(m_pGraphics->FindObjectType(CString("unit_counter"))))
		counters->SetClock(clock);
}

