/*
 * Animates, draws and picks one actor of a shared type. Render only notes that a draw is wanted;
 * OnKitUpdated refreshes the bone matrices and then draws through RenderModel, so the picture
 * shows the updated pose. ReapplySpriteSettings carries the object's matrix and scale over to the
 * kit instance, and has to run again after either changes. A visible object holds one reference on
 * its type, which the constructor, Show, Hide and the destructor keep in balance. MakeIdleActor
 * goes through the same steps by hand for a type read from a file.
 */
#include "objects/emfxactorobject.h"

#include "files/lexer.h"
#include "files/reader.h"
#include "graphics/animationkit.h"
#include "graphics/camera.h"
#include "graphics/cameraview.h"
#include "graphics/effect.h"
#include "graphics/effecthandler.h"
#include "graphics/graphics.h"
#include "graphics/primitivescontainer.h"
#include "graphics/texturehandler.h"
#include "objects/emfxactortype.h"
#include "platform/systeminterface.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// The index is the texture slot. Slots 0 to 2 can come from the sub-mesh; slot 3 is filled only by
// an override.
constexpr const char* TEXTURE_PARAMETERS[4] = {"tex0", "tex1", "tex2", "tex3"};

// A parameter the effect does not have is skipped, so effects with different sets of parameters
// can go through the same drawing code.
void SetMatrixParameter(CEffect& effect, const char* name, const CMatrix4x4& value)
{
	if (const D3DXHANDLE parameter = effect.GetParameterByName(0, name))
		effect.SetMatrix(parameter, value);
}

void SetVectorParameter(CEffect& effect, const char* name, const CVector4& value)
{
	if (const D3DXHANDLE parameter = effect.GetParameterByName(0, name))
		effect.SetVector(parameter, value);
}

void SetFloatParameter(CEffect& effect, const char* name, float value)
{
	if (const D3DXHANDLE parameter = effect.GetParameterByName(0, name))
		effect.SetFloat(parameter, value);
}

CVector4 ColorVector(const CColor& color)
{
	return CVector4{color.GetRed(), color.GetGreen(), color.GetBlue(), color.GetAlpha()};
}

// The point of the screen position (x, y) at the depth (0 near, 1 far) seen through the
// viewport, projection and view; false when the matrices cannot be inverted.
bool Unproject(float x, float y, float depth, const SViewport& viewport, const CMatrix4x4& projection,
               const CMatrix4x4& view, CVector3& out)
{
	if (viewport.width == 0 || viewport.height == 0)
		return false;
	CMatrix4x4 viewProjection;
	// Vectors are rows, so the view comes first; the inverse leads from normalized device
	// coordinates back to the world.
	CMatrix4x4::Multiply(view, viewProjection, projection);
	CMatrix4x4 inverse;
	if (!InvertMatrix(viewProjection, inverse))
		return false;
	// In a viewport 800 wide starting at 0, x = 400 gives 0. The y formula is mirrored because
	// screen rows grow downwards: the top row gives 1.
	const float ndcX = 2.0f * (x - static_cast<float>(viewport.x)) / static_cast<float>(viewport.width) - 1.0f;
	const float ndcY = 1.0f - 2.0f * (y - static_cast<float>(viewport.y)) / static_cast<float>(viewport.height);
	// The lower bound keeps a viewport with equal depth limits from dividing by zero.
	const float ndcZ = (depth - viewport.minZ) / std::max(viewport.maxZ - viewport.minZ, 1e-6f);
	const CVector4 point = CMatrix4x4::TransformRow(CVector4{ndcX, ndcY, ndcZ, 1.0f}, inverse);
	if (std::fabs(point.w) < 1e-12f)
		return false;
	out = CVector3{point.x / point.w, point.y / point.w, point.z / point.w};
	return true;
}

// The uniform scale, the rotation and the translation of a matrix.
void Decompose(const CMatrix4x4& matrix, CVector3& scale, CQuaternion& rotation, CVector3& position)
{
	// Each of the first three rows is a turned and scaled axis, so its length is the scale: a row
	// (0, 3, 0) gives 3 and leaves (0, 1, 0) as rotation.
	float lengths[3];
	for (int row = 0; row < 3; ++row)
		lengths[row] = std::sqrt(matrix.m[row][0] * matrix.m[row][0] + matrix.m[row][1] * matrix.m[row][1] +
		                         matrix.m[row][2] * matrix.m[row][2]);
	CMatrix4x4 pure = CMatrix4x4::Identity();
	// A row of length 0 has no direction and is replaced by the identity's row, which avoids a
	// division by zero.
	for (int row = 0; row < 3; ++row)
		for (int column = 0; column < 3; ++column)
			pure.m[row][column] = lengths[row] > 0.0f ? matrix.m[row][column] / lengths[row] : (row == column ? 1.0f : 0.0f);
	QuaternionFromMatrix(rotation, pure);
	scale = CVector3{lengths[0], lengths[1], lengths[2]};
	position = CVector3{matrix.m[3][0], matrix.m[3][1], matrix.m[3][2]};
}

