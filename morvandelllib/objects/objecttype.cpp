/*
 * Holds the shared behaviour of object types, the tree of graphical objects and the lights with
 * their shadow cameras. A type loads and unloads by phase, guarded by a loaded flag. Graphical
 * objects form a tree through parent, first child and sibling links; attaching detaches first,
 * then wakes the ancestors, and world matrices are pushed from a parent down to its descendants.
 * Many virtual methods are empty defaults, so callers can use them on any object. A light's shadow
 * matrices are built at construction and again only by FitShadowCamera.
 */
#include "objects/objecttype.h"

#include "files/keytable.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "graphics/camera.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------------------
// Object types

CObjectType::~CObjectType() = default;

// A type with LOAD_TYPE_NONE passes for whatever phase is given, while an INGAME type (3) refuses
// phase 1 and loads on 3. The flag makes a second call return false instead of loading twice.
bool CObjectType::LoadForPhase(CGraphics& graphics, int loadType)
{
	if (m_Loaded || (m_LoadType != LOAD_TYPE_NONE && m_LoadType != loadType))
		return false;
	Load(graphics);
	m_Loaded = true;
	return true;
}

bool CObjectType::UnloadForPhase(CGraphics& graphics, int loadType)
{
	if (!m_Loaded || (m_LoadType != LOAD_TYPE_NONE && m_LoadType != loadType))
		return false;
	// Goes through ReleaseResources rather than Unload, so that a type overriding it can free more
	// than its Unload does.
	ReleaseResources(graphics);
	m_Loaded = false;
	return true;
}

void CObjectType::Load(CGraphics&)
{
}

void CObjectType::Unload(CGraphics&)
{
}

void CObjectType::ReleaseResources(CGraphics& graphics)
{
	Unload(graphics);
}

void CObjectType::Draw(CGraphics&, CDevice&, const CMatrix4x4&, float, int16_t, int)
{
}

void CObjectType::DrawSecondary(int, int)
{
}

void CObjectType::AddRef()
{
	++m_RefCount;
}

void CObjectType::Release()
{
	// Reaching 0 frees nothing; the count only stops there, so a surplus Release cannot make it
	// negative.
	if (m_RefCount > 0)
		--m_RefCount;
}

void CObjectType::OnLostDevice()
{
}

void CObjectType::OnResetDevice()
{
}

void CObjectType::CollectMaterials(std::vector<CMeshMaterial*>&)
{
}

CGraphicalObject* CObjectType::CreateInstance(CGraphics&)
{
	return nullptr;
}

C2dObject* CObjectType::Create2dInstance(CGraphics&, int, int)
{
	return nullptr;
}

int CObjectType::ParseLoadType(const CString& text)
{
	if (text == "FRONTEND")
		return LOAD_TYPE_FRONTEND;
	if (text == "BACKEND")
		return LOAD_TYPE_BACKEND;
	if (text == "INGAME")
		return LOAD_TYPE_INGAME;
	return LOAD_TYPE_NONE;
}

void CObjectType::ReadToken(CReader& reader, int key)
{
	using Keys = TKeyTable<CObjectType>;
	// Name and flag are stored straight through member pointers, while loadType needs its word
	// turned into a number. A word ParseLoadType does not know gives LOAD_TYPE_NONE, which lets
	// the type load in any phase.
	static constexpr Keys::Row rows[] = {
	    {KW_name, Keys::Value<&CObjectType::m_Name>},
	    {KW_norefcount, Keys::Value<&CObjectType::m_NoRefCount>},
	    {"loadType",
	     [](CObjectType& type, CReader& reader) {
		     CString text;
		     if (reader.ReadString(text))
			     type.m_LoadType = ParseLoadType(text);
	     }},
	};
	// Keys outside the table go on to the base class.
	if (!Keys::Read(reader, key, *this, rows))
		CPersistent::ReadToken(reader, key);
}

bool C2dObjectType::HitTestFrame(int, int, int, int, float) const
{
	return false;
}

bool C2dObjectType::IsTransparentAt(int, int, int) const
{
	return false;
}

void C2dObjectType::SetTransparencyCheck(bool)
{
}

void C2dObjectType::SetSkipFlag()
{
}

void C3dObjectType::ComputeBoundingBox()
{
	m_BoundsMin = CVector4{};
}

void C3dObjectType::ComputeBoundingSphere()
{
	m_SphereCentre = CVector4{};
	m_SphereRadius = 0.0f;
}

float C3dObjectType::IntersectRay(const CVector3&, const CVector3&, int, bool)
{
	return -1.0f;
}

