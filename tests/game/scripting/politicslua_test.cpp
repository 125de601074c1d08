// What the scripts read of politics and research on the sample game of data/: the
// minister personalities, government positions and laws through their databases, the
// ministers, the ideology groups, factions and alignment; the technology database, the
// technologies with their bonuses, and a country's research state with its years and
// costs. Each script runs in a fresh Lua state with the whole interface; bad indexes and
// unknown keys are checked as the scripts meet them.

#include "country/country.h"
#include "country/countrytag.h"
#include "politics/alignment.h"
#include "politics/faction.h"
#include "politics/ideology.h"
#include "politics/laws.h"
#include "politics/ministers.h"
#include "scripting/luabinding.h"
#include "technology/subunitdefinitions.h"
#include "technology/technology.h"
#include "technology/technologydatabase.h"
#include "technology/technologystatus.h"

#include "../../common/memorysource.h"
#include "../../common/tempfolder.h"
#include "../gamestate/samplegame.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace
{
// A Lua state with the whole interface. Run answers the chunk's error text, empty when it
// ran through; Text answers a global converted with tostring.
class CPoliticsScript
{
public:
	CPoliticsScript() : m_L(luaL_newstate())
	{
		luaL_openlibs(m_L);
		RegisterScriptInterface(m_L);
		// Fixed-point values as text with their three decimals.
		Run("function fix(value) return string.format('%.3f', value:Get()) end");
	}
	~CPoliticsScript() { lua_close(m_L); }
	CPoliticsScript(const CPoliticsScript&) = delete;
	CPoliticsScript& operator=(const CPoliticsScript&) = delete;

	template <class T>
	void Set(const char* name, T* object)
	{
		luabind::globals(m_L)[name] = object;
	}
	std::string Run(const std::string& chunk)
	{
		if (luaL_dostring(m_L, chunk.c_str()) == 0)
			return std::string();
		std::string message = lua_tostring(m_L, -1) != nullptr ? lua_tostring(m_L, -1) : "(no message)";
		lua_pop(m_L, 1);
		return message.empty() ? "(empty message)" : message;
	}
	std::string Text(const char* name)
	{
		lua_getglobal(m_L, "tostring");
		lua_getglobal(m_L, name);
		lua_call(m_L, 1, 1);
		std::string text = lua_tostring(m_L, -1) != nullptr ? lua_tostring(m_L, -1) : "(not text)";
		lua_pop(m_L, 1);
		return text;
	}
	// Whether the chunk fails with a message that holds the text.
	::testing::AssertionResult Fails(const std::string& chunk, const std::string& text)
	{
		const std::string message = Run(chunk);
		if (message.empty())
			return ::testing::AssertionFailure() << chunk << " ran through";
		if (message.find(text) == std::string::npos)
			return ::testing::AssertionFailure() << chunk << " failed with: " << message;
		return ::testing::AssertionSuccess();
	}

private:
	lua_State* m_L;
};

// A fixed-point value as the scripts' fix() writes it.
std::string Decimals(const CFixedPoint& value)
{
	char text[32];
	std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value.Get()));
	return text;
}

// The sample game, loaded once for the suite and started as a new game.
class CLoadedSample
{
public:
	CLoadedSample() : m_Game(SampleGame::CopyData(m_Folder))
	{
		m_Loaded = m_Game.IsLoaded();
		m_Started = m_Loaded && !StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull();
	}
	bool IsLoaded() const { return m_Loaded; }
	bool IsStarted() const { return m_Started; }

private:
	CTempFolder m_Folder;
	SampleGame::CSampleGame m_Game;
	bool m_Loaded = false;
	bool m_Started = false;
};

class SampleScriptSuite : public ::testing::Test
{
protected:
	static void SetUpTestSuite() { s_Sample = std::make_unique<CLoadedSample>(); }
	static void TearDownTestSuite() { s_Sample.reset(); }
	void SetUp() override
	{
		ASSERT_TRUE(s_Sample->IsLoaded());
		ASSERT_TRUE(s_Sample->IsStarted());
	}

	static CCountry& Country(const char* tag)
	{
		CCountry* country = CCountryDataBase::GetInstance().FindTag(CString(tag)).GetCountry();
		EXPECT_NE(country, nullptr) << tag;
		return *country;
	}

	static std::unique_ptr<CLoadedSample> s_Sample;
};
std::unique_ptr<CLoadedSample> SampleScriptSuite::s_Sample;

class PoliticsLua : public SampleScriptSuite
{
};

