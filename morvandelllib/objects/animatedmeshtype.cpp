/*
 * Loads an animated model into a tree of frames and draws it as rigid meshes, with bones blended
 * by the device, or with vertices skinned on the processor. Load builds the tree, ties bones to
 * the frames of their names, measures the bounding sphere and merges the extra animation file.
 * Instances animate clones of the controller but share the frames. A draw therefore has a fixed
 * order: the figure's controller writes the local matrices, UpdateFrames combines them with the
 * world matrix, and DrawFrame walks the tree before another figure changes it. The last class
 * draws a triangle whose texture turns.
 */
#include "objects/animatedmeshtype.h"

#include "files/keytable.h"
#include "files/reader.h"
#include "graphics/allocatehierarchy.h"
#include "graphics/animationcontroller.h"
#include "graphics/effect.h"
#include "graphics/effecthandler.h"
#include "graphics/graphics.h"
#include "graphics/mesh.h"
#include "graphics/meshhierarchy.h"
#include "graphics/animationlibrary.h"
#include "graphics/meshloader.h"
#include "graphics/texturehandler.h"
#include "log/logstream.h"
#include "objects/animatedmeshinstance.h"
#include "objects/meshinterfaceobject.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>
#include <string>

namespace
{
// PlayAnimation switches between track 0 and track 1, so a larger controller needs just these two.
constexpr uint32_t PLAY_TRACKS = 2;
constexpr double PLAY_FADE_SECONDS = 1.0;

SMaterial ToDeviceMaterial(const SMeshMaterial& material)
{
	SMaterial out;
	out.diffuse = {material.diffuse[0], material.diffuse[1], material.diffuse[2], material.diffuse[3]};
	// The light's ambient share takes the diffuse colour, as loaded models expect.
	out.ambient = out.diffuse;
	out.specular = {material.specular[0], material.specular[1], material.specular[2], 1.0f};
	out.emissive = {material.emissive[0], material.emissive[1], material.emissive[2], 1.0f};
	out.power = material.power;
	return out;
}

// Whether the path names "text.tga" in any folder (any case), without copying it: the
// draw asks for every material.
bool NamesTextTexture(const CString& path)
{
	const char* text = path.GetCharPtr();
	// name ends up behind the last separator: "gfx/Text.TGA" matches, "mytext.tga" does not, as
	// the whole file name is compared.
	const char* name = text;
	for (const char* c = text; *c; ++c)
		if (*c == '\\' || *c == '/')
			name = c + 1;
	return strcasecmp(name, "text.tga") == 0;
}

// Everything up to and including the last backslash, else the last slash.
CString FolderOf(const CString& path)
{
	const std::string text = path.GetCharPtr();
	size_t cut = text.rfind('\\');
	if (cut == std::string::npos)
		cut = text.rfind('/');
	// The separator stays, so a file name can be put straight behind it: "gfx/units/a.x" gives
	// "gfx/units/", a bare "a.x" an empty string.
	return cut == std::string::npos ? CString() : CString(text.substr(0, cut + 1).c_str());
}

void CombineFrames(SFrame* frame, const CMatrix4x4& parent)
{
	// Siblings are taken in the loop and children by recursion, so the depth of calls is that of
	// the tree; a null frame ends it.
	for (; frame; frame = frame->sibling)
	{
		auto* own = static_cast<SHierarchyFrame*>(frame);
		// Local matrix times parent, with the result as the middle argument. A frame must be
		// finished before its children, which build on it.
		CMatrix4x4::Multiply(frame->transformationMatrix, own->combinedTransformationMatrix, parent);
		CombineFrames(frame->firstChild, own->combinedTransformationMatrix);
	}
}

// Grows the box by the positions of the frames' meshes: rigid meshes at their frames'
// combined pose (from the parent matrix given), skinned meshes as their vertices lie.
void GrowBox(const SFrame* frame, const CMatrix4x4& parent, CVector3& low, CVector3& high, bool& any)
{
	for (; frame; frame = frame->sibling)
	{
		// A local matrix, so that measuring leaves the frames' stored matrices untouched.
		CMatrix4x4 combined;
		CMatrix4x4::Multiply(frame->transformationMatrix, combined, parent);
		for (const SMeshContainer* c = frame->meshContainer; c; c = c->nextMeshContainer)
		{
			if (!c->mesh)
				continue;
			const uint8_t* bytes = c->mesh->GetVertices();
			const uint32_t stride = c->mesh->GetNumBytesPerVertex();
			for (uint32_t v = 0; v < c->mesh->GetNumVertices(); ++v)
			{
				float p[3];
				// The position is read as the first three floats of a vertex, whatever follows in
				// the stride; copying avoids a misaligned read.
				std::memcpy(p, bytes + static_cast<size_t>(v) * stride, sizeof(p));
				CVector4 at{p[0], p[1], p[2], 1.0f};
				if (!c->skinInfo)
					at = CMatrix4x4::TransformRow(at, combined);
				const float q[3] = {at.x, at.y, at.z};
				float* lows[3] = {&low.x, &low.y, &low.z};
				float* highs[3] = {&high.x, &high.y, &high.z};
				for (int k = 0; k < 3; ++k)
				{
					// Until a vertex was seen the bounds hold no usable value, so the first one
					// replaces them.
					if (!any || q[k] < *lows[k])
						*lows[k] = q[k];
					if (!any || q[k] > *highs[k])
						*highs[k] = q[k];
				}
				// The first vertex sets all three axes before the flag is raised.
				any = true;
			}
		}
		GrowBox(frame->firstChild, combined, low, high, any);
	}
}

// The farthest distance from the centre to a vertex of the frames' meshes, posed as in
// GrowBox.
void FarthestFrom(const SFrame* frame, const CMatrix4x4& parent, const CVector3& centre, float& farthest)
{
	for (; frame; frame = frame->sibling)
	{
		CMatrix4x4 combined;
		CMatrix4x4::Multiply(frame->transformationMatrix, combined, parent);
		for (const SMeshContainer* c = frame->meshContainer; c; c = c->nextMeshContainer)
		{
			if (!c->mesh)
				continue;
			const uint8_t* bytes = c->mesh->GetVertices();
			const uint32_t stride = c->mesh->GetNumBytesPerVertex();
			for (uint32_t v = 0; v < c->mesh->GetNumVertices(); ++v)
			{
				float p[3];
				std::memcpy(p, bytes + static_cast<size_t>(v) * stride, sizeof(p));
				CVector4 at{p[0], p[1], p[2], 1.0f};
				if (!c->skinInfo)
					at = CMatrix4x4::TransformRow(at, combined);
				const float dx = at.x - centre.x, dy = at.y - centre.y, dz = at.z - centre.z;
				farthest = std::max(farthest, std::sqrt(dx * dx + dy * dy + dz * dz));
			}
		}
		FarthestFrom(frame->firstChild, combined, centre, farthest);
	}
}

void CollectContainers(SFrame* frame, std::vector<SHierarchyMeshContainer*>& out)
{
	for (; frame; frame = frame->sibling)
	{
		// A frame's own containers come before its children's. The pointers belong to the tree and
		// end with Destroy.
		for (SMeshContainer* c = frame->meshContainer; c; c = c->nextMeshContainer)
			out.push_back(static_cast<SHierarchyMeshContainer*>(c));
		CollectContainers(frame->firstChild, out);
	}
}
} // namespace

