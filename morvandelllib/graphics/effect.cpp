/*
 * Loads an effect from a text file and runs its passes on a device. D3DXCreateEffectFromFile reads
 * the file, Parse splits it into shaders, parameters, samplers and techniques, and the back end
 * then compiles the result. Drawing follows a fixed order: Begin, then BeginPass and EndPass for
 * each pass, then End, which puts back the device states that Begin saved. Parameter values are
 * kept as floats or a texture, either owned by the effect or held in a pool that several effects
 * share. Changes to values, technique or active pass raise the common counter s_ValueSerial.
 */
#include "graphics/effect.h"

#include "graphics/d3dxtexture.h"
#include "log/logstream.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

namespace
{
// Parameter handles count up from 1 and technique handles from 0x10001, so the two kinds stay
// apart while there are at most 0x10000 parameters. Zero means "no handle" for both.
constexpr D3DXHANDLE TECHNIQUE_BASE = 0x10000;

CString NumberText(int number)
{
	return CString(std::to_string(number));
}

// Kind 0 is a render state and kind 1 a sampler state. The id alone is ambiguous: 7 is ZEnable as
// a render state but MipFilter as a sampler state, so both fields must travel together.
struct SStateName
{
	const char* name;
	uint32_t kind;
	uint32_t id;
};

const SStateName STATE_NAMES[] = {
    {"ZEnable", 0, D3DRS_ZENABLE},
    {"ZWriteEnable", 0, D3DRS_ZWRITEENABLE},
    {"ZFunc", 0, D3DRS_ZFUNC},
    {"AlphaBlendEnable", 0, D3DRS_ALPHABLENDENABLE},
    {"SrcBlend", 0, D3DRS_SRCBLEND},
    {"DestBlend", 0, D3DRS_DESTBLEND},
    {"BlendOp", 0, D3DRS_BLENDOP},
    {"AlphaTestEnable", 0, D3DRS_ALPHATESTENABLE},
    {"AlphaRef", 0, D3DRS_ALPHAREF},
    {"AlphaFunc", 0, D3DRS_ALPHAFUNC},
    {"CullMode", 0, D3DRS_CULLMODE},
    {"FillMode", 0, D3DRS_FILLMODE},
    {"FogEnable", 0, D3DRS_FOGENABLE},
    {"Lighting", 0, D3DRS_LIGHTING},
    {"ColorWriteEnable", 0, D3DRS_COLORWRITEENABLE},
    {"ScissorTestEnable", 0, D3DRS_SCISSORTESTENABLE},
    {"DepthBias", 0, D3DRS_DEPTHBIAS},
    {"AddressU", 1, D3DSAMP_ADDRESSU},
    {"AddressV", 1, D3DSAMP_ADDRESSV},
    {"AddressW", 1, D3DSAMP_ADDRESSW},
    {"MagFilter", 1, D3DSAMP_MAGFILTER},
    {"MinFilter", 1, D3DSAMP_MINFILTER},
    {"MipFilter", 1, D3DSAMP_MIPFILTER},
    {"MaxAnisotropy", 1, D3DSAMP_MAXANISOTROPY},
};

struct SValueName
{
	const char* name;
	uint32_t value;
};

// One table serves all states, so a word has a single meaning here whatever state it is assigned
// to. A word that needs another number for some state has to be handled before the search, as
// ParseStateValue does for "None".
const SValueName VALUE_NAMES[] = {
    {"true", 1},
    {"false", 0},
    {"Zero", D3DBLEND_ZERO},
    {"One", D3DBLEND_ONE},
    {"SrcColor", D3DBLEND_SRCCOLOR},
    {"InvSrcColor", D3DBLEND_INVSRCCOLOR},
    {"SrcAlpha", D3DBLEND_SRCALPHA},
    {"InvSrcAlpha", D3DBLEND_INVSRCALPHA},
    {"DestAlpha", D3DBLEND_DESTALPHA},
    {"InvDestAlpha", D3DBLEND_INVDESTALPHA},
    {"DestColor", D3DBLEND_DESTCOLOR},
    {"InvDestColor", D3DBLEND_INVDESTCOLOR},
    {"None", D3DCULL_NONE},
    {"CW", D3DCULL_CW},
    {"CCW", D3DCULL_CCW},
    {"Solid", D3DFILL_SOLID},
    {"Wireframe", D3DFILL_WIREFRAME},
    {"Never", D3DCMP_NEVER},
    {"Less", D3DCMP_LESS},
    {"Equal", D3DCMP_EQUAL},
    {"LessEqual", D3DCMP_LESSEQUAL},
    {"Greater", D3DCMP_GREATER},
    {"NotEqual", D3DCMP_NOTEQUAL},
    {"GreaterEqual", D3DCMP_GREATEREQUAL},
    {"Always", D3DCMP_ALWAYS},
    {"Point", D3DTEXF_POINT},
    {"Linear", D3DTEXF_LINEAR},
    {"Anisotropic", D3DTEXF_ANISOTROPIC},
    {"Wrap", D3DTADDRESS_WRAP},
    {"Mirror", D3DTADDRESS_MIRROR},
    {"Clamp", D3DTADDRESS_CLAMP},
    {"Border", D3DTADDRESS_BORDER},
    {"Add", D3DBLENDOP_ADD},
};

// Values of a filter state are filters, not cull modes: "None" is 0 there.
bool ParseStateValue(const SStateName& state, const std::string& text, uint32_t& value)
{
	// Without this case "None" would be found in the table as D3DCULL_NONE, which is 1, and 1 as a
	// filter means point filtering.
	if (state.kind == 1 && (state.id == D3DSAMP_MAGFILTER || state.id == D3DSAMP_MINFILTER ||
	                        state.id == D3DSAMP_MIPFILTER) && text == "None")
	{
		value = D3DTEXF_NONE;
		return true;
	}
	for (const SValueName& entry : VALUE_NAMES)
	{
		if (text == entry.name)
		{
			value = entry.value;
			return true;
		}
	}
	// Base 0 lets the text choose its notation: "128" and "0x80" both give 128, while a leading
	// zero as in "010" is octal and gives 8.
	char* end = nullptr;
	const unsigned long number = std::strtoul(text.c_str(), &end, 0);
	// The number must use up the whole text, so "12abc" is refused. Empty text needs its own test
	// because it also leaves the end pointer at the terminator.
	if (text.empty() || *end != '\0')
		return false;
	value = static_cast<uint32_t>(number);
	return true;
}

// Splits at the first equals sign and matches the name with exact case: "ZFunc=LessEqual" becomes
// kind 0, id 23, value 4. A bad value can leave kind and id already written, so the state must be
// dropped when this returns false.
bool ParseState(const std::string& assignment, SEffectState& state)
{
	const size_t equals = assignment.find('=');
	if (equals == std::string::npos)
		return false;
	const std::string name = assignment.substr(0, equals);
	const std::string text = assignment.substr(equals + 1);
	for (const SStateName& entry : STATE_NAMES)
	{
		if (name == entry.name)
		{
			state.kind = entry.kind;
			state.id = entry.id;
			return ParseStateValue(entry, text, state.value);
		}
	}
	return false;
}

// Used for finding directives and pass lines only; the lines of a body are stored with their
// comments.
std::string StripComment(const std::string& line)
{
	const size_t comment = line.find("//");
	return comment == std::string::npos ? line : line.substr(0, comment);
}

std::vector<std::string> Words(const std::string& line)
{
	std::istringstream stream(line);
	std::vector<std::string> words;
	std::string word;
	while (stream >> word)
		words.push_back(word);
	return words;
}

// The number of floats one array element takes. Int and bool are stored as one float, and samplers
// also fall to the default of one.
uint32_t FloatCount(EEffectParameterType type)
{
	switch (type)
	{
	case EEffectParameterType::Vec2:
		return 2;
	case EEffectParameterType::Vec3:
		return 3;
	case EEffectParameterType::Vec4:
		return 4;
	case EEffectParameterType::Mat4:
		return 16;
	default:
		return 1;
	}
}

bool ParseType(const std::string& text, EEffectParameterType& type)
{
	static const std::pair<const char*, EEffectParameterType> TYPES[] = {
	    {"float", EEffectParameterType::Float},         {"vec2", EEffectParameterType::Vec2},
	    {"vec3", EEffectParameterType::Vec3},           {"vec4", EEffectParameterType::Vec4},
	    {"mat4", EEffectParameterType::Mat4},           {"int", EEffectParameterType::Int},
	    {"bool", EEffectParameterType::Bool},           {"sampler2D", EEffectParameterType::Sampler2D},
	    {"sampler3D", EEffectParameterType::Sampler3D},
	};
	for (const auto& [name, value] : TYPES)
	{
		if (text == name)
		{
			type = value;
			return true;
		}
	}
	return false;
}

std::string Trim(const std::string& text)
{
	const size_t first = text.find_first_not_of(" \t\r\n");
	if (first == std::string::npos)
		return std::string();
	const size_t last = text.find_last_not_of(" \t\r\n");
	return text.substr(first, last - first + 1);
}
} // namespace

