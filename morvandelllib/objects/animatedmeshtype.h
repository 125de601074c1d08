#pragma once
// CAnimatedMeshType ("animatedMeshType"): a skinned ".x" model with its frame hierarchy,
// bones and animation sets. The type loads the hierarchy through CAllocateHierarchy,
// keeps the prototype animation controller (every instance plays a clone of it), can
// merge the animation sets of a file kept in the graphics object's animation library, and
// draws the hierarchy: vertex-blended bone groups with the bones as world matrices
// 256 + i, software-skinned meshes moved on the processor, rigid meshes at their frames.
//
// The frames are the type's and shared by its instances: an instance advances its own
// controller clone (which writes the frames' local matrices), lets the type combine the
// frames from its world matrix and draws, one instance after the other.
//
// The type's bounding sphere encloses the hierarchy in its bind pose; its meshes are
// picked with a ray in the meshes' own space (PickMesh).
//
// The two small routines of the mesh types live here too: CRotatingTextureTriangle and
// SFrameCounter.

#include "core/color.h"
#include "objects/object3d.h"
#include "objects/objecttype.h"

#include <cstdint>
#include <memory>
#include <vector>

class CAllocateHierarchy;
class CAnimationController;
class CEffect;
class CTexture;
class CTextureHandler;
struct SFrame;
struct SHierarchyMeshContainer;

class CAnimatedMeshType : public C3dObjectType
{
public:
	// The most bones a skinned mesh may have.
	static constexpr uint32_t MAX_BONES = 256;
	explicit CAnimatedMeshType(CGraphics* graphics);
	~CAnimatedMeshType() override;
	const char* GetKindName() const override { return "animatedMeshType"; }
	// "xFile", "effect", "effectFile" and "xAnimationFile"; other keys as every type.
	void ReadToken(CReader& reader, int key) override;

	void Load(CGraphics& graphics) override;
	void Unload(CGraphics& graphics) override;
	// Draws the hierarchy as its frames were last combined (UpdateFrames).
	void Draw(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value, int16_t state,
	          int extra) override;
	// Combines the frames from the world matrix and draws, for an interface object: the
	// model turned about y by the angle and scaled by the size's second value (when above
	// 0), in the colour set last.
	void DrawAt(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float angle, int16_t state);
	// The sphere around the meshes of the hierarchy in its bind pose (centre, w 1.0, radius).
	void ComputeBoundingSphere() override;
	const CVector4& GetSphereCentre() const { return m_SphereCentre; }
	float GetSphereRadius() const { return m_SphereRadius; }
	// The type's shape answers no ray (0.0): its meshes are picked with PickMesh.
	float IntersectRay(const CVector3& origin, const CVector3& direction, int value, bool orthographic) override;
	// The nearest distance along the ray (in the meshes' space) at which it meets a mesh of
	// the hierarchy, or -1.0 when it meets none.
	float PickMesh(const CVector3& origin, const CVector3& direction) const;
	// Counts the instance, advances the controller by 0 and makes a CAnimatedMeshInstance.
	CGraphicalObject* CreateInstance(CGraphics& graphics) override;
	// A CMeshInterfaceObject of the type.
	C2dObject* Create2dInstance(CGraphics& graphics, int screenWidth, int screenHeight) override;

