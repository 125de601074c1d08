// Units from end to end on the sample game of data/: a division read from a unit block
// into Germany, the player's country, marches to a province two steps away under a move
// command and reports its arrival once; the game saves, loads into a reset state and
// saves the same bytes again; and the same scenario from one seed twice gives the same
// save and the same draws.

#include "../../common/memorysource.h"
#include "../gamestate/samplegame.h"
#include "../gamestate/samplegermany.h"
#include "commands/unitcommands.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "units/graphicsowner.h"
#include "ingame/kyvidler.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "messages/message.h"
#include "messages/messagetype.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <algorithm>

namespace
{
using SampleGame::CSampleGame;

constexpr int START = 14;  // Berlin
constexpr int TICKS = 72;

const char* const DIVISION_BLOCK = R"(
division = {
	name = "Marschdivision"
	location = 14
	leader = 1004
	regiment = { type = infantry_brigade name = "9. Infanterie-Regiment" }
	regiment = { type = infantry_brigade name = "10. Infanterie-Regiment" }
}
}
)";

// A screen that keeps the message log, as the in-game screen does.
class CLogIdler : public CKyvIdler
{
public:
	int CountOf(const char* type) const
	{
		return static_cast<int>(std::count_if(GetMessageLog().begin(), GetMessageLog().end(), [type](const auto& message) {
			return message->GetType() != nullptr && message->GetType()->GetName() == CString(type);
		}));
	}
};

using SampleGame::Germany;

// A German land province two steps from the start over plain borders, not next to it.
int TwoStepsAway()
{
	const CCurrentGameState* state = GetCurrentGameState();
	auto land = [state](int id) -> const CProvinceTemplate* {
		const CProvince* province = state->GetProvince(id);
		const CProvinceTemplate* shape = province != nullptr ? province->GetTemplate() : nullptr;
		return shape != nullptr && shape->IsLand() ? shape : nullptr;
	};
	const CProvinceTemplate* start = land(START);
	if (start == nullptr)
		return 0;
	for (const SAdjacency& step : start->GetAdjacencies())
	{
		const CProvinceTemplate* middle = land(step.province);
		if (step.type != ADJACENCY_NORMAL || middle == nullptr)
			continue;
		for (const SAdjacency& next : middle->GetAdjacencies())
			if (next.type == ADJACENCY_NORMAL && next.province != START && land(next.province) != nullptr &&
			    state->GetProvince(next.province)->GetController() == Germany().GetTag() &&
			    !start->IsAdjacentTo(next.province))
				return next.province;
	}
	return 0;
}

int LargestUnitId()
{
	int largest = 0;
	for (CCountry* country : GetCurrentGameState()->GetCountries())
		if (country != nullptr)
			for (const CUnit* unit : country->GetUnits())
			{
				largest = std::max(largest, unit->GetId().GetId());
				for (const CSubUnit* subUnit : *unit)
					largest = std::max(largest, subUnit->GetId().GetId());
			}
	return largest;
}

struct SOutcome
{
	std::string m_Save;
	int64_t m_Draws = 0;
	int m_Location = 0;
	int m_Arrivals = 0;
	int m_Goal = 0;
};

