// The province and list texts, from a localisation that shows each key as "<KEY>": the
// map tooltip per map mode, the intelligence level names, the revolt risk explanation,
// and the enumerations of provinces and countries.

#include "../map/areatesthelpers.h"
#include "../units/unitneeds.h"
#include "../units/unittestkit.h"
#include "combat/combat.h"
#include "country/listtexts.h"
#include "defs/modifierdefinition.h"
#include "country/convoy.h"
#include "files/keywords.h"
#include "messages/messagetext.h"
#include "politics/faction.h"
#include "text/textdatabase.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace AreaTest;

namespace
{
// The text database and the fog setting are shared by the whole program, so the fixture installs
// its own texts before a test and puts an empty database and the earlier fog setting back after
// it. A test may therefore change the fog without undoing it, but must undo its changes to
// countries itself.
class ProvinceTexts : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The path comes from a macro set by the build. The file is read in binary mode, so its
		// bytes reach the database unconverted, and rows for keys it may lack can simply be
		// appended to the same stream.
		std::ifstream file(std::string(ZORV_FIXTURES) + "/mapinfo/localisation.csv", std::ios::binary);
		std::stringstream bytes;
		bytes << file.rdbuf();
		// The attrition and fight keys shown the same way.
		for (const char* key : {"IN_FRIENDLY_FOR_ATT", "IN_FRONT_PROV_ONLY_10", "IN_HOSTILE_FOR_ATT", "ATTR_INFRA",
		                        "ATTR_WEATHER", "ATTR_TECH"})
			bytes << key << ";<" << key << ">;;;;;;;;;;;;\n";
		// These keys carry a $NUM$ placeholder inside the brackets, so the number put in shows in
		// the result: two bombings give "<AIR_TOOLTIP_BOMBING 2>".
		for (const char* key : {"AIR_TOOLTIP_BOMBING", "AIR_TOOLTIP_DOGFIGHT", "NAVAL_TOOLTIP_RAIDS",
		                        "NAVAL_TOOLTIP_CONVOYS_SUNK", "NAVAL_TOOLTIP_RAIDER_ATTACKED",
		                        "NAVAL_TOOLTIP_RAIDER_DEFENDED"})
			bytes << key << ";<" << key << " $NUM$>;;;;;;;;;;;;\n";
		CreateTextDatabase(CString(bytes.str()), LANGUAGE_ENGLISH);
		// The attrition test looks modifiers up with CModifierDefinition::Get, which relies on
		// this set-up.
		CModifierDefinition::InitDefinitions();
		m_FogOfWar = CProvince::IsFogOfWarOn();
	}
	void TearDown() override
	{
		SetTextDatabase(new CTextDatabase());
		CProvince::SetFogOfWar(m_FogOfWar);
	}

private:
	bool m_FogOfWar = false;
};

// A world of five provinces named after their ids: "P1" .. "P5".
struct SNamedWorld
{
	// The provinces form a chain 1-2-3-4-5. From province 2 the neighbours are 1 and 3, while 4
	// lies two steps away; the retreat and front line cases depend on that.
	CAreaWorld world{5, {{1, 2}, {2, 3}, {3, 4}, {4, 5}}};
	SNamedWorld()
	{
		for (int id = 1; id <= 5; ++id)
			world.Province(id).SetName(CString("P" + std::to_string(id)));
	}
	// Takes the province id, which starts at 1, not a position counted from zero.
	CProvince* operator[](int id) { return &world.Province(id); }
};

// Makes one tag per letter in the order given: "GFE" becomes GER, FRA, ENG. An empty string gives
// an empty list.
CList<CCountryTag> Tags(const std::string& letters)
{
	CList<CCountryTag> tags;
	for (char letter : letters)
		tags.AddTail(TagOf(letter));
	return tags;
}

// Converts to std::string so that a failed comparison prints both texts readably.
std::string Str(const CString& text)
{
	return text.GetStdString();
}

