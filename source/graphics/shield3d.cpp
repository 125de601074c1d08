/*
 * Draws a country's flag from the flag atlas on a plate that either lies flat on the map or, when
 * framed, turns to face the camera. SetCountry lays out the vertices and Render only reads them,
 * so nothing shows before the first SetCountry. Both fetch the atlas from the graphics object at
 * each call, because it may come and go. The constructor and destructor pair the loading and
 * release of the retreat picture, so the graphics object must outlive the plate.
 */
#include "graphics/shield3d.h"

#include "graphics/camera.h"
#include "graphics/cameraview.h"
#include "graphics/device.h"
#include "graphics/graphicssettings.h"
#include "graphics/kyvgraphics.h"
#include "graphics/texturehandler.h"

namespace
{
// The atlas cell's texture coordinates are inset so that a neighbour's texels never
// bleed in.
constexpr float CELL_INSET = 0.001f;
// The frame of a framed shield is this much larger than the flag.
constexpr float FRAME_SCALE = 0.56f;
// The frame takes its colour from this fixed point of the atlas.
constexpr float FRAME_U = 0.001f;
constexpr float FRAME_V = 0.005f;

const uint32_t FLAT_INDICES[6] = {0, 1, 2, 0, 2, 3};
// The frame's corners 4 to 7 come before the flag's 0 to 3. Both quads lie in one plane, so the
// flag covers the frame only by being drawn later, with a depth test that lets equal depths pass.
const uint32_t FRAMED_INDICES[12] = {4, 5, 6, 4, 6, 7, 0, 1, 2, 0, 2, 3};

const CFlagAtlas* AtlasOf(const CKyvGraphics* graphics)
{
	return graphics ? graphics->GetFlagAtlas() : nullptr;
}
} // namespace

// Fills out with the grid's columns and rows, then the u and v of the cell's origin. SetCountry
// reads them in this order.
void GetFlagCellCoordinates(const CFlagAtlas& atlas, int countryIndex, float out[4])
{
	const auto [columns, rows] = atlas.GetGridSize();
	const auto [u, v] = atlas.GetCellOrigin(countryIndex);
	out[0] = static_cast<float>(columns);
	out[1] = static_cast<float>(rows);
	out[2] = u;
	out[3] = v;
}

CShield3dObject::CShield3dObject(CKyvGraphics* graphics, bool framed, float width, float height)
    : C3dVisibleObject(nullptr), m_pGraphics(graphics), m_Framed(framed), m_Width(width), m_Height(height)
{
	SetId(1);
	if (framed && graphics)
	{
		CTextureHandler& textures = graphics->GetTextureHandler();
		m_RetreatTexture = textures.LoadTexture(RETREAT_TEXTURE, true);
		// A slot can be given although its picture did not load. Handing it back and storing -1
		// lets the other methods take any slot from 0 up as a usable picture.
		if (m_RetreatTexture >= 0 && textures.GetTexture(m_RetreatTexture) == nullptr)
		{
			textures.ReleaseTexture(m_RetreatTexture);
			m_RetreatTexture = -1;
		}
	}
}

CShield3dObject::~CShield3dObject()
{
	if (m_RetreatTexture >= 0 && m_pGraphics)
		m_pGraphics->GetTextureHandler().ReleaseTexture(m_RetreatTexture);
}

void CShield3dObject::Hide()
{
	// Counts calls, so hiding a plate that is already hidden counts too.
	++m_Hides;
	C3dVisibleObject::Hide();
}

