/*
 * Works out the size and opacity of a projected texture for the current moment and draws it
 * through an effect over a province. One CProjectionType holds the settings, texture, effect and
 * vertex declaration that its objects share, while each CProjectionObject keeps its own
 * SProjectionTiming and passes it by reference into the draw. Control runs from Render or
 * RenderSecondary to Draw, then DrawProjection, which calls ComputeLook and builds the matrices.
 * ComputeLook is also what ends a projection: it sets the finished flag, and Draw reacts to that
 * by handing the object over for removal. A type has to be loaded before its objects can show,
 * which CreateProjectionObject sees to.
 */
#include "terrain/projection.h"

#include "files/keytable.h"
#include "files/reader.h"
#include "graphics/camera.h"
#include "graphics/cameraview.h"
#include "graphics/device.h"
#include "graphics/effect.h"
#include "graphics/effecthandler.h"
#include "graphics/graphics.h"
#include "graphics/provinceobject.h"
#include "graphics/texturehandler.h"
#include "graphics/vertexdeclaration.h"
#include "objects/typefactory.h"
#include "platform/clock.h"
#include "platform/systeminterface.h"
#include "terrain/mapquad.h"
#include "terrain/provincemanager.h"

#include <cfloat>
#include <cmath>

namespace
{
// The constant the projections take for pi.
constexpr float PI = 3.14f;

// The sea square: one two-float position (x, z) a vertex.
const SVertexElement WATER_VERTEX_ELEMENTS[] = {
    {0, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_POSITION, 0},
    D3DDECL_END,
};

struct SSquareVertex
{
	float x, z;
};
// The declaration reads one FLOAT2 at offset 0 and the draw passes this size as its stride, so a
// change to the struct has to be matched in WATER_VERTEX_ELEMENTS.
static_assert(sizeof(SSquareVertex) == 8);

// The corners run round the edge, as the triangle fan needs: it makes the triangles 0-1-2 and
// 0-2-3, which together cover the square.
constexpr SSquareVertex SEA_SQUARE[4] = {
    {-CProjectionType::SEA_SQUARE_HALF, -CProjectionType::SEA_SQUARE_HALF},
    {-CProjectionType::SEA_SQUARE_HALF, CProjectionType::SEA_SQUARE_HALF},
    {CProjectionType::SEA_SQUARE_HALF, CProjectionType::SEA_SQUARE_HALF},
    {CProjectionType::SEA_SQUARE_HALF, -CProjectionType::SEA_SQUARE_HALF},
};

// Left-handed orthographic projection of a w x h volume centred on the view axis.
CMatrix4x4 OrthoLH(float width, float height, float zNear, float zFar)
{
	// Points are row vectors, so the translation sits in row 3. Depth becomes (z - zNear) / (zFar
	// - zNear): with 1 and 70, a point 50 in front of the eye lands at 49 / 69, about 0.71.
	CMatrix4x4 matrix;
	matrix.m[0][0] = 2.0f / width;
	matrix.m[1][1] = 2.0f / height;
	matrix.m[2][2] = 1.0f / (zFar - zNear);
	matrix.m[3][2] = zNear / (zNear - zFar);
	matrix.m[3][3] = 1.0f;
	return matrix;
}

// From the projection's clip space to texture space: x and y to [0, 1] (y down).
CMatrix4x4 TextureBias()
{
	CMatrix4x4 bias;
	// With y scaled by -0.5 and moved by 0.5, clip y = 1 gives 0 and y = -1 gives 1; x runs the
	// other way, from -1 at 0 to 1 at 1.
	bias.m[0][0] = 0.5f;
	bias.m[1][1] = -0.5f;
	bias.m[2][2] = FLT_MAX;
	bias.m[3][0] = 0.5f;
	bias.m[3][1] = 0.5f;
	bias.m[3][2] = FLT_MIN;
	bias.m[3][3] = 1.0f;
	return bias;
}

// The product that applies a first and then b. Multiply takes its result as the middle argument,
// which is easy to mix up at a call.
CMatrix4x4 Times(const CMatrix4x4& a, const CMatrix4x4& b)
{
	CMatrix4x4 out;
	CMatrix4x4::Multiply(a, out, b);
	return out;
}

// A parameter the effect does not have is skipped, so an effect need not declare every matrix.
void SetMatrixNamed(CEffect& effect, const char* name, const CMatrix4x4& matrix)
{
	if (const D3DXHANDLE handle = effect.GetParameterByName(0, name))
		effect.SetMatrix(handle, matrix);
}
} // namespace

