#pragma once
// CAllocateHierarchy: the allocator of a ".x" model's frames and mesh containers. It
// loads the textures the materials name through the texture handler, binds them (and
// a normal map next to them) to the model's effect, and makes skinned meshes drawable:
// vertex-blended where the device can blend a combination's bones, else with software
// processing from the first combination it cannot (firstSoftwareAttribute), and fully
// skinned on the processor when a face needs more bones than one blended draw takes.
//
// One allocator serves one model load; the tree it makes is destroyed through the same
// allocator (FrameDestroy), which releases the meshes, the skin information and the
// texture references the containers hold.

#include "graphics/meshhierarchy.h"

#include <cstdint>
#include <vector>

class CBoneCombinationBuffer;
class CEffect;
class CTexture;
class CTextureHandler;
struct SAttributeRange;

// A frame with the world matrix it is drawn with (both identity when made).
struct SHierarchyFrame : SFrame
{
	CMatrix4x4 combinedTransformationMatrix = CMatrix4x4::Identity();
};

// A mesh container with what skinned drawing needs.
struct SHierarchyMeshContainer : SMeshContainer
{
	~SHierarchyMeshContainer() override;
	// One texture per material (null where none), and the texture handler slots the
	// container holds references to (the materials' textures and their normal maps).
	std::vector<CTexture*> textures;
	std::vector<int> textureSlots;
	// The mesh as loaded, kept for re-skinning (skinned containers only).
	CMesh* loadedMesh = nullptr;
	// The attribute ranges of the software-skinned mesh.
	std::vector<SAttributeRange> attributeTable;
	uint32_t attributeGroupCount = 0;
	uint32_t maxFaceInfluences = 0;
	CBoneCombinationBuffer* boneCombinations = nullptr;
	// Per bone, the combined matrix of the frame it is bound to (filled by the owner
	// of the tree), and its offset matrix.
	std::vector<CMatrix4x4*> boneMatrixPointers;
	std::vector<CMatrix4x4> boneOffsetMatrices;
	uint32_t paletteEntryCount = 0;
	bool softwareSkinning = false;
	int firstSoftwareAttribute = 0;
};

class CAllocateHierarchy : public IAllocateHierarchy
{
public:
	CAllocateHierarchy(CTextureHandler* textureHandler, CEffect* effect, const CString& textureFolder);
	// The model file, named when a mesh cannot be made drawable.
	void SetFileName(const CString& fileName) { m_FileName = fileName; }

	HRESULT CreateFrame(const CString& name, SFrame** frame) override;
	HRESULT CreateMeshContainer(const CString& name, CMesh* mesh, const std::vector<SMeshMaterial>& materials,
	                            const uint32_t* adjacency, CSkinInfo* skinInfo, SMeshContainer** container) override;
	HRESULT DestroyFrame(SFrame* frame) override;
	HRESULT DestroyMeshContainer(SMeshContainer* container) override;
	// (Re)builds the drawable mesh of a skinned container. A conversion that fails for
	// another reason than too many influences is logged with the file and leaves the
	// container without a drawable mesh (it draws nothing).
	HRESULT GenerateSkinnedMesh(SHierarchyMeshContainer* container, CDevice* device);

	uint16_t GetTextTextureWidth() const { return textTextureWidth; }
	uint16_t GetTextTextureHeight() const { return textTextureHeight; }
	int GetDiffuseTextureSlot() const { return diffuseTextureSlot; }
	int GetNormalTextureSlot() const { return normalTextureSlot; }
	// Whether the process has logged the software-skinning message.
	static bool HasLoggedInfluenceMessage();

	uint16_t textTextureWidth = 0;
	uint16_t textTextureHeight = 0;
	CEffect* effect;
	CTextureHandler* textureHandler;
	int diffuseTextureSlot = -1;
	int normalTextureSlot = -1;
	CString textureFolder;

private:
	void LoadMaterialTexture(SHierarchyMeshContainer& container, uint32_t material);

	CString m_FileName;
};
