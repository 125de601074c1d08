// Kept text files: a file read again while it is unchanged reads from its kept bytes,
// exactly as a lexer over the disc file reads it (tokens, lines, the file name in its
// reports); a file that changed, one written just now and one found only without regard
// to case are read from disc.

#include "core/exception.h"
#include "files/blob.h"
#include "files/keptfiles.h"
#include "files/lexer.h"

#include "../common/logcapture.h"
#include "../common/tempfolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
void WriteText(const std::string& path, const std::string& text)
{
	std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Moves the file's modification time by the seconds.
void ShiftModified(const std::string& path, int seconds)
{
	struct stat info;
	ASSERT_EQ(::stat(path.c_str(), &info), 0);
	timespec times[2] = {info.st_atim, info.st_mtim};
	times[1].tv_sec += seconds;
	ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// "id|text|line" of every token, then the reports the reading logged.
std::vector<std::string> Lex(std::unique_ptr<CLexer> lexer)
{
	std::vector<std::string> lines;
	CCapturedLog log;
	while (lexer->ReadToken())
	{
		const CToken& token = lexer->GetToken();
		lines.push_back(std::to_string(token.GetId()) + "|" +
		                std::string(token.GetText(), static_cast<size_t>(token.GetLength())) + "|" +
		                std::to_string(lexer->GetLineNumber()));
	}
	lines.push_back("name " + lexer->GetFileName().GetStdString());
	for (const CCapturedLog::SLine& line : log.Lines())
		lines.push_back(line.m_Text);
	return lines;
}

// The text of the third token of what Lex gave: the value of "key = value".
std::string Value(const std::vector<std::string>& lexed)
{
	if (lexed.size() < 3)
		return std::string();
	const std::string& token = lexed[2];
	const size_t first = token.find('|');
	return token.substr(first + 1, token.rfind('|') - first - 1);
}
} // namespace

TEST(KeptTextFiles, AnUnchangedFileReadsAgainAsFromDisc)
{
	CTempFolder folder("zorv-kept");
	const std::string path = folder / "1 - Area.txt";
	// A date, a quoted text with a doubled quote, a comment, and a string left open,
	// which the lexer reports with the file's name.
	WriteText(path, "owner = TAA\n1938.2.1 = { manpower = 1.5 name = \"A \"\"B\"\"\" } # note\nx = \"open");
	const std::vector<std::string> fromDisc = Lex(std::make_unique<CTextLexer>(CString(path)));
	ASSERT_GT(fromDisc.size(), 12u);

	CKeptTextFiles files(0);
	EXPECT_EQ(Lex(files.OpenLexer(CString(path))), fromDisc);
	EXPECT_EQ(files.GetCount(), 1);
	EXPECT_EQ(Lex(files.OpenLexer(CString(path))), fromDisc);
	EXPECT_EQ(files.GetCount(), 1);
	files.Clear();
	EXPECT_EQ(files.GetCount(), 0);
}

// Only the files of the last round of reads stay kept.
TEST(KeptTextFiles, FilesNotOpenedInARoundAreForgotten)
{
	CTempFolder folder("zorv-kept");
	const std::vector<std::string> paths = {folder / "a.txt", folder / "b.txt", folder / "c.txt"};
	for (const std::string& path : paths)
	{
		WriteText(path, "a = 1");
		ShiftModified(path, -60);
	}
	CKeptTextFiles files(0);
	for (const std::string& path : paths)
		Lex(files.OpenLexer(CString(path)));
	files.ForgetUnused();
	EXPECT_EQ(files.GetCount(), 3);
	// The next round reads two of them, one from memory and one changed.
	Lex(files.OpenLexer(CString(paths[0])));
	WriteText(paths[1], "a = 22");
	ShiftModified(paths[1], -60);
	Lex(files.OpenLexer(CString(paths[1])));
	files.ForgetUnused();
	EXPECT_EQ(files.GetCount(), 2);
	EXPECT_EQ(Value(Lex(files.OpenLexer(CString(paths[1])))), "22");
	files.ForgetUnused();
	EXPECT_EQ(files.GetCount(), 1);
}

TEST(KeptTextFiles, AChangedFileIsReadAgainFromDisc)
{
	CTempFolder folder("zorv-kept");
	const std::string path = folder / "a.txt";
	const std::string other = folder / "b.txt";
	struct SCase
	{
		const char* how;
		void (*change)(const std::string& path, const std::string& other);
		const char* expected;
	};
	const SCase cases[] = {
		{"longer", [](const std::string& p, const std::string&) { WriteText(p, "a = 22"); }, "22"},
		// The same size, told apart by its modification time.
		{"same size", [](const std::string& p, const std::string&) {
			 WriteText(p, "a = 2");
			 ShiftModified(p, 5);
		 }, "2"},
		// Another file put in its place with the first one's times: another inode.
		{"replaced", [](const std::string& p, const std::string& o) {
			 WriteText(o, "a = 3");
			 struct stat info;
			 ASSERT_EQ(::stat(p.c_str(), &info), 0);
			 const timespec times[2] = {info.st_atim, info.st_mtim};
			 ASSERT_EQ(::utimensat(AT_FDCWD, o.c_str(), times, 0), 0);
			 ASSERT_EQ(std::rename(o.c_str(), p.c_str()), 0);
		 }, "3"},
	};
	for (const SCase& test : cases)
	{
		WriteText(path, "a = 1");
		ShiftModified(path, -60);
		CKeptTextFiles files(0);
		Lex(files.OpenLexer(CString(path)));
		ASSERT_EQ(files.GetCount(), 1) << test.how;
		test.change(path, other);
		const std::vector<std::string> read = Lex(files.OpenLexer(CString(path)));
		EXPECT_EQ(Value(read), test.expected) << test.how;
		EXPECT_EQ(read, Lex(std::make_unique<CTextLexer>(CString(path)))) << test.how;
		// Read again, the new bytes are the kept ones.
		EXPECT_EQ(Value(Lex(files.OpenLexer(CString(path)))), test.expected) << test.how;
	}
}

TEST(KeptTextFiles, FilesWrittenJustNowOrFoundWithoutCaseAreNotKept)
{
	CTempFolder folder("zorv-kept");
	const std::string path = folder / "fresh.txt";
	WriteText(path, "a = 1");
	CKeptTextFiles files;
	Lex(files.OpenLexer(CString(path)));
	EXPECT_EQ(files.GetCount(), 0);
	// Within the file system's clock step a write of the same size could keep the times.
	WriteText(path, "a = 2");
	const std::vector<std::string> fresh = Lex(files.OpenLexer(CString(path)));
	EXPECT_EQ(Value(fresh), "2");
	EXPECT_EQ(fresh, Lex(std::make_unique<CTextLexer>(CString(path))));
	EXPECT_EQ(files.GetCount(), 0);

	const std::string upper = folder / "Upper.txt";
	WriteText(upper, "b = 1");
	ShiftModified(upper, -60);
	CKeptTextFiles settled(0);
	const CString asked((folder.GetPath() / "UPPER.TXT").string());
	EXPECT_EQ(Lex(settled.OpenLexer(asked)), Lex(std::make_unique<CTextLexer>(asked)));
	EXPECT_EQ(settled.GetCount(), 0);
}

// Bytes kept from an earlier run (a store of the files it read) are read while the file
// has the stamp they were kept with, and count as a change only when they are not.
TEST(KeptTextFiles, BytesKeptFromAnEarlierRunAreReadWhileTheirStampHolds)
{
	CTempFolder folder("zorv-kept");
	const std::string a = folder / "a.txt";
	const std::string b = folder / "b.txt";
	for (const std::string& path : {a, b})
	{
		WriteText(path, "a = 1");
		ShiftModified(path, -60);
	}
	CKeptTextFiles earlier(0);
	Lex(earlier.OpenLexer(CString(b)));
	Lex(earlier.OpenLexer(CString(a)));
	const std::vector<CKeptTextFiles::SFileView> views = earlier.GetFiles();
	ASSERT_EQ(views.size(), 2u);
	// In the order of their paths.
	EXPECT_EQ(*views[0].path, a);
	EXPECT_EQ(*views[1].path, b);
	EXPECT_EQ(views[0].stamp.size, 5);
	EXPECT_EQ(std::string(reinterpret_cast<const char*>(views[0].bytes->GetData()), views[0].bytes->GetSize()), "a = 1");

	// Other bytes under a's stamp show which bytes are read; b keeps a stamp it no longer
	// has, and c was never opened.
	auto bytes = [](const std::string& text) {
		CBlob blob;
		blob.Append(reinterpret_cast<const uint8_t*>(text.data()), text.size());
		return blob;
	};
	CKeptTextFiles later(0);
	later.Keep(a, views[0].stamp, bytes("a = 9"));
	CKeptTextFiles::SStamp old = views[1].stamp;
	old.modifiedSeconds -= 1;
	later.Keep(b, old, bytes("a = 8"));
	later.Keep(folder / "c.txt", views[0].stamp, bytes("a = 7"));
	EXPECT_TRUE(later.HasChanged());
	later.MarkUnchanged();
	EXPECT_EQ(Value(Lex(later.OpenLexer(CString(a)))), "9");
	EXPECT_FALSE(later.HasChanged());
	EXPECT_EQ(Value(Lex(later.OpenLexer(CString(b)))), "1");
	EXPECT_TRUE(later.HasChanged());
	later.MarkUnchanged();
	later.ForgetUnused();
	EXPECT_EQ(later.GetCount(), 2);
	EXPECT_TRUE(later.HasChanged());
	later.MarkUnchanged();
	later.ForgetUnused();
	EXPECT_EQ(later.GetCount(), 0);
	EXPECT_TRUE(later.HasChanged());
	later.Keep(a, views[0].stamp, bytes("a = 1"));
	later.MarkUnchanged();
	later.Clear();
	EXPECT_TRUE(later.HasChanged());
}

TEST(KeptTextFiles, AFileThatCannotBeReadThrowsAsFromDisc)
{
	CTempFolder folder("zorv-kept");
	CKeptTextFiles files(0);
	for (const std::string& path : {folder / "missing.txt", folder.GetPath().string()})
	{
		try
		{
			files.OpenLexer(CString(path));
			ADD_FAILURE() << "no exception for " << path;
		}
		catch (const CFileException& error)
		{
			EXPECT_EQ(error.GetDescription(), "Could not open file: " + path);
		}
	}
	EXPECT_EQ(files.GetCount(), 0);
}
