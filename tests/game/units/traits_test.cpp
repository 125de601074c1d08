// Traits: reading traits.txt into the database, lookups by key and index, and the
// coloured effect texts of the tooltips.

#include "defs/settings.h"
#include "files/lexer.h"
#include "log/logstream.h"
#include "text/localisedtext.h"
#include "units/traits.h"

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
std::string TraitsText(const char* key)
{
	return CLocalisedText(key).Format(CSettings::GetTextSettings()).GetStdString();
}

void ReadTraits(const std::string& text)
{
	CMemorySource source(text, false, "traits.txt");
	CTraitDataBase::GetInstance().Load(source.Reader());
}

class TraitsTest : public ::testing::Test
{
protected:
	void TearDown() override { CTraitDataBase::GetInstance().Clear(); }
};
}  // namespace

TEST_F(TraitsTest, LoadNumbersTraitsFromOneAfterTheNullTraitAndLogsEach)
{
	CCapturedLog log;
	ReadTraits("old_guard = { xp_gain = 0.25 }\nlogistics_wizard = { supply_consumption = -0.1 }\n");
	CTraitDataBase& traits = CTraitDataBase::GetInstance();
	ASSERT_EQ(traits.GetCount(), 3);

	const std::vector<std::string> setup = log.Lines(LOG_SETUP);
	ASSERT_EQ(setup.size(), 3u);
	EXPECT_EQ(setup[0].rfind("Trait #0 tag = nulltrait name = ", 0), 0u) << setup[0];
	EXPECT_EQ(setup[1].rfind("Trait #1 tag = old_guard name = ", 0), 0u) << setup[1];
	EXPECT_EQ(setup[2].rfind("Trait #2 tag = logistics_wizard name = ", 0), 0u) << setup[2];

	CTrait* oldGuard = traits.GetTraitByName("old_guard");
	ASSERT_TRUE(oldGuard->IsValid());
	EXPECT_EQ(oldGuard->GetIndex(), 1);
	EXPECT_EQ(oldGuard->GetEffectType(), TRAIT_XP_GAIN);
	EXPECT_EQ(oldGuard->GetEffectValue(), CFixedPoint::FromRaw(250));
	EXPECT_EQ(traits.GetTraitByIndex(2)->GetKey(), CString("logistics_wizard"));
	EXPECT_EQ(traits.GetTraitByIndex(2)->GetEffectValue(), CFixedPoint::FromRaw(-100));
	EXPECT_FALSE(traits.GetTraitByIndex(0)->IsValid());
	EXPECT_EQ(traits.GetTraitByIndex(0)->GetKey(), CString("nulltrait"));
}

// Unknown keys and indexes outside the vector give the null trait, never a null pointer.
TEST_F(TraitsTest, LookupsOutsideTheDatabaseGiveTheNullTrait)
{
	ReadTraits("old_guard = { xp_gain = 0.25 }\n");
	CTraitDataBase& traits = CTraitDataBase::GetInstance();
	for (int index : {-1, 2, 1000})
	{
		ASSERT_NE(traits.GetTraitByIndex(index), nullptr);
		EXPECT_FALSE(traits.GetTraitByIndex(index)->IsValid()) << index;
	}
	EXPECT_TRUE(traits.GetTraitByIndex(1)->IsValid());
	// The key is compared byte for byte: another case or a prefix is no match.
	for (const char* key : {"Old_guard", "old_guar", "old_guard ", ""})
		EXPECT_FALSE(traits.GetTraitByName(key)->IsValid()) << key;
}

// A key given twice makes two traits; the lookup by key finds the later one.
TEST_F(TraitsTest, DuplicateKeyGivesTwoTraitsAndTheLaterIsFound)
{
	ReadTraits("twice = { xp_gain = 0.1 }\ntwice = { xp_gain = 0.2 }\n");
	CTraitDataBase& traits = CTraitDataBase::GetInstance();
	EXPECT_EQ(traits.GetCount(), 3);
	EXPECT_EQ(traits.GetTraitByName("twice")->GetIndex(), 2);
	EXPECT_EQ(traits.GetTraitByName("twice")->GetEffectValue(), CFixedPoint::FromRaw(200));
}

// An unknown effect is reported and ignored; of several effects the last one holds.
TEST_F(TraitsTest, UnknownEffectIsReportedAndTheLastKnownEffectHolds)
{
	CCapturedLog log;
	ReadTraits("mixed = { night_attack = 0.3 flying = 2 xp_gain = 0.1 }\nbad = { flying = 1 }\n");
	CTraitDataBase& traits = CTraitDataBase::GetInstance();
	EXPECT_EQ(log.Count(LOG_ERROR, "unknown trait-effect 'flying' ."), 2);
	const CTrait* mixed = traits.GetTraitByName("mixed");
	EXPECT_EQ(mixed->GetEffectType(), TRAIT_XP_GAIN);
	EXPECT_EQ(mixed->GetEffectValue(), CFixedPoint::FromRaw(100));
	const CTrait* bad = traits.GetTraitByName("bad");
	EXPECT_TRUE(bad->IsValid());
	EXPECT_EQ(bad->GetEffectType(), TRAIT_NO_EFFECT);
	EXPECT_EQ(bad->GetEffectValue(), CFixedPoint());
}