// Colour codes as they appear in the finished texts: the byte A7 followed by a letter. The letters
// after the escape must not be hexadecimal digits, or the compiler would read them as part of the
// number; Y, W, G and R are none.
const std::string Y = "\xA7Y";
const std::string W = "\xA7W";
const std::string G = "\xA7G";
const std::string R = "\xA7R";
} // namespace

TEST_F(ProvinceTexts, ProvinceListsJoinWithAndBeforeTheLastAndWriteRepeatsOnce)
{
	SNamedWorld w;
	struct SCase
	{
		std::vector<int> ids;
		const char* expected;
	};
	// In the fifth case the ids 1, 2, 1, 3, 2 shrink to 1, 2, 3 at their first places, and the
	// joining word then goes before 3, the last one left. Two equal ids leave a single name and no
	// joining word.
	const SCase cases[] = {
		{{}, ""},
		{{1}, "P1"},
		{{1, 2}, "P1 <AND> P2"},
		{{1, 2, 3}, "P1, P2 <AND> P3"},
		{{1, 2, 1, 3, 2}, "P1, P2 <AND> P3"},
		{{4, 4}, "P4"},
	};
	for (const SCase& c : cases)
	{
		CList<CProvince*> provinces;
		CList<int> ids;
		std::vector<CProvince*> vector;
		// The same ids fill three containers, so the list of pointers, the list of ids and the
		// vector are held to one expected text.
		for (int id : c.ids)
		{
			provinces.AddTail(w[id]);
			ids.AddTail(id);
			vector.push_back(w[id]);
		}
		EXPECT_EQ(Str(FormatProvinceList(provinces)), c.expected);
		EXPECT_EQ(Str(FormatProvinceIdList(ids)), c.expected);
		EXPECT_EQ(Str(FormatProvinceVector(vector)), c.expected);
	}
}

TEST_F(ProvinceTexts, TagListsMarkTheTagsOfTheSecondList)
{
	SNamedWorld w;
	struct SCase
	{
		const char* tags;
		const char* marked;
		const char* expected;
	};
	const SCase cases[] = {
		{"GFE", "F", "GER, FRA* <AND> ENG"},
		{"GFE", "", "GER, FRA <AND> ENG"},
		{"GF", "GF", "GER* <AND> FRA*"},
		{"G", "I", "GER"},
		{"", "G", ""},
	};
	for (const SCase& c : cases)
		EXPECT_EQ(Str(FormatTagList(Tags(c.tags), Tags(c.marked))), c.expected) << c.tags << " / " << c.marked;
	EXPECT_EQ(Str(FormatTagListWithFlags(Tags("G"))), "GER (@GER)");
	// The factions made below are locals, so the countries' earlier ones are kept here and put
	// back before the test ends. Otherwise the countries could be left pointing at destroyed
	// objects.
	CFaction* const gerFaction = CountryOf('G').GetFaction();
	CFaction* const fraFaction = CountryOf('F').GetFaction();
	CFaction axis(CString("Axis"));
	CFaction allies(CString("Allies"));
	CountryOf('G').SetFaction(&axis);
	CountryOf('F').SetFaction(&allies);
	EXPECT_EQ(Str(FormatFactionsOfTags(Tags("GF"), Tags("F"))), "Axis <AND> Allies*");
	CountryOf('G').SetFaction(gerFaction);
	CountryOf('F').SetFaction(fraFaction);
	EXPECT_EQ(Str(FormatTagListWithFlags(Tags("GF"))), "GER (@GER) <AND> FRA (@FRA)");
}

TEST_F(ProvinceTexts, IntelLevelsHaveNamesFromZeroToNineOnly)
{
	// From level 3 on the key's number is one less than the level: 3 gives INTEL_2 and 8 gives
	// INTEL_7. Level 9 has a key of its own, and the values just outside the range, -1 and 10,
	// give an empty text.
	const std::pair<int, const char*> levels[] = {
		{-1, ""},          {0, "<INTEL_NONE>"}, {1, "<INTEL_STRUCTURES>"}, {2, "<INTEL_UNITS>"},
		{3, "<INTEL_2>"},  {8, "<INTEL_7>"},    {9, "<MAX_INTEL_LEVEL>"}, {10, ""},
	};
	for (const auto& [level, name] : levels)
		EXPECT_EQ(Str(CProvince::GetIntelLevelName(level)), name) << level;
}

