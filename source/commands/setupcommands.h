#pragma once
// The game setup as commands, so that every machine of a multiplayer game makes the same
// choices at the same point of the stream and builds the same world; all are kept, so
// that a machine that joins later replays the whole setup:
//
//   "startgame"          the set-up game starts (the screen's StartGame)
//   "lobby_startgame"    the setup screen's start (the screen's StartLobbyGame)
//   "quit"               nothing
//   "selectbookmark"     bookmark = { name desc date country ... }
//   "clearbookmark"      the selected bookmark is dropped
//   "resetgame"          clear: the setup screen goes back to its loaded game
//   "setgameplayoptions" setgameplayoptions = { difficulty arcade }
//   "sethistoricaldate"  date: the world is moved to the date through its history
//
// Only the host sets the game up.

#include "gamestate/bookmark.h"
#include "net/command.h"
#include "text/kyvdate.h"

#include <vector>

// The common shape of the setup commands: the host's alone, kept.
class CSetupCommand : public CCommand
{
public:
	explicit CSetupCommand(int typeId) : CCommand(typeId, false, 0, 0) {}
	bool IsKept() const override { return true; }
	bool IsValid() const override;

protected:
	CSetupCommand(const CSetupCommand&) = default;
};

class CStartGame : public TCommand<CStartGame, "startgame", CSetupCommand>
{
public:
	void Execute() override;
};

class CLobbyStartGame : public TCommand<CLobbyStartGame, "lobby_startgame", CSetupCommand>
{
public:
	void Execute() override;
};

class CQuit : public TCommand<CQuit, "quit", CSetupCommand>
{
public:
	void Execute() override;
};

class CClearBookmark : public TCommand<CClearBookmark, "clearbookmark", CSetupCommand>
{
public:
	void Execute() override;
};

class CSelectBookmark : public TCommand<CSelectBookmark, "selectbookmark", CSetupCommand>
{
public:
	explicit CSelectBookmark(const CBookmark& bookmark = CBookmark());
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	void Execute() override;
	const CBookmark& GetBookmark() const { return m_Bookmark; }

private:
	CBookmark m_Bookmark;
};

class CResetGame : public TCommand<CResetGame, "resetgame", CSetupCommand>
{
public:
	explicit CResetGame(bool clear = false);
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	void Execute() override;

private:
	bool m_Clear;
};

class CSetGamePlayOptions : public TCommand<CSetGamePlayOptions, "setgameplayoptions", CSetupCommand>
{
public:
	explicit CSetGamePlayOptions(const std::vector<int>& options = {});
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// The first value is the difficulty, a second the arcade mode; none changes nothing.
	void Execute() override;
	const std::vector<int>& GetOptions() const { return m_Options; }

private:
	std::vector<int> m_Options;
};

class CSetHistoryDate : public TCommand<CSetHistoryDate, "sethistoricaldate", CSetupCommand>
{
public:
	// Without a date: the current game date.
	CSetHistoryDate();
	explicit CSetHistoryDate(const CKyvDate& date);
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// The history run from the game's date to the command's, the date set, every country
	// recalculated.
	void Execute() override;
	const CKyvDate& GetDate() const { return m_Date; }

private:
	CKyvDate m_Date;
};

void RegisterSetupCommandPrototypes();