CEffectPool::~CEffectPool() = default;

// The effect keeps a reference to the pool because its shared parameters point straight at values
// inside it. Without a pool, parameters from a "#shared" block get values of their own.
CEffect::CEffect(CDevice* device, CEffectPool* pool) : m_pDevice(device), m_pPool(pool)
{
	if (m_pPool)
		m_pPool->AddRef();
}

CEffect::~CEffect()
{
	// The back end is called while the members of the effect are still intact, so it can still
	// look up what it made for this effect.
	if (m_pDevice)
		m_pDevice->GetBackend().DestroyEffect(*this);
	if (m_pPool)
		m_pPool->Release();
}

// Reads the statements of one parameter block, separated by semicolons; the last may leave its
// semicolon out. Parameters are appended in file order, and that order fixes their handles. Errors
// give the line where the block starts, not the line of the statement.
bool CEffect::ParseUniforms(const CString& block, bool shared, const CString& fileName, int line, CString& messages)
{
	const std::string text = block.GetStdString();
	size_t start = 0;
	while (start < text.size())
	{
		size_t end = text.find(';', start);
		if (end == std::string::npos)
			end = text.size();
		const std::string statement = Trim(text.substr(start, end - start));
		start = end + 1;
		if (statement.empty())
			continue;
		const size_t equals = statement.find('=');
		const std::string declaration = Trim(statement.substr(0, equals));
		const std::vector<std::string> words = Words(declaration);
		SEffectParameter parameter;
		// Exactly three words are required, so an array size must touch the name: "uniform vec4
		// tint[2]" passes, "uniform vec4 tint [2]" does not.
		if (words.size() != 3 || words[0] != "uniform" || !ParseType(words[1], parameter.type))
		{
			messages += fileName + "(" + NumberText(line) + "): error: not a parameter: " +
			            CString(statement.c_str()) + "\n";
			return false;
		}
		std::string name = words[2];
		const size_t bracket = name.find('[');
		if (bracket != std::string::npos)
		{
			// atoi stops at the closing bracket, so "bones[4]" gives 4. A size that is zero,
			// negative or not a number becomes 1, which keeps room for at least one element.
			parameter.arraySize = static_cast<uint32_t>(std::max(1, std::atoi(name.c_str() + bracket + 1)));
			name = name.substr(0, bracket);
		}
		parameter.name = name.c_str();
		parameter.shared = shared;
		// The stored declaration keeps the array size but drops the initial value.
		parameter.declaration = CString(declaration.c_str()) + ";";
		SEffectValue* value = nullptr;
		// A pool value is looked up by name, so effects that declare the same shared name use the
		// same storage, and a set through one is seen by the others.
		if (shared && m_pPool)
			value = &m_pPool->GetValue(parameter.name);
		else
		{
			// Each value is allocated separately, so the pointers held by parameters survive when
			// the vector grows.
			m_OwnValues.push_back(std::make_unique<SEffectValue>());
			value = m_OwnValues.back().get();
		}
		const size_t count = size_t(FloatCount(parameter.type)) * parameter.arraySize;
		// The storage only grows, since another effect in the pool may already have declared the
		// same name with a larger size. vec4[3] needs 4 * 3 = 12 floats, and new ones start at
		// zero.
		if (value->floats.size() < count)
			value->floats.resize(count, 0.0f);
		if (equals != std::string::npos)
		{
			// "= 0.5", "= vec4(1)" or "= vec4(1, 0, 0, 1)"
			std::string initial = Trim(statement.substr(equals + 1));
			// Keeps what stands between the brackets. In "vec4(1)" the opening bracket is at 4 and
			// the closing one at 6, so one character, "1", remains.
			const size_t open = initial.find('(');
			if (open != std::string::npos)
				initial = initial.substr(open + 1, initial.rfind(')') - open - 1);
			std::vector<float> numbers;
			std::istringstream stream(initial);
			std::string item;
			while (std::getline(stream, item, ','))
				numbers.push_back(static_cast<float>(std::atof(Trim(item).c_str())));
			// A single number fills the components of the first element only: "vec4(1)" sets four
			// ones, and later elements of an array are left alone. A longer list is copied in
			// order and cut off at the storage size.
			if (numbers.size() == 1)
				std::fill(value->floats.begin(), value->floats.begin() + FloatCount(parameter.type), numbers[0]);
			else
				std::copy_n(numbers.begin(), std::min(numbers.size(), value->floats.size()), value->floats.begin());
		}
		parameter.value = value;
		m_Parameters.push_back(parameter);
	}
	return true;
}

