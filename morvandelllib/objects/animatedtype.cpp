/*
 * Turns a key-frame animation into one vertex buffer holding all frames one after another, and
 * draws a frame by moving the stream's start to it. Load reads and checks the animation; the
 * buffers exist only while the type is referenced and the device is usable. The time, current
 * frame and world matrix are single values shared by all models of the type, so a model must set
 * them right before it draws or asks for a locator. The draw entry points meet in DrawFrame,
 * except the secondary pass, which only binds the streams and draws.
 */
#include "objects/animatedtype.h"

#include "files/reader.h"
#include "graphics/camera.h"
#include "graphics/cameraview.h"
#include "graphics/device.h"
#include "graphics/effect.h"
#include "graphics/effecthandler.h"
#include "graphics/graphics.h"
#include "graphics/texturehandler.h"
#include "log/logstream.h"
#include "objects/animatedmodelobject.h"
#include "objects/lighttype.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
// Position, normal and one texture coordinate pair make 3 + 3 + 2 = 8 floats, the 32 bytes of
// VERTEX_SIZE. The vertex array in BuildBuffers must keep this order.
constexpr uint32_t FVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
constexpr uint32_t WRITE_ONLY = 8; // the write-only buffer usage
const char* const EFFECT_FILE = "gfx/FX/glossy.fx";
const char* const EFFECT_NAME = "spec";
const char* const LIGHT_NAME = "MapSetLight";

CVector4 ToVector(const CVector3& v)
{
	return CVector4{v.x, v.y, v.z, 1.0f};
}

CVector4 ToVector(const float* color)
{
	return CVector4{color[0], color[1], color[2], color[3]};
}

void SetMatrix(CEffect& effect, const char* name, const CMatrix4x4& matrix)
{
	// A parameter the effect does not have is skipped, so an effect file may leave out names that
	// DrawFrame sets.
	if (D3DXHANDLE handle = effect.GetParameterByName(0, name))
		effect.SetMatrix(handle, matrix);
}

void SetVector(CEffect& effect, const char* name, const CVector4& value)
{
	if (D3DXHANDLE handle = effect.GetParameterByName(0, name))
		effect.SetVector(handle, value);
}

void SetTexture(CEffect& effect, const char* name, CTexture* texture)
{
	if (D3DXHANDLE handle = effect.GetParameterByName(0, name))
		effect.SetTexture(handle, texture);
}
} // namespace

CAnimatedType::CAnimatedType(CGraphics* graphics) : m_pGraphics(graphics)
{
	// The fixed seed gives each type the same sequence of phases in every run.
	m_Random.Seed(42);
	// The box starts inverted and grows with every vertex of the frames.
	m_BoundsMax = CVector4{-10000.0f, -10000.0f, -1000.0f, 1.0f};
	m_BoundsMin = CVector4{10000.0f, 10000.0f, 1000.0f, 1.0f};
}

CAnimatedType::~CAnimatedType()
{
	ReleaseBuffers();
	m_Animation.Clear();
}

void CAnimatedType::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "xFile"))
		reader.ReadString(m_XFile);
	else
		CObjectType::ReadToken(reader, key);
}

CTextureHandler* CAnimatedType::GetTextureHandler() const
{
	return m_pGraphics ? &m_pGraphics->GetTextureHandler() : nullptr;
}

void CAnimatedType::Load(CGraphics& graphics)
{
	m_pGraphics = &graphics;
	m_pDevice = graphics.GetDevice();
	// The map's light: the type keeps a light of its own made from the light type, so
	// that it never outlives the graphics object's lights.
	if (!m_pLight)
	{
		// Without a light type of the right class m_pLight stays null, and DrawFrame then leaves
		// the effect's light parameters as they are.
		if (const auto* lightType = dynamic_cast<const CLightType*>(graphics.GetLightType(LIGHT_NAME)))
			m_pLight.reset(lightType->CreateLight());
		else
			LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error: no light type \"" << LIGHT_NAME << "\" for the animated type \""
			                                 << GetName() << "\"\n";
	}
	if (m_XFile.IsEmpty())
		return;
	m_Source = m_Animation.Load(m_XFile);
	if (m_Source == CVertexAnimation::SOURCE_NONE)
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error: the animation " << m_XFile << " of \"" << GetName()
		                                 << "\" cannot be read\n";
	// Must run before the frame count is read: a refused animation is cleared, which leaves no
	// frames to build or draw.
	CheckAnimation();
	m_FrameCount = static_cast<int>(m_Animation.GetFrameCount());
	CEffectHandler& effects = graphics.GetEffectHandler();
	m_pEffect = effects.GetEffect(effects.LoadEffect(EFFECT_FILE, EFFECT_NAME, m_pDevice));
	// A reference may have been taken before loading, when there was no device or no frame to
	// build from; the buffers are made up for here.
	if (m_RefCount > 0)
		BuildBuffers();
}

