#include "net/lobbycredentials.h"

#include "core/md5.h"
#include "net/lobbycommands.h"

#include <random>

namespace
{
// Compares without stopping at the first difference, so the time taken tells nothing
// about how much of a token was right.
bool EqualInConstantTime(const CString& a, const CString& b)
{
	const std::string& left = a.GetStdString();
	const std::string& right = b.GetStdString();
	if (left.size() != right.size())
		return false;
	unsigned char difference = 0;
	for (size_t i = 0; i < left.size(); ++i)
		difference |= static_cast<unsigned char>(left[i] ^ right[i]);
	return difference == 0;
}
} // namespace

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
		for (int nibble = 0; nibble < 8; ++nibble)
			token += HEX[(bits >> (nibble * 4)) & 15u];
	}
	return CString(token);
}

CString CLobbySessionTokens::Issue(const CString& user, int32_t address, uint16_t port, bool administrator)
{
	SLogin& login = m_Logins[{address, port}];
	login.m_User = user;
	login.m_Token = MakeLobbySessionToken();
	login.m_Administrator = administrator;
	return login.m_Token;
}

void CLobbySessionTokens::Revoke(int32_t address, uint16_t port)
{
	m_Logins.erase({address, port});
}

bool CLobbySessionTokens::IsSenderVerified(const CMetaserverCommand& request) const
{
	const auto found = m_Logins.find({request.GetTargetAddress(), request.GetTargetPort()});
	if (found == m_Logins.end())
		return false;
	return found->second.m_User == request.GetVerifiedUser() &&
	       EqualInConstantTime(found->second.m_Token, request.GetVerifiedToken());
}

bool CLobbySessionTokens::IsSenderAdministrator(const CCommand& command) const
{
	const auto found = m_Logins.find({command.GetTargetAddress(), command.GetTargetPort()});
	return found != m_Logins.end() && found->second.m_Administrator;
}

CString CLobbySessionTokens::GetUser(int32_t address, uint16_t port) const
{
	const auto found = m_Logins.find({address, port});
	return found != m_Logins.end() ? found->second.m_User : CString();
}
