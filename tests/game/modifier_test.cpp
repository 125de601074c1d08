// Modifier types and modifiers: the registry of types, the read form, the text forms,
// the valuations and the building of totals.

#include "defs/modifier.h"
#include "defs/modifierdefinition.h"
#include "defs/modifierkinds.h"
#include "files/keywords.h"
#include "log/logsinks.h"
#include "map/province.h"
#include "map/provincemodifier.h"
#include "modifier_test_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ModifierTest;

namespace
{
// A fixed-point number counts thousandths, so Raw(1500) is 1.5 and Raw(-1) is -0.001. Expected
// values written this way are exact, with no decimal fraction converted on the test's side.
CFixedPoint Raw(int32_t raw)
{
	return CFixedPoint::FromRaw(raw);
}

// A modifier read from the statements of a block (without its braces).
void ReadInto(CModifier& modifier, const std::string& statements)
{
	// ReadBlock starts after a block's opening brace, so the text must supply only the closing
	// one. The newline before it keeps the brace apart from the last statement, and empty
	// statements leave a block that ends at once.
	CMemorySource source(statements + "\n}\n");
	modifier.ReadBlock(source.Reader());
}

// A hex escape takes every hex digit that follows it. G, R, Y and W are none, so each constant is
// the byte A7 and one letter; a letter from A to F would need the literal split in two.
const std::string GREEN = "\xA7G";
const std::string RED = "\xA7R";
const std::string YELLOW = "\xA7Y";
const std::string WHITE = "\xA7W";

// The registry of types is shared by the whole process, and these tests add types to it or empty
// it. The reset before each test gives the 86 types the indices rely on, and the one after keeps
// run-time types out of later tests.
class ModifierDefinition : public ::testing::Test
{
protected:
	void SetUp() override { ResetModifierDefinitions(); }
	void TearDown() override { ResetModifierDefinitions(); }
};

// A modifier takes its number of values from the registry when it is made, so the reset must come
// before a test makes its first modifier. The loops up to 86 rely on this.
class Modifier : public ::testing::Test
{
protected:
	void SetUp() override { ResetModifierDefinitions(); }
	void TearDown() override { ResetModifierDefinitions(); }
};
}  // namespace

// ModifierDefinition ---------------------------------------------------------------------

TEST_F(ModifierDefinition, BuiltInTypesHaveTheirKeywordsKeysAndFlags)
{
	// An ASSERT, because the fixed indices looked up below, 85 the highest, mean nothing if the
	// count is different.
	ASSERT_EQ(CModifierDefinition::GetCount(), 86);

	struct SRow
	{
		int index;
		const char* keyword;
		const char* key;
		bool percent;
		bool positiveIsGood;
	};
	// The rows take in the first and the last index and all four mixes of the two flags. Types 3
	// and 4 share the key MANPOWER, so a key does not identify a type; the keyword does.
	const SRow rows[] = {
		{0, "minimum_revolt_risk", "MINIMUM_REVOLT_RISK", false, false},
		{3, "local_manpower", "MANPOWER", false, true},
		{4, "global_manpower", "MANPOWER", false, true},
		{5, "local_manpower_modifier", "LOCAL_MANPOWER", true, true},
		{15, "ic", "MODIFIER_IC", false, true},
		{32, "local_leadership", "MODIFIER_LOCAL_LEADERSHIP", false, true},
		{37, "suseptibility", "MODIFIER_SUSEPTIBILITY", true, true},
		{38, "incorporate_cost", "MODIFIER_INCORPORATE_COST", true, false},
		{74, "local_anti_air", "MODIFIER_LOCAL_AA", false, true},
		{78, "partisan_efficiency", "MODIFIER_PARTISAN_EFFICENCY", false, false},
		{82, "neutrality", "MODIFIER_NEUTRALITY", true, false},
		{85, "reinforcement_bonus", "MODIFIER_REINFORCEMENT_BONUS", true, true},
	};
	for (const SRow& row : rows)
	{
		const CModifierDefinition* definition = CModifierDefinition::Get(row.index);
		EXPECT_EQ(definition->GetIndex(), row.index);
		EXPECT_EQ(GetKeywordText(definition->GetKeyword()), row.keyword) << row.index;
		EXPECT_EQ(definition->GetKey(), row.key) << row.index;
		EXPECT_EQ(definition->IsPercent(), row.percent) << row.index;
		EXPECT_EQ(definition->IsPositiveGood(), row.positiveIsGood) << row.index;
		EXPECT_TRUE(definition->IsValid());
	}

	// Every index is its position, and every keyword names exactly its own type.
	for (int index = 0; index < CModifierDefinition::GetCount(); ++index)
	{
		const CModifierDefinition* definition = CModifierDefinition::Get(index);
		EXPECT_EQ(definition->GetIndex(), index);
		// Comparing the pointers also shows that no two types share a keyword: the lookup could
		// answer only one of them, and the other's turn in the loop would fail.
		EXPECT_EQ(CModifierDefinition::FindByKeyword(definition->GetKeyword()), definition) << index;
	}
}

