#pragma once
// C3dObject: a drawable of the 3D map. It builds its local matrix from positions,
// rotations (radians, about x, y and z), scales and whole matrices; the world matrix
// follows through UpdateWorldMatrix.
//
// C3dVisibleObject: a 3D object drawn by its 3D object type, which many objects share:
// drawing, the mesh parts, the bounds, the visibility test and the ray pick are the
// type's.

#include "objects/objecttype.h"

class C3dObject : public CGraphicalObject
{
public:
	C3dObject();
	// Adds (x, y, z) to the local translation (local = local x translation).
	void SetPosition3d(const CVector3& position) override;
	// Rows 0 to 2 of the local matrix times the rotations about x by a, y by b, z by c.
	void SetRotation(float a, float b, float c) override;
	// The rotation alone about x (scale dropped), keeping the translation.
	void SetRotationA(float angle) override;
	// The rotation about y at the object's scale, keeping the translation.
	void SetRotationB(float angle) override;
	// As SetRotationA, about z.
	void SetRotationC(float angle) override;
	// Scales rows 0 to 2 by the factor (scales accumulate); the scale is remembered.
	void SetScale(float scale) override;
	float GetScale() const override { return m_Scale; }
	// Identity, then the rotations, then the position.
	void SetTransform(float a, float b, float c, const CVector3& position) override;
	void MultiplyMatrix(const CMatrix4x4& matrix) override;
	void SetTranslation(const CVector3& position);
	void SetTag(int tag) override { m_Tag = tag; }
	int GetTag() const override { return m_Tag; }

	static CMatrix4x4 RotationX(float angle);
	static CMatrix4x4 RotationY(float angle);
	static CMatrix4x4 RotationZ(float angle);

protected:
	int m_Tag = 0;

private:
	float m_Scale = 1.0f;
};

class C3dVisibleObject : public C3dObject
{
public:
	explicit C3dVisibleObject(C3dObjectType* type);

	C3dObjectType* Get3dType() const { return m_pType3d; }
	void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value) override;
	void RenderSecondary(CGraphics& graphics, bool pass) override;
	const std::vector<CMeshMaterial*>* GetMeshParts() const override;
	// The ray pick through the type: the distance along the ray, or -1 (0 without a type).
	float HitTest(float x, float y, const CMatrix4x4& view, const CVector3& direction, CVector3* hitPoint,
	              bool orthographic) override;
	bool SetName(const CString& name) override;
	const CString& GetName() const override { return m_Name; }
	CVector4 GetRect() const;
	CVector4 GetBox() const;
	bool IsAlphaBlended() const override { return m_AlphaBlended; }
	void SetAlphaBlended(bool blended) override { m_AlphaBlended = blended; }
	bool IsActive(const CCameraView* view) const override;
	// The tag is a packed ARGB colour that becomes the highlight colour of every
	// material of the type.
	void SetTag(int tag) override;
	// Told by an animated model this object hangs on when its animation reaches its last
	// frame; nothing here.
	virtual void OnAnimationEnd(int value) { (void)value; }
	int GetTypeQuery(int query) const { return m_pType3d ? m_pType3d->GetTypeQuery(query) : 0; }

private:
	C3dObjectType* m_pType3d;
	CString m_Name;
	CString m_SecondName;
	bool m_AlphaBlended = false;
};
