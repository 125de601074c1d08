// Orders of battle read from the history folder in each mod mode, the hand-over of a
// formation's units, the change of tag, the checked capital ids, the acting capital and
// the leader order.

#include "countrytesthelpers.h"

#include "../../common/tempfolder.h"
#include "../effects/missionhelpers.h"
#include "../map/areatesthelpers.h"
#include "../history/historytext.h"
#include "history/provincehistory.h"

#include "defs/directorysettings.h"
#include "history/countryhistory.h"
#include "log/logsinks.h"
#include "platform/posixsysteminterface.h"
#include "units/unit.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace CountryTest;

namespace
{
void WriteFile(const std::filesystem::path& path, const std::string& text)
{
	std::filesystem::create_directories(path.parent_path());
	std::ofstream(path) << text;
}

// The names of the country's units, in list order.
std::vector<std::string> UnitNames(CCountry& country)
{
	std::vector<std::string> names;
	for (const CUnit* unit : country.GetUnits())
		names.push_back(unit->GetName().GetStdString());
	return names;
}

void DeleteUnits(CCountry& country)
{
	std::vector<CUnit*> units(country.GetUnits().begin(), country.GetUnits().end());
	country.GetUnits().RemoveAll();
	for (CUnit* unit : units)
		delete unit;
}

// A game folder with order-of-battle files in the game's history folder and in the
// mod "m", entered as the working folder.
class OrderOfBattle : public CountryFixture
{
protected:
	void SetUp() override
	{
		CountryFixture::SetUp();
		SetSystemInterface(&m_System);
		const auto division = [](const char* origin) {
			return std::string("division = { name = \"") + origin + "\" location = 1 }\n";
		};
		WriteFile(m_Folder.GetPath() / "history/units/base_only.txt", division("base"));
		WriteFile(m_Folder.GetPath() / "history/units/both.txt", division("base"));
		WriteFile(m_Folder.GetPath() / "mod/m/history/units/both.txt", division("mod"));
		WriteFile(m_Folder.GetPath() / "mod/m/history/units/mod_only.txt", division("mod"));
		WriteFile(m_Folder.GetPath() / "secret.txt", division("outside"));
		m_Previous = std::filesystem::current_path();
		std::filesystem::current_path(m_Folder.GetPath());
		CDirectorySettings::Create();
	}
	void TearDown() override
	{
		DeleteUnits(Country("GER"));
		DeleteUnits(Country("REB"));
		CDirectorySettings::DestroyInstance();
		std::filesystem::current_path(m_Previous);
		SetSystemInterface(nullptr);
		CountryFixture::TearDown();
	}
	// Loads the mod with the history folder in the mode (0: no mod).
	void UseMode(int mode)
	{
		CDirectorySettings::Create();
		if (mode == FOLDER_MODE_GAME)
			return;
		WriteFile(m_Folder.GetPath() / "mod/m.mod", mode == FOLDER_MODE_REPLACE ? "replace = history\n" : "extend = history\n");
		ASSERT_TRUE(CDirectorySettings::GetInstance()->LoadMod("m"));
		ASSERT_EQ(CDirectorySettings::GetInstance()->GetFolderMode(FOLDER_HISTORY), mode);
	}

	CTempFolder m_Folder{"oob"};
	std::filesystem::path m_Previous;
	CPosixSystemInterface m_System;
};
}  // namespace

// Mode 0 reads the game's file, mode 1 the mod's, mode 2 the mod's where it has one.
TEST_F(OrderOfBattle, FileComesFromTheFolderTheModeNames)
{
	struct SCase
	{
		int m_Mode;
		const char* m_File;
		std::vector<std::string> m_Read;
	};
	const SCase cases[] = {
		{FOLDER_MODE_GAME, "base_only.txt", {"base"}},   {FOLDER_MODE_GAME, "mod_only.txt", {}},
		{FOLDER_MODE_GAME, "both.txt", {"base"}},        {FOLDER_MODE_REPLACE, "base_only.txt", {}},
		{FOLDER_MODE_REPLACE, "mod_only.txt", {"mod"}},  {FOLDER_MODE_REPLACE, "both.txt", {"mod"}},
		{FOLDER_MODE_EXTEND, "base_only.txt", {"base"}}, {FOLDER_MODE_EXTEND, "mod_only.txt", {"mod"}},
		{FOLDER_MODE_EXTEND, "both.txt", {"mod"}},
	};
	CCountry& germany = Country("GER");
	germany.AddOwnedProvince(1);
	for (const SCase& test : cases)
	{
		UseMode(test.m_Mode);
		germany.SetOOBFile(test.m_File);
		CLogCapture log;
		germany.LoadOOB();
		EXPECT_EQ(UnitNames(germany), test.m_Read) << "mode " << test.m_Mode << " " << test.m_File;
		EXPECT_TRUE(log.GetAllText(LOG_ERROR).IsEmpty()) << log.GetAllText(LOG_ERROR).GetStdString();
		DeleteUnits(germany);
	}
}

