#pragma once
// Lobby passwords at rest. The client sends the MD5 hex digest of the typed password
// once, at login; the database keeps only a salted slow hash (yescrypt, through
// libxcrypt) of that digest, with its salt and cost inside the stored text ("$y$...").
// Rows imported from older lobbies may hold the plain password or its MD5 digest
// ("legacy" rows): they are accepted once and rewritten at that login, unless the
// operator has turned legacy rows off.

#include "core/string.h"

enum class EPasswordCheck
{
	Rejected,
	Accepted,
	// Accepted, and the stored text should be rewritten (a legacy row, or a hash made
	// with another method or cost).
	AcceptedRehash,
};

// libxcrypt's default cost for yescrypt.
inline constexpr int LOBBY_HASH_DEFAULT_COST = 0;

// 32 lower-case hexadecimal digits.
bool IsLobbyPasswordDigest(const CString& digest);

// A new "$y$" hash of the digest with a fresh random salt; cost 0 is libxcrypt's
// default, 1 to 11 choose it. Empty when hashing fails.
CString HashLobbyPassword(const CString& digest, int cost = LOBBY_HASH_DEFAULT_COST);

// Checks the digest against the stored text. A digest that is not 32 lower-case hex
// digits is rejected without hashing. Legacy rows (not starting with "$") are accepted
// when allowLegacy is set and the stored text is the digest's password or the digest
// itself.
EPasswordCheck CheckLobbyPassword(const CString& digest, const CString& stored, bool allowLegacy, int cost);

// Compares without stopping at the first difference.
bool EqualTextsInConstantTime(const CString& a, const CString& b);
