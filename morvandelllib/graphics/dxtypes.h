#pragma once
// The vocabulary of the graphics device layer: result codes, render, sampler and
// texture-stage state ids, formats, pools, primitive types and vertex-format bits,
// with the numeric values of the Direct3D 9 SDK, so that drawing code and state dumps
// read the same on every back end; and the plain records the device takes and gives
// (viewport, material, light, present parameters, capabilities, gamma ramp).

#include "graphics/mathtypes.h"

#include <cstdint>

using HRESULT = int32_t;
using D3DCOLOR = uint32_t;

constexpr HRESULT D3D_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT D3DERR_WRONGTEXTUREFORMAT = static_cast<HRESULT>(0x88760818u);
constexpr HRESULT D3DERR_DRIVERINTERNALERROR = static_cast<HRESULT>(0x88760827u);
constexpr HRESULT D3DERR_NOTFOUND = static_cast<HRESULT>(0x88760866u);
constexpr HRESULT D3DERR_MOREDATA = static_cast<HRESULT>(0x88760867u);
constexpr HRESULT D3DERR_DEVICELOST = static_cast<HRESULT>(0x88760868u);
constexpr HRESULT D3DERR_DEVICENOTRESET = static_cast<HRESULT>(0x88760869u);
constexpr HRESULT D3DERR_NOTAVAILABLE = static_cast<HRESULT>(0x8876086Au);
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = static_cast<HRESULT>(0x8876017Cu);
constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);
constexpr HRESULT D3DXERR_INVALIDDATA = static_cast<HRESULT>(0x88760B59u);

inline bool Failed(HRESULT result)
{
	return result < 0;
}

// The symbolic name of a result code ("D3DERR_DEVICELOST"), or "Unknown" with the code.
const char* GetDxErrorName(HRESULT result);

// Render states.
enum ERenderState : uint32_t
{
	D3DRS_ZENABLE = 7,
	D3DRS_FILLMODE = 8,
	D3DRS_SHADEMODE = 9,
	D3DRS_ZWRITEENABLE = 14,
	D3DRS_ALPHATESTENABLE = 15,
	D3DRS_LASTPIXEL = 16,
	D3DRS_SRCBLEND = 19,
	D3DRS_DESTBLEND = 20,
	D3DRS_CULLMODE = 22,
	D3DRS_ZFUNC = 23,
	D3DRS_ALPHAREF = 24,
	D3DRS_ALPHAFUNC = 25,
	D3DRS_DITHERENABLE = 26,
	D3DRS_ALPHABLENDENABLE = 27,
	D3DRS_FOGENABLE = 28,
	D3DRS_SPECULARENABLE = 29,
	D3DRS_FOGCOLOR = 34,
	D3DRS_FOGTABLEMODE = 35,
	D3DRS_FOGSTART = 36,
	D3DRS_FOGEND = 37,
	D3DRS_FOGDENSITY = 38,
	D3DRS_RANGEFOGENABLE = 48,
	D3DRS_STENCILENABLE = 52,
	D3DRS_TEXTUREFACTOR = 60,
	D3DRS_LIGHTING = 137,
	D3DRS_AMBIENT = 139,
	D3DRS_FOGVERTEXMODE = 140,
	D3DRS_VERTEXBLEND = 151,
	D3DRS_POINTSIZE = 154,
	D3DRS_POINTSIZE_MIN = 155,
	D3DRS_POINTSPRITEENABLE = 156,
	D3DRS_POINTSCALEENABLE = 157,
	D3DRS_POINTSCALE_A = 158,
	D3DRS_POINTSCALE_B = 159,
	D3DRS_POINTSCALE_C = 160,
	D3DRS_POINTSIZE_MAX = 166,
	D3DRS_COLORWRITEENABLE = 168,
	D3DRS_BLENDOP = 171,
	D3DRS_SCISSORTESTENABLE = 174,
	D3DRS_SLOPESCALEDEPTHBIAS = 175,
	D3DRS_DEPTHBIAS = 195,
	D3DRS_SEPARATEALPHABLENDENABLE = 206,
	D3DRS_SRCBLENDALPHA = 207,
	D3DRS_DESTBLENDALPHA = 208,
	D3DRS_BLENDOPALPHA = 209,
	RENDER_STATE_LIMIT = 210,
};

enum ESamplerState : uint32_t
{
	D3DSAMP_ADDRESSU = 1,
	D3DSAMP_ADDRESSV = 2,
	D3DSAMP_ADDRESSW = 3,
	D3DSAMP_BORDERCOLOR = 4,
	D3DSAMP_MAGFILTER = 5,
	D3DSAMP_MINFILTER = 6,
	D3DSAMP_MIPFILTER = 7,
	D3DSAMP_MIPMAPLODBIAS = 8,
	D3DSAMP_MAXMIPLEVEL = 9,
	D3DSAMP_MAXANISOTROPY = 10,
	D3DSAMP_SRGBTEXTURE = 11,
	D3DSAMP_ELEMENTINDEX = 12,
	D3DSAMP_DMAPOFFSET = 13,
	SAMPLER_STATE_LIMIT = 14,
};