class TechnologyLua : public SampleScriptSuite
{
protected:
	// A technology outside the database, read from its block.
	static std::unique_ptr<CTechnology> MakeTechnology(const std::string& block)
	{
		auto technology = std::make_unique<CTechnology>(CString("probe"), 900);
		CMemorySource source("probe = { " + block + " }", false, "probe.txt");
		EXPECT_TRUE(source.Reader().ReadNext());
		source.Reader().ReadObject(*technology);
		return technology;
	}
	static int Category(const char* key)
	{
		const CTechnologyCategory* category = CTechnologyDataBase::GetInstance().FindCategory(CString(key));
		EXPECT_NE(category, nullptr) << key;
		return category != nullptr ? category->GetIndex() : 0;
	}
};
}  // namespace

// The minister personalities and government positions by key (exact, with case) and by
// index, with their decay per technology category and the "changeable" flag; an index
// outside a table is a script error.
TEST_F(PoliticsLua, PersonalitiesAndPositionsAnswerByKeyAndIndex)
{
	CPoliticsScript lua;
	const CMinisterTypeDataBase& types = CMinisterTypeDataBase::GetInstance();
	const CGovernmentPositionDataBase& positions = CGovernmentPositionDataBase::GetInstance();
	ASSERT_EQ(lua.Run("types = CMinisterTypeDataBase.GetNumberOfMinisterTypes() "
	                  "visionary = CMinisterTypeDataBase.GetMinisterType('naval_visionary') "
	                  "visionaryKey = visionary:GetKey() visionaryIndex = visionary:GetIndex() "
	                  "wrongCase = CMinisterTypeDataBase.GetMinisterType('Naval_visionary') == nil "
	                  "typeKeys = '' "
	                  "for type in CMinisterTypeDataBase.GetMinisterTypeList() do typeKeys = typeKeys .. type:GetIndex() "
	                  ".. ':' .. tostring(type:GetKey()) .. ' ' end "
	                  "positions = CGovernmentPositionDataBase.GetNumberOfGovernmentPositions() "
	                  "head = CGovernmentPositionDataBase.GetGovernmentPosition('head_of_state') "
	                  "headFixed = not head:IsChangeable() "
	                  "foreign = CGovernmentPositionDataBase.GetGovernmentPositionByIndex(3) "
	                  "foreignKey = foreign:GetKey() foreignFree = foreign:IsChangeable() "
	                  "noPosition = CGovernmentPositionDataBase.GetGovernmentPosition('Head_of_state') == nil "
	                  "positionKeys = '' "
	                  "for position in CGovernmentPositionDataBase.GetGovernmentPositionList() do "
	                  "positionKeys = positionKeys .. tostring(position:GetKey()) .. ' ' end"),
	          "");
	EXPECT_EQ(lua.Text("types"), std::to_string(types.GetCount()));
	EXPECT_EQ(lua.Text("visionaryKey"), "naval_visionary");
	EXPECT_EQ(lua.Text("visionaryIndex"), std::to_string(types.Find(CString("naval_visionary"))->GetIndex()));
	EXPECT_EQ(lua.Text("wrongCase"), "true");
	std::string typeKeys;
	for (const CMinisterType* type : types.GetMinisterTypeList())
		typeKeys += std::to_string(type->GetIndex()) + ":" + type->GetKey().GetStdString() + " ";
	EXPECT_EQ(lua.Text("typeKeys"), typeKeys) << "every type in index order, the null type first";
	EXPECT_EQ(lua.Text("positions"), std::to_string(positions.GetCount()));
	EXPECT_EQ(lua.Text("headFixed"), "true");
	EXPECT_EQ(lua.Text("foreignKey"), "foreign_minister");
	EXPECT_EQ(lua.Text("foreignFree"), "true");
	EXPECT_EQ(lua.Text("noPosition"), "true");
	EXPECT_EQ(lua.Text("positionKeys"),
	          "noGovernmentPosition head_of_state head_of_government foreign_minister armament_minister "
	          "minister_of_security minister_of_intelligence chief_of_staff ");

	// The decay by category index: the sample's naval visionary slows naval engineering by
	// a fifth and speeds aeronautics by a tenth; a category without an entry decays as
	// normal.
	const CTechnologyDataBase& technologies = CTechnologyDataBase::GetInstance();
	const int naval = technologies.FindCategory(CString("naval_engineering"))->GetIndex();
	const int air = technologies.FindCategory(CString("aeronautics"))->GetIndex();
	const int armour = technologies.FindCategory(CString("armour_focus"))->GetIndex();
	ASSERT_EQ(lua.Run("naval = fix(visionary:GetDecay(" + std::to_string(naval) + ")) air = fix(visionary:GetDecay(" +
	                  std::to_string(air) + ")) armour = fix(visionary:GetDecay(" + std::to_string(armour) + "))"),
	          "");
	EXPECT_EQ(lua.Text("naval"), "-0.200");
	EXPECT_EQ(lua.Text("air"), "0.100");
	EXPECT_EQ(lua.Text("armour"), "0.000");

	// Every index outside its table, on either side.
	const std::string categories = std::to_string(technologies.GetNumberOfCategories());
	const std::string count = std::to_string(positions.GetCount());
	const struct
	{
		std::string chunk;
		std::string message;
	} refused[] = {
	    {"visionary:GetDecay(-1)", "CMinisterType:GetDecay: index -1"},
	    {"visionary:GetDecay(" + categories + ")", "CMinisterType:GetDecay: index " + categories},
	    {"CGovernmentPositionDataBase.GetGovernmentPositionByIndex(-1)", "GetGovernmentPositionByIndex: index -1"},
	    {"CGovernmentPositionDataBase.GetGovernmentPositionByIndex(" + count + ")",
	     "GetGovernmentPositionByIndex: index " + count},
	};
	for (const auto& test : refused)
		EXPECT_TRUE(lua.Fails(test.chunk, test.message));
}

