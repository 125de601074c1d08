#include "graphics/glbackend.h"

#include "graphics/effect.h"
#include "graphics/vertexdeclaration.h"
#include "log/logstream.h"

#include <SDL.h>

#include <GL/glcorearb.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace
{
// The GL functions the back end calls, loaded through SDL once a context exists.
#define ZORV_GL_FUNCTIONS(X)                                                                                           \
	X(PFNGLGETSTRINGPROC, glGetString)                                                                                 \
	X(PFNGLGETINTEGERVPROC, glGetIntegerv)                                                                             \
	X(PFNGLGETFLOATVPROC, glGetFloatv)                                                                                 \
	X(PFNGLVIEWPORTPROC, glViewport)                                                                                   \
	X(PFNGLDEPTHRANGEPROC, glDepthRange)                                                                               \
	X(PFNGLCLEARCOLORPROC, glClearColor)                                                                               \
	X(PFNGLCLEARDEPTHPROC, glClearDepth)                                                                               \
	X(PFNGLCLEARSTENCILPROC, glClearStencil)                                                                           \
	X(PFNGLCLEARPROC, glClear)                                                                                         \
	X(PFNGLENABLEPROC, glEnable)                                                                                       \
	X(PFNGLDISABLEPROC, glDisable)                                                                                     \
	X(PFNGLSCISSORPROC, glScissor)                                                                                     \
	X(PFNGLCOLORMASKPROC, glColorMask)                                                                                 \
	X(PFNGLDEPTHMASKPROC, glDepthMask)                                                                                 \
	X(PFNGLSTENCILMASKPROC, glStencilMask)                                                                             \
	X(PFNGLDEPTHFUNCPROC, glDepthFunc)                                                                                 \
	X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)                                                                 \
	X(PFNGLBLENDEQUATIONSEPARATEPROC, glBlendEquationSeparate)                                                         \
	X(PFNGLCULLFACEPROC, glCullFace)                                                                                   \
	X(PFNGLFRONTFACEPROC, glFrontFace)                                                                                 \
	X(PFNGLPOLYGONMODEPROC, glPolygonMode)                                                                             \
	X(PFNGLPOLYGONOFFSETPROC, glPolygonOffset)                                                                         \
	X(PFNGLGENTEXTURESPROC, glGenTextures)                                                                             \
	X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                                                                       \
	X(PFNGLBINDTEXTUREPROC, glBindTexture)                                                                             \
	X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                                                                               \
	X(PFNGLTEXIMAGE3DPROC, glTexImage3D)                                                                               \
	X(PFNGLTEXSUBIMAGE2DPROC, glTexSubImage2D)                                                                         \
	X(PFNGLTEXSUBIMAGE3DPROC, glTexSubImage3D)                                                                         \
	X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                                                                         \
	X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                                                                         \
	X(PFNGLGENSAMPLERSPROC, glGenSamplers)                                                                             \
	X(PFNGLDELETESAMPLERSPROC, glDeleteSamplers)                                                                       \
	X(PFNGLBINDSAMPLERPROC, glBindSampler)                                                                             \
	X(PFNGLSAMPLERPARAMETERIPROC, glSamplerParameteri)                                                                 \
	X(PFNGLSAMPLERPARAMETERFPROC, glSamplerParameterf)                                                                 \
	X(PFNGLGENBUFFERSPROC, glGenBuffers)                                                                               \
	X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                                                                         \
	X(PFNGLBINDBUFFERPROC, glBindBuffer)                                                                               \
	X(PFNGLBUFFERDATAPROC, glBufferData)                                                                               \
	X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                                                                         \
	X(PFNGLMAPBUFFERRANGEPROC, glMapBufferRange)                                                                       \
	X(PFNGLUNMAPBUFFERPROC, glUnmapBuffer)                                                                             \
	X(PFNGLFENCESYNCPROC, glFenceSync)                                                                                 \
	X(PFNGLCLIENTWAITSYNCPROC, glClientWaitSync)                                                                       \
	X(PFNGLDELETESYNCPROC, glDeleteSync)                                                                               \
	X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                                                                     \
	X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)                                                               \
	X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                                                                     \
	X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                                                             \
	X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)                                                     \
	X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, glDisableVertexAttribArray)                                                   \
	X(PFNGLVERTEXATTRIB4FPROC, glVertexAttrib4f)                                                                       \
	X(PFNGLDRAWARRAYSPROC, glDrawArrays)                                                                               \
	X(PFNGLDRAWELEMENTSBASEVERTEXPROC, glDrawElementsBaseVertex)                                                       \
	X(PFNGLCREATESHADERPROC, glCreateShader)                                                                           \
	X(PFNGLSHADERSOURCEPROC, glShaderSource)                                                                           \
	X(PFNGLCOMPILESHADERPROC, glCompileShader)                                                                         \
	X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                                                             \
	X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                                                                   \
	X(PFNGLDELETESHADERPROC, glDeleteShader)                                                                           \
	X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                                                         \
	X(PFNGLATTACHSHADERPROC, glAttachShader)                                                                           \
	X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                                                             \
	X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                                                           \
	X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                                                                 \
	X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                                                                         \
	X(PFNGLUSEPROGRAMPROC, glUseProgram)                                                                               \
	X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                                                               \
	X(PFNGLUNIFORM1IPROC, glUniform1i)                                                                                 \
	X(PFNGLUNIFORM1FVPROC, glUniform1fv)                                                                               \
	X(PFNGLUNIFORM2FVPROC, glUniform2fv)                                                                               \
	X(PFNGLUNIFORM3FVPROC, glUniform3fv)                                                                               \
	X(PFNGLUNIFORM4FVPROC, glUniform4fv)                                                                               \
	X(PFNGLUNIFORM1IVPROC, glUniform1iv)                                                                               \
	X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                                                                   \
	X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                                                                     \
	X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                                                               \
	X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                                                                     \
	X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)                                                           \
	X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)                                                     \
	X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                                                                   \
	X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)                                                             \
	X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                                                                   \
	X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage)                                                             \
	X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, glRenderbufferStorageMultisample)                                       \
	X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)                                                       \
	X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)                                                                     \
	X(PFNGLREADPIXELSPROC, glReadPixels)                                                                               \
	X(PFNGLPIXELSTOREIPROC, glPixelStorei)                                                                             \
	X(PFNGLFINISHPROC, glFinish)

struct SGl
{
#define ZORV_GL_MEMBER(type, name) type name = nullptr;
	ZORV_GL_FUNCTIONS(ZORV_GL_MEMBER)
#undef ZORV_GL_MEMBER

	bool Load()
	{
		bool complete = true;
#define ZORV_GL_LOAD(type, name)                                                                                       \
	name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));                                                       \
	complete = complete && name != nullptr;
		ZORV_GL_FUNCTIONS(ZORV_GL_LOAD)
#undef ZORV_GL_LOAD
		return complete;
	}
};

constexpr GLenum TEXTURE_MAX_ANISOTROPY = 0x84FE;
constexpr GLenum MAX_TEXTURE_MAX_ANISOTROPY = 0x84FF;
constexpr GLenum GPU_MEMORY_INFO_TOTAL_AVAILABLE_MEMORY_NVX = 0x9048;
constexpr GLenum TEXTURE_FREE_MEMORY_ATI = 0x87FC;
// The first texture unit of effect samplers; units 0-7 are the device stages.
constexpr int EFFECT_UNIT_BASE = 8;
constexpr int TEXTURE_UNITS = EFFECT_UNIT_BASE + 8;
constexpr uint32_t UNKNOWN = ~0u;
// The stores of the vertex and index rings, in four segments each (a range larger
// than a segment grows its ring).
constexpr size_t VERTEX_RING_BYTES = size_t(8) << 20;
constexpr size_t INDEX_RING_BYTES = size_t(2) << 20;
constexpr size_t RING_SEGMENTS = 4;
// A batch holds at most this many vertices (its strips' indices are 16-bit), and a
// draw of more bytes than this draws alone (it is not copied to wait).
constexpr uint32_t BATCH_VERTEX_LIMIT = 65535;
constexpr size_t BATCH_DRAW_BYTES = size_t(64) << 10;

// The uniforms of a fixed-function program, by slot in its value cache, and their sizes in bytes.
enum EFixedUniform
{
	UNIFORM_CLIP_FIX,
	UNIFORM_WORLD_VIEW_PROJECTION,
	UNIFORM_WORLD,
	UNIFORM_WORLD_VIEW,
	UNIFORM_VIEW,
	UNIFORM_VIEW_PROJECTION,
	UNIFORM_TEX_TRANSFORM,
	UNIFORM_FOG,
	UNIFORM_FOG_COLOR,
	UNIFORM_VIEWPORT,
	UNIFORM_TFACTOR,
	UNIFORM_ALPHA_REF,
	UNIFORM_ALPHA_FUNC,
	UNIFORM_STAGES,
	UNIFORM_AMBIENT,
	UNIFORM_MATERIAL_DIFFUSE,
	UNIFORM_MATERIAL_AMBIENT,
	UNIFORM_MATERIAL_EMISSIVE,
	UNIFORM_LIGHT_DIRECTION,
	UNIFORM_LIGHT_DIFFUSE,
	UNIFORM_LIGHT_COUNT,
	UNIFORM_POINT,
	FIXED_UNIFORM_COUNT
};
constexpr uint32_t FIXED_UNIFORM_BYTES[FIXED_UNIFORM_COUNT] = {
    16, 64, 256, 64, 64, 64, 256, 16, 16, 16, 16, 4, 4, 16, 16, 16, 16, 16, MAX_LIGHTS * 16, MAX_LIGHTS * 16, 4, 32};

// The bytes GL reads for an effect parameter's value.
uint32_t EffectUniformBytes(const SEffectParameter& parameter)
{
	uint32_t floats = 1;
	switch (parameter.type)
	{
	case EEffectParameterType::Vec2:
		floats = 2;
		break;
	case EEffectParameterType::Vec3:
		floats = 3;
		break;
	case EEffectParameterType::Vec4:
		floats = 4;
		break;
	case EEffectParameterType::Mat4:
		floats = 16;
		break;
	case EEffectParameterType::Int:
	case EEffectParameterType::Bool:
	case EEffectParameterType::Sampler2D:
	case EEffectParameterType::Sampler3D:
		return 4;
	default:
		break;
	}
	return floats * 4 * parameter.arraySize;
}

void SetContextAttributes()
{
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
	SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// Whether the threaded dispatch was asked for, by PrepareOpenGlDriver or the environment.
bool ThreadedDispatchAsked()
{
	const char* value = std::getenv("mesa_glthread");
	return value && (std::strcmp(value, "true") == 0 || std::strcmp(value, "1") == 0 || std::strcmp(value, "yes") == 0);
}

bool IsWindowless()
{
	const char* driver = SDL_GetCurrentVideoDriver();
	return !driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0;
}

// What a short-lived context told about the machine.
struct SGlProbe
{
	bool available = false;
	CString renderer;
	CString vendor;
	CString version;
	int maxSamples = 0;
	float maxAnisotropy = 0.0f;
	uint64_t videoMemory = 0;
};

SGlProbe ProbeOpenGl()
{
	SGlProbe probe;
	if (!SDL_WasInit(SDL_INIT_VIDEO) || IsWindowless())
		return probe;
	SetContextAttributes();
	SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
	if (!window)
		return probe;
	SDL_GLContext previous = SDL_GL_GetCurrentContext();
	SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
	if (SDL_GLContext context = SDL_GL_CreateContext(window))
	{
		SGl gl;
		if (gl.Load())
		{
			probe.available = true;
			probe.renderer = reinterpret_cast<const char*>(gl.glGetString(GL_RENDERER));
			probe.vendor = reinterpret_cast<const char*>(gl.glGetString(GL_VENDOR));
			probe.version = reinterpret_cast<const char*>(gl.glGetString(GL_VERSION));
			gl.glGetIntegerv(GL_MAX_SAMPLES, &probe.maxSamples);
			if (SDL_GL_ExtensionSupported("GL_EXT_texture_filter_anisotropic") ||
			    SDL_GL_ExtensionSupported("GL_ARB_texture_filter_anisotropic"))
				gl.glGetFloatv(MAX_TEXTURE_MAX_ANISOTROPY, &probe.maxAnisotropy);
			GLint kilobytes[4] = {};
			if (SDL_GL_ExtensionSupported("GL_NVX_gpu_memory_info"))
				gl.glGetIntegerv(GPU_MEMORY_INFO_TOTAL_AVAILABLE_MEMORY_NVX, kilobytes);
			else if (SDL_GL_ExtensionSupported("GL_ATI_meminfo"))
				gl.glGetIntegerv(TEXTURE_FREE_MEMORY_ATI, kilobytes);
			probe.videoMemory = uint64_t(std::max(0, kilobytes[0])) * 1024;
		}
		SDL_GL_DeleteContext(context);
	}
	SDL_DestroyWindow(window);
	if (previous && previousWindow)
		SDL_GL_MakeCurrent(previousWindow, previous);
	return probe;
}

// A successful probe is kept for the process: a context costs time on a software
// driver. A failed one is tried again (the video driver may be another by then).
const SGlProbe& CachedProbe()
{
	static SGlProbe probe;
	if (!probe.available)
		probe = ProbeOpenGl();
	return probe;
}

GLenum CompareFunction(uint32_t compare)
{
	static const GLenum FUNCTIONS[] = {GL_NEVER, GL_NEVER,    GL_LESS,     GL_EQUAL, GL_LEQUAL,
	                                   GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
	return compare <= 8 ? FUNCTIONS[compare] : GL_ALWAYS;
}

GLenum BlendFactor(uint32_t blend)
{
	switch (blend)
	{
	case D3DBLEND_ZERO:
		return GL_ZERO;
	case D3DBLEND_ONE:
		return GL_ONE;
	case D3DBLEND_SRCCOLOR:
		return GL_SRC_COLOR;
	case D3DBLEND_INVSRCCOLOR:
		return GL_ONE_MINUS_SRC_COLOR;
	case D3DBLEND_SRCALPHA:
		return GL_SRC_ALPHA;
	case D3DBLEND_INVSRCALPHA:
		return GL_ONE_MINUS_SRC_ALPHA;
	case D3DBLEND_DESTALPHA:
		return GL_DST_ALPHA;
	case D3DBLEND_INVDESTALPHA:
		return GL_ONE_MINUS_DST_ALPHA;
	case D3DBLEND_DESTCOLOR:
		return GL_DST_COLOR;
	case D3DBLEND_INVDESTCOLOR:
		return GL_ONE_MINUS_DST_COLOR;
	default:
		return GL_ONE;
	}
}

GLenum BlendEquation(uint32_t op)
{
	switch (op)
	{
	case 2:
		return GL_FUNC_SUBTRACT;
	case 3:
		return GL_FUNC_REVERSE_SUBTRACT;
	case 4:
		return GL_MIN;
	case 5:
		return GL_MAX;
	default:
		return GL_FUNC_ADD;
	}
}

GLenum PrimitiveMode(EPrimitiveType type)
{
	switch (type)
	{
	case D3DPT_POINTLIST:
		return GL_POINTS;
	case D3DPT_LINELIST:
		return GL_LINES;
	case D3DPT_LINESTRIP:
		return GL_LINE_STRIP;
	case D3DPT_TRIANGLESTRIP:
		return GL_TRIANGLE_STRIP;
	case D3DPT_TRIANGLEFAN:
		return GL_TRIANGLE_FAN;
	default:
		return GL_TRIANGLES;
	}
}

GLint AddressMode(uint32_t mode)
{
	switch (mode)
	{
	case D3DTADDRESS_MIRROR:
		return GL_MIRRORED_REPEAT;
	case D3DTADDRESS_CLAMP:
		return GL_CLAMP_TO_EDGE;
	case D3DTADDRESS_BORDER:
		return GL_CLAMP_TO_BORDER;
	default:
		return GL_REPEAT;
	}
}

// The prelude of every program: the clip-space conversion that ends every vertex shader.
const char* const PRELUDE = R"(#version 330 core
uniform vec4 dx_ClipFix;
vec4 dx_clip(vec4 p)
{
	// z from [0, w] to [-w, w]; upside down into a texture target (whose first row is
	// the image's top, as the device's textures have it); the half-pixel offset of the
	// device's rasterisation.
	p.z = 2.0 * p.z - p.w;
	p.y *= dx_ClipFix.w;
	p.xy += dx_ClipFix.xy * p.w;
	return p;
}
)";

// How the fixed-function program fogs.
enum EFixedFog : uint32_t
{
	FIXED_FOG_NONE,
	// A factor per vertex from the eye depth (the vertex fog mode).
	FIXED_FOG_VERTEX,
	// A factor per pixel from the eye depth (the table fog mode).
	FIXED_FOG_PIXEL,
	// The vertices bring the factor in their specular alpha.
	FIXED_FOG_SPECULAR,
};

// The fixed-function program of one state combination.
struct SFixedKey
{
	uint32_t transformed = 0;
	uint32_t hasDiffuse = 0;
	uint32_t texCount = 0;
	uint32_t lighting = 0;
	uint32_t alphaTest = 0;
	// Weights per vertex that blend the world matrices (0: world matrix 0 only).
	uint32_t blendWeights = 0;
	uint32_t fog = FIXED_FOG_NONE;
	uint32_t fogRange = 0;
	uint32_t stages[4][6] = {};
	uint32_t textured[4] = {};
	// D3DTSS_TEXTURETRANSFORMFLAGS of the stage (0: coordinates as they come).
	uint32_t texTransform[4] = {};
	// Points drawn as sprites (D3DRS_POINTSPRITEENABLE): the stages read the point's own
	// coordinates; with point scaling (D3DRS_POINTSCALEENABLE) the size shrinks with the
	// distance from the eye.
	uint32_t pointSprite = 0;
	uint32_t pointScale = 0;
	bool operator<(const SFixedKey& other) const { return std::memcmp(this, &other, sizeof(*this)) < 0; }
};

std::string ArgumentText(uint32_t argument, int stage, bool alpha)
{
	const std::string swizzle = alpha ? ".a" : ".rgb";
	switch (argument & 0xF)
	{
	case D3DTA_DIFFUSE:
		return "v_Color" + swizzle;
	case D3DTA_TEXTURE:
		return "t" + std::to_string(stage) + swizzle;
	case D3DTA_TFACTOR:
		return "u_TFactor" + swizzle;
	case D3DTA_SPECULAR:
		return std::string(alpha ? "1.0" : "vec3(0.0)");
	default:
		return (stage == 0 ? "v_Color" : "current") + swizzle;
	}
}

std::string OperationText(uint32_t op, const std::string& a, const std::string& b)
{
	switch (op)
	{
	case D3DTOP_SELECTARG1:
		return a;
	case D3DTOP_SELECTARG2:
		return b;
	case D3DTOP_MODULATE:
		return a + " * " + b;
	case 5:
		return "(" + a + " * " + b + ") * 2.0";
	case 6:
		return "(" + a + " * " + b + ") * 4.0";
	case D3DTOP_ADD:
		return "min(" + a + " + " + b + ", 1.0)";
	default:
		return a + " * " + b;
	}
}

// The fog factor (1: no fog) of a depth for the mode, start, end and density in u_Fog.
const char* const FOG_FUNCTION = R"(
uniform vec4 u_Fog;
float dx_fog(float depth)
{
	float f = 1.0;
	if (u_Fog.w == 3.0) f = (u_Fog.y - depth) / (u_Fog.y - u_Fog.x);
	else if (u_Fog.w == 1.0) f = exp(-u_Fog.z * depth);
	else if (u_Fog.w == 2.0) f = exp(-(u_Fog.z * depth) * (u_Fog.z * depth));
	return clamp(f, 0.0, 1.0);
}
)";

