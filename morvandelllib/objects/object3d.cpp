/*
 * Builds a 3D object's local matrix from turns, scales and offsets, and lets a shared type draw
 * and pick the object. Points are row vectors, so rows 0 to 2 hold rotation and scale and row 3
 * holds the translation. The setters read the local matrix, change it and store it back; the world
 * matrix used for drawing and picking does not follow until UpdateWorldMatrix runs. The visible
 * object forwards to a type pointer that may be null, and then answers with a neutral value.
 */
#include "objects/object3d.h"

#include "graphics/camera.h"

#include <cmath>

C3dObject::C3dObject() = default;

// A quarter turn takes +y to +z, since row 1 becomes (0, 0, 1).
CMatrix4x4 C3dObject::RotationX(float angle)
{
	const float c = std::cos(angle);
	const float s = std::sin(angle);
	CMatrix4x4 matrix = CMatrix4x4::Identity();
	matrix.m[1][1] = c;
	matrix.m[1][2] = s;
	matrix.m[2][1] = -s;
	matrix.m[2][2] = c;
	return matrix;
}

// The signs are mirrored against the other two: a quarter turn takes +x to -z.
CMatrix4x4 C3dObject::RotationY(float angle)
{
	const float c = std::cos(angle);
	const float s = std::sin(angle);
	CMatrix4x4 matrix = CMatrix4x4::Identity();
	matrix.m[0][0] = c;
	matrix.m[0][2] = -s;
	matrix.m[2][0] = s;
	matrix.m[2][2] = c;
	return matrix;
}

CMatrix4x4 C3dObject::RotationZ(float angle)
{
	const float c = std::cos(angle);
	const float s = std::sin(angle);
	CMatrix4x4 matrix = CMatrix4x4::Identity();
	matrix.m[0][0] = c;
	matrix.m[0][1] = s;
	matrix.m[1][0] = -s;
	matrix.m[1][1] = c;
	return matrix;
}

namespace
{
// The 3 x 3 part of the matrix times the 3 x 3 part of the rotation; row 3 unchanged.
void RotateRows(CMatrix4x4& matrix, const CMatrix4x4& rotation)
{
	// The copy keeps row 3 and column 3, and lets the sums read the old rows while new ones are
	// written.
	CMatrix4x4 result = matrix;
	for (int row = 0; row < 3; ++row)
		for (int column = 0; column < 3; ++column)
			result.m[row][column] = matrix.m[row][0] * rotation.m[0][column] +
			                        matrix.m[row][1] * rotation.m[1][column] +
			                        matrix.m[row][2] * rotation.m[2][column];
	matrix = result;
}

// The rotation with the previous translation row (its fourth element 1).
CMatrix4x4 KeepTranslation(const CMatrix4x4& rotation, const CMatrix4x4& previous)
{
	CMatrix4x4 result = rotation;
	result.m[3][0] = previous.m[3][0];
	result.m[3][1] = previous.m[3][1];
	result.m[3][2] = previous.m[3][2];
	result.m[3][3] = 1.0f;
	return result;
}
} // namespace

void C3dObject::SetPosition3d(const CVector3& position)
{
	CMatrix4x4 local = GetLocalMatrix();
	CMatrix4x4::Multiply(local, local, CMatrix4x4::Translation(position.x, position.y, position.z));
	SetLocalMatrix(local);
}

// Turns pile up on what the matrix already holds: two calls with (0, 0.5, 0) turn it by 1 radian
// about y. Row 3 takes no part, so the object turns in place.
void C3dObject::SetRotation(float a, float b, float c)
{
	CMatrix4x4 local = GetLocalMatrix();
	RotateRows(local, RotationX(a));
	RotateRows(local, RotationY(b));
	RotateRows(local, RotationZ(c));
	SetLocalMatrix(local);
}

void C3dObject::SetRotationA(float angle)
{
	SetLocalMatrix(KeepTranslation(RotationX(angle), GetLocalMatrix()));
}

void C3dObject::SetRotationB(float angle)
{
	// A fresh rotation has unit rows, so the remembered scale has to be multiplied in again.
	CMatrix4x4 rotation = RotationY(angle);
	for (int row = 0; row < 3; ++row)
		for (int column = 0; column < 4; ++column)
			rotation.m[row][column] *= m_Scale;
	SetLocalMatrix(KeepTranslation(rotation, GetLocalMatrix()));
}

void C3dObject::SetRotationC(float angle)
{
	SetLocalMatrix(KeepTranslation(RotationZ(angle), GetLocalMatrix()));
}

// SetScale(2) and then SetScale(3) leave the rows 6 times as long, while m_Scale holds 3, the last
// factor.
void C3dObject::SetScale(float scale)
{
	m_Scale = scale;
	CMatrix4x4 local = GetLocalMatrix();
	for (int row = 0; row < 3; ++row)
		for (int column = 0; column < 4; ++column)
			local.m[row][column] *= scale;
	SetLocalMatrix(local);
}

