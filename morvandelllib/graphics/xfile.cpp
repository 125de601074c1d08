/*
 * Reads text-format models into frames, meshes, materials and animation sets by recursive descent.
 * ReadXFileFromDisc loads the file's bytes and passes them to ReadXFile, which runs one CXParser
 * over them. The parser moves a single cursor forward; each block method consumes its text from
 * the optional name to the closing brace and returns the finished structure. The first violation
 * throws SXError, which ReadXFile turns into an error text with a line number and an empty result.
 * Named top-level materials are remembered during the parse, so they must come before the meshes
 * that refer to them.
 */
#include "graphics/xfile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace
{
// The most vertices, faces, keys or corners one list may announce: far beyond any model
// of the game, and small enough that a damaged count cannot exhaust memory before the
// data runs out.
constexpr uint64_t MAX_COUNT = 1u << 22;

// Thrown by Fail and caught in ReadXFile; it does not leave this file.
struct SXError
{
	int line;
	std::string what;
};

// Holds pointers into the caller's text without copying it, so the text must outlive the parser.
// One object parses one text, as the cursor never goes back.
class CXParser
{
public:
	CXParser(const char* text, size_t size) : m_Text(text), m_End(text + size) {}

	void Parse(SXFile& file)
	{
		ParseHeader();
		while (!AtEnd())
		{
			const std::string keyword = Word("a template name");
			if (keyword == "Frame")
				file.frames.push_back(ParseFrame());
			else if (keyword == "Mesh")
			{
				// A mesh outside any frame is wrapped in an unnamed frame, so users of the result
				// find all meshes by walking the frames.
				SXFrame frame;
				frame.meshes.push_back(ParseMesh());
				file.frames.push_back(std::move(frame));
			}
			else if (keyword == "Material")
			{
				SXMaterial material = ParseMaterial();
				// A later material of the same name replaces the earlier one for the meshes that
				// follow; meshes already read keep their copy.
				m_Materials[material.name.GetStdString()] = material;
			}
			else if (keyword == "AnimationSet")
				file.animationSets.push_back(ParseAnimationSet());
			else if (keyword == "AnimTicksPerSecond")
			{
				OpenBlock();
				file.ticksPerSecond = static_cast<uint32_t>(Count("ticks per second"));
				if (file.ticksPerSecond == 0)
					Fail("ticks per second must not be 0");
				CloseBlock();
			}
			else if (keyword == "Header")
			{
				OpenBlock();
				// The three values are checked to be whole numbers and then dropped.
				for (int i = 0; i < 3; ++i)
					Count("header value");
				CloseBlock();
			}
			else
				Fail("unknown template '" + keyword + "'");
		}
	}

private:
	[[noreturn]] void Fail(const std::string& what) { throw SXError{m_Line, what}; }

	void ParseHeader()
	{
		SkipSpace();
		// The length test comes first because the comparisons read up to byte 12. The digits
		// between "xof " and "txt " and those after them are not compared.
		if (m_End - m_Text < 16 || std::strncmp(m_Text, "xof ", 4) != 0 || std::strncmp(m_Text + 8, "txt ", 4) != 0)
			Fail("not a text model (the first line must be \"xof 0303txt 0032\")");
		// Stops on the line break without consuming it, so that SkipSpace counts it and later
		// errors name the right line.
		while (m_Text < m_End && *m_Text != '\n')
			++m_Text;
	}

	// Skips blanks, separators and comments ("//" and "#" to the end of the line).
	void SkipSpace()
	{
		while (m_Text < m_End)
		{
			const char c = *m_Text;
			if (c == '\n')
			{
				++m_Line;
				++m_Text;
			}
			else if (c == ' ' || c == '\t' || c == '\r' || c == ',' || c == ';')
				++m_Text;
			else if (c == '#' || (c == '/' && m_Text + 1 < m_End && m_Text[1] == '/'))
				while (m_Text < m_End && *m_Text != '\n')
					++m_Text;
			else
				break;
		}
	}

	bool AtEnd()
	{
		SkipSpace();
		return m_Text >= m_End;
	}

	// Skips blanks but does not consume the character itself. At the end of the text it answers
	// false, so loops that wait for '}' go on to Word, which reports the early end.
	bool Peek(char c)
	{
		SkipSpace();
		return m_Text < m_End && *m_Text == c;
	}

	void Expect(char c, const char* what)
	{
		if (!Peek(c))
		{
			if (m_Text >= m_End)
				Fail(std::string("the file ends where ") + what + " was expected");
			Fail(std::string("expected ") + what);
		}
		++m_Text;
	}

	void OpenBlock() { Expect('{', "'{'"); }
	void CloseBlock() { Expect('}', "'}'"); }

	static bool IsWordChar(char c)
	{
		// Signs and the dot belong to words so that a number such as -1.5e+3 arrives in one piece
		// for Number.
		return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
		       c == '.' || c == '+';
	}

	std::string Word(const char* what)
	{
		SkipSpace();
		const char* start = m_Text;
		while (m_Text < m_End && IsWordChar(*m_Text))
			++m_Text;
		// An empty word is an error, so callers can rely on at least one character.
		if (m_Text == start)
		{
			if (m_Text >= m_End)
				Fail(std::string("the file ends where ") + what + " was expected");
			Fail(std::string("expected ") + what);
		}
		return std::string(start, m_Text);
	}

	// An optional name before a block's "{".
	CString OptionalName()
	{
		SkipSpace();
		// At the end of the text the name is simply empty; the OpenBlock that follows reports the
		// problem.
		if (m_Text < m_End && *m_Text != '{')
			return CString(Word("a name").c_str());
		return CString();
	}

	std::string Quoted(const char* what)
	{
		if (!Peek('"'))
			Fail(std::string("expected ") + what + " in double quotes");
		const char* start = ++m_Text;
		// A string may not run over a line break, which keeps a missing quote from swallowing the
		// rest of the file. There are no escapes: a backslash in a path stays as it is.
		while (m_Text < m_End && *m_Text != '"' && *m_Text != '\n')
			++m_Text;
		if (m_Text >= m_End || *m_Text != '"')
			Fail(std::string("unterminated ") + what);
		std::string text(start, m_Text);
		++m_Text;
		return text;
	}

	double Number(const char* what)
	{
		const std::string word = Word(what);
		char* end = nullptr;
		// strtod sets errno but does not clear it, so an old ERANGE would otherwise reject a good
		// number. The end pointer catches trailing characters, as in "1.5x".
		errno = 0;
		const double value = std::strtod(word.c_str(), &end);
		if (end != word.c_str() + word.size() || errno == ERANGE)
			Fail(std::string("expected ") + what + ", found '" + word + "'");
		return value;
	}

	float Float(const char* what) { return static_cast<float>(Number(what)); }

	// A whole number of at least 0 (and at most MAX_COUNT for counts).
	uint64_t Count(const char* what)
	{
		const std::string word = Word(what);
		uint64_t value = 0;
		for (char c : word)
		{
			if (c < '0' || c > '9')
				Fail(std::string("expected ") + what + ", found '" + word + "'");
			value = value * 10 + static_cast<uint64_t>(c - '0');
			// Checked after each digit, so the value is at most 4294967295 before the next
			// multiplication and cannot overflow 64 bits. Callers may cast the result to uint32_t
			// without loss.
			if (value > 0xFFFFFFFFu)
				Fail(std::string(what) + " out of range");
		}
		return value;
	}

	// A count of list entries: each entry takes at least two characters, so a count
	// beyond what the rest of the file can hold is damaged data.
	uint64_t ListCount(const char* what)
	{
		const uint64_t count = Count(what);
		// The + 1 allows for a last entry without a separator: with 9 characters left, at most 5
		// entries are accepted. This runs before callers size their vectors by the count.
		if (count > MAX_COUNT || count > static_cast<uint64_t>(m_End - m_Text) / 2 + 1)
			Fail(std::string(what) + " " + std::to_string(count) + " goes beyond the data");
		return count;
	}

	uint32_t Index(uint64_t limit, const char* what)
	{
		const uint64_t value = Count(what);
		// With a limit of 0 no index passes, so a face in a mesh without vertices fails here.
		if (value >= limit)
			Fail(std::string(what) + " " + std::to_string(value) + " beyond the list of " + std::to_string(limit));
		return static_cast<uint32_t>(value);
	}

	CMatrix4x4 Matrix()
	{
		CMatrix4x4 matrix;
		// Row by row: the first four numbers fill m[0][0] to m[0][3].
		for (int r = 0; r < 4; ++r)
			for (int c = 0; c < 4; ++c)
				matrix.m[r][c] = Float("a matrix element");
		return matrix;
	}

	SXFrame ParseFrame()
	{
		SXFrame frame;
		frame.name = OptionalName();
		OpenBlock();
		// Children, meshes and the matrix may come in any order. A second matrix replaces the
		// first, while children and meshes add up.
		while (!Peek('}'))
		{
			const std::string keyword = Word("a template name");
			if (keyword == "FrameTransformMatrix")
			{
				OpenBlock();
				frame.transform = Matrix();
				CloseBlock();
			}
			else if (keyword == "Frame")
				frame.children.push_back(ParseFrame());
			else if (keyword == "Mesh")
				frame.meshes.push_back(ParseMesh());
			else
				Fail("unknown template '" + keyword + "' in a frame");
		}
		CloseBlock();
		return frame;
	}

	// Positions and faces come first and in that order, because the later blocks are checked
	// against their counts. Those blocks may follow in any order; without MeshNormals or
	// MeshTextureCoords the matching vectors stay empty.
	SXMesh ParseMesh()
	{
		SXMesh mesh;
		mesh.name = OptionalName();
		OpenBlock();
		const uint64_t vertexCount = ListCount("vertex count");
		mesh.positions.resize(vertexCount);
		for (CVector3& position : mesh.positions)
		{
			position.x = Float("a vertex coordinate");
			position.y = Float("a vertex coordinate");
			position.z = Float("a vertex coordinate");
		}
		const uint64_t faceCount = ListCount("face count");
		// The corners of each face as given, for the normals' faces.
		std::vector<uint32_t> cornerCounts;
		cornerCounts.reserve(faceCount);
		for (uint64_t face = 0; face < faceCount; ++face)
		{
			const uint64_t corners = ListCount("corner count");
			// Also guarantees that the corner count less 2, used for the materials, is at least 1.
			if (corners < 3)
				Fail("a face needs at least 3 corners");
			cornerCounts.push_back(static_cast<uint32_t>(corners));
			const uint32_t first = Index(vertexCount, "vertex index");
			uint32_t previous = Index(vertexCount, "vertex index");
			// Splits the face into a fan around its first corner: corners 5 6 7 8 give the
			// triangles (5, 6, 7) and (5, 7, 8), so n corners make n - 2 triangles.
			for (uint64_t corner = 2; corner < corners; ++corner)
			{
				const uint32_t next = Index(vertexCount, "vertex index");
				mesh.triangles.insert(mesh.triangles.end(), {first, previous, next});
				previous = next;
			}
		}
		while (!Peek('}'))
		{
			const std::string keyword = Word("a template name");
			if (keyword == "MeshNormals")
				ParseNormals(mesh, cornerCounts);
			else if (keyword == "MeshTextureCoords")
			{
				OptionalName();
				OpenBlock();
				const uint64_t count = ListCount("texture coordinate count");
				// Coordinates belong to vertices by position: vertex i owns the values 2i and 2i +
				// 1, so the counts must agree.
				if (count != vertexCount)
					Fail("texture coordinate count " + std::to_string(count) + " differs from the vertex count");
				mesh.textureCoords.resize(count * 2);
				for (float& value : mesh.textureCoords)
					value = Float("a texture coordinate");
				CloseBlock();
			}
			else if (keyword == "MeshMaterialList")
				ParseMaterialList(mesh, cornerCounts);
			else if (keyword == "XSkinMeshHeader")
			{
				OptionalName();
				OpenBlock();
				for (int i = 0; i < 3; ++i)
					Count("a skin header value");
				CloseBlock();
			}
			else if (keyword == "SubMeshBones")
			{
				OptionalName();
				OpenBlock();
				const uint32_t material = static_cast<uint32_t>(Count("a material index"));
				const uint64_t count = ListCount("bone count");
				std::vector<CString> bones;
				for (uint64_t i = 0; i < count; ++i)
					bones.emplace_back(Quoted("a bone name").c_str());
				mesh.subMeshBones.emplace_back(material, std::move(bones));
				CloseBlock();
			}
			else if (keyword == "SkinWeights")
			{
				OptionalName();
				OpenBlock();
				SXSkinWeights skin;
				skin.boneName = Quoted("a bone name").c_str();
				const uint64_t count = ListCount("weight count");
				skin.vertices.resize(count);
				// All vertex indices come first, then all weights, then the offset matrix. Entry i
				// of one list belongs to entry i of the other.
				for (uint32_t& vertex : skin.vertices)
					vertex = Index(vertexCount, "weighted vertex");
				skin.weights.resize(count);
				for (float& weight : skin.weights)
					weight = Float("a weight");
				skin.offset = Matrix();
				CloseBlock();
				mesh.skinWeights.push_back(std::move(skin));
			}
			else
				Fail("unknown template '" + keyword + "' in a mesh");
		}
		CloseBlock();
		// Without a material list each triangle gets material 0, so triangleMaterials has one
		// entry per triangle either way.
		if (mesh.triangleMaterials.empty())
			mesh.triangleMaterials.assign(mesh.triangles.size() / 3, 0);
		return mesh;
	}

	// Turns normals given per face corner into one normal per vertex. When corners sharing a
	// vertex name different normals, the last one read wins; a vertex that no face uses keeps the
	// default CVector3.
	void ParseNormals(SXMesh& mesh, const std::vector<uint32_t>& cornerCounts)
	{
		OptionalName();
		OpenBlock();
		const uint64_t normalCount = ListCount("normal count");
		std::vector<CVector3> normals(normalCount);
		for (CVector3& normal : normals)
		{
			normal.x = Float("a normal coordinate");
			normal.y = Float("a normal coordinate");
			normal.z = Float("a normal coordinate");
		}
		const uint64_t faceCount = ListCount("normal face count");
		if (faceCount != cornerCounts.size())
			Fail("normal face count " + std::to_string(faceCount) + " differs from the face count");
		// Each corner's vertex takes the normal its corner names.
		mesh.normals.assign(mesh.positions.size(), CVector3{});
		size_t triangle = 0;
		for (uint64_t face = 0; face < faceCount; ++face)
		{
			const uint64_t corners = Count("corner count");
			// The fan below walks mesh.triangles in step with the faces, so one differing corner
			// count would shift the normals of all later faces.
			if (corners != cornerCounts[face])
				Fail("a normal face has " + std::to_string(corners) + " corners, its face " +
				     std::to_string(cornerCounts[face]));
			std::vector<uint32_t> normalIndices(corners);
			for (uint32_t& index : normalIndices)
				index = Index(normalCount, "normal index");
			// The fan of the face: corner 0, then k and k + 1.
			for (uint64_t k = 1; k + 1 < corners; ++k, ++triangle)
			{
				mesh.normals[mesh.triangles[triangle * 3]] = normals[normalIndices[0]];
				mesh.normals[mesh.triangles[triangle * 3 + 1]] = normals[normalIndices[k]];
				mesh.normals[mesh.triangles[triangle * 3 + 2]] = normals[normalIndices[k + 1]];
			}
		}
		CloseBlock();
	}

	// Expands materials per face to materials per triangle, then reads the materials themselves,
	// either inline or as "{ name }" references.
	void ParseMaterialList(SXMesh& mesh, const std::vector<uint32_t>& cornerCounts)
	{
		OptionalName();
		OpenBlock();
		const uint64_t materialCount = ListCount("material count");
		const uint64_t faceCount = ListCount("material face count");
		// One index for every face, or a single one for all of them.
		if (faceCount != cornerCounts.size() && faceCount != 1)
			Fail("material face count " + std::to_string(faceCount) + " differs from the face count");
		std::vector<uint32_t> faceMaterials(faceCount);
		for (uint32_t& material : faceMaterials)
			material = Index(materialCount == 0 ? 1 : materialCount, "material index");
		mesh.triangleMaterials.clear();
		// Repeats a face's material for each triangle of its fan: faces of 3 and 4 corners with
		// materials 0 and 1 give 0, 1, 1.
		for (size_t face = 0; face < cornerCounts.size(); ++face)
			mesh.triangleMaterials.insert(mesh.triangleMaterials.end(), cornerCounts[face] - 2,
			                              faceMaterials[faceCount == 1 ? 0 : face]);
		for (uint64_t i = 0; i < materialCount; ++i)
		{
			if (Peek('{'))
			{
				OpenBlock();
				const std::string name = Word("a material name");
				CloseBlock();
				const auto found = m_Materials.find(name);
				if (found == m_Materials.end())
					Fail("unknown material '" + name + "'");
				// The mesh gets its own copy. Materials written inline below are not entered in
				// m_Materials, so other meshes cannot refer to them.
				mesh.materials.push_back(found->second);
				continue;
			}
			const std::string keyword = Word("a material");
			if (keyword != "Material")
				Fail("expected a material, found '" + keyword + "'");
			mesh.materials.push_back(ParseMaterial());
		}
		CloseBlock();
	}

	SXMaterial ParseMaterial()
	{
		SXMaterial material;
		material.name = OptionalName();
		OpenBlock();
		// The colours and the power have no keywords, so their order is fixed: diffuse, power,
		// specular, emissive.
		for (float& value : material.diffuse)
			value = Float("a colour value");
		material.power = Float("the specular power");
		for (float& value : material.specular)
			value = Float("a colour value");
		for (float& value : material.emissive)
			value = Float("a colour value");
		while (!Peek('}'))
		{
			const std::string keyword = Word("a template name");
			if (keyword == "TextureLayer")
			{
				OptionalName();
				OpenBlock();
				const std::string type = Word("a layer type");
				const std::string file = Quoted("a texture file name");
				material.layers.emplace_back(CString(type.c_str()), CString(file.c_str()));
				CloseBlock();
				continue;
			}
			if (keyword != "TextureFilename")
				Fail("unknown template '" + keyword + "' in a material");
			OptionalName();
			OpenBlock();
			// A repeated TextureFilename replaces the earlier one, while TextureLayer entries add
			// up in file order.
			material.textureFile = Quoted("a texture file name").c_str();
			CloseBlock();
		}
		CloseBlock();
		return material;
	}

	SXAnimationSet ParseAnimationSet()
	{
		SXAnimationSet set;
		set.name = OptionalName();
		OpenBlock();
		while (!Peek('}'))
		{
			const std::string keyword = Word("a template name");
			if (keyword != "Animation")
				Fail("unknown template '" + keyword + "' in an animation set");
			set.animations.push_back(ParseAnimation());
		}
		CloseBlock();
		return set;
	}

	SXAnimation ParseAnimation()
	{
		SXAnimation animation;
		OptionalName();
		OpenBlock();
		while (!Peek('}'))
		{
			// A bare brace holds the name of the frame that the animation moves; it may stand
			// before or after the keys.
			if (Peek('{'))
			{
				OpenBlock();
				animation.frameName = Word("a frame name").c_str();
				CloseBlock();
				continue;
			}
			const std::string keyword = Word("a template name");
			if (keyword == "AnimationOptions")
			{
				OpenBlock();
				Count("an animation option");
				Count("an animation option");
				CloseBlock();
				continue;
			}
			if (keyword != "AnimationKey")
				Fail("unknown template '" + keyword + "' in an animation");
			OptionalName();
			OpenBlock();
			const uint64_t type = Count("a key type");
			const uint64_t keys = ListCount("key count");
			static const uint64_t SIZES[] = {4, 3, 3, 0, 16};
			// Must come before SIZES is indexed; it also keeps the 0 entry for type 3 out of use.
			if (type > 4 || type == 3)
				Fail("unknown key type " + std::to_string(type));
			for (uint64_t k = 0; k < keys; ++k)
			{
				const uint32_t time = static_cast<uint32_t>(Count("a key time"));
				const uint64_t values = Count("a value count");
				// Each key repeats its number of values: 4 for a rotation, 3 for a scale or
				// translation, 16 for a matrix. Checking it catches a key that is out of step with
				// its type.
				if (values != SIZES[type])
					Fail("a key of type " + std::to_string(type) + " has " + std::to_string(SIZES[type]) + " values");
				if (type == 0)
				{
					CQuaternion q;
					// The file gives w first, so the order of these reads matters.
					q.w = Float("a key value");
					q.x = Float("a key value");
					q.y = Float("a key value");
					q.z = Float("a key value");
					animation.rotations.push_back({time, q});
				}
				else if (type == 4)
					animation.matrices.push_back({time, Matrix()});
				else
				{
					CVector3 v;
					v.x = Float("a key value");
					v.y = Float("a key value");
					v.z = Float("a key value");
					(type == 1 ? animation.scales : animation.translations).push_back({time, v});
				}
			}
			CloseBlock();
		}
		CloseBlock();
		if (animation.frameName.IsEmpty())
			Fail("an animation names no frame");
		return animation;
	}

	const char* m_Text;
	const char* m_End;
	int m_Line = 1;
	std::map<std::string, SXMaterial> m_Materials;
};
} // namespace

