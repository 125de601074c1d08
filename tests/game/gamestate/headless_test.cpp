// The headless run's command line: what it reads from each option and what it refuses.

#include "startup/headless.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Everything one call of the option reader gives back: its answer, the options it filled in and
// the reason for a refusal.
struct SParse
{
	bool m_Read;
	SHeadlessOptions m_Options;
	std::string m_Error;
};

// The arguments are taken by value because the reader gets writable pointers into these strings,
// which must live until it returns.
SParse Parse(std::vector<std::string> arguments)
{
	// The program name goes in before any pointer is taken, since inserting moves the strings and
	// would leave earlier pointers invalid.
	arguments.insert(arguments.begin(), "zorv");
	std::vector<char*> argv;
	for (std::string& argument : arguments)
		argv.push_back(argument.data());
	SParse result;
	CString error;
	result.m_Read = ReadHeadlessOptions(static_cast<int>(argv.size()), argv.data(), result.m_Options, error);
	result.m_Error = error.GetStdString();
	return result;
}
} // namespace

TEST(HeadlessOptions, EveryOptionIsRead)
{
	// The seed's value starts with a dash and is still read as a value, not as an option.
	const SParse parse = Parse({"--headless", "--days", "60", "--play", "FRA", "--seed", "-7", "--save", "a.sav",
	                            "--data", "world"});
	ASSERT_TRUE(parse.m_Read) << parse.m_Error;
	EXPECT_EQ(parse.m_Options.m_Days, 60);
	EXPECT_EQ(parse.m_Options.m_Seed, -7);
	EXPECT_EQ(parse.m_Options.m_Tag.GetStdString(), "FRA");
	EXPECT_EQ(parse.m_Options.m_SavePath.GetStdString(), "a.sav");
	EXPECT_EQ(parse.m_Options.m_DataFolder.GetStdString(), "world");
	EXPECT_TRUE(parse.m_Options.m_LoadPath.IsEmpty());

	// The options may come in any order, --headless included, and a run of 0 days is accepted.
	const SParse load = Parse({"--load", "b.sav", "--headless", "--days", "0"});
	ASSERT_TRUE(load.m_Read) << load.m_Error;
	EXPECT_EQ(load.m_Options.m_Days, 0);
	EXPECT_EQ(load.m_Options.m_LoadPath.GetStdString(), "b.sav");
	EXPECT_TRUE(load.m_Options.m_Tag.IsEmpty());
	// A port of 0 means the option was not given, which is why 0 is refused as a port in the next
	// test.
	EXPECT_EQ(load.m_Options.m_HostPort, 0);
	EXPECT_EQ(load.m_Options.m_JoinPort, 0);

	const SParse host = Parse({"--headless", "--days", "2", "--host", "47001"});
	ASSERT_TRUE(host.m_Read) << host.m_Error;
	EXPECT_EQ(host.m_Options.m_HostPort, 47001);
	EXPECT_EQ(host.m_Options.m_JoinPort, 0);
	// 65535 is the highest port there is; the next test refuses 65536.
	const SParse join = Parse({"--headless", "--days", "2", "--join", "65535"});
	ASSERT_TRUE(join.m_Read) << join.m_Error;
	EXPECT_EQ(join.m_Options.m_JoinPort, 65535);
	EXPECT_EQ(join.m_Options.m_HostPort, 0);
	EXPECT_FALSE(join.m_Options.m_NoAI);
	// The switch stands before --days on purpose: if it took a value it would swallow "--days" and
	// no day count would be read.
	const SParse quiet = Parse({"--headless", "--no-ai", "--days", "2"});
	ASSERT_TRUE(quiet.m_Read) << quiet.m_Error;
	EXPECT_TRUE(quiet.m_Options.m_NoAI) << "a switch without a value";
	EXPECT_EQ(quiet.m_Options.m_Days, 2);
}

TEST(HeadlessOptions, BadArgumentsAreRefusedWithTheirReason)
{
	// Each case breaks one rule. An empty value is reported differently by option: --days calls it
	// a bad day count, --play says it needs a value. The seed 9999999999 does not fit a 32-bit
	// integer, whose highest value is 2147483647.
	const struct
	{
		std::vector<std::string> m_Arguments;
		const char* m_Error;
	} cases[] = {
		{{"--headless"}, "needs --days N"},
		{{"--headless", "--days", "-1"}, "bad day count '-1'"},
		{{"--headless", "--days", "x3"}, "bad day count 'x3'"},
		{{"--headless", "--days", "1.5"}, "bad day count '1.5'"},
		{{"--headless", "--days", ""}, "bad day count ''"},
		{{"--headless", "--days", "1234567"}, "bad day count '1234567'"},
		{{"--headless", "--days"}, "--days needs a value"},
		{{"--headless", "--days", "1", "--seed", "seven"}, "bad seed 'seven'"},
		{{"--headless", "--days", "1", "--seed", "9999999999"}, "bad seed '9999999999'"},
		{{"--headless", "--days", "1", "--play", ""}, "--play needs a value"},
		{{"--headless", "--days", "1", "--fast"}, "unknown option '--fast'"},
		{{"--headless", "--days", "1", "--host", "0"}, "bad port '0' for --host"},
		{{"--headless", "--days", "1", "--join", "65536"}, "bad port '65536' for --join"},
		{{"--headless", "--days", "1", "--join", "-5"}, "bad port '-5' for --join"},
		{{"--headless", "--days", "1", "--host", "123456"}, "bad port '123456' for --host"},
		{{"--headless", "--days", "1", "--host", "4000", "--join", "4000"}, "--host cannot be used with --join"},
	};
	for (const auto& entry : cases)
	{
		const SParse parse = Parse(entry.m_Arguments);
		EXPECT_FALSE(parse.m_Read) << entry.m_Error;
		// The expected text need only be part of the message, so the reader may put more words
		// around it.
		EXPECT_NE(parse.m_Error.find(entry.m_Error), std::string::npos) << parse.m_Error;
	}
}

TEST(HeadlessOptions, OnlyTheHeadlessOptionStartsTheHeadlessRun)
{
	// The strings are named variables because argv needs writable characters that last through
	// both calls.
	std::string program = "zorv", headless = "--headless", frames = "-frames", count = "3";
	char* withIt[] = {program.data(), frames.data(), count.data(), headless.data()};
	char* withoutIt[] = {program.data(), frames.data(), count.data()};
	// The option stands last, after another option and its value, so the whole command line has to
	// be searched. The count includes the program name.
	EXPECT_TRUE(IsHeadlessRun(4, withIt));
	EXPECT_FALSE(IsHeadlessRun(3, withoutIt));
}