// An A8R8G8B8 colour as four floats (red, green, blue, alpha) from 0 to 1.
void ColorOf(uint32_t color, float* out)
{
	out[0] = float((color >> 16) & 0xFF) / 255.0f;
	out[1] = float((color >> 8) & 0xFF) / 255.0f;
	out[2] = float(color & 0xFF) / 255.0f;
	out[3] = float(color >> 24) / 255.0f;
}

// What leaves the vertex shader for the fragment shader. Only what the fragment shader
// reads: the texture coordinates of the textured stages and the fog of the fog mode in use
// (fewer values to interpolate over every triangle).
struct SFixedVaryings
{
	bool stageUsed[4] = {};
	// One declaration a line, without its "out" or "in".
	std::string declarations;
};

SFixedVaryings FixedVaryings(const SFixedKey& key)
{
	SFixedVaryings varyings;
	for (int stage = 0; stage < 4 && key.stages[stage][0] != D3DTOP_DISABLE; ++stage)
		varyings.stageUsed[stage] = key.textured[stage] != 0;
	for (int stage = 0; stage < 4; ++stage)
		if (varyings.stageUsed[stage])
			varyings.declarations += "vec4 v_StageTex" + std::to_string(stage) + ";\n";
	if (key.fog == FIXED_FOG_VERTEX || key.fog == FIXED_FOG_SPECULAR)
		varyings.declarations += "float v_Fog;\n";
	if (key.fog == FIXED_FOG_PIXEL)
		varyings.declarations += "float v_FogDepth;\n";
	return varyings;
}

// Each declaration of the varyings after the qualifier ("out " or "in ").
void AppendVaryings(std::string& source, const char* qualifier, const SFixedVaryings& varyings)
{
	const std::string& declarations = varyings.declarations;
	for (size_t start = 0; start < declarations.size();)
	{
		const size_t end = declarations.find('\n', start) + 1;
		source += qualifier + declarations.substr(start, end - start);
		start = end;
	}
}

// The vertex shader's clip position, eye position and normal: from screen coordinates, from
// world matrices blended by the vertex's weights, or from world matrix 0.
void AppendFixedPosition(const SFixedKey& key, std::string& vertex)
{
	if (key.transformed)
		vertex += R"(	vec2 ndc = vec2((a_Position.x - u_Viewport.x) / u_Viewport.z * 2.0 - 1.0,
	                1.0 - (a_Position.y - u_Viewport.y) / u_Viewport.w * 2.0);
	gl_Position = dx_clip(vec4(ndc, a_Position.z, 1.0));
	vec4 eye = vec4(0.0, 0.0, a_Position.z, 1.0);
	vec3 normal = a_Normal;
)";
	else if (key.blendWeights > 0)
	{
		// The world position and normal are blended over weights + 1 world matrices: the
		// last matrix takes one minus the sum of the others' weights.
		const std::string matrices = std::to_string(key.blendWeights + 1);
		vertex += R"(	float weights[4] = float[4](0.0, 0.0, 0.0, 0.0);
	float rest = 1.0;
	for (int i = 0; i < )" + std::to_string(key.blendWeights) + R"(; ++i)
	{
		weights[i] = a_BlendWeights[i];
		rest -= a_BlendWeights[i];
	}
	weights[)" + std::to_string(key.blendWeights) + R"(] = rest;
	vec4 world = vec4(0.0);
	vec3 normal = vec3(0.0);
	for (int i = 0; i < )" + matrices + R"(; ++i)
	{
		world += weights[i] * (u_World[i] * vec4(a_Position.xyz, 1.0));
		normal += weights[i] * (mat3(u_World[i]) * a_Normal);
	}
	gl_Position = dx_clip(u_ViewProjection * world);
	vec4 eye = u_View * world;
	normal = normalize(normal);
)";
	}
	else
		vertex += R"(	gl_Position = dx_clip(u_WorldViewProjection * vec4(a_Position.xyz, 1.0));
	vec4 eye = u_WorldView * vec4(a_Position.xyz, 1.0);
	vec3 normal = normalize(mat3(u_World[0]) * a_Normal);
)";
}

// The point size in pixels: the size itself, or with scaling the size seen from the eye
// distance d over the viewport's height, h * size * sqrt(1 / (A + B d + C d^2)); never
// below the minimum nor above the maximum (u_Point[0] = size, minimum, maximum;
// u_Point[1] = A, B, C).
void AppendFixedPointSize(const SFixedKey& key, std::string& vertex)
{
	if (key.pointScale && !key.transformed)
		vertex += R"(	float pointDistance = length(eye.xyz);
	float pointSize = u_Viewport.w * u_Point[0].x *
		sqrt(1.0 / max(u_Point[1].x + u_Point[1].y * pointDistance + u_Point[1].z * pointDistance * pointDistance, 1e-6));
	gl_PointSize = clamp(pointSize, u_Point[0].y, u_Point[0].z);
)";
	else
		vertex += "	gl_PointSize = clamp(u_Point[0].x, u_Point[0].y, u_Point[0].z);\n";
}

// The vertex colour: lit by the material and the lights, the vertex's own, or white.
void AppendFixedVertexColor(const SFixedKey& key, std::string& vertex)
{
	if (key.lighting && !key.transformed)
		vertex += R"(	vec3 lit = u_MaterialEmissive.rgb + u_Ambient.rgb * u_MaterialAmbient.rgb;
	for (int i = 0; i < u_LightCount; ++i)
		lit += max(dot(normal, -u_LightDirection[i].xyz), 0.0) * u_LightDiffuse[i].rgb * u_MaterialDiffuse.rgb;
	v_Color = vec4(min(lit, vec3(1.0)), u_MaterialDiffuse.a);
)";
	else if (key.hasDiffuse)
		vertex += "	v_Color = a_Color;\n";
	else
		vertex += "	v_Color = vec4(1.0);\n";
}

// The fog the vertex passes on: the depth for fog per pixel, else the factor.
void AppendFixedVertexFog(const SFixedKey& key, std::string& vertex)
{
	// The fog depth: the distance from the eye with range fog, else the eye-space depth.
	vertex += key.fogRange ? "	float fogDepth = length(eye.xyz);\n" : "	float fogDepth = eye.z;\n";
	if (key.fog == FIXED_FOG_PIXEL)
		vertex += "	v_FogDepth = fogDepth;\n";
	else if (key.fog == FIXED_FOG_VERTEX)
		vertex += "	v_Fog = dx_fog(fogDepth);\n";
	else if (key.fog == FIXED_FOG_SPECULAR)
		vertex += "	v_Fog = a_Specular.a;\n";
}

// The texture coordinates of each stage in use, through its transform when it has one.
void AppendFixedStageCoordinates(const SFixedKey& key, const SFixedVaryings& varyings, std::string& vertex)
{
	for (int stage = 0; stage < 4; ++stage)
	{
		if (!varyings.stageUsed[stage])
			continue;
		const std::string index = std::to_string(stage);
		const std::string set = stage > 0 && key.texCount > 1 ? "a_Tex1" : "a_Tex0";
		// Two coordinates enter the matrix as (u, v, 1, 0): a 2D offset sits in its
		// third row, as the device's texture transforms have it.
		if (key.texTransform[stage] & 0xFF)
			vertex += "	v_StageTex" + index + " = u_TexTransform[" + index + "] * vec4(" + set + ", 1.0, 0.0);\n";
		else
			vertex += "	v_StageTex" + index + " = vec4(" + set + ", 0.0, 1.0);\n";
	}
}

std::string MakeFixedVertexSource(const SFixedKey& key, const SFixedVaryings& varyings)
{
	std::string vertex = PRELUDE;
	vertex += R"(
layout(location = 0) in vec4 a_Position;
layout(location = 1) in vec4 a_BlendWeights;
layout(location = 3) in vec3 a_Normal;
layout(location = 4) in vec4 a_Color;
layout(location = 5) in vec4 a_Specular;
layout(location = 6) in vec2 a_Tex0;
layout(location = 7) in vec2 a_Tex1;
uniform mat4 u_WorldViewProjection;
uniform mat4 u_WorldView;
uniform mat4 u_View;
uniform mat4 u_ViewProjection;
uniform mat4 u_World[4];
uniform mat4 u_TexTransform[4];
uniform vec4 u_Viewport;
uniform vec4 u_MaterialDiffuse;
uniform vec4 u_MaterialAmbient;
uniform vec4 u_MaterialEmissive;
uniform vec4 u_Ambient;
uniform vec4 u_LightDirection[8];
uniform vec4 u_LightDiffuse[8];
uniform int u_LightCount;
uniform vec4 u_Point[2];
out vec4 v_Color;
)";
	AppendVaryings(vertex, "out ", varyings);
	vertex += FOG_FUNCTION;
	vertex += "void main()\n{\n";
	AppendFixedPosition(key, vertex);
	AppendFixedPointSize(key, vertex);
	AppendFixedVertexColor(key, vertex);
	AppendFixedVertexFog(key, vertex);
	AppendFixedStageCoordinates(key, varyings, vertex);
	vertex += "}\n";
	return vertex;
}

// The texture stages, each combining its texel with the colour so far, up to the first
// disabled one.
void AppendFixedStages(const SFixedKey& key, std::string& fragment)
{
	for (int stage = 0; stage < 4; ++stage)
	{
		const uint32_t* states = key.stages[stage];
		if (states[0] == D3DTOP_DISABLE)
			break;
		const std::string index = std::to_string(stage);
		const std::string t = "t" + index;
		std::string coordinates = "v_StageTex" + index + ".xy";
		const uint32_t flags = key.texTransform[stage];
		const uint32_t count = flags & 0xFF;
		if (key.pointSprite)
			coordinates = "gl_PointCoord";
		else if ((flags & D3DTTFF_PROJECTED) && count >= 2)
		{
			static const char* const LAST[] = {"x", "x", "y", "z", "w"};
			coordinates += " / v_StageTex" + index + "." + LAST[std::min(count, 4u)];
		}
		if (key.textured[stage])
			fragment += "	vec4 " + t + " = texture(u_Stage[" + index + "], " + coordinates + ");\n";
		else
			fragment += "	vec4 " + t + " = vec4(1.0);\n";
		const std::string color = OperationText(states[0], ArgumentText(states[1], stage, false),
		                                         ArgumentText(states[2], stage, false));
		std::string alpha = "current.a";
		if (states[3] != D3DTOP_DISABLE)
			alpha = OperationText(states[3], ArgumentText(states[4], stage, true), ArgumentText(states[5], stage, true));
		fragment += "	current = vec4(" + color + ", " + alpha + ");\n";
	}
}

std::string MakeFixedFragmentSource(const SFixedKey& key, const SFixedVaryings& varyings)
{
	std::string fragment = "#version 330 core\nin vec4 v_Color;\n";
	AppendVaryings(fragment, "in ", varyings);
	fragment += R"(uniform sampler2D u_Stage[4];
uniform vec4 u_TFactor;
uniform vec4 u_FogColor;
uniform float u_AlphaRef;
uniform int u_AlphaFunc;
out vec4 fragColor;
)";
	fragment += FOG_FUNCTION;
	fragment += R"(void main()
{
	vec4 current = v_Color;
)";
	AppendFixedStages(key, fragment);
	if (key.alphaTest)
		fragment += R"(	float a = floor(current.a * 255.0 + 0.5);
	bool pass = true;
	if (u_AlphaFunc == 1) pass = false;
	else if (u_AlphaFunc == 2) pass = a < u_AlphaRef;
	else if (u_AlphaFunc == 3) pass = a == u_AlphaRef;
	else if (u_AlphaFunc == 4) pass = a <= u_AlphaRef;
	else if (u_AlphaFunc == 5) pass = a > u_AlphaRef;
	else if (u_AlphaFunc == 6) pass = a != u_AlphaRef;
	else if (u_AlphaFunc == 7) pass = a >= u_AlphaRef;
	if (!pass) discard;
)";
	// Fog blends the colour towards the fog colour; alpha stays.
	if (key.fog == FIXED_FOG_PIXEL)
		fragment += "	current.rgb = mix(u_FogColor.rgb, current.rgb, dx_fog(v_FogDepth));\n";
	else if (key.fog != FIXED_FOG_NONE)
		fragment += "	current.rgb = mix(u_FogColor.rgb, current.rgb, clamp(v_Fog, 0.0, 1.0));\n";
	fragment += "	fragColor = current;\n}\n";
	return fragment;
}

void MakeFixedSources(const SFixedKey& key, std::string& vertex, std::string& fragment)
{
	const SFixedVaryings varyings = FixedVaryings(key);
	vertex = MakeFixedVertexSource(key, varyings);
	fragment = MakeFixedFragmentSource(key, varyings);
}