// ---------------------------------------------------------------------------------------
// Reading and loading

CAnimatedMeshType::CAnimatedMeshType(CGraphics* graphics) : m_pGraphics(graphics)
{
}

CAnimatedMeshType::~CAnimatedMeshType()
{
	Destroy();
}

void CAnimatedMeshType::Destroy()
{
	// The frames are freed through the allocator that made them, so it has to outlive them. The
	// root is then cleared, so a second call finds no tree to free.
	if (m_pRoot && m_pAllocator)
		FrameDestroy(m_pRoot, m_pAllocator.get());
	m_pRoot = nullptr;
	SafeRelease(m_pController);
	m_pAllocator.reset();
	m_pLastAdded = nullptr;
	m_AddedFiles = 0;
	m_CurrentTrack = 0;
}

void CAnimatedMeshType::ReadToken(CReader& reader, int key)
{
	using Keys = TKeyTable<CAnimatedMeshType>;
	static constexpr Keys::Row rows[] = {
	    {"xFile", Keys::Value<&CAnimatedMeshType::m_XFile>},
	    {"effect", Keys::Value<&CAnimatedMeshType::m_EffectName>},
	    {"effectFile", Keys::Value<&CAnimatedMeshType::m_EffectFile>},
	    {"xAnimationFile", Keys::Value<&CAnimatedMeshType::m_AnimationFile>},
	};
	if (!Keys::Read(reader, key, *this, rows))
		C3dObjectType::ReadToken(reader, key);
}

