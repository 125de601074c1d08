#pragma once
// A country's diplomatic status toward one other country, as far as countries need it
// until the diplomacy subsystem is built: the block is kept as read and written back;
// the few values that countries ask for are read from it.

#include "core/fixedpoint.h"
#include "country/countrytag.h"
#include "files/opaqueblock.h"

class CDiplomacyStatus : public COpaqueBlock
{
public:
	explicit CDiplomacyStatus(const CCountryTag& target) : m_Target(target) {}

	const CCountryTag& GetTarget() const { return m_Target; }
	// Back to no relation.
	void Reset() { Clear(); }
	// "threat" of the block, 0 when it has none.
	CFixedPoint GetThreat() const;
	// "war = yes" in the block.
	bool IsAtWar() const;
	// The relation flags the country recalculation reads, each "key = yes" in the block:
	// "alliance", "war_together" (fighting a war together), "guarantee" (the target
	// guarantees the country), "overlord" (the target is the country's vassal) and
	// "vassal" (a vassal relation either way).
	bool HasAlliance() const { return IsSet("alliance"); }
	bool IsFightingWarTogether() const { return IsSet("war_together"); }
	bool IsGuaranteed() const { return IsSet("guarantee"); }
	bool IsOverlord() const { return IsSet("overlord"); }
	bool HasVassalRelation() const { return IsSet("vassal"); }
	// "nap = yes": a non-aggression pact whose first party is the country.
	bool HasNap() const { return IsSet("nap"); }

	// The pact's force balance; negative until it was first computed. The stand-in
	// computes no balance: it stamps 0 and counts the computations.
	CFixedPoint GetPactBalance() const { return m_PactBalance; }
	void RecalculatePactBalance()
	{
		m_PactBalance = CFixedPoint();
		++m_PactBalanceComputations;
	}
	int GetPactBalanceComputations() const { return m_PactBalanceComputations; }

	// Whether the target holds at least one of the country's core provinces.
	bool HoldsCores() const { return m_HoldsCores; }
	void SetHoldsCores(bool holds) { m_HoldsCores = holds; }

private:
	bool IsSet(const char* key) const;

	CCountryTag m_Target;
	CFixedPoint m_PactBalance{-1};
	int m_PactBalanceComputations = 0;
	bool m_HoldsCores = false;
};