TEST_F(ModifierDefinition, InitDefinitionsTwiceKeepsTheRegistry)
{
	// The pointer is kept to tell "left alone" from "built anew": a rebuilt registry could also
	// count 86, but code that holds definition pointers relies on the objects staying the same.
	CModifierDefinition* first = CModifierDefinition::Get(0);
	CModifierDefinition::InitDefinitions();
	EXPECT_EQ(CModifierDefinition::GetCount(), 86);
	EXPECT_EQ(CModifierDefinition::Get(0), first);

	// DeleteAll, unlike a second InitDefinitions, really empties the registry, and Find answers
	// null for an index that is not there. The first pointer is not used after this; TearDown
	// builds the types again.
	CModifierDefinition::DeleteAll();
	EXPECT_EQ(CModifierDefinition::GetCount(), 0);
	EXPECT_EQ(CModifierDefinition::Find(0), nullptr);
}

TEST_F(ModifierDefinition, NullDefinitionIsNoType)
{
	// One shared object stands for "no type", so it can be compared by address. Its index is 0,
	// the same as that of minimum_revolt_risk, so the index cannot tell the two apart; IsValid
	// can.
	const CModifierDefinition* null = CModifierDefinition::GetNullDefinition();
	EXPECT_EQ(null, CModifierDefinition::GetNullDefinition());
	EXPECT_FALSE(null->IsValid());
	EXPECT_EQ(null->GetKey(), "NONE");
	EXPECT_EQ(null->GetKeyword(), KW_none);
	EXPECT_EQ(null->GetIndex(), 0);
	EXPECT_FALSE(null->IsPercent());
	EXPECT_FALSE(null->IsPositiveGood());
}

TEST_F(ModifierDefinition, FactionTypesRegisteredAtRunTimeExtendOlderModifiers)
{
	// Must be made before the registration below: it then has 86 values while the registry goes on
	// to 88, which is the state this test is about.
	CModifier before;
	ReadInto(before, "ic = 1");

	// What the politics subsystem does for each faction it reads.
	for (const char* tag : {"suseptibility_fascist", "suseptibility_communist"})
		CModifierDefinition::RegisterRunTimeType(GetKeywordId(tag), tag, true, true);
	// Run-time types are appended in the order of registration: the built-in ones fill 0 to 85, so
	// the fascist type gets 86 and the communist one 87.
	ASSERT_EQ(CModifierDefinition::GetCount(), 88);
	const CModifierDefinition* fascist = CModifierDefinition::Get(86);
	EXPECT_EQ(fascist->GetIndex(), 86);
	EXPECT_EQ(CModifierDefinition::Get(87)->GetKey(), "suseptibility_communist");
	EXPECT_TRUE(fascist->IsPercent());
	EXPECT_TRUE(fascist->IsPositiveGood());

	// A modifier made before the registration answers 0 for the new types (no report),
	// and catches up with EnsureAllTypes.
	CLogCapture log;
	// Index 87 lies past this modifier's 86 values but belongs to a registered type, so it is a
	// plain 0. The same kind of lookup is logged as an error when no type has the index, as
	// GetValueAndAddValueCheckTheirIndex shows.
	EXPECT_EQ(before.GetValue(87), CFixedPoint());
	EXPECT_EQ(log.GetAllText(LOG_ERROR), "");
	EXPECT_EQ(before.GetValueCount(), 86);
	// Catching up only appends: the count goes from 86 to 88, the new values start at zero and the
	// "ic" read earlier keeps its 1.
	before.EnsureAllTypes();
	EXPECT_EQ(before.GetValueCount(), 88);
	EXPECT_EQ(before.GetValue(MODIFIER_IC), CFixedPoint(1));

	// The faction keyword reads like any other type, also into an older modifier.
	CModifier newer;
	// This modifier is made after the registration, so it has 88 values from the start. The 0.1 is
	// stored as 100 thousandths at index 86.
	ReadInto(newer, "suseptibility_fascist = 0.1");
	EXPECT_EQ(newer.GetValue(86), Raw(100));
	EXPECT_EQ(newer.GetValueCount(), 88);
}

