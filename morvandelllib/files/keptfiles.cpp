#include "files/keptfiles.h"

#include "files/lexer.h"
#include "files/memoryfile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <utility>

namespace
{
// The identity and the times of a file's status: equal while nothing wrote to it.
struct SFileStamp
{
	dev_t device = 0;
	ino_t inode = 0;
	off_t size = 0;
	timespec modified{};
	timespec changed{};

	explicit SFileStamp(const struct stat& info)
		: device(info.st_dev), inode(info.st_ino), size(info.st_size), modified(info.st_mtim), changed(info.st_ctim)
	{
	}
	bool operator==(const SFileStamp& other) const
	{
		return device == other.device && inode == other.inode && size == other.size &&
		       modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
		       changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
	}
};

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
	SFileStamp stamp;
	CBlob bytes;
	bool used = true;  // opened since the last ForgetUnused
};

CKeptTextFiles::CKeptTextFiles(int settledSeconds) : m_SettledSeconds(settledSeconds)
{
}

CKeptTextFiles::~CKeptTextFiles() = default;

CLexer* CKeptTextFiles::OpenLexer(const CString& path)
{
	const CString native = CFile::MakeNativePath(path);
	const std::string& key = native.GetStdString();
	const auto found = m_Files.find(key);
	if (found != m_Files.end())
	{
		struct stat info;
		if (::stat(key.c_str(), &info) == 0 && SFileStamp(info) == found->second->stamp)
		{
			found->second->used = true;
			return new CTextLexer(new CKeptFile(&found->second->bytes, path), true);
		}
		m_Files.erase(found);
	}
	const int fd = ::open(key.c_str(), O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return new CTextLexer(path);
	struct stat info;
	CBlob bytes;
	const bool read = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ReadWhole(fd, info.st_size, bytes);
	::close(fd);
	// A folder, a device or a file that changed while it was read: read as ever.
	if (!read)
		return new CTextLexer(path);
	// A file written just now is read from the bytes just read, and not kept.
	if (!IsSettled(info, m_SettledSeconds))
		return new CTextLexer(new CKeptFile(std::move(bytes), path), true);
	auto kept = std::make_unique<SKeptFile>(SKeptFile{SFileStamp(info), std::move(bytes)});
	CBlob* keptBytes = &kept->bytes;
	m_Files.emplace(key, std::move(kept));
	return new CTextLexer(new CKeptFile(keptBytes, path), true);
}

void CKeptTextFiles::Clear()
{
	m_Files.clear();
}

void CKeptTextFiles::ForgetUnused()
{
	for (auto it = m_Files.begin(); it != m_Files.end();)
	{
		if (!it->second->used)
			it = m_Files.erase(it);
		else
		{
			it->second->used = false;
			++it;
		}
	}
}