// Reads a line such as "pass P0 vertex=main fragment=tint ZEnable=false". Words are split at white
// space, so an assignment cannot have spaces around its equals sign. The pass joins the technique
// only after the whole line has been accepted.
bool CEffect::ParsePass(const CString& line, SEffectTechnique& technique, const CString& fileName, int lineNumber,
                        CString& messages)
{
	const std::vector<std::string> words = Words(line.GetStdString());
	SEffectPass pass;
	pass.name = words.size() > 1 ? words[1].c_str() : "";
	for (size_t i = 2; i < words.size(); ++i)
	{
		const std::string& word = words[i];
		// A match at position 0 means the word starts with the prefix; 7 and 9 are the lengths of
		// the two prefixes.
		if (word.rfind("vertex=", 0) == 0)
			pass.vertexShader = word.substr(7).c_str();
		else if (word.rfind("fragment=", 0) == 0)
			pass.fragmentShader = word.substr(9).c_str();
		else
		{
			SEffectState state;
			if (!ParseState(word, state))
			{
				messages += fileName + "(" + NumberText(lineNumber) + "): error: unknown pass state " +
				            CString(word.c_str()) + "\n";
				return false;
			}
			pass.states.push_back(state);
		}
	}
	// Both shaders must already be stored, so their sections have to stand above the technique in
	// the file. A pass that leaves out either shader is refused here too, because a stored shader
	// has a name.
	if (m_VertexShaders.find(pass.vertexShader) == m_VertexShaders.end() ||
	    m_FragmentShaders.find(pass.fragmentShader) == m_FragmentShaders.end())
	{
		messages += fileName + "(" + NumberText(lineNumber) + "): error: pass " + pass.name +
		            " names a shader the file does not define\n";
		return false;
	}
	technique.passes.push_back(pass);
	return true;
}

