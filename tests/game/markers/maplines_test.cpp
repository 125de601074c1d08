// The front lines and hierarchy lines over the sample game's own units: which strips the
// front manager keeps as units are deselected, lose their agent or are deleted, when the
// hierarchy lines are built again and from which units, the declarations the device
// refuses, and the depth states both hand back after drawing.
#include "../../common/tempfolder.h"
#include "../gamestate/samplegame.h"
#include "../terrain/terraintesthelpers.h"
#include "ai/aiagent.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/gamestart.h"
#include "gamestate/mapcamera.h"
#include "graphics/cameraview.h"
#include "graphics/device.h"
#include "graphics/nullbackend.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "markers/frontmanager.h"
#include "markers/linehierarchy.h"
#include "units/unit.h"
#include "units/unitplan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// An agent the fronts see above a unit (the sample game runs without the computer).
class CStandingAgent : public CAIAgent
{
};

std::vector<std::string> g_Fatal;
void RecordFatal(const char* text)
{
	g_Fatal.emplace_back(text);
}

class MapLines : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_Data = SampleGame::CopyData(m_Folder);
		m_pGame = std::make_unique<SampleGame::CSampleGame>(m_Data);
		ASSERT_TRUE(m_pGame->IsLoaded());
		ASSERT_FALSE(StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull());
		m_Graphics.Make();
		g_Fatal.clear();
	}
	void TearDown() override
	{
		for (CUnit* unit : m_Agented)
			unit->SetAIAgent(nullptr);
		m_pAgent.reset();
		CFrontManager::SetDeclarationFails(false);
		CFrontManager::SetFatalHandler(nullptr);
		CLineHierarchyRenderer::SetDeclarationFails(false);
		CLineHierarchyRenderer::SetFatalHandler(nullptr);
		CLineHierarchyRenderer::Get().Release();
		m_Graphics.Release();
		m_pGame.reset();
	}

	CCountry& Germany()
	{
		return *CCountryDataBase::GetInstance().GetCountry(CCountryDataBase::GetInstance().FindTag(CString("GER")).GetIndex());
	}
	// Germany's armies (land units), in the country's order.
	std::vector<CUnit*> Armies()
	{
		std::vector<CUnit*> armies;
		for (CUnit* unit : Germany().GetUnits())
			if (unit != nullptr && unit->IsArmy() && unit->GetLocation() > 0)
				armies.push_back(unit);
		return armies;
	}
	// The unit and everything above it answer to a standing agent.
	void GiveAgent(CUnit& unit)
	{
		CUnit* top = &unit;
		while (top->GetParent() != nullptr)
			top = top->GetParent();
		top->SetAIAgent(m_pAgent.get());
		m_Agented.push_back(top);
	}
	static void SetArea(CUnit& unit, const std::vector<int>& provinces)
	{
		CList<int> area;
		for (int id : provinces)
			area.AddTail(id);
		unit.GetPlan().SetOpsArea(area);
	}
	// How many strips the area gives the unit.
	static int StripsOf(CFrontManager& fronts, CUnit& unit, const std::vector<int>& area)
	{
		SetArea(unit, area);
		fronts.BuildForUnit(&unit);
		int strips = 0;
		for (int index = 0; index < fronts.GetStripCount(); ++index)
			strips += fronts.GetStripUnit(index).Get() == &unit ? 1 : 0;
		fronts.RemoveUnit(&unit);
		return strips;
	}
	static void MoveWithEverythingBelow(CUnit& unit, int province)
	{
		unit.SetLocation(province);
		for (CUnit* below : unit.GetChildren())
			if (below != nullptr)
				MoveWithEverythingBelow(*below, province);
	}
	// Germany's land provinces in id order.
	std::vector<int> GermanLand()
	{
		std::vector<int> ids;
		CCurrentGameState& state = *CCurrentGameState::GetInstance();
		for (int id = 1; id < state.GetProvinceSlotCount(); ++id)
		{
			const CProvince* province = state.GetProvince(id);
			if (province != nullptr && province->GetTemplate() != nullptr && province->GetTemplate()->IsLand() &&
			    province->GetController() == Germany().GetTag())
				ids.push_back(id);
		}
		return ids;
	}
	void StartView(CMapCamera& camera, CCameraView& view)
	{
		camera.SetPosition(70.0f, 45.0f);
		view.CopyCamera(camera);
		view.UpdateFrustum();
		m_Graphics.Get()->SetCurrentCameraView(&view);
	}
	// Depth test and writes on, one draw of the technique's draws counted, both states read back.
	template <typename TDraw>
	int DrawWithDepthOn(const char* technique, TDraw draw, uint32_t& depthTest, uint32_t& depthWrite)
	{
		CDevice& device = *m_Graphics.Get()->GetDevice();
		device.SetRenderState(D3DRS_ZENABLE, 1);
		device.SetRenderState(D3DRS_ZWRITEENABLE, 1);
		m_Graphics.Backend().EnableDrawLog(true);
		m_Graphics.Backend().ClearDrawLog();
		device.BeginScene();
		draw();
		device.EndScene();
		device.GetRenderState(D3DRS_ZENABLE, &depthTest);
		device.GetRenderState(D3DRS_ZWRITEENABLE, &depthWrite);
		int count = 0;
		for (const SNullDraw& entry : m_Graphics.Backend().GetDrawLog())
			count += entry.technique == CString(technique) ? 1 : 0;
		return count;
	}

	CTempFolder m_Folder{"zorv-maplines"};
	std::filesystem::path m_Data;
	std::unique_ptr<SampleGame::CSampleGame> m_pGame;
	TerrainTest::CNullGraphics m_Graphics;
	// Goes before the game does.
	std::unique_ptr<CStandingAgent> m_pAgent = std::make_unique<CStandingAgent>();
	std::vector<CUnit*> m_Agented;
};

