// CInGameIdler's frame drawing: the map through the map camera's view, the 2D interface,
// the timing of each phase, the developer panels the debug flags switch on, and the
// short notices over the frame.

#include "ingame/ingameidler.h"

#include "defs/settings.h"
#include "gamestate/currentgamestate.h"
#include "application/kyvapplication.h"
#include "gamestate/mapcamera.h"
#include "graphics/bitmapfont.h"
#include "graphics/cameraview.h"
#include "graphics/kyvgraphics.h"
#include "gui/gui.h"
#include "gui/guiobject.h"
#include "objects/object3d.h"
#include "log/logstream.h"
#include "map/map.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "map/region.h"
#include "map/theatre.h"
#include "markers/frontmanager.h"
#include "markers/graphicalmap.h"
#include "markers/linehierarchy.h"
#include "platform/profile.h"
#include "sound/sound.h"
#include "terrain/provincegraphics.h"
#include "terrain/provincemanager.h"
#include "country/country.h"
#include "markers/unitgraphics.h"
#include "units/unit.h"
#include "text/localisedtext.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>

namespace
{
// The grey every frame starts from.
constexpr uint32_t FRAME_CLEAR_COLOR = 0xFF808080u;
// Where the debug panels are drawn, in screen pixels.
constexpr float DEBUG_INFO_X = 624.0f;
constexpr float DEBUG_INFO_Y = 200.0f;
constexpr int PROFILING_X = 0;
constexpr int PROFILING_Y = 100;
constexpr int PROFILING_SIZE = 600;
constexpr int PROFILING_MARGIN_X = 10;
constexpr int PROFILING_MARGIN_Y = 20;
constexpr uint32_t PANEL_TEXT_COLOR = 0xFFFFFFFFu;
constexpr const char* PANEL_FONT = "FPS_Font";
constexpr const char* RULE = "--------------------------------------------------\n";

// The drag box's colour outside theatre editing.
constexpr float DRAG_BOX_WHITE[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr float DRAG_BOX_BRIGHTEN = 1.1f;

uint32_t PackBrightened(const float colour[4])
{
	const auto channel = [](float value) {
		return static_cast<uint32_t>(std::clamp(value * DRAG_BOX_BRIGHTEN, 0.0f, 1.0f) * 255.0f + 0.5f);
	};
	return (static_cast<uint32_t>(std::clamp(colour[3], 0.0f, 1.0f) * 255.0f + 0.5f) << 24) |
	       (channel(colour[0]) << 16) | (channel(colour[1]) << 8) | channel(colour[2]);
}

// A time in tenths of a millisecond, truncated.
int TenthsOfMilliseconds(double seconds)
{
	return static_cast<int>(seconds * 10000.0);
}

CString Seconds3(double seconds)
{
	char text[32];
	std::snprintf(text, sizeof(text), "%.3f", seconds);
	return CString(text);
}

// One profiler entry and its subtree: ten spaces a level, the name, the average time of
// a call, the share of the parent's total and the total.
void AppendProfileEntry(CString& text, const CProfileEntry& entry, int depth)
{
	for (int level = 0; level < depth; ++level)
		text += "          ";
	int share = 100;
	if (entry.parent != nullptr && !entry.parent->name.IsEmpty())
	{
		const double parentTotal = GetTotalSeconds(*entry.parent);
		share = parentTotal > 0.0 ? static_cast<int>(GetTotalSeconds(entry) / parentTotal * 100.0 + 0.5) : 0;
	}
	text += entry.name;
	text += ": ";
	text += Seconds3(GetAverageSeconds(entry));
	text += " (";
	text += CString(share);
	text += "%, tot: ";
	text += Seconds3(GetTotalSeconds(entry));
	text += ")\n";
	for (const std::unique_ptr<CProfileEntry>& child : entry.children)
		AppendProfileEntry(text, *child, depth + 1);
}

// The player's country of the running game (null without one).
CBitmapFont* PanelFont(CGraphics& graphics)
{
	return dynamic_cast<CBitmapFont*>(graphics.GetBitmapFont(PANEL_FONT));
}
}  // namespace

void CInGameIdler::RenderFrame()
{
	CKyvGraphics* graphics = m_pGraphics;
	if (graphics == nullptr)
		return;
	CScreenServices& services = CScreenServices::Get();
	CMapRenderingOptions& options = CSettings::GetInstance().GetMapRenderingOptions();
	// The phases are timed on their own clock: with a fixed frame time the game's clock
	// stands still while the frame is drawn.
	CClock* phaseClock = m_pPhaseClock != nullptr ? m_pPhaseClock.get() : m_pClock.get();
	const auto clock = [phaseClock]() { return phaseClock != nullptr ? phaseClock->GetTime() : 0.0; };

	// 1. Everything since the last frame's drawing: the update, the input, the AI.
	double start = clock();
	services.m_PhaseTimes[CScreenServices::PHASE_OTHER] = start - services.m_LastDrawEnd;

	// 2., 3. The view follows the map camera; the map updates what it shows.
	CGraphicalMap* map = GetGraphicalMap();
	CMapCamera* camera = GetCamera();
	const bool withMap = map != nullptr && camera != nullptr && m_pMapView != nullptr;
	if (withMap)
	{
		m_pMapView->CopyCamera(*camera);
		m_pMapView->UpdateFrustum();
	}
	m_Objects3d.Update();
	m_Objects3d.UpdateWorldTransforms();
	start = clock();
	if (withMap && graphics->IsDeviceReady())
	{
		// The figures' counters take the frame: the far counters stand in for the figures
		// above the counter distance.
		m_pUnitGraphics->Update(static_cast<float>(services.m_PhaseTimes[CScreenServices::PHASE_OTHER]),
		                        camera->GetZoom() > options.GetCounterDistance());
		map->Update(*camera, *m_pMapView);
	}
	services.m_PhaseTimes[CScreenServices::PHASE_MAP_UPDATE] = clock() - start;

	// 4. The 3D map, then the two 2D passes.
	start = clock();
	const bool drawn = graphics->HandleLostDevice();
	if (drawn)
	{
		if (graphics->IsWireframe())
			graphics->GetDevice()->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
		if (withMap)
			map->RenderShadows(*camera, *m_pMapView);
		graphics->BeginScene(false);
		graphics->GetDevice()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL,
		                             FRAME_CLEAR_COLOR, 1.0f, 0);
		if (withMap)
		{
			map->DrawTerrain(*camera, *m_pMapView);
			map->DrawMarkers(*camera, *m_pMapView);
			const std::pair<float, float> position = camera->GetPosition();
			if (m_pFrontManager)
				m_pFrontManager->Draw(*m_pMapView, position.first, position.second);
			const float zoom = camera->GetZoom();
			if (m_pLineHierarchy && options.GetRenderHierarchy() &&
			    (options.GetAlwaysCounters() || zoom > options.GetCounterDistance()) && zoom < HIERARCHY_ZOOM)
				m_pLineHierarchy->Draw(*m_pMapView, position.first, position.second,
				                       static_cast<float>(services.m_PhaseTimes[CScreenServices::PHASE_OTHER]));
			DrawDragBox();
			// The screen's own objects, in the scene the map began.
			graphics->RenderFrame(*m_pMapView, m_Objects3d, false);
		}
		else
			m_DrawnDragBoxCorners = 0;
		graphics->GetDevice()->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
		services.m_PhaseTimes[CScreenServices::PHASE_3D] = clock() - start;
		start = clock();
		graphics->Render2d(false);
		services.m_PhaseTimes[CScreenServices::PHASE_2D] = clock() - start;
		start = clock();
		graphics->Render2dOverlay(false);
		services.m_PhaseTimes[CScreenServices::PHASE_2D] += clock() - start;
	}
	else if (m_DeviceUsable)
	{
		// 5. The device is gone: music and sound wait until the reset.
		if (CMusic* music = GetMusic())
			music->TogglePause();
		GetSound()->SetEnabled(false);
		// The camera stands still until the reset's frames are over.
		if (camera != nullptr)
		{
			m_CameraLockSaved = camera->IsScrollLocked();
			camera->SetScrollLocked(true);
		}
		m_DeviceUsable = false;
	}

