// The week of fights a province remembers for the air and naval map modes.
#include "map/provincecombatrecord.h"

#include "country/country.h"

namespace
{
bool IsSide(const CCountry& country, const CCountryTag& side)
{
	// A null tag stands for a side without a country, so it is ruled out first and matches nobody.
	return !side.IsNull() && (country.GetTag().GetIndex() == side.GetIndex() || country.IsFriendlyTo(side));
}
}  // namespace

void CProvinceCombatRecord::AddEntry(int hour, int kind, const CCountryTag& attacker, const CCountryTag& defender,
                                     bool convoy)
{
	m_Entries.push_back(SEntry{hour, kind, attacker, defender, convoy});
}

void CProvinceCombatRecord::Prune(int now)
{
	// Keeps the order; an entry after now (from a game loaded over a later one) goes too.
	size_t kept = 0;
	// The kept entries are packed to the front in place: kept never runs ahead of the entry being
	// read, so nothing unread is overwritten. Both ends count: with now at 1000, hours 832 to 1000
	// stay.
	for (const SEntry& entry : m_Entries)
		if (entry.hour <= now && entry.hour >= now - KEPT_HOURS)
			m_Entries[kept++] = entry;
	m_Entries.resize(kept);
}

bool CProvinceCombatRecord::IsKnownTo(const CCountry& country, const SEntry& entry)
{
	// The sides are not treated alike: an enemy of the defender knows of the fight, an enemy of
	// the attacker alone does not.
	return IsSide(country, entry.attacker) || IsSide(country, entry.defender) ||
	       (!entry.defender.IsNull() && country.IsEnemy(entry.defender));
}

CProvinceCombatRecord::SAirCounts CProvinceCombatRecord::CountAir(const CCountry* player, bool seesAll) const
{
	SAirCounts counts;
	for (const SEntry& entry : m_Entries)
	{
		const bool bombing = entry.kind >= FIRST_BOMBING && entry.kind <= LAST_BOMBING;
		if (!bombing && entry.kind != AIR)
			continue;
		// With seesAll the player may be null, since the test stops before the pointer is used.
		if (!seesAll && (player == nullptr || !IsKnownTo(*player, entry)))
			continue;
		++(bombing ? counts.bombings : counts.dogfights);
	}
	return counts;
}

CProvinceCombatRecord::SNavalCounts CProvinceCombatRecord::CountNaval(const CCountry* player) const
{
	SNavalCounts counts;
	if (player == nullptr)
		return counts;
	for (const SEntry& entry : m_Entries)
	{
		if (entry.kind != NAVAL)
			continue;
		// The attacker's side is tried first, so a fight with the player's friends on both sides
		// is counted once, as an attack.
		if (IsSide(*player, entry.attacker))
			++(entry.convoy ? counts.raids : counts.raidersAttacked);
		else if (IsSide(*player, entry.defender))
			++(entry.convoy ? counts.convoysSunk : counts.raidersDefended);
	}
	return counts;
}
