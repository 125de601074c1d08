// The main road of the token format: an object tree written as text, read back,
// written in binary into memory, compressed and decompressed with bzip2, read with the
// binary lexer and written as text again gives the first text byte for byte. The
// binary form is also pinned by a fixture written by this writer, so that a change of
// the binary format shows.

#include "core/fixedpoint.h"
#include "core/id.h"
#include "files/discfile.h"
#include "files/keywords.h"
#include "files/persistent.h"
#include "tokenformat_helpers.h"

#include "../common/keywordtable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace TokenFormatTest;

namespace
{
// Read by BinaryFormMatchesTheFixture, and rewritten by it when ZORV_WRITE_FIXTURES is set.
const char* const BINARY_FIXTURE = ZORV_FIXTURES "/reader/world.bin";

// Write and ReadToken have to name the same keys with matching types. The order in Write decides
// the bytes, while reading goes by key and takes any order.
class CLeader : public CPersistent
{
public:
	CID m_Id;
	CString m_Name;
	int m_Skill = 0;
	CFixedPoint m_Experience;
	bool m_Reserve = false;

	void Write(CWriter& writer) const override
	{
		writer.WriteId(KW_id, m_Id);
		writer.WriteString(KW_name, m_Name);
		writer.WriteInt(KW_skill, m_Skill);
		writer.WriteFixedPoint(KW_experience, m_Experience);
		writer.WriteBool(KW_is_reserve, m_Reserve);
	}
	void ReadToken(CReader& reader, int key) override
	{
		switch (key)
		{
		case KW_id: reader.ReadId(m_Id); break;
		case KW_name: reader.ReadString(m_Name); break;
		case KW_skill: reader.ReadInt(m_Skill); break;
		case KW_experience: reader.ReadFixedPoint(m_Experience); break;
		case KW_is_reserve: reader.ReadBool(m_Reserve); break;
		// Keys this class does not know go to the base class; the same holds for the other classes
		// here.
		default: CPersistent::ReadToken(reader, key);
		}
	}
};

// A unit holds its sub-units under the same "unit" key it is stored under itself, so writing and
// reading recurse to any depth.
class CUnit : public CPersistent
{
public:
	CID m_Id;
	CString m_Name;
	CFixedPoint m_Strength;
	int m_X = 0;
	int m_Y = 0;
	// Unsigned because the test values lie above the range of int.
	unsigned m_Home = 0;
	std::vector<std::unique_ptr<CUnit>> m_Children;

	void Write(CWriter& writer) const override
	{
		writer.WriteId(KW_id, m_Id);
		writer.WriteString(KW_name, m_Name);
		writer.WriteFixedPoint(KW_strength, m_Strength);
		writer.WriteIntPoint(KW_pos, m_X, m_Y);
		writer.WriteUInt(KW_home, m_Home);
		for (const auto& child : m_Children)
			writer.WriteKeyedObject(KW_unit, *child);
	}
	void ReadToken(CReader& reader, int key) override
	{
		switch (key)
		{
		case KW_id: reader.ReadId(m_Id); break;
		case KW_name: reader.ReadString(m_Name); break;
		case KW_strength: reader.ReadFixedPoint(m_Strength); break;
		case KW_pos: reader.ReadIntPoint(m_X, m_Y); break;
		case KW_home: reader.ReadUInt(m_Home); break;
		case KW_unit:
			// The child is stored before it is read, so it is filled in place, and each further
			// "unit" block adds one more.
			m_Children.push_back(std::make_unique<CUnit>());
			reader.ReadObject(*m_Children.back());
			break;
		default: CPersistent::ReadToken(reader, key);
		}
	}
};

// The units block of a country: a list of "unit" blocks.
class CUnits : public CPersistent
{
public:
	std::vector<std::unique_ptr<CUnit>> m_Units;

