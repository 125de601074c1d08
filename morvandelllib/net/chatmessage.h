#pragma once
// Chat texts of the lobby and of the game: small persistent records that write and read
// themselves by keyword and show as one display line with the engine's colour codes
// ("\xA7Y" yellow, "\xA7W" white: the section sign, byte 0xA7, then a letter).
//
//   CSystemChatMessage    "systemmessage"        message
//   CStandardChatMessage  "standardchatmessage"  message, user
//   CPersonalChatMessage  "personalmessage"      message, alluserlist, user, userslist...
//   CCountryChatMessage   "countrychat"          the personal fields, identity, name
//
// A "user" statement is written only for a sender that has a name. The display line
// takes the section sign out of every text that came from a sender (user, message,
// country name), so that nobody can colour or fake a line of someone else.

#include "core/string.h"
#include "files/persistent.h"

#include <vector>

class CChatMessage : public CPersistent
{
public:
	CChatMessage() = default;
	explicit CChatMessage(const CString& message) : m_Message(message) {}

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

	// The keyword of the kind.
	virtual int GetTypeId() const = 0;
	virtual CChatMessage* Clone() const = 0;
	// The display line.
	virtual CString GetText() const = 0;

	const CString& GetMessageText() const { return m_Message; }
	void SetMessageText(const CString& message) { m_Message = message; }

protected:
	CString m_Message;
};

class CSystemChatMessage : public CChatMessage
{
public:
	CSystemChatMessage() = default;
	explicit CSystemChatMessage(const CString& message) : CChatMessage(message) {}

	int GetTypeId() const override;
	CChatMessage* Clone() const override { return new CSystemChatMessage(*this); }
	CString GetText() const override;
};

class CStandardChatMessage : public CChatMessage
{
public:
	CStandardChatMessage() = default;
	CStandardChatMessage(const CString& message, const CString& user) : CChatMessage(message), m_User(user) {}

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	int GetTypeId() const override;
	CChatMessage* Clone() const override { return new CStandardChatMessage(*this); }
	CString GetText() const override;

	const CString& GetUser() const { return m_User; }

protected:
	CString m_User;
};

class CPersonalChatMessage : public CChatMessage
{
public:
	CPersonalChatMessage() = default;

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	int GetTypeId() const override;
	CChatMessage* Clone() const override { return new CPersonalChatMessage(*this); }
	CString GetText() const override;

	bool IsToAllUsers() const { return m_ToAllUsers; }
	void SetToAllUsers(bool all) { m_ToAllUsers = all; }
	const CString& GetUser() const { return m_User; }
	void SetUser(const CString& user) { m_User = user; }
	const std::vector<CString>& GetRecipients() const { return m_Recipients; }
	void AddRecipient(const CString& user) { m_Recipients.push_back(user); }

protected:
	bool m_ToAllUsers = false;
	CString m_User;
	std::vector<CString> m_Recipients;
};

class CCountryChatMessage : public CPersonalChatMessage
{
public:
	CCountryChatMessage() = default;

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	int GetTypeId() const override;
	CChatMessage* Clone() const override { return new CCountryChatMessage(*this); }
	CString GetText() const override;

	int GetIdentity() const { return m_Identity; }
	void SetIdentity(int identity) { m_Identity = identity; }
	const CString& GetCountryName() const { return m_CountryName; }
	void SetCountryName(const CString& name) { m_CountryName = name; }

private:
	int m_Identity = -1;
	CString m_CountryName;
};

// An empty message of the kind the keyword names; null for any other token.
CChatMessage* CreateChatMessage(int typeId);
