/*
 * Exercises a set of named yes/no flags and a set of named fixed-point variables, both looked up
 * without regard to case. The tests fill a set directly or by reading script text, then check it
 * through look-ups and through the text it writes. What is in memory and what is written differ on
 * purpose: cleared flags and zero variables can be found in the set but are left out of the
 * output. Round trips therefore compare a second writing with the first, not one set with another.
 */
#include "defs/flags.h"

#include "defstesthelpers.h"

#include <gtest/gtest.h>

#include <string>

using DefsTest::ReadFields;
using DefsTest::WrittenFields;

TEST(Flags, SetClearAndLookUpWithoutRegardToCase)
{
	CFlags flags;
	EXPECT_FALSE(flags.IsFlagSet("war_started"));
	flags.SetFlag("War_Started");
	EXPECT_TRUE(flags.IsFlagSet("war_started"));
	EXPECT_EQ(flags.Find("WAR_STARTED")->name, CString("War_Started"));  // the first spelling stays

	// Clearing keeps the entry and only turns its value off, so Find and IsFlagSet answer
	// different questions.
	flags.ClearFlag("WAR_STARTED");
	EXPECT_FALSE(flags.IsFlagSet("war_started"));
	EXPECT_NE(flags.Find("war_started"), nullptr);  // cleared flags stay in the set

	// Clearing a name that was never set must not create an entry for it.
	flags.ClearFlag("never_set");
	EXPECT_EQ(flags.Find("never_set"), nullptr);

	// Unlike ClearFlag, this drops the entries themselves, and the set can be filled again
	// afterwards.
	flags.RemoveAll();
	EXPECT_EQ(flags.Find("war_started"), nullptr);
	flags.SetFlag("again");
	EXPECT_TRUE(flags.IsFlagSet("again"));
}

TEST(Flags, WritesOnlySetFlagsInKeyOrder)
{
	CFlags flags;
	ReadFields(flags, "zulu = yes alpha = no Mike = yes beta = yes");
	EXPECT_TRUE(flags.IsFlagSet("zulu"));
	EXPECT_FALSE(flags.IsFlagSet("alpha"));
	ASSERT_NE(flags.Find("alpha"), nullptr);
	// The order ignores case: beta, Mike, zulu. A plain byte comparison would put the capital M
	// first. alpha was read as no, so it is held but not written.
	EXPECT_EQ(WrittenFields(flags), "beta=yes\nMike=yes\nzulu=yes\n");
}

TEST(Flags, ANameThatIsNoPlainWordSurvivesTheRoundTrip)
{
	// Each name would break the text form if written bare: separators, braces, quotes, a tab, or a
	// word such as yes that also serves as a value.
	const char* names[] = {"two words", "a=b", "{brace}", "close}", "say \"hi\"", "yes", "id", "tab\there", "§colour"};
	CFlags flags;
	for (const char* name : names)
		flags.SetFlag(name);
	flags.SetFlag("plain");

	const std::string written = WrittenFields(flags);
	CFlags read;
	ReadFields(read, written);
	for (const char* name : names)
	{
		ASSERT_NE(read.Find(name), nullptr) << name << " in\n" << written;
		EXPECT_TRUE(read.IsFlagSet(name)) << name;
		EXPECT_EQ(read.Find(name)->name, CString(name));
	}
	EXPECT_TRUE(read.IsFlagSet("plain"));
	// Comparing the two writings also catches a change in order or quoting that the look-ups above
	// would miss.
	EXPECT_EQ(WrittenFields(read), written);
}

TEST(Flags, OddStatementsReadSafely)
{
	CFlags flags;
	// A block value is no yes: the flag reads cleared, the block is skipped whole, and the
	// statements after it still belong to the set. A later statement replaces an earlier one.
	ReadFields(flags, "odd = { inner = yes } twice = yes twice = no after = YES number = 1");
	EXPECT_FALSE(flags.IsFlagSet("odd"));
	EXPECT_EQ(flags.Find("inner"), nullptr);
	EXPECT_FALSE(flags.IsFlagSet("twice"));
	// The value yes is matched without regard to case, while a number such as 1 does not count as
	// yes.
	EXPECT_TRUE(flags.IsFlagSet("after"));
	EXPECT_FALSE(flags.IsFlagSet("number"));
}

TEST(Flags, WriteReadWriteIsIdenticalInBothForms)
{
	CFlags flags;
	for (const char* name : {"c", "a b", "B", "aa", "a", "ab", "yes", "zz\"z"})
		flags.SetFlag(name);
	// A cleared flag is not written, so the set read back has no entry for it at all, in either
	// form.
	flags.SetFlag("cleared");
	flags.ClearFlag("cleared");
	for (bool binary : {false, true})
	{
		const std::string first = WrittenFields(flags, binary);
		CFlags read;
		ReadFields(read, first, binary);
		EXPECT_EQ(WrittenFields(read, binary), first) << (binary ? "binary" : "text");
		EXPECT_EQ(read.Find("cleared"), nullptr);
	}
}