// A faction read before anything built the built-in types (the ideologies read first)
// does not take their places: they are built first, at their own indices.
TEST_F(ModifierDefinition, RunTimeTypeIntoAnEmptyRegistryComesAfterTheBuiltInTypes)
{
	// SetUp has already built the built-in types, so they are deleted to get the empty registry
	// this case needs.
	CModifierDefinition::DeleteAll();
	const int keyword = GetOrAddKeywordId("suseptibility_democratic");
	// The call returns the index of the new type. It is 86 and not 0 because the registration
	// first builds the 86 built-in types; otherwise MODIFIER_IC and the other fixed indices would
	// point at the wrong types.
	EXPECT_EQ(CModifierDefinition::RegisterRunTimeType(keyword, "suseptibility_democratic", true, false), 86);
	ASSERT_EQ(CModifierDefinition::GetCount(), 87);
	EXPECT_EQ(GetKeywordText(CModifierDefinition::Get(MODIFIER_IC)->GetKeyword()), "ic");
	const CModifierDefinition* faction = CModifierDefinition::FindByKeyword(keyword);
	ASSERT_NE(faction, nullptr);
	EXPECT_EQ(faction->GetIndex(), 86);
	EXPECT_FALSE(faction->IsPositiveGood());
	// Building the built-in types again changes nothing.
	CModifierDefinition::InitDefinitions();
	// Still 86 + 1: a registry that has its types is left as it is, and the run-time type
	// survives.
	EXPECT_EQ(CModifierDefinition::GetCount(), 87);
}

TEST_F(ModifierDefinition, ScriptConstantsCoverTypesZeroTo81)
{
	// The constants are built from the keyword, not from the key. Type 74 shows the difference:
	// its key is MODIFIER_LOCAL_AA, but its keyword local_anti_air gives
	// _MODIFIER_LOCAL_ANTI_AIR_.
	EXPECT_STREQ(GetModifierLuaConstantName(MODIFIER_LOCAL_MANPOWER), "_MODIFIER_LOCAL_MANPOWER_");
	EXPECT_STREQ(GetModifierLuaConstantName(74), "_MODIFIER_LOCAL_ANTI_AIR_");
	// The one exception: this constant is spelt like the type's key, EFFICENCY, while the keyword
	// is partisan_efficiency. The loop below therefore leaves 78 out.
	EXPECT_STREQ(GetModifierLuaConstantName(78), "_MODIFIER_PARTISAN_EFFICENCY_");
	EXPECT_STREQ(GetModifierLuaConstantName(80), "_MODIFIER_SUPPLY_THROUGHPUT_");
	// Types 82 to 85 exist but have no constant, and an index outside the registry has none
	// either. The answer is null, so code that walks all types must test it before using it as a
	// string.
	EXPECT_EQ(GetModifierLuaConstantName(82), nullptr);
	EXPECT_EQ(GetModifierLuaConstantName(85), nullptr);
	EXPECT_EQ(GetModifierLuaConstantName(-1), nullptr);

	// The rule: "_MODIFIER_" + the keyword in capitals + "_", 78 excepted.
	for (int index = 0; index < 82; ++index)
	{
		if (index == 78)
			continue;
		// A copy, since ToUpper changes the string in place. For type 15 "ic" becomes "IC" and the
		// expected name "_MODIFIER_IC_".
		CString expected = GetKeywordText(CModifierDefinition::Get(index)->GetKeyword());
		expected.ToUpper();
		EXPECT_EQ(CString(GetModifierLuaConstantName(index)), "_MODIFIER_" + expected + "_") << index;
	}
}

TEST_F(ModifierDefinition, LocalisedNameFallsBackToTheKey)
{
	// Only one of the two keys gets a text. MODIFIER_DISSENT has none, so its name is the key
	// itself and not an empty string.
	CTextDatabaseScope texts("MODIFIER_IC;Industrial capacity\n");
	EXPECT_EQ(CModifierDefinition::Get(MODIFIER_IC)->GetLocalisedName(), "Industrial capacity");
	EXPECT_EQ(CModifierDefinition::Get(MODIFIER_DISSENT)->GetLocalisedName(), "MODIFIER_DISSENT");
}

