// What a province's history does to the province in the sample game: buildings (with the
// province's infrastructure), revolt risk, manpower, leadership, victory points,
// production and terrain, forwards and undone backwards; and the sample world after its
// start-up history: infrastructure, bases and revolt risk in place, owner areas over every
// owned land province.

#include "../gamestate/samplegame.h"

#include "../../common/logcapture.h"
#include "historytext.h"
#include "country/country.h"
#include "history/historymanager.h"
#include "history/provincehistory.h"
#include "log/logstream.h"
#include "map/building.h"
#include "map/ownerarea.h"
#include "map/provincetemplate.h"
#include "map/terrain.h"
#include "rebels/rebeltype.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace SampleGame;

namespace
{
constexpr int HAMBURG = 13;   // plains, a port, naval base 3, infrastructure 0.700
constexpr int BERLIN = 14;    // urban, inland, air base 3, infrastructure 0.900
constexpr int CORSICA = 12;   // revolt risk 2
constexpr int MINSK = 27;     // Soviet, held by Germany, revolt risk 4

class ProvinceHistoryTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pGame = std::make_unique<CSampleGame>(CopyData(m_Folder));
		ASSERT_TRUE(m_pGame->StartNew());
	}
	void TearDown() override { m_pGame.reset(); }

	CProvince& Province(int id) { return *m_pGame->GetMap().GetProvince(id); }
	static const CBuilding& Building(const char* key)
	{
		const CBuilding* building = CBuildingDataBase::GetInstance().FindBuilding(key);
		EXPECT_NE(building, nullptr) << key;
		return *building;
	}
	static int MaxLevel(CProvince& province, const char* key)
	{
		return province.GetBuilding(Building(key))->GetMax().GetRaw();
	}
	static int CurrentLevel(CProvince& province, const char* key)
	{
		return province.GetBuilding(Building(key))->GetCurrent().GetRaw();
	}

	CTempFolder m_Folder{"zorv-province-history"};
	std::unique_ptr<CSampleGame> m_pGame;
};
}  // namespace

// Each statement, dated after the start: run forwards it sets its value; run back it
// puts back exactly what it found (manpower, leadership and revolt risk too).
TEST_F(ProvinceHistoryTest, StatementsChangeTheProvinceAndAreUndone)
{
	struct SCase
	{
		const char* key;
		const char* value;
		std::function<void(CProvince&)> before;   // the province's state before the entry
		std::function<int(CProvince&)> read;      // the raw value the entry changes
		int forward;
		int backward;
	};
	const SCase cases[] = {
	    {"manpower", "2.5", [](CProvince& p) { p.SetManpower(CFixedPoint::FromRaw(3700)); },
	     [](CProvince& p) { return p.GetManpower().GetRaw(); }, 2500, 3700},
	    {"leadership", "1.25", [](CProvince& p) { p.SetLeadership(CFixedPoint::FromRaw(800)); },
	     [](CProvince& p) { return p.GetLeadership().GetRaw(); }, 1250, 800},
	    {"revolt_risk", "4", [](CProvince& p) { p.SetRevoltRisk(CFixedPoint::FromRaw(2600)); },
	     [](CProvince& p) { return p.GetRevoltRiskValue().GetRaw(); }, 4000, 2600},
	    {"points", "4.9", [](CProvince& p) { p.SetPoints(7); }, [](CProvince& p) { return p.GetPoints(); }, 4, 7},
	    {"metal", "5",
	     [](CProvince& p) {
		     p.GetCurrentProducing().Set(CGoodsPool::_METAL_, CFixedPoint(1));
		     p.GetMaxProducing().Set(CGoodsPool::_METAL_, CFixedPoint(3));
	     },
	     [](CProvince& p) { return p.GetCurrentProducing().Get(CGoodsPool::_METAL_).GetRaw(); }, 5000, 3000},
	    {"metal", "5",
	     [](CProvince& p) {
		     p.GetCurrentProducing().Set(CGoodsPool::_METAL_, CFixedPoint(2));
		     p.GetMaxProducing().Set(CGoodsPool::_METAL_, CFixedPoint());
	     },
	     [](CProvince& p) { return p.GetMaxProducing().Get(CGoodsPool::_METAL_).GetRaw(); }, 5000, 0},
	    {"infrastructure", "3", [](CProvince&) {}, [](CProvince& p) { return MaxLevel(p, "infrastructure"); }, 3000,
	     7000},
	    {"infrastructure", "3", [](CProvince&) {}, [](CProvince& p) { return p.GetMaxInfrastructure().GetRaw(); },
	     300, 700},
	    {"naval_base", "6", [](CProvince&) {}, [](CProvince& p) { return CurrentLevel(p, "naval_base"); }, 6000,
	     3000},
	    {"air_base", "2", [](CProvince&) {}, [](CProvince& p) { return MaxLevel(p, "air_base"); }, 2000, 0},
	    {"land_fort", "4", [](CProvince&) {}, [](CProvince& p) { return MaxLevel(p, "land_fort"); }, 4000, 0},
	    {"terrain", "mountain", [](CProvince&) {}, [](CProvince& p) { return p.GetTerrain()->GetIndex(); }, -1, -1},
	};
	const int plains = Province(HAMBURG).GetTerrain()->GetIndex();
	const int mountain = m_pGame->GetMap().FindTerrain("mountain")->GetIndex();
	ASSERT_NE(plains, mountain);
	const CKyvDate start = GetCurrentGameState()->GetCurrentDate();
	const CKyvDate later("1950.1.1");
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(std::string(c.key) + " = " + c.value);
		CProvince& hamburg = Province(HAMBURG);
		c.before(hamburg);
		const int forward = c.forward == -1 ? mountain : c.forward;
		const int backward = c.backward == -1 ? plains : c.backward;
		CProvinceHistory history(&hamburg);
		AddStatement(history, later, c.key, c.value);
		history.ExecuteRange(start, later);
		EXPECT_EQ(c.read(hamburg), forward);
		history.ExecuteRange(later, start);
		EXPECT_EQ(c.read(hamburg), backward);
	}
}