// An area of one German province giving exactly one strip, and one of two giving two.
struct SAreas
{
	std::vector<int> one;
	std::vector<int> two;
};

TEST_F(MapLines, PruneKeepsTheStripsOfSelectedUnitsAndDropsDeselectedOnesUnitsWithoutAgentAndDeletedUnits)
{
	// Three armies with nothing below them (deleting one leaves the others' chains whole).
	std::vector<CUnit*> armies;
	for (CUnit* unit : Armies())
		if (unit->GetChildren().empty())
			armies.push_back(unit);
	ASSERT_GE(armies.size(), 3u);
	CUnit& a = *armies[0];
	CUnit& b = *armies[1];
	CUnit& c = *armies[2];
	CFrontManager fronts;
	// Areas from the map: a province with one front strip, two such provinces (not
	// touching) with one strip each.
	SAreas areas;
	std::vector<int> singles;
	for (int id : GermanLand())
		if (singles.size() < 10 && StripsOf(fronts, a, {id}) == 1)
			singles.push_back(id);
	ASSERT_GE(singles.size(), 2u);
	areas.one = {singles[0]};
	for (size_t i = 0; i < singles.size() && areas.two.empty(); ++i)
		for (size_t j = i + 1; j < singles.size() && areas.two.empty(); ++j)
			if (StripsOf(fronts, a, {singles[i], singles[j]}) == 2)
				areas.two = {singles[i], singles[j]};
	ASSERT_FALSE(areas.two.empty());
	ASSERT_EQ(fronts.GetStripCount(), 0);

	for (CUnit* unit : {&a, &b, &c})
	{
		GiveAgent(*unit);
		unit->SetSelected(true);
	}
	SetArea(a, areas.one);
	SetArea(b, areas.two);
	SetArea(c, areas.one);
	for (CUnit* unit : {&a, &b, &c})
		fronts.BuildForUnit(unit);
	ASSERT_EQ(fronts.GetStripCount(), 4);
	auto units = [&fronts]() {
		std::vector<const CUnit*> list;
		for (int index = 0; index < fronts.GetStripCount(); ++index)
			list.push_back(fronts.GetStripUnit(index).Get());
		return list;
	};
	EXPECT_EQ(units(), (std::vector<const CUnit*>{&a, &b, &b, &c}));
	// Still selected under an agent: everything stays.
	fronts.Prune();
	EXPECT_EQ(fronts.GetStripCount(), 4);
	// The second and third entries' unit deselected: the first and fourth stay.
	b.SetSelected(false);
	fronts.Prune();
	EXPECT_EQ(units(), (std::vector<const CUnit*>{&a, &c}));
	EXPECT_FALSE(fronts.HasUnit(&b));
	// Built again, then taken away whole: the others keep their strips.
	b.SetSelected(true);
	fronts.BuildForUnit(&b);
	EXPECT_EQ(fronts.GetStripCount(), 4);
	fronts.RemoveUnit(&b);
	EXPECT_EQ(units(), (std::vector<const CUnit*>{&a, &c}));
	// Building a unit again replaces its strips rather than adding to them.
	fronts.BuildForUnit(&c);
	EXPECT_EQ(units(), (std::vector<const CUnit*>{&a, &c}));

	// A unit deleted while its strips are kept: the next prune drops them by its id.
	CUnit* doomed = &c;
	m_Agented.erase(std::remove(m_Agented.begin(), m_Agented.end(), doomed), m_Agented.end());
	Germany().RemoveUnit(doomed);
	delete doomed;
	fronts.Prune();
	EXPECT_EQ(units(), (std::vector<const CUnit*>{&a}));
	// Without an agent at or above it the unit's strips go.
	for (CUnit* unit : m_Agented)
		unit->SetAIAgent(nullptr);
	m_Agented.clear();
	fronts.Prune();
	EXPECT_EQ(fronts.GetStripCount(), 0);
	// No plan area, no strip.
	SetArea(a, {});
	fronts.BuildForUnit(&a);
	EXPECT_EQ(fronts.GetStripCount(), 0);
}