// Modifier: reading -----------------------------------------------------------------------

TEST_F(Modifier, NewModifierHasEveryTypeAtZero)
{
	CModifier modifier;
	EXPECT_EQ(modifier.GetValueCount(), 86);
	EXPECT_EQ(modifier.GetIcon(), 0);
	EXPECT_TRUE(modifier.GetComponents().empty());
	for (int index = 0; index < 86; ++index)
		EXPECT_EQ(modifier.GetValue(index), CFixedPoint());
}

TEST_F(Modifier, ReadsTypeStatementsAndIcon)
{
	// "icon" is a statement of the block itself and not a type, so it fills GetIcon and no value.
	// A repeated type replaces the earlier value and is not added to it: 1 and then 3.5 gives 3.5,
	// not 4.5.
	CModifier modifier;
	ReadInto(modifier, "local_revolt_risk = 2\nindustrial_efficiency = -0.1\nicon = 7\n"
	                   "local_manpower = 1\nlocal_manpower = 3.5");
	EXPECT_EQ(modifier.GetValue(MODIFIER_LOCAL_REVOLT_RISK), CFixedPoint(2));
	EXPECT_EQ(modifier.GetValue(MODIFIER_INDUSTRIAL_EFFICIENCY), Raw(-100));
	EXPECT_EQ(modifier.GetValue(MODIFIER_LOCAL_MANPOWER), Raw(3500));  // the last one counts
	EXPECT_EQ(modifier.GetIcon(), 7);
}

TEST_F(Modifier, IconOnlyBlockHasNoDescription)
{
	CModifier modifier;
	ReadInto(modifier, "icon = 3");
	EXPECT_EQ(modifier.GetIcon(), 3);
	// The description is made from the values alone; an icon without any value leaves it empty.
	EXPECT_EQ(modifier.GetDescription(), "");
	for (int index = 0; index < 86; ++index)
		EXPECT_EQ(modifier.GetValue(index), CFixedPoint());
}

TEST_F(Modifier, UnknownKeyIsReportedAndItsBlockSkippedWhole)
{
	// Has to exist before the read, or the two reports would not be captured.
	CLogCapture log;
	CModifier modifier;
	// The unknown key's block must not be read as statements of the modifier, nor may
	// its "}" end the modifier's block early.
	ReadInto(modifier, "ic = 1\nbogus = { ic = 5 local_ic = 9 }\nglobal_ic = 2\nstrange = 4\nlocal_ic = 3");
	// Reading the inner "ic = 5" would have changed this 1. The other two values stand after an
	// unknown key each, so a block left too early or a key that swallowed its neighbour would
	// leave one of them at 0.
	EXPECT_EQ(modifier.GetValue(MODIFIER_IC), CFixedPoint(1));
	EXPECT_EQ(modifier.GetValue(MODIFIER_GLOBAL_IC), CFixedPoint(2));
	EXPECT_EQ(modifier.GetValue(MODIFIER_LOCAL_IC), CFixedPoint(3));
	// An unknown key is reported once, and the contents of its block are not reported at all.
	// ReadInto passes no file name, so the messages carry the memory source's default, test.txt.
	EXPECT_EQ(log.GetAllText(LOG_ERROR),
	          "unknown modifier 'bogus' in file test.txt\nunknown modifier 'strange' in file test.txt\n");
}

TEST_F(Modifier, ModifierInsideAnOuterBlockKeepsTheOuterLevelIntact)
{
	// An outer object that reads a modifier block and one more key after it.
	class COuter : public CPersistent
	{
	public:
		// Called with each key of the outer block. A key that is not handled here goes on to the
		// base class, and the modifier takes its whole block through ReadObject before the next
		// key arrives.
		void ReadToken(CReader& reader, int key) override
		{
			if (key == KW_modifier)
				reader.ReadObject(m_Modifier);
			else if (key == KW_size)
				reader.ReadInt(m_Size);
			else
				CPersistent::ReadToken(reader, key);
		}
		CModifier m_Modifier;
		int m_Size = 0;
	};

	CLogCapture log;
	COuter outer;
	// The unknown key holds two nested blocks, so the skipping must count braces and not stop at
	// the first one. One brace too few or too many would end the modifier or the outer object at
	// the wrong place, and "size" would be lost. The outer text has no closing brace and ends with
	// the source.
	CMemorySource source("modifier = { unknown_thing = { a = { b = 1 } } ic = 2 }\nsize = 5\n");
	outer.ReadBlock(source.Reader());
	EXPECT_EQ(outer.m_Modifier.GetValue(MODIFIER_IC), CFixedPoint(2));
	EXPECT_EQ(outer.m_Size, 5);
}

