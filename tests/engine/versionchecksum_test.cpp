#include "app/versionchecksum.h"
#include "core/md5.h"
#include "net/version.h"

#include "../common/tempfolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
class CChecksumFolder : public CTempFolder
{
public:
	CChecksumFolder() : CTempFolder("zorv-checksum") {}

	CString Write(const std::string& name, const std::string& content) const
	{
		WriteFile(name, content);
		return Path(name);
	}
	CString Path(const std::string& name) const { return CString((GetPath() / name).string()); }
};

// The first four bytes of the digest, low byte first.
uint32_t ExpectedChecksum(const std::string& content)
{
	MD5 digest;
	digest.update(content.data(), static_cast<unsigned>(content.size()));
	digest.finalize();
	const auto raw = digest.raw_digest();
	return raw[0] | (raw[1] << 8) | (raw[2] << 16) | (static_cast<uint32_t>(raw[3]) << 24);
}
}  // namespace

TEST(VersionChecksum, FileChecksumIsTheDigestOfTheContent)
{
	CChecksumFolder folder;
	EXPECT_EQ(CVersion::GetFileChecksum(folder.Write("abc.txt", "abc")), 0x98500190u);  // 90 01 50 98 ...
	const std::string big(1025, '\xff');
	EXPECT_EQ(CVersion::GetFileChecksum(folder.Write("big.bin", big)), ExpectedChecksum(big));
	EXPECT_EQ(CVersion::GetFileChecksum(folder.Path("missing.txt")), 0u);
	// Unlike a byte sum, the order of the bytes counts.
	EXPECT_NE(CVersion::GetFileChecksum(folder.Write("cba.txt", "cba")), CVersion::GetFileChecksum(folder.Path("abc.txt")));
}

TEST(VersionChecksum, FileNamesResolveLikeDataPaths)
{
	CChecksumFolder folder;
	std::filesystem::create_directories(folder.Path("Common").GetStdString());
	folder.Write("Common/Defines.TXT", "abc");
	// A Windows separator and another case, as data written for Windows names files.
	EXPECT_EQ(CVersion::GetFileChecksum(folder.Path("common\\DEFINES.txt")), 0x98500190u);
}

TEST(VersionChecksum, RunningChecksumChainsFilesInOrder)
{
	CChecksumFolder folder;
	const CString a = folder.Write("a.txt", "first file");
	const CString b = folder.Write("b.txt", "second file");
	const CString empty = folder.Write("empty.txt", "");

	CVersion version("zorv 1.0");
	EXPECT_EQ(version.GetChecksum(), 0u);
	EXPECT_EQ(version.AddFileChecksum(folder.Path("missing.txt")), 0u);
	EXPECT_EQ(version.GetChecksum(), 0u);  // a missing file counts as nothing

	EXPECT_EQ(version.AddFileChecksum(a), ExpectedChecksum("first file"));
	const uint32_t afterA = version.GetChecksum();
	EXPECT_EQ(afterA, ChainFileChecksum(0, ExpectedChecksum("first file")));
	version.AddFileChecksum(b);
	const uint32_t afterAB = version.GetChecksum();

	CVersion reversed("zorv 1.0");
	reversed.AddFileChecksum(b);
	reversed.AddFileChecksum(a);
	EXPECT_NE(reversed.GetChecksum(), afterAB);

	// The same file twice changes the value each time, and an empty file is a file.
	CVersion twice("zorv 1.0");
	twice.AddFileChecksum(a);
	twice.AddFileChecksum(a);
	EXPECT_NE(twice.GetChecksum(), afterA);
	CVersion withEmpty("zorv 1.0");
	withEmpty.AddFileChecksum(empty);
	EXPECT_NE(withEmpty.GetChecksum(), 0u);
}