TEST_F(MapLines, TheHierarchyIsBuiltOncePerChangeAndNotFromOneProvinceOrFromACarriedArmy)
{
	// A German army with a parent and an army below it.
	CUnit* root = nullptr;
	for (CUnit* unit : Armies())
		if (root == nullptr && unit->GetParent() != nullptr &&
		    std::any_of(unit->GetChildren().begin(), unit->GetChildren().end(),
		                [](const CUnit* child) { return child != nullptr && child->IsArmy(); }))
			root = unit;
	ASSERT_NE(root, nullptr);
	CUnit* parent = root->GetParent();
	CUnit* child = nullptr;
	for (CUnit* candidate : root->GetChildren())
		if (child == nullptr && candidate != nullptr && candidate->IsArmy())
			child = candidate;
	ASSERT_NE(child, nullptr);
	const int home = root->GetLocation();
	const CProvinceTemplate* shape = CProvince::FindById(home)->GetTemplate();
	int away = 0;
	for (const SAdjacency& adjacency : shape->GetAdjacencies())
	{
		const CProvince* next = CProvince::FindById(adjacency.province);
		if (away == 0 && next != nullptr && next->GetTemplate() != nullptr && next->GetTemplate()->IsLand() &&
		    next->GetTemplate()->GetUnitPosition() != shape->GetUnitPosition())
			away = adjacency.province;
	}
	ASSERT_NE(away, 0);
	// The whole hierarchy, the root's parent with it, in one province.
	parent->SetLocation(home);
	MoveWithEverythingBelow(*root, home);

	CLineHierarchy lines;
	lines.Update(root);
	EXPECT_EQ(lines.GetRebuildCount(), 1);
	EXPECT_EQ(lines.GetLineCount(), 0);
	EXPECT_FALSE(lines.IsEnabled());
	// Nothing changed: no rebuild, and still nothing to draw.
	lines.Update(root);
	EXPECT_EQ(lines.GetRebuildCount(), 1);
	EXPECT_FALSE(lines.IsEnabled());

	// One army moves (with what is below it): one rebuild, its line to the root.
	MoveWithEverythingBelow(*child, away);
	lines.Update(root);
	lines.Update(root);
	EXPECT_EQ(lines.GetRebuildCount(), 2);
	EXPECT_TRUE(lines.IsEnabled());
	ASSERT_EQ(lines.GetLineCount(), 1);
	const SPixel from = CProvince::FindById(away)->GetTemplate()->GetUnitPosition();
	const SPixel to = shape->GetUnitPosition();
	const std::vector<SHierarchyVertex>& vertices = lines.GetVertices();
	EXPECT_FLOAT_EQ((vertices[0].x + vertices[1].x) * 0.5f, static_cast<float>(from.x));
	EXPECT_FLOAT_EQ((vertices[0].y + vertices[1].y) * 0.5f, static_cast<float>(from.y));
	EXPECT_FLOAT_EQ((vertices[2].x + vertices[3].x) * 0.5f, static_cast<float>(to.x));
	EXPECT_FLOAT_EQ((vertices[2].y + vertices[3].y) * 0.5f, static_cast<float>(to.y));
	EXPECT_EQ(vertices[0].colour, CLineHierarchy::GetLineColour(1, child->IsOutOfHQRange()));

	// The root follows it: its own line to its parent, none below it.
	MoveWithEverythingBelow(*root, away);
	lines.Update(root);
	EXPECT_EQ(lines.GetRebuildCount(), 3);
	ASSERT_EQ(lines.GetLineCount(), 1);
	EXPECT_EQ(lines.GetVertices()[0].colour, CLineHierarchy::GetLineColour(0, root->IsOutOfHQRange()));

	// The root on a fleet draws no line of its own, while the army below it, back home,
	// still draws its line to it.
	CUnit* fleet = nullptr;
	for (CUnit* unit : Germany().GetUnits())
		if (fleet == nullptr && unit != nullptr && unit->IsNavy())
			fleet = unit;
	ASSERT_NE(fleet, nullptr);
	root->SetCarryingNavy(fleet);
	MoveWithEverythingBelow(*child, home);
	lines.Update(root);
	EXPECT_EQ(lines.GetRebuildCount(), 4);
	ASSERT_EQ(lines.GetLineCount(), 1);
	EXPECT_FLOAT_EQ((lines.GetVertices()[0].x + lines.GetVertices()[1].x) * 0.5f, static_cast<float>(to.x));
	root->SetCarryingNavy(nullptr);

	// Without a root: disabled, the lines' time stands.
	lines.Update(nullptr);
	EXPECT_FALSE(lines.IsEnabled());
	CCameraView view(1024, 768);
	lines.Draw(view, 0.0f, 0.0f, 1.0f);
	EXPECT_FLOAT_EQ(lines.GetTime(), 0.0f);
}