// Every effect keyword selects its own type, in the order of the table.
TEST_F(TraitsTest, EveryEffectKeywordSelectsItsType)
{
	std::string text;
	for (int type = 0; type < TRAIT_EFFECT_COUNT; ++type)
		text += "t" + std::to_string(type) + " = { " + CTrait::GetEffectKeyword(type) + " = 1 }\n";
	ReadTraits(text);
	for (int type = 0; type < TRAIT_EFFECT_COUNT; ++type)
		EXPECT_EQ(CTraitDataBase::GetInstance().GetTraitByIndex(type + 1)->GetEffectType(), type);
	EXPECT_EQ(CTrait::FindEffect("paradrop_mission"), TRAIT_PARADROP_MISSION);
	EXPECT_EQ(CTrait::FindEffect("XP_GAIN"), TRAIT_NO_EFFECT);
}

TEST_F(TraitsTest, DescriptionColoursSignsAndCutsTheValue)
{
	struct SCase
	{
		const char* effect;
		const char* value;
		const char* key;
		std::string tail;
	};
	const SCase cases[] = {
		{"xp_gain", "0.25", "TRAIT_XP_GAIN", " \xA7G+25%\xA7W"},
		{"supply_consumption", "-0.1", "TRAIT_SUPPLY_CONSUMPTION", " \xA7G-10%\xA7W"},
		{"supply_consumption", "0.1", "TRAIT_SUPPLY_CONSUMPTION", " \xA7R+10%\xA7W"},
		{"disengage_timer", "2", "TRAIT_DISENGAGE_TIMER", " \xA7G+2"},
		{"disengage_timer", "2.9", "TRAIT_DISENGAGE_TIMER", " \xA7G+2"},
		{"xp_gain", "0", "TRAIT_XP_GAIN", " \xA7R0%\xA7W"},
		{"night_attack", "-0.05", "TRAIT_NIGHT_ATTACK", " \xA7R-5%\xA7W"},
		{"fort_attack", "0.255", "TRAIT_FORT_ATTACK", " \xA7G+25%\xA7W"},
		{"encirclement_bonus", "-0.2", "TRAIT_ENCIRCLEMENT_BONUS", " \xA7G-20%\xA7W"},
		// No description text for the paradrop mission.
		{"paradrop_mission", "0.2", nullptr, " \xA7G+20%\xA7W"},
	};
	for (const SCase& c : cases)
	{
		ReadTraits(std::string("t = { ") + c.effect + " = " + c.value + " }\n");
		const std::string expected = (c.key != nullptr ? TraitsText(c.key) : std::string()) + c.tail;
		EXPECT_EQ(CTraitDataBase::GetInstance().GetTraitByName("t")->GetDescription().GetStdString(), expected)
			<< c.effect << " " << c.value;
	}
}

// The bucket of a key: h = (h + c) x 61 with 32-bit wrap, modulo 511.
TEST_F(TraitsTest, BucketFollowsTheKeyHash)
{
	EXPECT_EQ(CTraitDataBase::GetBucket(""), 0u);
	// "a": (0 + 97) x 61 = 5917; 5917 mod 511 = 296.
	EXPECT_EQ(CTraitDataBase::GetBucket("a"), 296u);
	// "ab": (5917 + 98) x 61 = 366915; mod 511 = 27.
	EXPECT_EQ(CTraitDataBase::GetBucket("ab"), 366915u % 511u);
	// A byte above 127 counts as negative: (0 - 23) x 61 wraps to 2^32 - 1403.
	EXPECT_EQ(CTraitDataBase::GetBucket("\xE9"), static_cast<unsigned>(0u - 1403u) % 511u);
}

// The sample traits.txt covers every effect keyword the rules read and loads cleanly.
TEST_F(TraitsTest, SampleTraitsCoverEveryEffect)
{
	CCapturedLog log;
	CReader reader(std::make_unique<CTextLexer>(CString(ZORV_DATA "/common/traits.txt")), "traits.txt");
	CTraitDataBase::GetInstance().Load(reader);
	EXPECT_TRUE(log.Lines(LOG_ERROR).empty());
	std::set<int> effects;
	for (int index = 1; index < CTraitDataBase::GetInstance().GetCount(); ++index)
		effects.insert(CTraitDataBase::GetInstance().GetTraitByIndex(index)->GetEffectType());
	EXPECT_EQ(effects.size(), static_cast<size_t>(TRAIT_EFFECT_COUNT));
	EXPECT_EQ(effects.count(TRAIT_NO_EFFECT), 0u);
}

// Loading again deletes the earlier traits and makes a new null trait.
TEST_F(TraitsTest, ReloadReplacesEveryTrait)
{
	ReadTraits("a = { xp_gain = 0.1 }\nb = { xp_gain = 0.1 }\n");
	ReadTraits("c = { xp_gain = 0.1 }\n");
	CTraitDataBase& traits = CTraitDataBase::GetInstance();
	EXPECT_EQ(traits.GetCount(), 2);
	EXPECT_FALSE(traits.GetTraitByName("a")->IsValid());
	EXPECT_EQ(traits.GetTraitByName("c")->GetIndex(), 1);
	EXPECT_EQ(traits.GetTraitByIndex(0), GetNullTrait());
}