float C3dObjectType::GetHeightAt(float, float) const
{
	return -1.0f;
}

// A type without a test of its own counts as in view, so its objects are not dropped by
// C3dVisibleObject::IsActive.
bool C3dObjectType::IsInFrustum(const CMatrix4x4&, const CCameraView*) const
{
	return true;
}

// ---------------------------------------------------------------------------------------
// Graphical objects

int CGraphicalObject::s_LiveCount = 0;

CGraphicalObject::CGraphicalObject()
{
	m_Local.SetIdentity();
	m_World.SetIdentity();
	++s_LiveCount;
}

CGraphicalObject::~CGraphicalObject()
{
	--s_LiveCount;
	// The object leaves its own tree; the children stay chained to each other but lose
	// their parent, so that nothing points at the object once it is gone.
	CGraphicalObject::Detach();
	for (CGraphicalObject* child = m_pFirstChild; child; child = child->m_pNext)
		child->m_pParent = nullptr;
	// A first child's previous link is the parent itself, so it must be cleared along with
	// m_pParent. The children are not deleted; their owner still has to do that.
	if (m_pFirstChild)
		m_pFirstChild->SetPrevious(nullptr);
	m_pFirstChild = nullptr;
}

CGraphicalObject* CGraphicalObject::GetParent() const
{
	return m_pParent;
}

// Passing null simply detaches, since Detach runs before the check. The parent must not be a
// descendant of this object: the parent links would form a loop and WakeAncestors would never end.
void CGraphicalObject::AttachToParent(CGraphicalObject* parent)
{
	// An object still linked elsewhere would corrupt both sibling chains.
	Detach();
	if (!parent || parent == this)
		return;
	m_pParent = parent;
	// Whatever the object holds may be visible: the 2D pass walks the new parent again.
	WakeAncestors();
	if (!parent->m_pFirstChild)
	{
		// An only child has the parent as its previous link, which is how Detach later finds the
		// first-child pointer to mend.
		SetPrevious(parent);
		parent->SetFirstChild(this);
		return;
	}
	// The walk takes one step per child, so adding many children this way costs more each time. A
	// node linked to itself ends it.
	CGraphicalObject* last = parent->m_pFirstChild;
	while (last->m_pNext && last->m_pNext != last)
		last = last->m_pNext;
	last->SetNext(this);
	SetPrevious(last);
}

void CGraphicalObject::AttachAsFirstChild(CGraphicalObject* parent)
{
	Detach();
	if (!parent || parent == this)
		return;
	m_pParent = parent;
	// Whatever the object holds may be visible: the 2D pass walks the new parent again.
	WakeAncestors();
	// Read the old first child before replacing it. With children A and B, attaching X gives X, A,
	// B, and A's previous link changes from the parent to X.
	CGraphicalObject* first = parent->m_pFirstChild;
	parent->SetFirstChild(this);
	SetPrevious(parent);
	if (first)
	{
		SetNext(first);
		first->SetPrevious(this);
	}
}

void CGraphicalObject::AttachAfter(CGraphicalObject* sibling)
{
	Detach();
	if (!sibling || sibling == this)
		return;
	m_pParent = sibling->m_pParent;
	// Whatever the object holds may be visible: the 2D pass walks the new parent again.
	WakeAncestors();
	// Read after Detach: in the chain A, X, B, moving X after A must find B here, not X itself.
	CGraphicalObject* next = sibling->m_pNext;
	sibling->SetNext(this);
	SetPrevious(sibling);
	if (next)
	{
		SetNext(next);
		next->SetPrevious(this);
	}
}

// The previous link may be a sibling or the parent, so both cases are tried. The next sibling
// inherits that link unchanged; if it becomes the first child, it correctly points at the parent.
// The object keeps its children and its last world matrix.
bool CGraphicalObject::Detach()
{
	CGraphicalObject* previous = m_pPrevious;
	if (previous)
	{
		if (previous->m_pNext == this)
			previous->SetNext(m_pNext);
		else if (previous->m_pFirstChild == this)
			previous->SetFirstChild(m_pNext);
	}
	if (m_pNext)
		m_pNext->SetPrevious(previous);
	m_pParent = nullptr;
	m_pNext = nullptr;
	m_pPrevious = nullptr;
	return true;
}

