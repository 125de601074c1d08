#include "app/versionchecksum.h"

#include "core/md5.h"
#include "files/discfile.h"
#include "files/file.h"

#include <cstdio>

namespace
{
uint32_t FirstWord(const MD5& digest)
{
	const std::vector<unsigned char> bytes = digest.raw_digest();
	return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
	       (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

void PutWord(unsigned char* out, uint32_t value)
{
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
