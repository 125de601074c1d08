/*
 * Turns chat messages into keyword statements and back, and into display lines. Each class handles
 * its own keys and passes the rest to its parent, down to CPersistent, so a derived kind reads all
 * the fields of its bases. GetTypeId and CreateChatMessage are two halves of one mapping: the
 * keyword written in front of a message is the one that creates the same class when it is read.
 */
#include "net/chatmessage.h"

#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"

#include <string>

namespace
{
constexpr char SECTION_SIGN = '\xA7';
// The hex escape ends at Y because Y is no hex digit; a colour letter from A to F would be taken
// into the number and need a split literal.
const CString YELLOW("\xA7Y");
const CString WHITE("\xA7W");

// The text without the section sign that starts the engine's colour codes.
CString Plain(const CString& text)
{
	std::string plain = text.GetStdString();
	// Only the sign goes and the letter after it stays as plain text: "\xA7YHi" becomes "YHi".
	std::erase(plain, SECTION_SIGN);
	return CString(std::move(plain));
}
} // namespace

// --- CChatMessage ------------------------------------------------------------------

void CChatMessage::Write(CWriter& writer) const
{
	writer.WriteString(KW_message, m_Message);
}

void CChatMessage::ReadToken(CReader& reader, int key)
{
	if (key == KW_message)
		reader.ReadString(m_Message);
	else
		CPersistent::ReadToken(reader, key);
}

// --- CSystemChatMessage ------------------------------------------------------------

int CSystemChatMessage::GetTypeId() const
{
	return KW_systemmessage;
}

CString CSystemChatMessage::GetText() const
{
	// The server's own text keeps its colour codes.
	return m_Message;
}

// --- CStandardChatMessage ----------------------------------------------------------

void CStandardChatMessage::Write(CWriter& writer) const
{
	CChatMessage::Write(writer);
	if (!m_User.IsEmpty())
		writer.WriteString(KW_user, m_User);
}

void CStandardChatMessage::ReadToken(CReader& reader, int key)
{
	if (key == KW_user)
		reader.ReadString(m_User);
	else
		CChatMessage::ReadToken(reader, key);
}

int CStandardChatMessage::GetTypeId() const
{
	return KW_standardchatmessage;
}

CString CStandardChatMessage::GetText() const
{
	// Without a name there is no prefix and no colour code, just the plain message.
	if (m_User.IsEmpty())
		return Plain(m_Message);
	return YELLOW + Plain(m_User) + WHITE + ": " + Plain(m_Message);
}

// --- CPersonalChatMessage ----------------------------------------------------------

void CPersonalChatMessage::Write(CWriter& writer) const
{
	CChatMessage::Write(writer);
	writer.WriteBool(KW_alluserlist, m_ToAllUsers);
	if (!m_User.IsEmpty())
		writer.WriteString(KW_user, m_User);
	// One statement for each recipient, in list order; ReadToken appends them one by one, which
	// rebuilds the same order.
	for (const CString& recipient : m_Recipients)
		writer.WriteString(KW_userslist, recipient);
}

void CPersonalChatMessage::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_alluserlist: reader.ReadBool(m_ToAllUsers); break;
	case KW_user: reader.ReadString(m_User); break;
	case KW_userslist:
	{
		CString recipient;
		// A failed read adds no recipient.
		if (reader.ReadString(recipient))
			m_Recipients.push_back(recipient);
		break;
	}
	default: CChatMessage::ReadToken(reader, key); break;
	}
}

int CPersonalChatMessage::GetTypeId() const
{
	return KW_personalmessage;
}

CString CPersonalChatMessage::GetText() const
{
	if (m_User.IsEmpty())
		return Plain(m_Message);
	// User "Red" and message "hi" give "Red*> hi" to all users and "Red> hi" otherwise.
	return Plain(m_User) + (m_ToAllUsers ? "*> " : "> ") + Plain(m_Message);
}

// --- CCountryChatMessage -----------------------------------------------------------

void CCountryChatMessage::Write(CWriter& writer) const
{
	CPersonalChatMessage::Write(writer);
	writer.WriteInt(KW_identity, m_Identity);
	writer.WriteString(KW_name, m_CountryName);
}

void CCountryChatMessage::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_identity: reader.ReadInt(m_Identity); break;
	case KW_name: reader.ReadString(m_CountryName); break;
	default: CPersonalChatMessage::ReadToken(reader, key); break;
	}
}

int CCountryChatMessage::GetTypeId() const
{
	return KW_countrychat;
}

CString CCountryChatMessage::GetText() const
{
	// The star changes its meaning with this choice: in the personal form it marks a line to
	// everyone, in the country form below a line that is not.
	if (m_CountryName.IsEmpty())
		return CPersonalChatMessage::GetText();
	// A line to everyone shows ": ", one to the sender's own side "*: ".
	return Plain(m_User) + "(" + Plain(m_CountryName) + ")" + (m_ToAllUsers ? ": " : "*: ") + Plain(m_Message);
}

// --- factory -----------------------------------------------------------------------

CChatMessage* CreateChatMessage(int typeId)
{
	// Each call makes a new object that the caller must delete or hand to an owner. A new kind
	// needs its case here, or CChatMessageCommand::ReadToken passes its keyword to the base as an
	// unknown key.
	switch (typeId)
	{
	case KW_systemmessage: return new CSystemChatMessage;
	case KW_standardchatmessage: return new CStandardChatMessage;
	case KW_personalmessage: return new CPersonalChatMessage;
	case KW_countrychat: return new CCountryChatMessage;
	default: return nullptr;
	}
}
