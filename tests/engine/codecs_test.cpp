// The Base16, Base32 and Base64 codecs: the test vectors of RFC 4648 both ways, the
// sizes, the padding's count, and the errors of bad lengths, foreign characters,
// misplaced padding and null buffers.

#include "core/codecs.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using TEncodedSize = size_t (*)(size_t);
using TEncode = size_t (*)(char*, const uint8_t*, size_t);
using TDecodedSize = size_t (*)(size_t);
using TDecode = size_t (*)(uint8_t*, const char*, size_t);

// One codec as a row of function pointers, so that the helpers and the loops below can treat the
// three alike.
struct SCodec
{
	const char* name;
	TEncodedSize encodedSize;
	TEncode encode;
	TDecodedSize decodedSize;
	TDecode decode;
};

const SCodec BASE16{"Base16", Base16EncodedSize, Base16Encode, Base16DecodedSize, Base16Decode};
const SCodec BASE32{"Base32", Base32EncodedSize, Base32Encode, Base32DecodedSize, Base32Decode};
const SCodec BASE64{"Base64", Base64EncodedSize, Base64Encode, Base64DecodedSize, Base64Decode};

// The text is sized beforehand by the codec's own size function, and the count returned must match
// it exactly: padding is counted, a terminating zero is not.
std::string Encode(const SCodec& codec, const std::string& bytes)
{
	std::string text(codec.encodedSize(bytes.size()), '?');
	const size_t written =
	    codec.encode(text.data(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
	EXPECT_EQ(written, text.size()) << codec.name << " " << bytes;
	return text;
}

std::string Decode(const SCodec& codec, const std::string& text)
{
	// One byte more than the codec asks for, all filled with a marker. The byte at the count can
	// then be checked even when the room is used up or the text is empty. For "Zg==" the room is 3
	// and the count 1, so the second byte must still hold the marker.
	std::vector<uint8_t> bytes(codec.decodedSize(text.size()) + 1, 0xEE);
	const size_t count = codec.decode(bytes.data(), text.data(), text.size());
	EXPECT_LE(count, bytes.size() - 1);
	// Nothing is written past the count.
	EXPECT_EQ(bytes[count], 0xEE);
	return std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

// Only runtime errors are turned into text; an exception of another type leaves the helper and
// fails the test. A call that does not throw gives "no error", which matches none of the expected
// messages.
std::string ErrorOf(const std::function<void()>& call)
{
	try
	{
		call();
	}
	catch (const std::runtime_error& error)
	{
		return error.what();
	}
	return "no error";
}
} // namespace

TEST(PeripheryCodecs, TheVectorsOfRfc4648GoBothWays)
{
	struct SVector
	{
		const char* bytes;
		const char* base16;
		const char* base32;
		const char* base64;
	};
	// Each row is one byte longer than the last, so every possible fill of a final Base64 group
	// and Base32 group occurs.
	const SVector vectors[] = {
	    {"", "", "", ""},
	    {"f", "66", "MY======", "Zg=="},
	    {"fo", "666F", "MZXQ====", "Zm8="},
	    {"foo", "666F6F", "MZXW6===", "Zm9v"},
	    {"foob", "666F6F62", "MZXW6YQ=", "Zm9vYg=="},
	    {"fooba", "666F6F6261", "MZXW6YTB", "Zm9vYmE="},
	    {"foobar", "666F6F626172", "MZXW6YTBOI======", "Zm9vYmFy"},
	};
	for (const SVector& v : vectors)
	{
		EXPECT_EQ(Encode(BASE16, v.bytes), v.base16);
		EXPECT_EQ(Encode(BASE32, v.bytes), v.base32);
		EXPECT_EQ(Encode(BASE64, v.bytes), v.base64);
		EXPECT_EQ(Decode(BASE16, v.base16), v.bytes);
		EXPECT_EQ(Decode(BASE32, v.base32), v.bytes);
		EXPECT_EQ(Decode(BASE64, v.base64), v.bytes);
	}
	// Upper case, every byte value, and the alphabets' last characters.
	EXPECT_EQ(Encode(BASE16, "\x0A"), "0A");
	// Built byte by byte because it starts with a zero, where a string made from a literal would
	// end. Its 256 bytes leave one over in groups of 3 and of 5, so the round trip includes
	// padding as well.
	std::string all;
	for (int i = 0; i < 256; ++i)
		all += static_cast<char>(i);
	for (const SCodec* codec : {&BASE16, &BASE32, &BASE64})
		EXPECT_EQ(Decode(*codec, Encode(*codec, all)), all) << codec->name;
	// The bits split into 62, 63 and 60, which are "+", "/" and "8".
	EXPECT_EQ(Encode(BASE64, "\xFB\xFF"), "+/8=");
	// Eight set bits split into 31 and, filled up with two zeros, 28: "7" and "4".
	EXPECT_EQ(Encode(BASE32, "\xFF"), "74======");
}

TEST(PeripheryCodecs, SizesFollowTheGroupsAndPaddingShortensTheCount)
{
	struct SSize
	{
		const SCodec* codec;
		// Two independent pairs: bytes goes with encoded, text with decoded. The text size need
		// not be the encoded size of the same row.
		size_t bytes, encoded, text, decoded;
	};
	// Encoding rounds up to whole groups: 6 bytes in Base32 take two groups of 8 characters. The
	// decoded size is an upper limit that knows nothing of padding, so 16 characters ask for room
	// for 10 bytes.
	const SSize sizes[] = {
	    {&BASE16, 1, 2, 4, 2},  {&BASE16, 0, 0, 0, 0},  {&BASE32, 1, 8, 16, 10},
	    {&BASE32, 5, 8, 8, 5},  {&BASE32, 6, 16, 0, 0}, {&BASE64, 2, 4, 8, 6},
	    {&BASE64, 3, 4, 4, 3},  {&BASE64, 4, 8, 12, 9},
	};
	for (const SSize& s : sizes)
	{
		EXPECT_EQ(s.codec->encodedSize(s.bytes), s.encoded) << s.codec->name << " " << s.bytes;
		EXPECT_EQ(s.codec->decodedSize(s.text), s.decoded) << s.codec->name << " " << s.text;
	}
	// Two bytes: three characters and one "=", decoded to two bytes in room for three.
	uint8_t room[3] = {};
	// "AAE=" holds the bytes 0 and 1; the last two bits of "E" are only filling.
	EXPECT_EQ(Base64Decode(room, "AAE=", 4), 2u);
	EXPECT_EQ(room[1], 1);
	EXPECT_EQ(Base64Decode(room, "AA==", 4), 1u);
}

TEST(PeripheryCodecs, BadTextsAndNullBuffersThrowTheirTexts)
{
	uint8_t bytes[16] = {};
	char text[16] = {};
	struct SError
	{
		// The call is stored and not made here, so that it throws inside the try block of ErrorOf.
		std::function<void()> call;
		const char* message;
	};
	// Each call breaks one rule, so its message can have only one cause: the texts of bad length
	// use valid characters, and the null calls have a good size. Lower case is refused in Base16.
	// A Base32 group can end after 2, 4, 5 or 7 characters, so "M=======" with one and "MZX====="
	// with three fail, as does the single character of "Z===" in Base64.
	const SError errors[] = {
	    {[] { Base16DecodedSize(3); }, "Invalid source, size is not a multiple of 2"},
	    {[&] { Base16Decode(bytes, "ABC", 3); }, "Invalid source, size is not a multiple of 2"},
	    {[] { Base32DecodedSize(12); }, "Invalid source, size is not a multiple of 8"},
	    {[] { Base64DecodedSize(5); }, "Invalid source, size is not a multiple of 4"},
	    {[&] { Base64Decode(bytes, "Zm9vY", 5); }, "Invalid source, size is not a multiple of 4"},
	    {[&] { Base16Encode(nullptr, bytes, 2); }, "Invalid parameter"},
	    {[&] { Base32Encode(text, nullptr, 2); }, "Invalid parameter"},
	    {[&] { Base64Decode(nullptr, "Zg==", 4); }, "Invalid parameter"},
	    {[&] { Base64Decode(bytes, nullptr, 4); }, "Invalid parameter"},
	    // Characters no alphabet has, bytes of 128 and above among them.
	    {[&] { Base16Decode(bytes, "0a", 2); }, "Invalid source, character outside the alphabet"},
	    {[&] { Base16Decode(bytes, "G0", 2); }, "Invalid source, character outside the alphabet"},
	    {[&] { Base32Decode(bytes, "MZXW6YT1", 8); }, "Invalid source, character outside the alphabet"},
	    {[&] { Base64Decode(bytes, "Zm9\xC3", 4); }, "Invalid source, character outside the alphabet"},
	    {[&] { Base64Decode(bytes, "Zm-v", 4); }, "Invalid source, character outside the alphabet"},
	    // Padding inside the text, or more of it than a group can end with.
	    {[&] { Base64Decode(bytes, "Zg==Zm9v", 8); }, "Invalid source, character outside the alphabet"},
	    {[&] { Base64Decode(bytes, "Z===", 4); }, "Invalid source, character outside the alphabet"},
	    {[&] { Base64Decode(bytes, "Zm=v", 4); }, "Invalid source, character outside the alphabet"},
	    {[&] { Base32Decode(bytes, "M=======", 8); }, "Invalid source, character outside the alphabet"},
	    {[&] { Base32Decode(bytes, "MZX=====", 8); }, "Invalid source, character outside the alphabet"},
	};
	for (const SError& e : errors)
		EXPECT_EQ(ErrorOf(e.call), e.message);
	// Empty input needs no buffers.
	EXPECT_EQ(Base64Encode(nullptr, nullptr, 0), 0u);
	// With a size of 0 the null pointers are accepted, unlike the null calls in the table, which
	// all have a size above 0.
	EXPECT_EQ(Base32Decode(nullptr, nullptr, 0), 0u);
}
