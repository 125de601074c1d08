#include "files/keptfiles.h"

#include "files/lexer.h"
#include "files/memoryfile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace
{
// The identity and the times of a file's status: equal while nothing wrote to it.
CKeptTextFiles::SStamp StampOf(const struct stat& info)
{
	CKeptTextFiles::SStamp stamp;
	stamp.device = static_cast<uint64_t>(info.st_dev);
	stamp.inode = static_cast<uint64_t>(info.st_ino);
	stamp.size = static_cast<int64_t>(info.st_size);
	stamp.modifiedSeconds = static_cast<int64_t>(info.st_mtim.tv_sec);
	stamp.modifiedNanoseconds = static_cast<int64_t>(info.st_mtim.tv_nsec);
	stamp.changedSeconds = static_cast<int64_t>(info.st_ctim.tv_sec);
	stamp.changedNanoseconds = static_cast<int64_t>(info.st_ctim.tv_nsec);
	return stamp;
}

// The bytes of a file read but not kept, made before the memory file that reads them.
struct SOwnBytes
{
	CBlob bytes;
};

// A memory file under the path's name, which the lexer's reports give: over kept bytes,
// or over bytes of its own.
class CKeptFile : private SOwnBytes, public CMemoryFile
{
public:
	CKeptFile(CBlob* kept, const CString& name) : CMemoryFile(kept, false, CFile::MODE_TEXT) { m_Name = name; }
	CKeptFile(CBlob&& own, const CString& name)
		: SOwnBytes{std::move(own)}, CMemoryFile(&bytes, false, CFile::MODE_TEXT)
	{
		m_Name = name;
	}
};

// Whether the file was last written long enough ago that a later write must give it other
// times: the file system's clock moves in steps (of some milliseconds), so a file written
// again within the step of its last write could keep its times and size. A file written
// in the last seconds is read from disc at each open and not kept.
bool IsSettled(const struct stat& info, int settledSeconds)
{
	timespec now{};
	if (::clock_gettime(CLOCK_REALTIME, &now) != 0)
		return false;
	const time_t latest = info.st_mtim.tv_sec > info.st_ctim.tv_sec ? info.st_mtim.tv_sec : info.st_ctim.tv_sec;
	return now.tv_sec - latest >= settledSeconds;
}

// Reads the whole open file of the given size into bytes; false on a read error or when
// the file holds other than that many bytes now.
bool ReadWhole(int fd, off_t size, CBlob& bytes)
{
	bytes.Resize(static_cast<size_t>(size));
	size_t got = 0;
	while (got < bytes.GetSize())
	{
		const ssize_t n = ::read(fd, bytes.GetData() + got, bytes.GetSize() - got);
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0)
			return false;
		got += static_cast<size_t>(n);
	}
	return true;
}
} // namespace

struct CKeptTextFiles::SKeptFile
{
	SStamp stamp;
	CBlob bytes;
	bool used = true;  // opened since the last ForgetUnused
};

CKeptTextFiles::CKeptTextFiles(int settledSeconds) : m_SettledSeconds(settledSeconds)
{
}

CKeptTextFiles::~CKeptTextFiles() = default;

std::unique_ptr<CLexer> CKeptTextFiles::OpenLexer(const CString& path)
{
	const CString native = CFile::MakeNativePath(path);
	const std::string& key = native.GetStdString();
	const auto found = m_Files.find(key);
	if (found != m_Files.end())
	{
		struct stat info;
		if (::stat(key.c_str(), &info) == 0 && StampOf(info) == found->second->stamp)
		{
			found->second->used = true;
			return std::make_unique<CTextLexer>(std::make_unique<CKeptFile>(&found->second->bytes, path));
		}
		m_Files.erase(found);
		m_Changed = true;
	}
	const int fd = ::open(key.c_str(), O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return std::make_unique<CTextLexer>(path);
	struct stat info;
	CBlob bytes;
	const bool read = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ReadWhole(fd, info.st_size, bytes);
	::close(fd);
	// A folder, a device or a file that changed while it was read: read as ever.
	if (!read)
		return std::make_unique<CTextLexer>(path);
	// A file written just now is read from the bytes just read, and not kept.
	if (!IsSettled(info, m_SettledSeconds))
		return std::make_unique<CTextLexer>(std::make_unique<CKeptFile>(std::move(bytes), path));
	auto kept = std::make_unique<SKeptFile>(SKeptFile{StampOf(info), std::move(bytes)});
	CBlob* keptBytes = &kept->bytes;
	m_Files.emplace(key, std::move(kept));
	m_Changed = true;
	return std::make_unique<CTextLexer>(std::make_unique<CKeptFile>(keptBytes, path));
}

void CKeptTextFiles::Keep(const std::string& nativePath, const SStamp& stamp, CBlob&& bytes)
{
	m_Files[nativePath] = std::make_unique<SKeptFile>(SKeptFile{stamp, std::move(bytes), false});
	m_Changed = true;
}

std::vector<CKeptTextFiles::SFileView> CKeptTextFiles::GetFiles() const
{
	std::vector<SFileView> files;
	files.reserve(m_Files.size());
	for (const auto& [path, file] : m_Files)
		files.push_back({&path, file->stamp, &file->bytes});
	std::sort(files.begin(), files.end(), [](const SFileView& a, const SFileView& b) { return *a.path < *b.path; });
	return files;
}

void CKeptTextFiles::Clear()
{
	m_Changed = m_Changed || !m_Files.empty();
	m_Files.clear();
}

void CKeptTextFiles::ForgetUnused()
{
	for (auto it = m_Files.begin(); it != m_Files.end();)
	{
		if (!it->second->used)
		{
			it = m_Files.erase(it);
			m_Changed = true;
		}
		else
		{
			it->second->used = false;
			++it;
		}
	}
}