// Walks the file line by line. A line starting with '#' closes the running section and opens the
// next, and other lines are collected as its body, except in a technique, where each line is a
// pass. On failure the effect stays half filled and must be discarded.
bool CEffect::Parse(const CString& text, const CString& fileName, CString& messages)
{
	m_FileName = fileName;
	std::istringstream stream(text.GetStdString());
	std::string line;
	int lineNumber = 0;
	enum class ESection
	{
		None,
		Shared,
		Parameters,
		Vertex,
		Fragment,
		Technique,
	};
	ESection section = ESection::None;
	CString body;
	CString bodyName;
	int bodyLine = 0;
	bool sawHeader = false;
	// Stores the collected body according to the section it belongs to, so it has to run before
	// the section variable changes. Bodies outside the four stored kinds are dropped, and a
	// repeated shader name replaces the earlier text.
	auto finish = [&]() -> bool {
		bool ok = true;
		if (section == ESection::Shared || section == ESection::Parameters)
			ok = ParseUniforms(body, section == ESection::Shared, fileName, bodyLine, messages);
		else if (section == ESection::Vertex)
			m_VertexShaders[bodyName] = body;
		else if (section == ESection::Fragment)
			m_FragmentShaders[bodyName] = body;
		body = CString();
		return ok;
	};
	while (std::getline(stream, line))
	{
		++lineNumber;
		// getline leaves the carriage return of a Windows line ending in place; it is removed so
		// that it does not end up in shader text.
		if (!line.empty() && line.back() == '\r')
			line.pop_back();
		const std::string directive = Trim(StripComment(line));
		// This test also applies inside shader bodies, so a preprocessor line such as "#define" is
		// taken as a directive and ends in the unknown-directive error.
		if (!directive.empty() && directive[0] == '#')
		{
			const std::vector<std::string> words = Words(directive);
			const std::string& keyword = words[0];
			if (keyword == "#effect")
			{
				sawHeader = words.size() == 2 && words[1] == "1";
				if (!sawHeader)
				{
					messages += fileName + "(" + NumberText(lineNumber) + "): error: unknown effect version\n";
					return false;
				}
				continue;
			}
			// Leaving the loop without a header leads to the "not an effect file" message below,
			// the same way out as for ordinary text before the header.
			if (!sawHeader)
				break;
			if (!finish())
				return false;
			bodyLine = lineNumber + 1;
			if (keyword == "#shared")
				section = ESection::Shared;
			else if (keyword == "#parameters")
				section = ESection::Parameters;
			else if ((keyword == "#vertex" || keyword == "#fragment") && words.size() == 2)
			{
				section = keyword == "#vertex" ? ESection::Vertex : ESection::Fragment;
				bodyName = words[1].c_str();
			}
			else if (keyword == "#technique" && words.size() == 2)
			{
				section = ESection::Technique;
				m_Techniques.push_back(SEffectTechnique{words[1].c_str(), {}});
			}
			else if (keyword == "#sampler" && words.size() >= 2)
			{
				// A sampler is complete on its own line, so no section is open afterwards and text
				// up to the next directive is ignored.
				section = ESection::None;
				SEffectSampler sampler;
				sampler.name = words[1].c_str();
				for (size_t i = 2; i < words.size(); ++i)
				{
					SEffectState state;
					// ParseState accepts render states as well, so the kind is tested to keep them
					// out of a sampler.
					if (!ParseState(words[i], state) || state.kind != 1)
					{
						messages += fileName + "(" + NumberText(lineNumber) + "): error: unknown sampler state " +
						            CString(words[i].c_str()) + "\n";
						return false;
					}
					sampler.states.push_back(state);
				}
				m_Samplers.push_back(sampler);
			}
			else
			{
				messages += fileName + "(" + NumberText(lineNumber) + "): error: unknown directive " +
				            CString(directive.c_str()) + "\n";
				return false;
			}
			continue;
		}
		if (!sawHeader)
		{
			if (directive.empty())
				continue;
			break;
		}
		if (section == ESection::Technique)
		{
			if (directive.empty())
				continue;
			if (directive.rfind("pass ", 0) != 0)
			{
				messages += fileName + "(" + NumberText(lineNumber) + "): error: expected a pass\n";
				return false;
			}
			// The last technique is the one that opened this section, so the list cannot be empty
			// here.
			if (!ParsePass(directive.c_str(), m_Techniques.back(), fileName, lineNumber, messages))
				return false;
			continue;
		}
		// The original line is kept, blank lines included, so line n of a shader body lies n - 1
		// lines below the first body line in the file.
		body += line.c_str();
		body += "\n";
	}
	if (!sawHeader)
	{
		messages += fileName + "(1): error: not an effect file (no \"#effect 1\")\n";
		return false;
	}
	// The last section has no directive after it to close it, so it is stored here.
	if (!finish())
		return false;
	if (m_Techniques.empty())
	{
		messages += fileName + "(" + NumberText(lineNumber) + "): error: the effect has no technique\n";
		return false;
	}
	for (const SEffectTechnique& technique : m_Techniques)
	{
		if (technique.passes.empty())
		{
			messages += fileName + ": error: technique " + technique.name + " has no pass\n";
			return false;
		}
	}
	// The first technique is current until SetTechnique chooses another.
	m_CurrentTechnique = TECHNIQUE_BASE + 1;
	return true;
}

