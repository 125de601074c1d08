/*
 * Turns lobby records for games, users and channels into keyed values and back, and converts game
 * dates, statuses and types to and from text. Write emits a key with each value, and ReadToken
 * handles one key per call, so a new field needs the same key in both. A key that is absent leaves
 * its field as it was, which lets Write omit a game's data or a user's ladder figures. Dates
 * travel as text through ToString and Parse.
 */
#include "net/lobbygamerecords.h"

#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "net/filetransfercommands.h"
#include "net/lobbyrecords.h"

#include <cstdio>
#include <cstdlib>

namespace
{
// The leading decimal digits of the text between from and to; 0 when there are none.
int LeadingNumber(const std::string& text, size_t from, size_t to)
{
	// Without this check substr could throw for a start past the end, and to - from would wrap
	// round when the separators come in an unexpected order.
	if (from >= text.size() || to <= from)
		return 0;
	return std::atoi(text.substr(from, to - from).c_str());
}

// A string list value ("userslist" = { "a" "b" }).
void WriteStrings(CWriter& writer, int key, const std::vector<CString>& strings)
{
	// ReadToken reads the names back through the same list class, which keeps both directions in
	// one format.
	CLobbyStringList list;
	list.GetStrings() = strings;
	list.WriteList(writer, key);
}
} // namespace

// --- CMetaserverDateTime -----------------------------------------------------------

CMetaserverDateTime CMetaserverDateTime::Parse(const CString& value)
{
	// Finds the separators first, then reads each part between its neighbours. In "2003-7-05
	// 14:09" the dashes are at 4 and 6, the blank at 9 and the colon at 12, giving 2003, 7, 5, 14
	// and 9. A part whose separators are missing keeps its default value.
	const std::string& text = value.GetStdString();
	CMetaserverDateTime result;
	const size_t npos = std::string::npos;
	const size_t firstDash = text.find('-');
	const size_t secondDash = firstDash == npos ? npos : text.find('-', firstDash + 1);
	const size_t blank = text.find(' ');
	const size_t firstColon = text.find(':');
	const size_t secondColon = firstColon == npos ? npos : text.find(':', firstColon + 1);
	if (firstDash != npos)
		result.m_Year = LeadingNumber(text, 0, firstDash);
	if (secondDash != npos)
		result.m_Month = LeadingNumber(text, firstDash + 1, secondDash);
	if (secondDash != npos && blank != npos)
		result.m_Day = LeadingNumber(text, secondDash + 1, blank);
	if (blank != npos && firstColon != npos)
		result.m_Hour = LeadingNumber(text, blank + 1, firstColon);
	// The minute ends at a second colon if there is one, so "14:09:33" gives 9 and the seconds are
	// dropped.
	if (firstColon != npos)
		result.m_Minute = LeadingNumber(text, firstColon + 1, secondColon == npos ? text.size() : secondColon);
	return result;
}

CString CMetaserverDateTime::ToString() const
{
	char text[64];
	// Year 2003, month 7, day 5, 14 hours and 9 minutes give "2003-07-05 14:09", which Parse reads
	// back to the same values.
	std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:%02d", m_Year, m_Month, m_Day, m_Hour, m_Minute);
	return CString(text);
}

// --- CMetaserverGame ---------------------------------------------------------------

CMetaserverGame::CMetaserverGame(int type, uint32_t address, int port, const CString& name, const CString& creator,
                                 bool ladder, const CString& password, const CMetaserverDateTime& dateTime)
	: m_Type(type), m_Address(address), m_Port(port), m_Name(name), m_Creator(creator), m_Ladder(ladder),
	  m_Password(password), m_DateTime(dateTime)
{
}

namespace
{
// The position in this table is the status number, so the order must follow the STATUS_ constants.
// StatusFromText compares the exact spelling: text already written with "FINNISHED" would read as
// STATUS_NEW if the entry changed.
const char* const STATUS_TEXTS[] = {"NEW", "RUNNING", "FINNISHED", "SAVED", "SAVED_LOBBY", "PUBL_SAVED_LOBBY"};
}

CString CMetaserverGame::StatusToText(int status)
{
	// A status outside the table gives an empty text instead of an access past its end.
	if (status < 0 || status > STATUS_PUBL_SAVED_LOBBY)
		return {};
	return STATUS_TEXTS[status];
}

int CMetaserverGame::StatusFromText(const CString& text)
{
	// The search can skip "NEW" because STATUS_NEW is also the answer for empty or unknown text.
	for (int status = STATUS_RUNNING; status <= STATUS_PUBL_SAVED_LOBBY; ++status)
		if (text == STATUS_TEXTS[status])
			return status;
	return STATUS_NEW;
}

CString CMetaserverGame::TypeToText(int type)
{
	// Types other than TYPE_TOURNAMENT share one text, so their number is not preserved:
	// TypeFromText returns 1 for them.
	return type == TYPE_TOURNAMENT ? "DIPLOMACY_TOURNY" : "DIPLOMACY_NORMAL";
}

int CMetaserverGame::TypeFromText(const CString& text)
{
	return text == "DIPLOMACY_TOURNY" ? TYPE_TOURNAMENT : 1;
}

void CMetaserverGame::RemovePlayer(const CString& name)
{
	// The creator's leaving closes the game even if the name is not in the player list.
	if (name == m_Creator)
		m_Closed = true;
	for (auto it = m_Players.begin(); it != m_Players.end(); ++it)
		if (*it == name)
		{
			// The erase invalidates the iterator, so the loop must stop here; of duplicate names
			// only the first goes.
			m_Players.erase(it);
			break;
		}
}