class CGlBackend : public IDeviceBackend
{
public:
	explicit CGlBackend(SDL_Window* window) : m_pWindow(window) {}
	~CGlBackend() override;
	const char* GetName() const override { return "OpenGL 3.3"; }
	HRESULT Initialise(const SPresentParameters& parameters, uint32_t& width, uint32_t& height) override;
	HRESULT Reset(const SPresentParameters& parameters, uint32_t& width, uint32_t& height) override;
	void Clear(uint32_t flags, D3DCOLOR color, float z, uint32_t stencil, const SDeviceState& state,
	           const SRect* rects, uint32_t rectCount) override;
	void Draw(const SDrawCall& draw, const SDeviceState& state) override;
	HRESULT Present() override;
	void ReadBackBuffer(std::vector<uint32_t>& pixels) override;
	void WriteBackBuffer(const std::vector<uint32_t>& pixels) override;
	void ReadRenderTarget(CTexture& texture, uint32_t level, std::vector<uint32_t>& pixels) override;
	void SetGammaRamp(const SGammaRamp& ramp) override;
	void CreateTexture(CTexture& texture) override;
	void UploadTexture(CTexture& texture, uint32_t level) override;
	void UploadTextureRect(CTexture& texture, uint32_t level, const SRect& rect, bool noOverwrite) override;
	void DestroyTexture(CTexture& texture) override;
	void UpdateBuffer(CBuffer& buffer, uint32_t offset, uint32_t size) override;
	void DestroyBuffer(CBuffer& buffer) override;
	bool CompileEffect(CEffect& effect, CString& messages) override;
	void DestroyEffect(CEffect& effect) override;
	void SetSwapInterval(bool vsync) override;
	uint64_t GetDriverDrawCount() const override { return m_DriverDraws; }

private:
	struct SProgram
	{
		GLuint program = 0;
		GLint clipFix = -1;
		GLint worldViewProjection = -1;
		GLint world = -1;
		GLint worldView = -1;
		GLint view = -1;
		GLint viewProjection = -1;
		GLint texTransform = -1;
		GLint fog = -1;
		GLint fogColor = -1;
		GLint viewport = -1;
		GLint tfactor = -1;
		GLint alphaRef = -1;
		GLint alphaFunc = -1;
		GLint stages = -1;
		GLint materialDiffuse = -1;
		GLint materialAmbient = -1;
		GLint materialEmissive = -1;
		GLint ambient = -1;
		GLint lightDirection = -1;
		GLint lightDiffuse = -1;
		GLint lightCount = -1;
		GLint point = -1;
		// Effect programs: the location of each parameter, by parameter index.
		std::vector<GLint> parameters;
		// The values the program's uniforms hold, slot by slot (fixed programs: by
		// EFixedUniform; effect programs: the clip fix, then parameter by parameter), so
		// unchanged ones are not sent again.
		std::vector<uint8_t> values;
		std::vector<uint32_t> valueOffsets;
		std::vector<uint32_t> valueSizes;
		std::vector<uint8_t> valueKnown;
	};
	// What the context was last told, so that a draw sends only what changed. Every
	// field starts as UNKNOWN (all bits set; NaN for the floats): whatever changes GL
	// state behind these records (clears, copies, uploads, a reset) forgets them all.
	struct SAppliedState
	{
		uint32_t framebuffer;
		int32_t viewport[4];
		float depthRange[2];
		uint32_t depthTest;
		uint32_t blend;
		uint32_t cullFace;
		uint32_t scissorTest;
		uint32_t depthMask;
		uint32_t depthFunc;
		uint32_t blendFunc[4];
		uint32_t blendEquation[2];
		uint32_t frontFace;
		uint32_t cullMode;
		uint32_t polygonMode;
		// The depth bias as the device holds it (a float's bits) and whether it is on.
		uint32_t polygonOffsetFill;
		uint32_t depthBias;
		int32_t scissor[4];
		uint32_t colorMask;
		uint32_t activeUnit;
		uint32_t texture2D[TEXTURE_UNITS];
		uint32_t texture3D[TEXTURE_UNITS];
		uint32_t sampler[TEXTURE_UNITS];
		uint32_t stageSamplerStates[MAX_TEXTURE_STAGES][SAMPLER_STATE_LIMIT];
		uint32_t program;
		uint32_t vertexArray;
		uint32_t arrayBuffer;
		uint32_t elementBuffer;
		// The format of the bound layout, or DECLARATION_LAYOUT for m_LayoutElements.
		uint32_t layoutFvf;
		uint32_t layoutStride;
		// The buffer object the bound layout's attributes read.
		uint32_t layoutBuffer;
		uint32_t enabledAttributes;
	};
	// A buffer object of one store that draws stream their bytes through, in segments:
	// each draw's bytes go into the next free range of the segment being written
	// (through an unsynchronised mapping: no draw reads that range yet), or, when they
	// do not fit there, at the start of the next segment, wrapping round at the end.
	// Leaving a segment puts a fence behind the draws that read it; entering one waits
	// for its fence of the last round, so that no range is written while a draw may
	// still read it. The store is made once (and again, larger, for a range larger than
	// a segment), so the driver neither allocates nor clears memory while frames run.
	struct SStreamRing
	{
		GLuint buffer = 0;
		size_t size = 0;
		size_t head = 0;
		size_t segment = 0;
		GLsync fences[RING_SEGMENTS] = {};
	};
	// Consecutive fixed-function draws of one state and layout wait here and go to GL as
	// one draw: lists as they are, triangle strips as indexed triangle lists (the same
	// triangles in the same order and winding, so the same pixels).
	struct SBatch
	{
		bool pending = false;
		bool transformed = false;
		EPrimitiveType type = D3DPT_TRIANGLELIST;
		uint32_t fvf = 0;
		uint32_t stride = 0;
		uint64_t serial = 0;
		uint64_t transformSerial = 0;
		// The effect pass the batch draws through (null: fixed function), and the count
		// of effect value changes when it began: a draw of the same pass with no value
		// changed since draws with the uniforms already sent.
		const CEffect* effect = nullptr;
		const SEffectPass* pass = nullptr;
		uint64_t effectSerial = 0;
		uint32_t draws = 0;
		uint32_t vertexCount = 0;
		// Kept between frames: a batch allocates nothing once they grew.
		std::vector<uint8_t> vertices;
		std::vector<uint16_t> indices;
	};
	struct SEffectData
	{
		std::vector<SProgram> passes; // technique by technique, pass by pass
		std::vector<GLuint> samplers; // by parameter index (0: none)
	};

	// A frame buffer object drawing into a level of a render-target texture, with a
	// depth-stencil buffer of its size.
	struct STargetBuffers
	{
		GLuint framebuffer = 0;
		GLuint depth = 0;
	};

	bool MakeFramebuffer(uint32_t width, uint32_t height, uint32_t samples);
	void DeleteFramebuffer();
	// Binds the frame buffer of the state's render target and notes its height and
	// orientation for the viewport, the scissor and the clip fix.
	void BindTarget(const SDeviceState& state);
	GLuint TargetFramebuffer(const CTexture& texture, uint32_t level);
	// The multisampled back buffer's pixels into the one that is presented and read.
	void Resolve();
	void CopyIntoMultisampled();
	void ApplyWindowMode(const SPresentParameters& parameters, uint32_t& width, uint32_t& height);
	GLuint Compile(const std::string& vertex, const std::string& fragment, CString& messages);
	// The program of the state combination; points: the draw is a point list.
	SProgram& FixedProgram(const SDeviceState& state, bool points);
	void ApplyStates(const SDeviceState& state);
	void ApplySampler(GLuint sampler, const uint32_t* states);
	// Points the vertex attributes at a buffer object (the vertex ring or a buffer's own
	// store) for the layout (offsets from the buffer's start: a draw names its first
	// vertex). The attributes of the format, or with format 0 of the vertex declaration set.
	void BindVertexLayout(uint32_t fvf, uint32_t stride, const CUnknown* declaration, GLuint arrayBuffer);
	// The elements of the declaration layout bound last.
	std::vector<SVertexElement> m_LayoutElements;
	void BindRing(GLenum target, GLuint buffer);
	// Copies bytes into the next free range of a ring (its start a multiple of the
	// alignment) and answers the range's offset; a ring too full for them gets a fresh
	// store first (and grows when they do not fit at all).
	size_t StreamInto(SStreamRing& ring, GLenum target, const void* bytes, size_t size, size_t alignment);
	// Bytes into the store of the buffer object bound to the target: a new store of
	// their size (whole) or a range of the current one. On the threaded dispatch they go
	// in pieces small enough to be queued with their bytes, so that this thread does not
	// wait for the driver's.
	void SendBufferBytes(GLenum target, bool whole, size_t offset, size_t size, const void* bytes, GLenum usage);
	// The buffer object that holds a device buffer's bytes, made (with its bytes) at the
	// first draw from it; 0 for a dynamic buffer, whose bytes are streamed with each draw
	// as they are rewritten all the time.
	GLuint ResidentBuffer(CBuffer& buffer);
	void MakeRings();
	void DeleteRings();
	void DeleteFences(SStreamRing& ring);
	// Whether the draw can join the pending batch: the same state (the transforms do not
	// count for transformed vertices), the same layout, a fixed-function draw without
	// indices, and a primitive that joins (lists, and triangle strips as lists).
	bool JoinsBatch(const SDrawCall& draw, const SDeviceState& state) const;
	void AppendToBatch(const SDrawCall& draw);
	// Whether two states hold the same values (all but the transforms, the stream source
	// and the indices), and the same transforms.
	static bool SameStates(const SDeviceState& a, const SDeviceState& b);
	static bool SameTransforms(const SDeviceState& a, const SDeviceState& b);
	static void CopyStates(const SDeviceState& from, SDeviceState& to);
	// Draws the pending batch (nothing when none); every operation but a draw that joins
	// it calls this first, so that the batch draws with the state applied for it. The
	// texture rectangles waiting to be sent go first.
	void FlushBatch();
	// Sends the texture rectangles that wait (D3DLOCK_NOOVERWRITE uploads).
	void SendPendingUploads();
	void SendTextureRect(CTexture& texture, uint32_t level, const SRect& rect);
	static void KeepFreedMemory();
	// Draws a draw that does not wait in a batch: from the buffer objects given (0: its
	// bytes streamed).
	void DrawNow(const SDrawCall& draw, GLuint vertexBuffer, GLuint indexBuffer);
	// The phases of Draw. Uses the program of the effect's pass and sends the values of
	// its parameters that changed; false when the pass has no program.
	bool UseEffectPass(const CEffect& effect, const SEffectPass& pass, const SDeviceState& state);
	void SendEffectParameter(SProgram& program, const SEffectData& data, const SEffectParameter& parameter,
	                         size_t index);
	// Uses the fixed-function program of the state and sends the uniforms that changed;
	// false when it has no program.
	bool UseFixedProgram(const SDrawCall& draw, const SDeviceState& state);
	void SendFixedTransforms(SProgram& program, const SDeviceState& state);
	void SendFixedFogAndPoints(SProgram& program, const SDeviceState& state);
	// The texture factor, the fog colour, the alpha test and the stages' units.
	void SendFixedColors(SProgram& program, const SDeviceState& state);
	void SendFixedLights(SProgram& program, const SDeviceState& state);
	// Sends a uniform of the program when the location is in use and its value changed.
	void SendUniform4(SProgram& program, GLint location, EFixedUniform slot, const float* values, GLsizei count);
	void SendMatrices(SProgram& program, GLint location, EFixedUniform slot, const CMatrix4x4* values,
	                  GLsizei count);
	void SendInteger(SProgram& program, GLint location, EFixedUniform slot, GLint value);
	// Starts a pending batch with the draw: its state, layout and effect pass (null: fixed
	// function).
	void BeginBatch(const SDrawCall& draw, const SDeviceState& state, const CEffect* effect,
	                const SEffectPass* pass);
	void SetClipFix(SProgram& program, const SDeviceState& state);
	// Forgets the applied state: the next draw sends all of it.
	void InvalidateCache();
	void SetCapability(uint32_t& applied, GLenum capability, bool on);
	void SetActiveUnit(int unit);
	void BindUnitTexture(int unit, GLenum target, GLuint name);
	void BindUnitSampler(int unit, GLuint sampler);
	void UseProgram(GLuint program);
	static void PrepareUniformCache(SProgram& program, const uint32_t* sizes, size_t count);
	// Whether a uniform's new value differs from what the program holds (and notes it).
	static bool UniformChanged(SProgram& program, size_t slot, const void* value, size_t bytes);

	SDL_Window* m_pWindow;
	SDL_GLContext m_Context = nullptr;
	SGl m_Gl;
	// The back buffer: m_Framebuffer holds m_ColorTexture (what is presented and read
	// back). With multisampling, draws go to m_MultiFramebuffer, resolved into it.
	GLuint m_Framebuffer = 0;
	GLuint m_ColorTexture = 0;
	GLuint m_DepthBuffer = 0;
	GLuint m_MultiFramebuffer = 0;
	GLuint m_MultiColor = 0;
	GLuint m_MultiDepth = 0;
	uint32_t m_Samples = 0;
	GLuint m_CopyProgram = 0;
	std::map<std::pair<GLuint, uint32_t>, STargetBuffers> m_Targets;
	// The bound target: its height, and whether it is a texture (drawn upside down).
	uint32_t m_TargetHeight = 0;
	bool m_TargetIsTexture = false;
	GLuint m_VertexArray = 0;
	SStreamRing m_VertexRing;
	SStreamRing m_IndexRing;
	SBatch m_Batch;
	// The values of the state the pending batch draws with (what SameStates and
	// SameTransforms compare; the stream source and the indices are not kept).
	SDeviceState m_BatchState;
	uint64_t m_DriverDraws = 0;
	GLuint m_StageSamplers[MAX_TEXTURE_STAGES] = {};
	uint32_t m_Width = 0;
	uint32_t m_Height = 0;
	std::map<SFixedKey, SProgram> m_FixedPrograms;
	std::map<const CEffect*, SEffectData> m_Effects;
	std::vector<uint32_t> m_Scratch;
	// Texture rectangles that no waiting draw reads, sent together before the next draw
	// goes to the driver: nearby rectangles of one level are sent as one, so that many
	// small ones cost few calls.
	struct SPendingUpload
	{
		CTexture* texture;
		uint32_t level;
		SRect rect;
		// Texels asked for (the rectangle may hold more).
		int64_t asked;
	};
	std::vector<SPendingUpload> m_PendingUploads;
	float m_MaxAnisotropy = 0.0f;
	// Mesa's threaded dispatch runs: the streams avoid the calls that wait for its thread.
	bool m_ThreadedDispatch = false;
	SAppliedState m_Applied;
};

CGlBackend::~CGlBackend()
{
	if (!m_Context)
		return;
	SDL_GL_MakeCurrent(m_pWindow, m_Context);
	for (auto& [key, program] : m_FixedPrograms)
		m_Gl.glDeleteProgram(program.program);
	for (auto& [effect, data] : m_Effects)
	{
		for (SProgram& program : data.passes)
			m_Gl.glDeleteProgram(program.program);
		for (GLuint sampler : data.samplers)
			if (sampler)
				m_Gl.glDeleteSamplers(1, &sampler);
	}
	m_Gl.glDeleteSamplers(MAX_TEXTURE_STAGES, m_StageSamplers);
	DeleteRings();
	m_Gl.glDeleteVertexArrays(1, &m_VertexArray);
	for (auto& [key, target] : m_Targets)
	{
		m_Gl.glDeleteFramebuffers(1, &target.framebuffer);
		m_Gl.glDeleteRenderbuffers(1, &target.depth);
	}
	if (m_CopyProgram)
		m_Gl.glDeleteProgram(m_CopyProgram);
	DeleteFramebuffer();
	SDL_GL_DeleteContext(m_Context);
}

void CGlBackend::InvalidateCache()
{
	std::memset(&m_Applied, 0xFF, sizeof(m_Applied));
}

void CGlBackend::SetCapability(uint32_t& applied, GLenum capability, bool on)
{
	if (applied == uint32_t(on))
		return;
	applied = uint32_t(on);
	if (on)
		m_Gl.glEnable(capability);
	else
		m_Gl.glDisable(capability);
}

void CGlBackend::SetActiveUnit(int unit)
{
	if (m_Applied.activeUnit == uint32_t(unit))
		return;
	m_Applied.activeUnit = uint32_t(unit);
	m_Gl.glActiveTexture(GLenum(GL_TEXTURE0 + unit));
}

void CGlBackend::BindUnitTexture(int unit, GLenum target, GLuint name)
{
	uint32_t& bound = target == GL_TEXTURE_3D ? m_Applied.texture3D[unit] : m_Applied.texture2D[unit];
	if (bound == name)
		return;
	bound = name;
	SetActiveUnit(unit);
	m_Gl.glBindTexture(target, name);
}

void CGlBackend::BindUnitSampler(int unit, GLuint sampler)
{
	if (m_Applied.sampler[unit] == sampler)
		return;
	m_Applied.sampler[unit] = sampler;
	m_Gl.glBindSampler(GLuint(unit), sampler);
}

void CGlBackend::UseProgram(GLuint program)
{
	if (m_Applied.program == program)
		return;
	m_Applied.program = program;
	m_Gl.glUseProgram(program);
}