// Values that do not apply leave the province as it was: a naval base where the province
// has no port (with its Error line), a terrain that names no terrain, a revolt (kept for
// the rebels, set nothing here).
TEST_F(ProvinceHistoryTest, StatementsThatDoNotApplyChangeNothing)
{
	CProvince& berlin = Province(BERLIN);
	ASSERT_FALSE(berlin.GetTemplate()->HasPortSeaZone());
	const int terrain = berlin.GetTerrain()->GetIndex();
	const CKyvDate start = GetCurrentGameState()->GetCurrentDate();
	const CKyvDate later("1950.1.1");
	CProvinceHistory history(&berlin);
	AddStatement(history, later, "naval_base", "2");
	AddStatement(history, later, "terrain", "swampland");
	AddStatement(history, later, "revolt", "communists");
	CLogCapture log;
	history.ExecuteRange(start, later);
	EXPECT_EQ(MaxLevel(berlin, "naval_base"), 0);
	EXPECT_EQ(berlin.GetTerrain()->GetIndex(), terrain);
	EXPECT_NE(log.GetAllText(LOG_ERROR).GetStdString().find("Attempt to build naval base in 14. The province has no port!"),
	          std::string::npos);
	history.ExecuteRange(later, start);
	EXPECT_EQ(MaxLevel(berlin, "naval_base"), 0);
	EXPECT_EQ(berlin.GetTerrain()->GetIndex(), terrain);
	EXPECT_EQ(MaxLevel(berlin, "air_base"), 3000);
}

