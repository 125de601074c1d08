// Fuzz target: the ".x" model reader and the hierarchy built from what it reads (meshes
// sorted by material, adjacency, skin information, blended-mesh conversion, software
// skinning and the animation controller), over arbitrary bytes. Besides crashes and
// sanitizer reports, a failed read must leave nothing behind, and a model that loads
// must pose and skin without touching memory outside its vertices; so must the
// animation kit's actor read from the same bytes.

#include "graphics/allocatehierarchy.h"
#include "graphics/animationcontroller.h"
#include "graphics/animationkit.h"
#include "graphics/mesh.h"
#include "graphics/meshhierarchy.h"
#include "graphics/xfile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
void Pose(SFrame* frame, const CMatrix4x4& parent)
{
	for (; frame; frame = frame->sibling)
	{
		SHierarchyFrame* own = static_cast<SHierarchyFrame*>(frame);
		CMatrix4x4::Multiply(frame->transformationMatrix, own->combinedTransformationMatrix, parent);
		for (SMeshContainer* base = frame->meshContainer; base; base = base->nextMeshContainer)
		{
			SHierarchyMeshContainer* container = static_cast<SHierarchyMeshContainer*>(base);
			if (!container->skinInfo || !container->loadedMesh)
				continue;
			std::vector<CMatrix4x4> bones(container->skinInfo->GetNumBones(), CMatrix4x4::Identity());
			std::vector<uint8_t> skinned(static_cast<size_t>(container->loadedMesh->GetNumVertices()) *
			                             container->loadedMesh->GetNumBytesPerVertex());
			container->skinInfo->UpdateSkinnedMesh(bones.data(), container->loadedMesh->GetVertices(), skinned.data());
		}
		Pose(frame->firstChild, own->combinedTransformationMatrix);
	}
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const char* text = reinterpret_cast<const char*>(data);
	SXFile file;
	CString error;
	if (!ReadXFile(text, size, file, error) && (!file.frames.empty() || !file.animationSets.empty() || error.IsEmpty()))
		std::abort();

	CAllocateHierarchy allocator(nullptr, nullptr, "");
	SFrame* root = nullptr;
	CAnimationController* controller = nullptr;
	const HRESULT hr = LoadMeshHierarchyFromXInMemory(text, size, "fuzz.x", D3DXMESH_MANAGED, nullptr, &allocator,
	                                                  &root, &controller, &error);
	if (hr != D3D_OK && (root || controller))
		std::abort();
	if (controller)
		controller->AdvanceTime(0.37);
	Pose(root, CMatrix4x4::Identity());
	FrameDestroy(root, &allocator);
	SafeRelease(controller);

	// The animation kit reads its actors from the same files: an actor that loads must
	// pose.
	CKitImporter importer;
	if (std::unique_ptr<CKitActor> actor = importer.LoadActorFromText(text, size, "fuzz.x"))
	{
		CKitActorInstance instance(*actor);
		instance.Update(0.25, true);
	}
	return 0;
}
