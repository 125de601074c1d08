// The effects that run their children elsewhere or only sometimes: over countries,
// provinces, neighbours and regions, in an entered scope, by chance and by weight; on the
// small world of the condition tests. A recording child notes where it ran and, when
// asked, the next number of its scope's generator.

#include "../triggers/triggertesthelpers.h"

#include "../../common/logcapture.h"

#include "defs/flags.h"
#include "effects/scopeeffects.h"
#include "effects/scripteffect.h"
#include "map/region.h"
#include "text/textdatabase.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// One run of the recording child. The defaulted equality compares all three members, so a test can
// check a whole list of visits, with its order, in a single EXPECT_EQ.
struct SVisit
{
	int m_Country;
	int m_Province;
	// The number drawn during the visit, or 0 when the recorder was told not to draw. Expected
	// visits of a recorder that doesn't draw therefore end in 0.
	uint32_t m_Draw;
	bool operator==(const SVisit& other) const = default;
};

// Stands in for a real child effect and shows which scope the parent handed down. It holds the
// vector by reference, so the vector has to outlive the effect tree.
class CRecordingEffect : public CScriptEffect
{
public:
	CRecordingEffect(std::vector<SVisit>& visits, bool draw) : m_Visits(visits), m_bDraw(draw) {}
	int Execute(CEventScope& scope, int) const override
	{
		// With m_bDraw set, each visit takes exactly one number and so moves the scope's generator
		// on by one. Later effects in the same scope then see the next number, which the tests use
		// to tell a shared generator from a copied one.
		m_Visits.push_back({scope._Country.GetIndex(), scope._nProvince,
		                    m_bDraw ? static_cast<uint32_t>(scope._Random.GetNext()) : 0u});
		return 1;
	}

private:
	std::vector<SVisit>& m_Visits;
	bool m_bDraw;
};

class CScopeEffects : public CTriggerWorld
{
protected:
	void TearDown() override
	{
		// Clears the flags a test has set, before the base class takes down the world the
		// provinces belong to.
		for (const auto& province : m_Provinces)
			province->GetFlags().RemoveAll();
		CTriggerWorld::TearDown();
	}

	// Parses the text as the inside of one block, so the statements become the children of the
	// returned root in the order they were written. The end of the text ends the block; no closing
	// brace is needed.
	static std::unique_ptr<CScriptEffect> Read(const std::string& statements, const char* file = "test.txt")
	{
		auto root = std::make_unique<CScriptEffect>();
		CMemorySource source(statements, false, file);
		root->ReadBlock(source.Reader());
		return root;
	}
	// The first statement's effect, with a recording child added to it.
	template <class TEffect>
	TEffect& WithRecorder(CScriptEffect& root, bool draw = false)
	{
		auto* effect = dynamic_cast<TEffect*>(root.GetHeadData());
		EXPECT_NE(effect, nullptr);
		effect->AddTail(new CRecordingEffect(m_Visits, draw));
		return *effect;
	}
	// Tests that predict draws pass their own seed and give the same seed to DrawsOf; the others
	// can keep the default, since their results don't hang on a draw.
	static CEventScope ScopeOf(const char* tag, int province = 0, int seed = 1)
	{
		CEventScope scope(seed);
		scope._Country = Tag(tag);
		scope._nProvince = province;
		return scope;
	}
	// The draws a fresh generator with the seed makes first.
	static std::vector<uint32_t> DrawsOf(int seed, int count)
	{
		// Uses a scope of its own, so looking ahead at the numbers leaves the generator of the
		// scope under test where it was.
		CEventScope scope(seed);
		std::vector<uint32_t> draws;
		for (int index = 0; index < count; ++index)
			draws.push_back(static_cast<uint32_t>(scope._Random.GetNext()));
		return draws;
	}
	// Keeps the order of the visits, so comparing the result also checks the order in which an
	// effect walks its targets.
	std::vector<int> Provinces() const
	{
		std::vector<int> provinces;
		for (const SVisit& visit : m_Visits)
			provinces.push_back(visit.m_Province);
		return provinces;
	}
	std::vector<int> Countries() const
	{
		std::vector<int> countries;
		for (const SVisit& visit : m_Visits)
			countries.push_back(visit.m_Country);
		return countries;
	}

	std::vector<SVisit> m_Visits;
};
}  // namespace