// The sample after its start-up history: the history's buildings and revolt risk are in
// the provinces, every owned land province has infrastructure above 0.100 and lies in an
// owner area of its controller, and after a day every province of an area that holds its
// controller's capital draws supplies from somewhere.
TEST_F(ProvinceHistoryTest, TheSampleStartsWithItsBuildingsAndOwnerAreas)
{
	EXPECT_EQ(MaxLevel(Province(HAMBURG), "infrastructure"), 7000);
	EXPECT_EQ(Province(HAMBURG).GetMaxInfrastructure().GetRaw(), 700);
	EXPECT_EQ(MaxLevel(Province(HAMBURG), "naval_base"), 3000);
	EXPECT_EQ(CurrentLevel(Province(HAMBURG), "naval_base"), 3000);
	EXPECT_EQ(MaxLevel(Province(BERLIN), "air_base"), 3000);
	EXPECT_EQ(Province(BERLIN).GetMaxInfrastructure().GetRaw(), 900);
	EXPECT_EQ(Province(CORSICA).GetRevoltRiskValue().GetRaw(), 2000);
	EXPECT_EQ(Province(MINSK).GetRevoltRiskValue().GetRaw(), 4000);
	EXPECT_TRUE(Province(HAMBURG).HasNavalBase());

	int owned = 0;
	for (int id = 1; id < m_pGame->GetMap().GetProvinceCount(); ++id)
	{
		CProvince& province = Province(id);
		if (province.GetOwner().IsNull())
			continue;
		++owned;
		SCOPED_TRACE(id);
		EXPECT_GT(province.GetMaxInfrastructure().GetRaw(), 100);
		ASSERT_NE(province.GetOwnerArea(), nullptr);
		ASSERT_TRUE(province.GetOwnerArea()->IsValid());
		EXPECT_EQ(province.GetOwnerArea()->GetControllerTag(), province.GetController());
	}
	EXPECT_GE(owned, 39);
	m_pGame->PlayDays(1);
	int supplied = 0;
	for (int id = 1; id < m_pGame->GetMap().GetProvinceCount(); ++id)
	{
		CProvince& province = Province(id);
		const CCountry* controller = province.GetController().GetCountry();
		if (!controller || province.GetController().IsNull())
			continue;
		const CProvince* capital = controller->GetActingCapitalLocation();
		if (!capital || capital->GetOwnerArea() != province.GetOwnerArea())
			continue;
		++supplied;
		EXPECT_NE(province.GetSupplySourceId(), 0) << id;
		EXPECT_EQ(province.GetOutOfSupplyDays(), 0) << id;
	}
	EXPECT_GE(supplied, 30);
	// Hamburg's naval base is listed with its area, and Berlin's air base with its own.
	EXPECT_TRUE(Province(HAMBURG).GetOwnerArea()->GetNavalBases().Contains(&Province(HAMBURG)));
	EXPECT_TRUE(Province(BERLIN).GetOwnerArea()->GetAirBases().Contains(&Province(BERLIN)));
	// Germany's home provinces form one area; occupied Minsk is German-held, so it is in
	// a German area too.
	EXPECT_EQ(Province(HAMBURG).GetOwnerArea(), Province(BERLIN).GetOwnerArea());
	EXPECT_EQ(Province(MINSK).GetOwnerArea()->GetControllerTag(), CCountryDataBase::GetInstance().FindTag("GER"));
}

namespace
{
// What a province history can change, as text, so that a state can be compared whole.
std::string Snapshot(CProvince& province)
{
	std::string text = "owner " + std::string(province.GetOwner().GetTag()) + " controller " +
	                   province.GetController().GetTag() + " cores";
	for (const CCountryTag& tag : province.GetCores())
		text += std::string(" ") + tag.GetTag();
	const auto raw = [](const CFixedPoint& value) { return std::to_string(value.GetRaw()); };
	text += " manpower " + raw(province.GetManpower()) + " leadership " + raw(province.GetLeadership()) +
	        " risk " + raw(province.GetRevoltRiskValue()) + " points " + std::to_string(province.GetPoints());
	for (const char* key : {"infrastructure", "naval_base", "industry"})
		if (const CBuilding* building = CBuildingDataBase::GetInstance().FindBuilding(key))
			text += std::string(" ") + key + " " + raw(province.GetBuilding(*building)->GetMax());
	text += " terrain " + province.GetTerrain()->GetKey().GetStdString();
	for (int goods = 0; goods < 7; ++goods)
		text += " goods " + raw(province.GetCurrentProducing().Get(goods)) + "/" +
		        raw(province.GetMaxProducing().Get(goods));
	text += " rebels " + std::string(province.GetRebelType() ? province.GetRebelType()->GetKey().GetCharPtr() : "-") +
	        " " + std::to_string(province.GetRebelSize());
	return text;
}

// Every statement kind, undated and dated, with values that change Hamburg.
const char* const EVERY_STATEMENT =
    "manpower = 2.5\n"
    "1938.1.1 = { owner = FRA controller = ITA add_core = FRA remove_core = GER add_core = GER\n"
    "             leadership = 1.25 revolt_risk = 3.5 points = 4.9 manpower = 0.333 }\n"
    "1939.1.1 = { infrastructure = 3 naval_base = 5 industry = 2 terrain = mountain\n"
    "             supplies = 1 fuel = 2 money = 3 crude_oil = 4 metal = 5 energy = 6 rare_materials = 7\n"
    "             revolt = { type = irredentists name = \"Red Guard\" leader = \"Kurt\" size = 3 odd = 1 } }\n";
}  // namespace