// A ".gfx" fixture holding "EMFXActorType" blocks: the first one is kept.
class CActorFixtureFile : public CPersistent
{
public:
	explicit CActorFixtureFile(CGraphics& graphics) : m_Graphics(graphics) {}
	void ReadToken(CReader& reader, int key) override
	{
		if (!reader.IsKey(key, "EMFXActorType"))
		{
			CPersistent::ReadToken(reader, key);
			return;
		}
		auto type = std::make_unique<CEmfxActorType>(&m_Graphics);
		// Later blocks are read as well, although they are dropped, so that the reader moves past
		// them.
		reader.ReadObject(*type);
		if (!m_pType)
			m_pType = std::move(type);
	}
	std::unique_ptr<CEmfxActorType> m_pType;

private:
	CGraphics& m_Graphics;
};
} // namespace

CEMFXActorObject::CEMFXActorObject(CGraphics* graphics, CEmfxActorType* type,
                                   std::unique_ptr<CKitActorInstance> instance)
    : C3dVisibleObject(type), m_pGraphics(graphics), m_pActorType(type), m_pInstance(std::move(instance))
{
	// The instance keeps a bare pointer back to this object; the destructor clears it before the
	// instance goes.
	m_pInstance->SetUserObject(this);
	CEmfxActorType::CountLiveObject(type, +1);
	// Objects start visible, and a visible object holds one reference on its type: else
	// its first Hide would give back a reference another object holds.
	if (IsVisible())
		type->AddRef();
	// One list per sub-mesh, one matrix per bone. UpdateBoneMatrices fills these lists but does
	// not resize them, so they must get their size here.
	for (const auto& subMesh : type->GetSubMeshes())
		m_BoneMatrices.emplace_back(subMesh->bones.size(), CMatrix4x4::Identity());
	PlayAnimation("idle");
	// A step of zero seconds gives the instance a pose, so the bone matrices are filled before the
	// first real update.
	m_pInstance->Update(0.0, true);
	UpdateBoneMatrices();
}

CEMFXActorObject::~CEMFXActorObject()
{
	if (IsVisible())
		m_pActorType->Release();
	// The live count drops last, once the instance is gone.
	m_pInstance->SetUserObject(nullptr);
	m_pInstance.reset();
	CEmfxActorType::CountLiveObject(m_pActorType, -1);
}

void CEMFXActorObject::Render(CGraphics&, CDevice&, const CMatrix4x4&, float)
{
	m_DrawRequested = true;
}

void CEMFXActorObject::RenderSecondary(CGraphics&, bool)
{
}

void CEMFXActorObject::Show()
{
	// The test comes before the base call changes the visibility; a second Show in a row takes no
	// second reference.
	if (!IsVisible())
		m_pActorType->AddRef();
	CGraphicalObject::Show();
}

void CEMFXActorObject::Hide()
{
	if (IsVisible())
		m_pActorType->Release();
	CGraphicalObject::Hide();
}

bool CEMFXActorObject::PlayAnimation(const CString& name)
{
	float speed = 1.0f;
	// When the name is unknown, the running motion and its speed stay as they are.
	const CKitMotion* motion = m_pActorType->FindAnimation(name, &speed);
	if (!motion)
		return false;
	SKitPlayInfo info;
	info.retarget = m_pActorType->IsRetargeting();
	m_pInstance->PlayMotion(motion, info);
	m_TimeSpeed = speed;
	return true;
}

bool CEMFXActorObject::AttachToBone(CEMFXActorObject& other, const CString& boneName)
{
	// The bone belongs to this object's actor and "other" is hung on it; so the flag is set on
	// "other", whose own matrix is ignored from then on.
	const int node = m_pInstance->GetActor().FindNode(boneName);
	if (node < 0 || !m_pInstance->AttachToNode(*other.m_pInstance, static_cast<uint32_t>(node)))
		return false;
	other.m_AttachedToBone = true;
	return true;
}

float CEMFXActorObject::GetEffectiveScale() const
{
	// An override of 0 or less means that the type's scale counts.
	return m_ScaleOverride > 0.0f ? m_ScaleOverride : m_pActorType->GetScale();
}