TEST_F(CScopeEffects, EveryKeywordOfTheFamilyReadsIntoItsClassWithoutAWarning)
{
	CCapturedLog log;
	const auto root = Read("any_country = { limit = { tag = FRA } }\nrandom_country = { }\nany_owned = { }\n"
	                       "random_owned = { }\nany_neighbor_province = { }\nrandom_neighbor_province = { }\n"
	                       "random_empty_neighbor_province = { }\nany_neighbor_country = { }\n"
	                       "random = { chance = 30 }\nrandom_list = { 10 = { } }\nowner = { }\nGER = { }\n");
	// In the order of the statements above. The last two are the same class: a named scope such as
	// owner and a country tag are both read as a context.
	const std::vector<const char*> classes = {
	    "CAnyCountryEffect", "CRandomCountryEffect", "CAnyOwnedEffect", "CRandomOwnedEffect",
	    "CAnyNeighborProvinceEffect", "CRandomNeighborProvinceEffect", "CRandomEmptyNeighborProvinceEffect",
	    "CAnyNeighborCountryEffect", "CRandomEffect", "CRandomListEffect", "CContextEffect", "CContextEffect"};
	ASSERT_EQ(root->GetSize(), static_cast<int>(classes.size()));
	auto it = root->begin();
	for (const char* expected : classes)
	{
		const CScriptEffect& effect = **it++;
		// The text from typeid differs between compilers and may carry extra characters around the
		// class name, so the name is searched for rather than compared. The reference to a
		// polymorphic object makes typeid give the class of the object, not CScriptEffect.
		EXPECT_NE(std::string(typeid(effect).name()).find(expected), std::string::npos) << expected;
	}
	// The limit's one trigger is kept apart from the effect's children and is reached through
	// GetLimit.
	EXPECT_EQ(static_cast<const CMultipleTargetEffect*>(root->GetHeadData())->GetLimit().GetSize(), 1);
	// Position 8, counted from 0, is the random statement; its chance is stored as a value of the
	// effect.
	EXPECT_EQ(static_cast<const CRandomEffect*>(*std::next(root->begin(), 8))->GetChance(), 30);
	EXPECT_TRUE(log.Lines(LOG_ERROR).empty());
	EXPECT_EQ(log.Count(LOG_SETUP, "Warning"), 0);
}

TEST_F(CScopeEffects, ARandomListPicksTheFirstEntryWhoseRunningSumIsAboveTheDraw)
{
	const auto root = Read("random_list = { 50 = { } 50 = { } }\n"
	                       "random_list = { 0 = { } 30 = { } 0 = { } 70 = { } }\n"
	                       "random_list = { 0 = { } 0 = { } }\n");
	auto it = root->begin();
	const auto& even = static_cast<const CRandomListEffect&>(**it++);
	const auto& zeros = static_cast<const CRandomListEffect&>(**it++);
	const auto& none = static_cast<const CRandomListEffect&>(**it);
	EXPECT_EQ(even.GetTotalWeight(), 100);
	// The draw is first reduced modulo the total weight, here 100 for both lists. The sums of the
	// second list run 0, 30, 30, 100: a draw of 29 stops at entry 1, while 30 is above neither 30
	// and goes on to entry 3, so an entry of weight 0 can't be picked. 149 counts as 49.
	// 4294967295 leaves 95 and checks that the draw is treated as unsigned; as a signed -1 it
	// would leave a negative remainder.
	const struct
	{
		uint32_t m_Draw;
		int m_Even;
		int m_Zeros;
	} table[] = {{0, 0, 1}, {29, 0, 1}, {30, 0, 3}, {49, 0, 3}, {50, 1, 3}, {99, 1, 3}, {100, 0, 1}, {149, 0, 3},
	             {150, 1, 3}, {4294967295u, 1, 3}};
	for (const auto& row : table)
	{
		EXPECT_EQ(even.PickEntry(row.m_Draw), row.m_Even) << row.m_Draw;
		EXPECT_EQ(zeros.PickEntry(row.m_Draw), row.m_Zeros) << row.m_Draw;
		// A total of 0 gives no entry for whatever draw, and there must be no division by that
		// total.
		EXPECT_EQ(none.PickEntry(row.m_Draw), -1) << row.m_Draw;
	}
}

