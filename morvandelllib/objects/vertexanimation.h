#pragma once
// Key-frame vertex animations of the animated models ("animatedType"): every frame holds
// all vertices of the model (nine numbers each: x y z, one unused, the normal, u v), the
// frames share the first frame's index list, and a frame may name locators (attachment
// points) with a matrix each. The text form, in the token format:
//
//   speed = 10  version = 1.0  versionName = "wuka"  frames = 2  textureFile = "tank.tga"
//   EffectStartFrame = 1
//   frame = { noOfTriangles = 1 noOfVertices = 3 indices = { 0 1 2 }
//             vertices = { 0 0 0 0  0 1 0  0 0   1 0 0 0  0 1 0  1 0   0 1 0 0  0 1 0  0 1 }
//             locatorname = "gun" locatormatrix = { 1 0 0 0  0 1 0 0  0 0 1 0  2 3 4 1 } }
//   frame = { wuka = { ... } }      # a frame may wrap its statements in a "wuka" block
//
// is slow to read, so the first load writes a binary copy into a "cache" folder beside the
// file ("cache/<name>b"):
//
//   "WUKAB" 0, u16 1, u16 4, u16 frames, u16 indices, u16 triangles, f32 speed,
//   u16 effect start frame, u16 L + L bytes + 0 (texture file), the indices (u16 each),
//   u16 N locator names (u16 L + L bytes + 0 each), then per frame u16 M matrices of
//   16 f32 column by column and u16 V + V f32 vertex numbers; then the MD5 digest of the
//   text file it was made from (16 bytes) and that file's stamp (u64 size, i64
//   modification time in nanoseconds). Numbers are little-endian.
//
// A cache is read only when its digest is that of the text file as it is now, and every
// count in it fits the file's size; any other cache is rebuilt from the text. Hashing a
// large text costs more than reading its cache, so the digest is taken as it stands
// when the text's stamp is the one recorded and the text is at least two seconds older
// than the cache (a text changed within the same clock tick as the cache was written is
// hashed); a cache whose stamp is out of date but whose digest matches is written again
// with the new stamp. It is
// written to a temporary file that is then renamed, so that a reader never sees half of
// it; a cache that cannot be written leaves the text load standing (one log line).

#include "core/string.h"
#include "files/persistent.h"
#include "graphics/mathtypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CVertexAnimationFrame : public CPersistent
{
public:
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

	bool HasLocator(const CString& name) const { return m_Locators.count(name) != 0; }
	// The locator's matrix, or null when the frame has none of that name.
	const CMatrix4x4* GetLocator(const CString& name) const;

	std::vector<uint16_t>& GetIndices() { return m_Indices; }
	const std::vector<uint16_t>& GetIndices() const { return m_Indices; }
	std::vector<float>& GetVertices() { return m_Vertices; }
	const std::vector<float>& GetVertices() const { return m_Vertices; }
	// The vertices drawn: the vertex list's length / 9.
	size_t GetVertexCount() const { return m_Vertices.size() / 9; }
	int GetTriangleCount() const { return m_Triangles; }
	void SetTriangleCount(int count) { m_Triangles = count; }
	std::map<CString, CMatrix4x4>& GetLocators() { return m_Locators; }
	const std::map<CString, CMatrix4x4>& GetLocators() const { return m_Locators; }

private:
	CString m_LocatorName;
	std::vector<uint16_t> m_Indices;
	int m_Triangles = 0;
	int m_DeclaredVertices = 0;
	std::vector<float> m_Vertices;
	int m_Stance = 0;
	std::map<CString, CMatrix4x4> m_Locators;
};

class CVertexAnimation : public CPersistent
{
public:
	static constexpr size_t DIGEST_SIZE = 16;
	using CDigest = std::array<uint8_t, DIGEST_SIZE>;
	// A file's size and modification time (nanoseconds since the epoch).
	struct SStamp
	{
		uint64_t size = 0;
		int64_t modified = 0;
		bool operator==(const SStamp&) const = default;
	};
	static constexpr size_t TRAILER_SIZE = DIGEST_SIZE + 16;

	// Where the animation came from.
	enum ESource
	{
		SOURCE_NONE,  // no text file: nothing was read
		SOURCE_TEXT,  // the text file (the cache is written, or could not be)
		SOURCE_CACHE, // the binary cache
	};

	CVertexAnimation() = default;
	CVertexAnimation(const CVertexAnimation&) = delete;
	CVertexAnimation& operator=(const CVertexAnimation&) = delete;

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// No frames, effect start frame 0.
	void Clear();

	// Reads the animation file: from its cache when that is current, else from the text
	// (read by a reader named "UNNAMED_SESSION"), then writes the cache. A backslash
	// in the name separates folders as "/" does.
	ESource Load(const CString& textFile);
	// "<folder>/cache/<name>b" for "<folder>/<name>".
	static CString GetCachePath(const CString& textFile);
	// The MD5 digest of a file's bytes; false when it cannot be read.
	static bool DigestFile(const CString& fileName, CDigest& digest);
	// A file's stamp; false when the file is not there.
	static bool StampFile(const CString& fileName, SStamp& stamp);
	// Whether the last Load hashed the text file (false when the recorded digest stood).
	bool HashedText() const { return m_HashedText; }

	// The binary form of the animation ending in the digest and the stamp; empty when the animation
	// cannot be written so (no frames, a count past 65535, or frames whose locator names
	// differ from the first frame's).
	std::vector<uint8_t> ToBinary(const CDigest& digest, const SStamp& stamp) const;
	// Replaces the animation by the binary form when the header, every count and length,
	// and the digest (when one is given) check out; otherwise false and the animation is
	// left empty.
	bool FromBinary(const uint8_t* data, size_t size, const CDigest* digest);
	// The digest and stamp of the last bytes of a binary form; false when it is too short.
	static bool ReadTrailer(const uint8_t* data, size_t size, CDigest& digest, SStamp& stamp);
	// The file forms: ReadBinary reads the whole file into FromBinary; WriteBinary writes
	// ToBinary through a temporary file and a rename. Both false on failure.
	bool ReadBinary(const CString& fileName, const CDigest* digest);
	bool WriteBinary(const CString& fileName, const CDigest& digest, const SStamp& stamp) const;

	float GetSpeed() const { return m_Speed; }
	uint16_t GetEffectStartFrame() const { return m_EffectStartFrame; }
	const CString& GetTextureFile() const { return m_TextureFile; }
	size_t GetFrameCount() const { return m_Frames.size(); }
	const CVertexAnimationFrame& GetFrame(size_t index) const { return *m_Frames[index]; }
	const std::vector<std::unique_ptr<CVertexAnimationFrame>>& GetFrames() const { return m_Frames; }

private:
	float m_Speed = 0.0f;
	float m_Version = 0.0f;
	CString m_VersionName;
	int m_DeclaredFrames = 0;
	CString m_Stance;
	uint16_t m_EffectStartFrame = 0;
	std::vector<std::unique_ptr<CVertexAnimationFrame>> m_Frames;
	CString m_TextureFile;
	bool m_HashedText = false;
};
