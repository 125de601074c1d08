#pragma once
// The database of named static modifiers, loaded once at start-up: "static_modifiers.txt",
// then "event_modifiers.txt" into the same database; the rules find the modifiers they
// apply through the named references (war, peace, ...). The triggered modifiers'
// database (triggers/triggeredmodifier.h) reads its file the same way.
//
// A modifier file is a sequence of statements "name = { ... }". A name loaded twice
// gives two modifiers; lookups find the one loaded last. The databases own their
// modifiers. Loaders take a CReader& and leave it to its maker.

#include "core/string.h"
#include "defs/modifierkinds.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class CPersistent;
class CReader;

// The named references, in lookup order: accessor name, enum name and modifier name.
#define ZORV_NAMED_STATIC_MODIFIERS(X)                                              \
	X(War, WAR, "war")                                                                 \
	X(Peace, PEACE, "peace")                                                           \
	X(WarExhaustion, WAR_EXHAUSTION, "war_exhaustion")                                 \
	X(TotalBlockaded, TOTAL_BLOCKADED, "total_blockaded")                              \
	X(Overseas, OVERSEAS, "overseas")                                                  \
	X(Coastal, COASTAL, "coastal")                                                     \
	X(NonCoastal, NON_COASTAL, "non_coastal")                                          \
	X(CoastalSea, COASTAL_SEA, "coastal_sea")                                          \
	X(NoAdjacentControlled, NO_ADJACENT_CONTROLLED, "no_adjacent_controlled")          \
	X(OutOfSupply, OUT_OF_SUPPLY, "out_of_supply")                                     \
	X(Blockaded, BLOCKADED, "blockaded")                                               \
	X(LandProvince, LAND_PROVINCE, "land_province")                                    \
	X(SeaZone, SEA_ZONE, "sea_zone")                                                   \
	X(NonCore, NON_CORE, "non_core")                                                   \
	X(Manpower, MANPOWER, "manpower")                                                  \
	X(Nationalism, NATIONALISM, "nationalism")                                         \
	X(RevoltRisk, REVOLT_RISK, "revolt_risk")                                          \
	X(LandMaintenance, LAND_MAINTENANCE, "land_maintenance")                           \
	X(NavalMaintenance, NAVAL_MAINTENANCE, "naval_maintenance")                        \
	X(BaseValues, BASE_VALUES, "base_values")                                          \
	X(VeryEasyPlayer, VERY_EASY_PLAYER, "very_easy_player")                            \
	X(EasyPlayer, EASY_PLAYER, "easy_player")                                          \
	X(HardPlayer, HARD_PLAYER, "hard_player")                                          \
	X(VeryHardPlayer, VERY_HARD_PLAYER, "very_hard_player")                            \
	X(VeryEasyAI, VERY_EASY_AI, "very_easy_ai")                                        \
	X(EasyAI, EASY_AI, "easy_ai")                                                      \
	X(HardAI, HARD_AI, "hard_ai")                                                      \
	X(VeryHardAI, VERY_HARD_AI, "very_hard_ai")                                        \
	X(DisruptProduction, DISRUPT_PRODUCTION, "disrupt_production")                     \
	X(DisruptResearch, DISRUPT_RESEARCH, "disrupt_research")                           \
	X(SpyLowerNationalUnity, SPY_LOWER_NATIONAL_UNITY, "spy_lower_national_unity")     \
	X(SpyRaiseNationalUnity, SPY_RAISE_NATIONAL_UNITY, "spy_raise_national_unity")     \
	X(SpyLowerNeutrality, SPY_LOWER_NEUTRALITY, "spy_lower_neutrality")                \
	X(SpySupportResistance, SPY_SUPPORT_RESISTANCE, "spy_support_resistance")          \
	X(Dissent, DISSENT, "dissent")                                                     \
	X(Neutrality, NEUTRALITY, "neutrality")                                            \
	X(InitialMobilization, INITIAL_MOBILIZATION, "initial_mobilization")