TEST_F(CScopeEffects, ARandomListRunsTheDrawnEntryInTheScopeAndDrawsNothingWithoutWeight)
{
	auto root = Read("random_list = { 50 = { } 50 = { } }\nrandom_list = { 0 = { } }\n");
	std::vector<SVisit> first;
	std::vector<SVisit> second;
	auto& list = static_cast<CRandomListEffect&>(*root->GetHeadData());
	list.GetHeadData()->AddTail(new CRecordingEffect(first, false));
	// The second entry's recorder draws, the first one's doesn't. That lets the test see whether
	// the entry works on the scope's own generator or on a copy of it.
	list.GetTailData()->AddTail(new CRecordingEffect(second, true));
	// The entry of weight 0 reports into the first list as well. If it ever ran, that list would
	// hold one visit too many, whichever entry the other list had picked.
	static_cast<CScriptEffect*>(root->GetTailData())->GetHeadData()->AddTail(new CRecordingEffect(first, false));

	// Seeds whose first draws fall on either side of the boundary, 49 and 50 included.
	bool saw49 = false;
	bool saw50 = false;
	// Runs at least seeds 1 to 40, then goes on until remainders of both 49 and 50 have turned up.
	// The bound of 5000 ends the search if they don't, and the check after the loop then fails.
	for (int seed = 1; seed < 5000 && (seed <= 40 || !saw49 || !saw50); ++seed)
	{
		const std::vector<uint32_t> draws = DrawsOf(seed, 3);
		saw49 = saw49 || draws[0] % 100 == 49;
		saw50 = saw50 || draws[0] % 100 == 50;
		first.clear();
		second.clear();
		CEventScope scope = ScopeOf("GER", 2, seed);
		root->Execute(scope, 0);
		// Two weights of 50 split the remainders into 0 to 49 and 50 to 99, so 49 still belongs to
		// the first entry and 50 is the first to reach the second.
		const bool firstEntry = draws[0] % 100 < 50;
		ASSERT_EQ(first.size(), firstEntry ? 1u : 0u) << seed;
		ASSERT_EQ(second.size(), firstEntry ? 0u : 1u) << seed;
		if (!firstEntry)
		{
			EXPECT_EQ(second[0], (SVisit{Tag("GER").GetIndex(), 2, draws[1]})) << "the scope itself goes on drawing";
		}
		// The list of weight 0 drew nothing.
		EXPECT_EQ(static_cast<uint32_t>(scope._Random.GetNext()), draws[firstEntry ? 1 : 2]);
	}
	EXPECT_TRUE(saw49 && saw50);
}

TEST_F(CScopeEffects, ARandomListSkipsKeysThatAreNoWeightWithTheirWholeValue)
{
	const auto root = Read("random_list = { foo = { set_country_flag = x } 5 = { } bar = 3 7 = { } }\n"
	                       "set_country_flag = after\n");
	// The reader must pass over foo's block up to its own closing brace. Were that brace taken for
	// the end of the list, the root wouldn't hold exactly these two statements.
	ASSERT_EQ(root->GetSize(), 2);
	const auto& list = static_cast<const CRandomListEffect&>(*root->GetHeadData());
	EXPECT_EQ(list.GetSize(), 2);
	// The weights 5 and 7 remain. The 3 after bar is skipped as a value, so it neither adds to the
	// sum nor is taken for the weight of the next entry.
	EXPECT_EQ(list.GetTotalWeight(), 12);
}

TEST_F(CScopeEffects, RandomRunsItsChildrenWhenTheDrawIsBelowTheChanceAndAlwaysDraws)
{
	// The ends of the range and a value beyond it: the remainder lies between 0 and 99, so 0 never
	// runs the children, while 100 and 250 run them each time.
	for (const char* chance : {"0", "30", "100", "250"})
	{
		auto root = Read(std::string("random = { chance = ") + chance + " }\n");
		WithRecorder<CRandomEffect>(*root);
		const int percent = std::stoi(chance);
		for (int seed = 1; seed <= 40; ++seed)
		{
			m_Visits.clear();
			const std::vector<uint32_t> draws = DrawsOf(seed, 3);
			CEventScope scope = ScopeOf("GER", 0, seed);
			root->Execute(scope, 0);
			root->Execute(scope, 0);
			// Each of the two runs is decided by its own draw. With a chance of 30 a remainder of
			// 29 runs the children and 30 doesn't.
			const size_t expected = (draws[0] % 100 < static_cast<uint32_t>(percent) ? 1u : 0u) +
			                        (draws[1] % 100 < static_cast<uint32_t>(percent) ? 1u : 0u);
			ASSERT_EQ(m_Visits.size(), expected) << chance << " " << seed;
			// Two runs must have used two numbers even where the outcome was certain, at 0 or 100,
			// so that the chance doesn't shift what later effects draw.
			EXPECT_EQ(static_cast<uint32_t>(scope._Random.GetNext()), draws[2]) << "one draw a run";
		}
	}
}