// Handle 1 is the first parameter. Zero and handles past the end give null, which callers turn
// into D3DERR_INVALIDCALL.
const SEffectParameter* CEffect::FindParameter(D3DXHANDLE handle) const
{
	if (handle == 0 || handle > m_Parameters.size())
		return nullptr;
	return &m_Parameters[handle - 1];
}

SEffectParameter* CEffect::FindParameter(D3DXHANDLE handle)
{
	if (handle == 0 || handle > m_Parameters.size())
		return nullptr;
	return &m_Parameters[handle - 1];
}

// The unnamed parent handle is ignored because parameters form one flat list. If a name occurs
// twice, the first one is returned.
D3DXHANDLE CEffect::GetParameterByName(D3DXHANDLE, const char* name) const
{
	for (size_t i = 0; i < m_Parameters.size(); ++i)
		if (m_Parameters[i].name == name)
			return i + 1;
	return 0;
}

D3DXHANDLE CEffect::GetTechniqueByName(const char* name) const
{
	for (size_t i = 0; i < m_Techniques.size(); ++i)
		if (m_Techniques[i].name == name)
			return TECHNIQUE_BASE + i + 1;
	return 0;
}

D3DXHANDLE CEffect::GetTechnique(uint32_t index) const
{
	return index < m_Techniques.size() ? TECHNIQUE_BASE + index + 1 : 0;
}