// ---------------------------------------------------------------------------------------
// The type

CProjectionType::CProjectionType(CGraphics* graphics) : m_pGraphics(graphics)
{
}

CProjectionType::~CProjectionType()
{
	// This goes through m_pGraphics, so the graphics object must still exist when a type holding a
	// texture is destroyed.
	ReleaseTexture();
	SafeRelease(m_pDeclaration);
}

void CProjectionType::ReadToken(CReader& reader, int key)
{
	using Keys = TKeyTable<CProjectionType>;
	// The keys must match the data files letter for letter, "additative" included. A key not found
	// here goes on to the base class.
	static constexpr Keys::Row rows[] = {
	    {"textureFile", Keys::Value<&CProjectionType::m_TextureFile>},
	    {"size", Keys::Value<&CProjectionType::m_Size>},
	    {"duration", Keys::Value<&CProjectionType::m_Duration>},
	    {"pulsating", Keys::Value<&CProjectionType::m_Pulsating>},
	    {"additative", Keys::Value<&CProjectionType::m_Additive>},
	    {"expanding", Keys::Value<&CProjectionType::m_Expanding>},
	    {"pulseLowest", Keys::Value<&CProjectionType::m_PulseLowest>},
	    {"pulseSpeed", Keys::Value<&CProjectionType::m_PulseSpeed>},
	    {"spin", Keys::Value<&CProjectionType::m_Spin>},
	    {"fadeout", Keys::Value<&CProjectionType::m_FadeOut>},
	};
	if (!Keys::Read(reader, key, *this, rows))
		C3dObjectType::ReadToken(reader, key);
}

void CProjectionType::ReleaseTexture()
{
	if (m_Texture >= 0 && m_pGraphics != nullptr)
		m_pGraphics->GetTextureHandler().ReleaseTexture(m_Texture);
	// The reset makes a second release do nothing and lets a later Load fetch the texture again.
	m_Texture = -1;
}

void CProjectionType::Load(CGraphics& graphics)
{
	m_pGraphics = &graphics;
	// A texture still held is kept, so loading twice without an Unload does not take a second one.
	if (m_Texture < 0 && !m_TextureFile.IsEmpty())
		m_Texture = graphics.GetTextureHandler().LoadTexture(m_TextureFile, true);
	m_Effect = graphics.GetEffectHandler().LoadEffect(CString(EFFECT_FILE), CString(EFFECT_NAME), graphics.GetDevice());
	if (m_pDeclaration == nullptr)
	{
		// The create call wants the address of a CVertexDeclaration pointer, while the member is a
		// CUnknown pointer, hence the local. The member is set only on success.
		CVertexDeclaration* declaration = nullptr;
		if (CProvinceManager::IsFailingDeclaration(CString(DECLARATION_NAME)) ||
		    Failed(CreateVertexDeclaration(graphics.GetDevice(), WATER_VERTEX_ELEMENTS, &declaration)))
		{
			CProvinceManager::ReportFatal(CString("CreateVertexDeclaration failed!! (") + DECLARATION_NAME + ")");
			return;
		}
		m_pDeclaration = declaration;
	}
}

void CProjectionType::Unload(CGraphics&)
{
	ReleaseTexture();
	SafeRelease(m_pDeclaration);
}

float CProjectionType::Now() const
{
	return static_cast<float>(m_pClock != nullptr ? m_pClock->GetTime() : GetClockTime());
}

SProjectionLook CProjectionType::ComputeLook(float now, SProjectionTiming& timing) const
{
	// The look starts with drawn false, so both early returns mean "draw nothing".
	SProjectionLook look;
	if (timing.finished)
		return look;
	const float elapsed = now - timing.startTime;
	look.size = m_Size;
	if (now < timing.startTime + m_Expanding)
	{
		// Growth is linear from 0.1 to m_Size. With size 2.1 and expanding 4, an elapsed time of 1
		// gives a share of 0.25 and a side of 2.0 * 0.25 + 0.1 = 0.6. While growing, the opacity
		// stays at 1 unless the duration has already passed.
		const float share = elapsed / m_Expanding;
		look.size = (m_Size - 0.1f) * share + 0.1f;
		// The pulse starts where the growth ends.
		timing.pulseReference = now;
	}
	// The sine is brought to 0..1 and then to m_PulseLowest..1. At the phase origin it is 0.5, so
	// a lowest value of 0.4 starts the pulse at 0.4 + 0.5 * 0.6 = 0.7, rising first.
	const float pulse =
	    m_PulseLowest +
	    ((std::sin((now - timing.pulseReference) * PI * m_PulseSpeed) + 1.0f) * 0.5f) * (1.0f - m_PulseLowest);
	// A duration of 0 or less never ends. With duration 5 and fade-out 2, an elapsed time of 6
	// gives half the pulse value, and at 7 the projection is finished. Without a fade-out it
	// finishes as soon as the duration has passed.
	if (m_Duration > 0.0f && elapsed > m_Duration)
	{
		if (!(m_FadeOut > 0.0f) || !(elapsed < m_Duration + m_FadeOut))
		{
			timing.finished = true;
			return look;
		}
		// The fade-out pulses, whether or not the type does.
		const float faded = (elapsed - m_Duration) / m_FadeOut;
		look.alpha = pulse * (1.0f - faded);
	}
	else if (!(look.size < m_Size) && m_Pulsating)
		look.alpha = pulse;
	look.drawn = true;
	return look;
}