void CMetaserverGame::Write(CWriter& writer) const
{
	WriteStrings(writer, KW_userslist, m_Players);
	// The key is left out when there is no game data, so a reader can tell a missing blob from one
	// that was sent.
	if (m_GameData)
		WriteBlobValue(writer, KW_game, *m_GameData);
	writer.WriteInt(KW_status, m_Status);
	writer.WriteInt(KW_type, m_Type);
	writer.WriteUInt(KW_address, m_Address);
	writer.WriteInt(KW_port, m_Port);
	writer.WriteString(KW_name, m_Name);
	writer.WriteString(KW_creator, m_Creator);
	writer.WriteInt(KW_identity, m_Identity);
	writer.WriteBool(KW_ladder, m_Ladder);
	writer.WriteString(KW_password, m_Password);
	writer.WriteString(KW_datetime, m_DateTime.ToString());
}

void CMetaserverGame::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_userslist:
	{
		CLobbyStringList list;
		list.ReadList(reader);
		// Replaces the whole player list; names held before are not merged.
		m_Players = list.GetStrings();
		break;
	}
	case KW_game:
	{
		// Read into a local first, so a failed read leaves the earlier game data in place.
		CBlob data;
		if (ReadBlobValue(reader, data))
			m_GameData = std::move(data);
		break;
	}
	case KW_status: reader.ReadInt(m_Status); break;
	case KW_type: reader.ReadInt(m_Type); break;
	case KW_address:
	{
		unsigned address = 0;
		if (reader.ReadUInt(address))
			m_Address = address;
		break;
	}
	case KW_port: reader.ReadInt(m_Port); break;
	case KW_name: reader.ReadString(m_Name); break;
	case KW_creator: reader.ReadString(m_Creator); break;
	case KW_identity: reader.ReadInt(m_Identity); break;
	case KW_ladder: reader.ReadBool(m_Ladder); break;
	case KW_password: reader.ReadString(m_Password); break;
	case KW_datetime:
	{
		CString text;
		// Parse starts from a fresh value, so parts missing from the text fall back to defaults
		// and not to the previous date.
		if (reader.ReadString(text))
			m_DateTime = CMetaserverDateTime::Parse(text);
		break;
	}
	default: CPersistent::ReadToken(reader, key); break;
	}
}

// --- CMetaserverUserInfo -----------------------------------------------------------

CMetaserverUserInfo::CMetaserverUserInfo(int id, const CString& name, int type, bool loggedIn, int status)
	: m_Id(id), m_Name(name), m_Type(type), m_LoggedIn(loggedIn), m_Status(status), m_Started(0), m_Finished(0),
	  m_Losses(0), m_Wins(0), m_Draws(0), m_Score(0), m_Rank(0)
{
}

// Losses come before wins here, while Write puts wins first. All the parameters are int, so the
// compiler will not notice a swap.
void CMetaserverUserInfo::SetLadder(int started, int finished, int losses, int wins, int draws, int score, int rank)
{
	m_Started = started;
	m_Finished = finished;
	m_Losses = losses;
	m_Wins = wins;
	m_Draws = draws;
	m_Score = score;
	m_Rank = rank;
}

void CMetaserverUserInfo::Write(CWriter& writer) const
{
	writer.WriteString(KW_name, m_Name);
	writer.WriteInt(KW_type, m_Type);
	writer.WriteBool(KW_loggedin, m_LoggedIn);
	writer.WriteInt(KW_status, m_Status);
	// A score of -1 marks a user without ladder figures, and the record ends after the status. The
	// constructor sets 0, so the figures are written unless SetLadder or a read stores -1.
	if (m_Score == -1)
		return;
	writer.WriteInt(KW_started, m_Started);
	writer.WriteInt(KW_finish, m_Finished);
	writer.WriteInt(KW_win, m_Wins);
	writer.WriteInt(KW_loss, m_Losses);
	writer.WriteInt(KW_draw, m_Draws);
	writer.WriteInt(KW_score, m_Score);
	writer.WriteInt(KW_rank, m_Rank);
}

void CMetaserverUserInfo::ReadToken(CReader& reader, int key)
{
	char digit = 0;
	switch (key)
	{
	case KW_name: reader.ReadString(m_Name); break;
	case KW_type:
		// The type and the status change only when a digit was read; otherwise the old value
		// stays.
		if (reader.ReadDigit(digit))
			m_Type = digit;
		break;
	case KW_loggedin: reader.ReadBool(m_LoggedIn); break;
	case KW_status:
		if (reader.ReadDigit(digit))
			m_Status = digit;
		break;
	case KW_started: reader.ReadInt(m_Started); break;
	case KW_finish: reader.ReadInt(m_Finished); break;
	case KW_win: reader.ReadInt(m_Wins); break;
	case KW_loss: reader.ReadInt(m_Losses); break;
	case KW_draw: reader.ReadInt(m_Draws); break;
	case KW_score: reader.ReadInt(m_Score); break;
	case KW_rank: reader.ReadInt(m_Rank); break;
	default: CPersistent::ReadToken(reader, key); break;
	}
}

// --- CMetaserverChannelRecord ------------------------------------------------------

void CMetaserverChannelRecord::Write(CWriter& writer) const
{
	writer.WriteString(KW_name, m_Name);
	writer.WriteInt(KW_type, m_Type);
	writer.WriteString(KW_password, m_Password);
}

void CMetaserverChannelRecord::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_name: reader.ReadString(m_Name); break;
	case KW_type: reader.ReadInt(m_Type); break;
	case KW_password: reader.ReadString(m_Password); break;
	// An unknown key is skipped here directly, where the game and user records hand it to
	// CPersistent.
	default: reader.SkipBlock(); break;
	}
}