TEST_F(CScopeEffects, TheLimitFiltersTheTargetsOfAnIteratingEffect)
{
	m_Provinces[2]->GetFlags().SetFlag("marked");
	m_Provinces[6]->GetFlags().SetFlag("marked");
	// GER owns 1, 2 and 6. The limit is tested in each of these provinces, not in the scope's
	// province 3, so the unmarked 1 drops out.
	auto owned = Read("any_owned = { limit = { has_province_flag = marked } }\n");
	WithRecorder<CAnyOwnedEffect>(*owned);
	CEventScope scope = ScopeOf("GER", 3);
	owned->Execute(scope, 0);
	EXPECT_EQ(Provinces(), (std::vector<int>{2, 6}));
	// Entering an owned province changes only the province of the scope; the country stays the one
	// the effect started with.
	EXPECT_EQ(Countries(), (std::vector<int>{Tag("GER").GetIndex(), Tag("GER").GetIndex()}));

	// Every country but the scope's own, those without provinces too (USA owns none).
	m_Visits.clear();
	auto countries = Read("any_country = { limit = { NOT = { tag = ITA } } }\n");
	WithRecorder<CAnyCountryEffect>(*countries);
	scope = ScopeOf("GER", 3);
	countries->Execute(scope, 0);
	std::vector<int> expected;
	for (const char* tag : {"ENG", "FRA", "SOV", "USA", "REB"})
		expected.push_back(Tag(tag).GetIndex());
	// The country with index 0 takes part too and is visited first. ITA is missing because of the
	// limit, GER because it is the scope's own country.
	expected.insert(expected.begin(), 0);
	EXPECT_EQ(Countries(), expected);
	EXPECT_EQ(Provinces(), std::vector<int>(expected.size(), 3)) << "the province stays the scope's";

	// Neighbours without an owner are passed over; a neighbour country is never itself.
	m_Visits.clear();
	auto neighbours = Read("any_neighbor_province = { }\n");
	WithRecorder<CAnyNeighborProvinceEffect>(*neighbours);
	scope = ScopeOf("FRA", 3);
	neighbours->Execute(scope, 0);
	EXPECT_EQ(Provinces(), (std::vector<int>{2})) << "3 borders 2 (GER) and 4 (nobody's)";
}

TEST_F(CScopeEffects, AnyOwnedStartsEveryProvinceFromTheScopesGeneratorAndNeighboursShareOne)
{
	auto owned = Read("any_owned = { }\n");
	WithRecorder<CAnyOwnedEffect>(*owned, true);
	CEventScope scope = ScopeOf("GER", 0, 9);
	owned->Execute(scope, 0);
	const std::vector<uint32_t> draws = DrawsOf(9, 3);
	ASSERT_EQ(m_Visits.size(), 3u);
	// Each of the three provinces gets the first number of the seed. A draw made in one province
	// therefore doesn't change what the next one sees.
	for (const SVisit& visit : m_Visits)
		EXPECT_EQ(visit.m_Draw, draws[0]);

	m_Visits.clear();
	auto neighbours = Read("any_neighbor_province = { }\n");
	WithRecorder<CAnyNeighborProvinceEffect>(*neighbours, true);
	scope = ScopeOf("GER", 1, 9);
	neighbours->Execute(scope, 0);
	// Here the second neighbour gets the second number, because the visits go on with one
	// generator. The scope was built anew with seed 9, so the draws worked out above still apply.
	EXPECT_EQ(m_Visits, (std::vector<SVisit>{{Tag("GER").GetIndex(), 2, draws[0]}, {Tag("GER").GetIndex(), 6, draws[1]}}));
}

