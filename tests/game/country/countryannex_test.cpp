// Annexation on a small world of provinces: an occupied province goes to its occupier,
// the surrender form puts the target's provinces under the enemy next to them, a country
// cannot annex itself, and every tie toward the target is cut. And the provinces handed
// over at peace: each listed once, with its receiver.

#include "map/unitbaseprovince.h"
#include "../../common/logcapture.h"
#include "../map/areatesthelpers.h"

#include "core/random.h"
#include "country/countrymessages.h"
#include "messages/messagetype.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/war.h"
#include "files/keywords.h"
#include "log/logstream.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace AreaTest;

namespace
{
class Annexation : public ::testing::Test
{
protected:
	void SetUp() override { CWarList::GetInstance().Clear(); }
	void TearDown() override { CWarList::GetInstance().Clear(); }

	// Owner and controller letters of the provinces from id 1.
	static std::string Owners(CAreaWorld& world)
	{
		std::string text;
		for (int id = 1; id <= world.GetCount(); ++id)
			text += Letter(world.Province(id).GetOwner());
		return text;
	}
	static std::string Controllers(CAreaWorld& world)
	{
		std::string text;
		for (int id = 1; id <= world.GetCount(); ++id)
			text += Letter(world.Province(id).GetController());
		return text;
	}
	static char Letter(const CCountryTag& tag)
	{
		for (char letter : std::string("GEFISUR"))
			if (TagOf(letter) == tag)
				return letter;
		return '.';
	}
};
}  // namespace

TEST_F(Annexation, AnOccupiedProvinceGoesToItsOccupierAndTheRestToTheAnnexer)
{
	CAreaWorld world(5, {{1, 2}, {2, 3}, {3, 4}, {4, 5}});
	world.Control("GGFFE");
	CountryOf('F').SetCapitals(3);
	world.Province(3).SetController(TagOf('E'));  // the capital is occupied by England
	CAreaWorld::Build();
	CountryOf('G').Annex(TagOf('F'), false);
	EXPECT_EQ(Owners(world), "GGEGE");
	EXPECT_EQ(Controllers(world), "GGEGE");
	EXPECT_FALSE(CountryOf('F').Exists());
}

namespace
{
// Keeps what the routines post.
class CKeptMessages : public CCountryMessages
{
public:
	CKeptMessages() { SetCountryMessages(this); }
	~CKeptMessages() override { SetCountryMessages(nullptr); }
	CKeptMessages(const CKeptMessages&) = delete;
	CKeptMessages& operator=(const CKeptMessages&) = delete;
	CMessageType* GetMessageType(const CString& name) override
	{
		m_Types.push_back(std::make_unique<CMessageType>(name));
		return m_Types.back().get();
	}
	bool IsSeen(const CMessageType&) override { return true; }
	void PostMessage(CMessage message) override { m_Messages.push_back(std::make_unique<CMessage>(message)); }
	std::string Value(const CMessage& message, const char* key) const
	{
		for (const SMessageToken& token : message.GetValues())
			if (token.m_Key == key)
				return token.m_Value.GetStdString();
		return "<none>";
	}
	std::vector<std::unique_ptr<CMessageType>> m_Types;
	std::vector<std::unique_ptr<CMessage>> m_Messages;
};
}  // namespace

// The news of an annexation names the annexer by its tag text and the annexed country by
// its name, at the annexed country's capital; a refused self-annexation posts nothing.
TEST_F(Annexation, TheNewsNamesTheAnnexerByItsTag)
{
	CAreaWorld world(3, {{1, 2}, {2, 3}});
	world.Control("GFF");
	CountryOf('F').SetCapitals(3);
	CAreaWorld::Build();
	CKeptMessages messages;
	CountryOf('G').Annex(TagOf('G'), false);
	EXPECT_TRUE(messages.m_Messages.empty());
	CountryOf('G').Annex(TagOf('F'), false);
	ASSERT_EQ(messages.m_Messages.size(), 1u);
	const CMessage& news = *messages.m_Messages[0];
	EXPECT_EQ(news.GetType()->GetName(), CString("ANNEX"));
	EXPECT_EQ(messages.Value(news, "ACTOR"), std::string(TagOf('G').GetTag()));
	EXPECT_EQ(messages.Value(news, "RECIPIENT"), TagOf('F').GetName().GetStdString());
	EXPECT_EQ(news.GetProvinceId(), 3);
}

