#pragma once
// The reader of our text ".x" models: a frame tree with meshes, their normals, texture
// coordinates, materials and skin weights, and animation sets of keyed frames.
//
// The subset read (data/gfx/anims/FORMAT.md describes it with an example):
//
//     xof 0303txt 0032
//     AnimTicksPerSecond { 4800; }
//     Material Red { 1.0;0.0;0.0;1.0;; 10.0; 1.0;1.0;1.0;; 0.0;0.0;0.0;; TextureFilename { "red.tga"; } }
//     Frame Root {
//       FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }
//       Mesh Body { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;
//         MeshNormals { ... }  MeshTextureCoords { ... }  MeshMaterialList { 1; 1; 0;; { Red } }
//         XSkinMeshHeader { 1; 2; 1; }  SkinWeights { "Bone"; 3; 0,1,2; 1,1,1; <16 floats>;; }
//       }
//       Frame Bone { ... }
//     }
//     AnimationSet Walk { Animation { { Bone } AnimationKey { 0; 2; 0;4;1,0,0,0;;, 4800;4;0,0,1,0;;; } } }
//
// Commas and semicolons separate values and are otherwise not checked. Faces of more
// than three corners are split into fans. Any other template, a count beyond the data
// or an index beyond its list is an error naming the line; nothing is kept then.

#include "core/string.h"
#include "graphics/mathtypes.h"

#include <cstdint>
#include <utility>
#include <vector>

struct SXMaterial
{
	CString name;
	float diffuse[4] = {0.0f, 0.0f, 0.0f, 0.0f};
	float power = 0.0f;
	float specular[3] = {0.0f, 0.0f, 0.0f};
	float emissive[3] = {0.0f, 0.0f, 0.0f};
	// Empty when the material has no texture.
	CString textureFile;
	// Typed texture layers for the animation kit's actors: (type word, file), from
	// "TextureLayer { specular; \"file.tga\"; }".
	std::vector<std::pair<CString, CString>> layers;
};

struct SXSkinWeights
{
	CString boneName;
	std::vector<uint32_t> vertices;
	std::vector<float> weights;
	CMatrix4x4 offset = CMatrix4x4::Identity();
};

struct SXMesh
{
	CString name;
	std::vector<CVector3> positions;
	// Three vertex indices per triangle.
	std::vector<uint32_t> triangles;
	// One per vertex, or empty.
	std::vector<CVector3> normals;
	// Two per vertex, or empty.
	std::vector<float> textureCoords;
	// One per triangle (0 when the mesh has no material list).
	std::vector<uint32_t> triangleMaterials;
	std::vector<SXMaterial> materials;
	std::vector<SXSkinWeights> skinWeights;
	// For the animation kit: the bone lists of sub-meshes (material, bone names) given by
	// "SubMeshBones { material; count; \"Bone\", ...; }"; a sub-mesh without one lists
	// every bone that moves its vertices.
	std::vector<std::pair<uint32_t, std::vector<CString>>> subMeshBones;
};

struct SXFrame
{
	CString name;
	CMatrix4x4 transform = CMatrix4x4::Identity();
	std::vector<SXMesh> meshes;
	std::vector<SXFrame> children;
};

// The keys of one frame in one animation set (times in ticks).
struct SXAnimation
{
	CString frameName;
	struct SRotationKey
	{
		uint32_t time;
		CQuaternion value;
	};
	struct SVectorKey
	{
		uint32_t time;
		CVector3 value;
	};
	struct SMatrixKey
	{
		uint32_t time;
		CMatrix4x4 value;
	};
	std::vector<SRotationKey> rotations;
	std::vector<SVectorKey> scales;
	std::vector<SVectorKey> translations;
	std::vector<SMatrixKey> matrices;
};

struct SXAnimationSet
{
	CString name;
	std::vector<SXAnimation> animations;
};

struct SXFile
{
	uint32_t ticksPerSecond = 4800;
	// The top-level frames; a top-level mesh is put into an unnamed frame of its own.
	std::vector<SXFrame> frames;
	std::vector<SXAnimationSet> animationSets;
};

// Reads a model from text; on failure the model is left empty and the error reads
// "line N: what".
bool ReadXFile(const char* text, size_t size, SXFile& file, CString& error);
// Reads a model file; the error names the file first.
bool ReadXFileFromDisc(const CString& fileName, SXFile& file, CString& error);
