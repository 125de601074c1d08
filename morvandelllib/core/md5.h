#pragma once
// MD5: message digests as RFC 1321 defines them. The lobby digests login data with it,
// the store compares downloaded files against the hex digests of its item list, and
// the multiplayer version check digests the data files and the executable.
//
//     MD5 digest;
//     digest.update(bytes, length);   // as often as needed
//     digest.finalize();
//     CString text = digest.hex_digest();   // 32 lower-case hexadecimal characters
//
// Misuse (adding to a finished digest, finishing twice, asking for the digest of an
// unfinished one) writes one line to stderr and changes nothing.

#include "core/string.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iosfwd>
#include <vector>

class MD5
{
public:
	static constexpr int DIGEST_SIZE = 16;

	MD5();
	// Each digests the whole input and finishes: Reset, update, finalize. The FILE*
	// form closes the file.
	explicit MD5(FILE* file);
	explicit MD5(std::istream& stream);
	explicit MD5(std::ifstream& stream);

	// The start state: nothing added, not finished.
	void Reset();

	void update(const unsigned char* input, unsigned length);
	void update(const char* input, unsigned length) { update(reinterpret_cast<const unsigned char*>(input), length); }
	// Reads the file in blocks of 1024 bytes up to its end, then closes it.
	void update(FILE* file);
	// Read in blocks of 1024 bytes until the stream fails.
	void update(std::istream& stream);
	void update(std::ifstream& stream);

	// Pads the message, appends its bit count and keeps the digest.
	void finalize();
	bool IsFinalized() const { return m_Finalized; }

	// The 16 bytes of the digest; empty before finalize.
	std::vector<unsigned char> raw_digest() const;
	// The digest as 32 lower-case hexadecimal characters ("%02x" per byte); empty
	// before finalize. Each call makes its own text, so callers on several threads
	// never share a buffer.
	CString hex_digest() const;

private:
	void Transform(const unsigned char block[64]);

	uint32_t m_State[4];
	uint32_t m_Count[2];        // message length in bits, low word first
	unsigned char m_Buffer[64];  // input not yet transformed
	unsigned char m_Digest[DIGEST_SIZE];
	bool m_Finalized;
};

// Writes the hex digest.
std::ostream& operator<<(std::ostream& out, const MD5& digest);
