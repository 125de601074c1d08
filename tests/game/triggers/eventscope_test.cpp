// The event scope's saved form, its reseeding, and THIS through copies.

#include "core/id.h"
#include "country/countrytag.h"
#include "files/keywords.h"
#include "triggers/eventscope.h"

#include "../../common/memorysource.h"
#include "../samplecountries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::string WriteScope(const CEventScope& scope, bool binary = false)
{
	return Written(binary, [&](CWriter& writer) { scope.Write(writer); });
}

// The scope starts with seed 0, and reading changes the stored seed without restarting the
// generator. A caller that wants the saved sequence has to call ReseedRandom.
CEventScope ReadScope(const std::string& statements, bool binary = false)
{
	CEventScope scope(0);
	CMemorySource source(statements, binary);
	scope.ReadBlock(source.Reader());
	return scope;
}

// Advances the scope's generator: a second call goes on where the first one stopped.
std::vector<int> Draws(CEventScope& scope, int count)
{
	std::vector<int> draws;
	for (int i = 0; i < count; ++i)
		draws.push_back(scope._Random.GetNext());
	return draws;
}

class EventScopeSaved : public ::testing::Test
{
protected:
	void SetUp() override { UseSampleCountries(); }
	static CCountryTag Tag(const char* text) { return CCountryDataBase::GetInstance().FindTag(text); }
};
}  // namespace

TEST_F(EventScopeSaved, WrittenAndReadBackThenReseededDrawsTheSameSequence)
{
	// Each field gets a value of its own, so two fields swapped in writing or reading would show.
	CEventScope source(987654);
	source._Country = Tag("FRA");
	source._nProvince = 12;
	source._FromCountry = Tag("ITA");
	source._nFromProvince = 34;
	source._RebelFaction = CID(47, 3);
	// The source has drawn already: reseeding both must restart them alike.
	Draws(source, 5);

	for (const bool binary : {false, true})
	{
		const std::string bytes = WriteScope(source, binary);
		const CEventScope read = ReadScope(bytes, binary);
		EXPECT_EQ(read._Country.GetIndex(), Tag("FRA").GetIndex()) << binary;
		EXPECT_EQ(read._nProvince, 12) << binary;
		EXPECT_EQ(read._FromCountry.GetIndex(), Tag("ITA").GetIndex()) << binary;
		EXPECT_EQ(read._nFromProvince, 34) << binary;
		EXPECT_EQ(read._RebelFaction, CID(47, 3)) << binary;
		EXPECT_EQ(read._nSeed, 987654) << binary;
		// Writing the result again must give the same bytes in both forms, text and binary.
		EXPECT_EQ(WriteScope(read, binary), bytes) << binary;
	}
	const std::string text = WriteScope(source);
	CEventScope copy = ReadScope(text);

	source.ReseedRandom();
	copy.ReseedRandom();
	EXPECT_EQ(Draws(source, 8), Draws(copy, 8));
	// Never reseeded: a scope fresh from its constructor starts the same sequence. The copy has
	// drawn 8 numbers by now and has to be restarted first.
	CEventScope fresh(987654);
	copy.ReseedRandom();
	EXPECT_EQ(Draws(fresh, 8), Draws(copy, 8));
}

TEST_F(EventScopeSaved, AnEmptyScopeWritesOnlyItsSeed)
{
	const std::string text = WriteScope(CEventScope(-5));
	// A search for part of a word, so it rules out every key that contains "country", and the next
	// line does the same for "province".
	EXPECT_EQ(text.find("country"), std::string::npos) << text;
	EXPECT_EQ(text.find("province"), std::string::npos) << text;
	EXPECT_EQ(text.find("rebel_faction"), std::string::npos) << text;
	EXPECT_NE(text.find("seed"), std::string::npos) << text;
	EXPECT_NE(text.find("-5"), std::string::npos) << text;
}

TEST_F(EventScopeSaved, ReadingIgnoresUnknownKeysWithTheirBlocksAndDoesNotReseed)
{
	CEventScope scope(0);
	// Drawn from a separate scope, which leaves the generator of the scope under test at its
	// start.
	const int first = CEventScope(0)._Random.GetNext();
	// The nested braces have to be skipped as a whole; if the first closing brace ended the block,
	// country, seed and province would be lost.
	CMemorySource source("colour = { 1 2 { 3 } } country = XYZ seed = 77 province = 9\n");
	scope.ReadBlock(source.Reader());
	EXPECT_EQ(scope._nProvince, 9);
	EXPECT_EQ(scope._nSeed, 77);
	EXPECT_TRUE(scope._Country.IsNull());
	// Still seeded with 0 until the holder reseeds.
	EXPECT_EQ(scope._Random.GetNext(), first);
	// A scope read back is its own THIS.
	EXPECT_EQ(scope._pThis, &scope);
}

TEST_F(EventScopeSaved, ThisThroughACopyOfACopyNamesTheFirstScope)
{
	CEventScope root(1);
	root._Country = Tag("GER");
	root._nProvince = 7;
	CEventScope copy(root);
	copy._Country = Tag("FRA");
	copy._nProvince = 3;
	CEventScope copyOfCopy(copy);
	copyOfCopy._Country = Tag("ITA");
	copyOfCopy._nProvince = 0;

	CToken key;
	key.Set(KW_this, "this");
	CEventScope child(0);
	// Going back one step only would give FRA and 3, the values of the middle scope.
	CScopeTarget(key).Resolve(child, copyOfCopy);
	EXPECT_EQ(child._Country.GetIndex(), Tag("GER").GetIndex());
	EXPECT_EQ(child._nProvince, 7);
	EXPECT_EQ(copyOfCopy.GetThisCountry().GetIndex(), Tag("GER").GetIndex());
}