void CAnimatedMeshType::Load(CGraphics& graphics)
{
	m_pGraphics = &graphics;
	m_pTextureHandler = &graphics.GetTextureHandler();
	// Unloading keeps the hierarchy, and live instances' controllers write into its
	// frames: a second load keeps it too.
	if (m_pRoot)
		return;
	m_pSpecialTexture = nullptr;
	// A load that failed earlier has no root but can still have left an allocator.
	Destroy();
	m_pModelEffect = nullptr;
	if (!m_EffectFile.IsEmpty())
	{
		// Loaded first, then looked up by its name. Without an effect file m_pModelEffect stays
		// null, and DrawContainer sets the textures and draws the subsets directly.
		graphics.GetEffectHandler().LoadEffect(m_EffectFile, m_EffectName, graphics.GetDevice());
		m_pModelEffect = graphics.GetEffectHandler().GetEffectByName(m_EffectName);
	}
	m_pAllocator = std::make_unique<CAllocateHierarchy>(m_pTextureHandler, m_pModelEffect, FolderOf(m_XFile));
	m_pAllocator->SetFileName(m_XFile);
	CString error;
	if (LoadMeshHierarchyFromX(m_XFile, D3DXMESH_MANAGED, graphics.GetDevice(), m_pAllocator.get(), &m_pRoot,
	                           &m_pController, &error) != D3D_OK)
	{
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "The model " << m_XFile << " of \"" << GetName()
		                                 << "\" did not load: " << error << "\n";
		// With no root, Draw does nothing and PickMesh reports no hit, and a later Load tries
		// again.
		m_pRoot = nullptr;
		return;
	}
	m_Counters[0] = m_pAllocator->GetTextTextureWidth();
	m_Counters[1] = m_pAllocator->GetTextTextureHeight();

	// Each bone draws with the combined matrix of the frame of its name.
	std::vector<SHierarchyMeshContainer*> containers;
	CollectContainers(m_pRoot, containers);
	// Skinning holds at most MAX_BONES bone matrices (world matrices 256 + i when the
	// device blends): a mesh of more bones is refused whole.
	for (SHierarchyMeshContainer* container : containers)
		if (container->skinInfo && container->skinInfo->GetNumBones() > MAX_BONES)
		{
			LOG_STREAM(LOG_MORVANDELL_ERROR) << "The model " << m_XFile << " of \"" << GetName() << "\" has a mesh of "
			                                 << container->skinInfo->GetNumBones() << " bones, more than " << MAX_BONES
			                                 << ": it is not loaded\n";
			Destroy();
			return;
		}
	size_t mostBones = 0;
	for (SHierarchyMeshContainer* container : containers)
	{
		if (!container->skinInfo)
			continue;
		const uint32_t bones = container->skinInfo->GetNumBones();
		// The largest skeleton sets the size of the one buffer that software skinning uses for all
		// meshes.
		mostBones = std::max<size_t>(mostBones, bones);
		for (uint32_t bone = 0; bone < bones; ++bone)
		{
			auto* frame = static_cast<SHierarchyFrame*>(FrameFind(m_pRoot, container->skinInfo->GetBoneName(bone)));
			// The address is kept, not the matrix: UpdateFrames rewrites what it points to, and
			// the bones follow without another look-up by name. A null entry makes DrawContainer
			// leave the mesh out.
			container->boneMatrixPointers[bone] = frame ? &frame->combinedTransformationMatrix : nullptr;
			if (!frame)
				LOG_STREAM(LOG_MORVANDELL_ERROR) << "The bone " << container->skinInfo->GetBoneName(bone) << " of "
				                                 << m_XFile << " has no frame: its mesh is not drawn\n";
		}
	}
	m_BoneMatrices.assign(mostBones, CMatrix4x4::Identity());
	CombineFrames(m_pRoot, CMatrix4x4::Identity());
	ComputeBoundingSphere();
	if (!m_AnimationFile.IsEmpty())
	{
		graphics.GetAnimationLibrary().LoadAnimationFile(m_AnimationFile);
		// The file must be in the library first: LoadAnimation finds it only by its key.
		LoadAnimation(CAnimationLibrary::KeyOf(m_AnimationFile));
	}
}