enum ETextureStageState : uint32_t
{
	D3DTSS_COLOROP = 1,
	D3DTSS_COLORARG1 = 2,
	D3DTSS_COLORARG2 = 3,
	D3DTSS_ALPHAOP = 4,
	D3DTSS_ALPHAARG1 = 5,
	D3DTSS_ALPHAARG2 = 6,
	D3DTSS_TEXCOORDINDEX = 11,
	D3DTSS_TEXTURETRANSFORMFLAGS = 24,
	D3DTSS_COLORARG0 = 26,
	D3DTSS_ALPHAARG0 = 27,
	D3DTSS_RESULTARG = 28,
	D3DTSS_CONSTANT = 32,
	TEXTURE_STAGE_STATE_LIMIT = 33,
};

constexpr int MAX_TEXTURE_STAGES = 8;
constexpr int MAX_LIGHTS = 8;

enum ETextureOp : uint32_t
{
	D3DTOP_DISABLE = 1,
	D3DTOP_SELECTARG1 = 2,
	D3DTOP_SELECTARG2 = 3,
	D3DTOP_MODULATE = 4,
	D3DTOP_ADD = 7,
};

enum ETextureArg : uint32_t
{
	D3DTA_DIFFUSE = 0,
	D3DTA_CURRENT = 1,
	D3DTA_TEXTURE = 2,
	D3DTA_TFACTOR = 3,
	D3DTA_SPECULAR = 4,
};

enum EBlend : uint32_t
{
	D3DBLEND_ZERO = 1,
	D3DBLEND_ONE = 2,
	D3DBLEND_SRCCOLOR = 3,
	D3DBLEND_INVSRCCOLOR = 4,
	D3DBLEND_SRCALPHA = 5,
	D3DBLEND_INVSRCALPHA = 6,
	D3DBLEND_DESTALPHA = 7,
	D3DBLEND_INVDESTALPHA = 8,
	D3DBLEND_DESTCOLOR = 9,
	D3DBLEND_INVDESTCOLOR = 10,
};

enum ECompare : uint32_t
{
	D3DCMP_NEVER = 1,
	D3DCMP_LESS = 2,
	D3DCMP_EQUAL = 3,
	D3DCMP_LESSEQUAL = 4,
	D3DCMP_GREATER = 5,
	D3DCMP_NOTEQUAL = 6,
	D3DCMP_GREATEREQUAL = 7,
	D3DCMP_ALWAYS = 8,
};

constexpr uint32_t D3DCULL_NONE = 1;
constexpr uint32_t D3DCULL_CW = 2;
constexpr uint32_t D3DCULL_CCW = 3;
constexpr uint32_t D3DFILL_POINT = 1;
constexpr uint32_t D3DFILL_WIREFRAME = 2;
constexpr uint32_t D3DFILL_SOLID = 3;
constexpr uint32_t D3DTEXF_NONE = 0;
constexpr uint32_t D3DTEXF_POINT = 1;
constexpr uint32_t D3DTEXF_LINEAR = 2;
constexpr uint32_t D3DTEXF_ANISOTROPIC = 3;
constexpr uint32_t D3DTADDRESS_WRAP = 1;
constexpr uint32_t D3DTADDRESS_MIRROR = 2;
constexpr uint32_t D3DTADDRESS_CLAMP = 3;
constexpr uint32_t D3DTADDRESS_BORDER = 4;
constexpr uint32_t D3DFOG_NONE = 0;
constexpr uint32_t D3DFOG_EXP = 1;
constexpr uint32_t D3DFOG_EXP2 = 2;
constexpr uint32_t D3DFOG_LINEAR = 3;
constexpr uint32_t D3DBLENDOP_ADD = 1;

// Transforms.
constexpr uint32_t D3DTS_VIEW = 2;
constexpr uint32_t D3DTS_PROJECTION = 3;
constexpr uint32_t D3DTS_TEXTURE0 = 16;
constexpr uint32_t D3DTS_WORLD = 256;
inline constexpr uint32_t D3DTS_WORLDMATRIX(uint32_t index)
{
	return 256 + index;
}

// Clear flags.
constexpr uint32_t D3DCLEAR_TARGET = 1;
constexpr uint32_t D3DCLEAR_ZBUFFER = 2;
constexpr uint32_t D3DCLEAR_STENCIL = 4;

