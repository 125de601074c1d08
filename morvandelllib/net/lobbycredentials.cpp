/*
 * Builds the digest a login sends and the token that later requests carry, and returns the
 * client's pair to its state before login.
 */
#include "net/lobbycredentials.h"

#include "core/md5.h"

#include <random>

CString MakeLobbyPasswordDigest(const CString& password)
{
	MD5 digest;
	digest.update(password.GetCharPtr(), static_cast<unsigned>(password.GetLength()));
	digest.finalize();
	return digest.hex_digest();
}

void CLobbyCredentials::Clear()
{
	m_User = LOBBY_UNLOGGED_USER;
	m_Token = CString();
}

CString MakeLobbySessionToken()
{
	// The operating system's random source: tokens must not be guessable.
	std::random_device source;
	static constexpr char HEX[] = "0123456789abcdef";
	std::string token;
	token.reserve(32);
	for (int word = 0; word < 4; ++word)
	{
		const uint32_t bits = source();
		// The lowest four bits come first, so 0x1234abcd appends dcba4321.
		for (int nibble = 0; nibble < 8; ++nibble)
			token += HEX[(bits >> (nibble * 4)) & 15u];
	}
	return CString(token);
}
