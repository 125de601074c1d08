/*
 * Loads key-frame animations from a text file and keeps a binary copy of each so that later loads
 * are quick. Load drives it all: it stamps the text, decides from the cache's trailer whether the
 * text must be hashed, then tries FromBinary and falls back to the token reader and WriteBinary.
 * ToBinary and FromBinary must agree field by field, since the format carries no field names. The
 * digest ties a cache to its text, and the stamp only saves computing that digest.
 */
#include "objects/vertexanimation.h"

#include "core/md5.h"
#include "files/file.h"
#include "files/keytable.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "files/writer.h"
#include "log/logstream.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// FromBinary compares these ten bytes as a whole. A change to the layout below needs a change here
// too, or caches of the old layout would be parsed as the new one.
constexpr uint8_t HEADER[10] = {'W', 'U', 'K', 'A', 'B', 0, 1, 0, 4, 0};
// The largest count a u16 field can hold. ToBinary tests against it before its casts, which would
// otherwise turn 65536 into 0.
constexpr uint16_t MAX_COUNT = 0xFFFF;

// Little-endian output of the binary form.
class CBinaryOut
{
public:
	void U16(uint16_t value)
	{
		m_Bytes.push_back(static_cast<uint8_t>(value & 0xFF));
		m_Bytes.push_back(static_cast<uint8_t>(value >> 8));
	}
	// memcpy takes the float's bit pattern without breaking the aliasing rules. 1.0f is 0x3F800000
	// and goes out as 00 00 80 3F.
	void F32(float value)
	{
		uint32_t bits = 0;
		std::memcpy(&bits, &value, sizeof(bits));
		for (int shift = 0; shift < 32; shift += 8)
			m_Bytes.push_back(static_cast<uint8_t>(bits >> shift));
	}
	void Bytes(const uint8_t* data, size_t size) { m_Bytes.insert(m_Bytes.end(), data, data + size); }
	// u16 length, the text and a zero byte.
	void Text(const CString& text)
	{
		// The cast relies on ToBinary having checked the length of the texture name and the
		// locator names beforehand.
		U16(static_cast<uint16_t>(text.GetLength()));
		Bytes(reinterpret_cast<const uint8_t*>(text.GetCharPtr()), text.GetLength());
		m_Bytes.push_back(0);
	}
	std::vector<uint8_t>& Get() { return m_Bytes; }

private:
	std::vector<uint8_t> m_Bytes;
};

// Bounds-checked input of the binary form: every read fails once the data is short.
class CBinaryIn
{
public:
	CBinaryIn(const uint8_t* data, size_t size) : m_pData(data), m_Size(size) {}
	// m_Offset never passes m_Size, so the subtraction cannot wrap. Adding count to the offset
	// instead could overflow for a huge count.
	bool Has(size_t count) const { return m_Size - m_Offset >= count; }
	bool U16(uint16_t& value)
	{
		if (!Has(2))
			return false;
		value = static_cast<uint16_t>(m_pData[m_Offset] | (m_pData[m_Offset + 1] << 8));
		m_Offset += 2;
		return true;
	}
	bool F32(float& value)
	{
		if (!Has(4))
			return false;
		uint32_t bits = 0;
		// Starts at the last byte, which is the highest, so each shift makes room for the next
		// lower one.
		for (int i = 3; i >= 0; --i)
			bits = (bits << 8) | m_pData[m_Offset + i];
		std::memcpy(&value, &bits, sizeof(value));
		m_Offset += 4;
		return true;
	}
	// u16 length, the text and its zero byte (which must be there).
	bool Text(CString& text)
	{
		uint16_t length = 0;
		// U16 has already moved past the length when the rest is tested. A text of 3 characters
		// needs 4 more bytes, the last of them zero.
		if (!U16(length) || !Has(size_t(length) + 1) || m_pData[m_Offset + length] != 0)
			return false;
		// The CString ends at the first zero byte inside the text, while the offset still passes
		// the full stored length.
		text = CString(std::string(reinterpret_cast<const char*>(m_pData + m_Offset), length).c_str());
		m_Offset += size_t(length) + 1;
		return true;
	}
	// count little-endian floats at once.
	bool Floats(float* values, size_t count)
	{
		if (!Has(count * 4))
			return false;
		if (count == 0)
			return true;  // an empty list may have no storage to copy into
		if constexpr (std::endian::native == std::endian::little)
		{
			// On a little-endian machine the file's bytes already are the floats in memory, so one
			// copy replaces a loop over F32.
			std::memcpy(values, m_pData + m_Offset, count * 4);
			m_Offset += count * 4;
		}
		else
			for (size_t i = 0; i < count; ++i)
				F32(values[i]);
		return true;
	}
	// Gives a pointer into the caller's buffer, not a copy: it is valid only as long as that
	// buffer.
	const uint8_t* Take(size_t count)
	{
		if (!Has(count))
			return nullptr;
		const uint8_t* at = m_pData + m_Offset;
		m_Offset += count;
		return at;
	}
	size_t Left() const { return m_Size - m_Offset; }

private:
	const uint8_t* m_pData;
	size_t m_Size;
	size_t m_Offset = 0;
};

