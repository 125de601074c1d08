// The conquer command on the sample map: read from its block through the command
// factory, posted to a host session and executed there. A province changes hands with
// everything that follows it; a block with an unknown owner or a province outside the
// map, and a command stamped as sent by a client, are never executed.

#include "../../common/memorysource.h"
#include "../../common/tempfolder.h"
#include "../gamestate/testworld.h"
#include "../samplecountries.h"
#include "commands/clockcommands.h"
#include "commands/conquercommand.h"
#include "country/country.h"
#include "country/countrysetup.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/mapworld.h"
#include "history/provincehistory.h"
#include "ingame/kyvidler.h"
#include "map/areagroup.h"
#include "files/blob.h"
#include "map/building.h"
#include "map/map.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/provincetemplate.h"
#include "net/session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Every test gets its own copy of the map data, a world built from it and a session to run
// commands in. The tests that execute commands call HandOut first, because SetUp assigns no owners
// and builds no areas; PostBlock then changes the world, and Signature and Areas tell what became
// of the owner areas. The game state, the command prototypes and the working directory are shared
// by the whole process, so SetUp and TearDown must stay in step.
class ConquerCommand : public ::testing::Test
{
protected:
	void SetUp() override
	{
		namespace fs = std::filesystem;
		// Work on a copy: the next step deletes the map's cache folder, which must not happen in
		// the shared data folder.
		fs::copy(fs::path(ZORV_DATA) / "map", m_Folder.GetPath() / "map", fs::copy_options::recursive);
		fs::remove_all(m_Folder.GetPath() / "map/cache");
		fs::create_directories(m_Folder.GetPath() / "common");
		fs::copy_file(fs::path(ZORV_DATA) / "common/buildings.txt", m_Folder.GetPath() / "common/buildings.txt");
		// Kept for TearDown, which has to leave the temporary folder before m_Folder is destroyed.
		// From the next line on, relative paths resolve inside the copy.
		m_Previous = fs::current_path();
		fs::current_path(m_Folder.GetPath());

		UseSampleCountries();
		// Whatever an earlier test left in the process-wide state and prototype list goes first,
		// so that registration starts from an empty list.
		DestroyCurrentGameState();
		DeleteCommandPrototypes();
		RegisterCommandPrototypes();
		m_pMap = LoadGameMap(nullptr);
		ASSERT_TRUE(m_pMap->IsLoaded());
		m_pWorld = std::make_unique<CMapWorld>(*m_pMap);
		m_pState = GetCurrentGameState();
		m_pState->SetCountries(CMapWorld::GetCountries());
		m_pState->SetProvinces(m_pWorld->GetProvinces());
		m_pState->SetCurrentDate(CKyvDate("1936.1.1.0"));

		CSessionParameters parameters;
		parameters.m_SessionName = "ConquerTest";
		parameters.m_Mode = 2;
		m_pSession = std::make_unique<CSession>(parameters);
		m_Idler.SetSession(m_pSession.get());
		m_pState->SetIdler(&m_Idler);
	}

	void TearDown() override
	{
		ClearAlliedAreaGroups();
		ClearAccessAreaGroups();
		ClearOwnerAreas();
		// The idler holds a plain pointer to the session, so it is cleared before the session
		// goes. World and map follow in the reverse order of their making.
		m_Idler.SetSession(nullptr);
		m_pSession.reset();
		DestroyCurrentGameState();
		m_pWorld.reset();
		m_pMap.reset();
		DeleteCommandPrototypes();
		CBuildingDataBase::DestroyInstance();
		UseSampleCountries();
		std::filesystem::current_path(m_Previous);
	}

	// Dereferences without a check, so the id must be one that the state has. Neighbour ids in
	// HandOut are looked up through the state and tested for null instead.
	CProvince& Province(int id) { return *m_pState->GetProvince(id); }
	CCountryTag Tag(const char* text) { return CCountryDataBase::GetInstance().FindTag(text); }