TEST_F(Modifier, NonNumberIsMalformedAndKeepsTheValue)
{
	CLogCapture log;
	CModifier modifier;
	// "abc" must not disturb the 4 read just before it, and the block given to "icon" leaves the
	// icon at 0. The last statement shows that reading goes on after both.
	ReadInto(modifier, "ic = 4\nic = abc\nicon = { 1 }\nlocal_ic = 2");
	EXPECT_EQ(modifier.GetValue(MODIFIER_IC), CFixedPoint(4));
	EXPECT_EQ(modifier.GetValue(MODIFIER_LOCAL_IC), CFixedPoint(2));
	EXPECT_EQ(modifier.GetIcon(), 0);
	// Malformed tokens go to another log category than unknown keys, which are found under
	// LOG_ERROR.
	const CString errors = log.GetAllText(LOG_MORVANDELL_ERROR);
	EXPECT_NE(errors.Find("Malformed token: abc"), -1) << errors;
	EXPECT_NE(errors.Find("Malformed token: {"), -1) << errors;
}

// Modifier: values and totals ------------------------------------------------------------

TEST_F(Modifier, GetValueAndAddValueCheckTheirIndex)
{
	CLogCapture log;
	CModifier modifier;
	ReadInto(modifier, "ic = 1");
	// The indices are one below the range, the first one past it and a very large one. Each gives
	// 0 and one error.
	EXPECT_EQ(modifier.GetValue(-1), CFixedPoint());
	EXPECT_EQ(modifier.GetValue(86), CFixedPoint());
	EXPECT_EQ(modifier.GetValue(1 << 30), CFixedPoint());

	// A definition made by hand and never registered. Its index 500 has no place among the 86
	// values, so AddValue refuses it and does not grow the modifier, as the count below shows.
	const CModifierDefinition outside(KW_none, 500, "OUTSIDE", false, false);
	modifier.AddValue(CFixedPoint(3), &outside);
	modifier.AddValue(CFixedPoint(3), nullptr);
	modifier.AddValue(CFixedPoint(3), CModifierDefinition::Get(MODIFIER_IC));
	EXPECT_EQ(modifier.GetValue(MODIFIER_IC), CFixedPoint(4));
	EXPECT_EQ(modifier.GetValueCount(), 86);

	const std::vector<SLogRecord> records = log.GetRecords();
	// Three refused lookups and two refused additions make five. The valid addition, 1 + 3 = 4,
	// and the valid lookups log nothing.
	ASSERT_EQ(records.size(), 5u);
	for (const SLogRecord& record : records)
		EXPECT_EQ(record.category, LOG_ERROR);
}

TEST_F(Modifier, ScaleTruncatesTowardZero)
{
	CModifier modifier;
	ReadInto(modifier, "ic = 3\nlocal_ic = -0.003\nglobal_ic = 0.001");
	// Scaling by 0.5 works on the thousandths: 3000 x 500 / 1000 is 1500, -3 gives -1.5 and 1
	// gives 0.5. The last two are cut to -1 and 0; rounding down would have made -2 of the first.
	modifier.Scale(Raw(500));
	EXPECT_EQ(modifier.GetValue(MODIFIER_IC), Raw(1500));
	EXPECT_EQ(modifier.GetValue(MODIFIER_LOCAL_IC), Raw(-1));  // -1.5 toward zero
	EXPECT_EQ(modifier.GetValue(MODIFIER_GLOBAL_IC), Raw(0));
}