void CGraphicalObject::LinkBefore(CGraphicalObject* target)
{
	// Unlike the attach methods, a null target leaves the object where it is.
	if (!target || target == this)
		return;
	Detach();
	// Taken after Detach, because if the object already stood right before the target, this link
	// would have been the object itself.
	CGraphicalObject* previous = target->m_pPrevious;
	m_pParent = target->m_pParent;
	// Whatever the object holds may be visible: the 2D pass walks the new parent again.
	WakeAncestors();
	if (previous && previous->m_pFirstChild == target)
		previous->SetFirstChild(this);
	else if (previous)
		previous->SetNext(this);
	SetPrevious(previous);
	SetNext(target);
	target->SetPrevious(this);
}

namespace
{
// Each child's world must be stored before going deeper, since the next level multiplies by it.
// Children are handled here directly, so their own UpdateWorldMatrix overrides are not called.
void PropagateWorld(CGraphicalObject& parent)
{
	for (CGraphicalObject* child = parent.GetFirstChild(); child; child = child->GetNext())
	{
		CMatrix4x4 world;
		CMatrix4x4::Multiply(child->GetLocalMatrix(), world, parent.GetMatrix());
		child->SetMatrix(world);
		PropagateWorld(*child);
		// A node linked to itself would otherwise repeat forever.
		if (child->GetNext() == child)
			break;
	}
}
} // namespace

// Without a parent nothing happens, not even for the children: a root's world matrix is whatever
// SetMatrix last stored. With a parent moved by 10 along x and a local offset of 5, the world
// offset becomes 15.
void CGraphicalObject::UpdateWorldMatrix()
{
	CGraphicalObject* parent = m_pParent;
	if (!parent)
		return;
	CMatrix4x4::Multiply(m_Local, m_World, parent->m_World);
	PropagateWorld(*this);
}

bool CGraphicalObject::IsActive(const CCameraView*) const
{
	return m_Active;
}

bool CGraphicalObject::SetName(const CString&)
{
	return false;
}

const CString& CGraphicalObject::GetName() const
{
	// Static, so that the returned reference stays valid after the call.
	static const CString empty;
	return empty;
}

void CGraphicalObject::SetIndex(int)
{
}

float CGraphicalObject::GetFloatValue(int) const
{
	return m_FloatValue;
}

void CGraphicalObject::SetExtraValue(float)
{
}

CEffect* CGraphicalObject::GetEffect() const
{
	if (m_pEffect)
		return m_pEffect;
	return m_pType ? m_pType->GetEffect() : nullptr;
}

const CString& CGraphicalObject::GetTechniqueName() const
{
	if (m_StateName.IsEmpty() && m_pType)
		return m_pType->GetDefaultTechnique();
	return m_StateName;
}

void CGraphicalObject::SetState(int)
{
}

void CGraphicalObject::PrepareDraw(CGraphics&)
{
}

void CGraphicalObject::Render(CGraphics&, CDevice&, const CMatrix4x4&, float)
{
}

float CGraphicalObject::HitTest(float, float, const CMatrix4x4&, const CVector3&, CVector3*, bool)
{
	return -1.0f;
}

void CGraphicalObject::SetAlphaBlended(bool)
{
}

void CGraphicalObject::RenderSecondary(CGraphics&, bool)
{
}

void CGraphicalObject::SetColor(const CColor& color, bool useColor)
{
	m_UseColor = useColor;
	m_Color = color;
	// Blending follows the alpha even when useColor is false: 0.5 turns it on, 1 turns it off.
	SetAlphaBlended(color.GetAlpha() < 1.0f);
}

void CGraphicalObject::SetAlpha(float)
{
}

void CGraphicalObject::SetTransparencyCheck(bool)
{
}

void CGraphicalObject::SetFrame(int)
{
}

void CGraphicalObject::SetBorderStart(int, int)
{
}

void CGraphicalObject::SetBorderEnd(int, int)
{
}

void CGraphicalObject::SetScreenPosition(std::pair<int, int>)
{
}

void CGraphicalObject::SetDepthValue(float)
{
}

void CGraphicalObject::SetScale(float)
{
}

void CGraphicalObject::SetPosition3d(const CVector3&)
{
}

void CGraphicalObject::SetRotation(float, float, float)
{
}

void CGraphicalObject::SetRotationA(float)
{
}

void CGraphicalObject::SetRotationB(float)
{
}

void CGraphicalObject::SetRotationC(float)
{
}

void CGraphicalObject::SetTransform(float, float, float, const CVector3&)
{
}

void CGraphicalObject::MultiplyMatrix(const CMatrix4x4&)
{
}