void CProjectionType::DrawProjection(CProvinceManager* terrain, CProvinceCollisionObject* province,
                                     const CCamera& camera, const CVector3& offset, SProjectionTiming& timing)
{
	if (timing.finished || province == nullptr || m_pGraphics == nullptr)
		return;
	const float now = Now();
	// This comes before the device and effect checks, so a projection still runs out its time when
	// those are missing. With a null province the timing stands still.
	const SProjectionLook look = ComputeLook(now, timing);
	if (!look.drawn)
		return;
	CDevice* device = m_pGraphics->GetDevice();
	CEffect* effect = m_Effect >= 0 ? m_pGraphics->GetEffectHandler().GetEffect(m_Effect) : nullptr;
	if (device == nullptr || effect == nullptr)
		return;

	// The texture looks straight down on the spot from 50 above, turning with the spin.
	const float angle = (now - timing.startTime) * PI * m_Spin;
	const CMatrix4x4& provinceWorld = province->GetMatrix();
	const CVector3 spot{provinceWorld.m[3][0] + offset.x, provinceWorld.m[3][1] + offset.y,
	                    provinceWorld.m[3][2] + offset.z};
	// The view direction is straight down, so the up vector has to be horizontal; turning it by
	// the angle is what spins the texture. A spin of 1 makes half a turn per clock unit.
	const CMatrix4x4 look3 = MakeLookAtLH(CVector3{spot.x, spot.y + 50.0f, spot.z},
	                                      CVector3{spot.x, spot.y + 49.0f, spot.z},
	                                      CVector3{std::sin(angle), 0.0f, std::cos(angle)});
	const CMatrix4x4 textureProjection = Times(Times(look3, OrthoLH(look.size, look.size, 1.0f, 70.0f)), TextureBias());

	device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
	device->SetRenderState(D3DRS_SRCBLEND, m_Additive ? D3DBLEND_ONE : D3DBLEND_SRCALPHA);
	device->SetRenderState(D3DRS_DESTBLEND, m_Additive ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
	device->SetRenderState(D3DRS_ZWRITEENABLE, 0);
	// With the depth test off, the projection is drawn over whatever is already there, whatever
	// its height.
	device->SetRenderState(D3DRS_ZENABLE, 0);
	// Sets fixed values, not the ones found on entry. Every way out from here on has to call it,
	// or later drawing inherits the blending and the missing depth test.
	auto restore = [device]() {
		device->SetRenderState(D3DRS_ZENABLE, 1);
		device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
		device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
		device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
		device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
	};

	// A land province is drawn on its own terrain triangles, in the frame of the first
	// visible terrain quad that holds it; a sea province on a flat square around its spot.
	const bool land = province->IsLand();
	// For a sea province the offset's height is left out of the world matrix, though the spot the
	// texture looks down on includes it.
	CMatrix4x4 world;
	if (land)
	{
		const SMapQuad* quad = terrain != nullptr ? terrain->FindVisibleQuadOfProvince(province->GetProvinceIndex()) : nullptr;
		if (quad == nullptr)
		{
			restore();
			return;
		}
		world = quad->cameraRelative;
	}
	else
		world = Times(CMatrix4x4::Translation(offset.x, 0.0f, offset.z), provinceWorld);

	const CMatrix4x4& view = camera.GetViewMatrix();
	// Takes a vertex from its own space straight to texture coordinates, using the same world
	// matrix as the drawing so that the picture stays on the geometry.
	SetMatrixNamed(*effect, "TextureMatrix", Times(world, textureProjection));
	if (const D3DXHANDLE alpha = effect->GetParameterByName(0, "Alpha"))
		effect->SetFloat(alpha, look.alpha);
	SetMatrixNamed(*effect, "WorldViewMatrix", Times(world, view));
	SetMatrixNamed(*effect, "WorldMatrix", world);
	SetMatrixNamed(*effect, "ViewMatrix", view);
	SetMatrixNamed(*effect, "ProjectionMatrix", camera.GetProjectionMatrix());
	if (const D3DXHANDLE texture = effect->GetParameterByName(0, "tex0"))
		effect->SetTexture(texture, m_Texture >= 0 ? m_pGraphics->GetTextureHandler().GetTexture(m_Texture) : nullptr);

	effect->SetTechnique(effect->GetTechnique(0));
	uint32_t passes = 0;
	effect->Begin(&passes, 0);
	for (uint32_t pass = 0; pass < passes; ++pass)
	{
		effect->BeginPass(pass);
		effect->CommitChanges();
		// The terrain cannot be null on the land path: without it no quad is found and the method
		// has already returned.
		if (land)
			terrain->DrawProvinceTriangles(province->GetProvinceIndex());
		else
		{
			// In Direct3D 9 an FVF code and a vertex declaration replace each other, so the
			// declaration has to be set second.
			device->SetFVF(0);
			device->SetVertexDeclaration(m_pDeclaration);
			device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, SEA_SQUARE, sizeof(SSquareVertex));
			device->SetVertexDeclaration(nullptr);
		}
		effect->EndPass();
	}
	effect->End();
	restore();
}