	void Write(CWriter& writer) const override
	{
		for (const auto& unit : m_Units)
			writer.WriteKeyedObject(KW_unit, *unit);
	}
	void ReadToken(CReader& reader, int key) override
	{
		// Only "unit" blocks belong here, and their order in the list is the order in the file.
		if (key != KW_unit)
			return CPersistent::ReadToken(reader, key);
		m_Units.push_back(std::make_unique<CUnit>());
		reader.ReadObject(*m_Units.back());
	}
};

// Brings together the harder cases of the format: a long string, 64-bit fractions, a key composed
// at run time, keys that are no keywords, and nested objects.
class CCountry : public CPersistent
{
public:
	CString m_Tag;
	CString m_Title;
	CString m_History;
	CFixedPoint m_Ic;
	CFixedPoint64 m_Money;
	CFixedPoint64 m_Manpower;
	CFixedPoint m_Susceptibility;
	// A vector keeps the written order. A sorted map would put ENG before FRA and change the
	// bytes.
	std::vector<std::pair<CString, CFixedPoint>> m_Relations;   // keyed by country tag
	std::vector<std::unique_ptr<CLeader>> m_Leaders;
	CUnits m_Units;

	// A keyword composed at run time: its id differs between runs and machines.
	static int SusceptibilityKey() { return GetKeywordId("suseptibility_GER"); }

	void Write(CWriter& writer) const override
	{
		writer.WriteString(KW_tag, m_Tag);
		writer.WriteString(KW_title, m_Title);
		// Its counterpart is ReadConcatenatedStrings, which joins the pieces of a long text into
		// one string again.
		writer.WriteLongString(KW_history, m_History);
		writer.WriteFixedPoint(KW_ic, m_Ic);
		writer.WriteFixedPoint64(KW_money, m_Money);
		writer.WriteFixedPoint64(KW_manpower, m_Manpower);
		// The id is looked up at each use, not kept, so it stays right after ResetRunTimeKeywords
		// has renumbered the words.
		writer.WriteFixedPoint(SusceptibilityKey(), m_Susceptibility);
		// The tag itself is the key, so it comes back as TOKEN_STRING and not as a keyword id.
		for (const auto& [tag, value] : m_Relations)
			writer.WriteNamedFixedPoint(tag, value);
		for (const auto& leader : m_Leaders)
			writer.WriteKeyedObject(KW_leader, *leader);
		writer.WriteKeyedObject(KW_units, m_Units);
	}
	void ReadToken(CReader& reader, int key) override
	{
		// The id is no compile-time constant and cannot be a case label, so it is compared before
		// the switch.
		if (key == SusceptibilityKey())
		{
			reader.ReadFixedPoint(m_Susceptibility);
			return;
		}
		switch (key)
		{
		case KW_tag: reader.ReadString(m_Tag); break;
		case KW_title: reader.ReadString(m_Title); break;
		case KW_history: reader.ReadConcatenatedStrings(m_History); break;
		case KW_ic: reader.ReadFixedPoint(m_Ic); break;
		case KW_money: reader.ReadFixedPoint64(m_Money); break;
		case KW_manpower: reader.ReadFixedPoint64(m_Manpower); break;
		case KW_leader:
			m_Leaders.push_back(std::make_unique<CLeader>());
			reader.ReadObject(*m_Leaders.back());
			break;
		case KW_units: reader.ReadObject(m_Units); break;
		// A key that is plain text is taken as a country tag. The relation is added only when its
		// value could be read; the key's text is fetched from the reader after that.
		case TOKEN_STRING:
		{
			CFixedPoint value;
			if (reader.ReadFixedPoint(value))
				m_Relations.emplace_back(reader.GetKey().GetString(), value);
			break;
		}
		default: CPersistent::ReadToken(reader, key);
		}
	}
};

class CWorld : public CPersistent
{
public:
	std::vector<std::unique_ptr<CCountry>> m_Countries;
	float m_Speed = 0;
	int m_Finished = 0;

