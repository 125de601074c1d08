/*
 * Holds the table of trait effects and the database built from the traits file. Load makes one
 * trait per block, and each trait's ReadToken turns its effect statement into a type and value
 * through the table. The same table later drives the text and colour of GetDescription. The
 * database owns its traits, including the shared null trait, in a vector whose positions are the
 * trait indices; hash buckets beside it serve lookups by key. Clear and the null trait's
 * destructor work together, so that index 0 is filled again after every emptying.
 */
#include "units/traits.h"

#include "defs/playertext.h"
#include "defs/settings.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "files/token.h"
#include "log/logstream.h"
#include "text/localisedtext.h"

#include <cstdint>
#include <cstring>

namespace
{
using PlayerText::Localise;
// One row of the table below. The row number is the effect type, so rows must keep the order of
// ETraitEffect; a row too few would still compile and leave null texts at the end.
struct SEffect
{
	const char* m_Keyword;
	const char* m_DescriptionKey;  // empty: no description text
	bool m_Percent;                // else shown as a whole number
	bool m_GoodWhenNegative;
};

// By effect type (ETraitEffect).
constexpr SEffect EFFECTS[TRAIT_EFFECT_COUNT] = {
	{"xp_gain", "TRAIT_XP_GAIN", true, false},
	{"surprise_chance", "TRAIT_SURPRISE_CHANCE", true, false},
	{"supply_consumption", "TRAIT_SUPPLY_CONSUMPTION", true, true},
	{"defence_modifier", "TRAIT_DEFENCE_MODIFIER", true, false},
	{"offence_modifier", "TRAIT_OFFENCE_MODIFIER", true, false},
	{"combat_move_speed", "TRAIT_COMBAT_MOVE_SPEED", true, false},
	{"winter_attrition", "TRAIT_WINTER_ATTRITION", true, true},
	{"river_attack", "TRAIT_RIVER_ATTACK", true, false},
	{"fort_attack", "TRAIT_FORT_ATTACK", true, false},
	{"combined_arms_bonus", "TRAIT_COMBINED_ARMS_BONUS", true, false},
	{"out_of_supply_modifier", "TRAIT_OUT_OF_SUPPLY_MODIFIER", true, false},
	{"submarine_attack", "TRAIT_SUBMARINE_ATTACK", true, false},
	{"disengage_timer", "TRAIT_DISENGAGE_TIMER", false, false},
	{"spread_out", "TRAIT_SPREAD_OUT", true, false},
	{"spotting_chance", "TRAIT_SPOTTING_CHANCE", true, false},
	{"defender_softness", "TRAIT_DEFENDER_SOFTNESS", true, false},
	{"strategic_attack", "TRAIT_STRATEGIC_ATTACK", true, false},
	{"naval_attack", "TRAIT_NAVAL_ATTACK", true, false},
	{"night_attack", "TRAIT_NIGHT_ATTACK", true, false},
	{"tactical_attack", "TRAIT_TACTICAL_ATTACK", true, false},
	{"dissent_impact", "TRAIT_DISSENT_IMPACT", true, false},
	{"encirclement_bonus", "TRAIT_ENCIRCLEMENT_BONUS", true, true},
	{"envelopment_bonus", "TRAIT_ENVELOPMENT_BONUS", true, true},
	{"experience_bonus", "TRAIT_EXPERIENCE_BONUS", true, false},
	{"fort_defence", "TRAIT_FORT_DEFENCE", true, false},
	{"amph_attack", "TRAIT_AMPH_ATTACK", true, false},
	{"digin_bonus", "TRAIT_DIGIN_BONUS", true, false},
	{"paradrop_mission", "", true, false},
};

// Guards every indexed access by type. TRAIT_NO_EFFECT is -1 and falls outside, so a trait without
// an effect gets empty texts instead of a read before the table.
bool IsEffectType(int type)
{
	return type >= 0 && type < TRAIT_EFFECT_COUNT;
}

// Set by GetNullTrait and reset by the null trait's own destructor.
CNullTrait* g_pNullTrait = nullptr;
CTraitDataBase* g_pTraitDataBase = nullptr;
}  // namespace

// CTrait -------------------------------------------------------------------------------------

CTrait::CTrait(const CString& key, int index)
	: m_Key(key), m_Name(Localise(key.GetCharPtr())), m_KeywordId(GetOrAddKeywordId(key)), m_Index(index)
{
}

CTrait::~CTrait() = default;

int CTrait::FindEffect(const CString& keyword)
{
	for (int type = 0; type < TRAIT_EFFECT_COUNT; ++type)
		if (keyword == EFFECTS[type].m_Keyword)
			return type;
	return TRAIT_NO_EFFECT;
}

const char* CTrait::GetEffectKeyword(int type)
{
	return IsEffectType(type) ? EFFECTS[type].m_Keyword : "";
}

const char* CTrait::GetEffectDescriptionKey(int type)
{
	return IsEffectType(type) ? EFFECTS[type].m_DescriptionKey : "";
}

bool CTrait::IsGoodWhenNegative(int type)
{
	return IsEffectType(type) && EFFECTS[type].m_GoodWhenNegative;
}

