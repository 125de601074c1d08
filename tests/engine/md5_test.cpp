/*
 * Checks the MD5 class against published digests, against itself when the input arrives in pieces,
 * and through its stream and file constructors. A digest takes any number of updates and one
 * finalize, after which it can be read as hex text or raw bytes until Reset starts it over. Calls
 * out of that order are reported on stderr and leave the result as it was.
 */
#include "core/md5.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Hashes the text in a single update. The length comes from size(), so zero bytes inside the text
// count too.
CString DigestOf(const std::string& text)
{
	MD5 digest;
	digest.update(text.data(), static_cast<unsigned>(text.size()));
	digest.finalize();
	return digest.hex_digest();
}

// The test suite of RFC 1321, appendix A.5.
struct SSuiteCase
{
	const char* message;
	const char* digest;
};

// The last two messages have 62 and 80 bytes, so with padding both need a second 64-byte block.
const SSuiteCase RFC_SUITE[] = {
	{"", "d41d8cd98f00b204e9800998ecf8427e"},
	{"a", "0cc175b9c0f1b6a831c399e269772661"},
	{"abc", "900150983cd24fb0d6963f7d28e17f72"},
	{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
	{"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
	{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
	{"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
	 "57edf4a22be3c955ac49da2e2107b67a"},
};

// The 5000 bytes are the same on each run and begin with a zero byte. They fill 78 blocks of 64
// and leave 8 bytes over.
std::string LongMessage()
{
	std::string text;
	for (int i = 0; i < 5000; ++i)
		text += static_cast<char>((i * 7 + i / 13) & 0xff);
	return text;
}
}  // namespace

TEST(Md5, Rfc1321Suite)
{
	for (const SSuiteCase& entry : RFC_SUITE)
		EXPECT_EQ(DigestOf(entry.message), CString(entry.digest)) << '"' << entry.message << '"';
}

TEST(Md5, SplitUpdatesGiveTheSameDigest)
{
	const std::string text = LongMessage();
	const CString whole = DigestOf(text);
	// Piece sizes around the 64-byte block and the 56-byte padding limit.
	for (size_t piece : {1u, 3u, 55u, 56u, 63u, 64u, 65u, 127u, 1000u})
	{
		MD5 digest;
		for (size_t at = 0; at < text.size(); at += piece)
		{
			// The last piece may be shorter: pieces of 3 reach 4998 and leave 2 bytes.
			const size_t length = std::min(piece, text.size() - at);
			digest.update(text.data() + at, static_cast<unsigned>(length));
		}
		digest.finalize();
		EXPECT_EQ(digest.hex_digest(), whole) << "pieces of " << piece;
	}
	// Messages whose length falls on each side of the padding limit differ from each other.
	EXPECT_NE(DigestOf(text.substr(0, 55)), DigestOf(text.substr(0, 56)));
}

TEST(Md5, StreamAndFileFormsReadEverything)
{
	const std::string text = LongMessage();
	const CString expected = DigestOf(text);

	std::istringstream stream(text);
	EXPECT_EQ(MD5(stream).hex_digest(), expected);

	FILE* file = std::tmpfile();
	ASSERT_NE(file, nullptr);
	std::fwrite(text.data(), 1, text.size(), file);
	// Writing left the position at the end, so without the rewind the digest would be that of no
	// data.
	std::rewind(file);
	EXPECT_EQ(MD5(file).hex_digest(), expected);  // the digest closes the file

	std::ostringstream out;
	out << MD5(stream);  // the stream is used up: the digest of nothing
	EXPECT_EQ(out.str(), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Md5, MisuseIsReportedAndChangesNothing)
{
	MD5 digest;
	// The capture has to be fetched before another one starts, hence the two separate pairs in
	// this test.
	testing::internal::CaptureStderr();
	EXPECT_TRUE(digest.hex_digest().IsEmpty());
	EXPECT_TRUE(digest.raw_digest().empty());
	std::string errors = testing::internal::GetCapturedStderr();
	EXPECT_NE(errors.find("MD5::hex_digest:  Can't get digest if you haven't finalized the digest!"), std::string::npos);
	EXPECT_NE(errors.find("MD5::raw_digest:  Can't get digest if you haven't finalized the digest!"), std::string::npos);

	digest.update("abc", 3);
	digest.finalize();
	testing::internal::CaptureStderr();
	digest.update("more", 4);
	digest.finalize();
	errors = testing::internal::GetCapturedStderr();
	EXPECT_NE(errors.find("MD5::update:  Can't update a finalized digest!"), std::string::npos);
	EXPECT_NE(errors.find("MD5::finalize:  Already finalized this digest!"), std::string::npos);
	// Still the digest of "abc": neither the late update nor the second finalize touched it.
	EXPECT_EQ(digest.hex_digest(), CString("900150983cd24fb0d6963f7d28e17f72"));

	const std::vector<unsigned char> raw = digest.raw_digest();
	ASSERT_EQ(raw.size(), 16u);
	// The raw bytes match the ends of the hex text, which starts with 90 and closes with 72.
	EXPECT_EQ(raw[0], 0x90);
	EXPECT_EQ(raw[15], 0x72);

	// After Reset the same object accepts updates again, and nothing of "abc" enters the new
	// digest.
	digest.Reset();
	digest.update("a", 1);
	digest.finalize();
	EXPECT_EQ(digest.hex_digest(), CString("0cc175b9c0f1b6a831c399e269772661"));
}