// Nothing is read without a file name, without provinces (the rebels excepted), or from
// a name that leaves the units folder, which is reported.
TEST_F(OrderOfBattle, ConditionsAndRefusedNames)
{
	UseMode(FOLDER_MODE_GAME);
	CCountry& germany = Country("GER");
	germany.SetOOBFile("base_only.txt");
	germany.LoadOOB();
	EXPECT_TRUE(UnitNames(germany).empty()) << "no province";
	CCountry& rebels = Country("REB");
	rebels.SetOOBFile("base_only.txt");
	rebels.LoadOOB();
	EXPECT_EQ(UnitNames(rebels), std::vector<std::string>{"base"});

	germany.AddOwnedProvince(1);
	germany.SetOOBFile("");
	germany.LoadOOB();
	germany.SetOOBFile("missing.txt");
	germany.LoadOOB();
	EXPECT_TRUE(UnitNames(germany).empty());
	for (const char* name : {"../../secret.txt", "..\\..\\secret.txt", "a/../../../secret.txt", "/etc/passwd", "\\x.txt", "C:secret.txt"})
	{
		CLogCapture log;
		germany.SetOOBFile(name);
		germany.LoadOOB();
		EXPECT_TRUE(UnitNames(germany).empty()) << name;
		EXPECT_EQ(log.GetAllText(LOG_ERROR).GetStdString(),
		          std::string("Error: the order-of-battle file '") + name +
		              "' of GER is not a plain name below the units folder; it is not read\n");
	}
}

// The game's sample data: the history names each country's file and the test mod
// extends the history folder with England's own.
TEST(OrderOfBattleData, SampleHistoryAndModNameTheFiles)
{
	const std::string data = ZORV_DATA;
	EXPECT_TRUE(std::filesystem::exists(data + "/history/units/germany.txt"));
	EXPECT_FALSE(std::filesystem::exists(data + "/mod/testmod/history/units/germany.txt"));
	EXPECT_TRUE(std::filesystem::exists(data + "/history/units/england.txt"));
	EXPECT_TRUE(std::filesystem::exists(data + "/mod/testmod/history/units/england.txt"));
	std::ifstream mod(data + "/mod/testmod.mod");
	const std::string text((std::istreambuf_iterator<char>(mod)), std::istreambuf_iterator<char>());
	EXPECT_NE(text.find("extend = history"), std::string::npos);
}

namespace
{
// Units of the test world, deleted at the end.
struct SUnits
{
	CUnit& Make(const char* keyword, const char* name, CCountry& owner, int location = 1)
	{
		m_Units.push_back(std::make_unique<CUnit>(GetKeywordId(keyword)));
		CUnit& unit = *m_Units.back();
		unit.SetName(name);
		unit.SetLocation(location);
		owner.AddUnit(&unit);
		return unit;
	}
	~SUnits()
	{
		for (const auto& unit : m_Units)
			if (CCountry* owner = unit->GetOwner().GetCountry())
				owner->RemoveUnit(unit.get());
	}
	std::vector<std::unique_ptr<CUnit>> m_Units;
};

std::vector<std::string> ChildNames(const CUnit& unit)
{
	std::vector<std::string> names;
	for (const CUnit* child : unit.GetChildren())
		names.push_back(child->GetName().GetStdString());
	return names;
}
}  // namespace

