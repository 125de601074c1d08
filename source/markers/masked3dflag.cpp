/*
 * Draws flat, framed and masked country flags over the map, with one quad per flag type and one
 * effect shared by all flags. InitMasked3dFlagEffect fills the file-wide g_Effect, and Render
 * draws nothing until that has succeeded. The type reads its settings first and builds its quad
 * from them in Load; each flag then keeps only its tag, its atlas cell and its frame, and borrows
 * the rest from its type. The registered factory function makes the types, and the types make the
 * flags.
 */
#include "markers/masked3dflag.h"

#include "defs/datafiles.h"
#include "defs/directorysettings.h"
#include "files/reader.h"
#include "graphics/camera.h"
#include "graphics/cameraview.h"
#include "graphics/device.h"
#include "graphics/effect.h"
#include "graphics/effecthandler.h"
#include "graphics/kyvgraphics.h"
#include "graphics/texturehandler.h"
#include "graphics/vertexdeclaration.h"
#include "log/logstream.h"
#include "markers/maplines.h"
#include "objects/typefactory.h"
#include "platform/posixsysteminterface.h"

#include <cstdlib>
#include <cstring>

namespace
{
SMasked3dFlagEffect g_Effect;
bool g_DeclarationFails = false;

void ShowFatalAndExit(const CString& text)
{
	ShowMapLineFatalAndExit(text.GetStdString().c_str());
}

TMasked3dFlagFatalHandler g_FatalHandler = &ShowFatalAndExit;

// Stream 0: the position (two floats) and the texture coordinate (two floats).
const SVertexElement FLAG_ELEMENTS[] = {{0, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_POSITION, 0},
                                        {0, 8, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                        D3DDECL_END};
} // namespace

void SetMasked3dFlagFatalHandler(TMasked3dFlagFatalHandler handler)
{
	g_FatalHandler = handler ? handler : &ShowFatalAndExit;
}

void SetMasked3dFlagDeclarationFails(bool fails)
{
	g_DeclarationFails = fails;
}

const SMasked3dFlagEffect& GetMasked3dFlagEffect()
{
	// A reference to the live global: a later Init or Release shows through it, and pointers
	// copied out of it before then go stale.
	return g_Effect;
}

void ReleaseMasked3dFlagEffect()
{
	SafeRelease(g_Effect.declaration);
	// Only the declaration holds a reference to give back. The effect was looked up in the effect
	// handler and is simply forgotten, along with its handles.
	g_Effect = SMasked3dFlagEffect();
}

void InitMasked3dFlagEffect(CKyvGraphics& graphics)
{
	CDevice* device = graphics.GetDevice();
	if (device == nullptr)
		return;
	// Comes after the device test, so a call without a device leaves the present effect in place.
	// From here on a refused declaration or a missing effect leaves g_Effect.effect null, and
	// Render then returns early.
	ReleaseMasked3dFlagEffect();
	if (!CreateMapLineDeclaration(*device, FLAG_ELEMENTS, g_DeclarationFails, g_Effect.declaration))
	{
		// The text names another declaration, as it always has.
		g_FatalHandler("CreateVertexDeclaration failed!! (FrontVertexDecl)");
		return;
	}
	CEffect* effect = LoadMapLineEffect(graphics, CMasked3dFlagType::EFFECT_FILE, CMasked3dFlagType::EFFECT_NAME,
	                                    g_Effect.worldViewProjection, g_Effect.cameraPosition);
	g_Effect.effect = effect;
	if (effect == nullptr)
		return;
	g_Effect.flagOffset = effect->GetParameterByName(0, "FlagOffset");
	g_Effect.flagTexture = effect->GetParameterByName(0, "FlagTexture");
	g_Effect.frameTexture = effect->GetParameterByName(0, "FrameTexture");
	g_Effect.frameOffset = effect->GetParameterByName(0, "FrameOffset");
	g_Effect.maskTexture = effect->GetParameterByName(0, "MaskTexture");
	g_Effect.technique = effect->GetTechniqueByName("Masked3dFlag");
}

// ---------------------------------------------------------------------------------------
// The type

const uint16_t CMasked3dFlagType::QUAD_INDICES[6] = {2, 0, 1, 0, 3, 2};

CMasked3dFlagType::CMasked3dFlagType(CKyvGraphics* graphics) : m_pKyvGraphics(graphics), m_Pictures(graphics)
{
}

CMasked3dFlagType::~CMasked3dFlagType() = default;

void CMasked3dFlagType::ReadToken(CReader& reader, int key)
{
	// The pictures get the key first; keys that neither they nor this class know go on to the base
	// class. The size counts only when Load builds the quad, so it has to be read before that.
	if (m_Pictures.ReadToken(reader, key))
		return;
	if (reader.IsKey(key, "size"))
		reader.ReadFloatPoint(m_Width, m_Height);
	else if (reader.IsKey(key, "noOfFrames"))
	{
		// At least one frame: the frame offset divides by the count.
		if (reader.ReadInt(m_FrameCount) && m_FrameCount < 1)
			m_FrameCount = 1;
	}
	else
		C3dObjectType::ReadToken(reader, key);
}

void CMasked3dFlagType::BuildQuad(float width, float height, SVertex vertices[4])
{
	const float w = width * 0.5f;
	const float h = height * 0.5f;
	// The quad is centred on the flag's place: a size of 40 x 20 gives x from -20 to 20 and y from
	// -10 to 10. v is 1 at the low y and 0 at the high y, which puts the top row of the picture at
	// the high y.
	vertices[0] = {-w, -h, 0.0f, 1.0f};
	vertices[1] = {w, -h, 1.0f, 1.0f};
	vertices[2] = {w, h, 1.0f, 0.0f};
	vertices[3] = {-w, h, 0.0f, 0.0f};
}

void CMasked3dFlagType::Load(CGraphics& graphics)
{
	// The pictures are loaded even without a device; the quad isn't, and Render skips a type whose
	// quad has no vertices.
	m_Pictures.Load(graphics.GetTextureHandler());
	CDevice* device = graphics.GetDevice();
	if (device == nullptr)
		return;
	m_Quad.CreateVertices(*device, 4, sizeof(SVertex), 0, false, false);
	m_Quad.CreateIndices(*device, 6, true);
	if (auto* vertices = static_cast<SVertex*>(m_Quad.LockVertices()))
	{
		BuildQuad(m_Width, m_Height, vertices);
		m_Quad.UnlockVertices();
	}
	if (void* indices = m_Quad.LockIndices())
	{
		std::memcpy(indices, QUAD_INDICES, sizeof(QUAD_INDICES));
		m_Quad.UnlockIndices();
	}
}

void CMasked3dFlagType::Unload(CGraphics&)
{
	m_Quad.Release();
}

CGraphicalObject* CMasked3dFlagType::CreateInstance(CGraphics&)
{
	// The flag keeps a plain pointer to this type and reads the quad and the pictures through it
	// at every draw, so the type must outlive its flags.
	return new CMasked3dFlag(this);
}

// ---------------------------------------------------------------------------------------
// The flags

CMasked3dFlag::CMasked3dFlag(CMasked3dFlagType* type) : C3dVisibleObject(type), m_pFlagType(type)
{
}

void CMasked3dFlag::SetCountry(const CCountryTag& tag, int index)
{
	// The tag is kept even when there is no atlas. The cell is chosen by the index alone, so the
	// caller has to pass the index that fits the tag.
	m_Tag = tag;
	const CKyvGraphics* graphics = m_pFlagType ? m_pFlagType->GetGraphics() : nullptr;
	const CFlagAtlas* atlas = graphics ? graphics->GetFlagAtlas() : nullptr;
	if (atlas == nullptr)
		return;
	const auto [columns, rows] = atlas->GetGridSize();
	const auto [u, v] = atlas->GetCellOrigin(index);
	// Packed as the effect's FlagOffset takes it: the grid's columns and rows, then the origin of
	// the cell. Without an atlas the earlier values stay.
	m_FlagOffset[0] = static_cast<float>(columns);
	m_FlagOffset[1] = static_cast<float>(rows);
	m_FlagOffset[2] = u;
	m_FlagOffset[3] = v;
}

float CMasked3dFlag::HitTest(float, float, const CMatrix4x4&, const CVector3&, CVector3*, bool)
{
	// The same answer whatever the arguments, and the hit point is left unwritten.
	return 1000.0f;
}

void CMasked3dFlag::Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float)
{
	// 1.
	const CCameraView* view = graphics.GetCurrentCameraView();
	// Tested before any device state is touched, so the early return has nothing to restore.
	CEffect* effect = g_Effect.effect;
	if (view == nullptr || effect == nullptr || m_pFlagType == nullptr || m_pFlagType->GetQuad().GetVertexCount() == 0)
		return;
	// 2. The flag stands over whatever lies there; the depth states come back after.
	uint32_t depthTest = 0;
	uint32_t depthWrite = 0;
	// The states are saved and restored by hand here, so a return added further down would have to
	// restore them too.
	device.GetRenderState(D3DRS_ZENABLE, &depthTest);
	device.GetRenderState(D3DRS_ZWRITEENABLE, &depthWrite);
	device.SetRenderState(D3DRS_ZWRITEENABLE, 0);
	device.SetRenderState(D3DRS_ZENABLE, 0);
	// 3.-4.
	effect->SetTechnique(g_Effect.technique);
	uint32_t passes = 0;
	effect->Begin(&passes, 0);
	CMatrix4x4 viewProjection;
	CMatrix4x4::Multiply(view->GetCamera().GetViewMatrix(), viewProjection, view->GetCamera().GetProjectionMatrix());
	// 5.
	CTextureHandler& textures = graphics.GetTextureHandler();
	const CKyvGraphics* kyv = m_pFlagType->GetGraphics();
	const CFlagAtlas* atlas = kyv ? kyv->GetFlagAtlas() : nullptr;
	// The width of one frame as a share of the strip: 4 frames give 0.25, and frame 3 then starts
	// at 0.75. The count must not be 0, which ReadToken sees to for values read from a file.
	const float frameStep = 1.0f / static_cast<float>(m_pFlagType->GetFrameCount());
	effect->SetVector(g_Effect.flagOffset, CVector4{m_FlagOffset[0], m_FlagOffset[1], m_FlagOffset[2], m_FlagOffset[3]});
	// Only the translation row of the world matrix is used; a rotation or scale in it has no
	// effect on the flag.
	effect->SetVector(g_Effect.cameraPosition, CVector4{world.m[3][0], world.m[3][1], world.m[3][2], 1.0f});
	effect->SetMatrix(g_Effect.worldViewProjection, viewProjection);
	device.SetVertexDeclaration(g_Effect.declaration);
	effect->SetTexture(g_Effect.frameTexture, textures.GetTexture(m_pFlagType->GetFrameTexture()));
	effect->SetTexture(g_Effect.maskTexture, textures.GetTexture(m_pFlagType->GetMaskTexture()));
	// Without an atlas the flag is still drawn, with no flag texture set.
	effect->SetTexture(g_Effect.flagTexture, atlas ? atlas->GetTexture() : nullptr);
	effect->SetVector(g_Effect.frameOffset, CVector4{frameStep, static_cast<float>(m_Frame) * frameStep, 0.0f, 0.0f});
	// 6.
	for (uint32_t pass = 0; pass < passes; ++pass)
	{
		effect->BeginPass(pass);
		effect->CommitChanges();
		m_pFlagType->DrawQuad(device);
		effect->EndPass();
	}
	effect->End();
	// Unbinds the shared declaration, so the device isn't left set to it after the draw.
	device.SetVertexDeclaration(nullptr);
	device.SetRenderState(D3DRS_ZENABLE, depthTest);
	device.SetRenderState(D3DRS_ZWRITEENABLE, depthWrite);
}

void RegisterMasked3dFlagTypes()
{
	CGraphicsTypeFactory::GetInstance().Register(CMasked3dFlagType::KEYWORD,
	                                              [](CGraphics& graphics, const char*) -> CObjectType* {
		                                              // The cast gives null for graphics of another class.
		                                              // SetCountry and Render test for that and then do
		                                              // without the flag atlas.
		                                              return new CMasked3dFlagType(dynamic_cast<CKyvGraphics*>(&graphics));
	                                              });
}