	// 6. DEBUG INFO.
	if (options.HasDebugFlag(CMapRenderingOptions::DEBUG_INFO))
	{
		ComposeDebugInfo();
		if (CBitmapFont* font = PanelFont(*graphics))
			font->DrawText(m_DebugInfoText, DEBUG_INFO_X, DEBUG_INFO_Y, PANEL_TEXT_COLOR);
	}
	else
		m_DebugInfoText = CString();

	// 7. PROFILING, on screen and/or written to the log once.
	const bool profilingShown = options.HasDebugFlag(CMapRenderingOptions::DEBUG_PROFILING);
	const bool profilingLogged = options.HasDebugFlag(CMapRenderingOptions::DEBUG_PROFILING_LOG);
	if (profilingShown || profilingLogged)
	{
		ComposeProfiling();
		if (profilingShown)
		{
			if (CBitmapFont* font = PanelFont(*graphics))
			{
				graphics->SetWorldTransform(CMatrix4x4::Identity());
				int screenSize[2] = {};
				font->PushColor(PANEL_TEXT_COLOR);
				font->DrawText(m_ProfilingText, CBitmapFont::ALIGN_LEFT, 0, PROFILING_X, PROFILING_Y, PROFILING_SIZE,
				               PROFILING_SIZE, PROFILING_MARGIN_X, PROFILING_MARGIN_Y, screenSize);
				font->PopColor();
			}
		}
		if (profilingLogged)
		{
			MakeLogStream("kyvidler", __LINE__, LOG_APPLICATION_DEBUG) << m_ProfilingText;
			options.ClearDebugFlag(CMapRenderingOptions::DEBUG_PROFILING_LOG);
		}
	}
	else
		m_ProfilingText = CString();