enum EPrimitiveType : uint32_t
{
	D3DPT_POINTLIST = 1,
	D3DPT_LINELIST = 2,
	D3DPT_LINESTRIP = 3,
	D3DPT_TRIANGLELIST = 4,
	D3DPT_TRIANGLESTRIP = 5,
	D3DPT_TRIANGLEFAN = 6,
};

// Flexible vertex format bits.
constexpr uint32_t D3DFVF_XYZ = 0x002;
constexpr uint32_t D3DFVF_XYZRHW = 0x004;
constexpr uint32_t D3DFVF_POSITION_MASK = 0x400E;
constexpr uint32_t D3DFVF_NORMAL = 0x010;
constexpr uint32_t D3DFVF_DIFFUSE = 0x040;
constexpr uint32_t D3DFVF_SPECULAR = 0x080;
constexpr uint32_t D3DFVF_TEXCOUNT_MASK = 0xF00;
constexpr uint32_t D3DFVF_TEXCOUNT_SHIFT = 8;
constexpr uint32_t D3DFVF_TEX1 = 0x100;
constexpr uint32_t D3DFVF_TEX2 = 0x200;
// Positions followed by 1 to 5 blend weights ("betas").
constexpr uint32_t D3DFVF_XYZB1 = 0x006;
constexpr uint32_t D3DFVF_XYZB2 = 0x008;
constexpr uint32_t D3DFVF_XYZB3 = 0x00A;
constexpr uint32_t D3DFVF_XYZB4 = 0x00C;
constexpr uint32_t D3DFVF_XYZB5 = 0x00E;
// The number of blend weights of a format's position (0 for XYZ and XYZRHW).
inline constexpr uint32_t GetFVFBlendWeightCount(uint32_t fvf)
{
	const uint32_t position = fvf & 0x00E;
	return position >= D3DFVF_XYZB1 ? (position - 4) / 2 : 0;
}
// Vertex blending (D3DRS_VERTEXBLEND): the number of weights a vertex carries; the
// last matrix takes what the others leave.
constexpr uint32_t D3DVBF_DISABLE = 0;
constexpr uint32_t D3DVBF_1WEIGHTS = 1;
constexpr uint32_t D3DVBF_2WEIGHTS = 2;
constexpr uint32_t D3DVBF_3WEIGHTS = 3;
constexpr uint32_t D3DVBF_0WEIGHTS = 256;
// Texture transforms (D3DTSS_TEXTURETRANSFORMFLAGS): the coordinates the matrix
// passes on, and whether they are divided by the last one.
constexpr uint32_t D3DTTFF_DISABLE = 0;
constexpr uint32_t D3DTTFF_COUNT1 = 1;
constexpr uint32_t D3DTTFF_COUNT2 = 2;
constexpr uint32_t D3DTTFF_COUNT3 = 3;
constexpr uint32_t D3DTTFF_COUNT4 = 4;
constexpr uint32_t D3DTTFF_PROJECTED = 256;
// D3DTSS_TEXCOORDINDEX: the stage's coordinates are the vertex's camera-space position.
constexpr uint32_t D3DTSS_TCI_CAMERASPACEPOSITION = 0x20000;
// The size in bytes of one vertex of the format (two floats per texture set).
uint32_t GetFVFVertexSize(uint32_t fvf);

enum EFormat : uint32_t
{
	D3DFMT_UNKNOWN = 0,
	D3DFMT_A8R8G8B8 = 21,
	D3DFMT_X8R8G8B8 = 22,
	D3DFMT_R5G6B5 = 23,
	D3DFMT_X1R5G5B5 = 24,
	D3DFMT_A1R5G5B5 = 25,
	D3DFMT_A4R4G4B4 = 26,
	D3DFMT_X4R4G4B4 = 30,
	D3DFMT_A2R10G10B10 = 35,
	// One byte of luminance per texel: locked as bytes, drawn as grey (alpha 1).
	D3DFMT_L8 = 50,
	D3DFMT_D24S8 = 75,
	D3DFMT_D16 = 80,
	D3DFMT_INDEX16 = 101,
	D3DFMT_INDEX32 = 102,
	D3DFMT_R16F = 111,
	D3DFMT_R32F = 114,
};

enum EPool : uint32_t
{
	D3DPOOL_DEFAULT = 0,
	D3DPOOL_MANAGED = 1,
	D3DPOOL_SYSTEMMEM = 2,
	D3DPOOL_SCRATCH = 3,
};

constexpr uint32_t D3DUSAGE_RENDERTARGET = 0x1;
constexpr uint32_t D3DUSAGE_DEPTHSTENCIL = 0x2;
constexpr uint32_t D3DUSAGE_DYNAMIC = 0x200;
constexpr uint32_t D3DUSAGE_WRITEONLY = 0x8;
constexpr uint32_t D3DUSAGE_POINTS = 0x40;
constexpr uint32_t D3DLOCK_DISCARD = 0x2000;
constexpr uint32_t D3DLOCK_READONLY = 0x10;
// A texture rectangle locked with this flag is not read by any draw issued since the
// last present: the back end may send its pixels without first sending the draws that
// are still waiting.
constexpr uint32_t D3DLOCK_NOOVERWRITE = 0x1000;

