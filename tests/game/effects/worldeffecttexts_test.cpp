// The lines that the province, diplomatic and war effects describe themselves with:
// each statement in a scope of the small world against the line it gives, with texts
// that print their arguments, so that the arguments and their colours show.

#include "../triggers/triggertesthelpers.h"

#include "../../common/memorysource.h"

#include "country/country.h"
#include "country/countryenvironment.h"
#include "diplomacy/diplomacystatus.h"
#include "triggers/eventscope.h"
#include "effects/scripteffect.h"
#include "gamestate/currentgamestate.h"
#include "defs/modifierdatabase.h"
#include "defs/modifierkinds.h"
#include "map/building.h"
#include "map/province.h"
#include "text/csvtable.h"
#include "text/textdatabase.h"
#include "technology/subunitdefinitions.h"

#include <memory>
#include <string>

namespace
{
// Each entry is a key, its text and a closing semicolon. The $NAME$ parts are filled in by the
// effect, so a wrong or missing argument shows directly in the line. GER and FRA also get names
// unlike their tags, which reveals which of the two an effect prints: a casus belli shows "FRA", a
// relation change "France".
const char* const TEXTS =
	"NEW_CORE_EFFECT;core+ $NEW$;\n"
	"LOSE_CORE_EFFECT;core- $LOSE$;\n"
	"REVOLTRISK_EFFECT;risk $VALUE$ $DIRECTION$ $WHERE$;\n"
	"CREATE_REVOLT;revolt $WHERE$ $SIZE$;\n"
	"PROV_MANPOWER;men $VALUE$ $DIRECTION$ $WHERE$;\n"
	"RENAME_PROV_EFF;rename $OLD$ $NEW$;\n"
	"ADD_BUILDING_EFFECT;build+ $BUILDING$ $PROVINCE$ $VALUE$;\n"
	"REMOVE_BUILDING_EFFECT;build- $BUILDING$ $PROVINCE$ $VALUE$;\n"
	"GAIN_CB;cb $WHO$;\n"
	"REV_GAIN_CB;revcb $ACTIVE$ $PASSIVE$;\n"
	"INHERIT;inherit $WHO$;\n"
	"RELEASE;release $WHO$;\n"
	"SECEDE_PROVINCE;secede $WHERE$ $WHO$;\n"
	"CHANGE_CONTROLLER_EFFECT;control $WHERE$ $WHO$;\n"
	"WAR_EFFECT;war $WHO$;\n"
	"ALLIANCE_EFFECT;ally $WHO$;\n"
	"LEAVE_ALLIANCE_EFFECT;unally $COUNTRY$ $TARGET_COUNTRY$;\n"
	"START_GUARANTEE_EFFECT;guarantee $COUNTRY$ $TARGET_COUNTRY$;\n"
	"END_GUARANTEE_EFFECT;unguarantee $COUNTRY$ $TARGET_COUNTRY$;\n"
	"GRANT_MILITARY_ACCESS_EFFECT;access $COUNTRY$ $TARGET_COUNTRY$;\n"
	"REVOKE_MILITARY_ACCESS_EFFECT;noaccess $COUNTRY$ $TARGET_COUNTRY$;\n"
	"START_NON_AGGRESSION_PACT_EFFECT;nap $COUNTRY$ $TARGET_COUNTRY$;\n"
	"END_WAR_EFFECT;peace $COUNTRY$ $TARGET_COUNTRY$;\n"
	"CREATE_VASSAL_EFFECT;vassal $COUNTRY$ $TARGET_COUNTRY$;\n"
	"ADD_THREAT_EFFECT;threat+ $COUNTRY$ $TARGET_COUNTRY$ $VALUE$;\n"
	"REMOVE_THREAT_EFFECT;threat- $COUNTRY$ $TARGET_COUNTRY$ $VALUE$;\n"
	"RELATION_CHANGE;relation $PASSIVE$ $ACTIVE$ $MUCH$;\n"
	"RELATION_CHANGE_SHORT;relation $PASSIVE$ $MUCH$;\n"
	"RELEASE_VASSAL_EFFECT;free $TARGET$;\n"
	"ADD_SUB_UNIT_EFFECT;unit $UNIT$ $WHERE$;\n"
	"MODIFIER_ADDED;mod+ $WHERE$ $WHAT$;\n"
	"MODIFIER_REMOVED;mod- $WHERE$ $WHAT$;\n"
	"GAIN;gain;\nLOSE;lose;\nGER;Germany;\nFRA;France;\n";

// Describe parses statements as the game would but asks for their text instead of carrying them
// out, and the tests compare that text byte for byte, colour marks included. What a line says can
// depend on the state of the world, so tests prepare cores, access or modifiers first. The text
// database and the player's tag are global, which is why both are exchanged in SetUp and replaced
// in TearDown.
class WorldEffectTexts : public CTriggerWorld
{
protected:
	void SetUp() override
	{
		CMemorySource buildings("industry = { max_level = 5 }\n", false, "buildings.txt");
		CBuildingDataBase::GetInstance().Load(buildings.Reader());
		CTriggerWorld::SetUp();
		SetTextDatabase(new CTextDatabase(CCsvTable(TEXTS, 1), 1));
		// No country is the player's: the texts name the acting country in full.
		m_Player = GetCurrentGameState()->GetPlayerTag();
		GetCurrentGameState()->SetPlayerTag(CCountryTag());
	}
	// The player's tag is restored first, while the game state it was read from is still in place.
	// An empty database then replaces the test texts.
	void TearDown() override
	{
		GetCurrentGameState()->SetPlayerTag(m_Player);
		SetTextDatabase(new CTextDatabase());
		CTriggerWorld::TearDown();
		CMemorySource none("", false, "buildings.txt");
		CBuildingDataBase::GetInstance().Load(none.Reader());
	}