// Running forward to a date sets every kind; running back restores the state found, to
// the thousandth; and the history written and read back writes the same text.
TEST_F(ProvinceHistoryTest, EveryStatementRunsBothWaysExactlyAndWritesBack)
{
	CProvince& hamburg = Province(HAMBURG);
	hamburg.SetManpower(CFixedPoint::FromRaw(3700));
	hamburg.SetLeadership(CFixedPoint::FromRaw(420));
	hamburg.SetRevoltRisk(CFixedPoint::FromRaw(1100));
	CProvinceHistory history(&hamburg);
	CLogCapture log;
	ReadHistoryText(history, EVERY_STATEMENT);
	EXPECT_EQ(log.GetAllText(LOG_ERROR).GetStdString(), "");
	EXPECT_EQ(history.GetCount(), 22);

	const std::string before = Snapshot(hamburg);
	const CKyvDate start = GetCurrentGameState()->GetCurrentDate();
	history.ExecuteRange(start, CKyvDate("1938.6.1"));
	const std::string middle = Snapshot(hamburg);
	EXPECT_EQ(hamburg.GetOwner(), CCountryDataBase::GetInstance().FindTag("FRA"));
	EXPECT_EQ(hamburg.GetController(), CCountryDataBase::GetInstance().FindTag("ITA"));
	EXPECT_TRUE(hamburg.IsCore(CCountryDataBase::GetInstance().FindTag("FRA")));
	EXPECT_EQ(hamburg.GetManpower().GetRaw(), 333);
	EXPECT_EQ(hamburg.GetPoints(), 4);
	history.ExecuteRange(CKyvDate("1938.6.1"), CKyvDate("1950.1.1"));
	EXPECT_EQ(MaxLevel(hamburg, "naval_base"), 5000);
	EXPECT_EQ(hamburg.GetTerrain()->GetKey(), CString("mountain"));
	EXPECT_EQ(hamburg.GetCurrentProducing().Get(CGoodsPool::_RARE_MATERIALS_).GetRaw(), 7000);
	ASSERT_NE(hamburg.GetRebelType(), nullptr);
	EXPECT_EQ(hamburg.GetRebelType()->GetKey(), CString("irredentists"));
	EXPECT_EQ(hamburg.GetRebelSize(), 3);
	history.ExecuteRange(CKyvDate("1950.1.1"), CKyvDate("1938.6.1"));
	EXPECT_EQ(Snapshot(hamburg), middle);
	history.ExecuteRange(CKyvDate("1938.6.1"), start);
	EXPECT_EQ(Snapshot(hamburg), before);

	const std::string text = HistoryText(history);
	for (const char* part : {"manpower=2.500", "owner=\"FRA\"", "terrain=\"mountain\"", "revolt=", "\"Red Guard\"",
	                         "rare_materials=7.000", "1939.1.1.0="})
		EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
	EXPECT_EQ(text.find("odd"), std::string::npos);
	CProvinceHistory again(&hamburg);
	ReadHistoryText(again, text);
	EXPECT_EQ(again.GetCount(), history.GetCount());
	EXPECT_EQ(HistoryText(again), text);
}

// Bad statements are reported with the file and province and read on; an unknown key's
// block is skipped whole; "XXX" is no owner and silent.
TEST_F(ProvinceHistoryTest, BadStatementsAreReportedAndSkippedWhole)
{
	CProvince& hamburg = Province(HAMBURG);
	const std::string name = hamburg.GetTemplate()->GetName().GetStdString();
	CProvinceHistory history(&hamburg);
	CLogCapture log;
	ReadHistoryText(history,
	                "owner = ZZZ controller = QQQ add_core = XXX remove_core = YYY owner = XXX\n"
	                "bogus = { owner = FRA 1940.1.1 = { manpower = 9 } }\n"
	                "1940.1.1 = { frobnicate = 3 terrain = swampland manpower = 1 revolt = { type = nobody } }\n",
	                "13 - Hamburg.txt");
	const std::string errors = log.GetAllText(LOG_ERROR).GetStdString();
	for (const std::string& line :
	     {"Unknown countrytag for ZZZ owner-change in " + name, "Unknown countrytag QQQ for control-change in " + name,
	      "Unknown countrytag XXX for add-core in " + name, "Unknown countrytag YYY for remove-core in " + name,
	      std::string("Unknown History Command ==>'bogus'<==  for province: 13 - Hamburg.txt"),
	      std::string("Unknown History Command ==>'frobnicate'<==  for province: 13 - Hamburg.txt")})
		EXPECT_NE(errors.find(line + "\n"), std::string::npos) << line << " in\n" << errors;
	EXPECT_EQ(errors.find("XXX owner-change"), std::string::npos);
	EXPECT_EQ(errors.find("swampland"), std::string::npos);
	EXPECT_EQ(errors.find("nobody"), std::string::npos);
	// Five tag entries, a terrain without terrain, manpower, a revolt without type.
	EXPECT_EQ(history.GetCount(), 8);
	EXPECT_EQ(HistoryText(history).find("terrain"), std::string::npos);
	EXPECT_EQ(HistoryText(history).find("revolt"), std::string::npos);

	// A controller on a province without an owner: reported on each forward run (the
	// running game then keeps an unowned province uncontrolled).
	CProvinceHistory control(&hamburg);
	ReadHistoryText(control, "1940.1.1 = { owner = XXX controller = GER }");
	const CKyvDate start = GetCurrentGameState()->GetCurrentDate();
	CLogCapture run;
	control.ExecuteRange(start, CKyvDate("1941.1.1"));
	EXPECT_TRUE(hamburg.GetOwner().IsNull());
	EXPECT_NE(run.GetAllText(LOG_ERROR).GetStdString().find(name + "has no owner set when GER is set as controller. "),
	          std::string::npos);
	control.ExecuteRange(CKyvDate("1941.1.1"), start);
	EXPECT_EQ(hamburg.GetOwner(), CCountryDataBase::GetInstance().FindTag("GER"));
}