	void Write(CWriter& writer) const override
	{
		writer.WriteFloat(KW_value, m_Speed);
		for (const auto& country : m_Countries)
			writer.WriteKeyedObject(KW_country, *country);
	}
	void ReadToken(CReader& reader, int key) override
	{
		switch (key)
		{
		case KW_value: reader.ReadFloat(m_Speed); break;
		case KW_country:
			m_Countries.push_back(std::make_unique<CCountry>());
			reader.ReadObject(*m_Countries.back());
			break;
		default: CPersistent::ReadToken(reader, key);
		}
	}
	// Counted, so that ReadWorld can tell a single call from none or several.
	void FinishRead() override { ++m_Finished; }
};

std::unique_ptr<CUnit> MakeUnit(int id, const char* name, int32_t strength, int x, int y)
{
	auto unit = std::make_unique<CUnit>();
	unit->m_Id = CID(4713, id);
	unit->m_Name = name;
	unit->m_Strength = CFixedPoint::FromRaw(strength);
	unit->m_X = x;
	unit->m_Y = y;
	// Above 2147483647, the largest int, so a home read or written as a signed number would not
	// come back the same.
	unit->m_Home = 3000000000u + static_cast<unsigned>(id);
	return unit;
}

CWorld MakeWorld()
{
	CWorld world;
	world.m_Speed = 0.25f;

	auto germany = std::make_unique<CCountry>();
	germany->m_Tag = "GER";
	// Inner quotes have to be escaped in text, and the \xA7 bytes lie outside ASCII; both must
	// survive.
	germany->m_Title = "The \"Reich\" \xA7Yof\xA7W tests";
	// Forty sentences make nearly 2000 characters, each with quotes, a semicolon and a # that
	// would mean something else outside a string.
	for (int i = 0; i < 40; ++i)
		germany->m_History += "Line " + CString(i) + ": a \"quoted\" word, a comma; and a # sign. ";
	germany->m_Ic = CFixedPoint::FromRaw(123456);
	// One is 32768 in raw form, so this is 1234567 and just over a half. The raw value, about 40
	// billion, does not fit in 32 bits, and the last 1 shows any loss of precision.
	germany->m_Money = CFixedPoint64::FromRaw(int64_t{1234567} * 32768 + 16385);   // far above 65536
	// One raw step below -70000, to catch rounding towards zero on the negative side.
	germany->m_Manpower = CFixedPoint64::FromRaw(-(int64_t{70000} * 32768) - 1);
	germany->m_Susceptibility = CFixedPoint::FromRaw(-500);
	germany->m_Relations = {{"FRA", CFixedPoint::FromRaw(-100000)}, {"ENG", CFixedPoint::FromRaw(5)}};
	auto leader = std::make_unique<CLeader>();
	leader->m_Id = CID(12, 345);
	leader->m_Name = "Erwin";
	leader->m_Skill = 4;
	leader->m_Experience = CFixedPoint::FromRaw(75250);
	leader->m_Reserve = true;
	germany->m_Leaders.push_back(std::move(leader));
	// Three levels, army, corps and division, so the recursion goes deeper than one step. The
	// division has zero strength and position.
	auto army = MakeUnit(1, "1. Armee", 100000, 10, -20);
	army->m_Children.push_back(MakeUnit(2, "Corps", 33333, 11, 21));
	army->m_Children.back()->m_Children.push_back(MakeUnit(3, "Division", 0, 0, 0));
	germany->m_Units.m_Units.push_back(std::move(army));
	world.m_Countries.push_back(std::move(germany));

	// The nearly empty country: an empty title, no history, leaders, relations or units. Its empty
	// strings and blocks must come through as well.
	auto france = std::make_unique<CCountry>();
	france->m_Tag = "FRA";
	france->m_Title = "";
	france->m_Money = CFixedPoint64::FromRaw(0);
	world.m_Countries.push_back(std::move(france));
	return world;
}

std::string TextOf(const CWorld& world)
{
	return WrittenText([&](CWriter& writer) { writer.WriteTopLevel(world); });
}

CBlob BinaryOf(const CWorld& world)
{
	return BlobOf(WrittenBinary([&](CWriter& writer) { writer.WriteTopLevel(world); }));
}

// Expects a fresh world, since m_Finished is compared with 1 and the lists are appended to. Any
// line logged while reading counts as a failure.
void ReadWorld(const CBlob& bytes, bool binary, CWorld& world)
{
	CMemorySource source(bytes, binary);
	CCapturedLog log;
	world.ReadBlock(source.Reader());
	// The message after << is built only when the check fails, so Lines()[0] is not touched on an
	// empty log.
	EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].m_Text;
	EXPECT_EQ(world.m_Finished, 1);
}
}  // namespace

