#pragma once
// CKeptTextFiles: text files read once and kept in memory, to be read again from there
// while the file on disc is unchanged. A new game reads the whole history folder again
// (thousands of small files on a large map): a file kept costs one status call of its
// path on the second read, where opening, reading and closing it took four system calls
// (about three times as long).
//
// A kept file is unchanged while its device, inode, size, modification and status-change
// times are what they were when its bytes were read; a file written in the seconds before
// it is read is not kept, as the file system's clock could give a second write within the
// same step the same times. A file that cannot be opened as
// named (a name that matches only without regard to case, a missing file) is not kept: it
// is opened as a text lexer over the disc file is, with the same exceptions.

#include "core/string.h"
#include "files/blob.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CLexer;

class CKeptTextFiles
{
public:
	// A file last written fewer than settledSeconds before it is read is not kept.
	explicit CKeptTextFiles(int settledSeconds = 2);
	~CKeptTextFiles();
	CKeptTextFiles(const CKeptTextFiles&) = delete;
	CKeptTextFiles& operator=(const CKeptTextFiles&) = delete;

	// A text lexer over the file (its tokens, lines and file name exactly those of a
	// CTextLexer over the path): over the kept bytes when the file is unchanged since
	// they were read, else over the file's bytes read now, which are kept from then on.
	// Throws CFileException as CTextLexer(path) does when the file cannot be read.
	std::unique_ptr<CLexer> OpenLexer(const CString& path);

	// A file's device, inode, size and times (seconds and nanoseconds) when its bytes
	// were read: the file is unchanged while its status gives the same.
	struct SStamp
	{
		uint64_t device = 0;
		uint64_t inode = 0;
		int64_t size = 0;
		int64_t modifiedSeconds = 0;
		int64_t modifiedNanoseconds = 0;
		int64_t changedSeconds = 0;
		int64_t changedNanoseconds = 0;
		bool operator==(const SStamp&) const = default;
	};
	// A kept file as it stands: its native path (the path as opened, made native), the
	// stamp it was read with, and its bytes.
	struct SFileView
	{
		const std::string* path;
		SStamp stamp;
		const CBlob* bytes;
	};

	// Keeps bytes read earlier (by another run) as the file at the native path held them
	// when it had the stamp; a later open takes them only while the file still has that
	// stamp. It counts as not opened yet: the next ForgetUnused drops it unless it is opened
	// before. A file kept already is replaced. bytes must hold stamp.size bytes.
	void Keep(const std::string& nativePath, const SStamp& stamp, CBlob&& bytes);
	// The kept files, in the order of their paths' bytes.
	std::vector<SFileView> GetFiles() const;
	// Whether any file was kept, replaced or forgotten since the last MarkUnchanged.
	bool HasChanged() const { return m_Changed; }
	void MarkUnchanged() { m_Changed = false; }

	// Forgets every kept file.
	void Clear();
	// Forgets the files not opened since the last call, so that the kept bytes are those
	// of one round of reads (a folder read again with files gone, or other folders, leaves
	// nothing behind).
	void ForgetUnused();
	int GetCount() const { return static_cast<int>(m_Files.size()); }

private:
	struct SKeptFile;
	int m_SettledSeconds;
	bool m_Changed = false;
	std::unordered_map<std::string, std::unique_ptr<SKeptFile>> m_Files;
};