// The whole file; false when it cannot be read.
bool ReadWholeFile(const CString& fileName, std::vector<uint8_t>& bytes)
{
	FILE* file = std::fopen(fileName.GetCharPtr(), "rb");
	if (!file)
		return false;
	bool ok = std::fseek(file, 0, SEEK_END) == 0;
	const long size = ok ? std::ftell(file) : -1;
	ok = ok && size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
	if (ok)
	{
		bytes.resize(size_t(size));
		ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
	}
	std::fclose(file);
	return ok;
}

bool SameNames(const std::map<CString, CMatrix4x4>& a, const std::map<CString, CMatrix4x4>& b)
{
	if (a.size() != b.size())
		return false;
	// std::map iterates in key order, so equal name sets line up pair by pair. The size test above
	// keeps j from running past the end of b.
	for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
		if (i->first != j->first)
			return false;
	return true;
}
} // namespace

// ---------------------------------------------------------------------------------------
// Frames

const CMatrix4x4* CVertexAnimationFrame::GetLocator(const CString& name) const
{
	const auto found = m_Locators.find(name);
	return found == m_Locators.end() ? nullptr : &found->second;
}

void CVertexAnimationFrame::Write(CWriter& writer) const
{
	writer.WriteInt(GetOrAddKeywordId("noOfTriangles"), m_Triangles);
	// The declared count is kept just for writing back; GetVertexCount works from the length of
	// the vertex list.
	writer.WriteInt(GetOrAddKeywordId("noOfVertices"), m_DeclaredVertices);
	writer.WriteInt(GetOrAddKeywordId("stance"), m_Stance);
	writer.WriteIntVector(GetOrAddKeywordId("indices"), std::vector<int>(m_Indices.begin(), m_Indices.end()));
	writer.WriteFloatVector(GetOrAddKeywordId("vertices"), m_Vertices);
}

void CVertexAnimationFrame::ReadToken(CReader& reader, int key)
{
	using Keys = TKeyTable<CVertexAnimationFrame>;
	static constexpr Keys::Row rows[] = {
	    {"wuka", [](CVertexAnimationFrame& frame, CReader& reader) { reader.ReadObject(frame); }},
	    {"stance", Keys::Value<&CVertexAnimationFrame::m_Stance>},
	    {"noOfTriangles", Keys::Value<&CVertexAnimationFrame::m_Triangles>},
	    {"noOfVertices", Keys::Value<&CVertexAnimationFrame::m_DeclaredVertices>},
	    {"indices", Keys::Value<&CVertexAnimationFrame::m_Indices>},
	    {"vertices", Keys::Value<&CVertexAnimationFrame::m_Vertices>},
	    {"locatorname", Keys::Value<&CVertexAnimationFrame::m_LocatorName>},
	    {"locatormatrix",
	     [](CVertexAnimationFrame& frame, CReader& reader) {
		     // A matrix of another size than 16 numbers is left out.
		     std::vector<float> values;
		     // The matrix is filed under the last "locatorname" read, so the name must come first
		     // in the text. A second matrix under the same name overwrites the first. The numbers
		     // go in row by row: number 12, counted from 0, lands in m[3][0].
		     if (reader.ReadFloatList(values) && values.size() == 16)
		     {
			     CMatrix4x4& matrix = frame.m_Locators[frame.m_LocatorName];
			     for (int i = 0; i < 16; ++i)
				     matrix.m[i / 4][i % 4] = values[size_t(i)];
		     }
	     }},
	};
	if (!Keys::Read(reader, key, *this, rows))
		CPersistent::ReadToken(reader, key);
}