// The law database: counts, every law and group by index (0 is the null entry), the two
// lists in index order, and an index outside either table refused.
TEST_F(PoliticsLua, TheLawDataBaseListsLawsAndGroupsByIndex)
{
	CPoliticsScript lua;
	const CLawDataBase& laws = CLawDataBase::GetInstance();
	ASSERT_EQ(lua.Run("laws = CLawDataBase.GetNumberOfLaws() groups = CLawDataBase.GetNumberOfLawGroups() "
	                  "nullLaw = CLawDataBase.GetLaw(0):IsValid() "
	                  "first = CLawDataBase.GetLaw(1) firstKey = first:GetKey() firstGroup = first:GetGroup():GetKey() "
	                  "second = CLawDataBase.GetLawGroup(2):GetKey() "
	                  "lawKeys = '' for law in CLawDataBase.GetLawList() do lawKeys = lawKeys .. tostring(law:GetKey()) .. ' ' end "
	                  "groupKeys = '' for group in CLawDataBase.GetGroups() do "
	                  "groupKeys = groupKeys .. tostring(group:GetKey()) .. ' ' end"),
	          "");
	EXPECT_EQ(lua.Text("laws"), std::to_string(laws.GetNumberOfLaws()));
	EXPECT_EQ(lua.Text("groups"), std::to_string(laws.GetNumberOfLawGroups()));
	EXPECT_EQ(lua.Text("nullLaw"), "false");
	EXPECT_EQ(lua.Text("firstKey"), "full_civilian_economy");
	EXPECT_EQ(lua.Text("firstGroup"), "economic_law");
	EXPECT_EQ(lua.Text("second"), "conscription_law");
	std::string lawKeys;
	for (const CLaw* law : laws.GetLawList())
		lawKeys += law->GetKey().GetStdString() + " ";
	EXPECT_EQ(lua.Text("lawKeys"), lawKeys);
	std::string groupKeys;
	for (const CLawGroup* group : laws.GetGroups())
		groupKeys += group->GetKey().GetStdString() + " ";
	EXPECT_EQ(lua.Text("groupKeys"), groupKeys);
	EXPECT_EQ(groupKeys.rfind("noLawgroup economic_law conscription_law", 0), 0u) << groupKeys;

	EXPECT_TRUE(lua.Fails("CLawDataBase.GetLaw(-1)", "CLawDataBase.GetLaw: index -1"));
	EXPECT_TRUE(lua.Fails("CLawDataBase.GetLaw(" + std::to_string(laws.GetNumberOfLaws()) + ")", "CLawDataBase.GetLaw"));
	EXPECT_TRUE(lua.Fails("CLawDataBase.GetLawGroup(" + std::to_string(laws.GetNumberOfLawGroups()) + ")",
	                      "CLawDataBase.GetLawGroup"));
	// A law of the sample allowed to some countries only.
	ASSERT_EQ(lua.Run("usa = CLawDataBase.GetLaw(1):ValidFor(CCountryDataBase.GetTag('USA')) "
	                  "ger = CLawDataBase.GetLaw(1):ValidFor(CCountryDataBase.GetTag('GER'))"),
	          "");
	EXPECT_EQ(lua.Text("usa"), "true");
	EXPECT_EQ(lua.Text("ger"), "false");
}

