// Disc files, and the reading rules every CFile shares (lines, push-back, the end).

#include "core/exception.h"
#include "files/discfile.h"
#include "files/memoryfile.h"

#include "../common/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Binary mode keeps every byte as given, so "\r\n" and 0xFF reach the disc untranslated. Opening
// this way also empties a file that already exists, which the shrinking-file case below relies on.
// The stream closes on return, so a reader opened next sees all the bytes.
void WriteBytes(const std::string& path, const std::string& bytes)
{
	std::ofstream out(path, std::ios::binary);
	out << bytes;
}

std::string ReadBytes(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads from the current position, not from the start, and consumes the end as well. The loop
// variable is an int because END has to stay distinct from the byte 0xFF; narrowing to char
// happens only after the comparison.
std::string ReadAllChars(CFile& file)
{
	std::string text;
	for (int c = file.ReadChar(); c != CFile::END; c = file.ReadChar())
		text += static_cast<char>(c);
	return text;
}

// Each kind of file, opened for reading over the given bytes.
struct SReadingKind
{
	// Becomes the suffix of the generated test names, so it must be unique and hold only letters,
	// digits and underscores, as GoogleTest demands.
	const char* name;
	// The blob is storage supplied by the caller for the memory kind, which keeps a pointer to it;
	// it must outlive the returned file. The disc kinds ignore it and write in.txt into the folder
	// instead.
	std::function<std::unique_ptr<CFile>(const CTempFolder&, const std::string&, CBlob&)> open;
};

const SReadingKind READING_KINDS[] = {
	{"disc",
	 [](const CTempFolder& folder, const std::string& bytes, CBlob&) -> std::unique_ptr<CFile> {
		 WriteBytes(folder / "in.txt", bytes);
		 return std::make_unique<CDiscFile>(CString(folder / "in.txt"), false);
	 }},
	{"buffered",
	 [](const CTempFolder& folder, const std::string& bytes, CBlob&) -> std::unique_ptr<CFile> {
		 WriteBytes(folder / "in.txt", bytes);
		 return std::make_unique<CBufferedDiscFile>(CString(folder / "in.txt"), CFile::MODE_TEXT);
	 }},
	{"memory",
	 [](const CTempFolder&, const std::string& bytes, CBlob& blob) -> std::unique_ptr<CFile> {
		 blob.Append(bytes.data(), bytes.size());
		 return std::make_unique<CMemoryFile>(&blob, false, CFile::MODE_TEXT);
	 }},
};

// Runs each TEST_P below once per entry of READING_KINDS. The folder and the blob are members
// while the opened file is a local of the test body, so the file is destroyed before the storage
// it reads.
class FileReading : public ::testing::TestWithParam<SReadingKind>
{
protected:
	// Meant for one call per test: the memory kind appends to m_Blob, so a second call would read
	// the first call's bytes followed by its own.
	std::unique_ptr<CFile> Open(const std::string& bytes) { return GetParam().open(m_Folder, bytes, m_Blob); }

	CTempFolder m_Folder{"zorv-files"};
	CBlob m_Blob;
};

TEST_P(FileReading, CountsLinesWhenTheCharacterAfterTheNewlineIsRead)
{
	auto file = Open("x\ny");
	EXPECT_EQ(file->ReadChar(), 'x');
	EXPECT_EQ(file->GetLineNumber(), 1);
	EXPECT_EQ(file->ReadChar(), '\n');
	// A newline still belongs to the line it ends, so the count stays 1 here and rises only with
	// the read of 'y'.
	EXPECT_EQ(file->GetLineNumber(), 1);

	// A pushed-back newline is read again without being counted twice.
	file->PushBack();
	EXPECT_EQ(file->ReadChar(), '\n');
	EXPECT_EQ(file->GetLineNumber(), 1);

	EXPECT_EQ(file->ReadChar(), 'y');
	EXPECT_EQ(file->GetLineNumber(), 2);
	// Meeting the end adds no line, since the last character read was 'y' and not a newline.
	EXPECT_EQ(file->ReadChar(), CFile::END);
	EXPECT_EQ(file->GetLineNumber(), 2);
}

TEST_P(FileReading, TheByteFFIsDataNotTheEnd)
{
	// The literal is split because a hex escape takes all hex digits that follow: "\xFFb" would be
	// read as one oversized escape. ReadChar must answer 255 for these bytes; a sign-extended char
	// would give -1 instead.
	auto file = Open(std::string("a\xFF" "b\xFF", 4));
	EXPECT_EQ(file->ReadChar(), 'a');
	EXPECT_EQ(file->ReadChar(), 0xFF);
	EXPECT_TRUE(file->IsOk());
	EXPECT_EQ(file->ReadChar(), 'b');
	EXPECT_EQ(file->ReadChar(), 0xFF);
	EXPECT_EQ(file->ReadChar(), CFile::END);
	EXPECT_FALSE(file->IsOk());
	// The end stays the end, and a pushed-back end is the end again.
	file->PushBack();
	EXPECT_EQ(file->ReadChar(), CFile::END);
	EXPECT_EQ(file->ReadChar(), CFile::END);
}

TEST_P(FileReading, IsOkTurnsFalseOnlyWhenAReadMeetsTheEnd)
{
	auto file = Open("ab");
	EXPECT_TRUE(file->IsOk());
	file->ReadChar();
	file->ReadChar();
	// Both bytes are consumed by now, yet no read has failed. A caller that loops on IsOk alone
	// therefore gets one END as its last character.
	EXPECT_TRUE(file->IsOk());
	EXPECT_EQ(file->ReadChar(), CFile::END);
	EXPECT_FALSE(file->IsOk());
}

TEST_P(FileReading, EmptyDataAnswersTheEndAtOnce)
{
	auto file = Open("");
	EXPECT_EQ(file->ReadChar(), CFile::END);
	EXPECT_FALSE(file->IsOk());
	char byte;
	EXPECT_FALSE(file->ReadData(&byte, 1));
}

TEST_P(FileReading, ReadDataTakesExactlyNBytesOrAnswersFalse)
{
	auto file = Open("abcdef");
	char bytes[8] = {};
	ASSERT_TRUE(file->ReadData(bytes, 4));
	EXPECT_EQ(std::string(bytes, 4), "abcd");
	// A read of zero bytes succeeds and moves nothing, so "ef" is still left. Asking for 3 then
	// fails for being one byte short, and a negative count is refused as well.
	EXPECT_TRUE(file->ReadData(bytes, 0));
	EXPECT_FALSE(file->ReadData(bytes, 3));
	EXPECT_FALSE(file->ReadData(bytes, -1));
}

TEST_P(FileReading, ReadAllAndRewind)
{
	auto file = Open("one\ntwo");
	EXPECT_EQ(file->ReadChar(), 'o');
	CBlob rest;
	// ReadAll starts at the current position: the 'o' already taken is not in the result.
	ASSERT_TRUE(file->ReadAll(rest));
	EXPECT_EQ(std::string(reinterpret_cast<const char*>(rest.GetData()), rest.GetSize()), "ne\ntwo");

	ASSERT_TRUE(file->Rewind());
	EXPECT_EQ(file->GetLineNumber(), 1);
	EXPECT_EQ(ReadAllChars(*file), "one\ntwo");
	EXPECT_EQ(file->GetLineNumber(), 2);
}

TEST_P(FileReading, ReadTextDropsCarriageReturnsBeforeNewlines)
{
	// Only a carriage return directly before a newline goes. "a\r\n" becomes "a\n", the one
	// between b and c stays, and of the two in "c\r\r\n" the first survives, giving "c\r\n".
	auto file = Open("a\r\nb\rc\r\r\n");
	CString text;
	ASSERT_TRUE(file->ReadText(text));
	EXPECT_EQ(text, CString("a\nb\rc\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Files, FileReading, ::testing::ValuesIn(READING_KINDS),
                         [](const auto& info) { return std::string(info.param.name); });

class FileDisc : public ::testing::Test
{
protected:
	CTempFolder m_Folder{"zorv-files"};
};

TEST_F(FileDisc, OpeningAMissingFileThrowsWithItsName)
{
	const CString name(m_Folder / "missing.txt");
	// One round per constructor: text disc file, disc file with a mode, buffered file. ADD_FAILURE
	// is reached only when the constructor returned, and the description must carry the name
	// exactly as it was passed in.
	for (int kind = 0; kind < 3; ++kind)
	{
		try
		{
			if (kind == 0)
				CDiscFile file(name, false);
			else if (kind == 1)
				CDiscFile file(name, CFile::MODE_BINARY, false);
			else
				CBufferedDiscFile file(name, CFile::MODE_TEXT);
			ADD_FAILURE() << "no exception for kind " << kind;
		}
		catch (const CFileException& error)
		{
			EXPECT_EQ(error.GetDescription(), "Could not open file: " + name);
		}
	}
}

// Linux lets a folder be opened read-only and fails only when it is read, so a successful open is
// not enough: the constructors themselves must refuse it.
TEST_F(FileDisc, AFolderIsNotAFileToRead)
{
	EXPECT_THROW(CDiscFile(CString(m_Folder.GetPath().string()), false), CFileException);
	EXPECT_THROW(CBufferedDiscFile(CString(m_Folder.GetPath().string()), true), CFileException);
}

TEST_F(FileDisc, WritingCreatesTheMissingFoldersWithEitherSeparator)
{
	const std::string root = m_Folder.GetPath().string();
	{
		// The inner scope closes the file before ReadBytes looks at it; a byte still waiting in a
		// stream buffer would otherwise be missed.
		CDiscFile file(CString(root + "\\a\\b\\c.txt"), true);
		file.WriteString("x");
	}
	EXPECT_TRUE(fs::is_directory(m_Folder.GetPath() / "a" / "b"));
	EXPECT_EQ(ReadBytes(m_Folder / "a/b/c.txt"), "x");

	{
		CDiscFile file(CString(root + "/d/e\\f.txt"), CFile::MODE_BINARY, true);
		file.WriteByte(7);
	}
	EXPECT_EQ(ReadBytes(m_Folder / "d/e/f.txt"), "\x07");
}

TEST_F(FileDisc, CreateFoldersHandlesOddPaths)
{
	const std::string root = m_Folder.GetPath().string();
	struct SCase
	{
		std::string path;
		std::string folder;   // relative to the temporary folder; empty for none
	};
	// Whatever follows the last separator counts as the file name and is not created. Runs of
	// mixed separators count as one, "trailing/" has an empty file name so the folder itself is
	// made, and "/nofolder" adds no folder below the root.
	const SCase cases[] = {
		{root + "//x//y/file", "x/y"},
		{root + "/p\\/q\\\\file", "p/q"},
		{root + "/trailing/", "trailing"},
		{root + "/nofolder", ""},
	};
	for (const SCase& c : cases)
	{
		EXPECT_TRUE(CDiscFile::CreateFolders(CString(c.path))) << c.path;
		if (!c.folder.empty())
		{
			EXPECT_TRUE(fs::is_directory(m_Folder.GetPath() / c.folder)) << c.path;
		}
	}
	// A name without a separator needs no folder, which counts as success.
	EXPECT_TRUE(CDiscFile::CreateFolders("plainname"));

	// A file standing where a folder should be is reported.
	WriteBytes(m_Folder / "blocker", "");
	EXPECT_FALSE(CDiscFile::CreateFolders(CString(root + "/blocker/inner/file")));
}

TEST_F(FileDisc, WritesNumbersLowByteFirst)
{
	const CString name(m_Folder / "out.bin");
	{
		CDiscFile file(name, CFile::MODE_BINARY, true);
		EXPECT_TRUE(file.IsBinary());
		file.WriteLong(0x12345678);
		// Negative numbers go out in two's complement: -2 is 0xFFFFFFFE, written as FE FF FF FF.
		file.WriteLong(-2);
		file.WriteByte(0xAB);
		file.WriteData("xyz", 3);
		file.WriteString("\xA7G");
		// 4 + 4 + 1 + 3 + 2 = 14: WriteString adds neither a terminator nor a length. The size is
		// asked while the file is still open, so it has to include bytes written a moment ago.
		EXPECT_EQ(file.GetSize(), 14);
	}
	EXPECT_EQ(ReadBytes(name.GetStdString()), std::string("\x78\x56\x34\x12\xFE\xFF\xFF\xFF\xAB" "xyz\xA7G", 14));
}

TEST_F(FileDisc, GetSizeLeavesTheReadPosition)
{
	WriteBytes(m_Folder / "in.txt", "hello");
	CDiscFile file(CString(m_Folder / "in.txt"), CFile::MODE_BINARY, false);
	EXPECT_EQ(file.ReadChar(), 'h');
	// Finding the size must not disturb reading: the next character is 'e', not 'h' and not the
	// end. Seek counts from the start of the file, so 4 lands on the 'o'.
	EXPECT_EQ(file.GetSize(), 5);
	EXPECT_EQ(file.ReadChar(), 'e');
	ASSERT_TRUE(file.Seek(4));
	EXPECT_EQ(file.ReadChar(), 'o');
}

TEST_F(FileDisc, WriteFailuresThrowTheirOwnTexts)
{
	// Writes to the Linux device /dev/full fail as if the disc had no space left, which provokes
	// the failure without filling a disc. Systems without it skip the test.
	if (!fs::exists("/dev/full"))
		GTEST_SKIP() << "no /dev/full";
	// Blocks larger than the stdio buffer reach the device at once.
	const std::string big(1 << 16, 'z');
	CDiscFile file("/dev/full", CFile::MODE_BINARY, true);
	try
	{
		file.WriteData(big.data(), static_cast<int>(big.size()));
		ADD_FAILURE() << "WriteData did not throw";
	}
	catch (const CFileException& error)
	{
		EXPECT_EQ(error.GetDescription(), "Error while writing data");
	}
	try
	{
		// The same file is used again after its first failure: the second write must throw too,
		// with the text of WriteString, which includes the string itself.
		file.WriteString(CString(big));
		ADD_FAILURE() << "WriteString did not throw";
	}
	catch (const CFileException& error)
	{
		EXPECT_EQ(error.GetDescription(), "Error while writing string: " + CString(big));
	}

	// Small writes wait in the stream's buffer; flushing them reports the failure.
	CDiscFile buffered("/dev/full", CFile::MODE_BINARY, true);
	buffered.WriteByte(1);
	EXPECT_FALSE(buffered.Flush());
}

TEST_F(FileDisc, ReadingFindsAFileWhoseNameDiffersInCase)
{
	// Folder names, file name and extension each differ in case from the path asked for below,
	// which also uses backslashes, so every step of the path has to be matched separately.
	fs::create_directories(m_Folder.GetPath() / "Data" / "Common");
	WriteBytes(m_Folder / "Data/Common/Defines.txt", "ok");
	const CString asWritten(m_Folder.GetPath().string() + "\\data\\COMMON\\defines.TXT");

	CDiscFile disc(asWritten, false);
	EXPECT_EQ(ReadAllChars(disc), "ok");
	CBufferedDiscFile buffered(asWritten, true);
	EXPECT_EQ(ReadAllChars(buffered), "ok");
	// The file keeps the name it was asked for, not the spelling found on disc.
	EXPECT_EQ(disc.GetName(), asWritten);

	// When nothing matches the last part, the answer is an empty path rather than the part that
	// was found.
	EXPECT_TRUE(CDiscFile::FindPathNoCase(CString(m_Folder.GetPath().string() + "/data/nothing.txt")).IsEmpty());
}

TEST_F(FileDisc, BufferedFileReadsAcrossBlockBoundaries)
{
	// The sizes put the end just before, exactly on and just after a block edge, and on the edge
	// of a third block. On an exact edge the last block is full, so only a further read can
	// discover the end.
	for (const int size : {CBufferedDiscFile::BUFFER_SIZE - 1, CBufferedDiscFile::BUFFER_SIZE,
	                       CBufferedDiscFile::BUFFER_SIZE + 1, 3 * CBufferedDiscFile::BUFFER_SIZE})
	{
		std::string bytes(static_cast<size_t>(size), '\0');
		// The term i * 7 alone repeats every 256 bytes; i / 256 shifts each repeat by one, so byte
		// 0 is 0 and byte 256 is 1. A block read twice or skipped would therefore show up as a
		// difference.
		for (int i = 0; i < size; ++i)
			bytes[static_cast<size_t>(i)] = static_cast<char>(i * 7 + i / 256);
		WriteBytes(m_Folder / "big.bin", bytes);

		CBufferedDiscFile file(CString(m_Folder / "big.bin"), CFile::MODE_BINARY);
		int count = 0;
		bool same = true;
		for (int c = file.ReadChar(); c != CFile::END; c = file.ReadChar())
		{
			// count < size is tested before the index is used, so a file that yields too many
			// bytes fails the test without reading past the string. The cast matches ReadChar's 0
			// to 255 where char is signed.
			same = same && count < size && c == static_cast<uint8_t>(bytes[static_cast<size_t>(count)]);
			++count;
		}
		EXPECT_EQ(count, size);
		EXPECT_TRUE(same) << size;
		EXPECT_EQ(file.ReadChar(), CFile::END);
	}
}

TEST_F(FileDisc, BufferedReadDataOfAnySizeTakesTheBytesInOrder)
{
	// Reads smaller than the buffer go through it; larger ones into the destination.
	const int size = 5 * CBufferedDiscFile::BUFFER_SIZE + 123;
	std::string bytes(static_cast<size_t>(size), '\0');
	for (int i = 0; i < size; ++i)
		bytes[static_cast<size_t>(i)] = static_cast<char>(i * 13 + i / 251);
	WriteBytes(m_Folder / "chunks.bin", bytes);
	CBufferedDiscFile file(CString(m_Folder / "chunks.bin"), CFile::MODE_BINARY);
	std::string read;
	for (const int n : {7, CBufferedDiscFile::BUFFER_SIZE, 32768, 1, 2 * CBufferedDiscFile::BUFFER_SIZE, 100})
	{
		std::string chunk(static_cast<size_t>(n), '\0');
		ASSERT_TRUE(file.ReadData(chunk.data(), n)) << n;
		read += chunk;
	}
	EXPECT_EQ(read, bytes.substr(0, read.size()));
	EXPECT_EQ(file.ReadChar(), static_cast<uint8_t>(bytes[read.size()]));
	// More than is left: the rest arrives, the read answers false and the end is met.
	const size_t left = bytes.size() - read.size() - 1;
	// The count left is one less than what the chunks leave over, for the character ReadChar just
	// took. The request exceeds it by a whole buffer, so it cannot be met.
	std::string rest(left + CBufferedDiscFile::BUFFER_SIZE, '\0');
	EXPECT_FALSE(file.ReadData(rest.data(), static_cast<int>(rest.size())));
	EXPECT_EQ(rest.substr(0, left), bytes.substr(read.size() + 1));
	EXPECT_FALSE(file.IsOk());
	// Rewind has to clear the end state as well as the position, or the whole-file read that
	// follows would fail.
	EXPECT_TRUE(file.Rewind());
	std::string again(static_cast<size_t>(size), '\0');
	ASSERT_TRUE(file.ReadData(again.data(), size));
	EXPECT_EQ(again, bytes);
}

TEST_F(FileDisc, BufferedReadDataMixesWithReadChar)
{
	std::string bytes(CBufferedDiscFile::BUFFER_SIZE + 10, 'a');
	// The 'b' sits at index BUFFER_SIZE + 5, the first byte after the chunk read below.
	bytes[CBufferedDiscFile::BUFFER_SIZE + 5] = 'b';
	WriteBytes(m_Folder / "mixed.bin", bytes);
	CBufferedDiscFile file(CString(m_Folder / "mixed.bin"), CFile::MODE_BINARY);
	EXPECT_EQ(file.ReadChar(), 'a');
	// ReadData must deliver the pushed-back character first. If it ignored it, the chunk would
	// start at index 1 and swallow the 'b', and the ReadChar after it would answer 'a'.
	file.PushBack();
	std::vector<char> chunk(CBufferedDiscFile::BUFFER_SIZE + 5);
	ASSERT_TRUE(file.ReadData(chunk.data(), static_cast<int>(chunk.size())));
	EXPECT_EQ(chunk.front(), 'a');
	EXPECT_EQ(file.ReadChar(), 'b');
	EXPECT_EQ(file.GetSize(), static_cast<int64_t>(bytes.size()));
}

// The file reads no more than its size at opening while that much is left, yet a file
// that grew after it was opened is still read to its end, in small and in large reads,
// and one that shrank ends where its bytes end.
TEST_F(FileDisc, BufferedFileReadsToTheEndWhateverTheSizeItHadWhenOpened)
{
	const std::string path = m_Folder / "growing.txt";
	const std::string more(CBufferedDiscFile::BUFFER_SIZE + 3, 'm');
	{
		WriteBytes(path, "abc");
		CBufferedDiscFile file(CString(path), CFile::MODE_BINARY);
		EXPECT_EQ(file.GetSize(), 3);
		// The temporary stream closes at the end of this statement, so the added bytes are on disc
		// before the reading starts.
		std::ofstream(path, std::ios::binary | std::ios::app) << "def";
		EXPECT_EQ(ReadAllChars(file), "abcdef");
	}
	{
		WriteBytes(path, "abc");
		CBufferedDiscFile file(CString(path), CFile::MODE_BINARY);
		std::ofstream(path, std::ios::binary | std::ios::app) << more;
		std::string chunk(3 + more.size(), '\0');
		ASSERT_TRUE(file.ReadData(chunk.data(), static_cast<int>(chunk.size())));
		EXPECT_EQ(chunk, "abc" + more);
		EXPECT_EQ(file.ReadChar(), CFile::END);
	}
	{
		WriteBytes(path, "abcdef");
		CBufferedDiscFile file(CString(path), CFile::MODE_BINARY);
		// Rewriting empties the same file in place, so the file that is already open sees two
		// bytes although it was opened with six.
		WriteBytes(path, "ab");
		EXPECT_EQ(ReadAllChars(file), "ab");
	}
}

// Game text is Windows-1252; wide files hold the same text as UTF-16.
TEST(FileWide, EveryCodePageByteSurvivesTheRoundTrip)
{
	// Windows-1252 leaves five byte values without a character, 0x81 among them. They too must map
	// to something that maps back, or text holding them would change on a save.
	for (int byte = 0; byte < 256; ++byte)
		EXPECT_EQ(CFile::WideToCodePage(CFile::CodePageToWide(static_cast<uint8_t>(byte))), byte) << byte;

	struct SCase
	{
		uint8_t byte;
		uint16_t codePoint;
	};
	for (const SCase& c : {SCase{0x41, 0x0041}, SCase{0x80, 0x20AC}, SCase{0x8A, 0x0160}, SCase{0x9F, 0x0178},
	                       SCase{0xA7, 0x00A7}, SCase{0xE9, 0x00E9}, SCase{0xFF, 0x00FF}})
		EXPECT_EQ(CFile::CodePageToWide(c.byte), c.codePoint) << int(c.byte);

	// U+0080 is not byte 0x80, which stands for the euro sign U+20AC; a converter that passed
	// small values straight through would fail here.
	for (const uint32_t outside : {0x0080u, 0x0416u, 0x4E2Du, 0xFFFEu})
		EXPECT_EQ(CFile::WideToCodePage(outside), '?') << outside;
}

TEST(FileWide, WritesAMarkedLittleEndianFileAndReadsItBack)
{
	CTempFolder folder("zorv-files");
	const CString name(folder / "wide.txt");
	{
		CDiscFile file(name, CFile::MODE_WIDE, true);
		EXPECT_TRUE(file.IsWide());
		file.WriteString("A\x80\xE9\n");
	}
	// Two bytes of mark, then A as 41 00, the euro sign as AC 20, E9 00 and the newline as 0A 00:
	// ten bytes. The length is explicit because the literal contains zeros.
	EXPECT_EQ(ReadBytes(name.GetStdString()), std::string("\xFF\xFE" "A\0\xAC\x20\xE9\0\n\0", 10));

	CDiscFile disc(name, CFile::MODE_WIDE, false);
	EXPECT_EQ(ReadAllChars(disc), "A\x80\xE9\n");
	EXPECT_EQ(disc.GetLineNumber(), 2);
	// Rewinding returns to the first character after the mark, so 'A' comes next and not the mark.
	ASSERT_TRUE(disc.Rewind());
	EXPECT_EQ(disc.ReadChar(), 'A');

	CBufferedDiscFile buffered(name, CFile::MODE_WIDE);
	EXPECT_EQ(ReadAllChars(buffered), "A\x80\xE9\n");
}

TEST(FileWide, ReadsBigEndianAndUnmarkedFilesAndCharactersOutsideTheCodePage)
{
	CTempFolder folder("zorv-files");
	struct SCase
	{
		const char* name;
		std::string bytes;
		std::string text;
	};
	// The mark decides the byte order, and a file without one is read bytewise even in wide mode.
	// 16 04 is U+0416, which has no byte and becomes '?'. The pair D83D DE00 encodes one character
	// and so gives a single '?'. The lone B after "A\0" is half a unit and is dropped.
	const SCase cases[] = {
		{"big endian", std::string("\xFE\xFF\0A\x20\xAC", 6), "A\x80"},
		{"unmarked is plain text", std::string("AB"), "AB"},
		{"outside the code page", std::string("\xFF\xFE\x16\x04", 4), "?"},
		{"surrogate pair is one character", std::string("\xFF\xFE\x3D\xD8\x00\xDE" "B\0", 8), "?B"},
		{"odd trailing byte ends the text", std::string("\xFF\xFE" "A\0B", 5), "A"},
	};
	for (const SCase& c : cases)
	{
		WriteBytes(folder / "in.txt", c.bytes);
		CDiscFile disc(CString(folder / "in.txt"), CFile::MODE_WIDE, false);
		EXPECT_EQ(ReadAllChars(disc), c.text) << c.name;
		CBufferedDiscFile buffered(CString(folder / "in.txt"), CFile::MODE_WIDE);
		EXPECT_EQ(ReadAllChars(buffered), c.text) << c.name;
	}
}
} // namespace
