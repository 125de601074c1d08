/*
 * Computes the checksums that identify a build and lists the data files that go into them. File
 * contents, the chained running value and the program's build id are each reduced to a 32-bit word
 * taken low byte first, so the result does not depend on the byte order of the machine.
 * ListChecksumFiles supplies paths in a fixed order, which matters because ChainFileChecksum gives
 * another result when files are added in another order.
 */
#include "app/versionchecksum.h"

#include "core/md5.h"
#include "files/discfile.h"
#include "files/file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <elf.h>
#include <link.h>

namespace
{
uint32_t FirstWord(const MD5& digest)
{
	// Digest bytes 01 02 03 04 give 0x04030201.
	const std::vector<unsigned char> bytes = digest.raw_digest();
	return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
	       (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

void PutWord(unsigned char* out, uint32_t value)
{
	// Writes the low byte first, the order FirstWord reads, so that every machine hashes the same
	// eight bytes in ChainFileChecksum.
	for (int i = 0; i < 4; ++i)
		out[i] = static_cast<unsigned char>(value >> (8 * i));
}
}  // namespace

bool ComputeFileChecksum(const CString& fileName, uint32_t& checksum)
{
	checksum = 0;
	CString path = CDiscFile::FindPathNoCase(CFile::MakeNativePath(fileName));
	if (path.IsEmpty())
		return false;
	FILE* file = std::fopen(path.GetCharPtr(), "rb");
	if (!file)
		return false;
	MD5 digest(file);  // reads to the end and closes the file
	checksum = FirstWord(digest);
	return true;
}

uint32_t GetFileChecksum(const CString& fileName)
{
	uint32_t checksum = 0;
	ComputeFileChecksum(fileName, checksum);
	return checksum;
}

uint32_t ChainFileChecksum(uint32_t running, uint32_t fileChecksum)
{
	unsigned char input[8];
	PutWord(input, running);
	PutWord(input + 4, fileChecksum);
	MD5 digest;
	digest.update(input, sizeof(input));
	digest.finalize();
	return FirstWord(digest);
}

namespace
{
// The GNU build id note of the program's own segments (the first object the loader
// lists is the program).
struct SBuildId
{
	bool m_Found = false;
	uint32_t m_Checksum = 0;
};

// Callback of dl_iterate_phdr, which stops at the first nonzero answer; both returns are 1, so
// only the first listed object is examined.
int FindBuildId(struct dl_phdr_info* info, size_t, void* data)
{
	auto& result = *static_cast<SBuildId*>(data);
	for (int i = 0; i < info->dlpi_phnum; ++i)
	{
		const ElfW(Phdr)& header = info->dlpi_phdr[i];
		if (header.p_type != PT_NOTE)
			continue;
		// p_vaddr is relative to the load address of a position-independent program, so dlpi_addr
		// has to be added.
		const auto* at = reinterpret_cast<const unsigned char*>(info->dlpi_addr + header.p_vaddr);
		size_t left = header.p_memsz;
		while (left >= sizeof(ElfW(Nhdr)))
		{
			ElfW(Nhdr) note;
			std::memcpy(&note, at, sizeof(note));
			// Name and descriptor are each padded to a multiple of 4. A 4-byte name and a 20-byte
			// id after the 12-byte header make a note of 36 bytes.
			const size_t nameSize = (note.n_namesz + 3u) & ~size_t{3};
			const size_t descSize = (note.n_descsz + 3u) & ~size_t{3};
			const size_t size = sizeof(note) + nameSize + descSize;
			// A note that claims more than the rest of the segment ends the walk through it,
			// before its name or id is read.
			if (size > left)
				break;
			const unsigned char* name = at + sizeof(note);
			// The name size of 4 counts the terminating zero, which memcmp checks as well. At
			// least four id bytes are required because four are read below.
			if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0 &&
			    note.n_descsz >= 4)
			{
				const unsigned char* id = name + nameSize;
				result.m_Checksum = static_cast<uint32_t>(id[0]) | (static_cast<uint32_t>(id[1]) << 8) |
				                    (static_cast<uint32_t>(id[2]) << 16) | (static_cast<uint32_t>(id[3]) << 24);
				result.m_Found = true;
				return 1;
			}
			at += size;
			left -= size;
		}
	}
	// Only the program itself: the libraries after it are not ours to weigh.
	return 1;
}
}  // namespace

uint32_t GetExecutableChecksum()
{
	SBuildId buildId;
	dl_iterate_phdr(&FindBuildId, &buildId);
	if (buildId.m_Found)
		return buildId.m_Checksum;
	return GetFileChecksum("/proc/self/exe");
}

bool MatchesFilePattern(const CString& name, const CString& pattern)
{
	// Handled apart because ordinary matching would demand a dot, and a name such as "readme"
	// would fail.
	if (pattern == "*.*")
		return true;
	const std::string& text = name.GetStdString();
	const std::string& wild = pattern.GetStdString();
	// Greedy matching with one remembered star: linear in practice and never recursive.
	size_t t = 0, w = 0, star = std::string::npos, resume = 0;
	while (t < text.size())
	{
		if (w < wild.size() && (wild[w] == '?' || CString::LowerChar(wild[w]) == CString::LowerChar(text[t])))
		{
			++t;
			++w;
		}
		else if (w < wild.size() && wild[w] == '*')
		{
			star = w++;
			resume = t;
		}
		else if (star != std::string::npos)
		{
			// After a mismatch, the last star takes one more character and matching restarts
			// behind it. For "abcb" against "*b", the b at index 1 matches but text remains, so
			// the star grows to "abc" and the final b completes the match.
			w = star + 1;
			t = ++resume;
		}
		else
			return false;
	}
	// Stars left at the end of the pattern match the empty rest of the name.
	while (w < wild.size() && wild[w] == '*')
		++w;
	return w == wild.size();
}

void ListChecksumFiles(const CString& pattern, bool recurse, std::vector<CString>& files)
{
	const std::string& text = pattern.GetStdString();
	const size_t cut = text.find_last_of("\\/");
	const CString folder = cut == std::string::npos ? CString(".") : CString(text.substr(0, cut));
	const CString filePattern = cut == std::string::npos ? pattern : CString(text.substr(cut + 1));
	const CString found = CDiscFile::FindPathNoCase(CFile::MakeNativePath(folder));
	if (found.IsEmpty())
		return;

	struct SEntry
	{
		std::string key;
		std::string name;
		bool folder;
	};
	std::vector<SEntry> entries;
	std::error_code error;
	for (std::filesystem::directory_iterator it(found.GetStdString(), error), end; !error && it != end;
	     it.increment(error))
	{
		const std::string name = it->path().filename().string();
		// The file pattern filters folders too: with "*.txt" and recurse, a sub-folder "maps" is
		// not entered.
		if (!MatchesFilePattern(CString(name), filePattern))
			continue;
		std::error_code kindError;
		const bool isFolder = it->is_directory(kindError);
		CString lower(name);
		lower.ToLower();
		if (isFolder && (!recurse || lower == "." || lower == ".." || lower == ".svn"))
			continue;
		entries.push_back({lower.GetStdString(), name, isFolder});
	}
	std::sort(entries.begin(), entries.end(), [](const SEntry& a, const SEntry& b) {
		// Directory iteration has no defined order, so sorting is what makes the list repeatable.
		// The original name breaks ties between names that differ only in case.
		return a.key != b.key ? a.key < b.key : a.name < b.name;
	});
	for (const SEntry& entry : entries)
	{
		const CString path = found + "/" + CString(entry.name);
		if (entry.folder)
			ListChecksumFiles(path + "/*.*", true, files);
		else
			files.push_back(path);
	}
}