	static CDiplomacyStatus& Status(const char* from, const char* to)
	{
		return *Country(from).GetRelation(Tag(to).GetIndex());
	}

	// The description of the statements in the country's scope at the province.
	static std::string Describe(const std::string& statements, const char* tag, int province)
	{
		// Nothing is executed here, so describing a statement leaves the world as it was and many
		// cases can share one setup.
		CScriptEffect root;
		CMemorySource source(statements, false, "test.txt");
		root.ReadBlock(source.Reader());
		CEventScope scope(7);
		scope._Country = Tag(tag);
		scope._nProvince = province;
		// The FROM province is fixed at 6, so "from" in a statement always comes out as Fulda.
		scope._nFromProvince = 6;
		return root.GetDescription(scope, 0, CString(), 0).GetCharPtr();
	}

	CCountryTag m_Player;
};
}  // namespace

// A colour mark is the byte A7 followed by a letter, and W ends a coloured stretch. They are
// macros so that they join with neighbouring string literals. The letter can follow the escape
// directly only because Y, W, G and R are not hexadecimal digits; a letter from A to F would be
// read as part of the escape.
#define Y "\xA7Y"
#define W "\xA7W"
#define G "\xA7G"
#define R "\xA7R"

TEST_F(WorldEffectTexts, EachStatementDescribesWhatItWouldDo)
{
	// The manpower and the access are the starting state that some rows depend on. With access
	// already held, "military_access" has nothing to tell and only "end_military_access" gives a
	// line.
	m_Provinces[2]->SetManpower(CFixedPoint::FromRaw(1500), false);
	Status("GER", "FRA").SetMilitaryAccess(true);
	struct SCase
	{
		const char* m_Statement;
		const char* m_Tag;
		int m_Province;
		// An empty string means that the statement describes nothing, as it does where it would
		// change nothing.
		const char* m_Text;
	};
	// Several rows pin down how numbers are printed: a manpower change of -1.5 shows as -1 and a
	// relation change of 0.7 as 0, both cut towards zero, while a revolt risk of -2.5 shows as
	// 2.50 without its sign and leaves the direction to "lose" and the colour. A revolt of 2 is
	// shown as 3.
	const SCase cases[] = {
		// Cores: a run of like effects shares one line; a core held already shows nothing.
		{"add_core = 1 add_core = 2 add_core = 4", "FRA", 1, "core+ " Y "Aachen" W "," Y " Bonn" W "," Y " Dover" W},
		{"add_core = 3", "GER", 1, ""},
		{"add_core = 1 add_core = 3", "GER", 1, ""},
		{"remove_core = 1", "FRA", 1, ""},
		{"remove_core = 3", "FRA", 1, "core- " Y "Calais" W},
		{"add_core = from", "FRA", 1, "core+ " Y "Fulda" W},
		{"add_core = 2 revolt_risk = 1 add_core = 4", "FRA", 1, "core+ " Y "Bonn" W "risk " G "1.00" W " gain " Y "Aachen" W "core+ " Y "Dover" W},
		// Province values.
		{"revolt_risk = -2.5", "GER", 1, "risk " R "2.50" W " lose " Y "Aachen" W},
		{"create_revolt = 2", "GER", 2, "revolt " Y "Bonn" W " " R "3" W},
		{"change_manpower = -1.5", "GER", 2, "men " R "-1" W " lose " Y "Bonn" W},
		{"change_province_name = Bonna", "GER", 2, "rename Bonn Bonna"},
		{"industry = 0", "GER", 2, "build+ industry Bonn 0"},
		{"industry = 0", "GER", 0, ""},
		// Between countries.
		{"casus_belli = FRA", "GER", 1, "cb " Y "FRA" W},
		{"add_casus_belli = FRA", "GER", 1, "revcb " Y "FRA" W " " Y "GER" W},
		{"inherit = FRA", "GER", 1, "inherit " Y "FRA" W},
		{"release = FRA", "GER", 1, ""},
		{"release = ENG", "GER", 1, "release " Y "ENG" W},
		{"secede_province = FRA", "GER", 2, "secede " Y "Bonn" W " " Y "FRA" W},
		{"secede_province = GER", "GER", 2, ""},
		{"change_controller = GER", "GER", 2, ""},
		{"change_controller = FRA", "GER", 2, "control " Y "Bonn" W " " Y "FRA" W},
		{"war = FRA", "GER", 1, "war " Y "FRA" W},
		{"create_alliance = FRA", "GER", 1, "ally " Y "FRA" W},
		{"leave_alliance = FRA", "GER", 1, ""},
		{"guarantee = FRA", "GER", 1, "guarantee GER FRA"},
		{"end_guarantee = FRA", "GER", 1, ""},
		{"military_access = FRA", "GER", 1, ""},
		{"end_military_access = FRA", "GER", 1, "noaccess GER FRA"},
		{"non_aggression_pact = FRA", "GER", 1, "nap GER FRA"},
		{"end_war = FRA", "GER", 1, ""},
		{"create_vassal = FRA", "GER", 1, "vassal GER FRA"},
		{"create_vassal = ENG", "GER", 1, ""},
		{"release_vassal = FRA", "GER", 1, "free " Y "FRA" W},
		{"threat = { who = FRA value = 0 }", "GER", 1, "threat- GER FRA 0"},
		{"threat = { who = FRA value = -5 }", "GER", 1, "threat- GER FRA -5"},
		{"threat = { who = all value = 3 }", "GER", 1, "threat+ GER ALL 3"},
		{"relation = { who = FRA value = -10 }", "GER", 1, "relation France Germany " R "-10" W},
		{"relation = { who = FRA value = 0.7 }", "GER", 1, "relation France Germany " G "0" W},
	};
	// All rows run in the same world, and the statement is added to the failure message because
	// the expected text alone may be empty.
	for (const SCase& test : cases)
		EXPECT_EQ(Describe(test.m_Statement, test.m_Tag, test.m_Province), test.m_Text) << test.m_Statement;
	// The access given above is withdrawn by hand, as this fixture's TearDown does not clear it.
	Status("GER", "FRA").SetMilitaryAccess(false);
}