// A script's daily loops and looks get the same values again instead of new wrapped
// objects (a database's list, a country's law in force, the country of a tag), and the
// plain-number figures equal the wrapped values' Get().
TEST_F(PoliticsLua, RepeatedLooksGiveTheSameValuesAndNumbersMatchTheWrappedOnes)
{
	CPoliticsScript lua;
	ASSERT_EQ(lua.Run("firstGroups, firstTechs = {}, {} "
	                  "for group in CLawDataBase.GetGroups() do firstGroups[#firstGroups + 1] = group end "
	                  "for technology in CTechnologyDataBase.GetTechnologies() do firstTechs[#firstTechs + 1] = technology end "
	                  "sameGroups, count = true, 0 "
	                  "for group in CLawDataBase.GetGroups() do count = count + 1 "
	                  "sameGroups = sameGroups and rawequal(group, firstGroups[count]) end "
	                  "sameGroups = sameGroups and count == #firstGroups "
	                  "sameTechs, count = true, 0 "
	                  "for technology in CTechnologyDataBase.GetTechnologies() do count = count + 1 "
	                  "sameTechs = sameTechs and rawequal(technology, firstTechs[count]) end "
	                  "sameTechs = sameTechs and count == #firstTechs "
	                  "tag = CCountryDataBase.GetTag('GER') country = tag:GetCountry() "
	                  "sameCountry = rawequal(country, tag:GetCountry()) "
	                  "law = country:GetLaw(firstGroups[2]) "
	                  "sameLaw = law ~= nil and rawequal(law, country:GetLaw(firstGroups[2])) "
	                  "numbers = country:GetDailyBalanceFloat(CGoodsPool._METAL_) == country:GetDailyBalance(CGoodsPool._METAL_):Get() "
	                  "  and country:GetOfficerRatioFloat() == country:GetOfficerRatio():Get() "
	                  "for index = 0, 4 do local slider = country:GetProductionDistributionAt(index) "
	                  "  numbers = numbers and country:GetProductionNeededFloat(index) == slider:GetNeeded():Get() "
	                  "  and country:GetProductionShareFloat(index) == slider:GetPercentage():Get() end "
	                  "for index = 0, 3 do numbers = numbers and "
	                  "  country:GetLeadershipShareFloat(index) == country:GetLeadershipDistributionAt(index):GetPercentage():Get() end"),
	          "");
	EXPECT_EQ(lua.Text("sameGroups"), "true");
	EXPECT_EQ(lua.Text("sameTechs"), "true");
	EXPECT_EQ(lua.Text("sameCountry"), "true");
	EXPECT_EQ(lua.Text("sameLaw"), "true");
	EXPECT_EQ(lua.Text("numbers"), "true");
	EXPECT_TRUE(lua.Fails("CCountryDataBase.GetTag('GER'):GetCountry():GetProductionShareFloat(9)",
	                      "no production category 9"));
}

// A minister's personality per position, the null type for a position it does not list;
// two references to one minister are equal, to two ministers not; the null minister is
// not valid.
TEST_F(PoliticsLua, MinistersAnswerPerPosition)
{
	CPoliticsScript lua;
	CMinister* president = CMinister::Find(2001);
	CMinister* foreignMinister = CMinister::Find(2003);
	ASSERT_NE(president, nullptr);
	ASSERT_NE(foreignMinister, nullptr);
	lua.Set("president", president);
	lua.Set("again", CMinister::Find(2001));
	lua.Set("other", foreignMinister);
	lua.Set("none", &CMinister::GetNull());
	ASSERT_EQ(lua.Run("head = CGovernmentPositionDataBase.GetGovernmentPosition('head_of_state') "
	                  "foreign = CGovernmentPositionDataBase.GetGovernmentPosition('foreign_minister') "
	                  "asHead = president:GetPersonality(head):GetKey() "
	                  "asForeign = president:GetPersonality(foreign):GetKey() "
	                  "canHead = president:CanTakePosition(head) canForeign = president:CanTakePosition(foreign) "
	                  "same = president == again different = president == other "
	                  "valid = president:IsValid() nullValid = none:IsValid() "
	                  "ideology = president:GetIdeology():GetKey() "
	                  "group = president:GetIdeology():GetGroup():GetKey()"),
	          "");
	EXPECT_EQ(lua.Text("asHead"), "undistinguished_suit");
	EXPECT_EQ(lua.Text("asForeign"), "noMinisterType") << "never nil";
	EXPECT_EQ(lua.Text("canHead"), "true");
	EXPECT_EQ(lua.Text("canForeign"), "false");
	EXPECT_EQ(lua.Text("same"), "true");
	EXPECT_EQ(lua.Text("different"), "false");
	EXPECT_EQ(lua.Text("valid"), "true");
	EXPECT_EQ(lua.Text("nullValid"), "false");
	EXPECT_EQ(lua.Text("ideology"), "social_conservative");
	EXPECT_EQ(lua.Text("group"), "democracy");
	EXPECT_TRUE(lua.Fails("president:GetPersonality(nil)", "GetPersonality"));
}

