#pragma once
// The computer players as the game state holds and runs them: one for every country the
// computer plays on the host and for the local player's own country (its automation),
// the queue of those that work the present hour, and what a loaded save kept of them
// until they are made. The AI implements them and installs their maker while the program
// starts; the default ones make no player, run nothing and keep nothing of a save, as a
// program without the AI would.

#include "core/id.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CClock;
class CCountry;
class CCountryTag;
class CReader;
class CWriter;

class CComputerPlayers
{
public:
	virtual ~CComputerPlayers() = default;

	// Makes the country's computer player (played by the computer or automating a human's
	// country); a loaded game's goes on from the state its save kept.
	virtual void Create(CCountry& country, bool computerControlled)
	{
		(void)country;
		(void)computerControlled;
	}
	// The computer's generator as the loaded save left it: false when the save held none.
	virtual bool GetSavedRandom(int& seed, uint64_t& draws) const
	{
		(void)seed;
		(void)draws;
		return false;
	}
	// The saving machine's id counter (null for none).
	virtual CID GetSavedIdCounter() const { return CID(); }
	// Once every computer player of a start is made: the saved states that none took up
	// go, and the planners the restored ones kept are made.
	virtual void FinishStart() {}
	// A loaded single-machine game: the players without a saved state plan again now.
	virtual void UpdateUnrestored() {}
	// The first running frame of a game of several machines: every player takes its units
	// into its hierarchy and plans.
	virtual void RunFirstMultiplayerFrame() {}
	// The computer plays the country from now on: the player that automated it, else a
	// new one (given to the country, when it has one).
	virtual void TakeOver(const CCountryTag& tag, CCountry* country)
	{
		(void)tag;
		(void)country;
	}
	// The countries changed tags: the players of the index go (each country that held one
	// of them holds none), and a new computer player of the tag plays the holder.
	virtual void Replace(int index, const CCountryTag& tag, CCountry& holder, const std::vector<CCountry*>& countries)
	{
		(void)index;
		(void)tag;
		(void)holder;
		(void)countries;
	}
	// Queues, in making order, the players whose countries work this hour.
	virtual void QueueWorking(const std::function<bool(int countryIndex)>& works) { (void)works; }
	virtual int GetQueueLength() const { return 0; }
	// Runs the queued players in order: with a slice clock until more than the seconds
	// have passed on it (at least one runs), without one the whole queue.
	virtual void RunQueue(CClock* slice, double seconds)
	{
		(void)slice;
		(void)seconds;
	}
	// Every player, the queue and the saved states go.
	virtual void Clear() {}
	// The save's block of the computer players: the generator, the id counter when it
	// runs ahead, and every player's state with those a load kept, in country order.
	virtual void Write(CWriter& writer, int seed, uint64_t draws, const CID& idCounter) const
	{
		(void)writer;
		(void)seed;
		(void)draws;
		(void)idCounter;
	}
	// Reads the block into the saved states, which replace those before.
	virtual void Read(CReader& reader) { (void)reader; }
};

// What makes the game state's computer players: the AI installs its own; without one a
// game state gets the default ones.
using TComputerPlayersMaker = std::unique_ptr<CComputerPlayers> (*)();
void SetComputerPlayersMaker(TComputerPlayersMaker maker);
std::unique_ptr<CComputerPlayers> MakeComputerPlayers();