// A corps handed over keeps both its divisions below it, their names, and no longer
// lends them; the corps itself stays where it is.
TEST_F(CountryFixture, TransferChildUnitsKeepsACorpsWhole)
{
	CCountry& germany = Country("GER");
	CCountry& italy = Country("ITA");
	SUnits units;
	CUnit& army = units.Make("army", "Army", germany);
	CUnit& corps = units.Make("corps", "Corps", germany);
	CUnit& first = units.Make("division", "First", germany);
	CUnit& second = units.Make("division", "Second", germany);
	corps.AttachTo(&army);
	first.AttachTo(&corps);
	second.AttachTo(&corps);
	first.SetExpeditionaryOwner(italy.GetTag());
	italy.AddToSecondUnitList(&first);

	CCountry::TransferChildUnits(&army, italy.GetTag());
	EXPECT_EQ(UnitNames(germany), std::vector<std::string>{"Army"});
	EXPECT_EQ(UnitNames(italy), (std::vector<std::string>{"Corps", "First", "Second"}));
	EXPECT_EQ(ChildNames(army), std::vector<std::string>{"Corps"});
	EXPECT_EQ(ChildNames(corps), (std::vector<std::string>{"First", "Second"}));
	for (const CUnit* unit : {&corps, &first, &second})
	{
		EXPECT_EQ(unit->GetOwner().GetIndex(), italy.GetTag().GetIndex());
		EXPECT_TRUE(unit->GetExpeditionaryOwner().IsNull());
	}
	EXPECT_EQ(first.GetParent(), &corps);
	EXPECT_TRUE(italy.GetLentUnits().IsEmpty());
	EXPECT_EQ(army.GetOwner().GetIndex(), germany.GetTag().GetIndex());
	// The names went with the units.
	EXPECT_TRUE(italy.IsNameUsed("Second"));
	EXPECT_FALSE(germany.IsNameUsed("Second"));
	EXPECT_TRUE(germany.IsNameUsed("Army"));
	for (const char* name : {"Army", "Corps", "First", "Second"})
	{
		germany.RemoveNameEntry(name);
		italy.RemoveNameEntry(name);
	}
}

// A unit never goes below itself or its own subordinates; a deleted parent leaves its
// children at the top.
TEST(UnitChain, AttachRefusesLoopsAndDeletionFreesChildren)
{
	CUnit division(GetKeywordId("division"));
	{
		CUnit corps(GetKeywordId("corps"));
		division.AttachTo(&corps);
		corps.AttachTo(&division);
		EXPECT_TRUE(corps.IsTopLevel());
		corps.AttachTo(&corps);
		EXPECT_TRUE(corps.IsTopLevel());
		EXPECT_EQ(division.GetParent(), &corps);
	}
	EXPECT_TRUE(division.IsTopLevel());
}

// Capital ids outside the provinces (negative or not below the count) are stored as 0;
// the history still records the id given.
TEST(CountryCapital, IdsAreCheckedAgainstTheProvinces)
{
	AreaTest::CAreaWorld world(4, {{1, 2}});
	CCountry& germany = AreaTest::CountryOf('G');
	struct SCase
	{
		int m_Id;
		int m_Stored;
	};
	for (const SCase& test : {SCase{3, 3}, SCase{4, 4}, SCase{5, 0}, SCase{-1, 0}, SCase{0, 0}})
	{
		germany.SetCapital(test.m_Id);
		EXPECT_EQ(germany.GetCapitalId(), test.m_Stored) << test.m_Id;
		germany.SetActingCapital(test.m_Id);
		EXPECT_EQ(germany.GetCapital(), test.m_Stored) << test.m_Id;
		germany.SetActingCapitalId(test.m_Id);
		EXPECT_EQ(germany.GetCapital(), test.m_Stored) << test.m_Id;
		germany.SetCapitals(test.m_Id);
		EXPECT_EQ(germany.GetCapitalId(), test.m_Stored) << test.m_Id;
		EXPECT_EQ(germany.GetCapital(), test.m_Stored) << test.m_Id;
	}
	// A save's ids are checked the same way.
	CountryTest::ReadCountries("GER = { capital = 9999 acting_capital = -3 }");
	EXPECT_EQ(germany.GetCapitalId(), 0);
	EXPECT_EQ(germany.GetCapital(), 0);
	CountryTest::ReadCountries("GER = { capital = 2 acting_capital = 4 }");
	EXPECT_EQ(germany.GetCapitalId(), 2);
	EXPECT_EQ(germany.GetCapital(), 4);
	germany.GetHistory().DeleteAll();
	germany.SetCapital(5, true);
	EXPECT_EQ(germany.GetCapitalId(), 0);
	EXPECT_EQ(germany.GetHistoryCapital(), 5);
	germany.GetHistory().DeleteAll();
	EXPECT_EQ(germany.GetHistoryCapital(), 0);
}