void CEMFXActorObject::ReapplySpriteSettings()
{
	// A static type takes its placement from the world matrix that RenderModel sets, not from the
	// instance.
	if (m_pActorType->IsStatic())
		return;
	// Under a bone the kit places the instance; its own matrix is then identity.
	const CMatrix4x4 world = m_AttachedToBone ? CMatrix4x4::Identity() : GetMatrix();
	CVector3 ignored;
	CQuaternion rotation;
	CVector3 position;
	// The matrix's own scale is thrown away: a matrix scaled by 2 with an effective scale of 0.1
	// gives an instance scale of 0.1.
	Decompose(world, ignored, rotation, position);
	const float scale = GetEffectiveScale();
	m_pInstance->SetLocalScale(CVector3{scale, scale, scale});
	m_pInstance->SetLocalRotation(rotation);
	m_pInstance->SetLocalPosition(position);
}

void CEMFXActorObject::UpdateBoneMatrices()
{
	const auto& subMeshes = m_pActorType->GetSubMeshes();
	// A bone index past the actor's nodes gets the identity instead of reading out of range.
	const size_t nodes = m_pInstance->GetActor().GetNumNodes();
	for (size_t part = 0; part < subMeshes.size() && part < m_BoneMatrices.size(); ++part)
	{
		const std::vector<uint32_t>& bones = subMeshes[part]->bones;
		std::vector<CMatrix4x4>& matrices = m_BoneMatrices[part];
		for (size_t bone = 0; bone < bones.size() && bone < matrices.size(); ++bone)
			// The node's inverse bind pose, then its global matrix (row vectors).
			matrices[bone] = bones[bone] < nodes ? m_pInstance->GetSkinningMatrix(bones[bone]) : CMatrix4x4::Identity();
	}
}

void CEMFXActorObject::OnKitUpdated()
{
	// The matrices are refreshed even when no draw is wanted. Several Render calls before an
	// update lead to one draw, since the request is a flag that is cleared afterwards.
	UpdateBoneMatrices();
	if (!m_DrawRequested)
		return;
	RenderModel();
	m_DrawRequested = false;
}