void C3dObject::SetTransform(float a, float b, float c, const CVector3& position)
{
	// The reset must come first because both calls below add to the matrix they find. It drops any
	// scale from the matrix but leaves m_Scale as it was.
	SetLocalMatrix(CMatrix4x4::Identity());
	SetRotation(a, b, c);
	SetPosition3d(position);
}

void C3dObject::MultiplyMatrix(const CMatrix4x4& matrix)
{
	CMatrix4x4 local = GetLocalMatrix();
	CMatrix4x4::Multiply(local, local, matrix);
	SetLocalMatrix(local);
}

void C3dObject::SetTranslation(const CVector3& position)
{
	CMatrix4x4 local = GetLocalMatrix();
	local.m[3][0] = position.x;
	local.m[3][1] = position.y;
	local.m[3][2] = position.z;
	local.m[3][3] = 1.0f;
	SetLocalMatrix(local);
}

C3dVisibleObject::C3dVisibleObject(C3dObjectType* type) : m_pType3d(type)
{
	// The base keeps its own pointer for the effect and technique lookup; a later SetType alone
	// would not change m_pType3d.
	SetType(type);
}

void C3dVisibleObject::Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value)
{
	UpdateBeforeRender();
	if (m_pType3d)
		m_pType3d->Draw(graphics, device, world, value, static_cast<int16_t>(GetState()), 0);
}

void C3dVisibleObject::RenderSecondary(CGraphics&, bool pass)
{
	if (m_pType3d)
		m_pType3d->DrawSecondary(pass ? 1 : 0, 0);
}

const std::vector<CMeshMaterial*>* C3dVisibleObject::GetMeshParts() const
{
	return m_pType3d ? m_pType3d->GetMaterials() : nullptr;
}

bool C3dVisibleObject::SetName(const CString& name)
{
	m_Name = name;
	return true;
}

CVector4 C3dVisibleObject::GetRect() const
{
	return m_pType3d ? m_pType3d->GetBoundsMax() : CVector4{};
}

CVector4 C3dVisibleObject::GetBox() const
{
	return m_pType3d ? m_pType3d->GetBoundsMin() : CVector4{};
}

void C3dVisibleObject::SetTag(int tag)
{
	C3dObject::SetTag(tag);
	// The materials belong to the type, so tagging one object recolours the highlight of every
	// object that shares it.
	if (const std::vector<CMeshMaterial*>* materials = m_pType3d ? m_pType3d->GetMaterials() : nullptr)
		for (CMeshMaterial* material : *materials)
			material->SetHighlightColor(static_cast<uint32_t>(tag));
}

bool C3dVisibleObject::IsActive(const CCameraView* view) const
{
	return C3dObject::IsActive(view) && (!m_pType3d || m_pType3d->IsInFrustum(GetMatrix(), view));
}

float C3dVisibleObject::HitTest(float, float, const CMatrix4x4& view, const CVector3& direction, CVector3*,
                                bool orthographic)
{
	// 1.
	if (!m_pType3d)
		return 0.0f;
	// 2. From view space into the object's own space.
	CMatrix4x4 worldView;
	CMatrix4x4::Multiply(GetMatrix(), worldView, view);
	CMatrix4x4 inverse;
	// Both early answers, 0 and -1, count as no hit, because a hit is a value above 0.
	if (!InvertMatrix(worldView, inverse))
		return -1.0f;
	CVector3 origin;
	CVector3 ray;
	if (!orthographic)
	{
		// 3.
		origin = CVector3{inverse.m[3][0], inverse.m[3][1], inverse.m[3][2]};
		// The fourth element 0 keeps the translation out of a direction. The ray is not made one
		// long again: at object scale 2, a unit direction becomes 0.5 long.
		const CVector4 transformed =
		    CMatrix4x4::TransformRow(CVector4{direction.x, direction.y, direction.z, 0.0f}, inverse);
		ray = CVector3{transformed.x, transformed.y, transformed.z};
	}
	else
	{
		// 4.
		const CVector4 point = CMatrix4x4::TransformRow(CVector4{direction.x, direction.y, direction.z, 1.0f}, inverse);
		// Here the direction argument is a point in view space, hence the 1 as its fourth element,
		// and the ray starts there.
		origin = CVector3{point.x, point.y, point.z};
		const float t[3] = {view.m[3][0], view.m[3][1], view.m[3][2]};
		// For a view without scale this is minus the camera's world height: a camera at y = 60
		// gives -60 and the ray points down the object's y axis. At or below about 0 it runs along
		// the object's +z instead.
		const float up = view.m[1][0] * t[0] + view.m[1][1] * t[1] + view.m[1][2] * t[2];
		ray = up < -0.01f ? CVector3{0.0f, -1.0f, 0.0f} : CVector3{0.0f, 0.0f, 1.0f};
	}
	// 5.
	return m_pType3d->IntersectRay(origin, ray, 0, orthographic);
}

CGraphicalObject* C3dObjectType::CreateInstance(CGraphics&)
{
	// The object keeps a plain pointer to this type, so the type must outlive it.
	return new C3dVisibleObject(this);
}