TEST_F(CScopeEffects, RandomOwnedDrawsFromTheScopesOwnGenerator)
{
	auto root = Read("random_owned = { }\n");
	WithRecorder<CRandomOwnedEffect>(*root);
	// The order matters: the pick is the first draw modulo 3, used as an index into this list. A
	// draw of 7 leaves 1 and picks province 2.
	const std::vector<int> owned = {1, 2, 6};
	std::vector<int> picks;
	for (int seed = 1; seed <= 30; ++seed)
	{
		m_Visits.clear();
		CEventScope scope = ScopeOf("GER", 0, seed);
		root->Execute(scope, 0);
		ASSERT_EQ(m_Visits.size(), 1u);
		EXPECT_EQ(m_Visits[0].m_Province, owned[DrawsOf(seed, 1)[0] % 3]) << seed;
		picks.push_back(m_Visits[0].m_Province);
		// The same seed, the same pick.
		m_Visits.clear();
		CEventScope again = ScopeOf("GER", 0, seed);
		root->Execute(again, 0);
		EXPECT_EQ(m_Visits[0].m_Province, picks.back());
	}
	// Thirty seeds must not all lead to one province; a pick that ignored the draw would fail
	// here.
	EXPECT_NE(std::count(picks.begin(), picks.end(), picks.front()), static_cast<long>(picks.size()));

	// Without a candidate nothing runs and nothing is drawn.
	m_Visits.clear();
	CEventScope nobody = ScopeOf("USA", 0, 4);
	root->Execute(nobody, 0);
	EXPECT_TRUE(m_Visits.empty());
	// The first number of seed 4 is still to come, so the run without a candidate has left the
	// generator alone.
	EXPECT_EQ(static_cast<uint32_t>(nobody._Random.GetNext()), DrawsOf(4, 1)[0]);
}

TEST_F(CScopeEffects, RandomCountryPicksOnlyOtherCountriesWithProvinces)
{
	auto root = Read("random_country = { }\n");
	WithRecorder<CRandomCountryEffect>(*root);
	// The countries left once GER, as the scope's own, and those without provinces are dropped.
	// Their order counts, since the draw modulo 2 indexes this list.
	const std::vector<int> candidates = {Tag("FRA").GetIndex(), Tag("ITA").GetIndex()};
	for (int seed = 1; seed <= 20; ++seed)
	{
		m_Visits.clear();
		CEventScope scope = ScopeOf("GER", 5, seed);
		root->Execute(scope, 0);
		ASSERT_EQ(m_Visits.size(), 1u);
		EXPECT_EQ(m_Visits[0], (SVisit{candidates[DrawsOf(seed, 1)[0] % 2], 5, 0}));
	}
}

TEST_F(CScopeEffects, AContextKeyRunsItsChildrenInTheScopeItNames)
{
	// Each row starts from a country and a province and gives the visit expected. Entering a
	// country resets the province to 0 and entering a province resets the country to 0, so nothing
	// of the outer scope shows through. An empty list means that the children must not run.
	const struct
	{
		const char* m_Key;
		const char* m_Country;
		int m_Province;
		std::vector<SVisit> m_Expected;
	} table[] = {
	    {"owner", "FRA", 2, {{Tag("GER").GetIndex(), 0, 0}}},
	    {"ITA", "GER", 2, {{Tag("ITA").GetIndex(), 0, 0}}},
	    {"capital_scope", "GER", 3, {{0, 1, 0}}},
	    {"4", "GER", 3, {{0, 4, 0}}},
	    {"ally", "FRA", 3, {}},   // FRA has no allies
	    {"blorp", "GER", 3, {}},  // no target at all
	};
	for (const auto& row : table)
	{
		m_Visits.clear();
		auto root = Read(std::string(row.m_Key) + " = { }\n");
		WithRecorder<CContextEffect>(*root);
		CEventScope scope = ScopeOf(row.m_Country, row.m_Province);
		root->Execute(scope, 0);
		EXPECT_EQ(m_Visits, row.m_Expected) << row.m_Key;
	}
}