// The factions: members in order with the first leading, the empty tag for a faction
// without members, equality across calls, and the progress normalised by the best valid
// faction (0 for all while the best is below 0.010).
TEST_F(PoliticsLua, FactionsNormaliseTheirProgressByTheBest)
{
	CPoliticsScript lua;
	CIdeologyDataBase& ideologies = CIdeologyDataBase::GetInstance();
	CFaction* axis = ideologies.FindFactionByTag(CString("axis"));
	CFaction* allies = ideologies.FindFactionByTag(CString("allies"));
	CFaction* comintern = ideologies.FindFactionByTag(CString("comintern"));
	ASSERT_TRUE(axis->IsValid() && allies->IsValid() && comintern->IsValid());
	CFactionList& list = CFactionList::GetInstance();
	std::vector<CFixedPoint> saved;
	for (int index = 0; index < list.GetCount(); ++index)
	{
		saved.push_back(list.GetFaction(index)->GetProgress());
		list.GetFaction(index)->SetProgress(CFixedPoint());
	}
	lua.Set("axis", axis);
	lua.Set("allies", allies);
	lua.Set("comintern", comintern);

	const struct
	{
		int axis, allies, comintern;
		const char* expected;
	} rows[] = {{5, 2, 0, "0.000 0.000 0.000"}, {2000, 1000, 0, "1.000 0.500 0.000"}, {1000, 2000, 10, "0.500 1.000 0.005"}};
	for (const auto& row : rows)
	{
		axis->SetProgress(CFixedPoint::FromRaw(row.axis));
		allies->SetProgress(CFixedPoint::FromRaw(row.allies));
		comintern->SetProgress(CFixedPoint::FromRaw(row.comintern));
		ASSERT_EQ(lua.Run("shares = fix(axis:GetNormalizedProgress()) .. ' ' .. "
		                  "fix(allies:GetNormalizedProgress()) .. ' ' .. fix(comintern:GetNormalizedProgress())"),
		          "");
		EXPECT_EQ(lua.Text("shares"), row.expected) << row.axis << " " << row.allies << " " << row.comintern;
	}
	for (int index = 0; index < list.GetCount(); ++index)
		list.GetFaction(index)->SetProgress(saved[static_cast<size_t>(index)]);

	// The sample's allies start with Britain and France, in that order; the comintern
	// has no member.
	std::vector<CCountryTag> comrades = comintern->GetMembers();
	for (const CCountryTag& member : comrades)
		comintern->RemoveMember(member);
	ASSERT_EQ(lua.Run("members = '' for tag in allies:GetMembers() do members = members .. tag:GetTag() .. ' ' end "
	                  "count = allies:GetNumberOfMembers() leader = allies:GetFactionLeader():GetTag() "
	                  "emptyLeader = comintern:GetFactionLeader():GetTag() "
	                  "emptyLeaderValid = comintern:GetFactionLeader():IsValid() "
	                  "tag = allies:GetTag() group = allies:GetIdeologyGroup():GetKey() "
	                  "again = allies:GetIdeologyGroup():GetFaction() "
	                  "same = again == allies different = allies == axis valid = allies:IsValid() "
	                  "progress = fix(allies:GetProgress())"),
	          "");
	for (const CCountryTag& member : comrades)
		comintern->AddMember(member);
	std::string members;
	for (const CCountryTag& member : allies->GetMembers())
		members += std::string(member.GetTag()) + " ";
	EXPECT_EQ(lua.Text("members"), members);
	EXPECT_EQ(members.rfind("ENG FRA", 0), 0u) << members;
	EXPECT_EQ(lua.Text("count"), std::to_string(allies->GetNumberOfMembers()));
	EXPECT_EQ(lua.Text("leader"), "ENG");
	EXPECT_EQ(lua.Text("emptyLeader"), std::string(CCountryTag().GetTag()));
	EXPECT_EQ(lua.Text("emptyLeaderValid"), "false");
	EXPECT_EQ(lua.Text("tag"), "allies");
	EXPECT_EQ(lua.Text("group"), "democracy");
	EXPECT_EQ(lua.Text("same"), "true") << "two references to one faction compare equal";
	EXPECT_EQ(lua.Text("different"), "false");
	EXPECT_EQ(lua.Text("valid"), "true");
	EXPECT_EQ(lua.Text("progress"), Decimals(allies->GetProgress()));

	// A group without a faction of its own answers the null faction, never nil.
	lua.Set("nullGroup", &GetNullIdeologyGroup());
	ASSERT_EQ(lua.Run("nullFaction = nullGroup:GetFaction():IsValid()"), "");
	EXPECT_EQ(lua.Text("nullFaction"), "false");
}