constexpr uint32_t D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
constexpr uint32_t D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;
constexpr uint32_t D3DPRESENT_INTERVAL_ONE = 1;
constexpr uint32_t D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u;
constexpr uint32_t D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL = 2;
constexpr uint32_t D3DSWAPEFFECT_DISCARD = 1;
constexpr uint32_t D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x10000;

enum EDeviceType : uint32_t
{
	D3DDEVTYPE_HAL = 1,
	D3DDEVTYPE_REF = 2,
};

enum EResourceType : uint32_t
{
	D3DRTYPE_SURFACE = 1,
	D3DRTYPE_VOLUME = 2,
	D3DRTYPE_TEXTURE = 3,
	D3DRTYPE_VOLUMETEXTURE = 4,
	D3DRTYPE_CUBETEXTURE = 5,
	D3DRTYPE_VERTEXBUFFER = 6,
	D3DRTYPE_INDEXBUFFER = 7,
};

struct SViewport
{
	uint32_t x = 0;
	uint32_t y = 0;
	uint32_t width = 0;
	uint32_t height = 0;
	float minZ = 0.0f;
	float maxZ = 1.0f;
	bool operator==(const SViewport&) const = default;
};

struct SRect
{
	int32_t left = 0;
	int32_t top = 0;
	int32_t right = 0;
	int32_t bottom = 0;
	bool operator==(const SRect&) const = default;
};

struct SColorValue
{
	float r = 0.0f;
	float g = 0.0f;
	float b = 0.0f;
	float a = 0.0f;
	bool operator==(const SColorValue&) const = default;
};

struct SMaterial
{
	SColorValue diffuse;
	SColorValue ambient;
	SColorValue specular;
	SColorValue emissive;
	float power = 0.0f;
	bool operator==(const SMaterial&) const = default;
};

struct SLight
{
	uint32_t type = 3; // directional
	SColorValue diffuse;
	SColorValue specular;
	SColorValue ambient;
	CVector3 position;
	CVector3 direction;
	float range = 0.0f;
	float falloff = 0.0f;
	float attenuation0 = 0.0f;
	float attenuation1 = 0.0f;
	float attenuation2 = 0.0f;
	float theta = 0.0f;
	float phi = 0.0f;
};

struct SPresentParameters
{
	uint32_t backBufferWidth = 0;
	uint32_t backBufferHeight = 0;
	uint32_t backBufferFormat = D3DFMT_UNKNOWN;
	uint32_t backBufferCount = 0;
	uint32_t multiSampleType = 0;
	uint32_t multiSampleQuality = 0;
	uint32_t swapEffect = 0;
	void* deviceWindow = nullptr;
	bool windowed = false;
	bool enableAutoDepthStencil = false;
	uint32_t autoDepthStencilFormat = D3DFMT_UNKNOWN;
	uint32_t flags = 0;
	uint32_t fullScreenRefreshRateInHz = 0;
	uint32_t presentationInterval = 0;
};

struct SDisplayModeDx
{
	uint32_t width = 0;
	uint32_t height = 0;
	uint32_t refreshRate = 0;
	uint32_t format = D3DFMT_X8R8G8B8;
};

struct SAdapterIdentifier
{
	CString driver;
	CString description;
	uint32_t vendorId = 0;
	uint32_t deviceId = 0;
	uint32_t subSysId = 0;
	uint32_t revision = 0;
	uint32_t driverVersionHigh = 0;
	uint32_t driverVersionLow = 0;
	CString deviceIdentifier; // "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}"
};

struct SCaps
{
	uint32_t devCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
	uint32_t maxAnisotropy = 16;
	uint32_t maxSimultaneousTextures = 8;
	uint32_t maxTextureBlendStages = 8;
	uint32_t maxVertexBlendMatrices = 4;
	uint32_t maxVertexBlendMatrixIndex = 0;
	uint32_t maxActiveLights = MAX_LIGHTS;
	uint32_t vertexShaderVersion = 0xFFFE0300;
	uint32_t pixelShaderVersion = 0xFFFF0300;
	uint32_t maxTextureWidth = 8192;
	uint32_t maxTextureHeight = 8192;
};

struct SGammaRamp
{
	uint16_t red[256] = {};
	uint16_t green[256] = {};
	uint16_t blue[256] = {};
};

// One record of the resource-manager query, per resource type.
struct SResourceStats
{
	uint64_t totalBytes = 0;
	uint32_t totalCount = 0;
};

struct SResourceManagerInfo
{
	SResourceStats stats[8]; // indexed by EResourceType, 0 unused
};
