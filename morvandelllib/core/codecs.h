#pragma once
// Byte blocks as text and back in the three encodings of RFC 4648: Base16 (upper-case
// hexadecimal), Base32 ("A" to "Z", "2" to "7", "=" padding) and Base64 (the standard
// alphabet with "+", "/" and "=" padding).
//
// Every size is a byte count and every buffer is the caller's: EncodedSize gives what
// Encode writes (no terminating zero), DecodedSize the room Decode needs (trailing
// padding makes Decode's count smaller). Errors throw std::runtime_error:
//   "Invalid parameter"                                 a null buffer or input
//   "Invalid source, size is not a multiple of N"       a text of the wrong length
//   "Invalid source, character outside the alphabet"    a character no alphabet has, or
//                                                       padding before the text's end

#include <cstddef>
#include <cstdint>

size_t Base16EncodedSize(size_t size);
size_t Base16Encode(char* output, const uint8_t* input, size_t size);
size_t Base16DecodedSize(size_t textSize);
size_t Base16Decode(uint8_t* output, const char* text, size_t textSize);

size_t Base32EncodedSize(size_t size);
size_t Base32Encode(char* output, const uint8_t* input, size_t size);
size_t Base32DecodedSize(size_t textSize);
size_t Base32Decode(uint8_t* output, const char* text, size_t textSize);

size_t Base64EncodedSize(size_t size);
size_t Base64Encode(char* output, const uint8_t* input, size_t size);
size_t Base64DecodedSize(size_t textSize);
size_t Base64Decode(uint8_t* output, const char* text, size_t textSize);
