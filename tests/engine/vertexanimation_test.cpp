// Key-frame animations of the animated models: the text form with its frames, indices,
// vertices and locators, and the binary cache written beside it: written by the first
// load, read by the next, rebuilt byte for byte from the same text, rebuilt when the text
// changes, and never trusted when it is short, damaged or of another version.

#include "objects/vertexanimation.h"

#include "files/lexer.h"
#include "files/reader.h"
#include "files/writer.h"
#include "log/logstream.h"

#include "../common/logcapture.h"
#include "../common/tempfolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#ifndef ZORV_FIXTURES
#define ZORV_FIXTURES "tests/fixtures"
#endif

namespace
{
std::string Fixture() { return std::string(ZORV_FIXTURES) + "/models/walker.wuka"; }

std::string ReadAll(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Everything the binary form keeps is the same in both animations.
void ExpectSameAnimation(const CVertexAnimation& a, const CVertexAnimation& b)
{
	EXPECT_EQ(a.GetSpeed(), b.GetSpeed());
	EXPECT_EQ(a.GetEffectStartFrame(), b.GetEffectStartFrame());
	EXPECT_EQ(a.GetTextureFile(), b.GetTextureFile());
	ASSERT_EQ(a.GetFrameCount(), b.GetFrameCount());
	for (size_t i = 0; i < a.GetFrameCount(); ++i)
	{
		const CVertexAnimationFrame& x = a.GetFrame(i);
		const CVertexAnimationFrame& y = b.GetFrame(i);
		EXPECT_EQ(x.GetIndices(), y.GetIndices()) << i;
		EXPECT_EQ(x.GetTriangleCount(), y.GetTriangleCount()) << i;
		EXPECT_EQ(x.GetVertices(), y.GetVertices()) << i;
		ASSERT_EQ(x.GetLocators().size(), y.GetLocators().size()) << i;
		for (const auto& [name, matrix] : x.GetLocators())
		{
			ASSERT_TRUE(y.HasLocator(name)) << name;
			EXPECT_EQ(matrix, *y.GetLocator(name)) << name;
		}
	}
}

class MapObjectTypesKeyFrames : public ::testing::Test
{
protected:
	MapObjectTypesKeyFrames()
	{
		m_Text = m_Folder.WriteFile("gfx/models/walker.wuka", ReadAll(Fixture())).string();
		m_Cache = m_Folder / "gfx/models/cache/walker.wukab";
	}
	CTempFolder m_Folder{"zorv-keyframes"};
	std::string m_Text;
	std::string m_Cache;
};
} // namespace

TEST_F(MapObjectTypesKeyFrames, TheTextFormGivesFramesIndicesVerticesAndLocators)
{
	CVertexAnimation animation;
	ASSERT_EQ(animation.Load(CString(m_Text.c_str())), CVertexAnimation::SOURCE_TEXT);
	EXPECT_EQ(animation.GetSpeed(), 10.0f);
	EXPECT_EQ(animation.GetEffectStartFrame(), 2);
	EXPECT_EQ(animation.GetTextureFile(), "gfx/walker.tga");
	ASSERT_EQ(animation.GetFrameCount(), 3u);
	for (size_t i = 0; i < 3; ++i)
	{
		const CVertexAnimationFrame& frame = animation.GetFrame(i);
		// The second frame's statements were wrapped in a "wuka" block.
		EXPECT_EQ(frame.GetIndices(), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3})) << i;
		EXPECT_EQ(frame.GetTriangleCount(), 2) << i;
		EXPECT_EQ(frame.GetVertexCount(), 4u) << i;
		EXPECT_EQ(frame.GetVertices()[1], float(i)) << i;
		ASSERT_NE(frame.GetLocator("gun"), nullptr);
		EXPECT_EQ(frame.GetLocator("gun")->m[3][1], 2.0f + float(i));
		EXPECT_EQ(frame.GetLocator("flag")->m[1][0], -1.0f);
		EXPECT_EQ(frame.GetLocator("none"), nullptr);
	}
}