// The alignment's distance to a group's pole is squared, with no root: from 3 and 4
// units away it is 25, not 5. The pole crosses as a table of two fixed-point values; two
// references to one group are equal.
TEST_F(PoliticsLua, TheAlignmentDistanceIsSquared)
{
	CPoliticsScript lua;
	CIdeologyGroup* fascism = CIdeologyDataBase::GetInstance().FindGroup(CString("fascism"));
	CIdeologyGroup* democracy = CIdeologyDataBase::GetInstance().FindGroup(CString("democracy"));
	ASSERT_NE(fascism, nullptr);
	CAlignment alignment;
	alignment.SetPosition({CFixedPoint(-97), CFixedPoint(104)});
	lua.Set("alignment", &alignment);
	lua.Set("fascism", fascism);
	lua.Set("again", CIdeologyDataBase::GetInstance().FindGroup(CString("fascism")));
	lua.Set("democracy", democracy);
	ASSERT_EQ(lua.Run("distance = fix(alignment:GetDistanceFrom(fascism)) "
	                  "pole = fascism:GetPosition() x = fix(pole.x) y = fix(pole.y) "
	                  "drift = fix(alignment:GetLastDrift(fascism)) "
	                  "same = fascism == again different = fascism == democracy"),
	          "");
	EXPECT_EQ(lua.Text("distance"), "25.000");
	EXPECT_EQ(lua.Text("x"), "-100.000");
	EXPECT_EQ(lua.Text("y"), "100.000");
	EXPECT_EQ(lua.Text("drift"), "0.000");
	EXPECT_EQ(lua.Text("same"), "true");
	EXPECT_EQ(lua.Text("different"), "false");
	EXPECT_TRUE(lua.Fails("alignment:GetDistanceFrom(nil)", "GetDistanceFrom"));
}

// The years of the levels: start_year up to level 1, first_offset at level 2, then
// additional_offset more per level.
TEST_F(TechnologyLua, YearsOfTheLevels)
{
	CPoliticsScript lua;
	CCountry& germany = Country("GER");
	lua.Set("status", &germany.GetTechnologyStatus());
	ASSERT_EQ(lua.Run("engines = CTechnologyDataBase.GetTechnology('tank_engines') "
	                  "years = status:GetYear(engines, 0) .. ' ' .. status:GetYear(engines, 1) .. ' ' .. "
	                  "status:GetYear(engines, 2) .. ' ' .. status:GetYear(engines, 4) "
	                  "level = status:GetLevel(engines) effective = status:GetEffectiveYear(engines)"),
	          "");
	EXPECT_EQ(lua.Text("years"), "1936 1936 1938 1942");
	EXPECT_EQ(lua.Text("level"), std::to_string(germany.GetTechnologyStatus().GetLevel(
	                                 *CTechnologyDataBase::GetInstance().FindTechnology(CString("tank_engines")))));
	const CTechnology& engines = *CTechnologyDataBase::GetInstance().FindTechnology(CString("tank_engines"));
	EXPECT_EQ(lua.Text("effective"),
	          std::to_string(engines.GetYearOfLevel(std::max(1, germany.GetTechnologyStatus().GetLevel(engines)))));
}