TEST_F(WorldEffectTexts, AMissingTextShowsItsKey)
{
	// With no texts loaded the key itself is the whole line, without arguments or colours.
	SetTextDatabase(new CTextDatabase());
	EXPECT_EQ(Describe("inherit = FRA", "GER", 1), "INHERIT");
}

TEST_F(WorldEffectTexts, NewUnitsShareALineAndModifiersShowOnlyWhatWouldChange)
{
	// The unit types are emptied first, so the definition loaded here is the only one the
	// statements can name.
	CSubUnitDataBase::GetInstance().Clear();
	CMemorySource units("infantry_brigade = { type = land }\n", false, "units.txt");
	CSubUnitDataBase::GetInstance().LoadFile(units.Reader(), CString("units.txt"));
	// Units in provinces 1, 2 (the scope's own) and 6 (the FROM province) share one line.
	EXPECT_EQ(Describe("infantry_brigade = 1 infantry_brigade = current infantry_brigade = from", "GER", 2),
	          "unit " Y "infantry_brigade" W " " Y "Aachen" W "," Y " Bonn" W "," Y " Fulda" W "\n");
	CSubUnitDataBase::GetInstance().Clear();

	CMemorySource modifiers("blockade = { }\n", false, "static_modifiers.txt");
	CStaticModifierDataBase::GetInstance().Load(modifiers.Reader());
	// The same two statements are described before and after the province holds the modifier, and
	// their results swap: first only the addition has a line, later only the removal.
	EXPECT_EQ(Describe("remove_province_modifier = blockade", "GER", 2), "");
	EXPECT_EQ(Describe("add_province_modifier = { name = blockade duration = 30 }", "GER", 2), "mod+ Bonn blockade");
	// The modifier is added directly, because the description above did not add it.
	m_Provinces[2]->AddTimedModifier(
		new CTimedModifier(CStaticModifierDataBase::GetInstance().GetModifier(CString("blockade")), CKyvDate("1936.2.1")));
	EXPECT_EQ(Describe("add_province_modifier = { name = blockade duration = 30 }", "GER", 2), "");
	EXPECT_EQ(Describe("remove_province_modifier = blockade", "GER", 2), "mod- Bonn blockade");
	CStaticModifierDataBase::GetInstance().Clear();
}
