#pragma once
// CProvinceCombatRecord: the fights of the last week in one province, kept for the air
// and naval map modes: each entry holds the hour it ended, the kind of fight, the first
// country of each side and whether convoys were fought over. Entries are appended in
// time order and dropped once older than a week.

#include "defs/countrytag.h"

#include <vector>

class CCountry;

class CProvinceCombatRecord
{
public:
	// Kinds of fight the record tells apart (the combat kinds that reach the map modes).
	enum EKind
	{
		NAVAL = 2,
		AIR = 3,
		FIRST_BOMBING = 4,
		LAST_BOMBING = 6,
	};
	// How long an entry is kept, in hours.
	static constexpr int KEPT_HOURS = 7 * 24;

	struct SEntry
	{
		int hour = 0;  // the game hour count at which the fight ended
		int kind = 0;
		CCountryTag attacker;  // the null tag when the side had no country
		CCountryTag defender;
		bool convoy = false;
	};

	// Appends a fight that ended at the hour.
	void AddEntry(int hour, int kind, const CCountryTag& attacker, const CCountryTag& defender, bool convoy);
	// Drops the entries dated after now (a loaded earlier game) and those older than a
	// week before now.
	void Prune(int now);
	void Clear() { m_Entries.clear(); }
	const std::vector<SEntry>& GetEntries() const { return m_Entries; }

	// The country took part in the fight or stands with one of its sides: it is the
	// attacker or friendly to it, or it is the defender, friendly to it or its enemy.
	static bool IsKnownTo(const CCountry& country, const SEntry& entry);

	// The counts the map modes show for the player, who sees every fight in a province it
	// owns or controls (seesAll) and otherwise only those known to it.
	struct SAirCounts
	{
		int bombings = 0;
		int dogfights = 0;
	};
	SAirCounts CountAir(const CCountry* player, bool seesAll) const;
	// Naval fights from the player's side: convoys it raided, its convoys raided, raiders
	// it attacked, and its raiders attacked by others.
	struct SNavalCounts
	{
		int raids = 0;
		int convoysSunk = 0;
		int raidersAttacked = 0;
		int raidersDefended = 0;
	};
	SNavalCounts CountNaval(const CCountry* player) const;

private:
	std::vector<SEntry> m_Entries;
};