// ---------------------------------------------------------------------------------------
// The animation

void CVertexAnimation::Write(CWriter& writer) const
{
	writer.WriteFloat(GetOrAddKeywordId("version"), m_Version);
	writer.WriteString(GetOrAddKeywordId("versionName"), m_VersionName);
	writer.WriteInt(GetOrAddKeywordId("frames"), m_DeclaredFrames);
	writer.WriteString(GetOrAddKeywordId("textureFile"), m_TextureFile);
	const int frame = GetOrAddKeywordId("frame");
	for (const auto& each : m_Frames)
		writer.WriteKeyedObject(frame, *each);
}

void CVertexAnimation::ReadToken(CReader& reader, int key)
{
	using Keys = TKeyTable<CVertexAnimation>;
	static constexpr Keys::Row rows[] = {
	    {"textureFile", Keys::Value<&CVertexAnimation::m_TextureFile>},
	    {"versionName", Keys::Value<&CVertexAnimation::m_VersionName>},
	    {"stance", Keys::Value<&CVertexAnimation::m_Stance>},
	    {"speed", Keys::Value<&CVertexAnimation::m_Speed>},
	    {"version", Keys::Value<&CVertexAnimation::m_Version>},
	    {"frames", Keys::Value<&CVertexAnimation::m_DeclaredFrames>},
	    {"EffectStartFrame", Keys::Value<&CVertexAnimation::m_EffectStartFrame>},
	    {"frame",
	     [](CVertexAnimation& animation, CReader& reader) {
		     // The frame is appended first and then filled in place. Frames pile up across reads,
		     // which is why Load calls Clear before it starts.
		     animation.m_Frames.push_back(std::make_unique<CVertexAnimationFrame>());
		     reader.ReadObject(*animation.m_Frames.back());
	     }},
	};
	if (!Keys::Read(reader, key, *this, rows))
		CPersistent::ReadToken(reader, key);
}

void CVertexAnimation::Clear()
{
	// Speed, version and texture file keep their values here.
	m_Frames.clear();
	m_EffectStartFrame = 0;
}

