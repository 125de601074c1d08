// The diplomacy register as the save carries it: relations are read, linked into both
// countries' statuses and written back (cancelled ones dropped, kinds not built yet kept
// as read); the history is kept but not written; unknown keys are reported by name.
#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "../country/countrytesthelpers.h"
#include "../map/areatesthelpers.h"

#include "country/country.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/relation.h"
#include "log/logstream.h"

#include <gtest/gtest.h>

#include <string>

using namespace AreaTest;

namespace
{
// Body of a saved block, with the closing brace that ends the read but no opening one. It holds
// four relations: two alliances, a guarantee and a nap. The proposal is counted apart from them,
// and the alliance marked cancel = yes is the one a save drops.
const char* const SAVED =
	"history = { 1936.1.1 = { alliance = { first = \"GER\" second = \"ITA\" } } }\n"
	"alliance = { first = \"GER\" second = \"ENG\" start_date = \"1936.2.1.0\" }\n"
	"alliance = { first = \"GER\" second = \"FRA\" start_date = \"1936.2.2.0\" cancel = yes }\n"
	"guarantee = { first = \"ENG\" second = \"FRA\" start_date = \"1936.3.1.0\" }\n"
	"nap = { first = \"GER\" second = \"FRA\" start_date = \"1936.1.1.0\" balance = 1.500 }\n"
	"proposal = { actor = \"FRA\" recipient = \"ENG\" kind = \"allianceaction\" date = \"1936.3.1.0\" influence = 10.000 }\n"
	"}";

class DiplomacyRegister : public ::testing::Test
{
protected:
	void SetUp() override { m_World.Control("GGEEFF"); }

	// A status is directional: it belongs to the country in "from" and describes the one in "to",
	// so Status('E', 'F') and Status('F', 'E') are different objects. The pointer is dereferenced
	// unchecked, so both letters must name countries of the test world.
	static CDiplomacyStatus& Status(char from, char to) { return *CountryOf(from).GetRelation(TagOf(to).GetIndex()); }
	static std::string Written(const CDiplomacy& diplomacy)
	{
		return WrittenText([&](CWriter& writer) { diplomacy.Write(writer); });
	}
	static void Read(CDiplomacy& diplomacy, const std::string& text)
	{
		CMemorySource source(text, false, "save.eug");
		diplomacy.ReadBlock(source.Reader());
	}

	// Declared before the world, so it is constructed first and destroyed last.
	CountryTest::CTestEnvironment m_Environment;
	CAreaWorld m_World{6, {{1, 2}, {3, 4}, {5, 6}}};
};
}  // namespace

TEST_F(DiplomacyRegister, RelationsAreLinkedIntoBothStatusesAndWrittenBackWithoutTheCancelledOnes)
{
	CCapturedLog log;
	CDiplomacy diplomacy;
	Read(diplomacy, SAVED);
	// The message is evaluated only when the expectation fails, so front() is never called on an
	// empty list.
	EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().m_Text;
	// The cancelled alliance still counts here; it is left out on writing, not on reading.
	ASSERT_EQ(diplomacy.GetRelations().GetSize(), 4);
	EXPECT_TRUE(Status('G', 'E').HasAlliance());
	EXPECT_TRUE(Status('E', 'G').HasAlliance());
	// A guarantee has a direction: ENG is first and guarantees, FRA is second and is guaranteed,
	// and the reverse must not hold. An alliance shows the same from both sides.
	EXPECT_TRUE(Status('E', 'F').IsGuaranting());
	EXPECT_TRUE(Status('F', 'E').IsGuaranteed());
	EXPECT_FALSE(Status('E', 'F').IsGuaranteed());
	EXPECT_EQ(diplomacy.GetProposals().GetEntries().size(), 1u);
	EXPECT_FALSE(diplomacy.GetHistory().IsEmpty()) << "the history is kept";

	const std::string written = Written(diplomacy);
	// This start date occurs only in the cancelled alliance, so it identifies that relation in the
	// text.
	EXPECT_EQ(written.find("1936.2.2.0"), std::string::npos) << "the cancelled alliance is dropped\n" << written;
	EXPECT_NE(written.find("history"), std::string::npos) << "the history is written\n" << written;
	EXPECT_NE(written.find("balance"), std::string::npos) << "a kind not built yet keeps its fields\n" << written;

	CDiplomacy again;
	// Write gives the body without its closing brace, which ReadBlock needs to find the end.
	Read(again, written + "}");
	// Four relations read, less the cancelled one.
	EXPECT_EQ(again.GetRelations().GetSize(), 3);
	EXPECT_EQ(again.GetHistory().GetEntries().GetSize(), diplomacy.GetHistory().GetEntries().GetSize());
	EXPECT_EQ(Written(again), written) << "save, load, save: the same block";
}

TEST_F(DiplomacyRegister, AnUnknownKeyIsReportedByNameAndReadingGoesOn)
{
	CCapturedLog log;
	CDiplomacy diplomacy;
	// One unknown key has a block and the other a plain value, since each must be skipped whole.
	// The alliance comes last to show that reading resumes at the right place.
	Read(diplomacy, "friendship = { first = \"GER\" second = \"ENG\" } odd = 5\n"
	                "alliance = { first = \"GER\" second = \"ENG\" start_date = \"1936.2.1.0\" } }");
	EXPECT_EQ(log.Count(LOG_ERROR, "Unknown tag in diplomacy field in savegame <friendship>"), 1);
	EXPECT_EQ(log.Count(LOG_ERROR, "Unknown tag in diplomacy field in savegame <odd>"), 1);
	EXPECT_EQ(diplomacy.GetRelations().GetSize(), 1);
	EXPECT_TRUE(Status('G', 'E').HasAlliance());
}

TEST_F(DiplomacyRegister, ARemovedRelationUnlinksItselfAndIsTheCallers)
{
	CDiplomacy diplomacy;
	auto* alliance = new CAlliance();
	alliance->Set(TagOf('G'), TagOf('F'), CKyvDate("1936.5.1.0"));
	diplomacy.AddRelation(alliance);
	alliance->Apply();
	EXPECT_TRUE(Status('F', 'G').HasAlliance());
	EXPECT_FALSE(diplomacy.IsEmpty());

	// RemoveRelation takes the relation off the register's list without deleting it, and Remove
	// then clears it from both statuses. Both must come before the delete, which is left to the
	// caller.
	diplomacy.RemoveRelation(alliance);
	alliance->Remove();
	EXPECT_FALSE(Status('G', 'F').HasAlliance());
	EXPECT_FALSE(Status('F', 'G').HasAlliance());
	EXPECT_TRUE(diplomacy.GetRelations().IsEmpty());
	EXPECT_TRUE(diplomacy.IsEmpty());
	delete alliance;
}
