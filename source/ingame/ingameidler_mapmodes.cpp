// CInGameIdler's map modes over time: the stack a mode waits on while a passing mode
// (theatre editing) is shown, the per-mode refresh requests, and the frame's refresh that
// colours the map again when the game data behind the current mode changed.

#include "ingame/ingameidler.h"

#include "map/map.h"
#include "markers/graphicalmap.h"
#include "terrain/provincemanager.h"

#include <vector>

namespace
{
// The modes a refresh request applies again; the others only change by the player or by
// the dirty flags.
bool IsRequestRefreshed(int mode)
{
	return mode == 1 || mode == 2 || (mode >= 4 && mode <= 9);
}

// The modes that colour by country data.
bool IsCountryDataMode(int mode)
{
	return mode == 1 || mode == 2 || mode == 4 || mode == 5 || mode == 7 || mode == 8 || mode == 9;
}
}  // namespace

void CInGameIdler::SetMapMode(int mode)
{
	// The air and naval modes show their icons while they are on: entering one shows its
	// icons, leaving it hides them (18 to 19 leaves the air mode first, 19 to 18 enters the
	// air mode first).
	if (CGraphicalMap* map = GetGraphicalMap())
	{
		CProvinceManager& provinces = map->GetProvinceManager();
		if (mode == CGraphicalMap::AIR_MAP_MODE)
			provinces.ShowAirEventMarkers();
		else
		{
			if (m_MapMode == CGraphicalMap::AIR_MAP_MODE)
				provinces.HideAirEventMarkers();
			if (mode == CGraphicalMap::NAVAL_MAP_MODE)
				provinces.ShowNavalEventMarkers();
		}
		if (m_MapMode == CGraphicalMap::NAVAL_MAP_MODE && mode != CGraphicalMap::NAVAL_MAP_MODE)
			provinces.HideNavalEventMarkers();
	}
	m_MapMode = mode;
	if (CMap* map = CMap::GetInstance())
		map->SetMapMode(mode);
}

void CInGameIdler::PushMapMode()
{
	m_MapModeStack.push_back(m_MapMode);
}

void CInGameIdler::PopMapMode()
{
	if (m_MapModeStack.empty())
		return;
	const int mode = m_MapModeStack.back();
	m_MapModeStack.pop_back();
	// The modes without a handler of their own (the reference, theatre editing and the
	// unused 15 and 16) give way to the terrain.
	OnMapModeButton(GetButtonOfMapMode(mode) != 0 ? mode : 0);
}

void CInGameIdler::RequestMapModeRefresh(int mode)
{
	if (mode >= 0 && mode < MAP_MODE_SLOTS)
		m_MapModeRefresh[static_cast<size_t>(mode)] = 1;
}

void CInGameIdler::UpdateMapModeRefresh()
{
	CGraphicalMap* map = GetGraphicalMap();
	// The frame's requests of the current mode.
	bool knowledgeDone = false;
	if (m_MapMode >= 0 && m_MapMode < MAP_MODE_SLOTS && m_MapModeRefresh[static_cast<size_t>(m_MapMode)] != 0)
	{
		if (IsRequestRefreshed(m_MapMode))
		{
			OnMapModeButton(m_MapMode);
			knowledgeDone = m_MapMode == 6;
		}
		else if (m_MapMode == THEATRE_EDIT_MAP_MODE && map != nullptr)
		{
			map->GetProvinceManager().ColorTheatreEditMode();
			map->RefreshViewsTextures(false);
		}
	}
	m_MapModeRefresh.fill(0);

	// What the game changed since the last frame.
	const int flags = GetDirtyFlags();
	if (flags == 0)
		return;
	auto reapplyKnowledge = [&]() {
		if (m_MapMode == 6 && !knowledgeDone)
		{
			OnMapModeButton(6);
			knowledgeDone = true;
		}
	};
	if ((flags & 0x100) != 0)
	{
		if (IsCountryDataMode(m_MapMode))
			OnMapModeButton(m_MapMode);
		else
			reapplyKnowledge();
	}
	if ((flags & 0x2) != 0)
		reapplyKnowledge();
	if ((flags & 0xf) != 0)
	{
		reapplyKnowledge();
		// Only the visibility changed: the terrain looks the same.
		if (flags != 0x2 && m_MapMode == 0)
			OnMapModeButton(0);
		if (m_MapMode == 11)
			OnMapModeButton(11);
		if (map != nullptr)
		{
			m_RefreshIds.assign(GetRefreshQueue().begin(), GetRefreshQueue().end());
			map->RefreshChangedProvinces(flags & 0xf, m_RefreshIds);
		}
	}
	if ((flags & 0x200) != 0 && map != nullptr)
		map->RefreshViewsTextures(false);
	ClearDirtyFlags();
}

bool CInGameIdler::OnNewDay()
{
	// The supply mode follows the day's throughput; the air and naval modes their icons.
	if (m_MapMode == 4)
		OnMapModeButton(4);
	if (CGraphicalMap* map = GetGraphicalMap())
		map->RefreshEventMarkers();
	CheckAutosaveDue();
	return true;
}