namespace
{
// Left-handed orthographic projection of a box from left to right, bottom to top and
// near to far.
CMatrix4x4 OrthoOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar)
{
	// Depth maps to 0 at near and 1 at far. For a box from -10 to 10 and 1 to 50, x = 10 gives 20
	// / 20 = 1 and z = 50 gives 50/49 - 1/49 = 1. Opposite sides must differ, or the divisions are
	// by zero.
	CMatrix4x4 matrix = CMatrix4x4::Identity();
	matrix.m[0][0] = 2.0f / (right - left);
	matrix.m[1][1] = 2.0f / (top - bottom);
	matrix.m[2][2] = 1.0f / (zFar - zNear);
	matrix.m[3][0] = (left + right) / (left - right);
	matrix.m[3][1] = (top + bottom) / (bottom - top);
	matrix.m[3][2] = zNear / (zNear - zFar);
	return matrix;
}

// The first component of the pair (x, y) made one long; 0 for a pair without length.
float NormalisedFirst(float x, float y)
{
	// Keeps the sign of x: (3, 4) gives 0.6 and (-3, 4) gives -0.6.
	const float length = std::sqrt(x * x + y * y);
	return length > 0.0f ? x / length : 0.0f;
}
} // namespace

CLight::CLight()
{
	const CVector3& eye = m_Record.position;
	// The view looks down y, so the up vector must be another axis. A later SetPosition does not
	// move this view.
	m_ShadowView = MakeLookAtLH(eye, CVector3{eye.x, eye.y - 1.0f, eye.z}, CVector3{1.0f, 0.0f, 0.0f});
	m_ShadowProjection =
	    OrthoOffCenterLH(m_ShadowLeft, m_ShadowRight, m_ShadowBottom, m_ShadowTop, m_ShadowNear, m_ShadowFar);
}

CLight::~CLight() = default;

void CLight::SetAttenuation(float constant, float linear, float quadratic)
{
	// In the fixed-function formula the light is divided by constant + linear * d + quadratic * d
	// * d: 1, 0 and 0.01 halve it at distance 10.
	m_Record.attenuation0 = constant;
	m_Record.attenuation1 = linear;
	m_Record.attenuation2 = quadratic;
}

void CLight::FitShadowCamera(const CVector3& target, float zoom)
{
	const CVector3& direction = m_Record.direction;
	// Both are ratios from -1 to 1, and cos takes them as they are, so a leaning light shrinks a
	// side to no less than about 0.54 of its size. At zoom 0, straight down gives 42 x 50;
	// direction (1, -1, 0) gives a = 0.71 and a height of about 38.
	const float a = NormalisedFirst(direction.x, direction.y);
	const float b = NormalisedFirst(direction.z, direction.y);
	const float width = std::cos(b) * (zoom * 158.0f + 42.0f);
	const float height = std::cos(a) * (zoom * 200.0f + 50.0f);
	// Depth runs from 10 to 80 at zoom 0 and from 50 to 200 at zoom 1. The target lies 60 from the
	// eye, so it stays inside the box only up to zoom 1.25.
	const float zNear = zoom * 40.0f + 10.0f;
	const float zFar = zoom * 120.0f + 80.0f;
	// The box is centred on the view axis, so the x and y offsets in row 3 stay 0.
	m_ShadowProjection = CMatrix4x4::Identity();
	m_ShadowProjection.m[0][0] = 2.0f / width;
	m_ShadowProjection.m[1][1] = 2.0f / height;
	m_ShadowProjection.m[2][2] = 1.0f / (zFar - zNear);
	m_ShadowProjection.m[3][2] = zNear / (zNear - zFar);
	// The eye stands 60 units back along the direction made one long (a light without a
	// direction looks straight down), so that the depth range is the same for any length.
	const float length = direction.Length();
	CVector3 unit = direction;
	if (length > 0.0f)
		unit.Scale(1.0f / length);
	else
		unit = CVector3{0.0f, -1.0f, 0.0f};
	const CVector3 eye{target.x - 60.0f * unit.x, target.y - 60.0f * unit.y, target.z - 60.0f * unit.z};
	// The up vector is x; a light along x takes z instead (a view cannot look along its up).
	const bool alongX = std::fabs(unit.y) < 1e-6f && std::fabs(unit.z) < 1e-6f;
	const CVector3 up = alongX ? CVector3{0.0f, 0.0f, 1.0f} : CVector3{1.0f, 0.0f, 0.0f};
	m_ShadowView = MakeLookAtLH(eye, CVector3{eye.x + unit.x, eye.y + unit.y, eye.z + unit.z}, up);
}