TEST_F(ProvinceTexts, TheTooltipFollowsTheMapMode)
{
	SNamedWorld w;
	// One letter per province in id order: 1 and 2 go to GER, 3 to 5 to FRA.
	w.world.Control("GGFFF");
	w[2]->SetController(TagOf('F'));   // occupied by FRA
	w[1]->SetPoints(5);
	// Intelligence is stored per country index. The two extremes, 9 here and 0 on province 3, give
	// the two texts expected in map mode 6.
	w[1]->SetIntelLevel(TagOf('G').GetIndex(), 9);
	w[3]->SetIntelLevel(TagOf('G').GetIndex(), 0);
	CAreaWorld::Relate('G', 'F', "war");

	SProvinceTooltipContext context;
	context.player = TagOf('G');
	w[1]->SetMaxInfrastructure(CFixedPoint(1));
	w[1]->SetSupplySource(1);
	// A raw value counts thousandths, so this is 0.1, low enough for map mode 4 to show the
	// infrastructure line in place of the supply figures. The 2500 put in the pool below is 2.5
	// and shows as "2.50".
	w[3]->SetMaxInfrastructure(CFixedPoint::FromRaw(100));
	w[1]->GetPool().Set(CGoodsPool::_SUPPLIES_, CFixedPoint::FromRaw(2500));
	w[1]->GetDemand().Set(CGoodsPool::_FUEL_, CFixedPoint(1));
	struct SCase
	{
		int mode;
		int province;
		std::string header;
	};
	// In mode 1 an occupied province shows the controller's flag before the owner's, hence
	// @FRA/@GER for province 2. In mode 2 the player's own province keeps the country's name but
	// has no relation after it. Mode 12 adds nothing to the name line, which is why the unit
	// warning tests use it.
	const SCase cases[] = {
		{1, 1, "P1 (GER) - ( @GER)"},
		{1, 2, "P2 (GER) - ( @FRA/@GER)"},
		{2, 3, "P3 (FRA)\n FRA: <ATWARWITHUS>"},
		{2, 1, "P1 (GER)\n GER: "},
		{6, 1, "P1 (GER)\n<MAX_INTEL_LEVEL>"},
		{6, 3, "P3 (FRA)\n<INTEL_NONE>"},
		{7, 1, "P1 (GER)\n<PROV_POINTS>: 5"},
		{4, 1,
		 "P1 (GER)\n<LOGTT_1>" + Y + "P1" + W + "\n<LOGTT_3>" + G + "2.50" + W + "<LOGTT_4>" + R + "0.00" + W +
		     "\n<LOGTT_5>" + Y + "0.00" + W + "<LOGTT_6>" + Y + "0.00" + W + "\n<LOGTT_7>" + R + "0.00" + W +
		     "<LOGTT_6>" + R + "0.00" + W},
		{4, 3, "P3 (FRA)\n<TOOLOWINFRA>"},
		{11, 1, "P1 (GER)\n<WEATHER_CLEAR_SKY>"},
		{12, 1, "P1 (GER)"},
	};
	for (const SCase& c : cases)
	{
		context.mapMode = c.mode;
		const STooltip message = w[c.province]->GetMoveTooltip(&context);
		EXPECT_EQ(Str(message.header), c.header) << "map mode " << c.mode;
	}
	EXPECT_TRUE(w[1]->GetMoveTooltip(nullptr).IsEmpty()) << "no context, no tooltip";

	// The player at peace with the owner sees it as neutral.
	context.player = TagOf('I');
	context.mapMode = 2;
	EXPECT_EQ(Str(w[3]->GetMoveTooltip(&context).header), "P3 (FRA)\n FRA: <NEUTRAL>");
}