	// The first land province of the map between two land neighbours that do not touch
	// each other: GER holds those two, FRA every other land province, so GER has two
	// areas that the conquered province joins. (Province 12 of the sample is an island.)
	void HandOut()
	{
		// Ids start at 1, which leaves 0 in m_Conquered free to mean "none found yet"; the search
		// stops after the first province that fits.
		for (int id = 1; id < m_pState->GetProvinceSlotCount() && m_Conquered == 0; ++id)
		{
			const CProvinceTemplate* conquered = Province(id).GetTemplate();
			if (!conquered || !conquered->IsLand())
				continue;
			for (const SAdjacency& a : conquered->GetAdjacencies())
				for (const SAdjacency& b : conquered->GetAdjacencies())
				{
					const CProvince* first = m_pState->GetProvince(a.province);
					const CProvince* second = m_pState->GetProvince(b.province);
					// The order test drops equal and mirrored pairs: neighbours 5 and 9 are tried
					// as (5, 9) only. The loops run on after a hit, so the test of m_Conquered
					// keeps the first pair. West and east therefore mean the lower and the higher
					// id, not a direction on the map.
					if (m_Conquered == 0 && first && second && a.province < b.province &&
					    first->GetTemplate()->IsLand() && second->GetTemplate()->IsLand() &&
					    !first->GetTemplate()->IsAdjacentTo(b.province))
					{
						m_Conquered = id;
						m_West = a.province;
						m_East = b.province;
					}
				}
		}
		ASSERT_NE(m_Conquered, 0);
		for (int id = 1; id < m_pState->GetProvinceSlotCount(); ++id)
		{
			CProvince& province = Province(id);
			if (!province.GetTemplate() || !province.GetTemplate()->IsLand())
				continue;
			province.SetMaxInfrastructure(CFixedPoint(1));
			const CCountryTag tag = Tag(id == m_West || id == m_East ? "GER" : "FRA");
			province.SetOwner(tag);
			province.SetController(tag);
		}
		// The areas are derived from the owners set above, and the groups hang on the areas, so
		// this order matters.
		BuildOwnerAreas();
		RebuildAccessAreaGroups();
		RebuildAlliedAreaGroups();
		m_pState->SetInGame(true);
	}

	// Reads the block through the command factory and posts what it made to the session.
	void PostBlock(const std::string& block, int sender = -1)
	{
		CMemorySource source("conquercommand = { " + block + " }");
		CCommandFactory factory;
		CList<CCommand*> commands;
		ReadCommandList(source.Reader(), factory, commands);
		// A failed assertion here returns from this helper only; the calling test goes on.
		ASSERT_EQ(commands.GetSize(), 1);
		// The list holds plain pointers; ownership of the command is taken here and passes to the
		// session below.
		std::unique_ptr<CCommand> command(commands.GetHeadData());
		ASSERT_EQ(command->GetType(), 454);
		command->SetSenderMachine(sender);
		m_pSession->PostCommand(std::move(command));
		// One update is enough to bring the command to its turn, so callers can check the result
		// as soon as this returns.
		m_pSession->Update();
	}

	// Each province's area as the index of its first appearance, then the links between
	// the areas in that numbering.
	std::vector<int> Signature()
	{
		// Rebuilt areas are other objects, so pointers cannot be compared between two builds.
		// Numbering by first appearance can: provinces in areas A, A, B, none, A give 0, 0, 1, -1,
		// 0.
		std::vector<const COwnerArea*> areas;
		std::vector<int> signature;
		for (int id = 1; id < m_pState->GetProvinceSlotCount(); ++id)
		{
			const COwnerArea* area = Province(id).GetOwnerArea();
			int index = -1;
			if (area->IsValid())
			{
				index = 0;
				while (index < static_cast<int>(areas.size()) && areas[static_cast<size_t>(index)] != area)
					++index;
				if (index == static_cast<int>(areas.size()))
					areas.push_back(area);
			}
			signature.push_back(index);
		}
		// Every ordered pair is added, an area with itself included: two areas append four
		// numbers, A-A, A-B, B-A and B-B.
		for (const COwnerArea* a : areas)
			for (const COwnerArea* b : areas)
				signature.push_back(a->GetLinks(b));
		return signature;
	}

