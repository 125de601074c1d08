#pragma once
// CMeshType ("meshType"): a static mesh of a ".x" model with one CMeshMaterial per
// subset. Its instances are plain C3dVisibleObjects sharing the type's mesh and
// materials; the graphics object's scene pass draws them material by material, sorted
// by first texture, and Draw is the fixed-function fallback for an object rendered on
// its own.
//
//     meshType = { name = "crate" xFile = "gfx/models/crate.x" effectFile = "gfx/FX/litmesh.fx"
//                  textureFile = "gfx/crate_color.tga" textureFile = "gfx/crate_normal.tga" }
//
// The n-th "textureFile" goes into texture slot n of every material (four slots: later
// ones are ignored with a log line).

#include "objects/objecttype.h"

#include <vector>

class CEffectHandler;
class CMesh;

class CMeshType : public C3dObjectType
{
public:
	explicit CMeshType(CEffectHandler* effectManager);
	~CMeshType() override;
	const char* GetKindName() const override { return "meshType"; }
	// "xFile", "effectFile", "effect" and "textureFile"; other keys as every type.
	void ReadToken(CReader& reader, int key) override;

	// Loads the mesh and its materials, then the "textureFile" textures into the
	// materials' slots (each Load rebuilds them).
	void Load(CGraphics& graphics) override;
	// Deletes the materials and the mesh.
	void Unload(CGraphics& graphics) override;
	// Culls with the device's view and projection, then draws every subset with its four
	// textures on the fixed-function stages.
	void Draw(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value, int16_t state,
	          int extra) override;
	void ComputeBoundingBox() override;
	void ComputeBoundingSphere() override;
	const std::vector<CMeshMaterial*>* GetMaterials() const override { return &m_Materials; }
	// Appends the materials (with their positions in the list) once per load.
	void CollectMaterials(std::vector<CMeshMaterial*>& materials) override;
	// The ray parameter of the nearest face in the mesh's own space, -1 for a miss.
	float IntersectRay(const CVector3& origin, const CVector3& direction, int value, bool orthographic) override;
	// The y of the vertex nearest to (x, z) horizontally (the later of equals), -1
	// without vertices.
	float GetHeightAt(float x, float z) const override;
	bool IsInFrustum(const CMatrix4x4& world, const CCameraView* view) const override;
	bool GetUserFlag() const { return m_UserFlag; }
	void SetUserFlag(bool flag) { m_UserFlag = flag; }

	// The six planes of the view volume of a view and projection (near, far, left,
	// right, top, bottom; normals inward): computed once per camera and frame, then
	// used for every object.
	struct SFrustum
	{
		CVector4 planes[6];
	};
	static SFrustum ComputeFrustum(const CMatrix4x4& view, const CMatrix4x4& projection);
	// Whether a mesh of that bounding sphere and box, at the world matrix, can be seen
	// in the volume: the sphere against the six planes first, then the box's eight
	// corners.
	static bool IsVisible(const SFrustum& frustum, const CMatrix4x4& world, const CVector4& sphereCentre,
	                      float sphereRadius, const CVector4& boxMin, const CVector4& boxMax);
	static bool IsVisible(const CMatrix4x4& view, const CMatrix4x4& projection, const CMatrix4x4& world,
	                      const CVector4& sphereCentre, float sphereRadius, const CVector4& boxMin,
	                      const CVector4& boxMax)
	{
		return IsVisible(ComputeFrustum(view, projection), world, sphereCentre, sphereRadius, boxMin, boxMax);
	}
	// The type's own mesh in the volume.
	bool IsVisible(const SFrustum& frustum, const CMatrix4x4& world) const
	{
		return IsVisible(frustum, world, m_SphereCentre, m_SphereRadius, m_BoundsMin, m_BoundsMax);
	}

	const CString& GetXFile() const { return m_XFile; }
	const CString& GetEffectFile() const { return m_EffectFile; }
	const CString& GetEffectName() const { return m_EffectName; }
	const std::vector<CString>& GetTextureFiles() const { return m_TextureFiles; }
	const std::vector<int>& GetTextureIds() const { return m_TextureIds; }
	CMesh* GetMesh() const { return m_pMesh; }
	float GetSphereRadius() const { return m_SphereRadius; }
	const CVector4& GetSphereCentre() const { return m_SphereCentre; }

private:
	void LoadMesh(CGraphics& graphics, const CString& fileName);
	void Clear();

	CString m_XFile;
	CString m_EffectFile;
	CString m_EffectName;
	CMesh* m_pMesh = nullptr;
	std::vector<CMeshMaterial*> m_Materials;
	CDevice* m_pDevice = nullptr;
	CEffectHandler* m_pEffectManager;
	CTextureHandler* m_pTextureManager = nullptr;
	bool m_UserFlag = false;
	std::vector<CString> m_TextureFiles;
	std::vector<int> m_TextureIds;
	bool m_MaterialsCollected = false;
};
