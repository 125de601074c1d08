// Fuzz target: the Base16, Base32 and Base64 decoders over arbitrary texts. Besides
// crashes and sanitizer reports: a text that decodes never gives more bytes than its
// decoded size, and encoding those bytes again gives a text that decodes to them.

#include "core/codecs.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
template <typename TDecodedSize, typename TDecode, typename TEncodedSize, typename TEncode>
void Check(const char* text, size_t size, TDecodedSize decodedSize, TDecode decode, TEncodedSize encodedSize,
           TEncode encode)
{
	std::vector<uint8_t> bytes;
	size_t count = 0;
	try
	{
		bytes.resize(decodedSize(size) + 1);
		count = decode(bytes.data(), text, size);
	}
	catch (const std::runtime_error&)
	{
		return;
	}
	if (count + 1 > bytes.size())
		std::abort();
	std::string again(encodedSize(count), '\0');
	again.resize(encode(again.data(), bytes.data(), count));
	std::vector<uint8_t> back(decodedSize(again.size()) + 1);
	const size_t backCount = decode(back.data(), again.data(), again.size());
	if (backCount != count || std::memcmp(back.data(), bytes.data(), count) != 0)
		std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const char* text = reinterpret_cast<const char*>(data);
	Check(text, size, Base16DecodedSize, Base16Decode, Base16EncodedSize, Base16Encode);
	Check(text, size, Base32DecodedSize, Base32Decode, Base32EncodedSize, Base32Encode);
	Check(text, size, Base64DecodedSize, Base64Decode, Base64EncodedSize, Base64Encode);
	return 0;
}