HRESULT CEffect::SetTechnique(D3DXHANDLE technique)
{
	// Refused between Begin and End, since the saved states and the pass numbers belong to the
	// technique that was current at Begin.
	if (technique <= TECHNIQUE_BASE || technique > TECHNIQUE_BASE + m_Techniques.size() || m_InBegin)
		return D3DERR_INVALIDCALL;
	m_CurrentTechnique = technique;
	++s_ValueSerial;
	return D3D_OK;
}

HRESULT CEffect::ValidateTechnique(D3DXHANDLE technique) const
{
	if (technique <= TECHNIQUE_BASE || technique > TECHNIQUE_BASE + m_Techniques.size())
		return D3DERR_INVALIDCALL;
	return D3D_OK;
}

// Steps through the techniques in file order and treats each as valid. Starting from 0 gives
// 0x10001, which then gives 0x10002; past the last one the result is handle 0 with D3D_OK, so the
// caller must test the handle to stop.
HRESULT CEffect::FindNextValidTechnique(D3DXHANDLE technique, D3DXHANDLE* next) const
{
	if (!next)
		return D3DERR_INVALIDCALL;
	const size_t start = technique > TECHNIQUE_BASE ? technique - TECHNIQUE_BASE : 0;
	if (start >= m_Techniques.size())
	{
		*next = 0;
		return D3D_OK;
	}
	*next = TECHNIQUE_BASE + start + 1;
	return D3D_OK;
}

// The common path of the numeric setters. Surplus values are dropped, and if fewer are given the
// remaining floats keep their old values; neither case is an error.
HRESULT CEffect::SetFloats(D3DXHANDLE handle, const float* values, uint32_t count)
{
	SEffectParameter* parameter = FindParameter(handle);
	if (!parameter || parameter->type == EEffectParameterType::Sampler2D ||
	    parameter->type == EEffectParameterType::Sampler3D)
		return D3DERR_INVALIDCALL;
	std::vector<float>& floats = parameter->value->floats;
	const size_t written = std::min<size_t>(count, floats.size());
	// Comparing bytes leaves the serial alone when nothing changed. It also treats 0.0 and -0.0 as
	// different, and a NaN as equal to an identical NaN.
	if (written > 0 && std::memcmp(floats.data(), values, written * sizeof(float)) != 0)
	{
		std::copy_n(values, written, floats.begin());
		++s_ValueSerial;
	}
	return D3D_OK;
}

HRESULT CEffect::GetFloats(D3DXHANDLE handle, float* values, uint32_t count) const
{
	const SEffectParameter* parameter = FindParameter(handle);
	// Stricter than SetFloats: asking for more floats than are stored fails and leaves the output
	// untouched.
	if (!parameter || parameter->value->floats.size() < count)
		return D3DERR_INVALIDCALL;
	std::copy_n(parameter->value->floats.begin(), count, values);
	return D3D_OK;
}

// The sixteen floats are copied in memory order, without transposing.
HRESULT CEffect::SetMatrix(D3DXHANDLE parameter, const CMatrix4x4& matrix)
{
	return SetFloats(parameter, &matrix.m[0][0], 16);
}

HRESULT CEffect::SetMatrixArray(D3DXHANDLE parameter, const CMatrix4x4* matrices, uint32_t count)
{
	return SetFloats(parameter, &matrices[0].m[0][0], count * 16);
}

HRESULT CEffect::SetFloat(D3DXHANDLE parameter, float value)
{
	return SetFloats(parameter, &value, 1);
}

HRESULT CEffect::SetVector(D3DXHANDLE parameter, const CVector4& value)
{
	const float values[4] = {value.x, value.y, value.z, value.w};
	const SEffectParameter* found = FindParameter(parameter);
	// Only as many components as the type has are written. For an array of vec3, a fourth float
	// would land in the x of the second element.
	return SetFloats(parameter, values, found ? FloatCount(found->type) : 4);
}

