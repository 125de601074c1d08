#pragma once
// Lobby credentials. The lobby password never travels or stays in clear:
//
//   - at login ("requestlogin", "ingamelogin") the client sends the MD5 hex digest of
//     the typed password, computed at once; the typed text is not kept;
//   - the server checks it and, on success, issues a session token bound to the
//     connection (address and port) the login came from, and sends it back in the login
//     answer;
//   - every later request carries the user name and that token in place of a password
//     ("verifieduser", "verifiedpass"). A token is worthless on another connection and
//     dies with the login, so a captured request cannot be replayed elsewhere and the
//     password digest is sent only once.
//
// CLobbyCredentials is the client's side (what its requests carry); the lobby server's
// logged-in users (lobby/metaserverapplication.h) issue and check the tokens.

#include "core/string.h"

#include <cstdint>

class CCommand;
class CMetaserverCommand;

// The user name that requests carry before a login.
inline constexpr const char* LOBBY_UNLOGGED_USER = "UNLOGGED";

// 32 lower-case hexadecimal characters: the MD5 digest of the password's bytes.
CString MakeLobbyPasswordDigest(const CString& password);

// A fresh random session token: 32 hexadecimal characters from the operating system's
// random source.
CString MakeLobbySessionToken();

// What the client's requests carry once it has logged in.
class CLobbyCredentials
{
public:
	CLobbyCredentials() : m_User(LOBBY_UNLOGGED_USER) {}
	CLobbyCredentials(const CString& user, const CString& token) : m_User(user), m_Token(token) {}

	const CString& GetUser() const { return m_User; }
	const CString& GetToken() const { return m_Token; }
	bool IsLoggedIn() const { return !m_Token.IsEmpty(); }
	// Forgets the token (logout, lost connection).
	void Clear();

private:
	CString m_User;
	CString m_Token;
};