void CAnimatedMeshType::Unload(CGraphics&)
{
}

void CAnimatedMeshType::ComputeBoundingSphere()
{
	CVector3 low;
	CVector3 high;
	bool any = false;
	GrowBox(m_pRoot, CMatrix4x4::Identity(), low, high, any);
	if (!any)
		return;
	// The middle of the box is the centre and the farthest vertex gives the radius: two vertices
	// that differ only in x, 0 and 2, give centre 1 and radius 1.
	const CVector3 centre{(low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f};
	float radius = 0.0f;
	FarthestFrom(m_pRoot, CMatrix4x4::Identity(), centre, radius);
	m_SphereCentre = CVector4{centre.x, centre.y, centre.z, 1.0f};
	m_SphereRadius = radius;
}

float CAnimatedMeshType::IntersectRay(const CVector3&, const CVector3&, int, bool)
{
	return 0.0f;
}

float CAnimatedMeshType::PickMesh(const CVector3& origin, const CVector3& direction) const
{
	std::vector<SHierarchyMeshContainer*> containers;
	CollectContainers(m_pRoot, containers);
	// -1 stands for no hit so far. The frames' matrices are not applied, so the ray has to be in
	// the space of the meshes' vertices; of hits at 5 and 3 the result is 3.
	float nearest = -1.0f;
	for (const SHierarchyMeshContainer* container : containers)
	{
		float distance = 0.0f;
		if (container->mesh && IntersectMesh(*container->mesh, origin, direction, distance) &&
		    (nearest < 0.0f || distance < nearest))
			nearest = distance;
	}
	return nearest;
}

// ---------------------------------------------------------------------------------------
// Instances and animation

CGraphicalObject* CAnimatedMeshType::CreateInstance(CGraphics& graphics)
{
	++m_InstanceCount;
	if (m_pController)
		m_pController->AdvanceTime(0.0);
	return new CAnimatedMeshInstance(this, &graphics.GetTextureHandler());
}

C2dObject* CAnimatedMeshType::Create2dInstance(CGraphics&, int screenWidth, int screenHeight)
{
	return new CMeshInterfaceObject(this, screenWidth, screenHeight);
}

void CAnimatedMeshType::UnregisterInstance()
{
	if (m_InstanceCount > 0)
		--m_InstanceCount;
}

CAnimationController* CAnimatedMeshType::CloneController() const
{
	if (!m_pController)
		return nullptr;
	// The clone has the same limits and writes into the same frames, but has its own clock and
	// tracks. It stays null when cloning fails; the caller has to release it.
	CAnimationController* clone = nullptr;
	m_pController->CloneAnimationController(m_pController->GetMaxNumAnimationOutputs(),
	                                        m_pController->GetMaxNumAnimationSets(), m_pController->GetMaxNumTracks(),
	                                        m_pController->GetMaxNumEvents(), &clone);
	return clone;
}

CAnimationController* CAnimatedMeshType::FindAnimationSource(const CString& name) const
{
	// The controller stays with the library; callers here read its sets and do not release it.
	return m_pGraphics ? m_pGraphics->GetAnimationLibrary().GetAnimationController(name) : nullptr;
}

bool CAnimatedMeshType::LoadAnimation(const CString& name)
{
	CAnimationController* source = FindAnimationSource(name);
	if (!source || !m_pController)
		return false;
	AddAnimationSets(*source);
	// AddAnimationSets has just raised m_AddedFiles: with one set in the model and one in each
	// file, the first file plays index 1.
	PlayAnimation(static_cast<uint32_t>(m_AddedFiles));
	return true;
}

void CAnimatedMeshType::AddAnimationSets(CAnimationController& source)
{
	// One set held and two to come need room for 3. A controller cannot grow, so a larger clone
	// takes its place; the old one is released only once the clone exists.
	const uint32_t needed = m_pController->GetNumAnimationSets() + source.GetNumAnimationSets();
	if (m_pController->GetMaxNumAnimationSets() < needed)
	{
		CAnimationController* bigger = nullptr;
		if (m_pController->CloneAnimationController(m_pController->GetMaxNumAnimationOutputs(), needed, PLAY_TRACKS,
		                                            m_pController->GetMaxNumEvents(), &bigger) != D3D_OK)
			return;
		m_pController->Release();
		m_pController = bigger;
	}
	for (uint32_t i = 0; i < source.GetNumAnimationSets(); ++i)
	{
		CAnimationSet* set = nullptr;
		if (source.GetAnimationSet(i, &set) != D3D_OK)
			break;
		m_pController->RegisterAnimationSet(set);
		set->Release();
	}
	++m_AddedFiles;
	m_pLastAdded = &source;
}

void CAnimatedMeshType::PlayAnimation(uint32_t index)
{
	if (!m_pController || index >= m_pController->GetNumAnimationSets())
		return;
	CAnimationSet* set = nullptr;
	m_pController->GetAnimationSet(index, &set);
	const uint32_t oldTrack = static_cast<uint32_t>(m_CurrentTrack);
	const uint32_t newTrack = 1 - oldTrack;
	m_pController->SetTrackAnimationSet(newTrack, set);
	set->Release();
	// Old keys are cleared first, as an earlier fade could still switch either track off during
	// this one.
	m_pController->UnkeyAllTrackEvents(oldTrack);
	m_pController->UnkeyAllTrackEvents(newTrack);
	const double now = m_pController->GetTime();
	// The old track runs on until it has faded: started at 2.0, it is disabled at 3.0.
	m_pController->KeyTrackEnable(oldTrack, false, now + PLAY_FADE_SECONDS);
	m_pController->KeyTrackSpeed(oldTrack, 0.0f, now, PLAY_FADE_SECONDS);
	m_pController->KeyTrackWeight(oldTrack, 0.0f, now, PLAY_FADE_SECONDS);
	m_pController->SetTrackEnable(newTrack, true);
	m_pController->KeyTrackSpeed(newTrack, 1.0f, now, PLAY_FADE_SECONDS);
	m_pController->KeyTrackWeight(newTrack, 1.0f, now, PLAY_FADE_SECONDS);
	m_CurrentTrack = static_cast<int>(newTrack);
}

void CAnimatedMeshType::UpdateFrames(const CMatrix4x4& world)
{
	// Overwrites the combined matrices that the figures of the type share, so it has to run again
	// before each figure is drawn.
	CombineFrames(m_pRoot, world);
}

// ---------------------------------------------------------------------------------------
// Drawing

void CAnimatedMeshType::Draw(CGraphics&, CDevice& device, const CMatrix4x4& world, float, int16_t, int)
{
	if (!m_pRoot)
		return;
	UpdateFrames(world);
	if (m_pModelEffect)
	{
		// Starting from 0 gives the first technique that the device can run.
		D3DXHANDLE technique = 0;
		if (m_pModelEffect->FindNextValidTechnique(0, &technique) == D3D_OK && technique)
			m_pModelEffect->SetTechnique(technique);
	}
	DrawFrame(device, m_pRoot);
}

void CAnimatedMeshType::DrawAt(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float angle,
                               int16_t state)
{
	const float scale = m_Size[1] > 0 ? static_cast<float>(m_Size[1]) : 1.0f;
	CMatrix4x4 scaled = CMatrix4x4::Identity();
	scaled.m[0][0] = scaled.m[1][1] = scaled.m[2][2] = scale;
	CMatrix4x4 turned;
	// Scale, turn, then place: the world matrix comes last so that its translation is not scaled.
	CMatrix4x4::Multiply(scaled, turned, C3dObject::RotationY(angle));
	CMatrix4x4 placed;
	CMatrix4x4::Multiply(turned, placed, world);
	device.SetRenderState(D3DRS_TEXTUREFACTOR, m_Colour.GetARGB());
	Draw(graphics, device, placed, 0.0f, state, 0);
}

void CAnimatedMeshType::DrawFrame(CDevice& device, SFrame* frame)
{
	for (; frame; frame = frame->sibling)
	{
		for (SMeshContainer* container = frame->meshContainer; container; container = container->nextMeshContainer)
			DrawContainer(device, *frame, *static_cast<SHierarchyMeshContainer*>(container));
		DrawFrame(device, frame->firstChild);
	}
}

void CAnimatedMeshType::DrawContainer(CDevice& device, SFrame& frame, SHierarchyMeshContainer& container)
{
	if (!container.mesh)
		return;
	// A texture of the figure's own stands in for those of the model; otherwise an attribute past
	// the end of the list gives null.
	auto textureOf = [&](uint32_t attribute) -> CTexture* {
		if (m_pInstanceTexture)
			return m_pInstanceTexture;
		return attribute < container.textures.size() ? container.textures[attribute] : nullptr;
	};
	if (container.skinInfo)
	{
		// One bone without a frame leaves out the whole mesh, since the loops below follow the
		// pointers unchecked.
		for (const CMatrix4x4* bone : container.boneMatrixPointers)
			if (!bone)
				return;
		if (!container.softwareSkinning && container.boneCombinations)
		{
			// One draw per bone group: its bones are world matrices 256 + i.
			uint32_t lastAttribute = UNUSED_BONE;
			const auto& combinations = container.boneCombinations->combinations;
			for (uint32_t group = 0; group < container.attributeGroupCount && group < combinations.size(); ++group)
			{
				const SBoneCombination& combination = combinations[group];
				uint32_t blends = 0;
				for (uint32_t k = 0; k < combination.boneIds.size(); ++k)
				{
					const uint32_t bone = combination.boneIds[k];
					if (bone == UNUSED_BONE || bone >= container.boneOffsetMatrices.size())
						continue;
					// The render state counts weights, one fewer than the matrices, as the last
					// weight follows from the others: slots 0, 1 and 2 in use give 2.
					blends = k;
					CMatrix4x4 matrix;
					// The offset matrix takes a vertex from the mesh into the bone's space, the
					// combined one from there to the world.
					CMatrix4x4::Multiply(container.boneOffsetMatrices[bone], matrix,
					                     *container.boneMatrixPointers[bone]);
					device.SetTransform(D3DTS_WORLDMATRIX(k), matrix);
				}
				device.SetRenderState(D3DRS_VERTEXBLEND, blends);
				if (combination.attribId != lastAttribute && combination.attribId < container.materials.size())
				{
					device.SetMaterial(ToDeviceMaterial(container.materials[combination.attribId]));
					device.SetTexture(0, textureOf(combination.attribId));
					lastAttribute = combination.attribId;
				}
				// In a mesh split into bone groups the subset number is the group, not the
				// attribute.
				container.mesh->DrawSubset(group);
			}
			// Left on, blending would distort the rigid meshes drawn next.
			device.SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
			return;
		}
		if (container.softwareSkinning && container.loadedMesh)
		{
			const uint32_t bones = container.skinInfo->GetNumBones();
			if (m_BoneMatrices.size() < bones)
				m_BoneMatrices.resize(bones);
			for (uint32_t bone = 0; bone < bones; ++bone)
				CMatrix4x4::Multiply(container.boneOffsetMatrices[bone], m_BoneMatrices[bone],
				                     *container.boneMatrixPointers[bone]);
			// The bone matrices already hold the world matrix, so the vertices come out in world
			// space and must not be moved again.
			device.SetTransform(D3DTS_WORLD, CMatrix4x4::Identity());
			// Reads the unmoved vertices of loadedMesh and writes to mesh, so each draw starts
			// from the model as loaded and no error builds up.
			container.skinInfo->UpdateSkinnedMesh(m_BoneMatrices.data(), container.loadedMesh->GetVertices(),
			                                      container.mesh->GetVertices());
			for (const SAttributeRange& range : container.attributeTable)
			{
				if (range.attribId < container.materials.size())
					device.SetMaterial(ToDeviceMaterial(container.materials[range.attribId]));
				device.SetTexture(0, textureOf(range.attribId));
				container.mesh->DrawSubset(range.attribId);
			}
			device.SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
		}
		return;
	}

	// A rigid mesh at its frame.
	device.SetTransform(D3DTS_WORLD, static_cast<SHierarchyFrame&>(frame).combinedTransformationMatrix);
	for (uint32_t material = 0; material < container.numMaterials && material < container.materials.size();
	     ++material)
	{
		device.SetMaterial(ToDeviceMaterial(container.materials[material]));
		// A "text.tga" material takes m_pSpecialTexture, even in place of the figure's own
		// texture, and is drawn without the effect.
		const bool special = NamesTextTexture(container.materials[material].textureFilename);
		CTexture* texture = special ? m_pSpecialTexture : textureOf(material);
		if (!m_pModelEffect || special)
		{
			device.SetTexture(0, texture);
			container.mesh->DrawSubset(material);
			continue;
		}
		if (const D3DXHANDLE light = m_pModelEffect->GetParameterByName(0, "LightDirection"))
			m_pModelEffect->SetVector(light, CVector4{0.0f, 0.0f, 1.0f, 1.0f});
		uint32_t passes = 0;
		if (m_pModelEffect->Begin(&passes, 0) != D3D_OK)
			continue;
		for (uint32_t pass = 0; pass < passes; ++pass)
		{
			m_pModelEffect->BeginPass(pass);
			container.mesh->DrawSubset(material);
			m_pModelEffect->EndPass();
		}
		m_pModelEffect->End();
	}
}

// ---------------------------------------------------------------------------------------
// Rotating texture triangle

CRotatingTextureTriangle::CRotatingTextureTriangle(const CVector3& centre, const CVector3 (&offsets)[3],
                                                   uint32_t colour)
    : m_Centre(centre), m_Colour(colour), m_Corners{}
{
	for (int i = 0; i < 3; ++i)
		m_Offsets[i] = offsets[i];
}

void CRotatingTextureTriangle::Draw(CDevice& device)
{
	constexpr float PI = 3.14159265358979f;
	// The angle grows with each call, so the turning speed follows the number of draws.
	m_Angle += STEP;
	// 90, 210 and 330 degrees: three points a third of a circle apart.
	const float turns[3] = {PI / 2.0f, 7.0f * PI / 6.0f, 11.0f * PI / 6.0f};
	for (int i = 0; i < 3; ++i)
	{
		SVertex& corner = m_Corners[i];
		corner.x = m_Centre.x + m_Offsets[i].x;
		corner.y = m_Centre.y + m_Offsets[i].y;
		corner.z = m_Centre.z + m_Offsets[i].z;
		corner.colour = m_Colour;
		// Brings the range -1 to 1 into 0 to 1. At angle 0 the first corner gets u = (0 + 1) / 2 =
		// 0.5 and v = (1 + 1) / 2 = 1.
		corner.u = (std::cos(m_Angle + turns[i]) + 1.0f) / 2.0f;
		corner.v = (std::sin(m_Angle + turns[i]) + 1.0f) / 2.0f;
	}
	// The format must match the layout of SVertex: position, colour, one pair of texture
	// coordinates.
	device.SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
	device.DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 1, m_Corners, sizeof(SVertex));
}