	// 8. The notices over a drawn frame, then the frame is shown.
	m_DrawnNotices = 0;
	if (drawn)
	{
		DrawNotices();
		graphics->EndScene();
		graphics->Present();
	}

	// 9. Served requests are seen once, drawn or not.
	m_ScreenshotTaken = false;
	m_MapSaved = false;
	graphics->UpdateTimedObjects();
	services.m_LastDrawEnd = clock();
}

CGraphicalObject* CInGameIdler::CreateMapObject(const CString& typeName)
{
	CGraphicalObject* object = m_pGraphics != nullptr ? m_pGraphics->CreateObject(typeName, nullptr) : nullptr;
	if (object == nullptr)
		return nullptr;
	m_Objects3d.AddChild(object);
	object->Show();
	return object;
}

void CInGameIdler::ComposeDebugInfo()
{
	CScreenServices& services = CScreenServices::Get();
	int averages[CScreenServices::PHASE_COUNT] = {};
	for (int phase = 0; phase < CScreenServices::PHASE_COUNT; ++phase)
	{
		int* history = services.m_TimingHistory[phase];
		for (int index = CScreenServices::TIMING_HISTORY - 1; index > 0; --index)
			history[index] = history[index - 1];
		history[0] = TenthsOfMilliseconds(services.m_PhaseTimes[phase]);
		int sum = 0;
		for (int index = 1; index < CScreenServices::TIMING_HISTORY; ++index)
			sum += history[index];
		averages[phase] = sum / (CScreenServices::TIMING_HISTORY - 1);
	}
	static const char* const LABELS[CScreenServices::PHASE_COUNT] = {
	    "  Other Time:                  ", "  GraphicalMapUpdate:  ", "  3D Render Time:               ",
	    "  2D Render Time:               "};

	CString& text = m_DebugInfoText;
	text = "                    DEBUG INFO\n";
	text += RULE;
	text += "\n";
	for (int phase = 0; phase < CScreenServices::PHASE_COUNT; ++phase)
	{
		text += LABELS[phase];
		text += CString(services.m_TimingHistory[phase][0]);
		text += "   Average: ";
		text += CString(averages[phase]);
		text += "\n";
	}
	text += "\n";
	text += "  Quads rendered:      ";
	text += CString(CProvinceManager::GetQuadsRendered());
	text += "\n";
	text += "  Rendered Objects:    ";
	text += CString(g_DrawnObjects3d);
	text += "\n";
	text += "  Rendered 2d Objects: ";
	text += CString(g_DrawnObjects2d);
	text += "\n\n";
	text += "  Num Visible Quads: ";
	CGraphicalMap* map = GetGraphicalMap();
	text += CString(map != nullptr ? static_cast<int>(map->GetProvinceManager().GetVisibleQuads().size()) : 0);
	text += "\n\n";
	SScreenPoint mouse{};
	if (CMouse* pointer = GetMouse())
		mouse = pointer->GetPosition();
	text += "  Current mouse position ";
	text += CString(mouse.x);
	text += " ";
	text += CString(mouse.y);
	text += "\n";
	text += "  GFX Objects: ";
	text += CString(m_pGraphics != nullptr ? m_pGraphics->GetOwnedObjectCount() : 0);
	text += "\n";
	CGui* gui = GetCurrentGui();
	text += "  GUI Objects: ";
	text += CString(gui != nullptr ? gui->GetObjectCount() : 0);
	text += "\n";
	if (gui != nullptr && gui->GetHoverObject() != nullptr)
	{
		text += "  GUI Object under mouse: ";
		text += gui->GetHoverObject()->GetName();
		text += "\n";
	}
	text += RULE;
}

