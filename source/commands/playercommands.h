#pragma once
// The commands that keep the shared parts of a game in step that are not the world: the
// player list, the countries the computer takes over, the game random's seed, the pause
// and the autosave. Every machine executes them in the session's order.
//
//   "addplayer"       name, machineid, value (join / leave)                kept
//   "playerconnected" name, machineid, value, object (the in-game lobby)   kept
//   "ai_will_do"      country                                              not kept
//   "setrandom"       seed, count                                          kept
//   "pausegame"       name, value (forced), option (only pause)            kept
//   "doautosave"      start                                                not kept
//
// Who may send them (the sender is the host's stamp, CCommand::GetSenderMachine): the
// seed and the autosave only the host; a player joins or leaves from the host or from
// its own machine; the computer takes a country from the host or from the machine of
// the country's player; a pause comes from the host or a machine with a player.

#include "core/id.h"
#include "core/string.h"
#include "country/countrytag.h"
#include "net/command.h"

#include <cstdint>

class CAddPlayer : public TCommand<CAddPlayer, "addplayer">
{
public:
	CAddPlayer(const CString& name = CString(), int machineId = -1, bool add = true);
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	void Execute() override;
	bool IsKept() const override { return true; }
	// A name; a machine id when adding; from the host or from that machine.
	bool IsValid() const override;

	const CString& GetName() const { return m_Name; }
	int GetMachineId() const { return m_MachineId; }
	bool IsAdding() const { return m_Add; }

private:
	CString m_Name;
	int m_MachineId;
	bool m_Add;
};

class CPlayerConnected : public TCommand<CPlayerConnected, "playerconnected">
{
public:
	CPlayerConnected(const CString& name = CString(), int machineId = -1, bool connected = true, const CID& lobby = CID());
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	void Execute() override;
	bool IsKept() const override { return true; }
	// The in-game lobby resolves; from the host.
	bool IsValid() const override;

private:
	CString m_Name;
	int m_MachineId;
	bool m_Connected;
	CID m_Lobby;
};

class CStartAICommand : public TCommand<CStartAICommand, "ai_will_do">
{
public:
	explicit CStartAICommand(const CCountryTag& country = CCountryTag());
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// The computer takes the country on every machine; the host makes its AI.
	void Execute() override;
	bool IsKept() const override { return false; }
	bool IsValid() const override;
	CCountryTag GetActingCountry() const { return m_Country; }

private:
	CCountryTag m_Country;
};

class CSetRandomSeed : public TCommand<CSetRandomSeed, "setrandom">
{
public:
	// The most draws a seed command may ask every machine to replay.
	static constexpr int64_t MAX_DRAWS = 1000000;

	explicit CSetRandomSeed(int seed = 0, int draws = 0);
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// Seeds the game random, replays the draws and stores the state for the next tick.
	void Execute() override;
	bool IsKept() const override { return true; }
	// From the host, with 0..MAX_DRAWS draws.
	bool IsValid() const override;
	int GetSeed() const { return m_Seed; }
	int GetDraws() const { return m_Draws; }

private:
	int m_Seed;
	int m_Draws;
};

class CPauseGame : public TCommand<CPauseGame, "pausegame">
{
public:
	CPauseGame(const CString& name = CString(), bool forced = false, bool onlyPause = false);
	// "countdown" follows once the host has stamped its countdown.
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// Dropped while paused when only-pause is set; else the screen's pause request.
	void Execute() override;
	bool IsKept() const override { return true; }
	bool IsValid() const override;
	// The host writes its own countdown into the request.
	void OnStampedByHost() override;

	// The pausing player: for a stamped command the name of the sending machine's
	// player as the game knows it; else the name it was made with.
	CString GetPlayerName() const;
	bool IsForced() const { return m_Forced; }
	bool IsOnlyPause() const { return m_OnlyPause; }
	int GetCountdown() const { return m_Countdown; }

private:
	CString m_Name;
	bool m_Forced;
	bool m_OnlyPause;
	// The host's countdown when it relayed the request; -1: none stamped.
	int m_Countdown = -1;
};

class CAutosave : public TCommand<CAutosave, "doautosave">
{
public:
	explicit CAutosave(bool start = false);
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	void Execute() override;
	bool IsKept() const override { return false; }
	bool IsValid() const override;
	bool GetStart() const { return m_Start; }

private:
	bool m_Start;
};

// The name of the player of a machine as the game state knows it; empty for none.
CString GetPlayerNameOfMachine(int machineId);

void RegisterPlayerCommandPrototypes();
