/*
 * Keeps the chat membership of lobby channels and turns what a user types into chat lines or
 * channel changes. A line enters at ExecuteCommand, which either passes it to the user's current
 * channel or, for a join command, finds or makes a channel and enters it through
 * CheckChannelPassword. The link between user and channel is held on both sides, as the channel's
 * member list and the user's channel pointer, so both have to change together. All answers are
 * sent through the server object, which takes over each new command.
 */
#include "lobby/metaserverchannel.h"

#include "lobby/metaserverapplication.h"
#include "log/logstream.h"
#include "net/lobbycommands.h"
#include "net/lobbyhandlers.h"

#include <algorithm>

// --- CMetaserverChannel ------------------------------------------------------------

CMetaserverChannel::CMetaserverChannel(const CString& name, int type, bool userMade) : m_UserMade(userMade)
{
	// No password is set here, so a channel made this way compares typed passwords with the
	// default one.
	m_Name = name;
	m_Type = type;
}

bool CMetaserverChannel::IsMember(const CMetaserverUser& user) const
{
	// Members are compared by address, so two user objects are never taken for the same member.
	return std::find(m_Members.begin(), m_Members.end(), &user) != m_Members.end();
}

bool CMetaserverChannel::Join(CMetaserverApplication& server, CMetaserverUser& user, const CString& password)
{
	// The password is checked before membership, so even a present member is refused when giving a
	// wrong one. A member with the right one gets true without any new notices.
	if (password != m_Password)
		return false;
	if (IsMember(user))
		return true;
	// Added before the notices go out, so the newcomer receives the notice too and is also in the
	// name list that follows, which goes to the newcomer alone.
	m_Members.push_back(&user);
	for (CMetaserverUser* member : m_Members)
		server.SendToUser(*member, new CMetaserverChatUsersChangeCommand(user.GetName(), true, m_Name));
	std::vector<CString> names;
	names.reserve(m_Members.size());
	for (const CMetaserverUser* member : m_Members)
		names.push_back(member->GetName());
	server.SendToUser(user, new CMetaserverChannelUserListCommand(CMetaserverClientRef(CHANNEL_HANDLER_ID), names,
	                                                              m_Name));
	LOG_STREAM(LOG_METASERVER) << "User " << user.GetName() << " joined channel " << m_Name << "\n";
	return true;
}

void CMetaserverChannel::Leave(CMetaserverApplication& server, CMetaserverUser& user)
{
	LOG_STREAM(LOG_METASERVER) << "User " << user.GetName() << " left channel " << m_Name << "\n";
	// The leaving user is still in the list here and so gets the notice as well; the entry is
	// erased only afterwards.
	for (CMetaserverUser* member : m_Members)
		server.SendToUser(*member, new CMetaserverChatUsersChangeCommand(user.GetName(), false, m_Name));
	std::erase(m_Members, &user);
}

void CMetaserverChannel::Say(CMetaserverApplication& server, const CString& text, CMetaserverUser& sender)
{
	// Slash texts are never broadcast: the sender alone gets a refusal. The test for empty text
	// comes first, since an empty text has no first character.
	if (!text.IsEmpty() && text.GetAt(0) == '/')
	{
		server.SendToUser(sender, new CMetaserverDistributeChatCommand(
		                              new CStandardChatMessage("Illegal Command!", CString()), true));
		return;
	}
	// The sender's name and the text are joined into one line, and the name also travels
	// separately in the message. The sender is a member too and gets the line back like the
	// others.
	const CString line = "\xA7Y" + sender.GetName() + "\xA7W: " + text;
	for (CMetaserverUser* member : m_Members)
		server.SendToUser(*member,
		                  new CMetaserverDistributeChatCommand(new CStandardChatMessage(line, sender.GetName()), false));
}

// --- CMetaserverUser ---------------------------------------------------------------

CMetaserverUser::CMetaserverUser(const CString& name, const CString& token, int id, int32_t address, uint16_t port,
                                 const CString& salt)
	: m_Name(name), m_Token(token), m_Id(id), m_Address(address), m_Port(port), m_Salt(salt)
{
}

bool CMetaserverUser::TakeChatToken(double now, int rate, int burst)
{
	// A negative count marks a user without a count yet, who starts with the full burst. Later
	// calls add tokens for the time passed, up to the burst: with rate 2 and burst 5, an empty
	// count holds 3 after 1.5 seconds.
	if (m_ChatTokens < 0.0)
		m_ChatTokens = burst;
	else if (now > m_ChatTime)
		m_ChatTokens = std::min<double>(burst, m_ChatTokens + (now - m_ChatTime) * rate);
	// The time mark never moves back, so an earlier reading cannot make the same seconds count
	// twice.
	m_ChatTime = std::max(m_ChatTime, now);
	// Parts of a token are kept for later but do not pay for a line: at 0.9 the call is refused
	// and the count stays.
	if (m_ChatTokens < 1.0)
		return false;
	m_ChatTokens -= 1.0;
	return true;
}

bool CMetaserverUser::ShouldTellChatRefused(double now)
{
	// After a note at 10.0 seconds, a refusal at 10.4 stays silent and one at 11.0 is told. Silent
	// refusals do not move the mark, so steady typing cannot put off the next note.
	if (now - m_LastRefusalNote < 1.0)
		return false;
	m_LastRefusalNote = now;
	return true;
}

