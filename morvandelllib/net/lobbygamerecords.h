#pragma once
// The records that lobby commands carry: a lobby game, what a client may learn about a
// lobby user, a channel as clients see it, and the standard chat message. Each is a
// persistent object with its own keys, written as a block; reading accepts the keys in
// any order. InstallLobbyRecords makes the command layer read records as these classes.

#include "core/string.h"
#include "files/blob.h"
#include "files/persistent.h"
#include "net/chatmessage.h"

#include <optional>
#include <vector>

// A date and time to the minute, in the text form "YYYY-MM-DD hh:mm".
class CMetaserverDateTime
{
public:
	CMetaserverDateTime() = default;
	CMetaserverDateTime(int year, int month, int day, int hour, int minute)
		: m_Year(year), m_Month(month), m_Day(day), m_Hour(hour), m_Minute(minute)
	{
	}
	// "YYYY-MM-DD hh:mm" or with ":ss" after it (seconds are not kept); each part reads
	// its leading digits, an empty or non-numeric part gives 0.
	static CMetaserverDateTime Parse(const CString& text);
	// The year as a plain number; month, day, hour and minute with two digits.
	CString ToString() const;

	int m_Year = 0;
	int m_Month = 0;
	int m_Day = 0;
	int m_Hour = 0;
	int m_Minute = 0;

	bool operator==(const CMetaserverDateTime&) const = default;
};

// One lobby game: announced in the lobby, or stored in the database.
class CMetaserverGame : public CPersistent
{
public:
	enum EStatus
	{
		STATUS_NEW = 0,
		STATUS_RUNNING = 1,
		STATUS_FINNISHED = 2,
		STATUS_SAVED = 3,
		STATUS_SAVED_LOBBY = 4,
		STATUS_PUBL_SAVED_LOBBY = 5,
	};
	static constexpr int TYPE_TOURNAMENT = 3;

	CMetaserverGame() = default;
	CMetaserverGame(int type, uint32_t address, int port, const CString& name, const CString& creator, bool ladder,
	                const CString& password, const CMetaserverDateTime& dateTime);

	// 0 "NEW" ... 5 "PUBL_SAVED_LOBBY"; any other value is "". From text, only the five
	// words "RUNNING" to "PUBL_SAVED_LOBBY" give their value (exactly); all else is 0.
	static CString StatusToText(int status);
	static int StatusFromText(const CString& text);
	// 3 is "DIPLOMACY_TOURNY", any other value "DIPLOMACY_NORMAL"; from text, exactly
	// "DIPLOMACY_TOURNY" gives 3, any other text 1.
	static CString TypeToText(int type);
	static int TypeFromText(const CString& text);

	void AddPlayer(const CString& name) { m_Players.push_back(name); }
	// Closes the game when the user is its creator; removes the user's first entry.
	void RemovePlayer(const CString& name);

	const std::vector<CString>& GetPlayers() const { return m_Players; }
	const std::optional<CBlob>& GetGameData() const { return m_GameData; }
	void SetGameData(const CBlob& data) { m_GameData = data; }
	void ClearGameData() { m_GameData.reset(); }
	int GetStatus() const { return m_Status; }
	void SetStatus(int status) { m_Status = status; }
	int GetGameType() const { return m_Type; }
	void SetGameType(int type) { m_Type = type; }
	uint32_t GetAddress() const { return m_Address; }
	void SetAddress(uint32_t address) { m_Address = address; }
	int GetPort() const { return m_Port; }
	void SetPort(int port) { m_Port = port; }
	const CString& GetName() const { return m_Name; }
	void SetName(const CString& name) { m_Name = name; }
	const CString& GetCreator() const { return m_Creator; }
	void SetCreator(const CString& creator) { m_Creator = creator; }
	bool IsClosed() const { return m_Closed; }
	void SetClosed(bool closed) { m_Closed = closed; }
	int GetIdentity() const { return m_Identity; }
	void SetIdentity(int identity) { m_Identity = identity; }
	bool IsLadder() const { return m_Ladder; }
	void SetLadder(bool ladder) { m_Ladder = ladder; }
	const CString& GetPassword() const { return m_Password; }
	void SetPassword(const CString& password) { m_Password = password; }
	const CMetaserverDateTime& GetDateTime() const { return m_DateTime; }
	void SetDateTime(const CMetaserverDateTime& dateTime) { m_DateTime = dateTime; }

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

private:
	std::vector<CString> m_Players;
	std::optional<CBlob> m_GameData;
	int m_Status = 0;
	int m_Type = 0;
	uint32_t m_Address = 0;
	int m_Port = 0;
	CString m_Name;
	CString m_Creator;
	bool m_Closed = false;
	int m_Identity = 0;
	bool m_Ladder = true;
	CString m_Password;
	CMetaserverDateTime m_DateTime;
};

// What a client is told about a lobby user, with the ladder statistics (score -1: no
// ladder entry; only then are the statistics left out of the written form).
class CMetaserverUserInfo : public CPersistent
{
public:
	// For reading: statistics -1.
	CMetaserverUserInfo() = default;
	// Statistics 0.
	CMetaserverUserInfo(int id, const CString& name, int type, bool loggedIn, int status);

	void SetLadder(int started, int finished, int losses, int wins, int draws, int score, int rank);

	int GetId() const { return m_Id; }
	const CString& GetName() const { return m_Name; }
	int GetUserType() const { return m_Type; }
	bool IsLoggedIn() const { return m_LoggedIn; }
	int GetStatus() const { return m_Status; }
	int GetStarted() const { return m_Started; }
	int GetFinished() const { return m_Finished; }
	int GetLosses() const { return m_Losses; }
	int GetWins() const { return m_Wins; }
	int GetDraws() const { return m_Draws; }
	int GetScore() const { return m_Score; }
	int GetRank() const { return m_Rank; }

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

private:
	int m_Id = 0;
	CString m_Name;
	int m_Type = 0;
	bool m_LoggedIn = false;
	int m_Status = 0;
	int m_Started = -1;
	int m_Finished = -1;
	int m_Losses = -1;
	int m_Wins = -1;
	int m_Draws = -1;
	int m_Score = -1;
	int m_Rank = -1;
};

// A channel as the settings and the clients see it: "name", "type", "password".
// Unknown keys are skipped without a report.
class CMetaserverChannelRecord : public CPersistent
{
public:
	CMetaserverChannelRecord() = default;
	CMetaserverChannelRecord(const CString& name, int type, const CString& password = {})
		: m_Name(name), m_Type(type), m_Password(password)
	{
	}

	const CString& GetName() const { return m_Name; }
	int GetChannelType() const { return m_Type; }
	const CString& GetPassword() const { return m_Password; }
	void SetPassword(const CString& password) { m_Password = password; }

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

protected:
	CString m_Name;
	int m_Type = 1;
	CString m_Password;
};