std::vector<uint8_t> CVertexAnimation::ToBinary(const CDigest& digest, const SStamp& stamp) const
{
	// Everything that could fail is checked before the first byte is written, and an empty vector
	// is the sign of failure. WriteBinary turns it into false.
	if (m_Frames.empty() || m_Frames.size() > MAX_COUNT || m_TextureFile.GetLength() > MAX_COUNT)
		return {};
	const CVertexAnimationFrame& first = *m_Frames.front();
	// Indices and triangle count are taken from the first frame alone, as the format stores them
	// once for all frames.
	if (first.GetIndices().size() > MAX_COUNT || first.GetTriangleCount() < 0 ||
	    first.GetTriangleCount() > MAX_COUNT || first.GetLocators().size() > MAX_COUNT)
		return {};
	// The limit applies to numbers, not vertices. At nine numbers each, 7281 vertices (65529) fit
	// and 7282 (65538) do not; such an animation is read from its text on every load.
	for (const auto& frame : m_Frames)
		if (frame->GetVertices().size() > MAX_COUNT || !SameNames(frame->GetLocators(), first.GetLocators()))
			return {};
	// The first frame's names stand for all frames, because SameNames has just shown them equal.
	for (const auto& [name, matrix] : first.GetLocators())
		if (name.GetLength() > MAX_COUNT)
			return {};

	CBinaryOut out;
	out.Bytes(HEADER, sizeof(HEADER));
	out.U16(static_cast<uint16_t>(m_Frames.size()));
	out.U16(static_cast<uint16_t>(first.GetIndices().size()));
	out.U16(static_cast<uint16_t>(first.GetTriangleCount()));
	out.F32(m_Speed);
	out.U16(m_EffectStartFrame);
	out.Text(m_TextureFile);
	for (uint16_t index : first.GetIndices())
		out.U16(index);
	out.U16(static_cast<uint16_t>(first.GetLocators().size()));
	for (const auto& [name, matrix] : first.GetLocators())
		out.Text(name);
	for (const auto& frame : m_Frames)
	{
		// The matrices follow in the map's key order, the same order as the name list above.
		// FromBinary pairs them with the names by position alone.
		out.U16(static_cast<uint16_t>(frame->GetLocators().size()));
		for (const auto& [name, matrix] : frame->GetLocators())
			for (int column = 0; column < 4; ++column)
				for (int row = 0; row < 4; ++row)
					out.F32(matrix.m[row][column]);
		out.U16(static_cast<uint16_t>(frame->GetVertices().size()));
		for (float value : frame->GetVertices())
			out.F32(value);
	}
	out.Bytes(digest.data(), digest.size());
	// Four u16 values, lowest first, make one little-endian u64. The modification time is made
	// unsigned before it is shifted, and ReadTrailer turns it back.
	for (int shift = 0; shift < 64; shift += 16)
		out.U16(static_cast<uint16_t>(stamp.size >> shift));
	for (int shift = 0; shift < 64; shift += 16)
		out.U16(static_cast<uint16_t>(static_cast<uint64_t>(stamp.modified) >> shift));
	// Get returns a reference to the member, so without the move the whole buffer would be copied.
	return std::move(out.Get());
}

bool CVertexAnimation::FromBinary(const uint8_t* data, size_t size, const CDigest* digest)
{
	// Clearing first means that every failed return below leaves no frames behind. The values are
	// gathered in locals and reach the members only after the last check.
	Clear();
	CBinaryIn in(data, size);
	const uint8_t* header = in.Take(sizeof(HEADER));
	if (!header || std::memcmp(header, HEADER, sizeof(HEADER)) != 0)
		return false;
	uint16_t frames = 0, indexCount = 0, triangles = 0, effectStart = 0, names = 0;
	float speed = 0.0f;
	CString texture;
	// The || chain fixes the order of the reads, which must be the order ToBinary writes in. The
	// closing Has covers the whole index list, so the loop below can ignore the result of U16.
	if (!in.U16(frames) || !in.U16(indexCount) || !in.U16(triangles) || !in.F32(speed) || !in.U16(effectStart) ||
	    !in.Text(texture) || !in.Has(size_t(indexCount) * 2))
		return false;
	std::vector<uint16_t> indices(indexCount);
	for (uint16_t& index : indices)
		in.U16(index);
	if (!in.U16(names))
		return false;
	std::vector<CString> nameList(names);
	for (CString& name : nameList)
		if (!in.Text(name))
			return false;
	std::vector<std::unique_ptr<CVertexAnimationFrame>> read;
	read.reserve(frames);
	for (uint16_t f = 0; f < frames; ++f)
	{
		auto frame = std::make_unique<CVertexAnimationFrame>();
		uint16_t matrices = 0;
		// The test against names keeps nameList[j] in range. A matrix takes 16 floats of 4 bytes,
		// so two matrices need 128 bytes.
		if (!in.U16(matrices) || matrices > names || !in.Has(size_t(matrices) * 64))
			return false;
		for (uint16_t j = 0; j < matrices; ++j)
		{
			CMatrix4x4& matrix = frame->GetLocators()[nameList[j]];
			for (int column = 0; column < 4; ++column)
				for (int row = 0; row < 4; ++row)
					in.F32(matrix.m[row][column]);
		}
		uint16_t values = 0;
		// Checked before the resize, so that a count the data cannot back allocates nothing.
		if (!in.U16(values) || !in.Has(size_t(values) * 4))
			return false;
		frame->GetVertices().resize(values);
		in.Floats(frame->GetVertices().data(), values);
		// Each frame gets its own copy of the shared index list, so a frame can be used without
		// the first one.
		frame->GetIndices() = indices;
		frame->SetTriangleCount(triangles);
		read.push_back(std::move(frame));
	}
	// The digest and the stamp close the file: nothing may follow them, and the digest
	// must be the one asked for.
	const uint8_t* stored = in.Take(DIGEST_SIZE);
	// After the digest exactly the 16 bytes of the stamp must remain (32 - 16). The stamp itself
	// is not compared here; Load does that. A null digest skips the comparison of the text's hash.
	if (!stored || in.Left() != TRAILER_SIZE - DIGEST_SIZE ||
	    (digest && std::memcmp(stored, digest->data(), DIGEST_SIZE) != 0))
		return false;
	m_Frames = std::move(read);
	m_Speed = speed;
	m_EffectStartFrame = effectStart;
	m_TextureFile = texture;
	return true;
}