bool CAnimatedType::CheckAnimation()
{
	const char* fault = nullptr;
	size_t where = 0;
	const auto& frames = m_Animation.GetFrames();
	if (frames.empty())
		fault = "has no frames";
	else
	{
		const CVertexAnimationFrame& first = *frames.front();
		const size_t vertices = first.GetVertexCount();
		// Three indices a triangle: 2 triangles need 6. A negative count is raised to 0 before the
		// cast, which would otherwise turn it into a huge number.
		const size_t needed = size_t(std::max(first.GetTriangleCount(), 0)) * 3;
		// The order of the tests matters: past the first two there are at least 3 indices, so
		// max_element has an element to point at. All indices are checked, including any beyond
		// the needed ones, because all are copied into the buffer.
		if (vertices == 0 || first.GetTriangleCount() <= 0)
			fault = "has no triangles";
		else if (first.GetIndices().size() < needed)
			fault = "has fewer indices than its triangles need";
		else if (*std::max_element(first.GetIndices().begin(), first.GetIndices().end()) >= vertices)
			fault = "has an index past its vertices";
		// Equal lengths let SetStreams find a frame by multiplication and let the first frame's
		// indices serve for the others. The loop ends at the first fault, and is not entered when
		// the first frame already has one.
		for (size_t i = 1; !fault && i < frames.size(); ++i)
			if (frames[i]->GetVertices().size() != first.GetVertices().size())
			{
				fault = "has a frame with another number of vertices than the first";
				where = i;
			}
	}
	if (!fault)
		return true;
	// Faults of the first frame or of the whole animation leave "where" at 0 and are logged
	// without a frame number.
	const std::string frame = where ? " (frame " + std::to_string(where) + ")" : std::string();
	LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error: the animation " << m_XFile << " of \"" << GetName() << "\" " << fault
	                                 << frame << "; it is not drawn\n";
	m_Animation.Clear();
	return false;
}

void CAnimatedType::Unload(CGraphics&)
{
	// The light is kept, so a later Load does not create a second one.
	ReleaseBuffers();
	m_CurrentFrame = 0;
	m_FrameCount = 0;
	m_Animation.Clear();
}

