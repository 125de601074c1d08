#pragma once
// The commands of game time: the hourly tick and the game speed. Only the host's clock
// posts ticks and only the host changes the speed of a network game (the sender is the
// host's stamp, CCommand::GetSenderMachine); a command made on this machine, as in a
// game for one, passes. Neither is kept.
//
// RegisterCommandPrototypes, at the end of this file, fills the command registry with
// one prototype of every command class of the game.

#include "net/command.h"

#include <cstddef>
#include <cstdint>

// "daily_tick" (posted every game hour): "value" the host's tick seed, "range" its tick
// draw count. A count that fits 32 bits goes as an int, as it always has; a larger one
// as its decimal text, which a reader of this version takes back to 64 bits.
class CHourlyTickCommand : public TCommand<CHourlyTickCommand, "daily_tick">
{
public:
	explicit CHourlyTickCommand(int seed = -1, int64_t drawCount = -1);

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	void Execute() override;
	bool IsKept() const override { return false; }
	// From the host, with a draw count that is not negative.
	bool IsValid() const override;

	int GetValue() const { return m_Value; }
	int64_t GetRange() const { return m_Range; }

	// One tick command is made every game hour, and a copy of it read back on every
	// machine: their memory comes from a small per-thread store of blocks given back by
	// earlier tick commands, so that a running game's hours cost the heap nothing.
	static void* operator new(std::size_t size);
	static void operator delete(void* block, std::size_t size) noexcept;

private:
	int m_Value;
	int64_t m_Range;
};

class CIncreaseGameSpeedCommand : public TCommand<CIncreaseGameSpeedCommand, "increase_game_speed">
{
public:
	void Execute() override;
	bool IsKept() const override { return false; }
	bool IsValid() const override;
};

class CDecreaseGameSpeedCommand : public TCommand<CDecreaseGameSpeedCommand, "decrease_game_speed">
{
public:
	void Execute() override;
	bool IsKept() const override { return false; }
	bool IsValid() const override;
};

// Puts every command keyword into the keyword table, then registers one prototype of
// every command class (DeleteCommandPrototypes, net/command.h, deletes them). Called once
// at start-up, before "settings.txt" is read.
void RegisterCommandPrototypes();
