/*
 * Answers lookups over constant tables of Direct3D 9 names and default values, and works out the
 * byte size of a vertex from its format bits. The render-state and error tables are scanned from
 * front to back by id or code, while the sampler names are indexed directly. Nothing here changes
 * after start-up, so the functions can be called in any order, and the pointers they return stay
 * good for the life of the program. A failed lookup gives null, an empty string or "Unknown",
 * depending on the function.
 */
#include "graphics/dxnames.h"

#include "graphics/dxtypes.h"

#include <cstdio>
#include <cstring>

namespace
{
// Render states travel as 32-bit integers even where the device reads a float, so a float default
// is stored by its bit pattern: 1.0f becomes 0x3F800000, not 1. A plain cast would store the wrong
// value.
constexpr uint32_t FloatBits(float value)
{
	return __builtin_bit_cast(uint32_t, value);
}

// Values of a fresh device with an automatic depth buffer.
const SRenderStateInfo RENDER_STATES[] = {
    {7, "D3DRS_ZENABLE", 1, true},
    {8, "D3DRS_FILLMODE", D3DFILL_SOLID, true},
    {9, "D3DRS_SHADEMODE", 2, true},
    {14, "D3DRS_ZWRITEENABLE", 1, true},
    {15, "D3DRS_ALPHATESTENABLE", 0, true},
    {16, "D3DRS_LASTPIXEL", 1, true},
    {19, "D3DRS_SRCBLEND", D3DBLEND_ONE, true},
    {20, "D3DRS_DESTBLEND", D3DBLEND_ZERO, true},
    {22, "D3DRS_CULLMODE", D3DCULL_CCW, true},
    {23, "D3DRS_ZFUNC", D3DCMP_LESSEQUAL, true},
    {24, "D3DRS_ALPHAREF", 0, true},
    {25, "D3DRS_ALPHAFUNC", D3DCMP_ALWAYS, true},
    {26, "D3DRS_DITHERENABLE", 0, true},
    {27, "D3DRS_ALPHABLENDENABLE", 0, true},
    {28, "D3DRS_FOGENABLE", 0, true},
    {29, "D3DRS_SPECULARENABLE", 0, true},
    {34, "D3DRS_FOGCOLOR", 0, true},
    {35, "D3DRS_FOGTABLEMODE", 0, true},
    {36, "D3DRS_FOGSTART", FloatBits(0.0f), true},
    {37, "D3DRS_FOGEND", FloatBits(1.0f), true},
    {38, "D3DRS_FOGDENSITY", FloatBits(1.0f), true},
    {48, "D3DRS_RANGEFOGENABLE", 0, true},
    {52, "D3DRS_STENCILENABLE", 0, true},
    {53, "D3DRS_STENCILFAIL", 1, true},
    {54, "D3DRS_STENCILZFAIL", 1, true},
    {55, "D3DRS_STENCILPASS", 1, true},
    {56, "D3DRS_STENCILFUNC", D3DCMP_ALWAYS, true},
    {57, "D3DRS_STENCILREF", 0, true},
    {58, "D3DRS_STENCILMASK", 0xFFFFFFFFu, true},
    {59, "D3DRS_STENCILWRITEMASK", 0xFFFFFFFFu, true},
    {60, "D3DRS_TEXTUREFACTOR", 0xFFFFFFFFu, true},
    {128, "D3DRS_WRAP0", 0, true},
    {129, "D3DRS_WRAP1", 0, true},
    {130, "D3DRS_WRAP2", 0, true},
    {131, "D3DRS_WRAP3", 0, true},
    {132, "D3DRS_WRAP4", 0, true},
    {133, "D3DRS_WRAP5", 0, true},
    {134, "D3DRS_WRAP6", 0, true},
    {135, "D3DRS_WRAP7", 0, true},
    {136, "D3DRS_CLIPPING", 1, true},
    {137, "D3DRS_LIGHTING", 1, true},
    {139, "D3DRS_AMBIENT", 0, true},
    {140, "D3DRS_FOGVERTEXMODE", 0, true},
    {141, "D3DRS_COLORVERTEX", 1, true},
    {142, "D3DRS_LOCALVIEWER", 1, true},
    {143, "D3DRS_NORMALIZENORMALS", 0, true},
    {145, "D3DRS_DIFFUSEMATERIALSOURCE", 1, true},
    {146, "D3DRS_SPECULARMATERIALSOURCE", 2, true},
    {147, "D3DRS_AMBIENTMATERIALSOURCE", 0, true},
    {148, "D3DRS_EMISSIVEMATERIALSOURCE", 0, true},
    {151, "D3DRS_VERTEXBLEND", 0, true},
    {152, "D3DRS_CLIPPLANEENABLE", 0, true},
    {154, "D3DRS_POINTSIZE", FloatBits(1.0f), true},
    {155, "D3DRS_POINTSIZE_MIN", FloatBits(1.0f), true},
    {156, "D3DRS_POINTSPRITEENABLE", 0, true},
    {157, "D3DRS_POINTSCALEENABLE", 0, true},
    {158, "D3DRS_POINTSCALE_A", FloatBits(1.0f), true},
    {159, "D3DRS_POINTSCALE_B", FloatBits(0.0f), true},
    {160, "D3DRS_POINTSCALE_C", FloatBits(0.0f), true},
    {161, "D3DRS_MULTISAMPLEANTIALIAS", 1, true},
    {162, "D3DRS_MULTISAMPLEMASK", 0xFFFFFFFFu, true},
    {163, "D3DRS_PATCHEDGESTYLE", 0, true},
    {165, "D3DRS_DEBUGMONITORTOKEN", 0, true},
    {166, "D3DRS_POINTSIZE_MAX", FloatBits(64.0f), true},
    {167, "D3DRS_INDEXEDVERTEXBLENDENABLE", 0, true},
    {168, "D3DRS_COLORWRITEENABLE", 0xF, true},
    {170, "D3DRS_TWEENFACTOR", FloatBits(0.0f), true},
    {171, "D3DRS_BLENDOP", D3DBLENDOP_ADD, true},
    {172, "D3DRS_POSITIONDEGREE", 3, true},
    {173, "D3DRS_NORMALDEGREE", 1, true},
    {174, "D3DRS_SCISSORTESTENABLE", 0, true},
    {175, "D3DRS_SLOPESCALEDEPTHBIAS", 0, true},
    {176, "D3DRS_ANTIALIASEDLINEENABLE", 0, true},
    {178, "D3DRS_MINTESSELLATIONLEVEL", FloatBits(1.0f), true},
    {179, "D3DRS_MAXTESSELLATIONLEVEL", FloatBits(1.0f), true},
    {180, "D3DRS_ADAPTIVETESS_X", FloatBits(0.0f), true},
    {181, "D3DRS_ADAPTIVETESS_Y", FloatBits(0.0f), true},
    {182, "D3DRS_ADAPTIVETESS_Z", FloatBits(1.0f), true},
    {183, "D3DRS_ADAPTIVETESS_W", FloatBits(0.0f), true},
    // Listed, but the device refuses it: a dump skips it.
    {184, "D3DRS_ENABLEADAPTIVETESSELLATION", 0, false},
    {185, "D3DRS_TWOSIDEDSTENCILMODE", 0, true},
    {186, "D3DRS_CCW_STENCILFAIL", 1, true},
    {187, "D3DRS_CCW_STENCILZFAIL", 1, true},
    {188, "D3DRS_CCW_STENCILPASS", 1, true},
    {189, "D3DRS_CCW_STENCILFUNC", D3DCMP_ALWAYS, true},
    {190, "D3DRS_COLORWRITEENABLE1", 0xF, true},
    {191, "D3DRS_COLORWRITEENABLE2", 0xF, true},
    {192, "D3DRS_COLORWRITEENABLE3", 0xF, true},
    {193, "D3DRS_BLENDFACTOR", 0xFFFFFFFFu, true},
    {194, "D3DRS_SRGBWRITEENABLE", 0, true},
    {195, "D3DRS_DEPTHBIAS", 0, true},
    {198, "D3DRS_WRAP8", 0, true},
    {199, "D3DRS_WRAP9", 0, true},
    {200, "D3DRS_WRAP10", 0, true},
    {201, "D3DRS_WRAP11", 0, true},
    {202, "D3DRS_WRAP12", 0, true},
    {203, "D3DRS_WRAP13", 0, true},
    {204, "D3DRS_WRAP14", 0, true},
    {205, "D3DRS_WRAP15", 0, true},
    {206, "D3DRS_SEPARATEALPHABLENDENABLE", 0, true},
    {207, "D3DRS_SRCBLENDALPHA", D3DBLEND_ONE, true},
    {208, "D3DRS_DESTBLENDALPHA", D3DBLEND_ZERO, true},
    {209, "D3DRS_BLENDOPALPHA", D3DBLENDOP_ADD, true},
};

// The position is the id minus one, so the order must follow ESamplerState without gaps:
// D3DSAMP_ADDRESSU (1) sits at index 0 and D3DSAMP_DMAPOFFSET (13) at index 12.
const char* const SAMPLER_STATE_NAMES[] = {
    "D3DSAMP_ADDRESSU",      "D3DSAMP_ADDRESSV",     "D3DSAMP_ADDRESSW",     "D3DSAMP_BORDERCOLOR",
    "D3DSAMP_MAGFILTER",     "D3DSAMP_MINFILTER",    "D3DSAMP_MIPFILTER",    "D3DSAMP_MIPMAPLODBIAS",
    "D3DSAMP_MAXMIPLEVEL",   "D3DSAMP_MAXANISOTROPY", "D3DSAMP_SRGBTEXTURE", "D3DSAMP_ELEMENTINDEX",
    "D3DSAMP_DMAPOFFSET",
};

struct SErrorName
{
	HRESULT code;
	const char* name;
};

// The codes are all different, so the order of the entries has no effect on the result. Code 0 is
// reported under the name "S_OK", although the constant used here is D3D_OK.
const SErrorName ERROR_NAMES[] = {
    {D3D_OK, "S_OK"},
    {S_FALSE, "S_FALSE"},
    {E_FAIL, "E_FAIL"},
    {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
    {D3DERR_WRONGTEXTUREFORMAT, "D3DERR_WRONGTEXTUREFORMAT"},
    {D3DERR_DRIVERINTERNALERROR, "D3DERR_DRIVERINTERNALERROR"},
    {D3DERR_NOTFOUND, "D3DERR_NOTFOUND"},
    {D3DERR_MOREDATA, "D3DERR_MOREDATA"},
    {D3DERR_DEVICELOST, "D3DERR_DEVICELOST"},
    {D3DERR_DEVICENOTRESET, "D3DERR_DEVICENOTRESET"},
    {D3DERR_NOTAVAILABLE, "D3DERR_NOTAVAILABLE"},
    {D3DERR_OUTOFVIDEOMEMORY, "D3DERR_OUTOFVIDEOMEMORY"},
    {D3DERR_INVALIDCALL, "D3DERR_INVALIDCALL"},
    {D3DXERR_INVALIDDATA, "D3DXERR_INVALIDDATA"},
};
} // namespace

// The count comes from the array itself, so a new row needs no other change. It includes the row
// marked as refused, so a caller that walks the table to read a device has to test the valid flag.
const SRenderStateInfo* GetRenderStateTable(int& count)
{
	count = static_cast<int>(sizeof(RENDER_STATES) / sizeof(RENDER_STATES[0]));
	return RENDER_STATES;
}

// Ids have gaps (9 is followed by 14), so the table cannot be indexed by id and is searched
// instead. A refused id such as 184 is still found; only its valid flag tells it apart.
const SRenderStateInfo* FindRenderState(uint32_t id)
{
	for (const SRenderStateInfo& info : RENDER_STATES)
		if (info.id == id)
			return &info;
	return nullptr;
}

const char* GetSamplerStateName(uint32_t id)
{
	// The limit 13 is the length of the name table and has to grow with it. Testing for 0 first
	// matters because the id is unsigned: 0 - 1 would wrap to a huge index.
	if (id < 1 || id > 13)
		return "";
	return SAMPLER_STATE_NAMES[id - 1];
}

const char* GetDxErrorName(HRESULT result)
{
	for (const SErrorName& entry : ERROR_NAMES)
		if (entry.code == result)
			return entry.name;
	return "Unknown";
}

// Adds up the parts the format names. For XYZ, DIFFUSE and TEX1 (0x142) that is 12 + 4 + 8 = 24
// bytes.
uint32_t GetFVFVertexSize(uint32_t fvf)
{
	uint32_t size = 0;
	// The position is a code within a bit field, not a set of flags: XYZB1 (0x006) contains the
	// bits of both XYZ and XYZRHW. It therefore has to be compared as a whole, unlike the flags
	// tested further down.
	switch (fvf & D3DFVF_POSITION_MASK)
	{
	case D3DFVF_XYZ:
		size += 12;
		break;
	case D3DFVF_XYZRHW:
		size += 16;
		break;
	case D3DFVF_XYZB1:
	case D3DFVF_XYZB2:
	case D3DFVF_XYZB3:
	case D3DFVF_XYZB4:
	case D3DFVF_XYZB5:
		// Three floats of position, then one float per blend weight. XYZB3 (0x00A) has (10 - 4) /
		// 2 = 3 weights, giving 12 + 12 = 24 bytes.
		size += 12 + GetFVFBlendWeightCount(fvf) * 4;
		break;
	default:
		break;
	}
	if (fvf & D3DFVF_NORMAL)
		size += 12;
	// Colours are packed into one 32-bit value, so each takes 4 bytes and not four floats.
	if (fvf & D3DFVF_DIFFUSE)
		size += 4;
	if (fvf & D3DFVF_SPECULAR)
		size += 4;
	// The texture-set count is a number held in bits 8 to 11. TEX2 (0x200) shifts down to 2 and
	// adds 16 bytes.
	size += ((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT) * 8;
	return size;
}