enum ENamedStaticModifier : int
{
#define ZORV_NAMED_ENUM(accessor, id, name) NAMED_STATIC_MODIFIER_##id,
	ZORV_NAMED_STATIC_MODIFIERS(ZORV_NAMED_ENUM)
#undef ZORV_NAMED_ENUM
	NAMED_STATIC_MODIFIER_COUNT
};

// A name index of 511 buckets (the table's own hash of the name), each a chain searched
// newest first, over modifiers that the owning database keeps.
template <class TModifier>
class CModifierNameIndex
{
public:
	static constexpr uint32_t BUCKET_COUNT = 511;

	// h = (h + c) x 61 over the name's bytes as signed 8-bit values, wrapping in 32 bits;
	// the bucket is h mod 511.
	static uint32_t GetBucket(const CString& name);

	void Add(TModifier* modifier) { m_Buckets[GetBucket(modifier->GetKey())].push_back(modifier); }
	// The modifier added last whose name equals the text exactly; null when none.
	TModifier* Find(const CString& name) const;
	void Clear()
	{
		for (std::vector<TModifier*>& chain : m_Buckets)
			chain.clear();
	}

private:
	std::array<std::vector<TModifier*>, BUCKET_COUNT> m_Buckets;
};

template <class TModifier>
uint32_t CModifierNameIndex<TModifier>::GetBucket(const CString& name)
{
	// CString's hash is this very sum.
	return name.GetHash() % BUCKET_COUNT;
}

template <class TModifier>
TModifier* CModifierNameIndex<TModifier>::Find(const CString& name) const
{
	const std::vector<TModifier*>& chain = m_Buckets[GetBucket(name)];
	for (auto it = chain.rbegin(); it != chain.rend(); ++it)
		if ((*it)->GetKey() == name)
			return *it;
	return nullptr;
}

// Reads the statements "name = { ... }" of a modifier file up to its end. For each one
// make(name) creates the modifier, which then reads its block. A statement whose value
// is no block is recorded as malformed and passed over, so that it cannot take the
// statements after it for its own.
void ReadModifierStatements(CReader& reader, const std::function<CPersistent*(const CString&)>& make);
// One "Setup" line of a loaded modifier: kind + " #" + number + " tag = " + name +
// " name = " + the localised name.
void LogLoadedModifier(const char* kind, int number, const CStaticModifier& modifier);

class CStaticModifierDataBase
{
public:
	static CStaticModifierDataBase& GetInstance();
	~CStaticModifierDataBase();
	CStaticModifierDataBase(const CStaticModifierDataBase&) = delete;
	CStaticModifierDataBase& operator=(const CStaticModifierDataBase&) = delete;

	// Adds the modifiers of one file to those already loaded, logs every modifier to
	// "Setup" and looks the named references up again.
	void Load(CReader& reader);

	// Exact, case-sensitive lookup; null when no modifier has the name.
	CStaticModifier* GetModifier(const CString& name) const;
	// Every modifier in load order.
	const std::vector<CStaticModifier*>& GetModifiers() const { return m_Modifiers; }

	// The named references; null until a load finds the name.
	CStaticModifier* GetNamedModifier(ENamedStaticModifier which) const { return m_Named[which]; }
	static const char* GetNamedModifierName(ENamedStaticModifier which);
#define ZORV_NAMED_ACCESSOR(accessor, id, name) \
	CStaticModifier* Get##accessor() const { return m_Named[NAMED_STATIC_MODIFIER_##id]; }
	ZORV_NAMED_STATIC_MODIFIERS(ZORV_NAMED_ACCESSOR)
#undef ZORV_NAMED_ACCESSOR

	// Deletes every modifier and forgets the named references (shutdown, tests).
	void Clear();

private:
	CStaticModifierDataBase();

	CModifierNameIndex<CStaticModifier> m_Index;
	std::vector<CStaticModifier*> m_Modifiers;  // owned
	std::array<CStaticModifier*, NAMED_STATIC_MODIFIER_COUNT> m_Named{};
};
