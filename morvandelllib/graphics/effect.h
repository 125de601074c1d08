#pragma once
// Shader effects: our own ".fx" format with GLSL 330 bodies, and the effect object
// the drawing code uses (parameters by name, techniques, passes with their states).
//
//     #effect 1
//     #shared                 parameters shared through the effect pool
//     uniform mat4 ViewMatrix; uniform mat4 ProjectionMatrix;
//     #parameters
//     uniform mat4 WorldViewProjectionMatrix; uniform sampler2D tex0; uniform vec4 Color = vec4(1);
//     #sampler tex0 MinFilter=Point MagFilter=Point AddressU=Clamp AddressV=Clamp
//     #vertex vs_main
//     layout(location = 0) in vec3 inPos; ... gl_Position = dx_clip(...); }
//     #fragment ps_main
//     out vec4 fragColor; void main() { fragColor = Color; }
//     #technique up
//     pass p0 vertex=vs_main fragment=ps_main ZEnable=false AlphaBlendEnable=true SrcBlend=SrcAlpha
//
// "//" starts a comment on the directive lines. The vertex and fragment bodies are
// compiled by the OpenGL back end after a prelude (dx_clip, which ends every vertex
// shader, and the declarations of the parameters); the null back end reads the file
// only. Samplers named dx_Stage0 ... dx_Stage7 read the texture of that device stage.
// Vertex attributes take the device's fixed locations: 0 POSITION, 1 BLENDWEIGHT,
// 2 BLENDINDICES, 3 NORMAL, 4 COLOR0, 5 COLOR1, 6-13 TEXCOORD0-7, 14 TANGENT.

#include "core/string.h"
#include "graphics/device.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// A parameter or technique of an effect; 0 is "none".
using D3DXHANDLE = uintptr_t;

enum class EEffectParameterType
{
	Float,
	Vec2,
	Vec3,
	Vec4,
	Mat4,
	Int,
	Bool,
	Sampler2D,
	Sampler3D,
};

struct SEffectValue
{
	std::vector<float> floats;
	CTexture* texture = nullptr; // not owned
};

struct SEffectParameter
{
	CString name;
	EEffectParameterType type = EEffectParameterType::Float;
	uint32_t arraySize = 1;
	bool shared = false;
	// The declaration as written (without its initialiser), for the program.
	CString declaration;
	SEffectValue* value = nullptr; // the effect's own, or the pool's for shared ones
};

struct SEffectState
{
	uint32_t kind = 0; // 0 render state, 1 sampler state
	uint32_t id = 0;
	uint32_t value = 0;
};

struct SEffectPass
{
	CString name;
	CString vertexShader;
	CString fragmentShader;
	std::vector<SEffectState> states;
	uint32_t backendProgram = 0;
};

struct SEffectTechnique
{
	CString name;
	std::vector<SEffectPass> passes;
};

struct SEffectSampler
{
	CString name;
	std::vector<SEffectState> states; // sampler states (kind 1)
};

// Values of the "#shared" parameters, common to every effect made with the pool.
class CEffectPool : public CUnknown
{
public:
	CEffectPool() = default;
	SEffectValue& GetValue(const CString& name) { return m_Values[name]; }

private:
	~CEffectPool() override;
	std::map<CString, SEffectValue> m_Values;
};

class CEffect : public CUnknown
{
public:
	// Reads an effect file's text. False with the reason ("file(line): ...").
	bool Parse(const CString& text, const CString& fileName, CString& messages);

	D3DXHANDLE GetParameterByName(D3DXHANDLE parent, const char* name) const;
	D3DXHANDLE GetTechniqueByName(const char* name) const;
	D3DXHANDLE GetTechnique(uint32_t index) const;
	HRESULT SetTechnique(D3DXHANDLE technique);
	D3DXHANDLE GetCurrentTechnique() const { return m_CurrentTechnique; }
	HRESULT ValidateTechnique(D3DXHANDLE technique) const;
	// The first valid technique after the given one (0: from the start).
	HRESULT FindNextValidTechnique(D3DXHANDLE technique, D3DXHANDLE* next) const;

