#pragma once
// CCountryStanding: where a country stands among the others: its overlord, whether it is
// at war, mobilised, surrendered, a government in exile or named a major power, and the lists the recalculation derives from the relations, the map and the
// factions (vassals, allies, war partners, friends, guarantors, neighbours, the countries
// at war with it or spying on it, the border lengths), with the lists it keeps itself
// (supporters, warnings, historical friends) and those rebuilt on request (possible
// vassals and liberations).

#include "country/countrytag.h"
#include "core/list.h"

#include <utility>
#include <vector>

class CCountryStanding
{
public:
	// Back to a new game: no overlord, threat, war, mobilisation, surrender or exile, and
	// every list, count and border empty; the lists rebuilt on request and the major
	// power flag stay.
	void Reset();

	using TagList = CList<CCountryTag>;

	// The overlord; the empty tag and no overlord when the country is not a puppet.
	bool HasOverlord() const { return m_HasOverlord; }
	void SetHasOverlord(bool has) { m_HasOverlord = has; }
	const CCountryTag& GetOverlord() const { return m_Overlord; }
	void SetOverlord(const CCountryTag& overlord) { m_Overlord = overlord; }
	// The country is at war with somebody (recomputed).
	bool IsAtWar() const { return m_AtWar; }
	void SetAtWar(bool atWar) { m_AtWar = atWar; }
	// The country has mobilised; it has surrendered (once a game); it is a government in
	// exile (its own national stockpile is its pool). The country's setters do what goes
	// with a change; these store the state alone.
	bool IsMobilized() const { return m_Mobilized; }
	void SetMobilized(bool mobilized) { m_Mobilized = mobilized; }
	bool HasSurrendered() const { return m_Surrendered; }
	void SetSurrendered(bool surrendered) { m_Surrendered = surrendered; }
	bool IsGovernmentInExile() const { return m_GovernmentInExile; }
	void SetGovernmentInExile(bool exile) { m_GovernmentInExile = exile; }
	// The country file names the country a major power (the country counts any whose
	// maximum IC exceeds 100 as one too).
	bool IsNamedMajor() const { return m_NamedMajor; }
	void SetNamedMajor(bool major) { m_NamedMajor = major; }
	// The country that threatens this one most (recomputed).
	const CCountryTag& GetHighestThreat() const { return m_HighestThreat; }
	void SetHighestThreat(const CCountryTag& tag) { m_HighestThreat = tag; }

	// Recomputed: the countries this one is overlord of; allied countries, then the other
	// members of the faction; the countries fighting a war together with it; allies,
	// overlord and vassals, and faction members; allies at war, not in exile, with their
	// acting capital on this country's continent and at least half its maximum IC; the
	// countries that guarantee it; those bordering it; those at war with it; those with
	// spies in it.
	TagList& GetVassals() { return m_Vassals; }
	const TagList& GetVassals() const { return m_Vassals; }
	TagList& GetAllies() { return m_Allies; }
	const TagList& GetAllies() const { return m_Allies; }
	TagList& GetWarPartners() { return m_WarPartners; }
	const TagList& GetWarPartners() const { return m_WarPartners; }
	TagList& GetFriends() { return m_Friends; }
	const TagList& GetFriends() const { return m_Friends; }
	TagList& GetContinentalWarAllies() { return m_ContinentalWarAllies; }
	const TagList& GetContinentalWarAllies() const { return m_ContinentalWarAllies; }
	TagList& GetGuarantors() { return m_Guarantors; }
	const TagList& GetGuarantors() const { return m_Guarantors; }
	TagList& GetNeighbours() { return m_Neighbours; }
	const TagList& GetNeighbours() const { return m_Neighbours; }
	TagList& GetAtWarWith() { return m_AtWarWith; }
	const TagList& GetAtWarWith() const { return m_AtWarWith; }
	TagList& GetSpyingOnUs() { return m_SpyingOnUs; }
	const TagList& GetSpyingOnUs() const { return m_SpyingOnUs; }
	// Recomputed, by country index: 1 where this country borders that one, and the
	// bordering province pairs with it, times 1000.
	std::vector<unsigned char>& GetIsNeighbour() { return m_IsNeighbour; }
	const std::vector<unsigned char>& GetIsNeighbour() const { return m_IsNeighbour; }
	std::vector<int>& GetBorderLength() { return m_BorderLength; }
	const std::vector<int>& GetBorderLength() const { return m_BorderLength; }
	// The neighbours a save held where the provinces give others (the country works them
	// out at its own hour of the day, and control can change before the save): each
	// neighbour's country index and border share, in the neighbours' order. The
	// recalculation of a game just loaded takes them up in place of its own.
	struct SSavedNeighbour
	{
		int m_Index = 0;
		int m_BorderLength = 0;
	};
	void SetSavedNeighbours(std::vector<SSavedNeighbour> neighbours)
	{
		m_SavedNeighbours = std::move(neighbours);
		m_HasSavedNeighbours = true;
	}
	bool HasSavedNeighbours() const { return m_HasSavedNeighbours; }
	const std::vector<SSavedNeighbour>& GetSavedNeighbours() const { return m_SavedNeighbours; }
	void ForgetSavedNeighbours()
	{
		m_SavedNeighbours.clear();
		m_HasSavedNeighbours = false;
	}
	// Recomputed: the entries of the allies and of the vassals list.
	int GetAllyCount() const { return m_AllyCount; }
	void SetAllyCount(int count) { m_AllyCount = count; }
	int GetVassalCount() const { return m_VassalCount; }
	void SetVassalCount(int count) { m_VassalCount = count; }

	// Kept: the countries supporting this one in strategic warfare, those that have
	// warned it, and its historical friends.
	TagList& GetSupporters() { return m_Supporters; }
	const TagList& GetSupporters() const { return m_Supporters; }
	TagList& GetWarnings() { return m_Warnings; }
	const TagList& GetWarnings() const { return m_Warnings; }
	TagList& GetHistoricalFriends() { return m_HistoricalFriends; }
	const TagList& GetHistoricalFriends() const { return m_HistoricalFriends; }
	// Rebuilt on request: the countries this one could release as vassals, and the
	// governments in exile it could liberate.
	TagList& GetPossibleVassals() { return m_PossibleVassals; }
	const TagList& GetPossibleVassals() const { return m_PossibleVassals; }
	TagList& GetPossibleLiberations() { return m_PossibleLiberations; }
	const TagList& GetPossibleLiberations() const { return m_PossibleLiberations; }

private:
	bool m_HasOverlord = false;
	CCountryTag m_Overlord;
	bool m_AtWar = false;
	bool m_Mobilized = false;
	bool m_Surrendered = false;
	bool m_GovernmentInExile = false;
	bool m_NamedMajor = false;
	CCountryTag m_HighestThreat;
	TagList m_Vassals;
	TagList m_Allies;
	TagList m_WarPartners;
	TagList m_Friends;
	TagList m_ContinentalWarAllies;
	TagList m_Guarantors;
	TagList m_Neighbours;
	TagList m_AtWarWith;
	TagList m_SpyingOnUs;
	std::vector<unsigned char> m_IsNeighbour;
	std::vector<int> m_BorderLength;
	std::vector<SSavedNeighbour> m_SavedNeighbours;
	bool m_HasSavedNeighbours = false;
	int m_AllyCount = 0;
	int m_VassalCount = 0;
	TagList m_Supporters;
	TagList m_Warnings;
	TagList m_HistoricalFriends;
	TagList m_PossibleVassals;
	TagList m_PossibleLiberations;
};
