#pragma once
// The geometry records CGraphics builds from plain arrays: vertex buffers (write-only,
// managed, so they survive device loss) with the format chosen from what the caller
// gave, and the records that draw them. Strip and mesh buffers belong to whoever asked
// for them (Release frees the buffer); polygon strips live in the graphics object,
// which draws them after the 2D tree.
//
// Formats: 0x152 position, normal, colour, one texture pair (36 bytes); 0x52 position,
// normal, colour (28; polygon strips 32); 0x112 position, normal, one texture pair (32;
// 40 when a second pair follows).

#include "graphics/device.h"
#include "graphics/mathtypes.h"

#include <cstdint>
#include <utility>
#include <vector>

class CTextureHandler;

struct SStripBufferSource
{
	std::vector<CVector3> positions;
	std::vector<std::pair<float, float>> textureCoordinates; // may be empty
	CMatrix4x4 transform;
	std::vector<uint32_t> colors; // may be empty
};

// One vertex's texture coordinates: one pair, or two when both texture names are given.
struct SMeshTextureRecord
{
	int reserved = 0;
	const float* coordinates = nullptr;
};

struct SMeshBufferSource
{
	std::vector<CVector3> positions;
	std::vector<CVector3> normals; // one per position
	CMatrix4x4 transform;
	uint32_t color = 0;
	CString firstTexture;
	CString secondTexture;
	std::vector<SMeshTextureRecord> textureRecords; // one per position
};

struct SStripBuffer
{
	CDevice* device = nullptr;
	CBuffer* buffer = nullptr;
	uint16_t stride = 0;
	uint16_t vertexCount = 0;
	uint32_t fvf = 0;
	CMatrix4x4 transform;

	// A triangle strip of vertexCount - 2 triangles.
	void Draw() const;
	void Release() { SafeRelease(buffer); }
};

struct SMeshBuffer
{
	CDevice* device = nullptr;
	CBuffer* buffer = nullptr;
	uint16_t stride = 0;
	uint32_t vertexCount = 0;
	uint32_t fvf = 0;
	CMatrix4x4 transform;
	int firstSlot = -1;
	int secondSlot = -1;

	// A triangle list of vertexCount / 3 triangles with the slots' textures on stages 0
	// and 1.
	void Draw(CTextureHandler& textures) const;
	void Release() { SafeRelease(buffer); }
};

struct SPolygonStrip
{
	CDevice* device = nullptr;
	CBuffer* buffer = nullptr;
	int tag = 0;
	uint16_t stride = 0;
	uint16_t vertexCount = 0;
	uint32_t fvf = 0;
	CMatrix4x4 transform;
};