TEST_F(Annexation, TheSurrenderFormPutsProvincesUnderTheEnemyNextToThem)
{
	// France holds 1, 3, 5 and 7: next to England, to England and America, to America
	// and the Soviet Union (not at war with Germany), and to the Soviet Union only.
	CAreaWorld world(7, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}});
	world.Control("FEFUFSF");
	CAreaWorld::Build();
	CAreaWorld::Relate('G', 'E', "war");
	CAreaWorld::Relate('G', 'U', "war");
	CountryOf('F').AccessStanding().GetWarPartners().RemoveAll();
	for (char partner : std::string("EUS"))
		CountryOf('F').AccessStanding().GetWarPartners().AddTail(TagOf(partner));
	// Without a map every distance is equal: the first neighbouring area wins.
	const COwnerArea* area = world.Province(3).GetOwnerArea();
	ASSERT_EQ(area->GetNeighbours().GetSize(), 2);
	const char first = Letter(area->GetNeighbours().GetHeadData()->area->GetControllerTag());
	CountryOf('G').Annex(TagOf('F'), true);
	EXPECT_EQ(Owners(world), "GEGUGSG");
	EXPECT_EQ(Controllers(world), std::string("EE") + first + "UUSG");
}

TEST_F(Annexation, WithoutWarPartnersNothingIsOccupied)
{
	CAreaWorld world(3, {{1, 2}, {2, 3}});
	world.Control("FEF");
	CAreaWorld::Build();
	CAreaWorld::Relate('G', 'E', "war");
	CountryOf('F').AccessStanding().GetWarPartners().RemoveAll();
	CountryOf('G').Annex(TagOf('F'), true);
	EXPECT_EQ(Controllers(world), "GEG");
}

TEST_F(Annexation, ACountryCannotAnnexItself)
{
	CAreaWorld world(2, {{1, 2}});
	world.Control("GF");
	CAreaWorld::Build();
	CCapturedLog log;
	CountryOf('G').Annex(TagOf('G'), true);
	EXPECT_EQ(Owners(world), "GF");
	EXPECT_EQ(log.Lines(LOG_ERROR), std::vector<std::string>{"CCountry: GER cannot annex GER\n"});
}

TEST_F(Annexation, EveryTieTowardTheTargetIsCut)
{
	CAreaWorld world(3, {{1, 2}, {2, 3}});
	world.Control("GFE");
	CAreaWorld::Build();
	CAreaWorld::Relate('E', 'F', "alliance");
	CAreaWorld::Relate('E', 'F', "guarantee");
	CWar* war = CWarList::GetInstance().StartWar(TagOf('G'), TagOf('F'), CKyvDate("1936.1.1"), false);
	war->AddDefender(TagOf('E'), false, false);
	CountryOf('G').Annex(TagOf('F'), false);
	EXPECT_FALSE(war->IsMember(TagOf('F')));
	EXPECT_TRUE(war->IsDefender(TagOf('E')));
	for (char letter : std::string("GEISU"))
	{
		const CDiplomacyStatus* status = CountryOf(letter).GetRelation(TagOf('F').GetIndex());
		SCOPED_TRACE(std::string(1, letter));
		EXPECT_FALSE(status->HasAlliance());
		EXPECT_FALSE(status->IsGuaranteed());
		EXPECT_FALSE(status->HasWar());
		EXPECT_EQ(status->GetWar(), nullptr);
	}
	EXPECT_FALSE(CountryOf('F').GetRelation(TagOf('E').GetIndex())->HasAlliance());
}