HRESULT CEffect::SetVectorArray(D3DXHANDLE parameter, const CVector4* values, uint32_t count)
{
	static_assert(sizeof(CVector4) == 4 * sizeof(float), "a vector is four floats");
	// An empty array returns before its first element is touched, and so before the handle is
	// checked. Otherwise the vectors are written back to back, four floats each, starting at
	// element 0.
	return count == 0 ? D3D_OK : SetFloats(parameter, &values[0].x, count * 4);
}

// Integers are held as floats, so they are exact only up to a magnitude of 16777216; beyond that
// some are rounded.
HRESULT CEffect::SetInt(D3DXHANDLE parameter, int value)
{
	return SetFloat(parameter, static_cast<float>(value));
}

HRESULT CEffect::SetBool(D3DXHANDLE parameter, bool value)
{
	return SetFloat(parameter, value ? 1.0f : 0.0f);
}

HRESULT CEffect::SetTexture(D3DXHANDLE handle, CTexture* texture)
{
	SEffectParameter* parameter = FindParameter(handle);
	if (!parameter || (parameter->type != EEffectParameterType::Sampler2D &&
	                   parameter->type != EEffectParameterType::Sampler3D))
		return D3DERR_INVALIDCALL;
	if (parameter->value->texture != texture)
	{
		parameter->value->texture = texture;
		++s_ValueSerial;
	}
	return D3D_OK;
}

HRESULT CEffect::GetMatrix(D3DXHANDLE parameter, CMatrix4x4& matrix) const
{
	return GetFloats(parameter, &matrix.m[0][0], 16);
}

HRESULT CEffect::GetFloat(D3DXHANDLE parameter, float& value) const
{
	return GetFloats(parameter, &value, 1);
}

HRESULT CEffect::GetVector(D3DXHANDLE handle, CVector4& value) const
{
	const SEffectParameter* parameter = FindParameter(handle);
	if (!parameter)
		return D3DERR_INVALIDCALL;
	// Missing components read as zero instead of failing: a vec2 holding 3 and 4 comes back as (3,
	// 4, 0, 0).
	float values[4] = {};
	std::copy_n(parameter->value->floats.begin(), std::min<size_t>(4, parameter->value->floats.size()), values);
	value = CVector4{values[0], values[1], values[2], values[3]};
	return D3D_OK;
}

HRESULT CEffect::GetInt(D3DXHANDLE parameter, int& value) const
{
	float number = 0.0f;
	const HRESULT result = GetFloats(parameter, &number, 1);
	// The conversion cuts off the fraction, so 2.9 reads as 2. On failure the output is still
	// written, as 0.
	value = static_cast<int>(number);
	return result;
}

HRESULT CEffect::GetBool(D3DXHANDLE parameter, bool& value) const
{
	float number = 0.0f;
	const HRESULT result = GetFloats(parameter, &number, 1);
	value = number != 0.0f;
	return result;
}

HRESULT CEffect::GetTexture(D3DXHANDLE handle, CTexture** texture) const
{
	const SEffectParameter* parameter = FindParameter(handle);
	if (!parameter || !texture)
		return D3DERR_INVALIDCALL;
	*texture = parameter->value->texture;
	return D3D_OK;
}

// Opens the effect for drawing without changing any device state yet. With flags 0 it records the
// present value of each state the technique will set, across all its passes, so that End can put
// them back; any other flags value turns this off.
HRESULT CEffect::Begin(uint32_t* passes, uint32_t flags)
{
	if (m_InBegin || !m_CurrentTechnique || !m_pDevice)
		return D3DERR_INVALIDCALL;
	const SEffectTechnique& technique = m_Techniques[m_CurrentTechnique - TECHNIQUE_BASE - 1];
	m_InBegin = true;
	m_SaveState = flags == 0;
	m_SavedStates.clear();
	if (m_SaveState)
	{
		for (const SEffectPass& pass : technique.passes)
		{
			for (const SEffectState& state : pass.states)
			{
				// The copy keeps kind and id, and the value is then replaced by what the device
				// holds now. Sampler states are read from sampler 0, the same one BeginPass
				// writes.
				SEffectState saved = state;
				if (state.kind == 0)
					m_pDevice->GetRenderState(state.id, &saved.value);
				else
					m_pDevice->GetSamplerState(0, state.id, &saved.value);
				m_SavedStates.push_back(saved);
			}
		}
	}
	if (passes)
		*passes = static_cast<uint32_t>(technique.passes.size());
	return D3D_OK;
}