TEST_F(MapObjectTypesKeyFrames, TheFirstLoadWritesTheCacheAndTheSecondReadsTheSameAnimation)
{
	struct stat before{};
	ASSERT_EQ(::stat(m_Text.c_str(), &before), 0);
	CVertexAnimation text;
	ASSERT_EQ(text.Load(CString(m_Text.c_str())), CVertexAnimation::SOURCE_TEXT);
	const std::string bytes = ReadAll(m_Cache);
	ASSERT_GT(bytes.size(), 42u);
	EXPECT_EQ(bytes.substr(0, 10), std::string("WUKAB\0\1\0\4\0", 10));
	// The digest of the text and its stamp close the file.
	CVertexAnimation::CDigest digest{};
	ASSERT_TRUE(CVertexAnimation::DigestFile(CString(m_Text.c_str()), digest));
	EXPECT_EQ(bytes.substr(bytes.size() - 32, 16), std::string(digest.begin(), digest.end()));
	CVertexAnimation::CDigest recorded{};
	CVertexAnimation::SStamp stamp, textStamp;
	ASSERT_TRUE(CVertexAnimation::ReadTrailer(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), recorded,
	                                          stamp));
	ASSERT_TRUE(CVertexAnimation::StampFile(CString(m_Text.c_str()), textStamp));
	EXPECT_EQ(stamp, textStamp);
	// Nothing is left beside it, and the text file is as it was.
	EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_Folder / "gfx/models/cache"),
	                        std::filesystem::directory_iterator()),
	          1);
	struct stat after{};
	ASSERT_EQ(::stat(m_Text.c_str(), &after), 0);
	EXPECT_EQ(after.st_mode, before.st_mode);

	CVertexAnimation cached;
	ASSERT_EQ(cached.Load(CString(m_Text.c_str())), CVertexAnimation::SOURCE_CACHE);
	ExpectSameAnimation(text, cached);
	// The data's Windows separators name the same file and the same cache.
	std::string windows = m_Text;
	windows.replace(windows.rfind('/'), 1, "\\");
	CVertexAnimation named;
	ASSERT_EQ(named.Load(CString(windows.c_str())), CVertexAnimation::SOURCE_CACHE);
	ExpectSameAnimation(text, named);

	// Built again from the same text, the cache is the same byte for byte.
	std::filesystem::remove(m_Cache);
	CVertexAnimation again;
	ASSERT_EQ(again.Load(CString(m_Text.c_str())), CVertexAnimation::SOURCE_TEXT);
	EXPECT_EQ(ReadAll(m_Cache), bytes);
}

// A settled text whose stamp the cache records is not hashed again; a copy of it under
// another stamp is hashed once, and its cache stamped anew.
TEST_F(MapObjectTypesKeyFrames, ASettledTextIsTakenByItsStampAndACopyIsHashedOnce)
{
	namespace fs = std::filesystem;
	const auto settle = [&] { fs::last_write_time(m_Text, fs::last_write_time(m_Text) - std::chrono::hours(1)); };
	settle();
	CVertexAnimation first;
	ASSERT_EQ(first.Load(CString(m_Text.c_str())), CVertexAnimation::SOURCE_TEXT);
	EXPECT_TRUE(first.HashedText());
	CVertexAnimation second;
	ASSERT_EQ(second.Load(CString(m_Text.c_str())), CVertexAnimation::SOURCE_CACHE);
	EXPECT_FALSE(second.HashedText());
	ExpectSameAnimation(first, second);
	// The same bytes under a new time: hashed, read from the cache, stamped anew.
	m_Folder.WriteFile("gfx/models/walker.wuka", ReadAll(Fixture()));
	settle();
	CVertexAnimation copy;
	ASSERT_EQ(copy.Load(CString(m_Text.c_str())), CVertexAnimation::SOURCE_CACHE);
	EXPECT_TRUE(copy.HashedText());
	CVertexAnimation after;
	ASSERT_EQ(after.Load(CString(m_Text.c_str())), CVertexAnimation::SOURCE_CACHE);
	EXPECT_FALSE(after.HashedText());
	ExpectSameAnimation(first, after);
}

// An edited text file is read, not hidden by the cache of its old form.
TEST_F(MapObjectTypesKeyFrames, AnEditedTextFileRebuildsTheCache)
{
	CVertexAnimation first;
	ASSERT_EQ(first.Load(CString(m_Text.c_str())), CVertexAnimation::SOURCE_TEXT);
	std::string text = ReadAll(m_Text);
	text.replace(text.find("speed = 10"), 10, "speed = 25");
	m_Folder.WriteFile("gfx/models/walker.wuka", text);
	CVertexAnimation edited;
	ASSERT_EQ(edited.Load(CString(m_Text.c_str())), CVertexAnimation::SOURCE_TEXT);
	EXPECT_EQ(edited.GetSpeed(), 25.0f);
	CVertexAnimation cached;
	ASSERT_EQ(cached.Load(CString(m_Text.c_str())), CVertexAnimation::SOURCE_CACHE);
	EXPECT_EQ(cached.GetSpeed(), 25.0f);
}