// The acting capital stays while held; otherwise the best province by points times the
// size of its area, owned before controlled, the first of equal scores.
TEST(CountryCapital, ActingCapitalMovesToTheBestProvince)
{
	// Provinces 1-3 form one German area, 4 alone; 5-6 French.
	AreaTest::CAreaWorld world(6, {{1, 2}, {2, 3}, {5, 6}});
	world.Control("GGGGFF");
	AreaTest::CAreaWorld::Build();
	CCountry& germany = AreaTest::CountryOf('G');
	for (int id : {1, 2, 3, 4})
		world.Province(id).SetPoints(id == 4 ? 5 : 2);
	germany.SetActingCapital(1);
	germany.RecalculateActingCapital();
	EXPECT_EQ(germany.GetCapital(), 1) << "held: stays";
	// Province 1 lost: 2 and 3 (an area of two) score 2 x 2 = 4, province 4 scores 5 x 1.
	world.Province(1).SetController(AreaTest::TagOf('F'), CKyvDate(), true);
	EXPECT_EQ(germany.GetCapital(), 4);
	// Equal scores: the first of the owned list.
	world.Province(4).SetPoints(4);
	germany.SetActingCapital(1);
	germany.RecalculateActingCapital();
	EXPECT_EQ(germany.GetCapital(), 2);
	// The capital taken back is the seat again, though the seat elsewhere is still held.
	germany.SetCapital(1, false);
	world.Province(1).SetController(AreaTest::TagOf('G'), CKyvDate(), true);
	germany.RecalculateActingCapital();
	EXPECT_EQ(germany.GetCapital(), 1);
	germany.SetCapital(0, false);
	germany.SetActingCapital(0);
}

// Leaders are kept best first; among equal skills the newcomer goes last.
TEST_F(CountryFixture, LeadersAreKeptInOrderOfSkill)
{
	CCountry& germany = Country("GER");
	germany.AccessMilitary().GetActiveLeaders().RemoveAll();
	std::vector<std::unique_ptr<CLeader>> leaders;
	for (const char* block : {"skill = 3 type = land", "skill = 5 type = sea", "skill = 3 type = land"})
	{
		leaders.push_back(std::make_unique<CLeader>(90001 + static_cast<unsigned>(leaders.size())));
		CMemorySource source(std::string(block) + "\n}");
		leaders.back()->ReadBlock(source.Reader());
		germany.AddLeader(leaders.back().get(), false);
	}
	std::vector<unsigned> order;
	for (const CLeader* leader : germany.GetLeaders())
		order.push_back(leader->GetId());
	EXPECT_EQ(order, (std::vector<unsigned>{90002, 90001, 90003}));
	EXPECT_EQ(germany.CountLeadersOfType(0), 2);
	EXPECT_EQ(germany.CountLeadersOfType(1), 1);
	germany.AccessMilitary().GetActiveLeaders().RemoveAll();
}

// A change of tag hands units, provinces and cores to the new tag; the provinces' new
// owner and controller entries keep the dates history gave the old ones.
TEST(CountryTag, ChangeTagMovesUnitsProvincesAndCores)
{
	AreaTest::CAreaWorld world(3, {{1, 2}, {2, 3}});
	world.Control("GG.");
	AreaTest::CAreaWorld::Build();
	CCountry& country = AreaTest::CountryOf('G');
	const CCountryTag germany = AreaTest::TagOf('G');
	const CCountryTag italy = AreaTest::TagOf('I');
	ReadHistoryText(world.Province(1).GetHistory(), "1920.5.1 = { owner = GER } 1921.6.1 = { controller = GER }");
	world.Province(1).AddCore(germany);
	CUnit unit(GetKeywordId("division"));
	unit.SetLocation(2);
	country.AddUnit(&unit);

	country.ChangeTag(italy);
	EXPECT_EQ(country.GetTag().GetIndex(), italy.GetIndex());
	EXPECT_EQ(unit.GetOwner().GetIndex(), italy.GetIndex());
	EXPECT_EQ(unit.GetLocation(), 2);
	for (int id : {1, 2})
	{
		EXPECT_EQ(world.Province(id).GetOwner().GetIndex(), italy.GetIndex()) << id;
		EXPECT_EQ(world.Province(id).GetController().GetIndex(), italy.GetIndex()) << id;
	}
	EXPECT_TRUE(world.Province(1).IsCore(italy));
	EXPECT_TRUE(world.Province(1).IsCore(germany)) << "the old core stays";
	// The new entries carry the old entries' dates.
	const CProvinceHistory& history = world.Province(1).GetHistory();
	CKyvDate owned;
	CKyvDate controlled;
	ASSERT_TRUE(history.FindFirstDate(CProvinceHistory::OwnerKey(), italy, owned));
	ASSERT_TRUE(history.FindFirstDate(CProvinceHistory::ControllerKey(), italy, controlled));
	EXPECT_EQ(owned, CKyvDate("1920.5.1"));
	EXPECT_EQ(controlled, CKyvDate("1921.6.1"));
	country.RemoveUnit(&unit);
	country.ChangeTag(germany);
}