// Amounts of a province's history out of their ranges are reported with the line and
// clamped: goods, manpower and points 0 to 100000, a revolt risk at most 100, a
// building's level at most 100 (a production of 2147483647 wrapped to -1 as it was read).
TEST_F(ProvinceHistoryTest, AmountsOutOfRangeAreReportedAndClamped)
{
	CProvince& hamburg = Province(HAMBURG);
	CProvinceHistory history(&hamburg);
	CLogCapture log;
	ReadHistoryText(history,
	                "1940.1.1 = { metal = 2147483647 }\n1940.1.1 = { manpower = -1 revolt_risk = 1000 }\n"
	                "1940.1.1 = { industry = 1000000000 energy = 12 }\n",
	                "13 - Hamburg.txt");
	const std::string errors = log.GetAllText(LOG_MORVANDELL_ERROR).GetStdString();
	for (const std::string line : {"metal = 2147483647 (0 to 100000), clamped, file: 13 - Hamburg.txt line: 1",
	                               "manpower = -1 (0 to 100000), clamped, file: 13 - Hamburg.txt line: 2",
	                               "revolt_risk = 1000 (0 to 100), clamped, file: 13 - Hamburg.txt line: 2",
	                               "industry = 1000000000 (0 to 100), clamped, file: 13 - Hamburg.txt line: 3"})
		EXPECT_NE(errors.find("Error: out of range: " + line), std::string::npos) << line << " in\n" << errors;
	EXPECT_EQ(errors.find("energy"), std::string::npos) << errors;
	const CKyvDate start = GetCurrentGameState()->GetCurrentDate();
	history.ExecuteRange(start, CKyvDate("1941.1.1"));
	EXPECT_EQ(hamburg.GetMaxProducing().Get(CGoodsPool::_METAL_).GetRaw(), 100000000);
	history.ExecuteRange(CKyvDate("1941.1.1"), start);
}

// The sample's history moves Rome through every kind of change after the start; the
// start date moved later and back again leaves Rome exactly as it started. Scotland's
// file lies one folder down and is read all the same.
TEST_F(ProvinceHistoryTest, TheSampleMovesToALaterDateAndBackExactly)
{
	constexpr int ROME = 21;
	constexpr int SCOTLAND = 1;
	CHistoryManager& manager = CHistoryManager::GetInstance();
	ASSERT_TRUE(manager.IsLoaded());
	const CProvinceHistory* scotland = manager.GetProvinceHistory(SCOTLAND);
	ASSERT_NE(scotland, nullptr);
	EXPECT_GE(scotland->GetCount(), 3);
	EXPECT_EQ(Province(SCOTLAND).GetOwner(), CCountryDataBase::GetInstance().FindTag("ENG"));

	CProvince& rome = Province(ROME);
	const std::string start = Snapshot(rome);
	const CKyvDate startDate = manager.GetExecutedTo();
	CProvinceHistory& history = const_cast<CProvinceHistory&>(*manager.GetProvinceHistory(ROME));
	history.ExecuteRange(startDate, CKyvDate("1944.1.1"));
	EXPECT_EQ(rome.GetOwner(), CCountryDataBase::GetInstance().FindTag("GER"));
	EXPECT_EQ(rome.GetTerrain()->GetKey(), CString("hills"));
	EXPECT_EQ(MaxLevel(rome, "industry"), 3000);
	EXPECT_EQ(rome.GetManpower().GetRaw(), 4500);
	ASSERT_NE(rome.GetRebelType(), nullptr);
	EXPECT_EQ(rome.GetRebelType()->GetKey(), CString("separatists"));
	history.ExecuteRange(CKyvDate("1944.1.1"), CKyvDate("1939.1.1"));
	history.ExecuteRange(CKyvDate("1939.1.1"), CKyvDate("1941.1.1"));
	history.ExecuteRange(CKyvDate("1941.1.1"), startDate);
	EXPECT_EQ(Snapshot(rome), start);
}