void CEMFXActorObject::RenderModel()
{
	if (!m_pGraphics || !m_pGraphics->GetDevice())
		return;
	CCameraView* view = m_pGraphics->GetCurrentCameraView();
	if (!view)
		return;
	CDevice& device = *m_pGraphics->GetDevice();
	const CCamera& camera = view->GetCamera();
	m_pActorType->PrepareDraw(*m_pGraphics, device);
	m_pActorType->ApplyVertexDeclaration(device);
	CMatrix4x4 viewProjection;
	CMatrix4x4::Multiply(camera.GetViewMatrix(), viewProjection, camera.GetProjectionMatrix());
	const CVector3& eye = camera.GetEye();
	// The direction of the first light of the view's scenes.
	const CLight* light = nullptr;
	for (const CScene* scene : view->GetScenes())
	{
		if (scene)
			for (const CLight* candidate : scene->GetLights())
				if (candidate)
				{
					light = candidate;
					break;
				}
		if (light)
			break;
	}
	const float scale = GetEffectiveScale();
	CMatrix4x4 scaled = CMatrix4x4::Identity();
	scaled.m[0][0] = scaled.m[1][1] = scaled.m[2][2] = scale;
	CMatrix4x4 staticWorld;
	// The scale is applied before the object's matrix, so it does not move the object: at x = 10
	// with scale 2 it stays at 10.
	CMatrix4x4::Multiply(scaled, staticWorld, GetMatrix());
	CTextureHandler& textures = m_pGraphics->GetTextureHandler();
	const double now = GetClockTime();

	const auto& subMeshes = m_pActorType->GetSubMeshes();
	for (size_t part = 0; part < subMeshes.size(); ++part)
	{
		const SActorSubMesh& subMesh = *subMeshes[part];
		CEffect* effect = m_pGraphics->GetEffectHandler().GetEffect(subMesh.effectId);
		if (!effect || !subMesh.container)
			continue;
		// A technique named by the sub-mesh goes before the type's.
		const CString& techniqueName = subMesh.technique.IsEmpty() ? m_pActorType->GetTechnique() : subMesh.technique;
		if (const D3DXHANDLE technique = effect->GetTechniqueByName(techniqueName.GetCharPtr()))
			effect->SetTechnique(technique);
		SetMatrixParameter(*effect, "ViewProjectionMatrix", viewProjection);
		SetVectorParameter(*effect, "CameraPosition", CVector4{eye.x, eye.y, eye.z, 1.0f});
		for (int slot = 0; slot < 4; ++slot)
		{
			const int own = slot < 3 ? subMesh.textures[slot] : -1;
			// An override of 0 means none and leaves the sub-mesh's own texture, whose handle
			// counts from 0 up. A slot with neither is not touched and keeps what the effect
			// holds.
			const int replacement = slot < static_cast<int>(m_TextureOverrides.size()) ? m_TextureOverrides[slot] : 0;
			if (replacement == 0 && own < 0)
				continue;
			const int handle = replacement != 0 ? replacement : own;
			if (CTexture* texture = textures.GetTexture(handle))
				if (const D3DXHANDLE parameter = effect->GetParameterByName(0, TEXTURE_PARAMETERS[slot]))
					effect->SetTexture(parameter, texture);
		}
		if (light)
		{
			const CVector3 direction = light->GetDirection();
			SetVectorParameter(*effect, "LightDirection", CVector4{direction.x, direction.y, direction.z, 0.0f});
		}
		// A static part gets one world matrix; the others are placed by their bone matrices alone.
		if (m_pActorType->IsStatic())
			SetMatrixParameter(*effect, "WorldMatrix", staticWorld);
		else if (part < m_BoneMatrices.size() && !m_BoneMatrices[part].empty())
			if (const D3DXHANDLE bones = effect->GetParameterByName(0, "Bones"))
				effect->SetMatrixArray(bones, m_BoneMatrices[part].data(),
				                       static_cast<uint32_t>(m_BoneMatrices[part].size()));
		if (m_Colors.size() > 0)
			SetVectorParameter(*effect, "PrimaryColor", ColorVector(m_Colors[0]));
		if (m_Colors.size() > 1)
			SetVectorParameter(*effect, "SecondaryColor", ColorVector(m_Colors[1]));
		if (m_UseTextureOffset)
			SetVectorParameter(*effect, "TextureOffset", m_TextureOffset);
		// The motion's speed also drives the effect's clock: at speed 2 a clock of 10 seconds
		// gives 20. The product is formed in double and narrowed only at the end.
		SetFloatParameter(*effect, "Time", static_cast<float>(m_TimeSpeed * now));
		SetFloatParameter(*effect, "FOW", m_FogValue);
		uint32_t passes = 0;
		// Parameters are set before the passes open, as a change inside a pass would need
		// CommitChanges. When Begin fails, no pass is open and End must not be called.
		if (effect->Begin(&passes, 0) != D3D_OK)
			continue;
		for (uint32_t pass = 0; pass < passes; ++pass)
		{
			effect->BeginPass(pass);
			subMesh.container->Draw(device);
			effect->EndPass();
		}
		effect->End();
	}
}

bool CEMFXActorObject::IsInFrustumBox(const CCamera& camera) const
{
	CVector3 low;
	CVector3 high;
	// An instance without a box counts as inside, so it is drawn rather than culled.
	if (!m_pInstance->GetWorldBoundingBox(low, high))
		return true;
	return camera.TestBox(low, high) != CCamera::BOX_OUTSIDE;
}