// Returns true with the file filled, or false with the file empty and the error set; on success
// the error text is left alone. Only SXError is caught here, so an exception such as
// std::bad_alloc passes to the caller.
bool ReadXFile(const char* text, size_t size, SXFile& file, CString& error)
{
	file = SXFile();
	try
	{
		CXParser parser(text, size);
		parser.Parse(file);
		return true;
	}
	catch (const SXError& failure)
	{
		// Drops the frames and sets read before the failure, so callers do not see half a model.
		file = SXFile();
		error = CString(("line " + std::to_string(failure.line) + ": " + failure.what).c_str());
		return false;
	}
}

bool ReadXFileFromDisc(const CString& fileName, SXFile& file, CString& error)
{
	// Data names use either separator.
	std::string path = fileName.GetStdString();
	// Only the path used for opening is changed; error texts keep the name as the caller gave it.
	for (char& c : path)
		if (c == '\\')
			c = '/';
	std::ifstream input(path, std::ios::binary);
	if (!input)
	{
		file = SXFile();
		error = fileName + ": cannot be opened";
		return false;
	}
	// Binary mode leaves carriage returns in the text, and the parser skips them as blanks.
	const std::string text((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
	if (ReadXFile(text.data(), text.size(), file, error))
		return true;
	error = fileName + ", " + error;
	return false;
}