TEST_F(Annexation, UnitsInEnemyHandsChangeSidesOnAnEvenDrawAndTheRestAreDestroyed)
{
	// Divisions stand in England's province 2; one more stands in the Soviet Union's 3
	// (not at war with Germany) and an air group is based in England's 2.
	CAreaWorld world(3, {{1, 2}, {2, 3}});
	world.Control("FES");
	CAreaWorld::Build();
	CAreaWorld::Relate('G', 'E', "war");
	CCountry& france = CountryOf('F');
	france.AccessStanding().GetWarPartners().RemoveAll();
	france.AccessStanding().GetWarPartners().AddTail(TagOf('E'));
	france.AccessStanding().GetWarPartners().AddTail(TagOf('S'));
	constexpr int DIVISIONS = 12;
	for (int index = 0; index < DIVISIONS; ++index)
	{
		CUnit* division = new CUnit(GetOrAddKeywordId(CString("division")));
		division->SetLocation(2);
		france.AddUnit(division);
	}
	CUnit* elsewhere = new CUnit(GetOrAddKeywordId(CString("division")));
	elsewhere->SetLocation(3);
	france.AddUnit(elsewhere);
	CUnit* air = new CUnit(GetOrAddKeywordId(CString("air")));
	air->SetLocation(1);
	air->JoinBase(CProvince::FindById(2)->GetAirBaseUnits());
	france.AddUnit(air);

	// One draw per unit with a taker, in unit order: an even one hands the unit over.
	SetGameRandomSeed(11);
	SeedGameRandom();
	int evens = 0;
	for (int index = 0; index < DIVISIONS + 1; ++index)
		evens += GetRandomInteger(0, 0) % 2 == 0 ? 1 : 0;
	ASSERT_GT(evens, 0) << "the seed hands some units over";
	ASSERT_LT(evens, DIVISIONS + 1) << "and destroys others";
	SetGameRandomSeed(11);
	SeedGameRandom();
	const int before = CountryOf('E').GetUnits().GetSize();
	CountryOf('G').Annex(TagOf('F'), true);
	EXPECT_EQ(GetGameRandomCount(), DIVISIONS + 1) << "no draw for the unit without a taker";
	EXPECT_TRUE(france.GetUnits().IsEmpty());
	std::vector<CUnit*> taken;
	for (CUnit* unit : CountryOf('E').GetUnits())
		taken.push_back(unit);
	EXPECT_EQ(static_cast<int>(taken.size()) - before, evens);
	for (size_t index = static_cast<size_t>(before); index < taken.size(); ++index)
	{
		EXPECT_EQ(taken[index]->GetOwner(), TagOf('E'));
		CountryOf('E').RemoveUnit(taken[index]);
		delete taken[index];
	}
}

namespace
{
struct SHandoverCase
{
	const char* m_Name;
	char m_Controller;
	const char* m_Cores;
	char m_Receiver;  // '.' when not listed
};
}  // namespace

TEST_F(Annexation, PeaceHandsEachOccupiedProvinceOnceToTheRightReceiver)
{
	// Germany and Italy attack France and England; France makes peace with Germany.
	const SHandoverCase cases[] = {
		{"held by the enemy, its core", 'G', "FG", 'G'},
		{"held by the enemy, cores of its side", 'G', "GI", 'G'},
		{"held by an ally of the enemy, its core", 'I', "FI", 'I'},
		{"held by an ally, only our core", 'I', "F", '.'},
		{"not occupied", 'F', "G", '.'},
		{"held by a third country", 'S', "G", '.'},
		{"held by an ally, two claimants", 'I', "GI", 'G'},
	};
	const int count = static_cast<int>(std::size(cases));
	std::vector<std::pair<int, int>> links;
	for (int id = 1; id < count; ++id)
		links.push_back({id, id + 1});
	CAreaWorld world(count, links);
	world.Control(std::string(static_cast<size_t>(count), 'F'));
	for (int id = 1; id <= count; ++id)
	{
		const SHandoverCase& test = cases[id - 1];
		world.Province(id).SetController(TagOf(test.m_Controller));
		for (const char* core = test.m_Cores; *core != '\0'; ++core)
			world.Province(id).AddCore(TagOf(*core));
	}
	CWar* war = CWarList::GetInstance().StartWar(TagOf('G'), TagOf('F'), CKyvDate("1936.1.1"), false);
	war->AddAttacker(TagOf('I'), false, false);
	war->AddDefender(TagOf('E'), false, false);

	const std::vector<int> handed = CountryOf('F').CollectPeaceHandover(TagOf('G'));
	std::vector<int> expected;
	for (int id = 1; id <= count; ++id)
	{
		const SHandoverCase& test = cases[id - 1];
		SCOPED_TRACE(test.m_Name);
		if (test.m_Receiver == '.')
			continue;
		expected.push_back(id);
		EXPECT_EQ(world.Province(id).GetPeaceRecipient(), TagOf(test.m_Receiver));
	}
	EXPECT_EQ(handed, expected);
	// Not at war with America: nothing changes hands.
	EXPECT_TRUE(CountryOf('F').CollectPeaceHandover(TagOf('U')).empty());
}
