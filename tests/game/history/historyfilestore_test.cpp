// The history files' store: its payload gives back every kept file (path, stamp,
// bytes), and a payload cut short, lengthened or with a length out of range keeps nothing.

#include "files/blob.h"
#include "files/keptfiles.h"
#include "history/historyfilestore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
CBlob Bytes(const std::string& text)
{
	CBlob blob;
	blob.Append(text.data(), text.size());
	return blob;
}

CKeptTextFiles::SStamp Stamp(int64_t size, int64_t seconds)
{
	CKeptTextFiles::SStamp stamp;
	stamp.device = (uint64_t{1} << 40) + 3;
	stamp.inode = (uint64_t{1} << 33) + static_cast<uint64_t>(seconds);
	stamp.size = size;
	stamp.modifiedSeconds = seconds;
	stamp.modifiedNanoseconds = 999999999;
	stamp.changedSeconds = seconds + 1;
	stamp.changedNanoseconds = 1;
	return stamp;
}

std::string HistoryFileStoreText(const CBlob& bytes)
{
	return std::string(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize());
}
} // namespace

TEST(HistoryFileStore, ThePayloadGivesBackEveryFileAndABrokenOneNothing)
{
	CKeptTextFiles files(0);
	const std::string texts[] = {"owner = ENG\n", std::string("a\0b", 3), ""};
	files.Keep("history/provinces/3 - London.txt", Stamp(12, 1700000000), Bytes(texts[0]));
	files.Keep("history/countries/GER - Germany.txt", Stamp(3, 1600000000), Bytes(texts[1]));
	files.Keep("history/wars/empty.txt", Stamp(0, 1500000000), Bytes(texts[2]));
	const std::string payload = FormatHistoryFileStore(files);

	CKeptTextFiles read(0);
	ASSERT_TRUE(ParseHistoryFileStore(payload, read));
	const auto kept = files.GetFiles();
	const auto got = read.GetFiles();
	ASSERT_EQ(got.size(), 3u);
	for (size_t i = 0; i < got.size(); ++i)
	{
		EXPECT_EQ(*got[i].path, *kept[i].path);
		EXPECT_TRUE(got[i].stamp == kept[i].stamp) << *got[i].path;
		EXPECT_EQ(HistoryFileStoreText(*got[i].bytes), HistoryFileStoreText(*kept[i].bytes)) << *got[i].path;
	}
	// Taken from a store, the files count as not opened yet.
	read.ForgetUnused();
	EXPECT_EQ(read.GetCount(), 0);

	// Every payload cut short, one byte too many, an empty path, and a size past the end.
	for (size_t length = 0; length < payload.size(); ++length)
	{
		CKeptTextFiles broken(0);
		EXPECT_FALSE(ParseHistoryFileStore(payload.substr(0, length), broken)) << length;
		EXPECT_EQ(broken.GetCount(), 0) << length;
	}
	std::string changed[3] = {payload + "x", payload, payload};
	std::memset(&changed[1][4], 0, 4);  // the first path's length
	// The first file's size (after the count, the path's length and bytes, device and
	// inode) made huge.
	const size_t size = 4 + 4 + kept[0].path->size() + 16;
	changed[2][size + 7] = 0x40;
	for (const std::string& bytes : changed)
	{
		CKeptTextFiles broken(0);
		EXPECT_FALSE(ParseHistoryFileStore(bytes, broken));
		EXPECT_EQ(broken.GetCount(), 0);
	}
}
