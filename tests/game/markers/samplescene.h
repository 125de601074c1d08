#pragma once
// What the scene tests over the map of the sample game share: the sample game of a copy
// of data/ started for Germany, a system clock that stands still, the null graphics of
// the scene's size, and the reading of the null back end's draw log.

#include "../../common/fixedclock.h"
#include "../../common/tempfolder.h"
#include "../../engine/graphicstesthelpers.h"
#include "../gamestate/samplegame.h"

#include "country/countrytag.h"
#include "defs/maprenderingoptions.h"
#include "defs/settings.h"
#include "gamestate/gamestart.h"
#include "graphics/device.h"
#include "graphics/kyvgraphics.h"
#include "graphics/nullbackend.h"
#include "graphics/texturehandler.h"
#include "map/map.h"
#include "markers/graphicalmap.h"
#include "platform/posixsysteminterface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace SampleScene
{
// Files are found on disc as the game finds them, on a clock that stands at half a
// second, so that what moves with time (the water, the selection's glow) is drawn the same
// in every run.
class CStillSystemInterface : public CPosixSystemInterface
{
public:
	CClock* CreateClock() override { return new CFixedClock(0.5); }
};

// The sample game of a copy of data/ (in a folder of the name), started for Germany with
// the counters shown by distance; the map options go back at the end.
class CSampleGameBase
{
protected:
	explicit CSampleGameBase(const char* folder) : m_Folder(folder) {}
	void StartGame()
	{
		m_Data = SampleGame::CopyData(m_Folder);
		m_pGame = std::make_unique<SampleGame::CSampleGame>(m_Data);
		ASSERT_TRUE(m_pGame->IsLoaded());
		ASSERT_FALSE(StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull());
		CSettings::GetInstance().GetMapRenderingOptions().SetAlwaysCounters(false);
	}
	void EndGame()
	{
		CMapRenderingOptions& options = CSettings::GetInstance().GetMapRenderingOptions();
		options.SetAlwaysCounters(m_SavedOptions.GetAlwaysCounters());
		m_pGame.reset();
	}

	CTempFolder m_Folder;
	std::filesystem::path m_Data;
	std::unique_ptr<SampleGame::CSampleGame> m_pGame;
	const CMapRenderingOptions m_SavedOptions = CSettings::GetInstance().GetMapRenderingOptions();
};

// The map coloured as the playing screen shows it on entry: seen by Germany, in the
// terrain map mode, with its views textures (the provinces' colours and the fog) written.
inline void ColourAsThePlayingScreen(CGraphicalMap& graphicalMap)
{
	CMap::GetInstance()->SetMapModeCountry(CCountryDataBase::GetInstance().FindTag("GER"));
	graphicalMap.RefreshChangedProvinces(2, {-1});
	ASSERT_TRUE(graphicalMap.SetMapModeByIndex(0));
	graphicalMap.RefreshViewsTextures(true);
}

// A frame of the map begins in the state the playing screen's frame begins in: its
// interface pass, last in every frame, leaves the depth test and depth writes on. Here the
// types, the flag atlas and the text leave them off, and the sea, drawn after the land,
// would cover it.
inline void BeginMapFrame(CKyvGraphics& graphics)
{
	graphics.BeginScene(false);
	CDevice& device = *graphics.GetDevice();
	device.SetRenderState(D3DRS_ZENABLE, 1);
	device.SetRenderState(D3DRS_ZWRITEENABLE, 1);
	device.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000u, 1.0f, 0);
}

// The game's graphics object on the null device, windowed at the size, held by the test's
// graphics holder.
inline CKyvGraphics* MakeNullGraphics(CGraphicsSettings& settings, CDirect3D*& direct3D,
                                      std::unique_ptr<CGraphics>& holder, int width, int height)
{
	CTextureHandler::ResetSlotHint();
	ClearMultiSampleSupport();
	settings.SetSize(width, height);
	settings.SetFullScreen(false);
	direct3D = MakeNullDirect3D(MakeProfile());
	if (!settings.DetectHardware(*direct3D, nullptr))
		return nullptr;
	auto* graphics = new CKyvGraphics(nullptr, &settings, direct3D);
	holder.reset(graphics);
	return graphics;
}

inline std::vector<const SNullDraw*> DrawsOf(const std::vector<SNullDraw>& log, const char* technique)
{
	std::vector<const SNullDraw*> found;
	for (const SNullDraw& draw : log)
		if (draw.technique == technique)
			found.push_back(&draw);
	return found;
}

// The draws that used the texture (as the stage-0 texture or an effect parameter).
inline std::vector<const SNullDraw*> DrawsWith(const std::vector<SNullDraw>& log, const CTexture* texture)
{
	std::vector<const SNullDraw*> found;
	for (const SNullDraw& draw : log)
	{
		bool uses = draw.texture == texture;
		for (const auto& [parameter, bound] : draw.effectTextures)
			uses = uses || bound == texture;
		if (uses && texture != nullptr)
			found.push_back(&draw);
	}
	return found;
}

// The draw's vertices, when its stride is the vertex's size (none otherwise).
template <typename TVertex>
std::vector<TVertex> VerticesOf(const SNullDraw& draw)
{
	std::vector<TVertex> vertices(draw.stride == sizeof(TVertex) ? draw.vertices.size() / sizeof(TVertex) : 0);
	if (!vertices.empty())
		std::memcpy(vertices.data(), draw.vertices.data(), vertices.size() * sizeof(TVertex));
	return vertices;
}
} // namespace SampleScene
