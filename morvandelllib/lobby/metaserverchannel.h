#pragma once
// The lobby server's chat rooms and its logged-in users. A channel is a named room with
// an optional password; configured channels come from the settings, users make more
// with the chat command "/join NAME [PASSWORD]". A logged-in user is in at most one
// channel; its chat texts become channel talk or the join command.

#include "core/string.h"
#include "net/lobbygamerecords.h"

#include <cstdint>
#include <vector>

class CMetaserverApplication;
class CMetaserverUser;

// What a user whose chat goes over the server's rate is told.
inline constexpr const char* CHAT_TOO_FAST_TEXT = "You are sending too fast: that line was not sent.";

class CMetaserverChannel : public CMetaserverChannelRecord
{
public:
	// A configured channel read from the settings: type 1, not user-made.
	CMetaserverChannel() = default;
	CMetaserverChannel(const CString& name, int type, bool userMade);
	explicit CMetaserverChannel(const CMetaserverChannelRecord& record) : CMetaserverChannelRecord(record) {}

	bool IsUserMade() const { return m_UserMade; }
	const std::vector<CMetaserverUser*>& GetMembers() const { return m_Members; }
	bool IsMember(const CMetaserverUser& user) const;

	// False for a wrong password. Otherwise the user becomes a member (nothing happens
	// when it is one already): every member is told it joined, and it gets the list of
	// members.
	bool Join(CMetaserverApplication& server, CMetaserverUser& user, const CString& password);
	// Every member (the user included) is told it left; then it is no longer a member.
	void Leave(CMetaserverApplication& server, CMetaserverUser& user);
	// A text starting with "/" answers "Illegal Command!" to the sender alone; any other
	// text goes to every member as "§Y<sender>§W: <text>".
	void Say(CMetaserverApplication& server, const CString& text, CMetaserverUser& sender);

	// The record clients see: name, type and an empty password.
	CMetaserverChannelRecord* MakeClientRecord() const { return new CMetaserverChannelRecord(m_Name, m_Type); }

private:
	bool m_UserMade = false;
	std::vector<CMetaserverUser*> m_Members;
};

class CMetaserverUser
{
public:
	// token: the session token issued at this login (never the password or its digest).
	CMetaserverUser(const CString& name, const CString& token, int id, int32_t address, uint16_t port,
	                const CString& salt);

	const CString& GetName() const { return m_Name; }
	const CString& GetToken() const { return m_Token; }
	int GetUserId() const { return m_Id; }
	int32_t GetAddress() const { return m_Address; }
	uint16_t GetPort() const { return m_Port; }
	const CString& GetSalt() const { return m_Salt; }
	int GetType() const { return m_Type; }
	void SetType(int type) { m_Type = type; }
	int GetIdleTime() const { return m_IdleTime; }
	void SetIdleTime(int seconds) { m_IdleTime = seconds; }
	CMetaserverChannel* GetChannel() const { return m_pChannel; }
	void ClearChannel() { m_pChannel = nullptr; }

	// The chat allowance, a bucket of burst tokens that fills at rate tokens a second
	// (full at the login): true, with one token taken, when there is one at this time.
	bool TakeChatToken(double now, int rate, int burst);
	// Whether a refused line is to be told now: the first refusal, then at most one a
	// second, so that a flood of refused lines does not become a flood of notes.
	bool ShouldTellChatRefused(double now);

	// A chat text from the user ("message").
	void ExecuteCommand(CMetaserverApplication& server, const CString& text);
	// Joins the channel; a wrong password is told to the user alone.
	bool CheckChannelPassword(CMetaserverApplication& server, CMetaserverChannel& channel, const CString& password);
	// Leaves the channel and takes part in the game.
	void JoinGame(CMetaserverApplication& server, CMetaserverGame& game);
	void LeaveGame(CMetaserverGame& game);
	// Leaves the current channel, if any.
	void LeaveChannel(CMetaserverApplication& server);
	// Settles the user's games in the database as it goes: unstarted games are deleted
	// with their stored data, running ones become saved. Each statement is guarded on
	// its own; nothing is thrown.
	void RemoveCreatedGames(CMetaserverApplication& server, const CString& name);

private:
	CString m_Name;
	CString m_Token;
	int m_Id;
	int32_t m_Address;
	uint16_t m_Port;
	CString m_Salt;
	int m_Type = 0;
	int m_IdleTime = 0;
	CMetaserverChannel* m_pChannel = nullptr;
	double m_ChatTokens = -1.0; // below 0: not used yet, full
	double m_ChatTime = 0.0;
	double m_LastRefusalNote = -1.0e9;
};