void CInGameIdler::ComposeProfiling()
{
	CString& text = m_ProfilingText;
	text = "                    PROFILING\n";
	text += RULE;
	for (const std::unique_ptr<CProfileEntry>& entry : GetProfileRoot().children)
		AppendProfileEntry(text, *entry, 0);
	text += RULE;
}

void CInGameIdler::DrawNotices()
{
	CScreenServices& services = CScreenServices::Get();
	const SGrammar language = CSettings::GetTextSettings();
	const auto notice = [this](const char* key, const SGrammar& settings) {
		m_pGraphics->Begin2D();
		m_pGraphics->DrawLoadingText(CLocalisedText(key).Format(settings));
	};
	if (IsAutosaveArmed())
	{
		notice("AUTOSAVING", language);
		m_DrawnNotices |= NOTICE_AUTOSAVING;
	}
	if (m_ScreenshotTaken)
		services.m_ScreenshotNoticeFrames = NOTICE_FRAMES;
	if (services.m_ScreenshotNoticeFrames > 0)
	{
		--services.m_ScreenshotNoticeFrames;
		notice("SCREENSHOT_TAKEN", language);
		m_DrawnNotices |= NOTICE_SCREENSHOT;
	}
	if (m_MapSaved)
		services.m_MapSavedNoticeFrames = NOTICE_FRAMES;
	if (services.m_MapSavedNoticeFrames > 0)
	{
		--services.m_MapSavedNoticeFrames;
		notice("MAP_SAVED", language);
		m_DrawnNotices |= NOTICE_MAP_SAVED;
	}
}

void CInGameIdler::DrawDragBox()
{
	m_DrawnDragBoxCorners = 0;
	CMapCamera* camera = GetCamera();
	if (!m_Dragging || !m_ButtonDownOnMap || !m_pLineDrawer || camera == nullptr || !m_pMapView)
		return;
	int x = 0;
	int y = 0;
	if (!PickMapPoint(x, y))
		return;
	// The corners on the map plane around the camera's position, through the view's
	// matrices onto the screen.
	const std::pair<float, float> position = camera->GetPosition();
	CMatrix4x4 viewProjection;
	CMatrix4x4::Multiply(m_pMapView->GetCamera().GetViewMatrix(), viewProjection,
	                     m_pMapView->GetCamera().GetProjectionMatrix());
	const float startX = static_cast<float>(m_DragStartX) - position.first;
	const float startZ = static_cast<float>(m_DragStartY) - position.second;
	const float endX = static_cast<float>(x) - position.first;
	const float endZ = static_cast<float>(y) - position.second;
	const CVector3 corners[5] = {{startX, 0.0f, startZ}, {endX, 0.0f, startZ}, {endX, 0.0f, endZ},
	                             {startX, 0.0f, endZ}, {startX, 0.0f, startZ}};
	const float width = static_cast<float>(m_pMapView->GetViewportWidth());
	const float height = static_cast<float>(m_pMapView->GetViewportHeight());
	for (int index = 0; index < 5; ++index)
	{
		const CVector3 clip = TransformCoord(corners[index], viewProjection);
		m_DragBoxCorners[index] = {(clip.x + 1.0f) * 0.5f * width, (1.0f - clip.y) * 0.5f * height};
	}

	// In theatre editing the box takes the edited theatre's colour.
	const bool painting = m_MapMode == THEATRE_EDIT_MAP_MODE;
	const CColor base = painting ? EditedTheatreColour() : CColor(DRAG_BOX_WHITE[0], DRAG_BOX_WHITE[1],
	                                                               DRAG_BOX_WHITE[2], DRAG_BOX_WHITE[3]);
	const float colour[4] = {base.GetRed(), base.GetGreen(), base.GetBlue(), base.GetAlpha()};
	CDevice* device = m_pGraphics->GetDevice();
	m_pLineDrawer->SetWidth(DRAG_BOX_WIDTH);
	m_pLineDrawer->Begin();
	device->SetRenderState(D3DRS_ZENABLE, 0);
	device->SetRenderState(D3DRS_ZWRITEENABLE, 0);
	m_DragBoxColor = PackBrightened(colour);
	m_pLineDrawer->Draw(m_DragBoxCorners, 5, m_DragBoxColor);
	device->SetRenderState(D3DRS_ZENABLE, 1);
	device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
	m_pLineDrawer->End();
	m_DrawnDragBoxCorners = 5;
	if (painting)
		PaintTheatreBox(x, y, base);
}