void CAnimatedType::BuildBuffers()
{
	// Releasing first makes a repeated call harmless to the old buffers, and leaves the type
	// without any when one of the returns below is taken.
	ReleaseBuffers();
	const auto& frames = m_Animation.GetFrames();
	if (!m_pDevice || frames.empty())
		return;
	const CVertexAnimationFrame& first = *frames.front();
	// The box starts inverted again: an animation read anew may be smaller.
	m_BoundsMax = CVector4{-10000.0f, -10000.0f, -1000.0f, 1.0f};
	m_BoundsMin = CVector4{10000.0f, 10000.0f, 1000.0f, 1.0f};
	m_FrameCount = static_cast<int>(frames.size());
	m_TriangleCount = first.GetTriangleCount();
	m_VerticesPerFrame = static_cast<int>(first.GetVertexCount());
	// For example 10 frames of 500 vertices take 10 x 500 x 32 = 160000 bytes.
	const uint32_t length = uint32_t(m_FrameCount) * uint32_t(m_VerticesPerFrame) * VERTEX_SIZE;
	void* locked = nullptr;
	if (m_pDevice->CreateVertexBuffer(length, WRITE_ONLY | D3DUSAGE_DYNAMIC, FVF, D3DPOOL_DEFAULT,
	                                  &m_pVertexBuffer) != D3D_OK ||
	    !m_pVertexBuffer || m_pVertexBuffer->Lock(0, 0, &locked, D3DLOCK_DISCARD) != D3D_OK || !locked)
	{
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error: the vertex buffer of \"" << GetName() << "\" cannot be made\n";
		ReleaseBuffers();
		return;
	}
	float* out = static_cast<float*>(locked);
	for (const auto& frame : frames)
	{
		const std::vector<float>& in = frame->GetVertices();
		// The source has 9 floats a vertex: position at 0 to 2, normal at 4 to 6, texture
		// coordinates at 7 and 8. The float at 3 is not copied, so 9 read become 8 written.
		for (size_t v = 0; v + 9 <= in.size(); v += 9)
		{
			// Mirrored x and flipped v: the file's convention into the device's.
			const float position[3] = {-in[v], in[v + 1], in[v + 2]};
			// The normal's x is negated along with the position's, or the lighting would not match
			// the mirrored shape. A v of 0.25 becomes 0.75.
			const float vertex[8] = {position[0], position[1], position[2], -in[v + 4],
			                         in[v + 5],   in[v + 6],   in[v + 7],   1.0f - in[v + 8]};
			std::memcpy(out, vertex, sizeof(vertex));
			out += 8;
			// The box covers the vertices of all frames, not just the current one, so it does not
			// change while the animation plays.
			m_BoundsMin.x = std::min(m_BoundsMin.x, position[0]);
			m_BoundsMin.y = std::min(m_BoundsMin.y, position[1]);
			m_BoundsMin.z = std::min(m_BoundsMin.z, position[2]);
			m_BoundsMax.x = std::max(m_BoundsMax.x, position[0]);
			m_BoundsMax.y = std::max(m_BoundsMax.y, position[1]);
			m_BoundsMax.z = std::max(m_BoundsMax.z, position[2]);
		}
	}
	m_pVertexBuffer->Unlock();
	// The indices count from the start of a frame, so one set serves them all.
	const std::vector<uint16_t>& indices = first.GetIndices();
	locked = nullptr;
	if (m_pDevice->CreateIndexBuffer(uint32_t(indices.size() * 2), WRITE_ONLY | D3DUSAGE_DYNAMIC,
	                                 D3DFMT_INDEX16, D3DPOOL_DEFAULT, &m_pIndexBuffer) != D3D_OK ||
	    !m_pIndexBuffer || m_pIndexBuffer->Lock(0, 0, &locked, D3DLOCK_DISCARD) != D3D_OK || !locked)
	{
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error: the index buffer of \"" << GetName() << "\" cannot be made\n";
		// The vertex buffer is already made at this point and goes too: the type has both buffers
		// or neither.
		ReleaseBuffers();
		return;
	}
	std::memcpy(locked, indices.data(), indices.size() * 2);
	m_pIndexBuffer->Unlock();
}

void CAnimatedType::ReleaseBuffers()
{
	SafeRelease(m_pVertexBuffer);
	SafeRelease(m_pIndexBuffer);
}

void CAnimatedType::AddRef()
{
	CObjectType::AddRef();
	// Only the step from 0 to 1 builds; further references share the buffers.
	if (m_RefCount == 1)
		BuildBuffers();
}

void CAnimatedType::Release()
{
	// The count is read before the base class changes it, so that the buffers go only on the step
	// down to 0 and not on a surplus call.
	const int before = m_RefCount;
	CObjectType::Release();
	if (before > 0 && m_RefCount == 0)
		ReleaseBuffers();
}

void CAnimatedType::OnLostDevice()
{
	// Direct3D 9 refuses to reset a device while resources in the default pool are still held, and
	// both buffers live there.
	if (m_RefCount > 0)
		ReleaseBuffers();
}

void CAnimatedType::OnResetDevice()
{
	if (m_RefCount > 0)
		BuildBuffers();
}

void CAnimatedType::SetAnimationTime(float time)
{
	m_Time = time;
	m_FrameTime = std::max(GetSpeed() * time, 0.0f);
	// At speed 2, time 7.6 and 6 frames the animation time is 15.2, and floor(15.2) = 15 modulo 6
	// gives frame 3. The modulo is taken in floating point, before the cast, so a long running
	// time does not overflow the int. The frame count test also keeps the divisor from being 0.
	if (m_FrameTime < 1.0f || m_FrameCount <= 0)
		m_CurrentFrame = 0;
	else
		m_CurrentFrame = static_cast<int>(std::fmod(std::floor(m_FrameTime), float(m_FrameCount)));
}

