/*
 * Creates yescrypt hashes of lobby password digests through libcrypt and checks a digest against a
 * stored text. A stored text starting with '$' is checked as a crypt hash; any other counts as a
 * legacy row, if those are allowed. A match whose stored text is to be replaced comes back as
 * AcceptedRehash, and the caller then gets the new text from HashLobbyPassword with the same
 * digest.
 */
#include "lobby/passwordhash.h"

#include "net/lobbycredentials.h"

#include <crypt.h>

#include <cstring>
#include <memory>

bool EqualTextsInConstantTime(const CString& a, const CString& b)
{
	const std::string& left = a.GetStdString();
	const std::string& right = b.GetStdString();
	if (left.size() != right.size())
		return false;
	unsigned char difference = 0;
	// The loop visits every byte and collects differences by OR, so its length does not depend on
	// where the texts part: 'a' ^ 'c' leaves 2, which no later byte can clear.
	for (size_t i = 0; i < left.size(); ++i)
		difference |= static_cast<unsigned char>(left[i] ^ right[i]);
	return difference == 0;
}

bool IsLobbyPasswordDigest(const CString& digest)
{
	if (digest.GetLength() != 32)
		return false;
	for (char c : digest.GetStdString())
		if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
			return false;
	return true;
}

CString HashLobbyPassword(const CString& digest, int cost)
{
	char setting[CRYPT_GENSALT_OUTPUT_SIZE];
	// With no random bytes passed in, libcrypt draws the salt itself, so hashing one digest twice
	// gives different texts.
	if (crypt_gensalt_rn("$y$", static_cast<unsigned long>(cost), nullptr, 0, setting, sizeof setting) == nullptr)
		return {};
	auto data = std::make_unique<crypt_data>();
	const char* hashed = crypt_rn(digest.GetCharPtr(), setting, data.get(), sizeof(crypt_data));
	if (hashed == nullptr || hashed[0] == '*')
		return {};
	// Copied before the wipe, because hashed points into data.
	const CString result(hashed);
	explicit_bzero(data.get(), sizeof(crypt_data));
	return result;
}

namespace
{
// The cost field of a "$y$" text, as crypt_gensalt writes it for the cost.
CString CostFieldOf(const CString& text)
{
	// "$y$" + params + "$" ...
	const int end = text.FindChar('$', 3);
	return end > 3 ? text.Mid(3, end) : CString();
}
} // namespace

EPasswordCheck CheckLobbyPassword(const CString& digest, const CString& stored, bool allowLegacy, int cost)
{
	if (!IsLobbyPasswordDigest(digest) || stored.IsEmpty())
		return EPasswordCheck::Rejected;
	if (stored.GetAt(0) == '$')
	{
		auto data = std::make_unique<crypt_data>();
		// The stored hash serves as the setting: its method, cost and salt are used again, so the
		// right digest reproduces the whole text.
		const char* hashed = crypt_rn(digest.GetCharPtr(), stored.GetCharPtr(), data.get(), sizeof(crypt_data));
		const bool equal = hashed != nullptr && hashed[0] != '*' && EqualTextsInConstantTime(CString(hashed), stored);
		explicit_bzero(data.get(), sizeof(crypt_data));
		if (!equal)
			return EPasswordCheck::Rejected;
		// A hash of another method or cost is renewed at this login.
		char setting[CRYPT_GENSALT_OUTPUT_SIZE];
		const bool current = stored.Find("$y$") == 0 && crypt_checksalt(stored.GetCharPtr()) == CRYPT_SALT_OK &&
		                     crypt_gensalt_rn("$y$", static_cast<unsigned long>(cost), nullptr, 0, setting,
		                                      sizeof setting) != nullptr &&
		                     CostFieldOf(CString(setting)) == CostFieldOf(stored);
		return current ? EPasswordCheck::Accepted : EPasswordCheck::AcceptedRehash;
	}
	if (!allowLegacy)
		return EPasswordCheck::Rejected;
	// A legacy row: the MD5 digest of the stored text is the digest (a plain password),
	// or the stored text is the digest itself.
	const bool plain = EqualTextsInConstantTime(MakeLobbyPasswordDigest(stored), digest);
	// Either match asks for a rehash, so a legacy row never comes back as plain Accepted.
	const bool digested = EqualTextsInConstantTime(stored, digest);
	return plain || digested ? EPasswordCheck::AcceptedRehash : EPasswordCheck::Rejected;
}