void CGlBackend::PrepareUniformCache(SProgram& program, const uint32_t* sizes, size_t count)
{
	program.valueOffsets.resize(count);
	program.valueSizes.assign(sizes, sizes + count);
	program.valueKnown.assign(count, 0);
	uint32_t offset = 0;
	for (size_t i = 0; i < count; ++i)
	{
		program.valueOffsets[i] = offset;
		offset += sizes[i];
	}
	program.values.assign(offset, 0);
}

bool CGlBackend::UniformChanged(SProgram& program, size_t slot, const void* value, size_t bytes)
{
	if (slot >= program.valueSizes.size() || program.valueSizes[slot] != bytes)
		return true;
	uint8_t* held = program.values.data() + program.valueOffsets[slot];
	if (program.valueKnown[slot] && std::memcmp(held, value, bytes) == 0)
		return false;
	std::memcpy(held, value, bytes);
	program.valueKnown[slot] = 1;
	return true;
}

// A driver that draws on the processor (Mesa's llvmpipe) takes its working memory for
// each frame's triangles and tiles from the heap and frees it when the frame is shown.
// By default the C library gives a freed heap top above 128 KB back to the system at
// once, and the next frame faults every page in again: several milliseconds of the
// main thread per frame on a busy machine. The process keeps up to 64 MB of freed heap
// instead, and blocks below 32 MB come from the heap, not from their own mappings.
void CGlBackend::KeepFreedMemory()
{
#if defined(__GLIBC__)
	static const bool kept = [] {
		mallopt(M_MMAP_THRESHOLD, 32 << 20);
		mallopt(M_TRIM_THRESHOLD, 64 << 20);
		return true;
	}();
	(void)kept;
#endif
}

HRESULT CGlBackend::Initialise(const SPresentParameters& parameters, uint32_t& width, uint32_t& height)
{
	if (!m_pWindow || !(SDL_GetWindowFlags(m_pWindow) & SDL_WINDOW_OPENGL))
	{
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "OpenGL device: the window cannot show OpenGL\n";
		return D3DERR_NOTAVAILABLE;
	}
	KeepFreedMemory();
	SetContextAttributes();
	m_Context = SDL_GL_CreateContext(m_pWindow);
	if (!m_Context)
	{
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "OpenGL device: no 3.3 core context: " << SDL_GetError() << "\n";
		return D3DERR_NOTAVAILABLE;
	}
	if (!m_Gl.Load())
	{
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "OpenGL device: the driver lacks OpenGL 3.3 functions\n";
		return D3DERR_NOTAVAILABLE;
	}
	const char* version = reinterpret_cast<const char*>(m_Gl.glGetString(GL_VERSION));
	LOG_STREAM(LOG_KERNEL_RELEASE) << "OpenGL device: " << reinterpret_cast<const char*>(m_Gl.glGetString(GL_RENDERER))
	                               << ", " << version << "\n";
	m_ThreadedDispatch = ThreadedDispatchAsked() && version && std::strstr(version, "Mesa");
	if (m_ThreadedDispatch)
		LOG_STREAM(LOG_KERNEL_RELEASE) << "OpenGL device: Mesa's threaded dispatch (mesa_glthread)\n";
	if (SDL_GL_ExtensionSupported("GL_EXT_texture_filter_anisotropic"))
		m_Gl.glGetFloatv(MAX_TEXTURE_MAX_ANISOTROPY, &m_MaxAnisotropy);
	m_Gl.glGenVertexArrays(1, &m_VertexArray);
	m_Gl.glBindVertexArray(m_VertexArray);
	MakeRings();
	m_PendingUploads.reserve(64);
	m_Gl.glGenSamplers(MAX_TEXTURE_STAGES, m_StageSamplers);
	m_Gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
	m_Gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
	// Points take their size from the vertex program (gl_PointSize), as the device's
	// point size and point scaling say.
	m_Gl.glEnable(GL_PROGRAM_POINT_SIZE);
	InvalidateCache();
	ApplyWindowMode(parameters, width, height);
	if (!MakeFramebuffer(width, height, parameters.multiSampleType))
		return D3DERR_NOTAVAILABLE;
	SetSwapInterval(parameters.presentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE);
	return D3D_OK;
}

void CGlBackend::ApplyWindowMode(const SPresentParameters& parameters, uint32_t& width, uint32_t& height)
{
	if (!parameters.windowed && width > 0 && height > 0)
	{
		SDL_DisplayMode mode{};
		SDL_GetWindowDisplayMode(m_pWindow, &mode);
		mode.w = static_cast<int>(width);
		mode.h = static_cast<int>(height);
		if (parameters.fullScreenRefreshRateInHz)
			mode.refresh_rate = static_cast<int>(parameters.fullScreenRefreshRateInHz);
		SDL_SetWindowDisplayMode(m_pWindow, &mode);
		SDL_SetWindowFullscreen(m_pWindow, SDL_WINDOW_FULLSCREEN);
	}
	else if (SDL_GetWindowFlags(m_pWindow) & SDL_WINDOW_FULLSCREEN)
		SDL_SetWindowFullscreen(m_pWindow, 0);
	if (width == 0 || height == 0)
	{
		int w = 0;
		int h = 0;
		SDL_GL_GetDrawableSize(m_pWindow, &w, &h);
		width = static_cast<uint32_t>(std::max(1, w));
		height = static_cast<uint32_t>(std::max(1, h));
	}
}

void CGlBackend::DeleteFramebuffer()
{
	m_Gl.glDeleteFramebuffers(1, &m_Framebuffer);
	m_Gl.glDeleteTextures(1, &m_ColorTexture);
	m_Gl.glDeleteRenderbuffers(1, &m_DepthBuffer);
	m_Gl.glDeleteFramebuffers(1, &m_MultiFramebuffer);
	m_Gl.glDeleteRenderbuffers(1, &m_MultiColor);
	m_Gl.glDeleteRenderbuffers(1, &m_MultiDepth);
	m_Framebuffer = m_ColorTexture = m_DepthBuffer = 0;
	m_MultiFramebuffer = m_MultiColor = m_MultiDepth = 0;
}

bool CGlBackend::MakeFramebuffer(uint32_t width, uint32_t height, uint32_t samples)
{
	// The device draws into a frame buffer of its own: the back buffer keeps its pixels
	// after a present, and reading it back needs no window.
	DeleteFramebuffer();
	m_Width = width;
	m_Height = height;
	GLint maxSamples = 0;
	m_Gl.glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
	m_Samples = samples >= 2 ? std::min(samples, uint32_t(std::max(0, maxSamples))) : 0;
	if (m_Samples < 2)
		m_Samples = 0;
	m_Gl.glGenTextures(1, &m_ColorTexture);
	m_Gl.glBindTexture(GL_TEXTURE_2D, m_ColorTexture);
	m_Gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(width), GLsizei(height), 0, GL_BGRA,
	                  GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
	m_Gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
	m_Gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
	m_Gl.glGenRenderbuffers(1, &m_DepthBuffer);
	m_Gl.glBindRenderbuffer(GL_RENDERBUFFER, m_DepthBuffer);
	m_Gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, GLsizei(width), GLsizei(height));
	m_Gl.glGenFramebuffers(1, &m_Framebuffer);
	m_Gl.glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
	m_Gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_ColorTexture, 0);
	m_Gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_DepthBuffer);
	bool complete = m_Gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
	if (complete && m_Samples)
	{
		m_Gl.glGenRenderbuffers(1, &m_MultiColor);
		m_Gl.glBindRenderbuffer(GL_RENDERBUFFER, m_MultiColor);
		m_Gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, GLsizei(m_Samples), GL_RGBA8, GLsizei(width),
		                                      GLsizei(height));
		m_Gl.glGenRenderbuffers(1, &m_MultiDepth);
		m_Gl.glBindRenderbuffer(GL_RENDERBUFFER, m_MultiDepth);
		m_Gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, GLsizei(m_Samples), GL_DEPTH24_STENCIL8,
		                                      GLsizei(width), GLsizei(height));
		m_Gl.glGenFramebuffers(1, &m_MultiFramebuffer);
		m_Gl.glBindFramebuffer(GL_FRAMEBUFFER, m_MultiFramebuffer);
		m_Gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_MultiColor);
		m_Gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_MultiDepth);
		complete = m_Gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
	}
	if (!complete)
	{
		InvalidateCache();
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "OpenGL device: the frame buffer of " << width << "x" << height
		                                 << " is incomplete\n";
		return false;
	}
	InvalidateCache();
	if (m_Samples)
		LOG_STREAM(LOG_SYSTEM_DEBUG) << "OpenGL device: the back buffer has " << m_Samples << " samples\n";
	return true;
}

GLuint CGlBackend::TargetFramebuffer(const CTexture& texture, uint32_t level)
{
	const auto key = std::make_pair(GLuint(texture.GetBackendHandle()), level);
	const auto found = m_Targets.find(key);
	if (found != m_Targets.end())
		return found->second.framebuffer;
	STargetBuffers target;
	const GLsizei width = GLsizei(texture.GetLevelWidth(level));
	const GLsizei height = GLsizei(texture.GetLevelHeight(level));
	m_Gl.glGenRenderbuffers(1, &target.depth);
	m_Gl.glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
	m_Gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
	m_Gl.glGenFramebuffers(1, &target.framebuffer);
	m_Gl.glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
	m_Gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, key.first, GLint(level));
	m_Gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target.depth);
	if (m_Gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "OpenGL device: the render target of " << width << "x" << height
		                                 << " is incomplete\n";
	m_Targets.emplace(key, target);
	m_Applied.framebuffer = UNKNOWN;
	return target.framebuffer;
}

void CGlBackend::BindTarget(const SDeviceState& state)
{
	const CSurface* target = state.renderTarget;
	GLuint framebuffer = m_Samples ? m_MultiFramebuffer : m_Framebuffer;
	m_TargetHeight = m_Height;
	m_TargetIsTexture = false;
	if (target && target->IsTextureTarget() && target->GetOwner()->GetBackendHandle())
	{
		framebuffer = TargetFramebuffer(*target->GetOwner(), target->GetLevel());
		m_TargetHeight = target->GetDesc().height;
		m_TargetIsTexture = true;
	}
	if (m_Applied.framebuffer == framebuffer)
		return;
	m_Applied.framebuffer = framebuffer;
	m_Gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

void CGlBackend::Resolve()
{
	if (!m_Samples)
		return;
	m_Gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, m_MultiFramebuffer);
	m_Gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_Framebuffer);
	m_Gl.glDisable(GL_SCISSOR_TEST);
	m_Gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
	m_Gl.glBlitFramebuffer(0, 0, GLint(m_Width), GLint(m_Height), 0, 0, GLint(m_Width), GLint(m_Height),
	                       GL_COLOR_BUFFER_BIT, GL_NEAREST);
	InvalidateCache();
}

void CGlBackend::CopyIntoMultisampled()
{
	// A blit cannot write into a multisampled buffer: a screen-filling triangle copies
	// the presented pixels into every sample.
	if (!m_Samples)
		return;
	if (!m_CopyProgram)
	{
		const std::string vertex = R"(#version 330 core
void main()
{
	vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
	gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";
		const std::string fragment = R"(#version 330 core
uniform sampler2D u_Image;
out vec4 fragColor;
void main()
{
	fragColor = texelFetch(u_Image, ivec2(gl_FragCoord.xy), 0);
}
)";
		CString messages;
		m_CopyProgram = Compile(vertex, fragment, messages);
		if (!m_CopyProgram)
		{
			LOG_STREAM(LOG_MORVANDELL_ERROR) << "OpenGL device: the copy program does not compile: " << messages
			                                 << "\n";
			return;
		}
	}
	m_Gl.glBindFramebuffer(GL_FRAMEBUFFER, m_MultiFramebuffer);
	m_Gl.glViewport(0, 0, GLsizei(m_Width), GLsizei(m_Height));
	m_Gl.glDisable(GL_SCISSOR_TEST);
	m_Gl.glDisable(GL_BLEND);
	m_Gl.glDisable(GL_DEPTH_TEST);
	m_Gl.glDisable(GL_CULL_FACE);
	m_Gl.glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
	m_Gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
	m_Gl.glUseProgram(m_CopyProgram);
	m_Gl.glActiveTexture(GL_TEXTURE0);
	m_Gl.glBindTexture(GL_TEXTURE_2D, m_ColorTexture);
	m_Gl.glBindSampler(0, 0);
	m_Gl.glUniform1i(m_Gl.glGetUniformLocation(m_CopyProgram, "u_Image"), 0);
	m_Gl.glBindVertexArray(m_VertexArray);
	for (GLuint location = 0; location < 16; ++location)
		m_Gl.glDisableVertexAttribArray(location);
	m_Gl.glDrawArrays(GL_TRIANGLES, 0, 3);
	InvalidateCache();
}

HRESULT CGlBackend::Reset(const SPresentParameters& parameters, uint32_t& width, uint32_t& height)
{
	SDL_GL_MakeCurrent(m_pWindow, m_Context);
	// A reset starts from nothing known: neither the context's state nor what the
	// programs' uniforms hold. Draws still waiting belong to the frame it ends, and the
	// streams start again in new buffers.
	m_Batch.pending = false;
	DeleteRings();
	MakeRings();
	InvalidateCache();
	for (auto& [key, program] : m_FixedPrograms)
		std::fill(program.valueKnown.begin(), program.valueKnown.end(), 0);
	for (auto& [effect, data] : m_Effects)
		for (SProgram& program : data.passes)
			std::fill(program.valueKnown.begin(), program.valueKnown.end(), 0);
	ApplyWindowMode(parameters, width, height);
	if (!MakeFramebuffer(width, height, parameters.multiSampleType))
		return D3DERR_NOTAVAILABLE;
	SetSwapInterval(parameters.presentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE);
	return D3D_OK;
}

void CGlBackend::SetSwapInterval(bool vsync)
{
	SDL_GL_SetSwapInterval(vsync ? 1 : 0);
}

