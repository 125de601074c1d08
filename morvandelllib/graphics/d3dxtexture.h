#pragma once
// Texture files for the device layer: the DDS reader (uncompressed 8, 16, 24 and 32-bit
// images with their mip levels, 2D or volume, and DXT1, DXT3 and DXT5 2D images decoded
// on the CPU), the TGA reader (8-bit grey, 16, 24 and
// 32-bit true colour, plain or run-length coded, either row order), textures made
// from them, and surfaces saved as BMP files (through CBitmap) or TGA files.
// Images are held as 32-bit ARGB values, rows top first.

#include "core/string.h"
#include "graphics/device.h"

#include <cstdint>
#include <vector>

constexpr uint32_t D3DX_DEFAULT = 0xFFFFFFFFu;
constexpr uint32_t D3DX_DEFAULT_NONPOW2 = 0xFFFFFFFEu;
constexpr uint32_t D3DX_FROM_FILE = 0xFFFFFFFDu;
constexpr uint32_t D3DX_FILTER_NONE = 1;
constexpr uint32_t D3DX_FILTER_POINT = 2;

enum EImageFileFormat : uint32_t
{
	D3DXIFF_BMP = 0,
	D3DXIFF_TGA = 2,
	D3DXIFF_DDS = 4,
};

struct SImageInfo
{
	uint32_t width = 0;
	uint32_t height = 0;
	uint32_t depth = 1;
	uint32_t mipLevels = 1;
	uint32_t format = D3DFMT_A8R8G8B8;
	uint32_t imageFileFormat = D3DXIFF_DDS;
};

// A decoded image: levels of ARGB pixels (a volume's slices follow each other).
struct SImage
{
	SImageInfo info;
	std::vector<std::vector<uint32_t>> levels;
};

// The whole file; false when it cannot be read.
bool ReadWholeFile(const CString& name, std::vector<uint8_t>& bytes);
// Decodes DDS or TGA bytes (chosen by the DDS signature); false with the reason.
bool DecodeImage(const std::vector<uint8_t>& bytes, SImage& image, CString& reason);

HRESULT D3DXCreateTextureFromFileEx(CDevice* device, const CString& file, uint32_t width, uint32_t height,
                                    uint32_t mipLevels, uint32_t usage, uint32_t format, EPool pool, uint32_t filter,
                                    uint32_t mipFilter, D3DCOLOR colorKey, SImageInfo* info, CTexture** texture);
HRESULT D3DXCreateVolumeTextureFromFileEx(CDevice* device, const CString& file, uint32_t width, uint32_t height,
                                          uint32_t depth, uint32_t mipLevels, uint32_t usage, uint32_t format,
                                          EPool pool, uint32_t filter, uint32_t mipFilter, D3DCOLOR colorKey,
                                          SImageInfo* info, CTexture** texture);
// Saves the whole surface: BMP (24-bit), TGA (32-bit) or DDS (one A8R8G8B8 level).
HRESULT D3DXSaveSurfaceToFile(const CString& file, uint32_t format, CSurface* surface, const void* palette,
                              const SRect* rect);
// Saves level 0 of a 2D texture as D3DXSaveSurfaceToFile does.
HRESULT D3DXSaveTextureToFile(const CString& file, uint32_t format, CTexture* texture, const void* palette);