// The cost: 125 x (1 + difficulty x 0.1) x (1 - the capped sum of the bonuses), each
// bonus from the country's ability in its category; the second argument changes nothing.
TEST_F(TechnologyLua, CostsFollowTheAbilities)
{
	CPoliticsScript lua;
	CCountry& germany = Country("GER");
	const int armour = Category("armour_focus");
	const int infantry = Category("infantry_focus");
	const int naval = Category("naval_engineering");
	const int air = Category("aeronautics");
	const CFixedPoint saved[] = {germany.GetOwnAbility(armour), germany.GetOwnAbility(infantry),
	                             germany.GetOwnAbility(naval), germany.GetOwnAbility(air)};
	const std::unique_ptr<CTechnology> plain = MakeTechnology("difficulty = 10");
	const std::unique_ptr<CTechnology> one = MakeTechnology("difficulty = 10 research_bonus_from = { armour_focus = 1 }");
	const std::unique_ptr<CTechnology> four = MakeTechnology(
	    "difficulty = 10 research_bonus_from = { armour_focus = 1 infantry_focus = 1 naval_engineering = 1 aeronautics = 1 }");
	lua.Set("status", &germany.GetTechnologyStatus());
	lua.Set("plain", plain.get());
	lua.Set("one", one.get());
	lua.Set("four", four.get());
	const struct
	{
		const char* technology;
		int ability;
		const char* cost;
	} rows[] = {{"plain", 6, "250.000"}, {"one", 6, "225.000"}, {"one", 9, "200.000"},
	            {"one", 0, "375.000"},   {"four", 20, "25.000"}};
	for (const auto& row : rows)
	{
		for (int category : {armour, infantry, naval, air})
			germany.SetAbility(category, CFixedPoint(row.ability));
		ASSERT_EQ(lua.Run(std::string("cost = fix(status:GetCost(") + row.technology + ", 1)) five = fix(status:GetCost(" +
		                  row.technology + ", 5))"),
		          "");
		EXPECT_EQ(lua.Text("cost"), row.cost) << row.technology << " at ability " << row.ability;
		EXPECT_EQ(lua.Text("five"), row.cost) << "the level asked for changes nothing";
	}
	germany.SetAbility(armour, saved[0]);
	germany.SetAbility(infantry, saved[1]);
	germany.SetAbility(naval, saved[2]);
	germany.SetAbility(air, saved[3]);
}

// Whether a country may research: a one-level technology it has is closed to the status
// and to the technology whatever its condition says; a technology of several levels
// stays open; the condition decides the rest.
TEST_F(TechnologyLua, ResearchableUnlessAOneLevelTechnologyIsHad)
{
	CPoliticsScript lua;
	CCountry& germany = Country("GER");
	CTechnologyStatus& status = germany.GetTechnologyStatus();
	const CTechnologyDataBase& database = CTechnologyDataBase::GetInstance();
	const CTechnology& lines = *database.FindTechnology(CString("assembly_lines"));
	const CTechnology& engines = *database.FindTechnology(CString("tank_engines"));
	ASSERT_TRUE(lines.IsOneLevelOnly());
	const int savedLines = status.GetLevel(lines);
	const int savedEngines = status.GetLevel(engines);
	lua.Set("status", &status);
	const struct
	{
		int lines, engines;
		const char* expected;
	} rows[] = {{0, 0, "true true true true"}, {1, 5, "false false true true"}};
	for (const auto& row : rows)
	{
		status.SetLevel(lines.GetIndex(), row.lines);
		status.SetLevel(engines.GetIndex(), row.engines);
		ASSERT_EQ(lua.Run("ger = CCountryDataBase.GetTag('GER') "
		                  "lines = CTechnologyDataBase.GetTechnology('assembly_lines') "
		                  "engines = CTechnologyDataBase.GetTechnology('tank_engines') "
		                  "open = tostring(status:CanResearch(lines)) .. ' ' .. tostring(lines:CanResearch(ger)) .. ' ' .. "
		                  "tostring(status:CanResearch(engines)) .. ' ' .. tostring(engines:CanResearch(ger))"),
		          "");
		EXPECT_EQ(lua.Text("open"), row.expected) << "assembly lines " << row.lines << ", engines " << row.engines;
	}
	status.SetLevel(lines.GetIndex(), savedLines);
	status.SetLevel(engines.GetIndex(), savedEngines);

	// A condition that fails closes a technology that no level has closed.
	const std::unique_ptr<CTechnology> never = MakeTechnology("additional_offset = 1 allow = { always = no }");
	lua.Set("never", never.get());
	ASSERT_EQ(lua.Run("closed = never:CanResearch(CCountryDataBase.GetTag('GER'))"), "");
	EXPECT_EQ(lua.Text("closed"), "false");
}