bool CAnimatedType::HasFrame(const CString& name) const
{
	return GetFrameMatrix(name) != nullptr;
}

const CMatrix4x4* CAnimatedType::GetFrameMatrix(const CString& name) const
{
	const auto& frames = m_Animation.GetFrames();
	// The index can outlast the frames it was computed for, so it is checked against those
	// present; with no animation loaded the answer is null.
	if (m_CurrentFrame < 0 || size_t(m_CurrentFrame) >= frames.size())
		return nullptr;
	return frames[size_t(m_CurrentFrame)]->GetLocator(name);
}

const CMatrix4x4& CAnimatedType::GetLocator(const CString& name) const
{
	const CMatrix4x4* matrix = GetFrameMatrix(name);
	// The identity is a member, not a local, because the caller receives a reference.
	return matrix ? *matrix : m_Identity;
}

const CMatrix4x4& CAnimatedType::GetLocatorOfFrame(const CString& name, int frame) const
{
	const auto& frames = m_Animation.GetFrames();
	if (frame < 0 || size_t(frame) >= frames.size())
		return m_Identity;
	const CMatrix4x4* matrix = frames[size_t(frame)]->GetLocator(name);
	return matrix ? *matrix : m_Identity;
}

float CAnimatedType::IntersectRay(const CVector3& origin, const CVector3& direction, int, bool)
{
	// The slab test against the bounding box.
	const float o[3] = {origin.x, origin.y, origin.z};
	const float d[3] = {direction.x, direction.y, direction.z};
	const float low[3] = {m_BoundsMin.x, m_BoundsMin.y, m_BoundsMin.z};
	const float high[3] = {m_BoundsMax.x, m_BoundsMax.y, m_BoundsMax.z};
	// [enter, leave] is the stretch of the ray inside all slabs handled so far, in multiples of
	// the direction, which need not have length 1. For a box from -1 to 1, origin (0, 0, -5) and
	// direction (0, 0, 1), x and y pass as parallel and z gives 4 to 6: a hit.
	float enter = -1e30f;
	float leave = 1e30f;
	for (int axis = 0; axis < 3; ++axis)
	{
		// A box still inverted, because no vertices were put into it, is never hit.
		if (low[axis] > high[axis])
			return -1.0f;
		// A ray parallel to the slab has no crossing to divide for: it is either within the slab
		// all along or misses the box.
		if (d[axis] == 0.0f)
		{
			if (o[axis] < low[axis] || o[axis] > high[axis])
				return -1.0f;
			continue;
		}
		float a = (low[axis] - o[axis]) / d[axis];
		float b = (high[axis] - o[axis]) / d[axis];
		if (a > b)
			std::swap(a, b);
		enter = std::max(enter, a);
		leave = std::min(leave, b);
	}
	// A leave below 0 puts the box behind the origin, while an origin inside the box counts as a
	// hit. The result is a flag and not a distance.
	return enter <= leave && leave >= 0.0f ? 1.0f : -1.0f;
}

bool CAnimatedType::SetStreams(CDevice& device)
{
	if (!m_pVertexBuffer || !m_pIndexBuffer || m_FrameCount <= 0)
		return false;
	// The byte offset selects the frame: frame 3 with 500 vertices starts at 3 x 500 x 32 = 48000.
	// Draw calls can therefore use base vertex 0.
	device.SetStreamSource(0, m_pVertexBuffer, uint32_t(m_CurrentFrame) * uint32_t(m_VerticesPerFrame) * VERTEX_SIZE,
	                       VERTEX_SIZE);
	device.SetFVF(FVF);
	device.SetIndices(m_pIndexBuffer);
	return true;
}