void CTrait::ReadToken(CReader& reader, int)
{
	// The keyword is compared as text, so the key id passed in is not needed.
	const CString keyword = reader.GetKey().GetString();
	const int type = FindEffect(keyword);
	if (type == TRAIT_NO_EFFECT)
	{
		LOG_STREAM(LOG_ERROR) << "unknown trait-effect '" << keyword << "' ." << "\n";
		// A braced value has to be passed over whole, or its contents would be read as further
		// effect statements of this trait.
		if (reader.GetValue().Is(TOKEN_OPEN_BRACE))
			reader.SkipBlock();
		return;
	}
	// If the number can't be read, the trait keeps the effect it had.
	CFixedPoint value;
	if (reader.ReadFixedPoint(value))
		SetEffect(type, value);
}

CString CTrait::GetName() const
{
	return m_Name;
}

CString CTrait::GetDescription() const
{
	CString text;
	const char* key = GetEffectDescriptionKey(m_EffectType);
	if (*key != '\0')
		text = Localise(key);
	// The sign is turned for the colour alone; the number shown keeps its own sign. Supply
	// consumption of -0.1 is judged as +0.1 and comes out green as "-10%". A value of zero counts
	// as not good and is red, without a plus.
	const CFixedPoint judged = IsGoodWhenNegative(m_EffectType) ? -m_EffectValue : m_EffectValue;
	text += judged > CFixedPoint() ? " \xA7G" : " \xA7R";
	if (m_EffectValue > CFixedPoint())
		text += "+";
	if (m_EffectType == TRAIT_DISENGAGE_TIMER)
		text += CString(m_EffectValue.GetTruncated());
	else
	{
		// Whole percent, the fraction cut off.
		text += CString(static_cast<int>(static_cast<int64_t>(m_EffectValue.GetRaw()) * 100 / 1000));
		text += "%\xA7W";
	}
	return text;
}

// CNullTrait -------------------------------------------------------------------------------

CNullTrait::CNullTrait() : CTrait("nulltrait", 0)
{
}

// The test keeps a separately made null trait from clearing the pointer to the shared one.
CNullTrait::~CNullTrait()
{
	if (g_pNullTrait == this)
		g_pNullTrait = nullptr;
}

CNullTrait* GetNullTrait()
{
	if (g_pNullTrait == nullptr)
		g_pNullTrait = new CNullTrait();
	return g_pNullTrait;
}

// CTraitDataBase -----------------------------------------------------------------------------

CTraitDataBase& CTraitDataBase::GetInstance()
{
	if (g_pTraitDataBase == nullptr)
		g_pTraitDataBase = new CTraitDataBase();
	return *g_pTraitDataBase;
}

void CTraitDataBase::DestroyInstance()
{
	delete g_pTraitDataBase;
	g_pTraitDataBase = nullptr;
}

// Even a database that was never loaded has the null trait at index 0.
CTraitDataBase::CTraitDataBase() : m_Buckets(BUCKET_COUNT)
{
	Clear();
}

CTraitDataBase::~CTraitDataBase()
{
	for (CTrait* trait : m_Traits)
		delete trait;
}

unsigned CTraitDataBase::GetBucket(const CString& key)
{
	uint32_t hash = 0;
	for (int i = 0; i < key.GetLength(); ++i)
	{
		// The cast fixes the sign of bytes above 127, which plain char leaves to the platform. For
		// "ab": 97 x 61 = 5917, then (5917 + 98) x 61 = 366915, and modulo 511 that is bucket 17.
		const auto c = static_cast<int8_t>(key.GetCharPtr()[i]);
		hash = (hash + static_cast<uint32_t>(static_cast<int32_t>(c))) * 61u;
	}
	return hash % BUCKET_COUNT;
}

void CTraitDataBase::Insert(CTrait* trait)
{
	std::vector<CTrait*>& bucket = m_Buckets[GetBucket(trait->GetKey())];
	// Placed in front, so that a lookup meets the latest trait of a repeated key first.
	bucket.insert(bucket.begin(), trait);
	++m_HashedCount;
	// The position taken here must equal the trait's own index; Load keeps to this by counting
	// from 1 after Clear has put in the null trait.
	m_Traits.push_back(trait);
}

// Pointers handed out before, the null trait's included, are dead after this call.
void CTraitDataBase::Clear()
{
	for (std::vector<CTrait*>& bucket : m_Buckets)
		bucket.clear();
	m_HashedCount = 0;
	// The null trait is among them and makes way for a new one.
	for (CTrait* trait : m_Traits)
		delete trait;
	m_Traits.clear();
	// Deleting the old null trait reset the shared pointer, so GetNullTrait makes a fresh one
	// here; without that reset a freed trait would go back in.
	Insert(GetNullTrait());
}

void CTraitDataBase::Load(CReader& reader)
{
	Clear();
	int index = 1;
	while (reader.ReadNext())
	{
		CTrait* trait = new CTrait(reader.GetKey().GetString(), index++);
		Insert(trait);
		reader.ReadObject(*trait);
	}
	for (const CTrait* trait : m_Traits)
		LOG_STREAM(LOG_SETUP) << "Trait #" << trait->GetIndex() << " tag = " << trait->GetKey()
		                      << " name = " << trait->GetName() << "\n";
}

CTrait* CTraitDataBase::GetTraitByName(const CString& key) const
{
	// Different keys can share a bucket, so the full text decides.
	for (CTrait* trait : m_Buckets[GetBucket(key)])
		if (trait->GetKey().GetStdString() == key.GetStdString())
			return trait;
	return GetNullTrait();
}

CTrait* CTraitDataBase::GetTraitByIndex(int index) const
{
	if (index < 0 || index >= GetCount())
		return GetNullTrait();
	return m_Traits[static_cast<size_t>(index)];
}