// The definitions as the data gives them: folder, category of completion, difficulty,
// levels, the enabled unit (nil for none), the bonuses in file order; lookups by key are
// exact, an unknown folder key and a sub-unit index outside the table are script errors.
TEST_F(TechnologyLua, DefinitionsAsTheDataGivesThem)
{
	CPoliticsScript lua;
	const CTechnologyDataBase& database = CTechnologyDataBase::GetInstance();
	lua.Set("status", &Country("GER").GetTechnologyStatus());
	ASSERT_EQ(lua.Run("engines = CTechnologyDataBase.GetTechnology('tank_engines') "
	                  "plating = CTechnologyDataBase.GetTechnology('armour_plating') "
	                  "lines = CTechnologyDataBase.GetTechnology('assembly_lines') "
	                  "missing = CTechnologyDataBase.GetTechnology('Tank_engines') == nil "
	                  "folder = engines:GetFolder():GetKey() folderValid = engines:GetFolder():IsValid() "
	                  "folderIndex = CTechnologyDataBase.GetFolderIndex('armour_folder') "
	                  "sameFolder = folderIndex == engines:GetFolder():GetIndex() "
	                  "completion = engines:GetOnCompletion():GetKey() difficulty = engines:GetDifficulty() "
	                  "oneLevel = tostring(engines:IsOneLevelOnly()) .. ' ' .. tostring(lines:IsOneLevelOnly()) "
	                  "upgrade = tostring(engines:CanUpgrade()) .. ' ' .. tostring(lines:CanUpgrade()) "
	                  "noUnit = engines:GetEnableUnit() == nil "
	                  "bonuses = '' for bonus in engines:GetResearchBonus() do "
	                  "bonuses = bonuses .. tostring(bonus._pCategory:GetKey()) .. '=' .. fix(bonus._vWeight) .. ' ' end "
	                  "same = engines == CTechnologyDataBase.GetTechnology('tank_engines') different = engines == plating "
	                  "count = 0 first = nil for technology in CTechnologyDataBase.GetTechnologies() do "
	                  "count = count + 1 first = first or technology end "
	                  "firstValid = first:IsValid() firstIndex = first:GetIndex() "
	                  "categories = 0 for category in CTechnologyDataBase.GetCategories() do categories = categories + 1 end "
	                  "sameCategory = engines:GetOnCompletion() == plating:GetOnCompletion() "
	                  "icModifier = fix(status:GetIcModifier())"),
	          "");
	EXPECT_EQ(lua.Text("missing"), "true");
	EXPECT_EQ(lua.Text("folder"), "armour_folder");
	EXPECT_EQ(lua.Text("folderValid"), "true");
	EXPECT_EQ(lua.Text("sameFolder"), "true");
	EXPECT_EQ(lua.Text("completion"), "armour_focus");
	EXPECT_EQ(lua.Text("difficulty"), "4");
	EXPECT_EQ(lua.Text("oneLevel"), "false true");
	EXPECT_EQ(lua.Text("upgrade"), "true false");
	EXPECT_EQ(lua.Text("noUnit"), "true");
	ASSERT_EQ(lua.Run("unit = plating:GetEnableUnit():GetKey()"), "");
	EXPECT_EQ(lua.Text("unit"), "armor_brigade");
	EXPECT_EQ(lua.Text("bonuses"), "armour_focus=0.500 armour_practical=0.250 ");
	EXPECT_EQ(lua.Text("same"), "true");
	EXPECT_EQ(lua.Text("different"), "false");
	EXPECT_EQ(lua.Text("count"), std::to_string(database.GetNumberOfTechnologies()));
	EXPECT_EQ(lua.Text("firstValid"), "false") << "the null technology comes first";
	EXPECT_EQ(lua.Text("firstIndex"), "0");
	EXPECT_EQ(lua.Text("categories"), std::to_string(database.GetNumberOfCategories()));
	EXPECT_EQ(lua.Text("sameCategory"), "true");
	EXPECT_EQ(lua.Text("icModifier"), Decimals(Country("GER").GetTechnologyStatus().GetIcModifier()));

	const int types = GetSubUnitDataBase().GetCount();
	EXPECT_TRUE(lua.Fails("CTechnologyDataBase.GetFolderIndex('no_such_folder')", "no technology folder no_such_folder"));
	EXPECT_TRUE(lua.Fails("status:IsSubUnitAvailable(-1)", "IsSubUnitAvailable: index -1"));
	EXPECT_TRUE(lua.Fails("status:IsSubUnitAvailable(" + std::to_string(types) + ")", "IsSubUnitAvailable: index"));
	ASSERT_EQ(lua.Run("available = status:IsSubUnitAvailable(0)"), "");
	EXPECT_EQ(lua.Text("available"), Country("GER").GetTechnologyStatus().IsSubUnitAvailable(0) ? "true" : "false");
}