	HRESULT SetMatrix(D3DXHANDLE parameter, const CMatrix4x4& matrix);
	HRESULT SetMatrixArray(D3DXHANDLE parameter, const CMatrix4x4* matrices, uint32_t count);
	HRESULT SetFloat(D3DXHANDLE parameter, float value);
	HRESULT SetVector(D3DXHANDLE parameter, const CVector4& value);
	// The first count entries of a vec4 array parameter.
	HRESULT SetVectorArray(D3DXHANDLE parameter, const CVector4* values, uint32_t count);
	HRESULT SetInt(D3DXHANDLE parameter, int value);
	HRESULT SetBool(D3DXHANDLE parameter, bool value);
	HRESULT SetTexture(D3DXHANDLE parameter, CTexture* texture);
	HRESULT GetMatrix(D3DXHANDLE parameter, CMatrix4x4& matrix) const;
	HRESULT GetFloat(D3DXHANDLE parameter, float& value) const;
	HRESULT GetVector(D3DXHANDLE parameter, CVector4& value) const;
	HRESULT GetInt(D3DXHANDLE parameter, int& value) const;
	HRESULT GetBool(D3DXHANDLE parameter, bool& value) const;
	HRESULT GetTexture(D3DXHANDLE parameter, CTexture** texture) const;

	// Flags 0 saves the device states the technique's passes set; End restores them.
	HRESULT Begin(uint32_t* passes, uint32_t flags);
	HRESULT BeginPass(uint32_t pass);
	HRESULT CommitChanges();
	HRESULT EndPass();
	HRESULT End();
	HRESULT OnLostDevice() { return D3D_OK; }
	HRESULT OnResetDevice() { return D3D_OK; }

	// For the back ends.
	const std::vector<SEffectParameter>& GetParameters() const { return m_Parameters; }
	std::vector<SEffectTechnique>& GetTechniques() { return m_Techniques; }
	const std::vector<SEffectSampler>& GetSamplers() const { return m_Samplers; }
	const std::map<CString, CString>& GetVertexShaders() const { return m_VertexShaders; }
	const std::map<CString, CString>& GetFragmentShaders() const { return m_FragmentShaders; }
	const CString& GetFileName() const { return m_FileName; }
	// The pass being drawn, or null.
	const SEffectPass* GetActivePass() const;
	CDevice* GetDevice() const { return m_pDevice; }
	uint32_t GetBackendData() const { return m_BackendData; }
	void SetBackendData(uint32_t data) { m_BackendData = data; }
	// Counts the changes of any effect's parameter values, textures, technique or pass
	// (shared values are seen by several effects): a back end that saw the same count
	// before two draws of one pass may draw them as one.
	static uint64_t GetValueSerial() { return s_ValueSerial; }

private:
	friend HRESULT D3DXCreateEffectFromFile(CDevice*, const CString&, CEffectPool*, CEffect**, CString*);
	CEffect(CDevice* device, CEffectPool* pool);
	~CEffect() override;
	const SEffectParameter* FindParameter(D3DXHANDLE handle) const;
	SEffectParameter* FindParameter(D3DXHANDLE handle);
	HRESULT SetFloats(D3DXHANDLE parameter, const float* values, uint32_t count);
	HRESULT GetFloats(D3DXHANDLE parameter, float* values, uint32_t count) const;
	bool ParseUniforms(const CString& block, bool shared, const CString& fileName, int line, CString& messages);
	bool ParsePass(const CString& line, SEffectTechnique& technique, const CString& fileName, int lineNumber,
	               CString& messages);

	CDevice* m_pDevice;
	CEffectPool* m_pPool;
	CString m_FileName;
	std::vector<SEffectParameter> m_Parameters;
	std::vector<std::unique_ptr<SEffectValue>> m_OwnValues;
	std::vector<SEffectTechnique> m_Techniques;
	std::vector<SEffectSampler> m_Samplers;
	std::map<CString, CString> m_VertexShaders;
	std::map<CString, CString> m_FragmentShaders;
	D3DXHANDLE m_CurrentTechnique = 0;
	int m_ActivePass = -1;
	bool m_InBegin = false;
	bool m_SaveState = false;
	std::vector<SEffectState> m_SavedStates;
	uint32_t m_BackendData = 0;
	static inline uint64_t s_ValueSerial = 0;
};

// Reads and prepares an effect file. A missing or unreadable file fails with empty
// messages; a file that does not parse or compile fails with the messages.
HRESULT D3DXCreateEffectFromFile(CDevice* device, const CString& fileName, CEffectPool* pool, CEffect** effect,
                                 CString* messages);
HRESULT D3DXCreateEffectPool(CEffectPool** pool);
