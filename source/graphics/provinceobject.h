#pragma once
// The map objects of the provinces: every province has one 3D object that stands at its
// map position and carries its index; the province's markers hang under it. Land
// provinces get a CProvinceObject (with an optional collision mesh and bounding sphere
// for ray and frustum tests), sea provinces a CProvinceWaterObject. The object types
// CProvinceType ("provinceType") and CProvinceWaterType ("provinceWaterType", a flat
// 20 x 20 quad at the label height) make them from the graphics definition files; the
// province manager constructs its objects directly, without a type.

#include "graphics/primitivescontainer.h"
#include "objects/object3d.h"

#include <utility>

class CGraphics;
class CMesh;

class CProvinceCollisionObject : public C3dVisibleObject
{
public:
	CProvinceCollisionObject(C3dObjectType* type, CGraphics* graphics, std::pair<int, int> mapPosition,
	                         int provinceIndex);
	~CProvinceCollisionObject() override;

	int GetProvinceIndex() const { return m_ProvinceIndex; }
	std::pair<int, int> GetMapPosition() const { return {m_MapX, m_MapY}; }
	// Draws the object's collision geometry with the current device state.
	virtual void DrawCollisionGeometry();
	virtual bool IsLand() const = 0;

protected:
	CGraphics* m_pGraphics;
	int m_MapX;
	int m_MapY;
	int m_ProvinceIndex;
};

class CProvinceObject : public CProvinceCollisionObject
{
public:
	// Placed at (x, 0, y); the two integers are not used.
	CProvinceObject(C3dObjectType* type, CGraphics* graphics, std::pair<int, int> mapPosition, int unused,
	                int provinceIndex, int unusedToo);
	~CProvinceObject() override;

	// The distance along the ray (view space) to the nearest hit of the collision mesh,
	// or -1 while hidden, without a mesh or without a hit (the pick asks IsActive of its
	// view first).
	float HitTest(float x, float y, const CMatrix4x4& view, const CVector3& direction, CVector3* hitPoint,
	              bool orthographic) override;
	// The bounding sphere against the view's frustum planes (the active flag stays as
	// the map set it).
	bool IsActive(const CCameraView* view) const override;
	void DrawCollisionGeometry() override;
	bool IsLand() const override { return true; }

	// Takes the mesh's reference over (null: none); the sphere is in the object's space.
	void SetCollisionMesh(CMesh* mesh);
	CMesh* GetCollisionMesh() const { return m_pCollisionMesh; }
	void SetBoundingSphere(const CVector3& centre, float radius);
	const CVector3& GetSphereCentre() const { return m_SphereCentre; }
	float GetSphereRadius() const { return m_SphereRadius; }

private:
	CMesh* m_pCollisionMesh = nullptr;
	// Zero until given, so that an unset sphere tests as a point at the object.
	CVector3 m_SphereCentre;
	float m_SphereRadius = 0.0f;
};

class CProvinceWaterObject : public CProvinceCollisionObject
{
public:
	// Placed at (x, 0.3, y).
	CProvinceWaterObject(C3dObjectType* type, CGraphics* graphics, std::pair<int, int> mapPosition,
	                     int provinceIndex);
	~CProvinceWaterObject() override;

	// The stored active flag, without a test.
	bool IsActive(const CCameraView* view) const override;
	// Asks the object type to draw (nothing without one).
	void DrawCollisionGeometry() override;
	bool IsLand() const override { return false; }
};

class CProvinceType : public C3dObjectType
{
public:
	explicit CProvinceType(CGraphics* graphics) : m_pGraphics(graphics) {}
	const char* GetKindName() const override { return "provinceType"; }
	void Load(CGraphics&) override {}
	void Unload(CGraphics&) override {}
	// A new land object of this type (the caller owns it).
	CProvinceObject* CreateProvinceObject(std::pair<int, int> mapPosition, int unused, int provinceIndex,
	                                      int unusedToo);

private:
	CGraphics* m_pGraphics;
};

class CProvinceWaterType : public C3dObjectType
{
public:
	explicit CProvinceWaterType(CGraphics* graphics) : m_pGraphics(graphics) {}
	const char* GetKindName() const override { return "provinceWaterType"; }
	// Builds the shared water quad (managed pool).
	void Load(CGraphics& graphics) override;
	void Unload(CGraphics& graphics) override;
	// Draws the water quad on the device (the other arguments are not used).
	void Draw(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value, int16_t state,
	          int extra) override;
	CProvinceWaterObject* CreateWaterObject(std::pair<int, int> mapPosition, int provinceIndex);
	const CPrimitivesContainer& GetWaterQuad() const { return m_WaterQuad; }

private:
	CGraphics* m_pGraphics;
	CPrimitivesContainer m_WaterQuad;
};