void CAnimatedType::DrawFrame(CGraphics& graphics, const char* technique, CTexture* skin, CTexture* mask,
                              const CColor* colours)
{
	CDevice& device = *graphics.GetDevice();
	if (!SetStreams(device))
		return;
	const uint32_t vertices = uint32_t(m_VerticesPerFrame);
	const uint32_t triangles = uint32_t(m_TriangleCount);
	const CCameraView* view = graphics.GetCurrentCameraView();
	// Without the effect or a camera view the figure is still drawn, but the technique, mask and
	// colours have no influence.
	if (!m_pEffect || !view)
	{
		// Fixed function: the texture modulated by the current colour.
		device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
		device.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
		device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
		device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
		device.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
		device.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
		device.SetTexture(0, skin);
		device.SetTransform(D3DTS_WORLD, m_World);
		device.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, vertices, 0, triangles);
		return;
	}
	CEffect& effect = *m_pEffect;
	const CCamera& camera = view->GetCamera();
	// The figure is drawn opaque. Blending is switched on at the end whatever it was before, so
	// callers must not expect their own setting back.
	device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
	effect.SetTechnique(effect.GetTechniqueByName(technique));
	CMatrix4x4 worldView;
	// Multiply writes to its middle argument. The product is world, view, projection from left to
	// right, as Direct3D's row vectors need.
	CMatrix4x4::Multiply(m_World, worldView, camera.GetViewMatrix());
	CMatrix4x4 all;
	CMatrix4x4::Multiply(worldView, all, camera.GetProjectionMatrix());
	SetMatrix(effect, "WorldViewProjectionMatrix", all);
	SetMatrix(effect, "WorldViewMatrix", worldView);
	SetMatrix(effect, "WorldMatrix", m_World);
	SetTexture(effect, "tex0", skin);
	// The effect is shared, so without a mask "tex1" keeps what an earlier draw set; the same goes
	// for the colours below.
	if (mask)
		SetTexture(effect, "tex1", mask);
	if (colours)
	{
		const char* names[3] = {"Color1", "Color2", "Color3"};
		for (int i = 0; i < 3; ++i)
			SetVector(effect, names[i],
			          CVector4{colours[i].GetRed(), colours[i].GetGreen(), colours[i].GetBlue(), colours[i].GetAlpha()});
	}
	if (m_pLight)
	{
		CVector3 direction = m_pLight->GetDirection();
		const float length = direction.Length();
		// A direction of length 0 is passed on as it is, to avoid dividing by zero.
		if (length > 0.0f)
			direction.Scale(1.0f / length);
		SetVector(effect, "LightDirection", ToVector(direction));
		SetVector(effect, "LightColor", ToVector(m_pLight->GetLightRecord().diffuse));
		SetVector(effect, "LightAmbient", ToVector(m_pLight->GetLightRecord().ambient));
	}
	SetVector(effect, "CameraPosition", ToVector(camera.GetEye()));
	uint32_t passes = 0;
	// Begin reports how many passes the technique has; the streams bound above serve each of them.
	effect.Begin(&passes, 0);
	for (uint32_t pass = 0; pass < passes; ++pass)
	{
		effect.BeginPass(pass);
		effect.CommitChanges();
		device.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, vertices, 0, triangles);
		effect.EndPass();
	}
	effect.End();
	device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
}

void CAnimatedType::Draw(CGraphics& graphics, CDevice&, const CMatrix4x4& world, float, int16_t, int extra)
{
	// The matrix stays in the type after the draw, as if SetWorldMatrix had been called.
	m_World = world;
	CTextureHandler* textures = GetTextureHandler();
	DrawFrame(graphics, "spec", extra >= 0 && textures ? textures->GetTexture(extra) : nullptr, nullptr, nullptr);
}

void CAnimatedType::DrawSecondary(int, int)
{
	if (!m_pGraphics || !m_pGraphics->GetDevice())
		return;
	CDevice& device = *m_pGraphics->GetDevice();
	// No matrix, texture or effect is set here: the caller must have prepared them, and the frame
	// is the one last chosen by SetAnimationTime.
	if (SetStreams(device))
		device.DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, uint32_t(m_VerticesPerFrame), 0,
		                            uint32_t(m_TriangleCount));
}

void CAnimatedType::DrawWithTexture(CGraphics& graphics, CTexture* skin)
{
	DrawFrame(graphics, "spec", skin, nullptr, nullptr);
}

void CAnimatedType::DrawWithColours(CGraphics& graphics, const CColor colours[3], CTexture* skin, CTexture* mask)
{
	DrawFrame(graphics, "spec_color", skin, mask, colours);
}

CGraphicalObject* CAnimatedType::CreateInstance(CGraphics& graphics)
{
	return new CAnimatedModelObject(&graphics, this);
}