bool CVertexAnimation::ReadBinary(const CString& fileName, const CDigest* digest)
{
	std::vector<uint8_t> bytes;
	// If the file cannot be read, FromBinary is not reached and the animation keeps its earlier
	// content.
	return ReadWholeFile(fileName, bytes) && FromBinary(bytes.data(), bytes.size(), digest);
}

bool CVertexAnimation::ReadTrailer(const uint8_t* data, size_t size, CDigest& digest, SStamp& stamp)
{
	if (size < TRAILER_SIZE)
		return false;
	// Works from the end of the data and does not look at the header. The values count for
	// something only together with FromBinary, which checks the rest.
	const uint8_t* at = data + size - TRAILER_SIZE;
	std::memcpy(digest.data(), at, DIGEST_SIZE);
	at += DIGEST_SIZE;
	uint64_t values[2] = {0, 0};
	for (uint64_t& value : values)
	{
		for (int i = 7; i >= 0; --i)
			value = (value << 8) | at[i];
		at += 8;
	}
	stamp.size = values[0];
	stamp.modified = static_cast<int64_t>(values[1]);
	return true;
}

bool CVertexAnimation::WriteBinary(const CString& fileName, const CDigest& digest, const SStamp& stamp) const
{
	const std::vector<uint8_t> bytes = ToBinary(digest, stamp);
	if (bytes.empty())
		return false;
	namespace fs = std::filesystem;
	const fs::path target(fileName.GetCharPtr());
	std::error_code error;
	// An error from creating the folder is not tested here, because opening the temporary file
	// then fails. A successful rename clears the error code, so an old value cannot be mistaken
	// for a failed rename.
	if (target.has_parent_path())
		fs::create_directories(target.parent_path(), error);
	// The temporary name is the process's own, so that two programs never write into one.
	const fs::path temporary = target.string() + ".tmp" + std::to_string(::getpid());
	FILE* file = std::fopen(temporary.c_str(), "wb");
	if (!file)
		return false;
	const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
	// fclose comes first in the condition so that the file is closed even after a short write. Its
	// result matters too: buffered bytes may reach the disk only then, and a full disk shows up
	// here.
	if (std::fclose(file) != 0 || !written)
	{
		fs::remove(temporary, error);
		return false;
	}
	// The temporary file lies in the target's own folder, so the rename stays within one file
	// system and replaces an older cache in one step.
	fs::rename(temporary, target, error);
	if (error)
	{
		fs::remove(temporary, error);
		return false;
	}
	return true;
}

CString CVertexAnimation::GetCachePath(const CString& textFile)
{
	const std::filesystem::path path(textFile.GetCharPtr());
	// The "b" goes after the extension: "gfx/tank.txt" gives "gfx/cache/tank.txtb". Files that
	// differ only in extension get separate caches.
	const std::filesystem::path cache = path.parent_path() / "cache" / (path.filename().string() + "b");
	return CString(cache.string().c_str());
}

