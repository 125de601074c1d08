#pragma once
// Traits: named leader abilities, each with exactly one effect (an effect type and a
// signed fixed-point value, e.g. +25% experience gain or -10% supply consumption).
// They are defined once in "common/traits.txt":
//
//     brilliant_planner = { supply_consumption = -0.1 }
//     old_guard = { xp_gain = 0.25 }
//
// and held by the trait database, which owns them; leaders and leader histories keep
// plain pointers. The game rules ask a unit for the sum of one effect type over its
// leader's traits; the automatic leader choice scores leaders by their traits' effect
// types. Lookups never answer a null pointer: an unknown key or index gives the shared
// null trait, whose IsValid is false.

#include "core/fixedpoint.h"
#include "core/string.h"
#include "defs/modifier.h"

#include <memory>
#include <vector>

class CReader;

// The effect types, in the order of their keywords in traits.txt.
enum ETraitEffect : int
{
	TRAIT_XP_GAIN = 0,
	TRAIT_SURPRISE_CHANCE = 1,
	TRAIT_SUPPLY_CONSUMPTION = 2,
	TRAIT_DEFENCE_MODIFIER = 3,
	TRAIT_OFFENCE_MODIFIER = 4,
	TRAIT_COMBAT_MOVE_SPEED = 5,
	TRAIT_WINTER_ATTRITION = 6,
	TRAIT_RIVER_ATTACK = 7,
	TRAIT_FORT_ATTACK = 8,
	TRAIT_COMBINED_ARMS_BONUS = 9,
	TRAIT_OUT_OF_SUPPLY_MODIFIER = 10,
	TRAIT_SUBMARINE_ATTACK = 11,
	TRAIT_DISENGAGE_TIMER = 12,
	TRAIT_SPREAD_OUT = 13,
	TRAIT_SPOTTING_CHANCE = 14,
	TRAIT_DEFENDER_SOFTNESS = 15,
	TRAIT_STRATEGIC_ATTACK = 16,
	TRAIT_NAVAL_ATTACK = 17,
	TRAIT_NIGHT_ATTACK = 18,
	TRAIT_TACTICAL_ATTACK = 19,
	TRAIT_DISSENT_IMPACT = 20,
	TRAIT_ENCIRCLEMENT_BONUS = 21,
	TRAIT_ENVELOPMENT_BONUS = 22,
	TRAIT_EXPERIENCE_BONUS = 23,
	TRAIT_FORT_DEFENCE = 24,
	TRAIT_AMPH_ATTACK = 25,
	TRAIT_DIGIN_BONUS = 26,
	TRAIT_PARADROP_MISSION = 27,
	TRAIT_EFFECT_COUNT = 28,
	// A trait whose block gave no effect, and the null trait: matches no effect type.
	TRAIT_NO_EFFECT = -1,
};

class CTrait : public CModifier
{
public:
	// Stores the key and index, localises the name and registers the key as a keyword of
	// the token format; no effect and the value 0 until read.
	CTrait(const CString& key, int index);
	~CTrait() override;
	CTrait(const CTrait&) = delete;
	CTrait& operator=(const CTrait&) = delete;

	// One effect statement: "<effect keyword> = <decimal>". Every statement overwrites
	// the one before; an unknown keyword is reported and leaves the trait as it was.
	void ReadToken(CReader& reader, int key) override;

	// The localised name (fixed at construction).
	CString GetName() const override;
	// The coloured effect text: the effect's description, a colour code, "+" for a
	// positive value, the value (a whole percent, or a whole number for the disengage
	// timer), and "§W" after a percent.
	CString GetDescription() const override;

	const CString& GetKey() const { return m_Key; }
	int GetIndex() const { return m_Index; }
	// The keyword id the key was registered under.
	int GetKeywordId() const { return m_KeywordId; }
	// The effect type (ETraitEffect), TRAIT_NO_EFFECT when none was read.
	int GetEffectType() const { return m_EffectType; }
	CFixedPoint GetEffectValue() const { return m_EffectValue; }
	void SetEffect(int type, CFixedPoint value)
	{
		m_EffectType = type;
		m_EffectValue = value;
	}
	virtual bool IsValid() const { return true; }

	// The effect type of a keyword ("xp_gain" ...), TRAIT_NO_EFFECT for none; exact,
	// case-sensitive text.
	static int FindEffect(const CString& keyword);
	// The keyword of an effect type; empty outside 0..27.
	static const char* GetEffectKeyword(int type);
	// The localisation key of an effect's description; empty for the paradrop mission
	// and outside 0..26.
	static const char* GetEffectDescriptionKey(int type);
	// Good when the value is negative (supply consumption, winter attrition,
	// encirclement and envelopment bonus).
	static bool IsGoodWhenNegative(int type);

private:
	CString m_Key;
	CString m_Name;
	int m_KeywordId = 0;
	int m_EffectType = TRAIT_NO_EFFECT;
	CFixedPoint m_EffectValue;
	int m_Index = 0;
};

// The trait that stands for none: key "nulltrait", index 0, value 0, not valid.
class CNullTrait : public CTrait
{
public:
	CNullTrait();
	// Clears the shared instance, so that the next GetNullTrait makes a new one.
	~CNullTrait() override;
	bool IsValid() const override { return false; }
};

// The shared null trait, made on first use.
CNullTrait* GetNullTrait();

class CTraitDataBase
{
public:
	// The database, made on first use.
	static CTraitDataBase& GetInstance();
	// Deletes the database and its traits (at program exit).
	static void DestroyInstance();

	// Empties the database, then reads one "key = { effect = value }" block per trait:
	// index 0 is the null trait, the file's traits follow from 1 in file order. Logs
	// "Trait #<index> tag = <key> name = <name>" per trait in Setup. A key given twice
	// gives two traits; lookups by key find the later one.
	void Load(CReader& reader);
	// Deletes every trait; only the null trait is left.
	void Clear();

	// The trait of the key (byte for byte), or the null trait.
	CTrait* GetTraitByName(const CString& key) const;
	// The trait at the index, or the null trait for an index outside 0..count-1.
	CTrait* GetTraitByIndex(int index) const;
	// Traits in the vector, the null trait included.
	int GetCount() const { return static_cast<int>(m_Traits.size()); }

	// The bucket of a key: h = (h + c) x 61 over its bytes as signed chars, 32-bit
	// wrap-around, taken unsigned modulo 511.
	static unsigned GetBucket(const CString& key);
	static constexpr unsigned BUCKET_COUNT = 511;

private:
	CTraitDataBase();
	~CTraitDataBase();
	CTraitDataBase(const CTraitDataBase&) = delete;
	CTraitDataBase& operator=(const CTraitDataBase&) = delete;

	void Insert(CTrait* trait);

	// Per bucket the traits of that bucket, newest first (not owned).
	std::vector<std::vector<CTrait*>> m_Buckets;
	// Every trait by index; index 0 is the null trait. Owned.
	std::vector<CTrait*> m_Traits;
	int m_HashedCount = 0;
};