namespace
{
bool IsBlankChar(char c)
{
	return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

CString TrimBlanks(const CString& text)
{
	const std::string& value = text.GetStdString();
	size_t start = 0;
	size_t end = value.size();
	while (start < end && IsBlankChar(value[start]))
		++start;
	// The bound is start, not zero, so a text of blanks only ends as an empty string.
	while (end > start && IsBlankChar(value[end - 1]))
		--end;
	return CString(value.substr(start, end - start));
}
} // namespace

void CMetaserverUser::ExecuteCommand(CMetaserverApplication& server, const CString& text)
{
	const CString trimmed = TrimBlanks(text);
	if (trimmed.IsEmpty() || trimmed.GetAt(0) != '/')
	{
		// A user without a channel, for example one who has joined a game, has nobody to talk to,
		// and the line is dropped.
		if (m_pChannel != nullptr)
			m_pChannel->Say(server, trimmed, *this);
		return;
	}
	const std::string& value = trimmed.GetStdString();
	// For "/join room secret" the space is at 5, so word is "join", the channel name "room" and
	// the password "secret". Everything after the second space belongs to the password, further
	// spaces included.
	const size_t space = value.find(' ');
	const std::string word = value.substr(1, space == std::string::npos ? std::string::npos : space - 1);
	std::string channelName;
	std::string password;
	if (space != std::string::npos)
	{
		const std::string rest = value.substr(space + 1);
		const size_t second = rest.find(' ');
		channelName = rest.substr(0, second);
		if (second != std::string::npos)
			password = rest.substr(second + 1);
	}
	// The password is never logged.
	LOG_STREAM(LOG_METASERVER) << "Command: " << word << " " << channelName << "\n";
	if (word == "join" || word == "Join" || word == "J" || word == "j")
	{
		CMetaserverChannel* channel = server.FindChannel(CString(channelName));
		if (channel == nullptr)
		{
			channel = server.AddChannel(std::make_unique<CMetaserverChannel>(CString(channelName), 0, true));
			// A new channel has no password of its own yet, so the typed one is dropped; Join
			// would otherwise refuse the user who has just made the channel.
			password.clear();
		}
		CheckChannelPassword(server, *channel, CString(password));
		return;
	}
	// Other slash commands end up in Say, which answers them with its refusal.
	if (m_pChannel != nullptr)
		m_pChannel->Say(server, trimmed, *this);
}

bool CMetaserverUser::CheckChannelPassword(CMetaserverApplication& server, CMetaserverChannel& channel,
                                           const CString& password)
{
	// The new channel is entered before the old one is left, so a user with a bad password stays
	// where they were.
	if (!channel.Join(server, *this, password))
	{
		server.SendToUser(*this, new CMetaserverDistributeChatCommand(
		                             new CStandardChatMessage("Bad password, very bad.", CString()), true));
		return false;
	}
	// Joining the current channel again must not lead to Leave, which would take the user out of
	// the channel just confirmed.
	if (m_pChannel != nullptr && m_pChannel != &channel)
		m_pChannel->Leave(server, *this);
	m_pChannel = &channel;
	return true;
}

void CMetaserverUser::LeaveChannel(CMetaserverApplication& server)
{
	// Does nothing without a channel, so LogoutUser and JoinGame can call it at any time.
	if (m_pChannel == nullptr)
		return;
	CMetaserverChannel* channel = m_pChannel;
	m_pChannel = nullptr;
	channel->Leave(server, *this);
}

void CMetaserverUser::JoinGame(CMetaserverApplication& server, CMetaserverGame& game)
{
	// A player in a game is in no chat channel. LeaveGame does not bring the channel back; the
	// user has to join one again.
	LeaveChannel(server);
	game.AddPlayer(m_Name);
}

void CMetaserverUser::LeaveGame(CMetaserverGame& game)
{
	game.RemovePlayer(m_Name);
}

void CMetaserverUser::RemoveCreatedGames(CMetaserverApplication& server, const CString& name)
{
	CMetaserverDatabase& database = server.GetDatabase();
	try
	{
		// Both deletes for all the games form one transaction, with the commit after the loop, so
		// an exception on the way skips it. The same id names the game in both tables.
		CDbTransaction transaction(database);
		const CQueryResult created = database.Query(
			"SELECT \"id\" FROM \"created_diplomacy_games\" WHERE \"creator\" = ? AND \"status\" = ?",
			{name, "created"});
		for (int row = 0; row < created.RowCount(); ++row)
		{
			const int64_t id = created.GetInteger(row, 0);
			database.Query("DELETE FROM \"created_diplomacy_games\" WHERE \"id\" = ?", {id});
			database.Query("DELETE FROM \"diplomacy_stored_games\" WHERE \"id\" = ?", {id});
		}
		transaction.Commit();
	}
	catch (const CDatabaseException& exception)
	{
		LOG_STREAM(LOG_METASERVER) << "failed to remove games of user " << name << ": " << exception.GetMessage()
		                           << "\n";
	}
	// The order matters: "RUNNING" is moved to "SAVED" before "RUNNING_LOBBY" becomes "RUNNING".
	// The other way round, a "RUNNING_LOBBY" game would pass through both steps in one logout and
	// end as "SAVED".
	static const char* const STATUS_CHANGES[][2] = {
		{"RUNNING", "SAVED"}, {"RUNNING_LOBBY", "RUNNING"}, {"SAVED_LOBBY", "SAVED"}};
	for (const auto& change : STATUS_CHANGES)
	{
		try
		{
			database.Query("UPDATE \"created_diplomacy_games\" SET \"status\" = ? WHERE \"creator\" = ? AND "
			               "\"status\" = ?",
			               {change[1], name, change[0]});
		}
		catch (const CDatabaseException&)
		{
			LOG_STREAM(LOG_METASERVER) << "failed to set games for user " << name << "\n";
		}
	}
}