TEST_F(ProvinceTexts, TheUnitWarningComesBeforeTheName)
{
	SNamedWorld w;
	w.world.Control("GGFFF");
	CAreaWorld::Relate('G', 'F', "war");
	CAreaWorld::Build();
	struct SCase
	{
		int province;
		int supplies;
		int fuel;
		const char* header;
	};
	// A missing ratio is warned of in enemy land, province 3, with a text of its own for supplies
	// and for fuel. With both at zero, the unit still gets no warning for province 1, which its
	// own country holds.
	const SCase cases[] = {
		{3, 0, 5, "\n<UTM_LACK_OF_SUPPLIES>\nP3 (FRA)"},
		{3, 5, 0, "\n<UTM_LACK_OF_FUEL>\nP3 (FRA)"},
		{3, 5, 5, "P3 (FRA)"},
		{1, 0, 0, "P1 (GER)"},
	};
	CUnit army(GetOrAddKeywordId("division"));
	army.SetOwner(TagOf('G'));
	// The sub-unit has needs of "1" and "1", so that zero ratios matter. The next test passes "0"
	// for both and gets no supply or fuel warnings.
	UnitNeeds::AddNeedingSubUnit(army, "1", "1");
	SProvinceTooltipContext context;
	context.player = TagOf('G');
	context.mapMode = 12;
	// The context holds a pointer to the unit, so the ratios changed in the loop take effect
	// without building the context again.
	context.selectedUnit = &army;
	for (const SCase& c : cases)
	{
		army.SetSuppliesRatio(CFixedPoint(c.supplies));
		army.SetFuelRatio(CFixedPoint(c.fuel));
		EXPECT_EQ(Str(w[c.province]->GetMoveTooltip(&context).header), c.header);
	}
}

TEST_F(ProvinceTexts, AFightingWeakOrBrokenUnitIsWarnedOfWhereItMayNotGo)
{
	SNamedWorld w;
	w.world.Control("GGFFF");
	CAreaWorld::Relate('G', 'F', "war");
	CAreaWorld::Build();
	CUnit army(GetOrAddKeywordId("division"));
	army.SetOwner(TagOf('G'));
	CSubUnit& brigade = UnitNeeds::AddNeedingSubUnit(army, "0", "0");
	// Province 2 borders friendly 1 and hostile 3, so both can be tried as a retreat from the same
	// place.
	army.SetLocation(2);
	CCombat fight(0, 2);
	SProvinceTooltipContext context;
	context.player = TagOf('G');
	context.mapMode = 12;
	context.selectedUnit = &army;
	// Captures by reference and asks anew at each call, so a header reflects the unit's state at
	// that moment.
	auto header = [&](int province) { return Str(w[province]->GetMoveTooltip(&context).header); };

	// Full strength, organised, not fighting: no warning anywhere.
	EXPECT_EQ(header(1), "P1 (GER)");
	EXPECT_EQ(header(3), "P3 (FRA)");
	// In combat it may fall back only next door and not to the enemy.
	army.AddCombat(&fight);
	EXPECT_EQ(header(1), "P1 (GER)");
	// Province 3 is next door but hostile, while 4 is hostile and not adjacent; both are refused
	// as a retreat.
	EXPECT_EQ(header(3), "\n<UTM_NOT_LEGAL_RETREAT>\nP3 (FRA)");
	EXPECT_EQ(header(4), "\n<UTM_NOT_LEGAL_RETREAT>\nP4 (FRA)");
	// The fight must leave the unit here: it would otherwise be destroyed before the unit, and its
	// retreat warning could hide the ones tested next.
	army.RemoveCombat(&fight);
	// Below half strength it may shatter attacking the enemy, not at home.
	brigade.SetStrength(CFixedPoint(40));
	EXPECT_EQ(header(3), "\n<UTM_MAY_SHATTER>\nP3 (FRA)");
	EXPECT_EQ(header(1), "P1 (GER)");
	// Without organisation it cannot fight at all.
	brigade.SetStrength(CFixedPoint(100));
	// Strength is back at 100 first, so the missing organisation alone explains the warning, which
	// now appears even for the unit's own province 1.
	brigade.SetOrganisation(CFixedPoint());
	EXPECT_EQ(header(1), "\n<UTM_TOO_WEAK_TO_FIGHT>\nP1 (GER)");
}