void CGlBackend::Clear(uint32_t flags, D3DCOLOR color, float z, uint32_t stencil, const SDeviceState& state,
                       const SRect* rects, uint32_t rectCount)
{
	FlushBatch();
	BindTarget(state);
	GLbitfield mask = 0;
	if (flags & D3DCLEAR_TARGET)
	{
		mask |= GL_COLOR_BUFFER_BIT;
		m_Gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
		m_Gl.glClearColor(float((color >> 16) & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f,
		                  float(color & 0xFF) / 255.0f, float(color >> 24) / 255.0f);
	}
	if (flags & D3DCLEAR_ZBUFFER)
	{
		mask |= GL_DEPTH_BUFFER_BIT;
		m_Gl.glDepthMask(GL_TRUE);
		m_Gl.glClearDepth(z);
	}
	if (flags & D3DCLEAR_STENCIL)
	{
		mask |= GL_STENCIL_BUFFER_BIT;
		m_Gl.glStencilMask(0xFF);
		m_Gl.glClearStencil(GLint(stencil));
	}
	// The area: the viewport, cut by the scissor rectangle while its test is on.
	SRect area{int32_t(state.viewport.x), int32_t(state.viewport.y), int32_t(state.viewport.x + state.viewport.width),
	           int32_t(state.viewport.y + state.viewport.height)};
	if (state.renderStates[D3DRS_SCISSORTESTENABLE])
	{
		area.left = std::max(area.left, state.scissor.left);
		area.top = std::max(area.top, state.scissor.top);
		area.right = std::min(area.right, state.scissor.right);
		area.bottom = std::min(area.bottom, state.scissor.bottom);
	}
	m_Gl.glEnable(GL_SCISSOR_TEST);
	auto clear = [&](const SRect& rect) {
		if (rect.right <= rect.left || rect.bottom <= rect.top)
			return;
		m_Gl.glScissor(rect.left, m_TargetIsTexture ? rect.top : GLint(m_TargetHeight) - rect.bottom,
		               rect.right - rect.left, rect.bottom - rect.top);
		m_Gl.glClear(mask);
	};
	if (rectCount == 0)
		clear(area);
	for (uint32_t i = 0; i < rectCount; ++i)
		clear(SRect{std::max(area.left, rects[i].left), std::max(area.top, rects[i].top),
		            std::min(area.right, rects[i].right), std::min(area.bottom, rects[i].bottom)});
	m_Gl.glDisable(GL_SCISSOR_TEST);
	m_Applied.scissorTest = 0;
	m_Applied.colorMask = UNKNOWN;
	m_Applied.depthMask = UNKNOWN;
	std::memset(m_Applied.scissor, 0xFF, sizeof(m_Applied.scissor));
}

GLuint CGlBackend::Compile(const std::string& vertex, const std::string& fragment, CString& messages)
{
	auto compileShader = [&](GLenum type, const std::string& source) -> GLuint {
		const GLuint shader = m_Gl.glCreateShader(type);
		const char* text = source.c_str();
		m_Gl.glShaderSource(shader, 1, &text, nullptr);
		m_Gl.glCompileShader(shader);
		GLint ok = 0;
		m_Gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
		if (!ok)
		{
			char log[4096] = {};
			m_Gl.glGetShaderInfoLog(shader, sizeof(log) - 1, nullptr, log);
			messages += log;
			m_Gl.glDeleteShader(shader);
			return 0;
		}
		return shader;
	};
	const GLuint vertexShader = compileShader(GL_VERTEX_SHADER, vertex);
	const GLuint fragmentShader = compileShader(GL_FRAGMENT_SHADER, fragment);
	if (!vertexShader || !fragmentShader)
	{
		if (vertexShader)
			m_Gl.glDeleteShader(vertexShader);
		if (fragmentShader)
			m_Gl.glDeleteShader(fragmentShader);
		return 0;
	}
	const GLuint program = m_Gl.glCreateProgram();
	m_Gl.glAttachShader(program, vertexShader);
	m_Gl.glAttachShader(program, fragmentShader);
	m_Gl.glLinkProgram(program);
	m_Gl.glDeleteShader(vertexShader);
	m_Gl.glDeleteShader(fragmentShader);
	GLint ok = 0;
	m_Gl.glGetProgramiv(program, GL_LINK_STATUS, &ok);
	if (!ok)
	{
		char log[4096] = {};
		m_Gl.glGetProgramInfoLog(program, sizeof(log) - 1, nullptr, log);
		messages += log;
		m_Gl.glDeleteProgram(program);
		return 0;
	}
	return program;
}

namespace
{
// The flexible vertex format of the same parts as the declaration (0 without one).
uint32_t DeclarationFormat(const CVertexDeclaration* declaration)
{
	if (!declaration)
		return 0;
	uint32_t position = D3DFVF_XYZ;
	uint32_t format = 0;
	uint32_t sets = 0;
	for (const SVertexElement& element : declaration->GetElements())
	{
		if (element.stream != 0)
			continue;
		if (element.usage == D3DDECLUSAGE_BLENDWEIGHT && element.type <= D3DDECLTYPE_FLOAT4)
			position = D3DFVF_XYZ + 2u * (element.type + 2u);
		else if (element.usage == D3DDECLUSAGE_NORMAL)
			format |= D3DFVF_NORMAL;
		else if (element.usage == D3DDECLUSAGE_COLOR)
			format |= element.usageIndex == 0 ? D3DFVF_DIFFUSE : D3DFVF_SPECULAR;
		else if (element.usage == D3DDECLUSAGE_TEXCOORD)
			sets = std::max<uint32_t>(sets, element.usageIndex + 1u);
	}
	return position | format | (std::min(sets, 8u) << D3DFVF_TEXCOUNT_SHIFT);
}
} // namespace

CGlBackend::SProgram& CGlBackend::FixedProgram(const SDeviceState& state, bool points)
{
	// A vertex declaration draws as the format of the same parts would.
	const uint32_t fvf = state.fvf != 0 ? state.fvf
	                                    : DeclarationFormat(dynamic_cast<const CVertexDeclaration*>(state.vertexDeclaration));
	SFixedKey key;
	key.transformed = (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
	key.pointSprite = points && state.renderStates[D3DRS_POINTSPRITEENABLE] ? 1 : 0;
	key.pointScale = points && state.renderStates[D3DRS_POINTSCALEENABLE] ? 1 : 0;
	key.hasDiffuse = (fvf & D3DFVF_DIFFUSE) != 0;
	key.texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
	key.lighting = state.renderStates[D3DRS_LIGHTING] && (fvf & D3DFVF_NORMAL);
	key.alphaTest = state.renderStates[D3DRS_ALPHATESTENABLE];
	const uint32_t blend = state.renderStates[D3DRS_VERTEXBLEND];
	if (!key.transformed && blend >= D3DVBF_1WEIGHTS && blend <= D3DVBF_3WEIGHTS)
		key.blendWeights = std::min(blend, GetFVFBlendWeightCount(fvf));
	if (state.renderStates[D3DRS_FOGENABLE])
	{
		// The table mode fogs per pixel; else the vertex mode per vertex; else (and for
		// transformed vertices) the vertices' specular alpha is the factor.
		if (state.renderStates[D3DRS_FOGTABLEMODE] != D3DFOG_NONE && !key.transformed)
			key.fog = FIXED_FOG_PIXEL;
		else if (state.renderStates[D3DRS_FOGVERTEXMODE] != D3DFOG_NONE && !key.transformed)
			key.fog = FIXED_FOG_VERTEX;
		else if (fvf & D3DFVF_SPECULAR)
			key.fog = FIXED_FOG_SPECULAR;
		key.fogRange = key.fog == FIXED_FOG_VERTEX && state.renderStates[D3DRS_RANGEFOGENABLE] ? 1 : 0;
	}
	for (int stage = 0; stage < 4; ++stage)
	{
		const uint32_t* states = state.stageStates[stage];
		key.stages[stage][0] = states[D3DTSS_COLOROP];
		key.stages[stage][1] = states[D3DTSS_COLORARG1];
		key.stages[stage][2] = states[D3DTSS_COLORARG2];
		key.stages[stage][3] = states[D3DTSS_ALPHAOP];
		key.stages[stage][4] = states[D3DTSS_ALPHAARG1];
		key.stages[stage][5] = states[D3DTSS_ALPHAARG2];
		key.textured[stage] = state.textures[stage] != nullptr && !state.textures[stage]->IsVolume();
		key.texTransform[stage] = key.transformed ? 0 : states[D3DTSS_TEXTURETRANSFORMFLAGS] & (D3DTTFF_PROJECTED | 0xFF);
		if (states[D3DTSS_COLOROP] == D3DTOP_DISABLE)
			break;
	}
	const auto found = m_FixedPrograms.find(key);
	if (found != m_FixedPrograms.end())
		return found->second;
	std::string vertex;
	std::string fragment;
	MakeFixedSources(key, vertex, fragment);
	CString messages;
	SProgram program;
	program.program = Compile(vertex, fragment, messages);
	if (!program.program)
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "OpenGL device: a fixed-function program does not compile: " << messages
		                                 << "\n";
	else
	{
		const GLuint id = program.program;
		program.clipFix = m_Gl.glGetUniformLocation(id, "dx_ClipFix");
		program.worldViewProjection = m_Gl.glGetUniformLocation(id, "u_WorldViewProjection");
		program.world = m_Gl.glGetUniformLocation(id, "u_World");
		program.worldView = m_Gl.glGetUniformLocation(id, "u_WorldView");
		program.view = m_Gl.glGetUniformLocation(id, "u_View");
		program.viewProjection = m_Gl.glGetUniformLocation(id, "u_ViewProjection");
		program.texTransform = m_Gl.glGetUniformLocation(id, "u_TexTransform");
		program.fog = m_Gl.glGetUniformLocation(id, "u_Fog");
		program.fogColor = m_Gl.glGetUniformLocation(id, "u_FogColor");
		program.viewport = m_Gl.glGetUniformLocation(id, "u_Viewport");
		program.tfactor = m_Gl.glGetUniformLocation(id, "u_TFactor");
		program.alphaRef = m_Gl.glGetUniformLocation(id, "u_AlphaRef");
		program.alphaFunc = m_Gl.glGetUniformLocation(id, "u_AlphaFunc");
		program.stages = m_Gl.glGetUniformLocation(id, "u_Stage");
		program.materialDiffuse = m_Gl.glGetUniformLocation(id, "u_MaterialDiffuse");
		program.materialAmbient = m_Gl.glGetUniformLocation(id, "u_MaterialAmbient");
		program.materialEmissive = m_Gl.glGetUniformLocation(id, "u_MaterialEmissive");
		program.ambient = m_Gl.glGetUniformLocation(id, "u_Ambient");
		program.lightDirection = m_Gl.glGetUniformLocation(id, "u_LightDirection");
		program.lightDiffuse = m_Gl.glGetUniformLocation(id, "u_LightDiffuse");
		program.lightCount = m_Gl.glGetUniformLocation(id, "u_LightCount");
		program.point = m_Gl.glGetUniformLocation(id, "u_Point");
		PrepareUniformCache(program, FIXED_UNIFORM_BYTES, FIXED_UNIFORM_COUNT);
	}
	return m_FixedPrograms.emplace(key, program).first->second;
}

void CGlBackend::ApplySampler(GLuint sampler, const uint32_t* states)
{
	const uint32_t minFilter = states[D3DSAMP_MINFILTER];
	const uint32_t mipFilter = states[D3DSAMP_MIPFILTER];
	GLint min = minFilter == D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR;
	if (mipFilter == D3DTEXF_POINT)
		min = minFilter == D3DTEXF_POINT ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_NEAREST;
	else if (mipFilter >= D3DTEXF_LINEAR)
		min = minFilter == D3DTEXF_POINT ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_LINEAR;
	m_Gl.glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, min);
	m_Gl.glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER,
	                         states[D3DSAMP_MAGFILTER] == D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR);
	m_Gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, AddressMode(states[D3DSAMP_ADDRESSU]));
	m_Gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, AddressMode(states[D3DSAMP_ADDRESSV]));
	m_Gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, AddressMode(states[D3DSAMP_ADDRESSW]));
	if (m_MaxAnisotropy > 0.0f)
	{
		const bool anisotropic = minFilter == D3DTEXF_ANISOTROPIC || states[D3DSAMP_MAGFILTER] == D3DTEXF_ANISOTROPIC;
		m_Gl.glSamplerParameterf(sampler, TEXTURE_MAX_ANISOTROPY,
		                         anisotropic ? std::min(m_MaxAnisotropy, float(states[D3DSAMP_MAXANISOTROPY])) : 1.0f);
	}
}

void CGlBackend::ApplyStates(const SDeviceState& state)
{
	const uint32_t* rs = state.renderStates;
	BindTarget(state);
	const SViewport& viewport = state.viewport;
	const int32_t area[4] = {
	    GLint(viewport.x),
	    m_TargetIsTexture ? GLint(viewport.y) : GLint(m_TargetHeight) - GLint(viewport.y + viewport.height),
	    GLsizei(viewport.width), GLsizei(viewport.height)};
	if (std::memcmp(area, m_Applied.viewport, sizeof(area)) != 0)
	{
		std::memcpy(m_Applied.viewport, area, sizeof(area));
		m_Gl.glViewport(area[0], area[1], area[2], area[3]);
	}
	if (m_Applied.depthRange[0] != viewport.minZ || m_Applied.depthRange[1] != viewport.maxZ)
	{
		m_Applied.depthRange[0] = viewport.minZ;
		m_Applied.depthRange[1] = viewport.maxZ;
		m_Gl.glDepthRange(viewport.minZ, viewport.maxZ);
	}
	// Without a depth-stencil surface nothing is tested or written.
	SetCapability(m_Applied.depthTest, GL_DEPTH_TEST, rs[D3DRS_ZENABLE] && state.depthStencil);
	const uint32_t depthMask = rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE;
	if (m_Applied.depthMask != depthMask)
	{
		m_Applied.depthMask = depthMask;
		m_Gl.glDepthMask(GLboolean(depthMask));
	}
	const uint32_t depthFunc = CompareFunction(rs[D3DRS_ZFUNC]);
	if (m_Applied.depthFunc != depthFunc)
	{
		m_Applied.depthFunc = depthFunc;
		m_Gl.glDepthFunc(depthFunc);
	}
	SetCapability(m_Applied.blend, GL_BLEND, rs[D3DRS_ALPHABLENDENABLE] != 0);
	if (rs[D3DRS_ALPHABLENDENABLE])
	{
		const bool separate = rs[D3DRS_SEPARATEALPHABLENDENABLE] != 0;
		const uint32_t factors[4] = {BlendFactor(rs[D3DRS_SRCBLEND]), BlendFactor(rs[D3DRS_DESTBLEND]),
		                             BlendFactor(rs[separate ? D3DRS_SRCBLENDALPHA : D3DRS_SRCBLEND]),
		                             BlendFactor(rs[separate ? D3DRS_DESTBLENDALPHA : D3DRS_DESTBLEND])};
		if (std::memcmp(factors, m_Applied.blendFunc, sizeof(factors)) != 0)
		{
			std::memcpy(m_Applied.blendFunc, factors, sizeof(factors));
			m_Gl.glBlendFuncSeparate(factors[0], factors[1], factors[2], factors[3]);
		}
		const uint32_t equations[2] = {BlendEquation(rs[D3DRS_BLENDOP]),
		                               BlendEquation(rs[separate ? D3DRS_BLENDOPALPHA : D3DRS_BLENDOP])};
		if (std::memcmp(equations, m_Applied.blendEquation, sizeof(equations)) != 0)
		{
			std::memcpy(m_Applied.blendEquation, equations, sizeof(equations));
			m_Gl.glBlendEquationSeparate(equations[0], equations[1]);
		}
	}
	// Clockwise faces are the front ones, as the device's convention has it; a texture
	// target is drawn upside down, which turns the winding.
	const uint32_t frontFace = m_TargetIsTexture ? GL_CCW : GL_CW;
	if (m_Applied.frontFace != frontFace)
	{
		m_Applied.frontFace = frontFace;
		m_Gl.glFrontFace(frontFace);
	}
	SetCapability(m_Applied.cullFace, GL_CULL_FACE, rs[D3DRS_CULLMODE] != D3DCULL_NONE);
	if (rs[D3DRS_CULLMODE] != D3DCULL_NONE)
	{
		const uint32_t cullMode = rs[D3DRS_CULLMODE] == D3DCULL_CCW ? GL_BACK : GL_FRONT;
		if (m_Applied.cullMode != cullMode)
		{
			m_Applied.cullMode = cullMode;
			m_Gl.glCullFace(cullMode);
		}
	}
	const uint32_t polygonMode = rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
	                             : rs[D3DRS_FILLMODE] == D3DFILL_POINT   ? GL_POINT
	                                                                     : GL_FILL;
	if (m_Applied.polygonMode != polygonMode)
	{
		m_Applied.polygonMode = polygonMode;
		m_Gl.glPolygonMode(GL_FRONT_AND_BACK, polygonMode);
	}
	// The depth bias is a part of the depth range; GL's offset counts steps of a 24-bit
	// depth buffer.
	const uint32_t depthBias = rs[D3DRS_DEPTHBIAS];
	SetCapability(m_Applied.polygonOffsetFill, GL_POLYGON_OFFSET_FILL, depthBias != 0);
	if (depthBias != 0 && m_Applied.depthBias != depthBias)
	{
		m_Applied.depthBias = depthBias;
		float bias = 0.0f;
		std::memcpy(&bias, &depthBias, sizeof bias);
		m_Gl.glPolygonOffset(0.0f, bias * 16777216.0f);
	}
	SetCapability(m_Applied.scissorTest, GL_SCISSOR_TEST, rs[D3DRS_SCISSORTESTENABLE] != 0);
	if (rs[D3DRS_SCISSORTESTENABLE])
	{
		const int32_t scissor[4] = {
		    state.scissor.left, m_TargetIsTexture ? state.scissor.top : GLint(m_TargetHeight) - state.scissor.bottom,
		    state.scissor.right - state.scissor.left, state.scissor.bottom - state.scissor.top};
		if (std::memcmp(scissor, m_Applied.scissor, sizeof(scissor)) != 0)
		{
			std::memcpy(m_Applied.scissor, scissor, sizeof(scissor));
			m_Gl.glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
		}
	}
	const uint32_t write = rs[D3DRS_COLORWRITEENABLE] & 0xF;
	if (m_Applied.colorMask != write)
	{
		m_Applied.colorMask = write;
		m_Gl.glColorMask((write & 1) != 0, (write & 2) != 0, (write & 4) != 0, (write & 8) != 0);
	}
	for (int stage = 0; stage < MAX_TEXTURE_STAGES; ++stage)
	{
		CTexture* texture = state.textures[stage];
		BindUnitTexture(stage, GL_TEXTURE_2D, texture && !texture->IsVolume() ? texture->GetBackendHandle() : 0);
		BindUnitTexture(stage, GL_TEXTURE_3D, texture && texture->IsVolume() ? texture->GetBackendHandle() : 0);
		if (texture)
		{
			const uint32_t* states = state.samplerStates[stage];
			uint32_t* applied = m_Applied.stageSamplerStates[stage];
			if (std::memcmp(states, applied, sizeof(uint32_t) * SAMPLER_STATE_LIMIT) != 0)
			{
				std::memcpy(applied, states, sizeof(uint32_t) * SAMPLER_STATE_LIMIT);
				ApplySampler(m_StageSamplers[stage], states);
			}
			BindUnitSampler(stage, m_StageSamplers[stage]);
		}
	}
}