// Damaged caches are never read: the text is, and the cache is written anew.
TEST_F(MapObjectTypesKeyFrames, AShortOrDamagedCacheFallsBackToTheText)
{
	CVertexAnimation reference;
	ASSERT_EQ(reference.Load(CString(m_Text.c_str())), CVertexAnimation::SOURCE_TEXT);
	const std::string good = ReadAll(m_Cache);
	const auto patched = [&](size_t offset, char value) {
		std::string bytes = good;
		bytes[offset] = value;
		return bytes;
	};
	const struct
	{
		const char* what;
		std::string bytes;
	} cases[] = {
	    {"empty", ""},
	    {"header only", good.substr(0, 10)},
	    {"cut in the frames", good.substr(0, good.size() / 2)},
	    {"without its stamp", good.substr(0, good.size() - 16)},
	    {"without its digest and stamp", good.substr(0, good.size() - 32)},
	    {"one byte short", good.substr(0, good.size() - 1)},
	    {"one byte more", good + "x"},
	    {"another version", patched(8, 5)},
	    {"another header", patched(0, 'X')},
	    {"a frame count past the file", patched(10, char(0xFF))},
	    {"an index count past the file", patched(13, char(0x7F))},
	    {"a texture name past the file", patched(23, char(0x7F))},
	    {"another digest", patched(good.size() - 19, char(good[good.size() - 19] ^ 1))},
	};
	for (const auto& test : cases)
	{
		m_Folder.WriteFile("gfx/models/cache/walker.wukab", test.bytes);
		CVertexAnimation animation;
		EXPECT_EQ(animation.Load(CString(m_Text.c_str())), CVertexAnimation::SOURCE_TEXT) << test.what;
		ExpectSameAnimation(reference, animation);
		EXPECT_EQ(ReadAll(m_Cache), good) << test.what;
	}
	// Every cut of the good form fails as a whole and leaves no frames behind.
	for (size_t size = 0; size < good.size(); ++size)
	{
		CVertexAnimation animation;
		EXPECT_FALSE(animation.FromBinary(reinterpret_cast<const uint8_t*>(good.data()), size, nullptr)) << size;
		EXPECT_EQ(animation.GetFrameCount(), 0u);
	}
}

// A cache that cannot be written leaves the text load standing, with one log line.
TEST_F(MapObjectTypesKeyFrames, ACacheThatCannotBeWrittenLeavesTheTextLoad)
{
	m_Folder.WriteFile("gfx/models/cache", "a file where the folder should be");
	CCapturedLog log;
	CVertexAnimation animation;
	EXPECT_EQ(animation.Load(CString(m_Text.c_str())), CVertexAnimation::SOURCE_TEXT);
	EXPECT_EQ(animation.GetFrameCount(), 3u);
	EXPECT_EQ(log.Lines(LOG_MORVANDELL_ERROR).size(), 1u);
	EXPECT_TRUE(log.Has(LOG_MORVANDELL_ERROR, "walker.wukab could not be written"));
	// A missing text file reads nothing and writes nothing.
	CVertexAnimation missing;
	EXPECT_EQ(missing.Load(CString((m_Folder / "gfx/none.wuka").c_str())), CVertexAnimation::SOURCE_NONE);
	EXPECT_FALSE(std::filesystem::exists(m_Folder / "gfx/cache"));
}

// Frames that name other locators than the first cannot be kept in the binary form.
TEST_F(MapObjectTypesKeyFrames, FramesWithOtherLocatorNamesAreNotCached)
{
	std::string text = ReadAll(m_Text);
	text.replace(text.rfind("\"flag\""), 6, "\"flag2\"");
	m_Folder.WriteFile("gfx/models/walker.wuka", text);
	CCapturedLog log;
	CVertexAnimation animation;
	EXPECT_EQ(animation.Load(CString(m_Text.c_str())), CVertexAnimation::SOURCE_TEXT);
	EXPECT_TRUE(animation.ToBinary({}, {}).empty());
	EXPECT_FALSE(std::filesystem::exists(m_Cache));
	EXPECT_TRUE(animation.GetFrame(2).HasLocator("flag2"));
}

// The text form written back reads as the same animation; empty lists are left out.
TEST_F(MapObjectTypesKeyFrames, TheWrittenTextReadsBackAndLeavesOutEmptyLists)
{
	CVertexAnimation animation;
	ASSERT_EQ(animation.Load(CString(m_Text.c_str())), CVertexAnimation::SOURCE_TEXT);
	const std::string written = m_Folder / "written.wuka";
	{
		CWriter writer(CString(written.c_str()), false, false);
		writer.WriteTopLevel(animation);
	}
	const std::string text = ReadAll(written);
	// Keys are written as the keyword table holds them (in lower case).
	EXPECT_NE(text.find("versionname=\"walker\""), std::string::npos);
	EXPECT_EQ(text.find("speed"), std::string::npos);
	CVertexAnimation back;
	{
		CReader reader(std::make_unique<CTextLexer>(CString(written.c_str())), CString("written"));
		back.ReadBlock(reader);
	}
	ASSERT_EQ(back.GetFrameCount(), 3u);
	EXPECT_EQ(back.GetFrame(1).GetVertices(), animation.GetFrame(1).GetVertices());
	EXPECT_EQ(back.GetFrame(1).GetIndices(), animation.GetFrame(1).GetIndices());

	m_Folder.WriteFile("empty.wuka", "frame = { noOfTriangles = 0 }\n");
	CVertexAnimation empty;
	empty.Load(CString((m_Folder / "empty.wuka").c_str()));
	const std::string emptyWritten = m_Folder / "empty_written.wuka";
	{
		CWriter writer(CString(emptyWritten.c_str()), false, false);
		writer.WriteTopLevel(empty);
	}
	const std::string emptyText = ReadAll(emptyWritten);
	EXPECT_NE(emptyText.find("nooftriangles=0"), std::string::npos);
	EXPECT_EQ(emptyText.find("indices="), std::string::npos);
	EXPECT_EQ(emptyText.find("\tvertices="), std::string::npos);
}
