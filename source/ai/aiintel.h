#pragma once
// CAIIntel: what one country's computer player knows of another's armed forces, through
// its spies there. The AI scripts make one for a pair of countries and ask it for the
// other's strength as they perceive it. The two factors are taken once, when the
// estimate is made; the perceived strength draws from the game state's AI generator
// (never the game's counted random), so the answer may differ from call to call but is
// the same on every run of a game.
//
//     CAIIntel intel(ours, theirs);
//     if (!intel.HasNoIntel() && intel.CalculateTheirPercievedMilitaryStrengh() > ...)

#include "country/countrytag.h"

class CSimpleRandom;
class CSpyPresence;

class CAIIntel
{
public:
	// The uncertainty of an estimate whose intelligence factor is that: 1.2 less the
	// factor, kept within 0.2 .. 1.
	static float UncertaintyOf(float factor);

	// Our spies' effective level in their country as the factor (0 when either country
	// is not in the game), and its uncertainty.
	CAIIntel(const CCountryTag& ours, const CCountryTag& theirs);

	const CCountryTag& GetOurs() const { return m_Ours; }
	const CCountryTag& GetTheirs() const { return m_Theirs; }
	float GetFactor() const { return m_Factor; }
	float GetUncertaintyFactor() const { return m_Uncertainty; }
	// Their own spies' effective level at home, read now.
	float GetTheirFactor() const;
	// Fewer than one spy of ours in their country (or no such presence).
	bool HasNoIntel() const;
	// Their units' strength as we perceive it: a unit counts in full when our intel in
	// its province is at least 2 or a draw falls below the detection chance (raised by a
	// military mission and our off-map intel modifiers); the rest is counted with an
	// error that grows with the uncertainty. 0 without a game state.
	float CalculateTheirPercievedMilitaryStrengh();
	// The summed strength of our units.
	float CalculateOurMilitaryStrength() const;

private:
	const CSpyPresence* OurPresence() const;

	CCountryTag m_Ours;
	CCountryTag m_Theirs;
	CSimpleRandom* m_pRandom = nullptr;
	float m_Factor = 0.0f;
	float m_Uncertainty = 1.0f;
};