	const CString& GetXFile() const { return m_XFile; }
	void SetXFile(const CString& file) { m_XFile = file; }
	const CString& GetAnimationFile() const { return m_AnimationFile; }
	void SetAnimationFile(const CString& file) { m_AnimationFile = file; }
	SFrame* GetRootFrame() const { return m_pRoot; }
	CAnimationController* GetController() const { return m_pController; }
	// A clone of the prototype controller with the same maxima (one per instance); null
	// when the model has no animation.
	CAnimationController* CloneController() const;
	// The animation source of that name in the graphics object's animation library, or null.
	CAnimationController* FindAnimationSource(const CString& name) const;
	// The frames' combined matrices from the world matrix: own local x parent's combined
	// (the world matrix for the root and its siblings).
	void UpdateFrames(const CMatrix4x4& world);
	// The texture the next draw uses in place of the materials' own (null: theirs).
	void SetInstanceTexture(CTexture* texture) { m_pInstanceTexture = texture; }
	// The texture of materials named "text.tga".
	void SetSpecialTexture(CTexture* texture) { m_pSpecialTexture = texture; }
	void SetSize(int16_t first, int16_t second)
	{
		m_Size[0] = first;
		m_Size[1] = second;
	}
	std::pair<int16_t, int16_t> GetInterfaceSize() const { return {m_Size[0], m_Size[1]}; }
	void SetColour(const CColor& colour) { m_Colour = colour; }
	const CColor& GetColour() const { return m_Colour; }
	int GetInstanceCount() const { return m_InstanceCount; }
	void UnregisterInstance();
	// Merges the sets of the library's file of that name and plays the set whose index is
	// the number of files merged; false when the library has no such file.
	bool LoadAnimation(const CString& name);
	// Cross-fades from the current track into the set over one second on the other of two
	// tracks; indices beyond the sets change nothing.
	void PlayAnimation(uint32_t index);
	int GetCurrentTrack() const { return m_CurrentTrack; }
	// The two counts the allocator fills while loading (the size of a "text.tga").
	std::pair<uint16_t, uint16_t> GetCounters() const { return {m_Counters[0], m_Counters[1]}; }
	CEffect* GetModelEffect() const { return m_pModelEffect; }

private:
	void DrawFrame(CDevice& device, SFrame* frame);
	void DrawContainer(CDevice& device, SFrame& frame, SHierarchyMeshContainer& container);
	void AddAnimationSets(CAnimationController& source);
	void Destroy();

	CGraphics* m_pGraphics;
	CString m_XFile;
	CString m_EffectFile;
	CString m_EffectName;
	CString m_AnimationFile;
	std::unique_ptr<CAllocateHierarchy> m_pAllocator;
	SFrame* m_pRoot = nullptr;
	CAnimationController* m_pController = nullptr;
	CEffect* m_pModelEffect = nullptr;
	CTextureHandler* m_pTextureHandler = nullptr;
	CTexture* m_pSpecialTexture = nullptr;
	CTexture* m_pInstanceTexture = nullptr;
	uint16_t m_Counters[2] = {0, 0};
	int m_AddedFiles = 0;
	CAnimationController* m_pLastAdded = nullptr;
	int m_CurrentTrack = 0;
	int m_InstanceCount = 0;
	int16_t m_Size[2] = {0, 0};
	CColor m_Colour{1.0f, 1.0f, 1.0f, 1.0f};
	// Bone offset x combined matrix of each bone, for software skinning.
	std::vector<CMatrix4x4> m_BoneMatrices;
};

// A textured triangle turning in place: every draw turns its texture a step further.
class CRotatingTextureTriangle
{
public:
	// A corner: position, diffuse colour, one texture coordinate pair (24 bytes).
	struct SVertex
	{
		float x, y, z;
		uint32_t colour;
		float u, v;
	};
	static constexpr float STEP = 0.01f;

	CRotatingTextureTriangle(const CVector3& centre, const CVector3 (&offsets)[3], uint32_t colour = 0xFFFFFFFFu);
	// Adds a step to the angle, places the corners around the centre and draws them as
	// one triangle fan from memory.
	void Draw(CDevice& device);
	float GetAngle() const { return m_Angle; }
	const SVertex* GetCorners() const { return m_Corners; }

private:
	CVector3 m_Centre;
	CVector3 m_Offsets[3];
	uint32_t m_Colour;
	float m_Angle = 0.0f;
	SVertex m_Corners[3];
};

// A running count with a value beside it, both back to 0 once the count passes 40.
struct SFrameCounter
{
	static constexpr float LIMIT = 40.0f;
	float counter = 0.0f;
	float value = 0.0f;
	void Reset()
	{
		if (counter > LIMIT)
		{
			counter = 0.0f;
			value = 0.0f;
		}
	}
};