namespace
{
// A theatre's place in the country's list of theatres; the list's length when absent.
size_t TheatreIndex(const CCountry& country, const CID& theatre)
{
	size_t index = 0;
	for (const CTheatre* entry : country.GetTheatres())
	{
		if (entry != nullptr && entry->GetId() == theatre)
			return index;
		++index;
	}
	return index;
}

// The map's colour of the theatre at that place, or the fallback beyond the map's colours.
CColor TheatreColour(size_t index, const CColor& fallback)
{
	const CMap* map = CMap::GetInstance();
	if (map == nullptr || index >= map->GetRegions().size() || map->GetRegions()[index] == nullptr)
		return fallback;
	return map->GetRegions()[index]->GetColor();
}
}  // namespace

CColor CInGameIdler::EditedTheatreColour() const
{
	const CUnit* unit = GetSelectedUnit();
	const CTheatre* theatre = unit != nullptr ? unit->GetTheatre() : nullptr;
	const CCountry* player = GetPlayerCountry();
	if (theatre == nullptr || player == nullptr)
		return TheatreColour(SIZE_MAX, UNLISTED_THEATRE_COLOUR);
	return TheatreColour(TheatreIndex(*player, theatre->GetId()), UNLISTED_THEATRE_COLOUR);
}

void CInGameIdler::PaintTheatreBox(int x, int y, const CColor& base)
{
	// The brush waits until the mouse has gone more than two whole units from where it
	// last painted; that point outlives the drag.
	if (std::abs(x - m_LastPaintX) <= PAINT_THRESHOLD && std::abs(y - m_LastPaintY) <= PAINT_THRESHOLD)
		return;
	m_LastPaintX = x;
	m_LastPaintY = y;
	const int left = std::min(x, m_DragStartX) - PAINT_TOLERANCE;
	const int right = std::max(x, m_DragStartX) + PAINT_TOLERANCE;
	const int bottom = std::min(y, m_DragStartY) - PAINT_TOLERANCE;
	const int top = std::max(y, m_DragStartY) + PAINT_TOLERANCE;
	const CUnit* unit = GetSelectedUnit();
	const CTheatre* edited = unit != nullptr ? unit->GetTheatre() : nullptr;
	CCountry* player = GetPlayerCountry();
	CGraphicalMap* map = GetGraphicalMap();
	if (edited == nullptr || player == nullptr || map == nullptr)
		return;
	CProvinceManager& manager = map->GetProvinceManager();
	const uint32_t picked = base.GetARGB();
	bool changed = false;
	for (const int id : player->GetControlledProvinces())
	{
		const CProvince* province = CProvince::FindById(id);
		const CProvinceTemplate* shape = province != nullptr ? province->GetTemplate() : nullptr;
		if (shape == nullptr || province->GetTheatre() == edited->GetId() || province->GetOwnerArea() == nullptr ||
		    !province->GetOwnerArea()->IsValid())
			continue;
		const SPixel centre = shape->GetUnitPosition();
		const bool inside = centre.x >= left && centre.x <= right && centre.y >= bottom && centre.y <= top;
		const auto listed = std::find(m_TheatreEditList.begin(), m_TheatreEditList.end(), id);
		CProvinceGraphics* record = manager.GetProvinceObject(id);
		if (inside && listed == m_TheatreEditList.end())
		{
			m_TheatreEditList.push_back(id);
			if (record != nullptr)
				record->SetColors(picked, picked);
			changed = true;
		}
		else if (!inside && listed != m_TheatreEditList.end())
		{
			// Left by the box: back to its own theatre's colour.
			m_TheatreEditList.erase(listed);
			const uint32_t own =
			    TheatreColour(TheatreIndex(*player, province->GetTheatre()), DROPPED_PROVINCE_COLOUR).GetARGB();
			if (record != nullptr)
				record->SetColors(own, own);
			changed = true;
		}
	}
	if (changed)
		manager.RefreshViewsTextures(false);
}
