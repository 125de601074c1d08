#pragma once
// The commands that steer the game clock: the hourly tick, the game speed, pausing and
// the random seed, and the hand-over of a country to the AI. Like every command they go
// through the session, so that every machine runs them at the same point.
//
// Each carries the number of the machine that posted it ("machine"). Ticks and seeds
// are accepted only from the host; speed and pause from the host or a machine that has
// a player in the game. A transport that knows who really sent a command installs a
// sender resolver (SetCommandSenderResolver), whose answer then counts instead of the
// number the command carries.

#include "core/string.h"
#include "country/countrytag.h"
#include "net/command.h"

#include <cstdint>

// Answers the machine that sent the command, or -1 when the transport cannot tell.
using CommandSenderResolver = int (*)(const CCommand& command);
void SetCommandSenderResolver(CommandSenderResolver resolver);
// The resolver of a networked game: the sender machine the hosting transport stamped on
// the command (CCommand::GetSenderMachine); -1 for a command made on this machine.
int ResolveStampedSender(const CCommand& command);

// The base of the clock commands: the sender's machine number and the sender checks.
class CClockCommand : public CCommand
{
public:
	CClockCommand(int typeId, int machineId) : CCommand(typeId, false, 0, 0), m_MachineId(machineId) {}

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	bool IsKept() const override { return false; }

	int GetMachineId() const { return m_MachineId; }
	// The sender: the resolver's answer when it has one, else the carried number.
	int GetSender() const;
	bool IsFromHost() const;
	// From the host or from a machine with a player record.
	bool IsFromPlayer() const;

protected:
	CClockCommand(const CClockCommand& other) = default;

private:
	int m_MachineId;
};

// "daily_tick" (posted every game hour): "value" the host's tick seed, "range" its tick
// draw count. A count that fits 32 bits goes as an int, as it always has; a larger one
// as its decimal text, which a reader of this version takes back to 64 bits.
class CHourlyTickCommand : public CClockCommand
{
public:
	CHourlyTickCommand(int seed = 0, int64_t drawCount = 0, int machineId = -1)
		: CClockCommand(GetTypeId(), machineId), m_Value(seed), m_Range(drawCount)
	{
	}
	static int GetTypeId();

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	void Execute() override;
	int GetType() const override { return GetTypeId(); }
	// Only the host posts it: a host drops one that a client sends.
	bool IsAuthorityOnly() const override { return true; }
	CCommand* Clone(const CString& issuer) const override;
	// From the host, with a draw count that is not negative.
	bool IsValid() const override;

	int GetValue() const { return m_Value; }
	int64_t GetRange() const { return m_Range; }

private:
	int m_Value;
	int64_t m_Range;
};

class CIncreaseGameSpeedCommand : public CClockCommand
{
public:
	explicit CIncreaseGameSpeedCommand(int machineId = -1) : CClockCommand(GetTypeId(), machineId) {}
	static int GetTypeId();
	void Execute() override;
	int GetType() const override { return GetTypeId(); }
	CCommand* Clone(const CString& issuer) const override;
	bool IsValid() const override { return IsFromPlayer(); }
};

class CDecreaseGameSpeedCommand : public CClockCommand
{
public:
	explicit CDecreaseGameSpeedCommand(int machineId = -1) : CClockCommand(GetTypeId(), machineId) {}
	static int GetTypeId();
	void Execute() override;
	int GetType() const override { return GetTypeId(); }
	CCommand* Clone(const CString& issuer) const override;
	bool IsValid() const override { return IsFromPlayer(); }
};

// "pausegame": "name" the player, "value" and "option" two flags. With "value" clear
// the game pauses; with it set the game runs on.
class CPauseGame : public CClockCommand
{
public:
	CPauseGame(const CString& name = CString(), bool value = false, bool option = false, int machineId = -1)
		: CClockCommand(GetTypeId(), machineId), m_Name(name), m_Value(value), m_Option(option)
	{
	}
	static int GetTypeId();
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	void Execute() override;
	int GetType() const override { return GetTypeId(); }
	CCommand* Clone(const CString& issuer) const override;
	bool IsValid() const override { return IsFromPlayer(); }

	const CString& GetName() const { return m_Name; }
	bool GetValue() const { return m_Value; }
	bool GetOption() const { return m_Option; }

private:
	CString m_Name;
	bool m_Value;
	bool m_Option;
};

// "set_random_seed": seeds the game random generator on every machine and records the
// new state as the state to compare the next tick against.
class CSetRandomSeed : public CClockCommand
{
public:
	explicit CSetRandomSeed(int seed = 0, int machineId = -1) : CClockCommand(GetTypeId(), machineId), m_Seed(seed) {}
	static int GetTypeId();
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	void Execute() override;
	int GetType() const override { return GetTypeId(); }
	// Only the host posts it: a host drops one that a client sends.
	bool IsAuthorityOnly() const override { return true; }
	CCommand* Clone(const CString& issuer) const override;
	bool IsValid() const override { return IsFromHost(); }
	int GetSeed() const { return m_Seed; }

private:
	int m_Seed;
};

// "start_ai": the AI takes over the country of "tag".
class CStartAICommand : public CClockCommand
{
public:
	explicit CStartAICommand(const CString& tag = CString(), int machineId = -1)
		: CClockCommand(GetTypeId(), machineId), m_Tag(tag)
	{
	}
	static int GetTypeId();
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	void Execute() override;
	int GetType() const override { return GetTypeId(); }
	// Only the host posts it: a host drops one that a client sends.
	bool IsAuthorityOnly() const override { return true; }
	CCommand* Clone(const CString& issuer) const override;
	bool IsValid() const override { return IsFromHost(); }

private:
	CString m_Tag;
};

// Registers one prototype of every command class above; DeleteCommandPrototypes
// (net/command.h) deletes them. The commands' keywords are added to the keyword table
// first, so that a received command finds its prototype by type id.
void RegisterCommandPrototypes();