	// Compares the areas as the command left them with a build from scratch over the same owners.
	// The rebuilt areas stay in place, so a later step starts from those.
	void ExpectAsFreshBuild()
	{
		const std::vector<int> kept = Signature();
		BuildOwnerAreas();
		RebuildAccessAreaGroups();
		RebuildAlliedAreaGroups();
		EXPECT_EQ(Signature(), kept);
	}

	int Areas(const char* tag) { return Tag(tag).GetCountry()->GetOwnerAreas().GetSize(); }

	CTempFolder m_Folder{"zorv-conquer"};
	std::filesystem::path m_Previous;
	std::unique_ptr<CMap> m_pMap;
	std::unique_ptr<CMapWorld> m_pWorld;
	CCurrentGameState* m_pState = nullptr;
	std::unique_ptr<CSession> m_pSession;
	CRecordingIdler m_Idler;
	int m_Conquered = 0;
	int m_West = 0;
	int m_East = 0;
};
} // namespace

TEST_F(ConquerCommand, ABlockReadThroughTheFactoryHandsTheProvinceOver)
{
	HandOut();
	ASSERT_EQ(Areas("GER"), 2);
	// The number of French areas depends on the map, so it is remembered here and compared once
	// the province is handed back.
	const int fraAreas = Areas("FRA");

	PostBlock("tickstamp = 3 istargetasynchronous = no identity = 0 province = " + std::to_string(m_Conquered) + " owner = \"GER\"");
	CProvince& province = Province(m_Conquered);
	EXPECT_EQ(province.GetOwner(), Tag("GER"));
	EXPECT_EQ(province.GetController(), Tag("GER"));
	CCountry& germany = *Tag("GER").GetCountry();
	CCountry& france = *Tag("FRA").GetCountry();
	EXPECT_TRUE(germany.GetOwnedProvinces().Contains(m_Conquered));
	EXPECT_TRUE(germany.GetControlledProvinces().Contains(m_Conquered));
	EXPECT_FALSE(france.GetOwnedProvinces().Contains(m_Conquered));
	EXPECT_FALSE(france.GetControlledProvinces().Contains(m_Conquered));
	// HandOut sets owner and controller without adding history, so both entries come from the
	// command.
	EXPECT_EQ(province.GetHistory().GetCount(), 2) << "owner and controller are history";

	// GER's two areas merged through 12; the groups were rebuilt around the new areas.
	EXPECT_EQ(Areas("GER"), 1);
	EXPECT_EQ(province.GetOwnerArea(), Province(m_West).GetOwnerArea());
	EXPECT_EQ(province.GetOwnerArea(), Province(m_East).GetOwnerArea());
	// The two neighbours and the conquered province between them.
	EXPECT_EQ(province.GetOwnerArea()->GetProvinceCount(), 3);
	ASSERT_NE(province.GetOwnerArea()->GetAccessGroup(), nullptr);
	EXPECT_TRUE(germany.GetIdSet().Contains(province.GetOwnerArea()->GetAccessGroup()->GetSerial()));
	ASSERT_NE(province.GetOwnerArea()->GetAlliedGroup(), nullptr);
	EXPECT_TRUE(germany.GetAlliedAreaGroups().Contains(province.GetOwnerArea()->GetAlliedGroup()));
	// Every area of the map and every link between areas as a fresh build makes them.
	ExpectAsFreshBuild();

	// Handed back, GER's area splits in two again.
	PostBlock("province = " + std::to_string(m_Conquered) + " owner = \"FRA\"");
	EXPECT_EQ(province.GetOwner(), Tag("FRA"));
	EXPECT_EQ(Areas("GER"), 2);
	EXPECT_NE(Province(m_West).GetOwnerArea(), Province(m_East).GetOwnerArea());
	EXPECT_EQ(Areas("FRA"), fraAreas);
	ExpectAsFreshBuild();
}