// ---------------------------------------------------------------------------------------
// The objects

CProjectionObject::CProjectionObject(CProjectionType* type, CProvinceManager* terrain,
                                     CProvinceCollisionObject* province)
    : C3dVisibleObject(type), m_pProjectionType(type), m_pTerrain(terrain), m_pProvince(province)
{
	// The start is read from the clock the type's draws use, since elapsed time is the difference
	// of the two readings.
	const float now = type != nullptr ? type->Now() : static_cast<float>(GetClockTime());
	m_Timing.startTime = now;
	m_Timing.pulseReference = now;
}

CProjectionObject::~CProjectionObject() = default;

void CProjectionObject::Render(CGraphics& graphics, CDevice&, const CMatrix4x4&, float)
{
	Draw(graphics);
}

void CProjectionObject::RenderSecondary(CGraphics& graphics, bool)
{
	Draw(graphics);
}

void CProjectionObject::Draw(CGraphics& graphics)
{
	const CCameraView* view = graphics.GetCurrentCameraView();
	if (m_pProjectionType != nullptr && view != nullptr)
	{
		const CMatrix4x4& local = GetLocalMatrix();
		// The object's own translation serves as the offset from the province, and m_Timing is
		// changed by the call.
		m_pProjectionType->DrawProjection(m_pTerrain, m_pProvince, view->GetCamera(),
		                                  CVector3{local.m[3][0], local.m[3][1], local.m[3][2]}, m_Timing);
	}
	// Once finished, the graphics object takes the object out of its group and deletes
	// it on a later frame; a second draw in the same frame hands nothing over again.
	if (m_Timing.finished && !m_HandedOver)
	{
		// The user value is cast back unchecked, so it must hold the object's CObjectGroup pointer
		// and nothing else. This runs in the same call in which the timing ends.
		graphics.AddTimedObject(this, static_cast<CObjectGroup*>(GetUserValue()));
		Hide();
		SetFinished(true);
		m_HandedOver = true;
	}
}

// ---------------------------------------------------------------------------------------

void RegisterProjectionTypes()
{
	CGraphicsTypeFactory::GetInstance().Register(CProjectionType::KEYWORD,
	                                              [](CGraphics& graphics, const char*) -> CObjectType* {
		                                              return new CProjectionType(&graphics);
	                                              });
}

CProjectionObject* CreateProjectionObject(CGraphics& graphics, const CString& typeName, CObjectGroup& group,
                                          CProvinceManager* terrain, CProvinceCollisionObject* province)
{
	// An unknown name and a type of another kind both end up null here.
	auto* type = dynamic_cast<CProjectionType*>(graphics.FindObjectType(typeName));
	if (type == nullptr)
		return nullptr;
	if (!type->IsLoaded())
		type->LoadForPhase(graphics, type->GetLoadType());
	// The constructor reads the start time, so making the object after the load keeps the loading
	// time out of its growth and duration.
	auto* object = new CProjectionObject(type, terrain, province);
	group.AddObject(object);
	return object;
}