HRESULT CEffect::BeginPass(uint32_t pass)
{
	// Passes do not nest: the previous one must be ended before the next begins.
	if (!m_InBegin || m_ActivePass >= 0)
		return D3DERR_INVALIDCALL;
	const SEffectTechnique& technique = m_Techniques[m_CurrentTechnique - TECHNIQUE_BASE - 1];
	if (pass >= technique.passes.size())
		return D3DERR_INVALIDCALL;
	m_ActivePass = static_cast<int>(pass);
	++s_ValueSerial;
	for (const SEffectState& state : technique.passes[pass].states)
	{
		if (state.kind == 0)
			m_pDevice->SetRenderState(state.id, state.value);
		else
			m_pDevice->SetSamplerState(0, state.id, state.value);
	}
	// Registers the effect in the device state as the active one; EndPass takes it out again.
	m_pDevice->GetMutableState().activeEffect = this;
	return D3D_OK;
}

// There is nothing to send, because the setters write directly into the stored values. It only
// reports whether a pass is active.
HRESULT CEffect::CommitChanges()
{
	return m_ActivePass >= 0 ? D3D_OK : D3DERR_INVALIDCALL;
}

// Ends the pass but leaves its render and sampler states on the device; they are restored in End.
HRESULT CEffect::EndPass()
{
	if (m_ActivePass < 0)
		return D3DERR_INVALIDCALL;
	m_ActivePass = -1;
	++s_ValueSerial;
	// Cleared only if this effect is still the registered one, so that another effect activated in
	// the meantime is not removed.
	if (m_pDevice->GetState().activeEffect == this)
		m_pDevice->GetMutableState().activeEffect = nullptr;
	return D3D_OK;
}

HRESULT CEffect::End()
{
	if (!m_InBegin)
		return D3DERR_INVALIDCALL;
	// A pass left open is closed first, so the device no longer names this effect when its states
	// are restored.
	if (m_ActivePass >= 0)
		EndPass();
	m_InBegin = false;
	// Restored in reverse, so a state set by two passes gets its first value back.
	for (auto it = m_SavedStates.rbegin(); it != m_SavedStates.rend(); ++it)
	{
		if (it->kind == 0)
			m_pDevice->SetRenderState(it->id, it->value);
		else
			m_pDevice->SetSamplerState(0, it->id, it->value);
	}
	m_SavedStates.clear();
	return D3D_OK;
}

// Null outside a pass. Technique changes are blocked between Begin and End, so the pass number
// always fits the current technique here.
const SEffectPass* CEffect::GetActivePass() const
{
	if (m_ActivePass < 0 || !m_CurrentTechnique)
		return nullptr;
	return &m_Techniques[m_CurrentTechnique - TECHNIQUE_BASE - 1].passes[size_t(m_ActivePass)];
}

// Creates, parses and compiles in one go, and hands out an effect only if all of it succeeded.
// Messages are written only when parsing or compiling fails; a file that cannot be read gives
// D3DERR_NOTFOUND alone.
HRESULT D3DXCreateEffectFromFile(CDevice* device, const CString& fileName, CEffectPool* pool, CEffect** effect,
                                 CString* messages)
{
	if (!effect)
		return D3DERR_INVALIDCALL;
	*effect = nullptr;
	std::vector<uint8_t> bytes;
	if (!ReadWholeFile(fileName, bytes))
		return D3DERR_NOTFOUND;
	const CString text(std::string(bytes.begin(), bytes.end()));
	CString errors;
	CEffect* created = new CEffect(device, pool);
	// Compiling comes second because it needs the parsed shaders. Without a device the effect is
	// only parsed; its parameters can be used, but Begin refuses to run.
	if (!created->Parse(text, fileName, errors) || (device && !device->GetBackend().CompileEffect(*created, errors)))
	{
		// The destructor may run here, so DestroyEffect has to accept an effect that was never
		// compiled or failed to compile.
		created->Release();
		if (messages)
			*messages = errors.IsEmpty() ? CString("unknown error") : errors;
		return D3DXERR_INVALIDDATA;
	}
	*effect = created;
	return D3D_OK;
}

// The pool starts out without a link to any effect. Effects join by being created with it, and
// each takes its own reference.
HRESULT D3DXCreateEffectPool(CEffectPool** pool)
{
	if (!pool)
		return D3DERR_INVALIDCALL;
	*pool = new CEffectPool();
	return D3D_OK;
}