// The history moves from one country to the other: afterwards only one holds it.
TEST(CountryTag, CopyHistoryMovesTheEntries)
{
	AreaTest::CAreaWorld world(2, {{1, 2}});
	CCountry& germany = AreaTest::CountryOf('G');
	CCountry& italy = AreaTest::CountryOf('I');
	germany.GetHistory().DeleteAll();
	italy.GetHistory().DeleteAll();
	auto* capital = new CCountryCapitalChange(&italy);
	capital->SetCapital(2);
	italy.GetHistory().Record(capital, CKyvDate("1930.1.1"));
	auto* oob = new COOBChange(&italy);
	oob->SetFile("italy.txt");
	italy.GetHistory().Record(oob, CKyvDate("1930.1.1"));
	auto* old = new CCountryCapitalChange(&germany);
	old->SetCapital(1);
	germany.GetHistory().Record(old, CKyvDate("1920.1.1"));
	germany.CopyHistoryFrom(italy.GetHistory());
	EXPECT_TRUE(italy.GetHistory().IsEmpty());
	EXPECT_EQ(germany.GetHistory().GetCount(), 2);
	EXPECT_EQ(germany.GetHistoryCapital(), 2);
	EXPECT_EQ(germany.GetHistory().GetOOBFileAt(CKyvDate("1936.1.1")), "italy.txt");
	EXPECT_EQ(germany.GetHistory().GetOOBFileAt(CKyvDate("1929.1.1")), "");
	germany.GetHistory().DeleteAll();
}

// After a change of war a unit standing where its country may no longer go (a
// neutral's land without access) is stranded; one on its own land is not.
TEST(CountryUnitsWar, UnitsOnForbiddenGroundAreStranded)
{
	AreaTest::CAreaWorld world(2, {{1, 2}});
	world.Control("GF");
	AreaTest::CAreaWorld::Build();
	CCountry& germany = AreaTest::CountryOf('G');
	CUnit home(GetKeywordId("division"));
	home.SetLocation(1);
	CUnit abroad(GetKeywordId("division"));
	abroad.SetLocation(2);
	germany.AddUnit(&home);
	germany.AddUnit(&abroad);
	germany.OnWarSituationChanged();
	EXPECT_FALSE(home.IsStranded());
	EXPECT_TRUE(abroad.IsStranded());
	germany.RemoveUnit(&home);
	germany.RemoveUnit(&abroad);
}

// A cancelled mission leaves its key as the last mission and today as the cancel date.
TEST_F(CountryFixture, CancelMissionRemembersKeyAndDay)
{
	CCountry& germany = Country("GER");
	m_Environment.m_Date = CKyvDate("1938.3.12");
	MissionTest::LoadMissionText("anschluss_mission = { }");
	MissionTest::GiveMission(germany, "anschluss_mission");
	ASSERT_TRUE(germany.GetActiveMission().IsActive());
	germany.CancelMission();
	EXPECT_FALSE(germany.GetActiveMission().IsActive());
	EXPECT_EQ(germany.GetLastMissionName(), "anschluss_mission");
	EXPECT_EQ(germany.GetLastMissionCancel(), CKyvDate("1938.3.12"));
	germany.AccessIdentity().GetTextValues().AddTail({CString("KEY"), CString("value")});
	germany.ClearMessageTokens();
	EXPECT_TRUE(germany.AccessIdentity().GetTextValues().IsEmpty());
	GetMissionDataBase().Clear();
}
