// The tooltip lines of the country, politics and event effects: a table of statements
// in a scope and the line each gives with the effects' own localisation file, the
// value kinds' standard wording, and the keys shown as themselves when a text lacks.

#include "../politics/ideologyscope.h"
#include "../triggers/triggertesthelpers.h"

#include "../../common/memorysource.h"

#include "country/country.h"
#include "triggers/eventscope.h"
#include "effects/scripteffect.h"
#include "effects/valueeffects.h"
#include "defs/modifierdatabase.h"
#include "defs/modifierdefinition.h"
#include "politics/government.h"
#include "text/textdatabase.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace
{
// Reads the statements as the inside of a block, so the text needs no closing brace: the end of
// the source ends it. Whoever takes a single effect out of the root keeps the root alive
// meanwhile.
std::unique_ptr<CScriptEffect> EffectTextsReadEffects(const std::string& statements)
{
	auto root = std::make_unique<CScriptEffect>();
	CMemorySource source(statements, false, "test.txt");
	root->ReadBlock(source.Reader());
	return root;
}

class EffectTexts : public CTriggerWorld
{
protected:
	void SetUp() override
	{
		CTriggerWorld::SetUp();
		// Opened in binary so that line ends and bytes outside ASCII arrive untranslated. If the
		// file can't be opened the text is empty, and the wording checks below fail.
		std::ifstream file(std::string(ZORV_DATA) + "/localisation/effects.csv", std::ios::binary);
		const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
		CreateTextDatabase(CString(text.c_str()), LANGUAGE_ENGLISH);
	}
	void TearDown() override
	{
		// An empty database replaces the texts, so that a later test gets keys and not the wording
		// loaded here.
		SetTextDatabase(new CTextDatabase());
		CTriggerWorld::TearDown();
	}

	// Province 0 leaves the scope without a province. Some effects read differently when one is
	// set: "money = 20" in province 2 speaks of Bonn's production, without one of the country's
	// money.
	static std::string Describe(const std::string& statements, const char* tag, int province = 0)
	{
		CEventScope scope(0);
		scope._Country = Tag(tag);
		scope._nProvince = province;
		return EffectTextsReadEffects(statements)->GetDescription(scope, 0, CString(), 0).GetStdString();
	}
};
}  // namespace

TEST_F(EffectTexts, CountryEffectsDescribeTheirChange)
{
	// GER's capital is fixed at province 1, so that "capital = 1" changes nothing and gives no
	// line while "capital = 3" gives one.
	Country("GER").SetCapitals(1);
	struct SCase
	{
		const char* m_Statement;
		int m_Province;
		const char* m_Text;
	};
	// Manpower is cut to one decimal, not rounded: 2.75 shows as 2.7 and -1.25 as 1.2, the sign
	// moving into the verb and the colour. Zero takes the gaining form. Flags, and a leader that
	// isn't found, add no line.
	const SCase cases[] = {
		{"manpower = -1.25", 0, "Lose \xA7R" "1.2\xA7W manpower\n"},
		{"manpower = 0", 0, "Gain \xA7G" "0.0\xA7W manpower\n"},
		{"manpower = 2.75", 0, "Gain \xA7G" "2.7\xA7W manpower\n"},
		{"war_exhaustion = -2.5", 2, "War exhaustion: lose \xA7R" "2.50\xA7W\n"},
		{"capital = 1", 0, ""},
		{"capital = 3", 0, "Capital moves to \xA7YCalais\xA7W\n"},
		{"national_unity = 5", 0, "National unity +5\n"},
		{"national_unity = -3", 0, "National unity -3\n"},
		{"neutrality = -3", 0, "Neutrality of GER -3\n"},
		{"dissent = -3", 0, "Dissent -3\n"},
		{"dissent = 1.5", 0, "Dissent +1.5\n"},
		{"money = 0", 0, "Change money by 0\n"},
		{"money = -500", 0, "Change money by -500\n"},
		{"money = 20", 2, "Bonn: money production +20\n"},
		{"crude_oil = -4", 3, "Calais: crude oil production -4\n"},
		{"form_government_in_exile = yes", 0, "Form a government in exile\n"},
		{"form_government_in_exile = no", 0, "End the government in exile\n"},
		{"load_oob = no_such_oob.txt", 0, "no_such_oob.txt"},
		{"country_event = 99999", 0, "Triggers the event NO_TEXT_FOR_KEY WHICH\n"},
		{"split_troops = 0.25", 0, "25% of the forces of GER change sides\n"},
		{"kill_leader = 424242", 0, ""},
		{"set_country_flag = x clr_country_flag = y set_global_flag = z", 0, ""},
	};
	for (const SCase& test : cases)
		EXPECT_EQ(Describe(test.m_Statement, "GER", test.m_Province), test.m_Text) << test.m_Statement;
}

TEST_F(EffectTexts, LinesOfAListAreIndentedAndAMissingKeyShowsAsTheKey)
{
	EXPECT_EQ(Describe("manpower = 1 money = 2", "GER"), "Gain \xA7G" "1.0\xA7W manpower\nGain 2 money\n");
	SetTextDatabase(new CTextDatabase());
	EXPECT_EQ(Describe("manpower = 1", "GER"), "ADD_MANPOWER_EFFECT");
}

