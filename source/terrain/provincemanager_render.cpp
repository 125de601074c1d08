// The map's frame: the render sequence (the passes and the province manager's groups,
// by layer bits and zoom bands) and the passes themselves (terrain, beaches, borders,
// water in three copies across the seam, water borders, trees, labels).
#include "terrain/provincemanager.h"

#include "defs/directorysettings.h"
#include "defs/maprenderingoptions.h"
#include "gamestate/mapcamera.h"
#include "graphics/bitmapfont.h"
#include "graphics/cameraview.h"
#include "graphics/effect.h"
#include "graphics/effecthandler.h"
#include "graphics/graphicssettings.h"
#include "graphics/kyvgraphics.h"
#include "graphics/texturehandler.h"
#include "gui/objectgroup.h"
#include "map/map.h"
#include "map/provincetemplate.h"
#include "terrain/beachmanager.h"
#include "terrain/mapmarkerhost.h"
#include "terrain/provincegraphics.h"
#include "terrain/rivermanager.h"
#include "platform/systeminterface.h"
#include "terrain/viewstexturemanager.h"

#include <cmath>
#include <cstring>

namespace
{
// Direct3D 9 takes a float state such as the mip LOD bias through an integer argument that carries
// the float's bit pattern. A plain cast would convert the value instead. For example, -1.5f comes
// out as 0xBFC00000.
uint32_t FloatBits(float value)
{
	uint32_t bits = 0;
	std::memcpy(&bits, &value, sizeof(bits));
	return bits;
}

// The position in this list is the index into the terrain handles' techniques: TakeTerrainHandles
// stores the handle of name i at place i and the passes pick it with a TECHNIQUE_ constant. A name
// added or moved here therefore needs the same change in those constants and in the loop's count
// of 9.
const char* const TERRAIN_TECHNIQUES[] = {"TerrainShader_Graphical", "TerrainShader_General",
                                          "TerrainShader_General_Low", "TerrainShader_Border",
                                          "BeachShader_Graphical",   "BeachShader_General",
                                          "BeachShader_General_Low", "PTIShader",
                                          "TreeShader"};
// Listed in the order of EWaterTechnique, which indexes the handles DrawWater takes from these
// names. Each plain technique is followed by its colour variant for the overlay display modes.
const char* const WATER_TECHNIQUES[] = {"WaterFar",  "WaterFarColor",  "WaterSimple",
                                        "WaterSimpleColor", "WaterNear", "WaterNearColor"};
enum EWaterTechnique
{
	WATER_FAR,
	WATER_FAR_COLOR,
	WATER_SIMPLE,
	WATER_SIMPLE_COLOR,
	WATER_NEAR,
	WATER_NEAR_COLOR
};

// The handle is looked up by name on each call, and an effect without such a parameter is passed
// over silently. A misspelt name therefore shows up only as a value that never reaches the shader.
// The matrix and texture versions below behave the same way.
void SetFloatByName(CEffect& effect, const char* name, float value)
{
	if (const D3DXHANDLE handle = effect.GetParameterByName(0, name))
		effect.SetFloat(handle, value);
}

void SetMatrixByName(CEffect& effect, const char* name, const CMatrix4x4& matrix)
{
	if (const D3DXHANDLE handle = effect.GetParameterByName(0, name))
		effect.SetMatrix(handle, matrix);
}

void SetTextureByName(CEffect& effect, const char* name, CTexture* texture)
{
	if (const D3DXHANDLE handle = effect.GetParameterByName(0, name))
		effect.SetTexture(handle, texture);
}

// As SetTextureByName with a handle taken before (0: the effect has no such texture).
void SetTextureIfAny(CEffect& effect, D3DXHANDLE handle, CTexture* texture)
{
	// A zero handle must not reach the effect, so textures that only some versions of an effect
	// declare can be offered without a check by the caller.
	if (handle)
		effect.SetTexture(handle, texture);
}
} // namespace

// --- effects

void CProvinceManager::LoadEffects()
{
	// The three members keep the effect handler's slots, which the passes turn into effects again
	// with GetEffect. The names given here are also the keys by which TakeBordersHandles and
	// TakeTerrainHandles find their effects, so both places have to agree.
	CEffectHandler& effects = m_pGraphics->GetEffectHandler();
	CDevice* device = m_pGraphics->GetDevice();
	m_BordersEffect = effects.LoadEffect(ResolveGraphicsFile("/FX/borders_2_0.fx"), "Borders", device);
	m_TerrainEffect = effects.LoadEffect(ResolveGraphicsFile("/FX/terrain_2_0.fx"), "TerrainShader", device);
	m_WaterEffect = effects.LoadEffect(ResolveGraphicsFile("/FX/water.fx"), "WaterShader", device);
	// Handles belong to a loaded effect, so they are taken after the loading and have to be taken
	// again whenever the effects are loaded anew. The water effect has no step here because
	// DrawWater looks up its names on each call.
	TakeBordersHandles();
	TakeTerrainHandles();
}

void CProvinceManager::TakeTerrainHandles()
{
	// Cleared before the lookup, so that when the effect is missing no handle of an earlier effect
	// stays behind.
	m_TerrainHandles = STerrainHandles{};
	CEffect* effect = m_pGraphics->GetEffectHandler().GetEffectByName("TerrainShader");
	if (!effect)
		return;
	STerrainHandles& h = m_TerrainHandles;
	const char* const textures[4] = {"tex0", "tex1", "tex2", "tex3"};
	for (int index = 0; index < 4; ++index)
		h.tex[index] = effect->GetParameterByName(0, textures[index]);
	h.worldViewProjection = effect->GetParameterByName(0, "WorldViewProjectionMatrix");
	h.world = effect->GetParameterByName(0, "WorldMatrix");
	h.view = effect->GetParameterByName(0, "ViewMatrix");
	h.projection = effect->GetParameterByName(0, "ProjectionMatrix");
	h.lightDirection = effect->GetParameterByName(0, "LightDirection");
	h.colorMapHeight = effect->GetParameterByName(0, "ColorMapHeight");
	h.colorMapWidth = effect->GetParameterByName(0, "ColorMapWidth");
	h.colorMapTextureHeight = effect->GetParameterByName(0, "ColorMapTextureHeight");
	h.colorMapTextureWidth = effect->GetParameterByName(0, "ColorMapTextureWidth");
	h.mapWidth = effect->GetParameterByName(0, "MapWidth");
	h.mapHeight = effect->GetParameterByName(0, "MapHeight");
	h.borderWidth = effect->GetParameterByName(0, "BorderWidth");
	h.borderHeight = effect->GetParameterByName(0, "BorderHeight");
	h.absoluteWorld = effect->GetParameterByName(0, "AbsoluteWorldMatrix");
	h.indexOffset[0] = effect->GetParameterByName(0, "TerrainIndexOffsetX");
	h.indexOffset[1] = effect->GetParameterByName(0, "TerrainIndexOffsetY");
	h.indexSize[0] = effect->GetParameterByName(0, "TerrainIndexSizeX");
	h.indexSize[1] = effect->GetParameterByName(0, "TerrainIndexSizeY");
	// The numbering shifts by four here: passTex[0] is the shader's tex4 and passTex[3] its tex7.
	// The first four textures sit in tex under their own numbers.
	const char* const passTextures[4] = {"tex4", "tex5", "tex6", "tex7"};
	for (int index = 0; index < 4; ++index)
		h.passTex[index] = effect->GetParameterByName(0, passTextures[index]);
	h.alpha = effect->GetParameterByName(0, "vAlpha");
	// These three are arrays in the shader with one element per quad of a batch run.
	// DrawTerrainBatches fills them, while the beaches and borders go quad by quad through
	// SetQuadParameters.
	h.quadWorldViewProjection = effect->GetParameterByName(0, "TerrainQuadWorldViewProjection");
	h.quadPlace = effect->GetParameterByName(0, "TerrainQuadPlace");
	h.quadIndex = effect->GetParameterByName(0, "TerrainQuadIndex");
	for (int index = 0; index < 9; ++index)
		h.techniques[index] = effect->GetTechniqueByName(TERRAIN_TECHNIQUES[index]);
}