// The scenario: a new game as Germany, the division read, the move posted, the ticks run.
// With a screen, the division shows itself on it as it marches: the display steps run,
// and nothing of the game may differ from the run without one.
SOutcome RunScenario(const std::filesystem::path& data, const std::string& savePath,
                     CGraphicsOwner* screen = nullptr)
{
	SOutcome outcome;
	CSampleGame game(data);
	CLogIdler idler;
	// The screen goes before the game does, however the scenario ends.
	struct SIdlerScope
	{
		explicit SIdlerScope(CKyvIdler* idler) { GetCurrentGameState()->SetIdler(idler); }
		~SIdlerScope() { GetCurrentGameState()->SetIdler(nullptr); }
	} scope(&idler);
	if (StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull())
		return outcome;
	CMemorySource block(DIVISION_BLOCK);
	Germany().ReadBlock(block.Reader());
	CUnit* division = SampleGame::FindGermanUnit("Marschdivision");
	outcome.m_Goal = TwoStepsAway();
	if (division == nullptr || outcome.m_Goal == 0)
		return outcome;
	division->SetGraphicsOwner(screen);
	CMoveCommand move(division, outcome.m_Goal, true);
	if (move.IsValid())
		move.Execute();
	CCurrentGameState* state = GetCurrentGameState();
	for (int tick = 0; tick < TICKS; ++tick)
		state->ExecuteTick(state->GetTickSeed(), state->GetTickDrawCount());
	division = SampleGame::FindGermanUnit("Marschdivision");
	outcome.m_Location = division != nullptr ? division->GetLocation() : 0;
	outcome.m_Arrivals = idler.CountOf("UNITARRIVED_LAND");
	outcome.m_Save = game.Save(savePath);
	outcome.m_Draws = GetGameRandomCount();
	return outcome;
}
}  // namespace

TEST(UnitsEndToEnd, ADivisionMarchesArrivesOnceAndSurvivesASaveAndALoad)
{
	CTempFolder folder("zorv-units-end-to-end");
	const std::filesystem::path data = SampleGame::CopyData(folder);
	const std::string first = (folder.GetPath() / "first.sav").string();
	const SOutcome outcome = RunScenario(data, first);
	ASSERT_NE(outcome.m_Goal, 0) << "no German province two steps from Berlin";
	EXPECT_EQ(outcome.m_Location, outcome.m_Goal);
	EXPECT_EQ(outcome.m_Arrivals, 1);

	// Load into a reset game state and save again: the same bytes.
	CSampleGame game(data);
	ASSERT_TRUE(game.Load(first));
	EXPECT_EQ(game.Save((folder.GetPath() / "second.sav").string()), outcome.m_Save);
	EXPECT_EQ(GetSubUnitCounter(), LargestUnitId() + 1);
	const CUnit* division = SampleGame::FindGermanUnit("Marschdivision");
	ASSERT_NE(division, nullptr);
	EXPECT_EQ(division->GetLocation(), outcome.m_Goal);
	EXPECT_EQ(static_cast<int>(division->GetSize()), 2);
	ASSERT_NE(division->GetLeader(), nullptr);
	EXPECT_EQ(division->GetLeader()->GetId(), 1004u);
}

TEST(UnitsEndToEnd, TheSameScenarioFromOneSeedGivesTheSameSaveAndDraws)
{
	CTempFolder folder("zorv-units-end-to-end-twice");
	const std::filesystem::path data = SampleGame::CopyData(folder);
	const SOutcome once = RunScenario(data, (folder.GetPath() / "once.sav").string());
	const SOutcome twice = RunScenario(data, (folder.GetPath() / "twice.sav").string());
	ASSERT_FALSE(once.m_Save.empty());
	EXPECT_EQ(once.m_Draws, twice.m_Draws);
	EXPECT_EQ(once.m_Save, twice.m_Save);
}

TEST(UnitsEndToEnd, TheScenarioOnANullScreenGivesTheSameSaveAndDrawsAsWithout)
{
	CTempFolder folder("zorv-units-end-to-end-screen");
	const std::filesystem::path data = SampleGame::CopyData(folder);
	const SOutcome without = RunScenario(data, (folder.GetPath() / "without.sav").string());
	CGraphicsOwner screen;
	const SOutcome with = RunScenario(data, (folder.GetPath() / "with.sav").string(), &screen);
	ASSERT_FALSE(without.m_Save.empty());
	EXPECT_EQ(with.m_Location, with.m_Goal);
	EXPECT_EQ(with.m_Arrivals, 1);
	EXPECT_EQ(without.m_Draws, with.m_Draws);
	EXPECT_EQ(without.m_Save, with.m_Save);
}