TEST_F(ProvinceTexts, AtSeaTheSupplyModeListsOnlyThePlayersConvoys)
{
	SNamedWorld w;
	w.world.Control("GGFFF");
	// Turning province 4 into sea makes map mode 4 list convoys there in place of the land supply
	// figures.
	w[4]->GetTemplate()->SetLand(false);
	CConvoy ours(TagOf('G'));
	ours.SetRoute(1, 5);
	CConvoy theirs(TagOf('F'));
	theirs.SetRoute(3, 5);
	// The foreign convoy is added first, so the expected single line shows that convoys are chosen
	// by owner and not by position.
	w[4]->AddConvoy(&theirs);
	w[4]->AddConvoy(&ours);
	SProvinceTooltipContext context;
	context.player = TagOf('G');
	context.mapMode = 4;
	EXPECT_EQ(Str(w[4]->GetMoveTooltip(&context).header), "P4 (FRA)\n<LOGTT_8>P1<LOGTT_9>P5<LOGTT_10>");
	context.player = TagOf('I');
	EXPECT_EQ(Str(w[4]->GetMoveTooltip(&context).header), "P4 (FRA)");
	// The province was given pointers to two local convoys, which are destroyed before the world
	// is; clearing them keeps it from holding dead pointers.
	w[4]->ClearConvoys();
}

TEST_F(ProvinceTexts, TheRevoltRiskTextUnderTheFogIsOnlyTheFogLine)
{
	SNamedWorld w;
	w.world.Control("GGFFF");
	CProvince::SetFogOfWar(true);
	w[3]->SetIntelLevel(TagOf('G').GetIndex(), 0);
	EXPECT_EQ(Str(w[3]->GetRevoltRiskText(TagOf('G'))), "<CANT_SEE_UNDER_FOW>");

	// With intelligence: partisans while an enemy holds it, suppression, the minimum.
	w[3]->SetIntelLevel(TagOf('G').GetIndex(), 9);
	// FRA still owns the province, but its enemy GER now controls it, which is the case in which
	// partisans have support.
	w[3]->SetController(TagOf('G'));
	CAreaWorld::Relate('G', 'F', "war");
	// The risk of 1.5 appears in red as +1.50, and the friendly presence of 0.25 is taken off in
	// green as -0.25.
	w[3]->SetRevoltRisk(CFixedPoint::FromRaw(1500));
	w[3]->SetFriendlyPresence(CFixedPoint::FromRaw(250));
	const std::string text = Str(w[3]->GetRevoltRiskText(TagOf('G')));
	// Searching backwards from position 0 can match only at the start, so this checks what the
	// text begins with.
	EXPECT_EQ(text.rfind("<PARTISAN_SUPPORT>: " + R + "+1.50" + W + "\n", 0), 0u) << text;
	EXPECT_NE(text.find("<SUPPRESSION>: " + G + "-0.25" + W), std::string::npos) << text;
	EXPECT_NE(text.find(": " + Y + "0.00%" + W), std::string::npos) << text;
	EXPECT_NE(text.back(), '\n') << "the whole text is trimmed";
}