TEST_F(MapLines, TheHierarchyTimeStepsAFifthASixtiethOfASecondAndWrapsAfter500Frames)
{
	CUnit* unit = nullptr;
	for (CUnit* army : Armies())
		if (unit == nullptr && army->GetParent() != nullptr)
			unit = army;
	ASSERT_NE(unit, nullptr);
	// The unit away from its parent: one line.
	const int parentHome = unit->GetParent()->GetLocation();
	for (const SAdjacency& adjacency : CProvince::FindById(parentHome)->GetTemplate()->GetAdjacencies())
		if (const CProvince* next = CProvince::FindById(adjacency.province);
		    next != nullptr && next->GetTemplate()->IsLand() &&
		    next->GetTemplate()->GetUnitPosition() != CProvince::FindById(parentHome)->GetTemplate()->GetUnitPosition())
		{
			unit->SetLocation(adjacency.province);
			break;
		}
	CLineHierarchy lines;
	lines.Update(unit);
	ASSERT_TRUE(lines.IsEnabled());
	CCameraView view(1024, 768);
	for (int frame = 1; frame <= 499; ++frame)
		lines.Draw(view, 0.0f, 0.0f, 1.0f / 60.0f);
	EXPECT_NEAR(lines.GetTime(), 99.8f, 1e-2f);
	lines.Draw(view, 0.0f, 0.0f, 1.0f / 60.0f);
	lines.Draw(view, 0.0f, 0.0f, 1.0f / 60.0f);
	EXPECT_LT(lines.GetTime(), 0.5f);
	// A longer frame advances by its own length.
	const float before = lines.GetTime();
	lines.Draw(view, 0.0f, 0.0f, 1.5f);
	EXPECT_NEAR(lines.GetTime(), before + 1.5f, 1e-4f);
}