void CShield3dObject::SetCountry(const CCountryTag& tag)
{
	m_Tag = tag;
	m_HasCountry = true;
	// Without an atlas the whole texture stands in as a single cell. The coordinates are worked
	// out only here, so a change of atlas needs another SetCountry.
	float cell[4] = {1.0f, 1.0f, 0.0f, 0.0f};
	if (const CFlagAtlas* atlas = AtlasOf(m_pGraphics))
		GetFlagCellCoordinates(*atlas, tag.GetIndex(), cell);
	// In a grid of 16 columns and 8 rows, a cell with its origin at (0.125, 0.25) gives left
	// 0.126, right 0.1865, top 0.251 and bottom 0.374.
	const float left = cell[2] + CELL_INSET;
	const float right = cell[2] + 1.0f / cell[0] - CELL_INSET;
	const float top = cell[3] + CELL_INSET;
	const float bottom = cell[3] + 1.0f / cell[1] - CELL_INSET;
	const float w = m_Width * 0.5f;
	const float h = m_Height * 0.5f;
	const float flag[4][2] = {{left, bottom}, {left, top}, {right, top}, {right, bottom}};
	const float overlay[4][2] = {{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
	const float corners[4][2] = {{-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}};
	for (int i = 0; i < 4; ++i)
	{
		SVertex& vertex = m_Vertices[i];
		if (m_Framed)
			vertex = {corners[i][0] * w, corners[i][1] * h, 0.0f, flag[i][0], flag[i][1], overlay[i][0], overlay[i][1]};
		else
			// Flat on the map: the plate's top edge lies away from the viewer (+z).
			vertex = {corners[i][0] * w, 0.0f, corners[i][1] * h, flag[i][0], flag[i][1], overlay[i][0], overlay[i][1]};
		// The corners are at -1 and 1, so the scale applies to half extents: at width 10 the flag
		// reaches 5 to each side and the frame 5.6, which leaves a border of 0.6.
		if (m_Framed)
			m_Vertices[i + 4] = {corners[i][0] * FRAME_SCALE * m_Width, corners[i][1] * FRAME_SCALE * m_Height, 0.0f,
			                     FRAME_U, FRAME_V, overlay[i][0], overlay[i][1]};
	}
}

void CShield3dObject::Render(CGraphics&, CDevice& device, const CMatrix4x4& world, float)
{
	// Without a country its plate is not laid out.
	const CFlagAtlas* atlas = AtlasOf(m_pGraphics);
	// This return and the one for a missing camera view come before any device state is changed,
	// so neither has anything to put back.
	if (!m_HasCountry || atlas == nullptr || atlas->GetTexture() == nullptr)
		return;
	// 1. A framed plate faces the camera: the view's rotation undone, at the given place.
	if (m_Framed)
	{
		const CCameraView* view = m_pGraphics->GetCurrentCameraView();
		if (view == nullptr)
			return;
		const CCamera& camera = view->GetCamera();
		CMatrix4x4 facing = camera.GetInverseViewMatrix();
		// The inverse view matrix carries the camera's position in its last row. Putting the
		// world's translation there keeps the plate at its own place, while any rotation or scale
		// in the world matrix is dropped.
		facing.m[0][3] = facing.m[1][3] = facing.m[2][3] = 0.0f;
		facing.m[3][0] = world.m[3][0];
		facing.m[3][1] = world.m[3][1];
		facing.m[3][2] = world.m[3][2];
		facing.m[3][3] = 1.0f;
		device.SetTransform(D3DTS_VIEW, camera.GetViewMatrix());
		device.SetTransform(D3DTS_PROJECTION, camera.GetProjectionMatrix());
		device.SetTransform(D3DTS_WORLD, facing);
	}
	else
		device.SetTransform(D3DTS_WORLD, world);
	// 2. The flag's colour, the diffuse alpha.
	device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
	device.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
	// Alpha comes from the diffuse colour, so the flag picture's own alpha has no effect.
	device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
	device.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
	const CGraphicsSettings* settings = m_pGraphics->GetSettings();
	const int anisotropy = settings ? settings->GetMaxAnisotropy() : 0;
	if (anisotropy > 0)
	{
		device.SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
		device.SetSamplerState(0, D3DSAMP_MAXANISOTROPY, static_cast<uint32_t>(anisotropy));
		device.SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC);
	}
	device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
	// The format must match SVertex: a position, the atlas coordinates, then the overlay
	// coordinates that stage 1 reads by default.
	device.SetFVF(D3DFVF_XYZ | D3DFVF_TEX2);
	// 3. The retreat picture over a retreating unit's plate, through the alpha test.
	uint32_t alphaTest = 0;
	// Read before the retreat branch turns the test on, so that the end of the method can restore
	// the caller's setting.
	device.GetRenderState(D3DRS_ALPHATESTENABLE, &alphaTest);
	const bool retreat = m_Framed && GetId() == RETREAT_ID && m_RetreatTexture >= 0;
	if (retreat)
	{
		device.SetRenderState(D3DRS_ALPHATESTENABLE, 1);
		device.SetTexture(1, m_pGraphics->GetTextureHandler().GetTexture(m_RetreatTexture));
		// Stage 1 passes the flag's colour on and multiplies only the alpha by the picture's, so
		// the picture shapes the plate without tinting it. The colour operation has to be set even
		// so, because a stage with a disabled one ends the chain, its alpha included.
		device.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
		device.SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
		device.SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
		device.SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
		device.SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
	}
	// 4.-5. The frame first, then the flag.
	device.SetTexture(0, atlas->GetTexture());
	if (m_Framed)
		device.DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 8, 4, FRAMED_INDICES, D3DFMT_INDEX32, m_Vertices,
		                              sizeof(SVertex));
	else
		device.DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, FLAT_INDICES, D3DFMT_INDEX32, m_Vertices,
		                              sizeof(SVertex));
	// 6. Back to the common state, the alpha test included.
	device.SetTexture(0, nullptr);
	device.SetTexture(1, nullptr);
	device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
	device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
	if (retreat)
	{
		device.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
		device.SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
	}
	device.SetRenderState(D3DRS_ALPHATESTENABLE, alphaTest);
	device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
	device.SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
	device.SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
}