// Returns the distance from the near point to the hit in world units, or -1 for a miss. It cuts
// the ray by the height range and by the three pairs of box sides, keeping the stretch from "from"
// to "to" that lies within them all.
float CEMFXActorObject::HitTest(float x, float y, const CMatrix4x4&, const CVector3&, CVector3* hitPoint, bool)
{
	CCameraView* view = m_pGraphics ? m_pGraphics->GetCurrentCameraView() : nullptr;
	if (!view)
		return -1.0f;
	const CCamera& camera = view->GetCamera();
	CVector3 nearPoint;
	CVector3 farPoint;
	if (!Unproject(x, y, 0.0f, view->GetViewport(), camera.GetProjectionMatrix(), camera.GetViewMatrix(), nearPoint) ||
	    !Unproject(x, y, 1.0f, view->GetViewport(), camera.GetProjectionMatrix(), camera.GetViewMatrix(), farPoint))
		return -1.0f;
	CVector3 direction{farPoint.x - nearPoint.x, farPoint.y - nearPoint.y, farPoint.z - nearPoint.z};
	const float length = direction.Length();
	if (length <= 0.0f)
		return -1.0f;
	direction.Scale(1.0f / length);
	// The part of the ray between the heights 0 and 1000 (the whole ray from the near
	// point when it runs level).
	float from = 0.0f;
	float to = 1e30f;
	if (std::fabs(direction.y) > 1e-9f)
	{
		// From a height of 100 with direction.y = -0.5 the ray meets height 0 at 200 and height
		// 1000 at -1800, so the stretch is 0 to 200.
		const float a = (PICK_LOW - nearPoint.y) / direction.y;
		const float b = (PICK_HIGH - nearPoint.y) / direction.y;
		from = std::max(from, std::min(a, b));
		to = std::min(to, std::max(a, b));
	}
	else if (nearPoint.y < PICK_LOW || nearPoint.y > PICK_HIGH)
		return -1.0f;
	CVector3 low;
	CVector3 high;
	// Without a box there is nothing to hit, unlike in the frustum test.
	if (!m_pInstance->GetWorldBoundingBox(low, high))
		return -1.0f;
	float lows[3] = {low.x, low.y, low.z};
	float highs[3] = {high.x, high.y, high.z};
	const float origin[3] = {nearPoint.x, nearPoint.y, nearPoint.z};
	const float step[3] = {direction.x, direction.y, direction.z};
	for (int axis = 0; axis < 3; ++axis)
	{
		// Each side at least 2 units: half the shortfall on both ends.
		const float shortfall = MIN_PICK_SIZE - (highs[axis] - lows[axis]);
		// A side from 3 to 3.5 falls 1.5 short and becomes 2.25 to 4.25, so that flat actors can
		// still be picked.
		if (shortfall > 0.0f)
		{
			lows[axis] -= shortfall * 0.5f;
			highs[axis] += shortfall * 0.5f;
		}
		// A ray parallel to these two sides never crosses them: it either runs between them all
		// the way or misses the box.
		if (std::fabs(step[axis]) < 1e-12f)
		{
			if (origin[axis] < lows[axis] || origin[axis] > highs[axis])
				return -1.0f;
			continue;
		}
		const float a = (lows[axis] - origin[axis]) / step[axis];
		const float b = (highs[axis] - origin[axis]) / step[axis];
		// The latest entry and the earliest exit are kept.
		from = std::max(from, std::min(a, b));
		to = std::min(to, std::max(a, b));
	}
	// A box behind the near point has a negative exit and fails here. A ray starting inside the
	// box returns 0, which is a hit, so callers have to test for a negative result.
	if (from > to)
		return -1.0f;
	if (hitPoint)
		*hitPoint = CVector3{origin[0] + from * step[0], origin[1] + from * step[1], origin[2] + from * step[2]};
	return from;
}

void CEMFXActorObject::SetColor(int index, const CColor& color)
{
	if (index < 0)
		return;
	// Gaps are filled with white: setting index 2 on an empty list makes colours 0 and 1 white,
	// and RenderModel then passes both to the effect.
	if (static_cast<size_t>(index) >= m_Colors.size())
		m_Colors.resize(static_cast<size_t>(index) + 1, CColor(1.0f, 1.0f, 1.0f, 1.0f));
	m_Colors[static_cast<size_t>(index)] = color;
}

void CEMFXActorObject::SetTextureOverride(int index, int texture)
{
	if (index < 0)
		return;
	// New slots start at 0, which means no override; setting 0 later takes an override back.
	if (static_cast<size_t>(index) >= m_TextureOverrides.size())
		m_TextureOverrides.resize(static_cast<size_t>(index) + 1, 0);
	m_TextureOverrides[static_cast<size_t>(index)] = texture;
}

void CEMFXActorObject::SetFlagMapRect(float x, float y, int width, int height)
{
	m_FlagMapRect = CVector4{x, y, static_cast<float>(width), static_cast<float>(height)};
	m_FlagMapRectSet = true;
}

SActorOfFixture MakeIdleActor(CGraphics& graphics, const CString& gfxFile, const CMatrix4x4& world)
{
	SActorOfFixture made;
	CActorFixtureFile file(graphics);
	{
		// The inner block ends the reader's life before the type is loaded.
		CReader reader(std::make_unique<CTextLexer>(gfxFile), gfxFile);
		file.ReadBlock(reader);
	}
	if (!file.m_pType)
		return made;
	// The type is kept in the result because the actor points at it without owning it. When no
	// actor can be made, the result still holds the type.
	made.type = std::move(file.m_pType);
	made.type->LoadForPhase(graphics, LOAD_TYPE_NONE);
	made.actor.reset(static_cast<CEMFXActorObject*>(made.type->CreateInstance(graphics)));
	if (!made.actor)
		return made;
	// The order matters: ReapplySpriteSettings reads the matrix, UpdateTransformations works from
	// what it set, and the bone matrices are taken last.
	made.actor->SetMatrix(world);
	made.actor->Show();
	made.actor->ReapplySpriteSettings();
	made.actor->GetInstance().UpdateTransformations();
	made.actor->UpdateBoneMatrices();
	return made;
}