bool CVertexAnimation::DigestFile(const CString& fileName, CDigest& digest)
{
	std::vector<uint8_t> bytes;
	// update takes its length as an unsigned, so a larger file is refused rather than hashed in
	// part.
	if (!ReadWholeFile(fileName, bytes) || bytes.size() > 0xFFFFFFFFu)
		return false;
	MD5 md5;
	md5.update(bytes.data(), static_cast<unsigned>(bytes.size()));
	md5.finalize();
	const std::vector<unsigned char> raw = md5.raw_digest();
	if (raw.size() != DIGEST_SIZE)
		return false;
	std::copy(raw.begin(), raw.end(), digest.begin());
	return true;
}

bool CVertexAnimation::StampFile(const CString& fileName, SStamp& stamp)
{
	struct stat status{};
	if (::stat(fileName.GetCharPtr(), &status) != 0)
		return false;
	stamp.size = static_cast<uint64_t>(status.st_size);
	// Seconds are widened to 64 bits before the multiplication. 5 s and 250 ns give 5000000250.
	stamp.modified = int64_t(status.st_mtim.tv_sec) * 1000000000 + int64_t(status.st_mtim.tv_nsec);
	return true;
}

CVertexAnimation::ESource CVertexAnimation::Load(const CString& file)
{
	Clear();
	m_HashedText = false;
	// Data files separate their folders with backslashes as often as with "/".
	const CString textFile = CFile::MakeNativePath(file);
	// Taken before the text is read. If the text is changed during the load, the cache records the
	// older stamp, and the next load sees the difference and hashes. A missing text ends the load
	// even when a cache exists.
	SStamp stamp;
	if (!StampFile(textFile, stamp))
		return SOURCE_NONE;
	const CString cache = GetCachePath(textFile);
	std::vector<uint8_t> bytes;
	CDigest digest{};
	bool haveDigest = false;
	bool staleStamp = false;
	CDigest recorded{};
	SStamp recordedStamp;
	SStamp cacheStamp;
	if (ReadWholeFile(cache, bytes) && ReadTrailer(bytes.data(), bytes.size(), recorded, recordedStamp) &&
	    StampFile(cache, cacheStamp))
	{
		// The recorded digest stands for a text of the recorded stamp written well before
		// the cache; any other text is hashed.
		constexpr int64_t SETTLED = 2000000000;
		// With a text changed at 10 s, a cache written at 11 s is too close (12 > 11) and the text
		// is hashed; one written at 12 s is accepted.
		if (recordedStamp == stamp && stamp.modified + SETTLED <= cacheStamp.modified)
		{
			digest = recorded;
			haveDigest = true;
		}
		staleStamp = !(recordedStamp == stamp);
	}
	// Also reached when there is no readable cache, as the new cache needs the digest in any case.
	if (!haveDigest)
	{
		if (!DigestFile(textFile, digest))
			return SOURCE_NONE;
		haveDigest = true;
		m_HashedText = true;
	}
	// Uses the bytes already read for the trailer. When the digest was taken from that trailer the
	// comparison is bound to match, and FromBinary then checks the header, counts and lengths.
	if (!bytes.empty() && FromBinary(bytes.data(), bytes.size(), &digest))
	{
		// The same text under a new stamp (a copy, a checkout): the cache is stamped anew,
		// so that the next load need not hash it.
		if (staleStamp)
			WriteBinary(cache, digest, stamp);
		// A failed restamp is not reported: the animation is complete, and the next load just
		// hashes the text again.
		return SOURCE_CACHE;
	}
	{
		// A rejected cache has left no frames, so the text starts from an empty list.
		CReader reader(std::make_unique<CTextLexer>(textFile), CString("UNNAMED_SESSION"));
		ReadBlock(reader);
	}
	// This also fails when ToBinary refuses the animation, for example for too many numbers in a
	// frame. The frames read from the text stay valid either way.
	if (!WriteBinary(cache, digest, stamp))
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "The animation cache " << cache << " could not be written\n";
	return SOURCE_TEXT;
}