// Regiments of GER with the local attrition at 2.000, infrastructure 0.500 (+0.500), the
// weather's factor 1.000 (no thresholds defined) and the attrition technology at +50%: in enemy land every piece is listed, at GER's front
// the amounts are a tenth, in GER's interior one line; ships get no text.
TEST_F(ProvinceTexts, TheAttritionTextListsThePiecesOfTheAttrition)
{
	SNamedWorld w;
	w.world.Control("GGFFF");
	CAreaWorld::Relate('G', 'F', "war");
	CAreaWorld::Build();
	const int technology = GetOrAddKeywordId("maximum_attrition");
	CountryOf('G').SetTechStatistic(technology, CFixedPoint::FromRaw(500));
	for (int id = 1; id <= 3; ++id)
	{
		CModifier& modifier = w[id]->GetLocalModifier();
		// Emptied first, so the two amounts added below are the whole local modifier and the
		// expected sums come out exactly.
		modifier.Clear();
		modifier.AddValue(CFixedPoint(2), CModifierDefinition::Get(MODIFIER_ATTRITION));
		modifier.AddValue(CFixedPoint::FromRaw(500), CModifierDefinition::Get(MODIFIER_INFRASTRUCTURE));
	}
	CUnit army(GetOrAddKeywordId("division"));
	army.SetOwner(TagOf('G'));
	const CSubUnit& regiment = *UnitTestKit::AddSubUnit(army, CFixedPoint(3), CFixedPoint(3));
	CUnit fleet(GetOrAddKeywordId("navy"));
	fleet.SetOwner(TagOf('G'));
	const CSubUnit& ship = *UnitTestKit::AddSubUnit(fleet, CFixedPoint(3), CFixedPoint(3));

	// The local part is taken from the modifier's own breakdown, at full scale and at a tenth, so
	// this test fixes how the pieces are put together and not how the breakdown is worded.
	const std::string local = Str(w[3]->GetLocalModifier().FormatValueBreakdown(MODIFIER_ATTRITION, CFixedPoint(1)));
	const std::string localTenth =
	    Str(w[2]->GetLocalModifier().FormatValueBreakdown(MODIFIER_ATTRITION, CFixedPoint::FromRaw(100)));
	// If both scales gave the same text, the enemy land and front cases could not be told apart.
	ASSERT_NE(local, localTenth);
	const std::string tech = "\n<ATTR_TECH>: " + Y + "+50.00%" + W;
	struct SCase
	{
		int province;
		std::string text;
		int attrition;  // raw, as GetAttrition gives it
	};
	// In enemy land the pieces add up to 2.0 + 0.5 + 1.0 = 3.5, and the technology makes that 3.5
	// * 1.5 = 5.25, raw 5250. At the front they are a tenth, 0.35 * 1.5 = 0.525, raw 525. The
	// technology line keeps its +50% in both, because it is a factor and not an amount.
	const SCase cases[] = {
		{3, "<IN_HOSTILE_FOR_ATT>\n" + local + "\n<ATTR_INFRA>: " + Y + "+0.50" + W + "\n<ATTR_WEATHER>: " + Y + "+1.00" + W + tech,
		 5250},
		{2, "<IN_FRONT_PROV_ONLY_10>\n" + localTenth + "\n<ATTR_INFRA>: " + Y + "+0.05" + W + "\n<ATTR_WEATHER>: " + Y +
		     "+0.10" + W + tech,
		 525},
		{1, "<IN_FRIENDLY_FOR_ATT>", 0},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.province);
		EXPECT_EQ(Str(w[c.province]->GetAttritionText(regiment)), c.text);
		EXPECT_EQ(w[c.province]->GetAttrition(regiment).GetRaw(), c.attrition);
		EXPECT_EQ(Str(w[c.province]->GetAttritionText(ship)), "");
	}
	// Set back to zero so that the technology does not carry over to later tests that use GER.
	CountryOf('G').SetTechStatistic(technology, CFixedPoint());
}