TEST_F(ConquerCommand, TheSupplySourceFollowsTheNewGroupsHub)
{
	HandOut();
	// GER's capital in the west makes its area a base area once it holds industry.
	CCountry& germany = *Tag("GER").GetCountry();
	// HandOut built the groups before the capital and the industry were set; the hub expected
	// below is found when the conquest rebuilds them.
	germany.SetCapital(m_West);
	germany.SetActingCapital(m_West);
	CProvinceBuilding* industry = Province(m_West).GetBuilding(*CBuildingDataBase::GetInstance().FindBuilding("industry"));
	ASSERT_NE(industry, nullptr);
	industry->SetMax(CFixedPoint(1));
	industry->SetCurrent(CFixedPoint(1));
	// Starts from 0, so that the source found below is one the command has set.
	Province(m_Conquered).SetSupplySource(0);
	PostBlock("province = " + std::to_string(m_Conquered) + " owner = \"GER\"");
	EXPECT_EQ(Province(m_Conquered).GetSupplySourceId(), m_West) << "the capital is the hub";
	EXPECT_EQ(Province(m_East).GetSupplySourceId(), m_West);
}

TEST_F(ConquerCommand, BadBlocksAndClientCommandsAreNotExecuted)
{
	HandOut();
	// Valid ids end one below the slot count, so the count itself is the first id outside the map.
	const std::string outside = std::to_string(m_pState->GetProvinceSlotCount());
	const std::string id = std::to_string(m_Conquered);
	const struct
	{
		const char* name;
		std::string block;
		int sender;
	} cases[] = {
		{"unknown owner", "province = " + id + " owner = \"QQQ\"", -1},
		{"no owner", "province = " + id, -1},
		{"province 0", "province = 0 owner = \"GER\"", -1},
		{"not a number", "province = twelve owner = \"GER\"", -1},
		{"negative", "province = -12 owner = \"GER\"", -1},
		{"beyond the map", "province = " + outside + " owner = \"GER\"", -1},
		{"sent by a client", "province = " + id + " owner = \"GER\"", 2},
	};
	// The cases share one world with no reset between them, so a case that was executed would fail
	// the later ones too. Each block still reads into one command, as PostBlock asserts; the
	// refusal comes afterwards. The client's case differs from a block that is carried out only by
	// its sender.
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		PostBlock(c.block, c.sender);
		EXPECT_EQ(Province(m_Conquered).GetOwner(), Tag("FRA"));
		EXPECT_EQ(Province(m_Conquered).GetController(), Tag("FRA"));
		EXPECT_TRUE(Province(m_Conquered).GetHistory().IsEmpty());
	}
	EXPECT_TRUE(CConquerProvinceCommand().IsAuthorityOnly()) << "a host drops one that a client sends";
}

// Needs no HandOut: the command is only written, read and cloned, never executed.
TEST_F(ConquerCommand, AFreshCommandWritesItsDefaultsAndAClonesStartsClean)
{
	const CConquerProvinceCommand command(12, Tag("GER"));
	CBlob blob;
	command.Serialise(blob);
	std::unique_ptr<CCommand> read(ReadCommandFromBlob(blob, CString("peer")));
	ASSERT_NE(read, nullptr);
	auto* conquer = dynamic_cast<CConquerProvinceCommand*>(read.get());
	ASSERT_NE(conquer, nullptr);
	EXPECT_EQ(conquer->GetProvince(), 12);
	EXPECT_EQ(conquer->GetOwner(), Tag("GER"));
	EXPECT_EQ(conquer->GetTickstamp(), CCommand::NO_TICK);
	EXPECT_FALSE(conquer->IsTargetAsynchronous());
	// The issuer is the name given to the reading call. The text given to Clone below does not
	// become the clone's issuer, which stays empty.
	EXPECT_EQ(conquer->GetIssuer().GetStdString(), "peer");
	std::unique_ptr<CCommand> clone(conquer->Clone(CString("session")));
	EXPECT_TRUE(clone->GetIssuer().IsEmpty());
	EXPECT_FALSE(clone->IsDispatched());
	EXPECT_FALSE(clone->IsKept());
}