TEST_F(Modifier, TotalAddsValuesAndRemembersComponents)
{
	CModifier war;
	ReadInto(war, "ic = 2\nlocal_ic = -0.003");
	CModifier peace;
	ReadInto(peace, "ic = 1\nglobal_ic = 4");

	CModifier total;
	// Gives Clear something to remove; the radar level is expected to be 0 again below.
	total.AddValue(CFixedPoint(9), CModifierDefinition::Get(MODIFIER_RADAR_LEVEL));
	total.Clear();
	total.Add(war);
	total.AddScaled(peace, Raw(2500));
	total.AddValue(CFixedPoint(1), CModifierDefinition::Get(MODIFIER_IC));

	// In thousandths: 2 from war, 1 x 2.5 from peace and the 1 added directly, together 5.5.
	EXPECT_EQ(total.GetValue(MODIFIER_IC), Raw(2000 + 2500 + 1000));
	EXPECT_EQ(total.GetValue(MODIFIER_GLOBAL_IC), CFixedPoint(10));
	EXPECT_EQ(total.GetValue(MODIFIER_LOCAL_IC), Raw(-3));
	EXPECT_EQ(total.GetValue(MODIFIER_RADAR_LEVEL), CFixedPoint());
	// Three additions but two components: a value added by AddValue has no modifier behind it and
	// is not remembered. A component holds the address of the added modifier, so war and peace
	// must live as long as the total's components are used.
	ASSERT_EQ(total.GetComponents().size(), 2u);
	EXPECT_EQ(total.GetComponents()[0].m_pModifier, &war);
	EXPECT_EQ(total.GetComponents()[0].m_Scale, CFixedPoint(1));
	EXPECT_EQ(total.GetComponents()[1].m_pModifier, &peace);
	EXPECT_EQ(total.GetComponents()[1].m_Scale, Raw(2500));

	// AddScaled gives exactly what a scaled copy would, truncation included.
	CModifier copy;
	copy.CopyValues(war);
	// With -0.333 the "ic" of 2000 becomes -666, and the "local_ic" of -3 becomes 0.999, which is
	// cut to 0. Both ways must lose the same fraction, so each value is compared exactly.
	copy.Scale(Raw(-333));
	CModifier viaCopy;
	viaCopy.Add(copy);
	CModifier viaScale;
	viaScale.AddScaled(war, Raw(-333));
	for (int index = 0; index < 86; ++index)
		EXPECT_EQ(viaScale.GetValue(index), viaCopy.GetValue(index)) << index;

	total.Clear();
	EXPECT_TRUE(total.GetComponents().empty());
	EXPECT_EQ(total.GetValue(MODIFIER_IC), CFixedPoint());
}

TEST_F(Modifier, CopyValuesLeavesComponentsAlone)
{
	CModifier source;
	ReadInto(source, "ic = 2");
	CModifier total;
	total.Add(source);
	CModifier other;
	ReadInto(other, "local_ic = 5");
	// All values are replaced, so the "ic" taken from the first modifier falls to 0 although that
	// modifier remains the total's only component. After such a copy the components no longer
	// explain the values.
	total.CopyValues(other);
	EXPECT_EQ(total.GetValue(MODIFIER_IC), CFixedPoint());
	EXPECT_EQ(total.GetValue(MODIFIER_LOCAL_IC), CFixedPoint(5));
	EXPECT_EQ(total.GetComponents().size(), 1u);
}

// Modifier: texts -------------------------------------------------------------------------

TEST_F(Modifier, FormatValueColoursAndNumbers)
{
	// The factor is in thousandths: 1000 is 1 and -500 is -0.5.
	struct SCase
	{
		const char* statement;
		int index;
		int32_t factor;
		std::string expected;
	};
	// The value is multiplied by the factor first, and the colour follows the product: 2 x -0.5
	// gives a red -1.00 for a type where positive is good. Percent types show 0.05 as 5.0% with
	// one decimal, absolute types show two. Zero is yellow and has no sign. The text starts with
	// ": " because a plain modifier has no name to put before it.
	const SCase cases[] = {
		// percent type, positive is good
		{"industrial_efficiency = 0.05", MODIFIER_INDUSTRIAL_EFFICIENCY, 1000, ": " + GREEN + "+5.0%" + WHITE},
		{"", MODIFIER_INDUSTRIAL_EFFICIENCY, 1000, ": " + YELLOW + "0.0%" + WHITE},
		{"industrial_efficiency = 0.125", MODIFIER_INDUSTRIAL_EFFICIENCY, 1000, ": " + GREEN + "+12.5%" + WHITE},
		{"industrial_efficiency = -0.2", MODIFIER_INDUSTRIAL_EFFICIENCY, 1000, ": " + RED + "-20.0%" + WHITE},
		// absolute type, positive is good
		{"naval_capacity = 2", MODIFIER_NAVAL_CAPACITY, 500, ": " + GREEN + "+1.00" + WHITE},
		{"naval_capacity = 2", MODIFIER_NAVAL_CAPACITY, -500, ": " + RED + "-1.00" + WHITE},
		// absolute type, positive is bad
		{"attrition = -1.5", MODIFIER_ATTRITION, 1000, ": " + GREEN + "-1.50" + WHITE},
		{"attrition = 0.25", MODIFIER_ATTRITION, 1000, ": " + RED + "+0.25" + WHITE},
		// percent type, positive is bad
		{"supply_consumption = 0.1", MODIFIER_SUPPLY_CONSUMPTION, 1000, ": " + RED + "+10.0%" + WHITE},
	};
	for (const SCase& c : cases)
	{
		CModifier modifier;
		ReadInto(modifier, c.statement);
		EXPECT_EQ(modifier.FormatValue(c.index, Raw(c.factor)).GetStdString(), c.expected) << c.statement;
	}
}