TEST_F(MapLines, ARefusedDeclarationIsFatalUnderEachLinesName)
{
	CFrontManager::SetFatalHandler(&RecordFatal);
	CFrontManager::SetDeclarationFails(true);
	CFrontManager fronts;
	fronts.Init(m_Graphics.Get());
	CLineHierarchyRenderer::SetFatalHandler(&RecordFatal);
	CLineHierarchyRenderer::SetDeclarationFails(true);
	CLineHierarchyRenderer::Get().Init(m_Graphics.Get());
	EXPECT_EQ(g_Fatal, (std::vector<std::string>{"CreateVertexDeclaration failed!! (FrontVertexDecl)",
	                                             "CreateVertexDeclaration failed!! (HierarchyVertexDecl)"}));
	EXPECT_EQ(CLineHierarchyRenderer::Get().GetDeclaration(), nullptr);
}

TEST_F(MapLines, BothDrawOverTheTerrainAndGiveTheDepthStatesBack)
{
	CMapCamera camera(1024, 768, 192, 96);
	CCameraView view(1024, 768);
	StartView(camera, view);
	// The fronts of one German army over a border province.
	std::vector<CUnit*> armies = Armies();
	ASSERT_FALSE(armies.empty());
	CUnit& army = *armies[0];
	GiveAgent(army);
	army.SetSelected(true);
	CFrontManager fronts;
	fronts.Init(m_Graphics.Get());
	for (int id : GermanLand())
		if (fronts.GetStripCount() == 0)
		{
			SetArea(army, {id});
			fronts.BuildForUnit(&army);
		}
	ASSERT_GT(fronts.GetStripCount(), 0);
	uint32_t depthTest = 0, depthWrite = 0;
	EXPECT_EQ(DrawWithDepthOn("Front", [&]() { fronts.Draw(view, 70.0f, 45.0f); }, depthTest, depthWrite),
	          fronts.GetStripCount());
	EXPECT_EQ(depthTest, 1u);
	EXPECT_EQ(depthWrite, 1u);
	// With no strips the draw still runs its passes and draws nothing.
	const int draws = fronts.GetDrawCount();
	fronts.RemoveUnit(&army);
	EXPECT_EQ(DrawWithDepthOn("Front", [&]() { fronts.Draw(view, 70.0f, 45.0f); }, depthTest, depthWrite), 0);
	EXPECT_EQ(fronts.GetDrawCount(), draws + 1);
	EXPECT_EQ(depthTest, 1u);

	// The hierarchy of an army away from its parent: twice, once a map width on.
	CLineHierarchyRenderer::Get().Init(m_Graphics.Get());
	CUnit* unit = nullptr;
	for (CUnit* candidate : armies)
		if (unit == nullptr && candidate->GetParent() != nullptr &&
		    candidate->GetParent()->GetLocation() != candidate->GetLocation())
			unit = candidate;
	ASSERT_NE(unit, nullptr);
	CLineHierarchy lines;
	lines.Update(unit);
	ASSERT_TRUE(lines.IsEnabled());
	EXPECT_EQ(DrawWithDepthOn("Hierarchy", [&]() { lines.Draw(view, 70.0f, 45.0f, 0.05f); }, depthTest, depthWrite),
	          2);
	EXPECT_EQ(depthTest, 1u);
	EXPECT_EQ(depthWrite, 1u);
	// Without a camera view nothing is drawn.
	m_Graphics.Get()->SetCurrentCameraView(nullptr);
	EXPECT_EQ(DrawWithDepthOn("Hierarchy", [&]() { lines.Draw(view, 70.0f, 45.0f, 0.05f); }, depthTest, depthWrite),
	          0);
	EXPECT_EQ(DrawWithDepthOn("Front", [&]() { fronts.Draw(view, 70.0f, 45.0f); }, depthTest, depthWrite), 0);
}
} // namespace