TEST_F(EffectTexts, ValueKindsGiveTheirStandardArguments)
{
	CEventScope scope(0);
	scope._nProvince = 2;
	struct SCase
	{
		const char* m_Value;
		const char* m_Text;
	};
	// One text with four placeholders takes the place of the effects' file, so a single string
	// shows each standard argument.
	CreateTextDatabase(CString("#CODE;ENGLISH\nV;$VALUE$|$DIRECTION$|$PERC$|$WHERE$\n"), LANGUAGE_ENGLISH);
	// $PERC$ reads the value as a factor: 1.1 gives (1.1 - 1) * 100 = +10.0%. Its colour follows
	// the value's sign and not its own, so 0.5 shows a green -50.0%. -0.001 prints as 0.00 yet
	// counts as a loss, because the direction comes from the full value.
	const SCase values[] = {
		{"0", "\xA7Y" "0.00\xA7W|GAIN|\xA7Y-100.0%\xA7W|\xA7YBonn\xA7W"},
		{"1.1", "\xA7G" "1.10\xA7W|GAIN|\xA7G+10.0%\xA7W|\xA7YBonn\xA7W"},
		{"0.5", "\xA7G" "0.50\xA7W|GAIN|\xA7G-50.0%\xA7W|\xA7YBonn\xA7W"},
		{"-0.001", "\xA7R" "0.00\xA7W|LOSE|\xA7R-100.1%\xA7W|\xA7YBonn\xA7W"},
	};
	for (const SCase& test : values)
	{
		const auto root = EffectTextsReadEffects(std::string("war_exhaustion = ") + test.m_Value);
		const auto* effect = dynamic_cast<const CValueEffect*>(root->GetHeadData());
		ASSERT_NE(effect, nullptr);
		EXPECT_EQ(effect->GetValueText(scope, CString("V")).GetStdString(), test.m_Text) << test.m_Value;
	}
}

TEST_F(EffectTexts, AGovernmentLineOnlyForAChange)
{
	CMemorySource governments("junta = { }\nrepublic = { }\n", false, "governments.txt");
	CGovernmentDataBase::GetInstance().Load(governments.Reader());
	CEventScope scope(0);
	scope._Country = Tag("GER");
	// Carried out, not just described, so that GER has the junta and the next two lines tell a
	// change from no change.
	EffectTextsReadEffects("government = junta")->Execute(scope, 0);
	EXPECT_EQ(Describe("government = republic", "GER"), "The government becomes \xA7Yrepublic\xA7W\n");
	EXPECT_EQ(Describe("government = junta", "GER"), "") << "already the government";
	EXPECT_EQ(Describe("government = REB", "GER"), "") << "no rebels in the scope";
	EXPECT_EQ(Describe("remove_minister = 424242", "GER"), "") << "no such minister";
}

TEST_F(EffectTexts, ACountryModifierLineOnlyWhenItChangesSomething)
{
	// Makes the modifier definitions if the process has none at this point, before the modifier
	// text that uses one is loaded.
	if (CModifierDefinition::GetCount() == 0)
		CModifierDefinition::InitDefinitions();
	CStaticModifierDataBase::GetInstance().Clear();
	CMemorySource modifiers("war_economy = { global_ic = 0.1 }\n", false, "static_modifiers.txt");
	CStaticModifierDataBase::GetInstance().Load(modifiers.Reader());
	EXPECT_EQ(Describe("remove_country_modifier = war_economy", "GER"), "") << "not held";
	const std::string added = Describe("add_country_modifier = { name = war_economy duration = 0 }", "GER");
	EXPECT_EQ(added.rfind("GER gains ", 0), 0u) << added;
	EXPECT_NE(added.find(" until "), std::string::npos) << added;
	CEventScope scope(0);
	scope._Country = Tag("GER");
	// From here GER holds the modifier, which turns the two answers round: adding it again gives
	// no line, removing it gives one.
	EffectTextsReadEffects("add_country_modifier = { name = war_economy duration = -1 }")->Execute(scope, 0);
	EXPECT_EQ(Describe("add_country_modifier = { name = war_economy duration = 5 }", "GER"), "") << "already held";
	EXPECT_NE(Describe("remove_country_modifier = war_economy", "GER"), "");
	// Taken off the country before Clear, while the modifier can still be looked up by name.
	Country("GER").RemoveTimedModifier(CStaticModifierDataBase::GetInstance().GetModifier(CString("war_economy")));
	CStaticModifierDataBase::GetInstance().Clear();
}

TEST_F(EffectTexts, AnIdeologyBlockShowsALossInRedUnderTheAddKey)
{
	PoliticsTest::CIdeologyScope ideologies(PoliticsTest::THREE_POLES);
	EXPECT_EQ(Describe("leninist = { organisation = -5 popularity = 0 }", "GER"),
	          "leninist: organisation \xA7R-5\xA7W, popularity 0\n");
	// The loss wording needs both values below zero; with popularity 0, as above, the plain line
	// stays and the red mark alone shows the loss.
	EXPECT_EQ(Describe("leninist = { organisation = -5 popularity = -1 }", "GER"),
	          "leninist loses: organisation -5, popularity -1\n");
}