// Both handles go back to zero first. With a zero technique DrawWaterBorders draws nothing, so a
// missing effect turns that pass off without an error.
void CProvinceManager::TakeBordersHandles()
{
	m_BordersWorldViewProjection = 0;
	m_WaterBorderTechnique = 0;
	if (CEffect* effect = m_pGraphics->GetEffectHandler().GetEffectByName("Borders"))
	{
		m_BordersWorldViewProjection = effect->GetParameterByName(0, "WorldViewProjectionMatrix");
		m_WaterBorderTechnique = effect->GetTechniqueByName("WaterBorderShader");
	}
}

// --- the render sequence

void CProvinceManager::Render(CMapCamera& camera, CCameraView& view)
{
	// The layer bits tested below are 0x1 trees, 0x2 province borders, 0x8 labels, 0x10 groups G4
	// and G5, 0x20 groups G14 and G16, 0x80 rivers, 0x100 water and 0x200 water borders. Terrain,
	// beaches and waves have no bit and do not depend on the mask.
	const uint32_t mask = m_pOptions->GetEffectiveLayerMask();
	m_pGraphics->SetCurrentCameraView(&view);
	// The passes read the camera and view from these members, not from arguments, so both must be
	// set before the first pass. They keep pointing at the caller's objects after the return.
	m_pCamera = &camera;
	m_pCameraView = &view;
	CDevice* device = m_pGraphics->GetDevice();
	if (!device)
		return;
	const float zoom = camera.GetZoom();
	// Trees and labels are drawn only below this height. At a zoom of exactly 100 they are already
	// gone.
	const bool near = zoom < 100.0f;
	const CMatrix4x4& viewMatrix = view.GetCamera().GetViewMatrix();
	const CMatrix4x4& projection = view.GetCamera().GetProjectionMatrix();
	// The viewport and the fixed-function transforms serve what is drawn without an effect, such
	// as the labels. The effect passes take their matrices as shader parameters.
	device->SetViewport(view.GetViewport());
	device->SetTransform(D3DTS_WORLD, CMatrix4x4::Identity());
	device->SetTransform(D3DTS_VIEW, viewMatrix);
	device->SetTransform(D3DTS_PROJECTION, projection);
	for (uint32_t sampler = 0; sampler < 2; ++sampler)
	{
		device->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
		device->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
		device->SetSamplerState(sampler, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
	}
	device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
	// The opaque terrain comes first because the blended passes after it mix with the colours
	// already in the target. It also sets parameters of the terrain effect that the beach and
	// border passes rely on later in the frame.
	DrawTerrain();
	const int band = GetZoomBand(zoom, m_pMap->GetTerrainSheetHeights());
	DrawBeaches();
	device->SetTransform(D3DTS_WORLD, CMatrix4x4::Identity());
	device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
	// The ripples flow by the waves' clock: the screen's fixed frame time where it has one.
	if ((mask & 0x80) && m_pRiverManager)
		m_pRiverManager->Draw(camera, view, static_cast<float>(m_pWaveClock ? m_pWaveClock->GetTime() : GetClockTime()));
	// The cutoff itself is excluded: at a zoom equal to it the borders are no longer drawn.
	if ((mask & 0x2) && m_pBorderManager && zoom < m_pMap->GetBorderCutoff())
		DrawProvinceBorders();
	// Rivers and borders are optional, so the world matrix and depth writing are set again here,
	// and the water starts from the same state whether or not they ran.
	device->SetTransform(D3DTS_WORLD, CMatrix4x4::Identity());
	device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
	if (mask & 0x100)
		DrawWater();
	device->SetRenderState(D3DRS_ZENABLE, 1);
	if (m_pBeachManager && m_WavesCreated)
		m_pBeachManager->Draw(*this, camera, view, m_VisibleQuads);
	if ((mask & 0x200) && m_pBorderManager)
		DrawWaterBorders();
	if (near && (mask & 0x1))
		DrawTrees();
	// The country names: above the lowest zoom band, in the map modes drawn from the
	// province colours (not the graphical display mode).
	if (band > 0 && m_pOptions->GetDisplayMode() != 0 && m_pGraphicalMap)
	{
		device->SetRenderState(D3DRS_TEXTUREFACTOR, COUNTRY_NAME_FACTOR);
		const std::pair<float, float> position = camera.GetPosition();
		m_pGraphicalMap->DrawCountryNames(position.first, position.second);
		device->SetTransform(D3DTS_WORLD, CMatrix4x4::Identity());
	}
	if (mask & 0x10)
	{
		// G5 appears only while the camera is lower than the counter distance, whereas G4 is drawn
		// at any zoom. Each group is refilled just before it is drawn, so G5 is not refilled in
		// frames that leave it out.
		if (m_pOptions->GetCounterDistance() > zoom)
		{
			m_Groups[GROUP_G5]->RefillPending();
			m_pGraphics->RenderFrame(view, *m_Groups[GROUP_G5], false);
		}
		m_Groups[GROUP_G4]->RefillPending();
		m_pGraphics->RenderFrame(view, *m_Groups[GROUP_G4], false);
	}
	if (near && (mask & 0x8))
	{
		DrawProvinceTexts();
		// SetMapTextStates switches depth testing and writing off and DrawProvinceTexts does not
		// switch them on again, so it is done here before the groups are drawn.
		device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
		device->SetRenderState(D3DRS_ZENABLE, 1);
	}
	// G14 needs its layer bit, but G17 follows the map mode flag alone and shows even when bit
	// 0x20 is clear.
	if (zoom < 500.0f)
	{
		if (mask & 0x20)
			m_pGraphics->RenderFrame(view, *m_Groups[GROUP_G14], false);
		if (m_pOptions->GetMapModeFlag())
			m_pGraphics->RenderFrame(view, *m_Groups[GROUP_G17], false);
	}
	// This stands outside the zoom test above, so G16 is drawn at any height while its map mode is
	// active.
	if ((mask & 0x20) && m_pMap->GetMapMode() == 11)
		m_pGraphics->RenderFrame(view, *m_Groups[GROUP_G16], false);
	// One set bit of any kind is enough for G15. It is missing only when the whole mask is zero.
	if (mask != 0)
		m_pGraphics->RenderFrame(view, *m_Groups[GROUP_G15], false);
	// The frame ends in a fixed state whichever passes ran. Without this, blending could stay on,
	// since DrawWater for one leaves it enabled.
	device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
	device->SetRenderState(D3DRS_ZENABLE, 1);
	device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
	device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
}

// The camera and view are stored even when no shadows follow. The terrain is drawn again from the
// visible quads with the first light of group G0, and EndShadowReceive is called only after a
// BeginShadowReceive that succeeded.
void CProvinceManager::RenderShadows(CMapCamera& camera, CCameraView& view)
{
	m_pCamera = &camera;
	m_pCameraView = &view;
	const CGraphicsSettings* settings = m_pGraphics->GetSettings();
	if (!settings || !settings->HasShadows() || m_Groups[GROUP_G0]->GetLights().empty())
		return;
	if (m_pGraphics->BeginShadowReceive(view.GetCamera(), *m_Groups[GROUP_G0]->GetLights().front()))
	{
		DrawTerrainForSharedEffect();
		m_pGraphics->EndShadowReceive();
	}
}

// --- common parameters

void CProvinceManager::SetCommonTerrainParameters(CEffect& effect, bool sizesOnly)
{
	// With sizesOnly set, only the colour map and map sizes are written. Beaches and borders use
	// that form: they set view and projection inside their own pass, and the other values stay in
	// the effect as DrawTerrain left them earlier in the frame. The camera view must be set, as it
	// is used at once.
	const STerrainHandles& h = m_TerrainHandles;
	const CCamera& camera = m_pCameraView->GetCamera();
	if (!sizesOnly)
	{
		if (h.view)
			effect.SetMatrix(h.view, camera.GetViewMatrix());
		if (h.projection)
			effect.SetMatrix(h.projection, camera.GetProjectionMatrix());
		if (h.lightDirection && m_pMapLight)
		{
			const CVector3 direction = m_pMapLight->GetDirection();
			// The fourth component is 0 because this is a direction, which a matrix's translation
			// must not move.
			effect.SetVector(h.lightDirection, CVector4{direction.x, direction.y, direction.z, 0.0f});
		}
	}
	effect.SetFloat(h.colorMapWidth, static_cast<float>(m_ColorMapWidth));
	effect.SetFloat(h.colorMapHeight, static_cast<float>(m_ColorMapHeight));
	if (!sizesOnly)
	{
		// The shader gets both the size of the colour map and the size rounded up to a power of
		// two for the texture holding it, so it can tell the used part from the padding.
		effect.SetFloat(h.colorMapTextureWidth, static_cast<float>(NextPowerOfTwo(static_cast<uint32_t>(m_ColorMapWidth))));
		effect.SetFloat(h.colorMapTextureHeight,
		                static_cast<float>(NextPowerOfTwo(static_cast<uint32_t>(m_ColorMapHeight))));
	}
	effect.SetFloat(h.mapWidth, static_cast<float>(m_pMap->GetWidth()));
	effect.SetFloat(h.mapHeight, static_cast<float>(m_pMap->GetHeight()));
	if (!sizesOnly)
	{
		effect.SetFloat(h.borderWidth, static_cast<float>(QUAD_SIZE));
		effect.SetFloat(h.borderHeight, static_cast<float>(QUAD_SIZE));
	}
}

// The shader's WorldMatrix receives the camera-relative matrix, while the true map position goes
// to AbsoluteWorldMatrix. The two must not be swapped. When called inside a pass, the values reach
// the draw only after CommitChanges.
void CProvinceManager::SetQuadParameters(CEffect& effect, const SMapQuad& quad)
{
	if (m_TerrainHandles.worldViewProjection)
		effect.SetMatrix(m_TerrainHandles.worldViewProjection, quad.worldViewProjection);
	if (m_TerrainHandles.world)
		effect.SetMatrix(m_TerrainHandles.world, quad.cameraRelative);
	if (m_TerrainHandles.absoluteWorld)
		effect.SetMatrix(m_TerrainHandles.absoluteWorld, quad.world);
}

// Binds one quad's own index texture with the origin and size of its box. The batched terrain does
// not use it, as there an atlas takes the place of these textures. A quad without such a texture
// leaves the effect's values untouched.
void CProvinceManager::SetOffsetTexture(CEffect& effect, const SMapQuad& quad)
{
	if (!quad.offsetTexture)
		return;
	const STerrainHandles& h = m_TerrainHandles;
	effect.SetTexture(h.tex[1], quad.offsetTexture);
	for (int axis = 0; axis < 2; ++axis)
	{
		if (h.indexOffset[axis])
			effect.SetFloat(h.indexOffset[axis], static_cast<float>(quad.textureOrigin[axis]));
		if (h.indexSize[axis])
			effect.SetFloat(h.indexSize[axis], static_cast<float>(quad.textureSize[axis]));
	}
}

// --- the passes

void CProvinceManager::DrawTerrain()
{
	CEffect* effect = m_pGraphics->GetEffectHandler().GetEffect(m_TerrainEffect);
	CDevice* device = m_pGraphics->GetDevice();
	if (!effect || !device || !m_pCamera)
		return;
	CTextureHandler& textures = m_pGraphics->GetTextureHandler();
	const int band = GetZoomBand(m_pCamera->GetZoom(), m_pMap->GetTerrainSheetHeights());
	const bool graphical = m_pOptions->GetDisplayMode() == 0;
	// The graphical mode ignores the zoom band; the other modes switch to the low technique from
	// band 1 upwards. In display mode 3, for example, band 0 takes TECHNIQUE_GENERAL and band 2
	// takes TECHNIQUE_GENERAL_LOW.
	const int technique = graphical ? TECHNIQUE_GRAPHICAL : band > 0 ? TECHNIQUE_GENERAL_LOW : TECHNIQUE_GENERAL;
	// One times the source plus zero times the target replaces whatever is there. The ground is
	// also the one pass here that culls back faces, so the blend factors and the cull mode are put
	// back at the end for the passes that follow.
	device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
	device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
	device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
	device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
	// A negative bias makes the sampler choose a more detailed mip level than the distance asks
	// for. Both samplers are set back to 0 after the pass, so the sharpening does not spread to
	// later draws.
	const uint32_t bias = FloatBits(graphical ? -1.5f : -2.5f);
	device->SetSamplerState(0, D3DSAMP_MIPMAPLODBIAS, bias);
	device->SetSamplerState(1, D3DSAMP_MIPMAPLODBIAS, bias);
	SetCommonTerrainParameters(*effect, false);
	effect->SetTexture(m_TerrainHandles.tex[0], textures.GetTexture(m_BaseTexture));
	effect->SetTechnique(m_TerrainHandles.techniques[technique]);
	uint32_t passes = 0;
	effect->Begin(&passes, 0);
	for (uint32_t pass = 0; pass < passes; ++pass)
	{
		effect->BeginPass(pass);
		// Values set between BeginPass and EndPass reach the device only with CommitChanges.
		// DrawTerrainBatches calls it before each run, which covers these textures too.
		effect->SetTexture(m_TerrainHandles.tex[2], m_pViewsTextureManager->GetTexture1());
		effect->SetTexture(m_TerrainHandles.tex[3], m_pViewsTextureManager->GetTexture2());
		const D3DXHANDLE* passTex = m_TerrainHandles.passTex;
		// Both branches fill the same slot, tex4, with the colour map of the mode in use. The
		// stripes in tex7 are set only outside the graphical mode.
		if (graphical)
			SetTextureIfAny(*effect, passTex[0], textures.GetTexture(m_ColorMapTexture));
		else
		{
			SetTextureIfAny(*effect, passTex[3], textures.GetTexture(m_StripesTexture));
			SetTextureIfAny(*effect, passTex[0], textures.GetTexture(m_PoliticalColorMapTexture));
		}
		SetTextureIfAny(*effect, passTex[1],
		                textures.GetTexture(technique == TECHNIQUE_GENERAL_LOW ? m_OverlayTileTexture : m_ThirdNoiseTexture));
		SetTextureIfAny(*effect, passTex[2], textures.GetTexture(GetTextureSheet(band)));
		device->SetFVF(0);
		// The declaration is set after the FVF because in Direct3D 9 the two replace each other
		// and the later call wins.
		device->SetVertexDeclaration(m_Declarations[DECL_PROVINCE_BATCH]);
		DrawTerrainBatches(*effect, *device);
		effect->EndPass();
	}
	effect->End();
	device->SetVertexDeclaration(nullptr);
	device->SetSamplerState(0, D3DSAMP_MIPMAPLODBIAS, 0);
	device->SetSamplerState(1, D3DSAMP_MIPMAPLODBIAS, 0);
	device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
	device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
	device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
}

void CProvinceManager::DrawTerrainBatches(CEffect& effect, CDevice& device)
{
	// The batch is reused while the visible quads and the terrain generation are unchanged, so a
	// camera move that shows the same quads rebuilds nothing. Build runs only when Holds says no,
	// and if it fails no terrain is drawn in this pass.
	if (!m_TerrainBatch.Holds(m_VisibleQuads, m_TerrainGeneration) &&
	    !m_TerrainBatch.Build(device, m_VisibleQuads, m_Quads, m_TerrainGeneration))
		return;
	const STerrainHandles& h = m_TerrainHandles;
	const std::vector<CTerrainBatch::SSlot>& slots = m_TerrainBatch.GetSlots();
	effect.SetTexture(h.tex[1], m_TerrainBatch.GetAtlas());
	for (const CTerrainBatch::SRun& run : m_TerrainBatch.GetRuns())
	{
		for (int at = 0; at < run.slotCount; ++at)
		{
			// Slots are numbered across the whole batch, but the shader arrays start at 0 for each
			// run. With firstSlot 40, the step at 3 reads slot 43 and writes entry 3. The arrays
			// must be at least as long as the longest run.
			const CTerrainBatch::SSlot& slot = slots[static_cast<size_t>(run.firstSlot + at)];
			const SMapQuad& quad = *m_Quads[static_cast<size_t>(slot.quad)];
			const auto entry = static_cast<size_t>(at);
			m_BatchMatrices[entry] = quad.worldViewProjection;
			// Row 3 of the world matrix holds the translation, so the first two values are the
			// quad's x and z on the map. The other two are the place of its index texture in the
			// atlas.
			m_BatchPlaces[entry] = CVector4{quad.world.m[3][0], quad.world.m[3][2], static_cast<float>(slot.atlasX),
			                                static_cast<float>(slot.atlasY)};
			// A blank slot does not use its quad's own box: it gets origin 0, 0 and size 1, 1 in
			// its place.
			m_BatchIndexBoxes[entry] =
			    slot.blank ? CVector4{0.0f, 0.0f, 1.0f, 1.0f}
			               : CVector4{static_cast<float>(quad.textureOrigin[0]), static_cast<float>(quad.textureOrigin[1]),
			                          static_cast<float>(quad.textureSize[0]), static_cast<float>(quad.textureSize[1])};
		}
		const auto count = static_cast<uint32_t>(run.slotCount);
		// The matrices contain the camera, so they are uploaded each time even when the batch
		// itself is reused. Each run overwrites the arrays of the one before, so its draw has to
		// come before the next run is filled.
		effect.SetMatrixArray(h.quadWorldViewProjection, m_BatchMatrices.data(), count);
		effect.SetVectorArray(h.quadPlace, m_BatchPlaces.data(), count);
		effect.SetVectorArray(h.quadIndex, m_BatchIndexBoxes.data(), count);
		effect.CommitChanges();
		m_TerrainBatch.DrawRun(device, run);
	}
}

// Draws the coast strips over the finished terrain with the beach techniques of the same effect,
// quad by quad and using pass 0 only. It has to follow DrawTerrain, whose light direction and
// colour map texture sizes are still in the effect and are not written again here.
void CProvinceManager::DrawBeaches()
{
	// Without a coast strip in view the pass draws nothing and leaves the device as it
	// found it.
	bool any = false;
	for (int index : m_VisibleQuads)
		any = any || m_Quads[static_cast<size_t>(index)]->coastVertices.GetVertexCount() > 0;
	CEffect* effect = m_pGraphics->GetEffectHandler().GetEffect(m_TerrainEffect);
	CDevice* device = m_pGraphics->GetDevice();
	if (!any || !effect || !device || !m_pCamera)
		return;
	CTextureHandler& textures = m_pGraphics->GetTextureHandler();
	const int band = GetZoomBand(m_pCamera->GetZoom(), m_pMap->GetTerrainSheetHeights());
	const bool graphical = m_pOptions->GetDisplayMode() == 0;
	device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
	device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
	// With a zero target factor the strip replaces the ground instead of mixing with it: a colour
	// of 0.8 at alpha 0.5 is written as 0.4. The usual inverse alpha factor is put back after the
	// pass.
	device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
	const int technique = graphical ? TECHNIQUE_BEACH_GRAPHICAL : band > 0 ? TECHNIQUE_BEACH_GENERAL_LOW
	                                                                       : TECHNIQUE_BEACH_GENERAL;
	SetCommonTerrainParameters(*effect, true);
	effect->SetTechnique(m_TerrainHandles.techniques[technique]);
	uint32_t passes = 0;
	effect->Begin(&passes, 0);
	effect->BeginPass(0);
	if (m_TerrainHandles.view)
		effect->SetMatrix(m_TerrainHandles.view, m_pCameraView->GetCamera().GetViewMatrix());
	if (m_TerrainHandles.projection)
		effect->SetMatrix(m_TerrainHandles.projection, m_pCameraView->GetCamera().GetProjectionMatrix());
	SetTextureIfAny(*effect, m_TerrainHandles.passTex[0],
	                textures.GetTexture(graphical ? m_ColorMapTexture : m_PoliticalColorMapTexture));
	if (!graphical)
		effect->SetTexture(m_TerrainHandles.tex[0], textures.GetTexture(m_BaseTexture));
	effect->SetTexture(m_TerrainHandles.tex[2], m_pViewsTextureManager->GetTexture1());
	SetTextureIfAny(*effect, m_TerrainHandles.passTex[2], textures.GetTexture(GetTextureSheet(band)));
	effect->SetFloat(m_TerrainHandles.borderWidth, static_cast<float>(QUAD_SIZE));
	effect->SetFloat(m_TerrainHandles.borderHeight, static_cast<float>(QUAD_SIZE));
	device->SetSamplerState(0, D3DSAMP_MIPMAPLODBIAS, FloatBits(graphical ? -1.7f : -2.5f));
	device->SetFVF(0);
	device->SetVertexDeclaration(m_Declarations[DECL_PROVINCE_COLOR]);
	for (int index : m_VisibleQuads)
	{
		SMapQuad& quad = *m_Quads[static_cast<size_t>(index)];
		if (quad.coastVertices.GetVertexCount() == 0)
			continue;
		// The strips are not part of the terrain batch, so each quad brings its own index texture
		// and matrices, and they must be committed before its draw.
		SetOffsetTexture(*effect, quad);
		SetQuadParameters(*effect, quad);
		if (quad.coastIndices.HasIndices())
		{
			effect->CommitChanges();
			quad.coastVertices.DrawWithIndicesOf(*device, quad.coastIndices);
		}
	}
	effect->EndPass();
	effect->End();
	device->SetVertexDeclaration(nullptr);
	device->SetSamplerState(0, D3DSAMP_MIPMAPLODBIAS, 0);
	device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
	device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
	device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
}

// Draws the border strips with blending over terrain, beaches and rivers. It leaves the device
// alone when no visible quad has a strip, and it leaves blending on when it is done.
void CProvinceManager::DrawProvinceBorders()
{
	bool any = false;
	for (int index : m_VisibleQuads)
		any = any || m_Quads[static_cast<size_t>(index)]->borderStrip.HasIndices();
	CEffect* effect = m_pGraphics->GetEffectHandler().GetEffect(m_TerrainEffect);
	CDevice* device = m_pGraphics->GetDevice();
	if (!any || !effect || !device || !m_pCamera)
		return;
	CTextureHandler& textures = m_pGraphics->GetTextureHandler();
	// The band is measured against the border heights, not the terrain sheet heights, so borders
	// can change their texture at other zooms than the ground does.
	const int band = GetZoomBand(m_pCamera->GetZoom(), m_pMap->GetBorderHeights());
	device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
	device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
	device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
	SetCommonTerrainParameters(*effect, true);
	effect->SetTechnique(m_TerrainHandles.techniques[TECHNIQUE_BORDER]);
	uint32_t passes = 0;
	effect->Begin(&passes, 0);
	for (uint32_t pass = 0; pass < passes; ++pass)
	{
		effect->BeginPass(pass);
		if (m_TerrainHandles.view)
			effect->SetMatrix(m_TerrainHandles.view, m_pCameraView->GetCamera().GetViewMatrix());
		if (m_TerrainHandles.projection)
			effect->SetMatrix(m_TerrainHandles.projection, m_pCameraView->GetCamera().GetProjectionMatrix());
		SetTextureIfAny(*effect, m_TerrainHandles.passTex[0], m_pViewsTextureManager->GetBorderTexture());
		// A band beyond the list uses the last texture: band 5 with three textures gives index 2.
		// For an empty list size() - 1 wraps to the largest value, but the index is then not used,
		// because the next line tests for that case.
		const size_t texture = std::min(static_cast<size_t>(band), m_BorderTextures.size() - 1);
		if (!m_BorderTextures.empty())
			effect->SetTexture(m_TerrainHandles.tex[2], textures.GetTexture(m_BorderTextures[texture]));
		device->SetFVF(0);
		device->SetVertexDeclaration(m_Declarations[DECL_BORDER]);
		for (int index : m_VisibleQuads)
		{
			SMapQuad& quad = *m_Quads[static_cast<size_t>(index)];
			// The declaration bound above fits one vertex layout only, so a strip whose vertices
			// are not 12 bytes is skipped instead of being read wrongly.
			if (!quad.borderStrip.HasIndices() || quad.borderStrip.GetVertexSize() != 12)
				continue;
			SetQuadParameters(*effect, quad);
			effect->CommitChanges();
			quad.borderStrip.Draw(*device);
		}
		effect->EndPass();
	}
	effect->End();
	device->SetVertexDeclaration(nullptr);
}

// Uses the separate borders effect, and only its first pass. The quads' matrices come from the
// same visible list as the other passes, and a quad without water borders is skipped.
void CProvinceManager::DrawWaterBorders()
{
	bool any = false;
	for (int index : m_VisibleQuads)
	{
		const CPrimitivesContainer* borders = GetWaterBorders(index);
		any = any || (borders && borders->GetVertexCount() > 0);
	}
	CEffect* effect = m_pGraphics->GetEffectHandler().GetEffect(m_BordersEffect);
	CDevice* device = m_pGraphics->GetDevice();
	if (!any || !effect || !device || !m_WaterBorderTechnique)
		return;
	CTextureHandler& textures = m_pGraphics->GetTextureHandler();
	device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
	// Without the depth test the lines are drawn over whatever is already there. Direct3D 9 writes
	// no depth either while the test is off, whatever the write state says.
	device->SetRenderState(D3DRS_ZENABLE, 0);
	device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
	effect->SetTechnique(m_WaterBorderTechnique);
	uint32_t passes = 0;
	effect->Begin(&passes, 0);
	if (passes > 0)
	{
		effect->BeginPass(0);
		// A negative slot means there is no texture to set, and the effect then keeps the one it
		// has.
		if (m_WaterBorderTexture >= 0)
			effect->SetTexture(effect->GetParameterByName(0, "tex1"), textures.GetTexture(m_WaterBorderTexture));
		if (m_WaterDiagonalBorderTexture >= 0)
			effect->SetTexture(effect->GetParameterByName(0, "tex3"),
			                   textures.GetTexture(m_WaterDiagonalBorderTexture));
		device->SetFVF(0);
		device->SetVertexDeclaration(m_Declarations[DECL_WATER_BORDER]);
		for (int index : m_VisibleQuads)
		{
			CPrimitivesContainer* borders = m_WaterBorders[static_cast<size_t>(index)].get();
			if (!borders || borders->GetVertexCount() == 0)
				continue;
			if (m_BordersWorldViewProjection)
				effect->SetMatrix(m_BordersWorldViewProjection, m_Quads[static_cast<size_t>(index)]->worldViewProjection);
			effect->CommitChanges();
			borders->Draw(*device);
		}
		effect->EndPass();
	}
	effect->End();
	device->SetVertexDeclaration(nullptr);
	// Depth testing must be on again for the trees and groups that follow. Blending is switched
	// off as well, so a later pass that needs it has to enable it itself.
	device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
	device->SetRenderState(D3DRS_ZENABLE, 1);
	device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
}

// Draws the sea as flat quads blended over the terrain. The simple water option, the zoom band and
// the overlay display mode choose the technique, and the parameters are looked up by name, so a
// technique's missing ones are skipped.
void CProvinceManager::DrawWater()
{
	CEffect* effect = m_pGraphics->GetEffectHandler().GetEffect(m_WaterEffect);
	CDevice* device = m_pGraphics->GetDevice();
	if (!effect || !device || !m_pCamera)
		return;
	CTextureHandler& textures = m_pGraphics->GetTextureHandler();
	const float zoom = m_pCamera->GetZoom();
	const bool far = GetZoomBand(zoom, m_pMap->GetTerrainSheetHeights()) > 0;
	const bool overlay = m_pOptions->IsOverlayDisplayMode();
	const bool simple = m_pOptions->GetSimpleWater();
	device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
	device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
	device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
	for (uint32_t sampler = 0; sampler < 2; ++sampler)
	{
		device->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
		device->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
		device->SetSamplerState(sampler, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
	}
	device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
	for (int index = 0; index < 6; ++index)
		m_WaterHandles.techniques[index] = effect->GetTechniqueByName(WATER_TECHNIQUES[index]);
	int technique = 0;
	// Simple water comes before the distance test, so it looks the same in all zoom bands.
	// Otherwise band 0 takes the near technique and any higher band the far one.
	if (simple)
		technique = overlay ? WATER_SIMPLE_COLOR : WATER_SIMPLE;
	else if (far)
		technique = overlay ? WATER_FAR_COLOR : WATER_FAR;
	else
	{
		technique = overlay ? WATER_NEAR_COLOR : WATER_NEAR;
		// The waves run on negative time, folded back so that it stays between -100 and 0: a clock
		// at 250 gives -250, then -150, then -50. Without a clock it stays at 0. Only the near
		// water receives it.
		float time = -static_cast<float>(m_pClock ? m_pClock->GetTime() : 0.0);
		while (time < -100.0f)
			time += 100.0f;
		SetFloatByName(*effect, "Time", time);
	}
	// Simple water gets none of these four textures, while the overlay textures below are set for
	// it as well.
	if (!simple)
	{
		SetTextureByName(*effect, "ColorTex", textures.GetTexture(m_WaterColorMapTexture));
		SetTextureByName(*effect, "OverlayTex", textures.GetTexture(m_OverlayTileTexture));
		SetTextureByName(*effect, "FOWTex", m_pViewsTextureManager->GetFogOfWarTexture());
		SetTextureByName(*effect, "NormalTex", textures.GetTexture(m_SeaNormalTexture));
	}
	if (overlay)
	{
		SetTextureByName(*effect, "color0", m_pViewsTextureManager->GetMapColorTexture1());
		SetTextureByName(*effect, "color1", m_pViewsTextureManager->GetMapColorTexture2());
		SetTextureByName(*effect, "stripes", textures.GetTexture(m_StripesTexture));
	}
	const std::pair<float, float> position = m_pCamera->GetPosition();
	// The position is cut to whole map units, so 812.7 is passed as 812 and the value changes in
	// steps as the camera glides.
	if (const D3DXHANDLE camera = effect->GetParameterByName(0, "CameraPosition"))
		effect->SetVector(camera, CVector4{static_cast<float>(static_cast<int>(position.first)), 0.0f,
		                                   static_cast<float>(static_cast<int>(position.second)), 0.0f});
	CCameraView* current = m_pGraphics->GetCurrentCameraView() ? m_pGraphics->GetCurrentCameraView() : m_pCameraView;
	CMatrix4x4 viewProjection;
	// The result is the middle argument: view times projection is written to viewProjection. The
	// graphics' current view is preferred, and the stored one is the fallback.
	CMatrix4x4::Multiply(current->GetCamera().GetViewMatrix(), viewProjection,
	                     current->GetCamera().GetProjectionMatrix());
	SetMatrixByName(*effect, "ViewProjectionMatrix", viewProjection);
	const float width = static_cast<float>(m_pMap->GetWidth());
	const float height = static_cast<float>(m_pMap->GetHeight());
	SetFloatByName(*effect, "MapWidth", width);
	SetFloatByName(*effect, "MapHeight", height);
	SetFloatByName(*effect, "BorderWidth", static_cast<float>(QUAD_SIZE));
	SetFloatByName(*effect, "BorderHeight", static_cast<float>(QUAD_SIZE));
	// Where the view is wider than the map the copies show places whose land is drawn
	// elsewhere: there the sea takes no province's fog or colour, only the sea's own look.
	SetFloatByName(*effect, "LandLeft", m_LandLeft);
	SetFloatByName(*effect, "LandRight", m_LandRight);
	SetFloatByName(*effect, "FogBeyondLand", m_pViewsTextureManager->GetFogOfNoProvince());
	if (m_pMapLight)
		if (const D3DXHANDLE light = effect->GetParameterByName(0, "LightDirection"))
		{
			const CVector3 direction = m_pMapLight->GetDirection();
			effect->SetVector(light, CVector4{direction.x, direction.y, direction.z, 0.0f});
		}
	// The lower limit of 1 keeps the sizes usable as divisors below when the texture reports a
	// size of 0.
	const std::pair<int, int> waterSize = textures.GetTextureSize(m_WaterColorMapTexture);
	const float w = static_cast<float>(std::max(1, waterSize.first));
	const float h = static_cast<float>(std::max(1, waterSize.second));
	const float pw = static_cast<float>(NextPowerOfTwo(static_cast<uint32_t>(w)));
	const float ph = static_cast<float>(NextPowerOfTwo(static_cast<uint32_t>(h)));
	// The coordinates are held half a texel inside the used part of the padded texture, so linear
	// filtering does not pull in the padding. For a width of 600 in a texture of 1024, u runs from
	// 0.5 / 1024 to 599.5 / 1024, about 0.585.
	if (const D3DXHANDLE minMax = effect->GetParameterByName(0, "MinMaxUV"))
		effect->SetVector(minMax, CVector4{0.5f / pw, 0.5f / ph, w / pw - 0.5f / pw, h / ph - 0.5f / ph});
	effect->SetTechnique(m_WaterHandles.techniques[technique]);
	device->SetFVF(0);
	device->SetVertexDeclaration(m_Declarations[DECL_WATER_FAR]);
	uint32_t passes = 0;
	effect->Begin(&passes, 0);
	effect->BeginPass(0);
	effect->CommitChanges();
	// Three copies of the sea: the map, one map width to the west and one to the east.
	for (const float x0 : {0.0f, -width, width})
	{
		// Each corner is x, y, u, v, which makes 16 bytes and matches the stride below; the fan's
		// two triangles share the first corner. On a map 5000 wide the copies span 0 to 5000,
		// -5000 to 0 and 5000 to 10000, each with u from 0 to 1.
		const float quad[16] = {x0, 0.0f, 0.0f, 0.0f, x0 + width, 0.0f, 1.0f, 0.0f,
		                        x0 + width, height, 1.0f, 1.0f, x0, height, 0.0f, 1.0f};
		device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, 16);
	}
	effect->EndPass();
	effect->End();
	device->SetVertexDeclaration(nullptr);
}

// Draws the trees of the visible quads, sorted by tree type so that the texture changes once per
// type and not once per buffer. All containers share one index buffer, and without it nothing is
// drawn.
void CProvinceManager::DrawTrees()
{
	CEffect* effect = m_pGraphics->GetEffectHandler().GetEffect(m_TerrainEffect);
	CDevice* device = m_pGraphics->GetDevice();
	if (!effect || !device || !m_pCamera || !m_TreeIndices || !m_TreeIndices->HasIndices())
		return;
	const float zoom = m_pCamera->GetZoom();
	const float limit = static_cast<float>(m_pMap->GetTreeValue());
	if (limit < zoom)
		return;
	int alpha = 255;
	// Trees are solid up to 0.3 of the limit and then fade, but do not reach zero at the limit.
	// With a limit of 100, zoom 70 gives 1 - 40 / 80 = 0.5 and alpha 127, while zoom 100 still
	// gives 31. Beyond the limit the check above drops them at once.
	if (zoom > 0.3f * limit)
		alpha = std::min(255, static_cast<int>(255.0f * (1.0f - (zoom - 0.3f * limit) / (0.8f * limit))));
	if (alpha <= 0)
		return;
	effect->SetTechnique(m_TerrainHandles.techniques[TECHNIQUE_TREE]);
	uint32_t passes = 0;
	effect->Begin(&passes, 0);
	effect->BeginPass(0);
	if (m_TerrainHandles.alpha)
		effect->SetFloat(m_TerrainHandles.alpha, static_cast<float>(alpha) / 255.0f);
	if (m_TerrainHandles.view)
		effect->SetMatrix(m_TerrainHandles.view, m_pCameraView->GetCamera().GetViewMatrix());
	if (m_TerrainHandles.projection)
		effect->SetMatrix(m_TerrainHandles.projection, m_pCameraView->GetCamera().GetProjectionMatrix());
	device->SetVertexDeclaration(nullptr);
	device->SetFVF(TEXT_FVF);
	CTextureHandler& textures = m_pGraphics->GetTextureHandler();
	for (size_t type = 0; type < m_TreeTextures.size(); ++type)
	{
		// This is the slot that holds the base texture during the terrain pass, which DrawTerrain
		// binds again in the next frame.
		effect->SetTexture(m_TerrainHandles.tex[0], textures.GetTexture(m_TreeTextures[type]));
		for (size_t buffer = 0; buffer < m_TreeBuffers.size(); ++buffer)
		{
			const STreeBuffer& tree = m_TreeBuffers[buffer];
			// The loop walks all buffers and not the visible list, so the quad's own flag decides.
			// A buffer without a quad, or without trees of this type, is skipped; the length test
			// also protects the read of the count after it.
			if (tree.quad < 0 || !m_Quads[static_cast<size_t>(tree.quad)]->visible ||
			    type >= tree.vertexCounts.size() || tree.vertexCounts[type] == 0)
				continue;
			const SMapQuad& quad = *m_Quads[static_cast<size_t>(tree.quad)];
			if (m_TerrainHandles.world)
				effect->SetMatrix(m_TerrainHandles.world, quad.cameraRelative);
			if (m_TerrainHandles.absoluteWorld)
				effect->SetMatrix(m_TerrainHandles.absoluteWorld, quad.world);
			effect->CommitChanges();
			// Each tree quad has 4 vertices and 6 indices, so vertex ranges become index ranges by
			// 6 / 4: first vertex 40 and 20 vertices give first index 60 and 30 indices.
			// Multiplying first keeps the whole-number result exact. Containers and buffers are
			// matched by the same index.
			m_TreeContainers[buffer]->DrawIndexedRange(*device, tree.firstVertices[type] * 6 / 4,
			                                           tree.vertexCounts[type] * 6 / 4, *m_TreeIndices);
		}
	}
	effect->EndPass();
	effect->End();
}

// Sets up the fixed-function pipeline to multiply the font texture by the texture factor, in
// colour and in alpha, with stage 1 cut off. Nothing is restored here: the caller has to undo the
// depth states and the stage arguments.
void CProvinceManager::SetMapTextStates(CDevice& device)
{
	device.SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
	device.SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
	device.SetRenderState(D3DRS_LIGHTING, 0);
	device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
	device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
	device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
	device.SetRenderState(D3DRS_ZWRITEENABLE, 0);
	device.SetRenderState(D3DRS_ZENABLE, 0);
	device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
	device.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
	device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
	device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
	device.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
	device.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
	device.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
	device.SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

// Draws the labels of the visible quads with the fixed-function states. All labels use the one
// texture of the label font, bound once before the loop. On return depth testing and writing are
// still off, and Render turns them on.
void CProvinceManager::DrawProvinceTexts()
{
	CDevice* device = m_pGraphics->GetDevice();
	if (!device || !m_pLabelFont)
		return;
	SetMapTextStates(*device);
	device->SetTexture(0, m_pGraphics->GetTextureHandler().GetTexture(m_pLabelFont->GetTextureSlot()));
	device->SetVertexDeclaration(nullptr);
	device->SetFVF(TEXT_FVF);
	for (int index : m_VisibleQuads)
	{
		const SMapQuad& quad = *m_Quads[static_cast<size_t>(index)];
		for (const auto& label : quad.labels)
		{
			// A label without a slot has no alpha to look up, and its negative index must not
			// reach the slot list.
			if (!label->shown || label->slot < 0)
				continue;
			const int alpha = m_LabelSlots[static_cast<size_t>(label->slot)].alpha;
			if (alpha == 0)
				continue;
			// Label geometry is placed relative to its quad, so the quad's matrix is the world
			// matrix. It is set back to identity after the loop.
			device->SetTransform(D3DTS_WORLD, quad.cameraRelative);
			uint32_t previous = 0;
			device->GetRenderState(D3DRS_TEXTUREFACTOR, &previous);
			// The alpha goes into the top byte over white, so the text keeps its own colours and
			// only fades: alpha 128 gives 0x80FFFFFF. The earlier factor is read first and put
			// back after each label, so other users of this state find their value unchanged.
			device->SetRenderState(D3DRS_TEXTUREFACTOR, static_cast<uint32_t>(alpha) << 24 | 0xFFFFFFu);
			label->geometry->Draw(*device);
			device->SetRenderState(D3DRS_TEXTUREFACTOR, previous);
		}
	}
	device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
	device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
	device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
	device->SetTransform(D3DTS_WORLD, CMatrix4x4::Identity());
}

// Draws one province's land triangles from the first visible quad that lists it. Colour, texture
// and blending are not set here, so they come from the caller, and the world matrix is left at the
// quad's.
void CProvinceManager::DrawProvinceTriangles(int provinceIndex)
{
	CDevice* device = m_pGraphics->GetDevice();
	if (!device)
		return;
	for (int index : m_VisibleQuads)
	{
		SMapQuad& quad = *m_Quads[static_cast<size_t>(index)];
		for (size_t entry = 0; entry < quad.provinces.size(); ++entry)
		{
			const CProvinceGraphics* record = quad.provinces[entry];
			if (!record || !record->GetTemplate() || record->GetTemplate()->GetId() != provinceIndex)
				continue;
			// The starts list holds one more entry than there are provinces with a range, since
			// each range ends where the next begins. Starts of 0, 300 and 420 give entry 1 the
			// first index 300 and 120 indices, which is 40 triangles.
			if (entry + 1 < quad.provinceIndexStarts.size())
			{
				const int first = quad.provinceIndexStarts[entry];
				const int count = quad.provinceIndexStarts[entry + 1] - first;
				if (count > 0 && quad.landIndices.HasIndices())
				{
					CMatrix4x4 world = quad.cameraRelative;
					// Lifted slightly above the ground so that the two surfaces do not compete in
					// the depth test.
					world.m[3][1] += 0.05f;
					device->SetTransform(D3DTS_WORLD, world);
					device->SetFVF(0);
					device->SetVertexDeclaration(m_Declarations[DECL_PROVINCE]);
					quad.landVertices.DrawIndexedRange(*device, first, count, quad.landIndices);
					device->SetVertexDeclaration(nullptr);
				}
			}
			// The search ends with the first match, even when that quad had no triangles to draw
			// for the province.
			return;
		}
	}
}

// Draws the plain geometry of the visible quads for an effect that the caller has already begun,
// as RenderShadows does between its begin and end calls. No technique or pass is chosen here.
void CProvinceManager::DrawTerrainForSharedEffect()
{
	CDevice* device = m_pGraphics->GetDevice();
	if (!device || !m_pCameraView)
		return;
	CEffect* shared = m_pGraphics->GetShadowEffect();
	for (int index : m_VisibleQuads)
	{
		SMapQuad& quad = *m_Quads[static_cast<size_t>(index)];
		CMatrix4x4 world = quad.cameraRelative;
		// A very small lift, so that this second drawing of the same ground is not lost to the
		// depth of the first. It goes into the matrix for the shared effect; the fixed-function
		// branch takes the quad's matrix as it is.
		world.m[3][1] += 0.001f;
		if (shared)
		{
			CMatrix4x4 worldView;
			CMatrix4x4::Multiply(world, worldView, m_pCameraView->GetCamera().GetViewMatrix());
			SetMatrixByName(*shared, "WorldViewMatrix", worldView);
			// The effect's pass is already running, so the new matrix must be committed for each
			// quad, or its geometry would be drawn at the place of the one before.
			shared->CommitChanges();
		}
		else
			device->SetTransform(D3DTS_WORLD, quad.cameraRelative);
		if (quad.coastVertices.GetVertexCount() > 0 && quad.coastIndices.HasIndices())
		{
			// Coast and land vertices have different layouts, so the declaration is switched
			// before each of the two draws.
			device->SetVertexDeclaration(m_Declarations[DECL_PROVINCE_COLOR]);
			quad.coastVertices.DrawWithIndicesOf(*device, quad.coastIndices);
		}
		if (quad.landVertices.GetVertexCount() > 0 && quad.landIndices.HasIndices())
		{
			device->SetVertexDeclaration(m_Declarations[DECL_PROVINCE]);
			quad.landVertices.DrawWithIndicesOf(*device, quad.landIndices);
		}
	}
	device->SetVertexDeclaration(nullptr);
}