void CGlBackend::MakeRings()
{
	m_Gl.glGenBuffers(1, &m_VertexRing.buffer);
	m_Gl.glGenBuffers(1, &m_IndexRing.buffer);
	m_VertexRing.size = m_VertexRing.head = 0;
	m_IndexRing.size = m_IndexRing.head = 0;
}

void CGlBackend::DeleteFences(SStreamRing& ring)
{
	for (GLsync& fence : ring.fences)
	{
		if (fence)
			m_Gl.glDeleteSync(fence);
		fence = nullptr;
	}
}

void CGlBackend::DeleteRings()
{
	for (SStreamRing* ring : {&m_VertexRing, &m_IndexRing})
	{
		DeleteFences(*ring);
		if (ring->buffer)
			m_Gl.glDeleteBuffers(1, &ring->buffer);
		*ring = SStreamRing();
	}
}

void CGlBackend::BindRing(GLenum target, GLuint buffer)
{
	// The element buffer binding belongs to the vertex array (there is only one).
	uint32_t& bound = target == GL_ARRAY_BUFFER ? m_Applied.arrayBuffer : m_Applied.elementBuffer;
	if (bound == buffer)
		return;
	bound = buffer;
	m_Gl.glBindBuffer(target, buffer);
}

size_t CGlBackend::StreamInto(SStreamRing& ring, GLenum target, const void* bytes, size_t size, size_t alignment)
{
	BindRing(target, ring.buffer);
	if (m_ThreadedDispatch)
	{
		// Mesa's threaded dispatch waits for its thread on a map, an unmap or a fence, and
		// then runs the calls still queued on this one. A new store for every stream, filled
		// by calls it queues with their bytes, keeps the driver's work on its thread; the
		// draws that read the old store keep it until they are done.
		SendBufferBytes(target, true, 0, size, bytes, GL_STREAM_DRAW);
		return 0;
	}
	size_t segmentSize = ring.size / RING_SEGMENTS;
	// A range starts at a multiple of the alignment: it fits a segment with its padding.
	if (size + alignment > segmentSize)
	{
		// A new store, large enough: the draws still reading the old one keep it until
		// they are done, and nothing reads the new one yet.
		ring.size = std::max(std::bit_ceil(size + alignment) * RING_SEGMENTS,
		                     target == GL_ARRAY_BUFFER ? VERTEX_RING_BYTES : INDEX_RING_BYTES);
		segmentSize = ring.size / RING_SEGMENTS;
		m_Gl.glBufferData(target, GLsizeiptr(ring.size), nullptr, GL_STREAM_DRAW);
		DeleteFences(ring);
		ring.head = 0;
		ring.segment = 0;
	}
	size_t offset = (ring.head + alignment - 1) / alignment * alignment;
	if (offset + size > (ring.segment + 1) * segmentSize)
	{
		// On to the next segment: a fence behind the draws that read this one, and a
		// wait for those that read the next one in the last round (long done, mostly).
		if (ring.fences[ring.segment])
			m_Gl.glDeleteSync(ring.fences[ring.segment]);
		ring.fences[ring.segment] = m_Gl.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
		ring.segment = (ring.segment + 1) % RING_SEGMENTS;
		if (GLsync fence = ring.fences[ring.segment])
		{
			GLbitfield flags = GL_SYNC_FLUSH_COMMANDS_BIT;
			for (;;)
			{
				const GLenum result = m_Gl.glClientWaitSync(fence, flags, 1000000000u);
				if (result != GL_TIMEOUT_EXPIRED)
					break;
				flags = 0;
			}
			m_Gl.glDeleteSync(fence);
			ring.fences[ring.segment] = nullptr;
		}
		offset = (ring.segment * segmentSize + alignment - 1) / alignment * alignment;
	}
	ring.head = offset + size;
	// Nothing reads this range before the draw that follows: no wait for earlier draws.
	void* mapped = m_Gl.glMapBufferRange(target, GLintptr(offset), GLsizeiptr(size),
	                                     GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
	if (mapped)
	{
		std::memcpy(mapped, bytes, size);
		// GL_FALSE: the store was lost while mapped; its bytes are sent again.
		if (m_Gl.glUnmapBuffer(target) == GL_TRUE)
			return offset;
	}
	m_Gl.glBufferSubData(target, GLintptr(offset), GLsizeiptr(size), bytes);
	return offset;
}

void CGlBackend::SendBufferBytes(GLenum target, bool whole, size_t offset, size_t size, const void* bytes,
                                 GLenum usage)
{
	if (!m_ThreadedDispatch)
	{
		if (whole)
			m_Gl.glBufferData(target, GLsizeiptr(size), bytes, usage);
		else
			m_Gl.glBufferSubData(target, GLintptr(offset), GLsizeiptr(size), bytes);
		return;
	}
	constexpr size_t QUEUED_BYTES = 4096;
	const auto* from = static_cast<const uint8_t*>(bytes);
	if (whole && size <= QUEUED_BYTES)
	{
		m_Gl.glBufferData(target, GLsizeiptr(size), bytes, usage);
		return;
	}
	if (whole)
		m_Gl.glBufferData(target, GLsizeiptr(size), nullptr, usage);
	for (size_t done = 0; done < size; done += QUEUED_BYTES)
		m_Gl.glBufferSubData(target, GLintptr(offset + done), GLsizeiptr(std::min(QUEUED_BYTES, size - done)),
		                     from + done);
}

GLuint CGlBackend::ResidentBuffer(CBuffer& buffer)
{
	if (buffer.GetUsage() & D3DUSAGE_DYNAMIC)
		return 0;
	if (const GLuint name = buffer.GetBackendHandle())
		return name;
	GLuint name = 0;
	m_Gl.glGenBuffers(1, &name);
	if (!name)
		return 0;
	// The copy target: neither the vertex ring's binding nor the vertex array's element
	// buffer changes.
	m_Gl.glBindBuffer(GL_COPY_WRITE_BUFFER, name);
	SendBufferBytes(GL_COPY_WRITE_BUFFER, true, 0, buffer.GetSize(), buffer.GetData(), GL_STATIC_DRAW);
	buffer.SetBackendHandle(name);
	return name;
}

void CGlBackend::UpdateBuffer(CBuffer& buffer, uint32_t offset, uint32_t size)
{
	const GLuint name = buffer.GetBackendHandle();
	if (!name || offset >= buffer.GetSize())
		return;
	if (size == 0 || size > buffer.GetSize() - offset)
		size = buffer.GetSize() - offset;
	// No draw waiting in the batch reads the store (a batch carries its own bytes); GL
	// lets the draws sent before read the bytes they were sent with. A whole rewrite
	// takes a new store, so that the driver does not wait for those draws.
	m_Gl.glBindBuffer(GL_COPY_WRITE_BUFFER, name);
	SendBufferBytes(GL_COPY_WRITE_BUFFER, offset == 0 && size == buffer.GetSize(), offset, size,
	                buffer.GetData() + offset, GL_STATIC_DRAW);
}

void CGlBackend::DestroyBuffer(CBuffer& buffer)
{
	GLuint name = buffer.GetBackendHandle();
	buffer.SetBackendHandle(0);
	if (!name || !m_Context)
		return;
	// GL may hand the name out again, and deleting a bound buffer unbinds it.
	if (m_Applied.arrayBuffer == name)
		m_Applied.arrayBuffer = UNKNOWN;
	if (m_Applied.elementBuffer == name)
		m_Applied.elementBuffer = UNKNOWN;
	if (m_Applied.layoutBuffer == name)
		m_Applied.layoutBuffer = UNKNOWN;
	m_Gl.glDeleteBuffers(1, &name);
}

namespace
{
template <typename T> bool SameBytes(const T& a, const T& b)
{
	return std::memcmp(&a, &b, sizeof(T)) == 0;
}
} // namespace

bool CGlBackend::SameStates(const SDeviceState& a, const SDeviceState& b)
{
	// Compared by their bytes: a value that compares equal draws the same pixels
	// (floats too: -0 and 0 or two NaNs count as different, which only stops a join).
	return a.fvf == b.fvf && a.vertexDeclaration == b.vertexDeclaration && a.activeEffect == b.activeEffect &&
	       a.renderTarget == b.renderTarget &&
	       a.depthStencil == b.depthStencil && SameBytes(a.textures, b.textures) &&
	       SameBytes(a.renderStates, b.renderStates) && SameBytes(a.stageStates, b.stageStates) &&
	       SameBytes(a.samplerStates, b.samplerStates) && SameBytes(a.viewport, b.viewport) &&
	       SameBytes(a.scissor, b.scissor) && SameBytes(a.material, b.material) &&
	       SameBytes(a.lightEnabled, b.lightEnabled) && SameBytes(a.lights, b.lights);
}

bool CGlBackend::SameTransforms(const SDeviceState& a, const SDeviceState& b)
{
	return SameBytes(a.world, b.world) && SameBytes(a.view, b.view) && SameBytes(a.projection, b.projection) &&
	       SameBytes(a.textureTransforms, b.textureTransforms);
}

void CGlBackend::CopyStates(const SDeviceState& from, SDeviceState& to)
{
	to = from;
	to.streamSource = nullptr;
	to.indices = nullptr;
}

bool CGlBackend::JoinsBatch(const SDrawCall& draw, const SDeviceState& state) const
{
	if (!m_Batch.pending || draw.indices)
		return false;
	const CEffect* effect = state.activeEffect;
	const SEffectPass* pass = effect ? effect->GetActivePass() : nullptr;
	if (pass != m_Batch.pass || (pass && (effect != m_Batch.effect || CEffect::GetValueSerial() != m_Batch.effectSerial)))
		return false;
	if (draw.primitiveType != m_Batch.type || draw.stride != m_Batch.stride || state.fvf != m_Batch.fvf)
		return false;
	// Transformed vertices read no transform. A state whose counts moved may still hold
	// the same values (a caller that sets its states and puts them back around each of
	// its draws): the values decide then.
	const bool sameStates = state.serial == m_Batch.serial || SameStates(state, m_BatchState);
	const bool sameTransforms = m_Batch.transformed || state.transformSerial == m_Batch.transformSerial ||
	                            SameTransforms(state, m_BatchState);
	if (!sameStates || !sameTransforms)
		return false;
	// The strips' indices are 16-bit.
	return size_t(m_Batch.vertexCount) + draw.vertexCount <= BATCH_VERTEX_LIMIT &&
	       size_t(draw.vertexCount) * draw.stride <= BATCH_DRAW_BYTES;
}

void CGlBackend::AppendToBatch(const SDrawCall& draw)
{
	const uint32_t base = m_Batch.vertexCount;
	m_Batch.vertices.insert(m_Batch.vertices.end(), draw.vertices,
	                        draw.vertices + size_t(draw.vertexCount) * draw.stride);
	if (m_Batch.type == D3DPT_TRIANGLESTRIP)
	{
		// Triangle i of a strip: (i, i + 1, i + 2), every second one turned round
		// (i + 1, i, i + 2) so that all keep the strip's winding.
		for (uint32_t i = 0; i < draw.primitiveCount; ++i)
		{
			const uint16_t a = uint16_t(base + i);
			const uint16_t b = uint16_t(base + i + 1);
			const uint16_t c = uint16_t(base + i + 2);
			if (i % 2 == 0)
				m_Batch.indices.insert(m_Batch.indices.end(), {a, b, c});
			else
				m_Batch.indices.insert(m_Batch.indices.end(), {b, a, c});
		}
	}
	m_Batch.vertexCount += draw.vertexCount;
	++m_Batch.draws;
}

void CGlBackend::FlushBatch()
{
	if (!m_PendingUploads.empty())
		SendPendingUploads();
	if (!m_Batch.pending)
		return;
	m_Batch.pending = false;
	++m_DriverDraws;
	const size_t offset =
	    StreamInto(m_VertexRing, GL_ARRAY_BUFFER, m_Batch.vertices.data(), m_Batch.vertices.size(), m_Batch.stride);
	const GLint first = GLint(offset / m_Batch.stride);
	if (m_Batch.type == D3DPT_TRIANGLESTRIP && m_Batch.draws > 1)
	{
		const size_t indexOffset = StreamInto(m_IndexRing, GL_ELEMENT_ARRAY_BUFFER, m_Batch.indices.data(),
		                                      m_Batch.indices.size() * sizeof(uint16_t), sizeof(uint16_t));
		m_Gl.glDrawElementsBaseVertex(GL_TRIANGLES, GLsizei(m_Batch.indices.size()), GL_UNSIGNED_SHORT,
		                              reinterpret_cast<const void*>(indexOffset), first);
	}
	else
		m_Gl.glDrawArrays(PrimitiveMode(m_Batch.type), first, GLsizei(m_Batch.vertexCount));
}

void CGlBackend::DrawNow(const SDrawCall& draw, GLuint vertexBuffer, GLuint indexBuffer)
{
	++m_DriverDraws;
	const size_t offset = vertexBuffer ? draw.vertexOffset
	                                   : StreamInto(m_VertexRing, GL_ARRAY_BUFFER, draw.vertices,
	                                                size_t(draw.vertexCount) * draw.stride, draw.stride);
	const GLint first = GLint(offset / draw.stride);
	const GLenum mode = PrimitiveMode(draw.primitiveType);
	if (draw.indices)
	{
		const size_t indexSize = draw.indices32 ? 4 : 2;
		size_t indexOffset = draw.indexOffset;
		if (indexBuffer)
			BindRing(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
		else
			indexOffset = StreamInto(m_IndexRing, GL_ELEMENT_ARRAY_BUFFER, draw.indices,
			                         size_t(draw.indexCount) * indexSize, indexSize);
		m_Gl.glDrawElementsBaseVertex(mode, GLsizei(draw.indexCount),
		                              draw.indices32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
		                              reinterpret_cast<const void*>(indexOffset), first);
	}
	else
		m_Gl.glDrawArrays(mode, first, GLsizei(draw.vertexCount));
}

namespace
{
// The bound layout's mark for a declaration's (no format has these bits).
constexpr uint32_t DECLARATION_LAYOUT = 0xFFFFFFFEu;

// The fixed attribute location of a declaration element's usage (see effect.h): -1 for
// one that no shader reads.
int DeclarationLocation(const SVertexElement& element)
{
	switch (element.usage)
	{
	case D3DDECLUSAGE_POSITION:
		return element.usageIndex == 0 ? 0 : -1;
	case D3DDECLUSAGE_BLENDWEIGHT:
		return 1;
	case D3DDECLUSAGE_BLENDINDICES:
		return 2;
	case D3DDECLUSAGE_NORMAL:
		return element.usageIndex == 0 ? 3 : -1;
	case D3DDECLUSAGE_COLOR:
		return element.usageIndex < 2 ? 4 + element.usageIndex : -1;
	case D3DDECLUSAGE_TEXCOORD:
		return element.usageIndex < 8 ? 6 + element.usageIndex : -1;
	case D3DDECLUSAGE_TANGENT:
		return element.usageIndex == 0 ? 14 : -1;
	default:
		return -1;
	}
}

// The attributes of a flexible vertex format, in its order.
template <class Attribute>
void BindFvfAttributes(uint32_t fvf, Attribute& attribute, size_t& offset)
{
	if ((fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW)
		attribute(0, 4, GL_FLOAT, GL_FALSE, 16);
	else
		attribute(0, 3, GL_FLOAT, GL_FALSE, 12);
	// Blend weights follow the position (at most four are read; a fifth is skipped).
	if (const uint32_t weights = GetFVFBlendWeightCount(fvf))
	{
		attribute(1, GLint(std::min(weights, 4u)), GL_FLOAT, GL_FALSE, size_t(std::min(weights, 4u)) * 4);
		offset += size_t(weights > 4 ? weights - 4 : 0) * 4;
	}
	if (fvf & D3DFVF_NORMAL)
		attribute(3, 3, GL_FLOAT, GL_FALSE, 12);
	if (fvf & D3DFVF_DIFFUSE)
		attribute(4, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4);
	if (fvf & D3DFVF_SPECULAR)
		attribute(5, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4);
	const uint32_t sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
	for (uint32_t set = 0; set < sets && set < 8; ++set)
		attribute(6 + set, 2, GL_FLOAT, GL_FALSE, 8);
}
} // namespace

void CGlBackend::BindVertexLayout(uint32_t fvf, uint32_t vertexStride, const CUnknown* declarationObject,
                                  GLuint arrayBuffer)
{
	if (m_Applied.vertexArray != m_VertexArray)
	{
		m_Applied.vertexArray = m_VertexArray;
		m_Gl.glBindVertexArray(m_VertexArray);
	}
	// The attributes point into the buffer object, whatever its store (the vertex ring's
	// changes as it streams).
	BindRing(GL_ARRAY_BUFFER, arrayBuffer);
	const auto* declaration = fvf == 0 ? dynamic_cast<const CVertexDeclaration*>(declarationObject) : nullptr;
	const uint32_t layout = declaration ? DECLARATION_LAYOUT : fvf;
	if (m_Applied.layoutFvf == layout && m_Applied.layoutStride == vertexStride &&
	    m_Applied.layoutBuffer == arrayBuffer &&
	    (!declaration || (declaration->GetElements().size() == m_LayoutElements.size() &&
	                      std::memcmp(declaration->GetElements().data(), m_LayoutElements.data(),
	                                  m_LayoutElements.size() * sizeof(SVertexElement)) == 0)))
		return;
	m_Applied.layoutFvf = layout;
	m_Applied.layoutStride = vertexStride;
	m_Applied.layoutBuffer = arrayBuffer;
	const GLsizei stride = GLsizei(vertexStride);
	size_t offset = 0;
	uint32_t enabled = 0;
	auto attribute = [&](GLuint location, GLint size, GLenum type, GLboolean normalised, size_t bytes) {
		enabled |= 1u << location;
		m_Gl.glVertexAttribPointer(location, size, type, normalised, stride, reinterpret_cast<const void*>(offset));
		offset += bytes;
	};
	if (declaration)
	{
		// Each element of stream 0 at its own offset and the location of its usage.
		m_LayoutElements = declaration->GetElements();
		for (const SVertexElement& element : m_LayoutElements)
		{
			const int location = DeclarationLocation(element);
			if (element.stream != 0 || location < 0)
				continue;
			offset = element.offset;
			if (element.type == D3DDECLTYPE_D3DCOLOR)
				attribute(GLuint(location), GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4);
			else if (element.type <= D3DDECLTYPE_FLOAT4)
				attribute(GLuint(location), GLint(element.type + 1), GL_FLOAT, GL_FALSE, 0);
			else if (element.type == D3DDECLTYPE_UBYTE4)
				attribute(GLuint(location), 4, GL_UNSIGNED_BYTE, GL_FALSE, 0);
			else if (element.type == D3DDECLTYPE_SHORT2 || element.type == D3DDECLTYPE_SHORT4)
				attribute(GLuint(location), element.type == D3DDECLTYPE_SHORT2 ? 2 : 4, GL_SHORT, GL_FALSE, 0);
		}
	}
	else
		BindFvfAttributes(fvf, attribute, offset);
	for (GLuint location = 0; location < 16; ++location)
	{
		const uint32_t bit = 1u << location;
		if (m_Applied.enabledAttributes != UNKNOWN && (enabled & bit) == (m_Applied.enabledAttributes & bit))
			continue;
		if (enabled & bit)
			m_Gl.glEnableVertexAttribArray(location);
		else
			m_Gl.glDisableVertexAttribArray(location);
	}
	m_Applied.enabledAttributes = enabled;
	// A draw may leave the constant value of an attribute it read from an array
	// undefined: the constants are set again whenever the layout changes. No diffuse
	// colour: white. No specular colour: black, and a fog factor of 1 (no fog).
	if (!(enabled & (1u << 4)))
		m_Gl.glVertexAttrib4f(4, 1.0f, 1.0f, 1.0f, 1.0f);
	if (!(enabled & (1u << 5)))
		m_Gl.glVertexAttrib4f(5, 0.0f, 0.0f, 0.0f, 1.0f);
}

void CGlBackend::SetClipFix(SProgram& program, const SDeviceState& state)
{
	const float flip = m_TargetIsTexture ? -1.0f : 1.0f;
	const float fix[4] = {1.0f / float(state.viewport.width), -flip / float(state.viewport.height), 0.0f, flip};
	if (UniformChanged(program, UNIFORM_CLIP_FIX, fix, sizeof(fix)))
		m_Gl.glUniform4fv(program.clipFix, 1, fix);
}

void CGlBackend::Draw(const SDrawCall& draw, const SDeviceState& state)
{
	if (state.viewport.width == 0 || state.viewport.height == 0)
		return;
	if (JoinsBatch(draw, state))
	{
		// Later draws of these counts join without comparing the values again.
		m_Batch.serial = state.serial;
		m_Batch.transformSerial = state.transformSerial;
		AppendToBatch(draw);
		return;
	}
	FlushBatch();
	ApplyStates(state);
	const CEffect* effect = state.activeEffect;
	const SEffectPass* pass = effect ? effect->GetActivePass() : nullptr;
	if (pass ? !UseEffectPass(*effect, *pass, state) : !UseFixedProgram(draw, state))
		return;
	// A draw of a list or a triangle strip waits for the draws that may join it (the
	// same states and, through an effect, the same pass and values); the others draw now,
	// from the stores of their buffers where the device's buffers hold their bytes.
	const bool joinable = !draw.indices &&
	                      (draw.primitiveType == D3DPT_TRIANGLELIST || draw.primitiveType == D3DPT_TRIANGLESTRIP ||
	                       draw.primitiveType == D3DPT_LINELIST || draw.primitiveType == D3DPT_POINTLIST) &&
	                      draw.vertexCount <= BATCH_VERTEX_LIMIT &&
	                      size_t(draw.vertexCount) * draw.stride <= BATCH_DRAW_BYTES;
	if (!joinable)
	{
		const GLuint vertexBuffer = draw.vertexBuffer && draw.vertexOffset % draw.stride == 0
		                                ? ResidentBuffer(*draw.vertexBuffer)
		                                : 0;
		const GLuint indexBuffer = draw.indices && draw.indexBuffer ? ResidentBuffer(*draw.indexBuffer) : 0;
		BindVertexLayout(state.fvf, draw.stride, state.vertexDeclaration,
		                 vertexBuffer ? vertexBuffer : m_VertexRing.buffer);
		DrawNow(draw, vertexBuffer, indexBuffer);
		return;
	}
	BindVertexLayout(state.fvf, draw.stride, state.vertexDeclaration, m_VertexRing.buffer);
	BeginBatch(draw, state, pass ? effect : nullptr, pass);
}

bool CGlBackend::UseEffectPass(const CEffect& effect, const SEffectPass& pass, const SDeviceState& state)
{
	const auto found = m_Effects.find(&effect);
	if (found == m_Effects.end() || pass.backendProgram >= found->second.passes.size())
		return false;
	SProgram& program = found->second.passes[pass.backendProgram];
	if (!program.program)
		return false;
	UseProgram(program.program);
	SetClipFix(program, state);
	const std::vector<SEffectParameter>& parameters = effect.GetParameters();
	for (size_t i = 0; i < parameters.size(); ++i)
		SendEffectParameter(program, found->second, parameters[i], i);
	return true;
}

void CGlBackend::SendEffectParameter(SProgram& program, const SEffectData& data, const SEffectParameter& parameter,
                                     size_t i)
{
	const GLint location = program.parameters[i];
	if (location < 0)
		return;
	const float* values = parameter.value->floats.data();
	const GLsizei count = GLsizei(parameter.arraySize);
	const bool sampler = parameter.type == EEffectParameterType::Sampler2D ||
	                     parameter.type == EEffectParameterType::Sampler3D;
	const bool integer = parameter.type == EEffectParameterType::Int || parameter.type == EEffectParameterType::Bool;
	const size_t bytes = EffectUniformBytes(parameter);
	if (!sampler && !integer && parameter.value->floats.size() * sizeof(float) >= bytes &&
	    !UniformChanged(program, 1 + i, values, bytes))
		return;
	if (integer && !parameter.value->floats.empty())
	{
		const GLint value = GLint(values[0]);
		if (!UniformChanged(program, 1 + i, &value, sizeof(value)))
			return;
	}
	switch (parameter.type)
	{
	case EEffectParameterType::Float:
		m_Gl.glUniform1fv(location, count, values);
		break;
	case EEffectParameterType::Vec2:
		m_Gl.glUniform2fv(location, count, values);
		break;
	case EEffectParameterType::Vec3:
		m_Gl.glUniform3fv(location, count, values);
		break;
	case EEffectParameterType::Vec4:
		m_Gl.glUniform4fv(location, count, values);
		break;
	case EEffectParameterType::Mat4:
		m_Gl.glUniformMatrix4fv(location, count, GL_FALSE, values);
		break;
	case EEffectParameterType::Int:
	case EEffectParameterType::Bool:
		m_Gl.glUniform1i(location, GLint(values[0]));
		break;
	case EEffectParameterType::Sampler2D:
	case EEffectParameterType::Sampler3D:
	{
		const bool stage = parameter.name.Find("dx_Stage") == 0 && parameter.name.GetLength() == 9;
		const int unit = stage ? parameter.name.GetAt(8) - '0' : EFFECT_UNIT_BASE + int(i % 8);
		if (!stage)
		{
			const GLenum target = parameter.type == EEffectParameterType::Sampler3D ? GL_TEXTURE_3D : GL_TEXTURE_2D;
			BindUnitTexture(unit, target, parameter.value->texture ? parameter.value->texture->GetBackendHandle() : 0);
			BindUnitSampler(unit, data.samplers[i]);
		}
		const GLint value = unit;
		if (UniformChanged(program, 1 + i, &value, sizeof(value)))
			m_Gl.glUniform1i(location, unit);
		break;
	}
	}
}

bool CGlBackend::UseFixedProgram(const SDrawCall& draw, const SDeviceState& state)
{
	SProgram& program = FixedProgram(state, draw.primitiveType == D3DPT_POINTLIST);
	if (!program.program)
		return false;
	UseProgram(program.program);
	SetClipFix(program, state);
	SendFixedTransforms(program, state);
	SendFixedFogAndPoints(program, state);
	SendFixedColors(program, state);
	if (program.lightCount >= 0)
		SendFixedLights(program, state);
	return true;
}

void CGlBackend::SendUniform4(SProgram& program, GLint location, EFixedUniform slot, const float* values,
                              GLsizei count)
{
	if (location >= 0 && UniformChanged(program, slot, values, size_t(count) * 16))
		m_Gl.glUniform4fv(location, count, values);
}

void CGlBackend::SendMatrices(SProgram& program, GLint location, EFixedUniform slot, const CMatrix4x4* values,
                              GLsizei count)
{
	if (location >= 0 && UniformChanged(program, slot, values, size_t(count) * sizeof(CMatrix4x4)))
		m_Gl.glUniformMatrix4fv(location, count, GL_FALSE, &values->m[0][0]);
}

void CGlBackend::SendInteger(SProgram& program, GLint location, EFixedUniform slot, GLint value)
{
	if (location >= 0 && UniformChanged(program, slot, &value, sizeof(value)))
		m_Gl.glUniform1i(location, value);
}

void CGlBackend::SendFixedTransforms(SProgram& program, const SDeviceState& state)
{
	CMatrix4x4 worldView;
	CMatrix4x4 worldViewProjection;
	CMatrix4x4::Multiply(state.world[0], worldView, state.view);
	CMatrix4x4::Multiply(worldView, worldViewProjection, state.projection);
	SendMatrices(program, program.worldViewProjection, UNIFORM_WORLD_VIEW_PROJECTION, &worldViewProjection, 1);
	static_assert(sizeof(CMatrix4x4) == 16 * sizeof(float), "matrices pass to GL as arrays of floats");
	SendMatrices(program, program.world, UNIFORM_WORLD, state.world, 4);
	SendMatrices(program, program.worldView, UNIFORM_WORLD_VIEW, &worldView, 1);
	if (program.viewProjection >= 0)
	{
		CMatrix4x4 viewProjection;
		CMatrix4x4::Multiply(state.view, viewProjection, state.projection);
		SendMatrices(program, program.view, UNIFORM_VIEW, &state.view, 1);
		SendMatrices(program, program.viewProjection, UNIFORM_VIEW_PROJECTION, &viewProjection, 1);
	}
	if (program.texTransform >= 0)
		SendMatrices(program, program.texTransform, UNIFORM_TEX_TRANSFORM, state.textureTransforms, 4);
}

void CGlBackend::SendFixedFogAndPoints(SProgram& program, const SDeviceState& state)
{
	const uint32_t* rs = state.renderStates;
	if (program.fog >= 0 || program.fogColor >= 0)
	{
		const uint32_t mode = rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE ? rs[D3DRS_FOGTABLEMODE] : rs[D3DRS_FOGVERTEXMODE];
		const float fog[4] = {std::bit_cast<float>(rs[D3DRS_FOGSTART]), std::bit_cast<float>(rs[D3DRS_FOGEND]),
		                      std::bit_cast<float>(rs[D3DRS_FOGDENSITY]), float(mode)};
		SendUniform4(program, program.fog, UNIFORM_FOG, fog, 1);
	}
	const float viewport[4] = {float(state.viewport.x), float(state.viewport.y), float(state.viewport.width),
	                           float(state.viewport.height)};
	SendUniform4(program, program.viewport, UNIFORM_VIEWPORT, viewport, 1);
	if (program.point >= 0)
	{
		const float point[8] = {std::bit_cast<float>(rs[D3DRS_POINTSIZE]),
		                        std::bit_cast<float>(rs[D3DRS_POINTSIZE_MIN]),
		                        std::bit_cast<float>(rs[D3DRS_POINTSIZE_MAX]),
		                        0.0f,
		                        std::bit_cast<float>(rs[D3DRS_POINTSCALE_A]),
		                        std::bit_cast<float>(rs[D3DRS_POINTSCALE_B]),
		                        std::bit_cast<float>(rs[D3DRS_POINTSCALE_C]),
		                        0.0f};
		SendUniform4(program, program.point, UNIFORM_POINT, point, 2);
	}
}

void CGlBackend::SendFixedColors(SProgram& program, const SDeviceState& state)
{
	float factor[4];
	ColorOf(state.renderStates[D3DRS_TEXTUREFACTOR], factor);
	SendUniform4(program, program.tfactor, UNIFORM_TFACTOR, factor, 1);
	if (program.fogColor >= 0)
	{
		float fogColor[4];
		ColorOf(state.renderStates[D3DRS_FOGCOLOR], fogColor);
		SendUniform4(program, program.fogColor, UNIFORM_FOG_COLOR, fogColor, 1);
	}
	const float alphaRef = float(state.renderStates[D3DRS_ALPHAREF] & 0xFF);
	if (program.alphaRef >= 0 && UniformChanged(program, UNIFORM_ALPHA_REF, &alphaRef, sizeof(alphaRef)))
		m_Gl.glUniform1fv(program.alphaRef, 1, &alphaRef);
	SendInteger(program, program.alphaFunc, UNIFORM_ALPHA_FUNC, GLint(state.renderStates[D3DRS_ALPHAFUNC]));
	const GLint units[4] = {0, 1, 2, 3};
	if (program.stages >= 0 && UniformChanged(program, UNIFORM_STAGES, units, sizeof(units)))
		m_Gl.glUniform1iv(program.stages, 4, units);
}

void CGlBackend::SendFixedLights(SProgram& program, const SDeviceState& state)
{
	float ambient[4];
	ColorOf(state.renderStates[D3DRS_AMBIENT], ambient);
	SendUniform4(program, program.ambient, UNIFORM_AMBIENT, ambient, 1);
	SendUniform4(program, program.materialDiffuse, UNIFORM_MATERIAL_DIFFUSE, &state.material.diffuse.r, 1);
	SendUniform4(program, program.materialAmbient, UNIFORM_MATERIAL_AMBIENT, &state.material.ambient.r, 1);
	SendUniform4(program, program.materialEmissive, UNIFORM_MATERIAL_EMISSIVE, &state.material.emissive.r, 1);
	float directions[MAX_LIGHTS * 4] = {};
	float diffuse[MAX_LIGHTS * 4] = {};
	GLint count = 0;
	for (int i = 0; i < MAX_LIGHTS; ++i)
	{
		if (!state.lightEnabled[i])
			continue;
		const SLight& light = state.lights[i];
		std::memcpy(directions + count * 4, &light.direction.x, sizeof(float) * 3);
		std::memcpy(diffuse + count * 4, &light.diffuse.r, sizeof(float) * 4);
		++count;
	}
	SendUniform4(program, program.lightDirection, UNIFORM_LIGHT_DIRECTION, directions, MAX_LIGHTS);
	SendUniform4(program, program.lightDiffuse, UNIFORM_LIGHT_DIFFUSE, diffuse, MAX_LIGHTS);
	SendInteger(program, program.lightCount, UNIFORM_LIGHT_COUNT, count);
}

void CGlBackend::BeginBatch(const SDrawCall& draw, const SDeviceState& state, const CEffect* effect,
                            const SEffectPass* pass)
{
	m_Batch.pending = true;
	m_Batch.transformed = (state.fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
	m_Batch.type = draw.primitiveType;
	m_Batch.fvf = state.fvf;
	m_Batch.stride = draw.stride;
	m_Batch.serial = state.serial;
	m_Batch.transformSerial = state.transformSerial;
	CopyStates(state, m_BatchState);
	m_Batch.effect = effect;
	m_Batch.pass = pass;
	m_Batch.effectSerial = CEffect::GetValueSerial();
	m_Batch.draws = 0;
	m_Batch.vertexCount = 0;
	m_Batch.vertices.clear();
	m_Batch.indices.clear();
	AppendToBatch(draw);
}

HRESULT CGlBackend::Present()
{
	FlushBatch();
	int width = 0;
	int height = 0;
	SDL_GL_GetDrawableSize(m_pWindow, &width, &height);
	Resolve();
	m_Gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Framebuffer);
	m_Gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
	m_Gl.glDisable(GL_SCISSOR_TEST);
	m_Gl.glBlitFramebuffer(0, 0, GLint(m_Width), GLint(m_Height), 0, 0, width, height, GL_COLOR_BUFFER_BIT,
	                       GL_NEAREST);
	SDL_GL_SwapWindow(m_pWindow);
	m_Gl.glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
	InvalidateCache();
	return D3D_OK;
}

void CGlBackend::ReadBackBuffer(std::vector<uint32_t>& pixels)
{
	FlushBatch();
	pixels.resize(size_t(m_Width) * m_Height);
	m_Scratch.resize(pixels.size());
	Resolve();
	m_Gl.glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
	m_Gl.glReadPixels(0, 0, GLsizei(m_Width), GLsizei(m_Height), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
	                  m_Scratch.data());
	// GL's rows run from the bottom up.
	for (uint32_t y = 0; y < m_Height; ++y)
		std::memcpy(&pixels[size_t(y) * m_Width], &m_Scratch[size_t(m_Height - 1 - y) * m_Width],
		            size_t(m_Width) * 4);
	InvalidateCache();
}

void CGlBackend::WriteBackBuffer(const std::vector<uint32_t>& pixels)
{
	if (pixels.size() != size_t(m_Width) * m_Height)
		return;
	FlushBatch();
	m_Scratch.resize(pixels.size());
	for (uint32_t y = 0; y < m_Height; ++y)
		std::memcpy(&m_Scratch[size_t(m_Height - 1 - y) * m_Width], &pixels[size_t(y) * m_Width],
		            size_t(m_Width) * 4);
	m_Gl.glActiveTexture(GL_TEXTURE0);
	m_Gl.glBindTexture(GL_TEXTURE_2D, m_ColorTexture);
	m_Gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(m_Width), GLsizei(m_Height), GL_BGRA,
	                     GL_UNSIGNED_INT_8_8_8_8_REV, m_Scratch.data());
	CopyIntoMultisampled();
	InvalidateCache();
}

void CGlBackend::ReadRenderTarget(CTexture& texture, uint32_t level, std::vector<uint32_t>& pixels)
{
	const uint32_t width = texture.GetLevelWidth(level);
	const uint32_t height = texture.GetLevelHeight(level);
	pixels.resize(size_t(width) * height);
	if (!texture.GetBackendHandle())
		return;
	FlushBatch();
	// A texture target holds the image's top in its first row: no flip.
	m_Gl.glBindFramebuffer(GL_FRAMEBUFFER, TargetFramebuffer(texture, level));
	m_Gl.glReadPixels(0, 0, GLsizei(width), GLsizei(height), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
	InvalidateCache();
}

void CGlBackend::SetGammaRamp(const SGammaRamp& ramp)
{
	// Windows that cannot take a ramp (a window system without gamma) keep theirs.
	SDL_SetWindowGammaRamp(m_pWindow, ramp.red, ramp.green, ramp.blue);
}

void CGlBackend::CreateTexture(CTexture& texture)
{
	FlushBatch();
	GLuint name = 0;
	m_Gl.glGenTextures(1, &name);
	texture.SetBackendHandle(name);
	const GLenum target = texture.IsVolume() ? GL_TEXTURE_3D : GL_TEXTURE_2D;
	m_Gl.glActiveTexture(GL_TEXTURE0);
	m_Gl.glBindTexture(target, name);
	// The texture's format is left to the driver (an unsized format): it takes one that
	// holds the texels as they are sent (8-bit BGRA), so that an upload copies them
	// without reordering the channels of every texel.
	for (uint32_t level = 0; level < texture.GetLevelCount(); ++level)
	{
		const GLsizei width = GLsizei(texture.GetLevelWidth(level));
		const GLsizei height = GLsizei(texture.GetLevelHeight(level));
		if (texture.IsVolume())
			m_Gl.glTexImage3D(target, GLint(level), GL_RGBA, width, height,
			                  GLsizei(std::max(1u, texture.GetDepth() >> level)), 0, GL_BGRA,
			                  GL_UNSIGNED_INT_8_8_8_8_REV, texture.GetLevelPixels(level).data());
		else
			m_Gl.glTexImage2D(target, GLint(level), GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
			                  texture.GetLevelPixels(level).data());
	}
	m_Gl.glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
	m_Gl.glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, GLint(texture.GetLevelCount()) - 1);
	if (texture.GetFormat() == D3DFMT_X8R8G8B8)
		m_Gl.glTexParameteri(target, GL_TEXTURE_SWIZZLE_A, GL_ONE);
	InvalidateCache();
}

void CGlBackend::UploadTexture(CTexture& texture, uint32_t level)
{
	FlushBatch();
	const GLenum target = texture.IsVolume() ? GL_TEXTURE_3D : GL_TEXTURE_2D;
	m_Gl.glActiveTexture(GL_TEXTURE0);
	m_Gl.glBindTexture(target, texture.GetBackendHandle());
	const GLsizei width = GLsizei(texture.GetLevelWidth(level));
	const GLsizei height = GLsizei(texture.GetLevelHeight(level));
	if (texture.IsVolume())
		m_Gl.glTexSubImage3D(target, GLint(level), 0, 0, 0, width, height,
		                     GLsizei(std::max(1u, texture.GetDepth() >> level)), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
		                     texture.GetLevelPixels(level).data());
	else
		m_Gl.glTexSubImage2D(target, GLint(level), 0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
		                     texture.GetLevelPixels(level).data());
	InvalidateCache();
}

namespace
{
int64_t RectArea(const SRect& rect)
{
	return int64_t(rect.right - rect.left) * int64_t(rect.bottom - rect.top);
}

SRect RectUnion(const SRect& a, const SRect& b)
{
	return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
	        std::max(a.bottom, b.bottom)};
}

// A call of its own costs about as much as copying this many texels more.
constexpr int64_t UPLOAD_CALL_TEXELS = 8192;
} // namespace

void CGlBackend::UploadTextureRect(CTexture& texture, uint32_t level, const SRect& rect, bool noOverwrite)
{
	if (texture.IsVolume() || !texture.GetBackendHandle())
	{
		UploadTexture(texture, level);
		return;
	}
	if (!noOverwrite)
	{
		FlushBatch();
		SendTextureRect(texture, level, rect);
		return;
	}
	// The draws still waiting do not read the rectangle: it may reach the driver with
	// those that follow, before the next draw is sent.
	int64_t asked = RectArea(rect);
	SRect merged = rect;
	for (size_t i = 0; i < m_PendingUploads.size();)
	{
		SPendingUpload& pending = m_PendingUploads[i];
		if (pending.texture == &texture && pending.level == level)
		{
			const SRect both = RectUnion(pending.rect, merged);
			if (RectArea(both) <= 2 * (pending.asked + asked) + UPLOAD_CALL_TEXELS)
			{
				merged = both;
				asked += pending.asked;
				pending = m_PendingUploads.back();
				m_PendingUploads.pop_back();
				i = 0;
				continue;
			}
		}
		++i;
	}
	m_PendingUploads.push_back({&texture, level, merged, asked});
}

void CGlBackend::SendPendingUploads()
{
	
	for (const SPendingUpload& pending : m_PendingUploads)
		SendTextureRect(*pending.texture, pending.level, pending.rect);
	m_PendingUploads.clear();
}

void CGlBackend::SendTextureRect(CTexture& texture, uint32_t level, const SRect& rect)
{
	if (!texture.GetBackendHandle())
		return;
	const uint32_t width = texture.GetLevelWidth(level);
	// A waiting batch draws with the bindings it was given: unit 0 gets its texture back.
	const uint32_t unit = m_Applied.activeUnit;
	const uint32_t bound = m_Applied.texture2D[0];
	// The upload goes to the texture bound to the active unit.
	SetActiveUnit(0);
	BindUnitTexture(0, GL_TEXTURE_2D, GLuint(texture.GetBackendHandle()));
	m_Gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(width));
	m_Gl.glTexSubImage2D(GL_TEXTURE_2D, GLint(level), rect.left, rect.top, rect.right - rect.left,
	                     rect.bottom - rect.top, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
	                     texture.GetLevelPixels(level).data() + size_t(rect.top) * width + size_t(rect.left));
	m_Gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
	if (bound != UNKNOWN)
		BindUnitTexture(0, GL_TEXTURE_2D, bound);
	if (unit != UNKNOWN)
		SetActiveUnit(int(unit));
}