TEST_F(Modifier, DescriptionListsNonZeroValuesInTypeOrder)
{
	CTextDatabaseScope texts("MODIFIER_IC;Industrial capacity\nLOCAL_REVOLT_RISK;Revolt risk\n");
	CModifier modifier;
	// "ic" is written first but listed second, because the lines follow the order of the types and
	// not of the text. The zero gets no line, and line breaks stand only between lines.
	ReadInto(modifier, "ic = 5\nlocal_revolt_risk = 2\nlocal_ic = 0");
	EXPECT_EQ(modifier.GetDescription().GetStdString(),
	          "Revolt risk: " + RED + "+2.00" + WHITE + "\nIndustrial capacity: " + GREEN + "+5.00" + WHITE);
}

TEST_F(Modifier, BreakdownShowsOneLinePerContributingComponent)
{
	CTextDatabaseScope texts("war;War\npeace;Peace\nbase_values;Base values\n");
	// Static modifiers, because they have a key: its localised text is the name that starts each
	// line.
	CStaticModifier war("war");
	ReadInto(war, "ic = 1\nair_capacity = 2");
	CStaticModifier peace("peace");
	ReadInto(peace, "air_capacity = 5");
	CStaticModifier base("base_values");
	ReadInto(base, "ic = 2");

	CModifier total;
	total.Add(war);
	total.Add(peace);
	total.AddScaled(base, Raw(1500));
	// Raises the total's "ic" to 1 + 2 x 1.5 + 7 = 11, but the breakdown shows only 1.00 and 3.00.
	// Its lines need not add up to the value.
	total.AddValue(CFixedPoint(7), CModifierDefinition::Get(MODIFIER_IC));  // no component

	// peace has no "ic": no line and no empty line for it.
	EXPECT_EQ(total.FormatValueBreakdown(MODIFIER_IC, CFixedPoint(1)).GetStdString(),
	          "War: " + GREEN + "+1.00" + WHITE + "\nBase values: " + GREEN + "+3.00" + WHITE);
	// The lines keep the order in which the components were added; the base values have no air
	// capacity and are left out.
	EXPECT_EQ(total.FormatValueBreakdown(MODIFIER_AIR_CAPACITY, CFixedPoint(1)).GetStdString(),
	          "War: " + GREEN + "+2.00" + WHITE + "\nPeace: " + GREEN + "+5.00" + WHITE);
	// The factor applies to every line.
	EXPECT_EQ(total.FormatValueBreakdown(MODIFIER_AIR_CAPACITY, Raw(500)).GetStdString(),
	          "War: " + GREEN + "+1.00" + WHITE + "\nPeace: " + GREEN + "+2.50" + WHITE);
	// Nobody contributes: nothing at all.
	EXPECT_EQ(total.FormatValueBreakdown(MODIFIER_RADAR_LEVEL, CFixedPoint(1)), "");
}

TEST_F(Modifier, BreakdownWithoutComponents)
{
	// Without components the breakdown falls back to the modifier's own formatted value. A value
	// of zero gives an empty text here, whereas FormatValue writes out a yellow zero, as the
	// industrial_efficiency case shows.
	CModifier empty;
	EXPECT_EQ(empty.FormatValueBreakdown(MODIFIER_IC, CFixedPoint(1)), "");
	CModifier single;
	ReadInto(single, "ic = 2");
	EXPECT_EQ(single.FormatValueBreakdown(MODIFIER_IC, CFixedPoint(1)), single.FormatValue(MODIFIER_IC, CFixedPoint(1)));
}