TEST(Flags, VariablesGetSetAndWriteOnlyNonZero)
{
	CVariables variables;
	// Asking for an unknown variable returns zero and adds an entry under the spelling asked for.
	// That is why the output further down says Qq_Score although the value is set as qq_score.
	EXPECT_EQ(variables.GetVariable("Qq_Score"), CFixedPoint());
	ASSERT_NE(variables.Find("qq_score"), nullptr);  // created by the lookup
	EXPECT_EQ(WrittenFields(variables), "");        // but 0 is not written

	// Raw values count thousandths: 12500 is written as 12.500 and -750 as -0.750.
	variables.SetVariable("qq_score", CFixedPoint::FromRaw(12500));
	variables.SetVariable("qq_debt", CFixedPoint::FromRaw(-750));
	variables.SetVariable("my var", CFixedPoint(3));
	EXPECT_EQ(variables.GetVariable("QQ_SCORE"), CFixedPoint::FromRaw(12500));
	EXPECT_EQ(WrittenFields(variables), "\"my var\"=3.000\nqq_debt=-0.750\nQq_Score=12.500\n");

	variables.RemoveAll();
	EXPECT_EQ(variables.Find("qq_score"), nullptr);
}

TEST(Flags, VariablesWriteReadWriteIsIdenticalInBothForms)
{
	CVariables variables;
	variables.SetVariable("alpha", CFixedPoint::FromRaw(1));
	// One above the lowest 32-bit integer, so a conversion that loses digits on the way through
	// text would show here.
	variables.SetVariable("beta gamma", CFixedPoint::FromRaw(-2147483647));
	variables.SetVariable("x=y", CFixedPoint::FromRaw(999999));
	variables.SetVariable("zero", CFixedPoint());
	for (bool binary : {false, true})
	{
		const std::string first = WrittenFields(variables, binary);
		CVariables read;
		ReadFields(read, first, binary);
		EXPECT_EQ(read.GetVariable("beta gamma"), CFixedPoint::FromRaw(-2147483647)) << binary;
		EXPECT_EQ(read.GetVariable("alpha"), CFixedPoint::FromRaw(1)) << binary;
		EXPECT_EQ(WrittenFields(read, binary), first) << (binary ? "binary" : "text");
	}
}

TEST(Flags, ANameThatBeginsWithANulByteNamesNothing)
{
	// Such a name is as empty as "" to the set's look-up: it is neither stored (which left
	// an entry no look-up finds, whose value the next setting of the name leaked) nor
	// written, whether set, looked up or read.
	const CString name(std::string("\0steel_plan", 11));
	// The length is passed explicitly above because a plain C string would end at the leading NUL;
	// this confirms that the whole name arrived.
	ASSERT_EQ(name.GetLength(), 11);
	CVariables variables;
	variables.SetVariable(name, CFixedPoint(2));
	variables.SetVariable(name, CFixedPoint(3));
	// Asked twice because a look-up can itself add an entry, and the second must not find a value
	// left by an earlier call.
	EXPECT_EQ(variables.GetVariable(name), CFixedPoint());
	EXPECT_EQ(variables.GetVariable(name), CFixedPoint());
	ReadFields(variables, std::string("\0x = 4 total = 5", 17));
	EXPECT_EQ(WrittenFields(variables), "total=5.000\n");
	CFlags flags;
	flags.SetFlag(name);
	flags.SetFlag(name);
	EXPECT_FALSE(flags.IsFlagSet(name));
	EXPECT_EQ(WrittenFields(flags), "");
}

TEST(Flags, VariableValuesReadAsTheTokenConversionMakesThem)
{
	CVariables variables;
	ReadFields(variables, "a = 1.2345 b = text c = { 1 } d = 7 d = 8");
	// Digits after the third decimal are dropped, so 1.2345 becomes raw 1234.
	EXPECT_EQ(variables.GetVariable("a"), CFixedPoint::FromRaw(1234));
	// Text and blocks both give zero. GetVariable also returns zero for an absent name, so these
	// two checks cover the value only, not whether an entry exists.
	EXPECT_EQ(variables.GetVariable("b"), CFixedPoint());
	EXPECT_EQ(variables.GetVariable("c"), CFixedPoint());
	EXPECT_EQ(variables.GetVariable("d"), CFixedPoint(8));
}