// The air mode counts bombings and dogfights the player knows of (all of them over its
// own land); the naval mode sorts naval fights by the player's side and convoys.
TEST_F(ProvinceTexts, TheAirAndNavalModesCountTheFightsOfTheWeek)
{
	SNamedWorld w;
	w.world.Control("GGFFF");
	CAreaWorld::Relate('G', 'F', "war");
	const CCountryTag ger = TagOf('G');
	const CCountryTag fra = TagOf('F');
	const CCountryTag none;
	// Both provinces get the same entries, so any difference in the air texts comes from who holds
	// the land.
	for (int id : {1, 3})
	{
		CProvinceCombatRecord& record = w[id]->GetCombatRecord();
		record.AddEntry(10, CProvinceCombatRecord::FIRST_BOMBING, fra, none, false);  // known to nobody but FRA
		record.AddEntry(11, CProvinceCombatRecord::LAST_BOMBING, ger, fra, false);
		record.AddEntry(12, CProvinceCombatRecord::AIR, fra, ger, false);
		record.AddEntry(13, 1, ger, fra, false);  // a land fight: neither mode
		// The last argument says whether convoys were the target. GER's two attacks on convoys
		// count as raids, and FRA's one as convoys sunk; the two naval fights without convoys
		// count as attacked or defended by side.
		record.AddEntry(14, CProvinceCombatRecord::NAVAL, ger, fra, true);
		record.AddEntry(15, CProvinceCombatRecord::NAVAL, ger, fra, true);
		record.AddEntry(16, CProvinceCombatRecord::NAVAL, fra, ger, true);
		record.AddEntry(17, CProvinceCombatRecord::NAVAL, ger, fra, false);
		record.AddEntry(18, CProvinceCombatRecord::NAVAL, fra, ger, false);
		record.AddEntry(19, CProvinceCombatRecord::NAVAL, fra, none, false);  // not the player's fight
	}
	SProvinceTooltipContext context;
	context.player = ger;
	struct SCase
	{
		int mode;
		int province;
		std::string header;
	};
	// Province 1 is GER's, so both bombings, hours 10 and 11, are counted. Over province 3 the one
	// at hour 10 is left out because GER took no part. Province 4 has no entries and shows its
	// name alone.
	const SCase cases[] = {
		{18, 1, "P1 (GER)\n<AIR_TOOLTIP_BOMBING 2>\n<AIR_TOOLTIP_DOGFIGHT 1>"},
		{18, 3, "P3 (FRA)\n<AIR_TOOLTIP_BOMBING 1>\n<AIR_TOOLTIP_DOGFIGHT 1>"},
		{19, 3,
		 "P3 (FRA)\n<NAVAL_TOOLTIP_RAIDS 2>\n<NAVAL_TOOLTIP_CONVOYS_SUNK 1>\n<NAVAL_TOOLTIP_RAIDER_ATTACKED 1>"
		 "\n<NAVAL_TOOLTIP_RAIDER_DEFENDED 1>"},
		{19, 4, "P4 (FRA)"},
	};
	for (const SCase& c : cases)
	{
		context.mapMode = c.mode;
		EXPECT_EQ(Str(w[c.province]->GetMoveTooltip(&context).header), c.header) << "map mode " << c.mode;
	}
	context.player = CCountryTag();
	context.mapMode = 18;
	EXPECT_EQ(Str(w[1]->GetMoveTooltip(&context).header), "P1 (GER)") << "no player, no fights shown";
}

// A week is kept: entries older than 168 hours before now, and any dated after now,
// are dropped; the rest keep their order.
TEST(ProvinceCombatRecord, PruneKeepsTheLastWeekInOrder)
{
	CProvinceCombatRecord record;
	// With now at 300 the oldest hour kept is 300 - 168 = 132, so 131 goes and 132 stays. The
	// entry at 300 itself stays, and 301 is dropped as lying in the future.
	for (int hour : {100, 131, 132, 200, 300, 301})
		record.AddEntry(hour, CProvinceCombatRecord::AIR, CCountryTag(), CCountryTag(), false);
	record.Prune(300);
	std::vector<int> hours;
	for (const CProvinceCombatRecord::SEntry& entry : record.GetEntries())
		hours.push_back(entry.hour);
	EXPECT_EQ(hours, (std::vector<int>{132, 200, 300}));
}