TEST_F(Modifier, BreakdownPrefixesProvinceModifiersWithTheProvinceName)
{
	CTextDatabaseScope texts("coastal;Coastal\n");
	// Declared before the province modifier that is given its address, so it also outlives it.
	CProvince province(17, "Danzig");
	CProvinceModifier local(&province);
	CStaticModifier coastal("coastal");
	ReadInto(coastal, "air_capacity = 1");

	// A province total made of a province's own sub-total and a static modifier.
	CModifier provinceTotal;
	provinceTotal.Add(coastal);
	local.Add(coastal);  // the province modifier is itself a small total
	// The static modifier now reaches the total twice, directly and inside the province modifier.
	// For the second, the total takes that modifier's own breakdown and puts the province's name
	// before it, which gives "Danzig: Coastal: ".
	provinceTotal.Add(local);

	EXPECT_TRUE(local.IsProvinceModifier());
	EXPECT_FALSE(coastal.IsProvinceModifier());
	EXPECT_EQ(provinceTotal.FormatValueBreakdown(MODIFIER_AIR_CAPACITY, CFixedPoint(1)).GetStdString(),
	          "Coastal: " + GREEN + "+1.00" + WHITE + "\nDanzig: Coastal: " + GREEN + "+1.00" + WHITE);
	// A province modifier without a value of the type adds no name either.
	EXPECT_EQ(provinceTotal.FormatValueBreakdown(MODIFIER_IC, CFixedPoint(1)), "");
}

// Modifier: valuations --------------------------------------------------------------------

TEST_F(Modifier, CalcCost)
{
	struct SCase
	{
		const char* statements;
		int32_t expected;
	};
	// Expected costs are in thousandths. Types differ in how they count: 2 of naval capacity costs
	// 2 x 20 = 40, a tenth of efficiency 0.1 x -20 = -2, and revolt risk 0.5 for any value but
	// zero. The costs of several types are added, so the last row is 0.5 + 40 - 2 = 38.5.
	const SCase cases[] = {
		{"", 0},
		{"local_revolt_risk = 3", 500},               // a flat 0.5, whatever the value
		{"global_revolt_risk = -7", 500},
		{"local_manpower = 3", 3000},                 // the value itself
		{"attrition = -2", -2000},
		{"industrial_efficiency = 0.1", -2000},       // percent: -20 times
		{"naval_capacity = 2", 40000},                // absolute: 20 times
		{"minimum_revolt_risk = 1", 20000},
		{"global_manpower = 0.5", 10000},
		{"local_revolt_risk = 3\nnaval_capacity = 2\nindustrial_efficiency = 0.1", 500 + 40000 - 2000},
	};
	for (const SCase& c : cases)
	{
		CModifier modifier;
		ReadInto(modifier, c.statements);
		EXPECT_EQ(modifier.CalcCost(), Raw(c.expected)) << c.statements;
	}
}

TEST_F(Modifier, CalcWeight)
{
	struct SCase
	{
		const char* statements;
		float factor;
		int32_t expected;
	};
	// The weight is an average over the types that have a value, so the two first contributions
	// are halved to 0.125. A factor of -1 gives the same as 0; only a positive one changes the
	// result, here 0.75 x 2 = 1.5 for either sign. The last row fits -0.5 shared by three types,
	// -0.1666 cut toward zero to -166.
	const SCase cases[] = {
		{"", 0.0f, 0},
		{"global_revolt_risk = -1\nmax_war_exhaustion = 5", 0.0f, 125},  // (-0.75 + 1.0) / 2
		{"global_revolt_risk = -1\nmax_war_exhaustion = 5", -1.0f, 125},
		{"local_revolt_risk = 1", 2.0f, 1500},
		{"local_revolt_risk = -1", 2.0f, 1500},  // a positive factor ignores the sign
		{"ic = -1\nlocal_ic = -1\nglobal_ic = 1", 0.0f, -166},
	};
	for (const SCase& c : cases)
	{
		CModifier modifier;
		ReadInto(modifier, c.statements);
		EXPECT_EQ(modifier.CalcWeight(c.factor), Raw(c.expected)) << c.statements << " factor " << c.factor;
	}
}