TEST_F(CScopeEffects, AProvinceNumberOutsideTheMapEntersProvinceZeroWithAnErrorLine)
{
	CCapturedLog log;
	auto root = Read("9000 = { }\n");
	WithRecorder<CContextEffect>(*root);
	CEventScope scope = ScopeOf("GER", 2);
	root->Execute(scope, 0);
	// Unlike a key without a target, a number beyond the map still runs the children, in province
	// 0 and with country 0. Such a statement isn't skipped, it only logs an error.
	EXPECT_EQ(m_Visits, (std::vector<SVisit>{{0, 0, 0}}));
	EXPECT_EQ(log.Lines(LOG_ERROR), std::vector<std::string>{"Province id 9000 of '9000' is out of range\n"});
}

TEST_F(CScopeEffects, ARegionRunsItsChildrenInEachOfItsProvinces)
{
	CRegion region(CString("rhineland"));
	// Added out of numerical order on purpose of the check below: the visits must follow the
	// region's list, 6 before 1. Province 3 isn't GER's and falls to the limit.
	for (int id : {6, 1, 3})
		region.AddTail(id);
	CRegionScopeEffect effect(&region);
	// The text starts behind the opening brace, because ReadBlock reads the inside of a block up
	// to its closing brace.
	CMemorySource source("limit = { owned_by = GER } }", false, "test.txt");
	effect.ReadBlock(source.Reader());
	effect.AddTail(new CRecordingEffect(m_Visits, false));
	CEventScope scope = ScopeOf("FRA", 2);
	effect.Execute(scope, 0);
	EXPECT_EQ(Provinces(), (std::vector<int>{6, 1}));
	// The scope's country is FRA while the visited provinces are GER's, which shows that the
	// effect doesn't switch to the owner.
	EXPECT_EQ(Countries(), (std::vector<int>{Tag("FRA").GetIndex(), Tag("FRA").GetIndex()}));
}

TEST_F(CScopeEffects, DescriptionsShowWhatTheRunWouldDo)
{
	SetTextDatabase(new CTextDatabase());
	auto root = Read("random_list = { 75 = { } 25 = { } }\n");
	CEventScope scope = ScopeOf("GER", 2);
	// Without texts the keys stand for themselves; the shares are whole percentages.
	const std::string text = root->GetDescription(scope, 0, CString(), 0).GetStdString();
	// The heading of the list comes first, then a pair of RANDOM_EFFECT and NO_EFFECT for each of
	// the two entries; the empty entries still show a line of their own.
	EXPECT_EQ(text, "RANDOM_LIST_EFFECTRANDOM_EFFECTNO_EFFECTRANDOM_EFFECTNO_EFFECT\n");

	// A context of another country heads its children's lines with the tag; one whose
	// children show nothing shows nothing.
	auto context = Read("FRA = { random_list = { 1 = { } } }\nITA = { }\n");
	const std::string entered = context->GetDescription(scope, 0, CString(), 0).GetStdString();
	EXPECT_EQ(entered.find("(FRA): \n"), 0u);
	EXPECT_EQ(entered.find("ITA"), std::string::npos);
}

TEST_F(CScopeEffects, RandomNeighboursAreOwnedLandOrEmptyWater)
{
	// Province 3 borders 2, which GER owns, and 4, which nobody owns. With 4 turned into water
	// each of the two effects has exactly one candidate, so the result is the same for each seed.
	m_Templates[4]->SetLand(false);
	auto owned = Read("random_neighbor_province = { }\n");
	WithRecorder<CRandomNeighborProvinceEffect>(*owned);
	auto empty = Read("random_empty_neighbor_province = { }\n");
	WithRecorder<CRandomEmptyNeighborProvinceEffect>(*empty);
	for (int seed = 1; seed <= 10; ++seed)
	{
		CEventScope scope = ScopeOf("FRA", 3, seed);
		owned->Execute(scope, 0);
		empty->Execute(scope, 0);
	}
	// Turned back before the second half, which needs province 4 as land without an owner.
	m_Templates[4]->SetLand(true);
	// Both effects record into the same list, so the ten rounds alternate between the owned
	// neighbour and the empty one.
	EXPECT_EQ(Provinces(), (std::vector<int>{2, 4, 2, 4, 2, 4, 2, 4, 2, 4, 2, 4, 2, 4, 2, 4, 2, 4, 2, 4}));
	// Land without an owner is no empty neighbour.
	m_Visits.clear();
	CEventScope scope = ScopeOf("FRA", 3);
	empty->Execute(scope, 0);
	EXPECT_TRUE(m_Visits.empty());
}