TEST(RoundTrip, TextBinaryCompressedAndBackIsByteIdentical)
{
	const std::string first = TextOf(MakeWorld());

	CWorld fromText;
	ReadWorld(BlobOf(first), false, fromText);
	// Built from the world read back, not from MakeWorld, so that each step works on the result of
	// the one before.
	const CBlob binary = BinaryOf(fromText);

	CBlob compressed;
	ASSERT_TRUE(CMemoryFile::Compress(binary, compressed));
	CBlob decompressed;
	ASSERT_TRUE(CMemoryFile::Decompress(compressed, decompressed));
	ASSERT_EQ(decompressed, binary);

	CWorld fromBinary;
	ReadWorld(decompressed, true, fromBinary);
	EXPECT_EQ(TextOf(fromBinary), first);

	// The values really crossed, not just the text.
	ASSERT_EQ(fromBinary.m_Countries.size(), 2u);
	// Equal texts alone would not show a value already lost in the first writing, so the objects
	// are compared with the numbers from MakeWorld.
	const CCountry& germany = *fromBinary.m_Countries[0];
	EXPECT_EQ(germany.m_Money.GetRaw(), int64_t{1234567} * 32768 + 16385);
	EXPECT_EQ(germany.m_Manpower.GetRaw(), -(int64_t{70000} * 32768) - 1);
	EXPECT_EQ(germany.m_Title, "The \"Reich\" \xA7Yof\xA7W tests");
	EXPECT_EQ(germany.m_History, MakeWorld().m_Countries[0]->m_History);
	ASSERT_EQ(germany.m_Relations.size(), 2u);
	EXPECT_EQ(germany.m_Relations[0].first, "FRA");
	EXPECT_EQ(germany.m_Relations[0].second.GetRaw(), -100000);
	EXPECT_EQ(germany.m_Susceptibility.GetRaw(), -500);
	ASSERT_EQ(germany.m_Leaders.size(), 1u);
	EXPECT_EQ(germany.m_Leaders[0]->m_Id, CID(12, 345));
	// The calls to at() throw if a level of the tree is missing, where [] would read past the end.
	const CUnit& division = *germany.m_Units.m_Units.at(0)->m_Children.at(0)->m_Children.at(0);
	EXPECT_EQ(division.m_Id, CID(4713, 3));
	EXPECT_EQ(division.m_Home, 3000000003u);
	EXPECT_FLOAT_EQ(fromBinary.m_Speed, 0.25f);
}

// The binary test needs a known set of run-time keywords, which the base class provides, since
// their ids depend on what was met before.
class RoundTripRunTime : public RunTimeKeywordTest
{
};

TEST_F(RoundTripRunTime, BinaryFormMatchesTheFixture)
{
	const CBlob binary = BinaryOf(MakeWorld());
	// With the variable set, the fixture is written first and then compared with the same bytes.
	// The inner scope ends the output file before it is opened for reading.
	if (std::getenv("ZORV_WRITE_FIXTURES"))
	{
		CDiscFile out(BINARY_FIXTURE, CFile::MODE_BINARY, true);
		out.WriteData(binary.GetData(), static_cast<int>(binary.GetSize()));
	}
	CDiscFile file(BINARY_FIXTURE, CFile::MODE_BINARY, false);
	CBlob fixture;
	ASSERT_TRUE(file.ReadAll(fixture));
	EXPECT_EQ(BytesOf(fixture), BytesOf(binary));

	// Read on a "machine" whose run-time keywords were numbered in another order.
	ResetRunTimeKeywords();
	// Takes the number that "suseptibility_GER" would otherwise get first. The world must still
	// read back whole, so the binary form cannot depend on the ids of the run that wrote it.
	GetKeywordId("a_keyword_met_earlier");
	CWorld world;
	ReadWorld(fixture, true, world);
	EXPECT_EQ(TextOf(world), TextOf(MakeWorld()));
}

TEST(RoundTrip, TopLevelTextEndsWithItsBrace)
{
	const std::string text = TextOf(MakeWorld());
	// Stops here on a shorter text, where size() - 2 would wrap around.
	ASSERT_GE(text.size(), 2u);
	// The speed of 0.25 is the first thing CWorld writes, with four decimals; the top-level object
	// has no key or opening brace before it.
	EXPECT_EQ(text.substr(0, 12), "value=0.2500");
	EXPECT_EQ(text.substr(text.size() - 2), "}\n");
}