void CGlBackend::DestroyTexture(CTexture& texture)
{
	FlushBatch();
	GLuint name = texture.GetBackendHandle();
	for (auto target = m_Targets.begin(); target != m_Targets.end();)
	{
		if (target->first.first != name)
		{
			++target;
			continue;
		}
		m_Gl.glDeleteFramebuffers(1, &target->second.framebuffer);
		m_Gl.glDeleteRenderbuffers(1, &target->second.depth);
		target = m_Targets.erase(target);
	}
	if (name)
		m_Gl.glDeleteTextures(1, &name);
	texture.SetBackendHandle(0);
	// GL may hand the deleted names out again.
	InvalidateCache();
}

bool CGlBackend::CompileEffect(CEffect& effect, CString& messages)
{
	FlushBatch();
	std::string declarations;
	for (const SEffectParameter& parameter : effect.GetParameters())
		declarations += parameter.declaration.GetStdString() + "\n";
	SEffectData data;
	data.samplers.assign(effect.GetParameters().size(), 0);
	uint32_t index = 0;
	for (SEffectTechnique& technique : effect.GetTechniques())
	{
		for (SEffectPass& pass : technique.passes)
		{
			const std::string vertex = std::string(PRELUDE) + declarations +
			                           effect.GetVertexShaders().at(pass.vertexShader).GetStdString();
			const std::string fragment = "#version 330 core\n" + declarations +
			                             effect.GetFragmentShaders().at(pass.fragmentShader).GetStdString();
			SProgram program;
			program.program = Compile(vertex, fragment, messages);
			if (!program.program)
			{
				for (SProgram& made : data.passes)
					m_Gl.glDeleteProgram(made.program);
				return false;
			}
			program.clipFix = m_Gl.glGetUniformLocation(program.program, "dx_ClipFix");
			std::vector<uint32_t> sizes{16};
			for (const SEffectParameter& parameter : effect.GetParameters())
			{
				program.parameters.push_back(m_Gl.glGetUniformLocation(program.program, parameter.name.GetCharPtr()));
				sizes.push_back(EffectUniformBytes(parameter));
			}
			PrepareUniformCache(program, sizes.data(), sizes.size());
			pass.backendProgram = index++;
			data.passes.push_back(std::move(program));
		}
	}
	const std::vector<SEffectParameter>& parameters = effect.GetParameters();
	for (size_t i = 0; i < parameters.size(); ++i)
	{
		if (parameters[i].type != EEffectParameterType::Sampler2D &&
		    parameters[i].type != EEffectParameterType::Sampler3D)
			continue;
		uint32_t states[SAMPLER_STATE_LIMIT] = {};
		states[D3DSAMP_ADDRESSU] = states[D3DSAMP_ADDRESSV] = states[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
		states[D3DSAMP_MINFILTER] = states[D3DSAMP_MAGFILTER] = D3DTEXF_LINEAR;
		states[D3DSAMP_MAXANISOTROPY] = 1;
		for (const SEffectSampler& sampler : effect.GetSamplers())
			if (sampler.name == parameters[i].name)
				for (const SEffectState& state : sampler.states)
					states[state.id] = state.value;
		m_Gl.glGenSamplers(1, &data.samplers[i]);
		ApplySampler(data.samplers[i], states);
	}
	DestroyEffect(effect);
	m_Effects[&effect] = std::move(data);
	return true;
}

void CGlBackend::DestroyEffect(CEffect& effect)
{
	FlushBatch();
	const auto found = m_Effects.find(&effect);
	if (found == m_Effects.end())
		return;
	for (SProgram& program : found->second.passes)
		m_Gl.glDeleteProgram(program.program);
	for (GLuint sampler : found->second.samplers)
		if (sampler)
			m_Gl.glDeleteSamplers(1, &sampler);
	m_Effects.erase(found);
	// GL may hand the deleted names out again.
	InvalidateCache();
}

class CGlAdapterSource : public IAdapterSource
{
public:
	CGlAdapterSource() : m_Probe(CachedProbe()) {}
	uint32_t GetAdapterCount() override { return 1; }
	bool GetAdapterIdentifier(uint32_t adapter, SAdapterIdentifier& identifier) override
	{
		if (adapter != 0)
			return false;
		identifier = SAdapterIdentifier();
		identifier.description = m_Probe.available ? m_Probe.renderer : CString("OpenGL 3.3 not available");
		identifier.driver = m_Probe.available ? m_Probe.vendor + " " + m_Probe.version : CString("none");
		identifier.deviceIdentifier = "{00000000-0000-0000-0000-000000000000}";
		return true;
	}
	std::vector<SDisplayModeDx> GetModes(uint32_t) override
	{
		std::vector<SDisplayModeDx> modes;
		const int count = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetNumDisplayModes(0) : 0;
		for (int i = 0; i < count; ++i)
		{
			SDL_DisplayMode mode{};
			if (SDL_GetDisplayMode(0, i, &mode) == 0)
				modes.push_back(SDisplayModeDx{uint32_t(mode.w), uint32_t(mode.h),
				                               uint32_t(mode.refresh_rate ? mode.refresh_rate : 60), D3DFMT_X8R8G8B8});
		}
		return modes;
	}
	SDisplayModeDx GetCurrentMode(uint32_t) override
	{
		SDL_DisplayMode mode{};
		if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetDesktopDisplayMode(0, &mode) != 0)
			return SDisplayModeDx{1024, 768, 60, D3DFMT_X8R8G8B8};
		return SDisplayModeDx{uint32_t(mode.w), uint32_t(mode.h), uint32_t(mode.refresh_rate ? mode.refresh_rate : 60),
		                      D3DFMT_X8R8G8B8};
	}
	uint32_t GetMultiSampleQualityLevels(uint32_t, uint32_t samples, bool) override
	{
		return m_Probe.available && int(samples) <= m_Probe.maxSamples ? 1 : 0;
	}
	bool SupportsFormat(uint32_t format) override
	{
		return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 || format == D3DFMT_D24S8 ||
		       format == D3DFMT_D16 || format == D3DFMT_R32F || format == D3DFMT_R16F;
	}
	SCaps GetCaps(uint32_t) override
	{
		SCaps caps;
		caps.maxAnisotropy = uint32_t(m_Probe.maxAnisotropy);
		return caps;
	}
	uint64_t GetVideoMemory() override { return m_Probe.videoMemory; }
	std::unique_ptr<IDeviceBackend> CreateBackend(uint32_t, SDL_Window* window, const SPresentParameters&) override
	{
		if (!m_Probe.available)
		{
			LOG_STREAM(LOG_MORVANDELL_ERROR) << "OpenGL device: no OpenGL 3.3 core context can be made here\n";
			return nullptr;
		}
		if (!window)
			return nullptr;
		return std::make_unique<CGlBackend>(window);
	}
	bool SupportsResourceQuery() override { return true; }

private:
	SGlProbe m_Probe;
};
} // namespace

void PrepareOpenGlDriver()
{
	// Mesa reads the option when a display's first OpenGL window or context is made; a
	// value the user set stays.
	setenv("mesa_glthread", "true", 0);
}

bool IsOpenGlAvailable()
{
	return CachedProbe().available;
}

std::unique_ptr<IAdapterSource> CreateGlAdapterSource()
{
	return std::make_unique<CGlAdapterSource>();
}
