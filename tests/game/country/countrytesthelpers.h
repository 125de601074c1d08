#pragma once
// Helpers of the country tests: the test world loaded from tests/fixtures/country, a
// game environment the test controls, and a country's block written or read as a save
// does.

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"

#include "country/country.h"
#include "country/countryenvironment.h"
#include "country/countrysetup.h"
#include "country/countrytag.h"
#include "defs/defines.h"
#include "defs/modifierdatabase.h"
#include "defs/modifierdefinition.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "text/textdatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace CountryTest
{
// The sample game's common folder: only for checking that the sample loads cleanly.
inline std::string DataCommon()
{
	return std::string(ZORV_DATA) + "/common";
}

// The country tests' own world: seven countries, their definitions, colours and names.
inline std::string FixtureFolder()
{
	return std::string(ZORV_FIXTURES) + "/country";
}
inline std::string FixtureCommon()
{
	return FixtureFolder() + "/common";
}

// The country's block as a save writes it.
inline std::string WriteCountry(const CCountry& country)
{
	return WrittenText([&](CWriter& writer) { writer.WriteNamedObject(CString(country.GetTag().GetTag()), country); });
}

// Reads "TAG = { ... }" statements into the countries of the database.
inline void ReadCountries(const std::string& text, const char* name = "save.txt")
{
	CMemorySource source(text, false, name);
	CReader& reader = source.Reader();
	while (reader.ReadNext())
	{
		CCountry* country = CCountryDataBase::GetInstance().FindTag(reader.GetKey().GetString()).GetCountry();
		ASSERT_NE(country, nullptr) << reader.GetKey().GetText();
		reader.ReadObject(*country);
	}
}

// A faction of the test game. The country code only passes faction handles around,
// so a handle is the address of one of these.
struct STestFaction
{
	std::vector<CCountryTag> m_Members;
	const CModifier* m_pModifier = nullptr;
	const CStaticModifier* m_pInfluence = nullptr;
	CString m_Key;
	const CRule* m_pRules = nullptr;
	int m_Neutrality = 0;
};

// A game the test sets up: date, difficulty, players, provinces, combats, factions and
// whether it runs.
class CTestEnvironment : public CCountryEnvironment
{
public:
	CTestEnvironment() { SetCountryEnvironment(this); }
	~CTestEnvironment() override { SetCountryEnvironment(nullptr); }
	CTestEnvironment(const CTestEnvironment&) = delete;
	CTestEnvironment& operator=(const CTestEnvironment&) = delete;

	CKyvDate GetCurrentDate() const override { return m_Date; }
	int GetDifficulty() const override { return m_Difficulty; }
	bool IsAIControlled(const CCountryTag& country) const override { return !(country == m_Player) || m_Player.IsNull(); }
	CCountryTag GetLocalPlayerTag() const override { return m_Player; }
	CFixedPoint GetProvinceLeadership(int province) const override
	{
		const auto it = m_Leadership.find(province);
		return it == m_Leadership.end() ? CFixedPoint() : it->second;
	}
	const SCountryProvince* GetProvince(int province) const override
	{
		const auto it = m_Provinces.find(province);
		return it == m_Provinces.end() ? nullptr : &it->second;
	}
	// Adds a province owned and controlled by a country index.
	SCountryProvince& AddProvince(int id, int owner, std::vector<int> adjacent)
	{
		SCountryProvince& province = m_Provinces[id];
		province.m_Id = id;
		province.m_Owner = owner;
		province.m_Controller = owner;
		province.m_Adjacent = std::move(adjacent);
		return province;
	}

	bool IsGameRunning() const override { return m_Running; }
	int GetGameplayOption(int index) const override
	{
		const auto it = m_Options.find(index);
		return it == m_Options.end() ? 0 : it->second;
	}
	void OnCountryChanged(const CCountryTag& country) override { m_Changed.emplace_back(country.GetTag()); }
	void AddRefreshRequest(int country) override { m_RefreshRequests.push_back(country); }

	CFaction* AddFaction(std::vector<CCountryTag> members)
	{
		STestFaction faction;
		faction.m_Members = std::move(members);
		return AddFaction(std::move(faction));
	}
	CFaction* AddFaction(STestFaction faction)
	{
		m_Factions.push_back(std::move(faction));
		return reinterpret_cast<CFaction*>(&m_Factions.back());
	}
	STestFaction* FindFaction(const CFaction* handle) const
	{
		for (const STestFaction& faction : m_Factions)
			if (reinterpret_cast<const CFaction*>(&faction) == handle)
				return const_cast<STestFaction*>(&faction);
		return nullptr;
	}
	// With m_RealFactions set, a handle that is no test faction is a faction of the
	// database and answers for itself, as in the game.
	bool IsRealFaction(const CFaction* faction) const { return m_RealFactions && faction != nullptr && FindFaction(faction) == nullptr; }
	bool IsValidFaction(const CFaction* faction) const override
	{
		return IsRealFaction(faction) ? CCountryEnvironment::IsValidFaction(faction) : FindFaction(faction) != nullptr;
	}
	void GetFactionMembers(const CFaction* faction, std::vector<CCountryTag>& members) const override
	{
		if (IsRealFaction(faction))
			return CCountryEnvironment::GetFactionMembers(faction, members);
		members.clear();
		if (const STestFaction* found = FindFaction(faction))
			members = found->m_Members;
	}
	int GetFactionMemberCount(const CFaction* faction) const override
	{
		if (IsRealFaction(faction))
			return CCountryEnvironment::GetFactionMemberCount(faction);
		const STestFaction* found = FindFaction(faction);
		return found != nullptr ? static_cast<int>(found->m_Members.size()) : 0;
	}
	CCountryTag GetFactionLeader(const CFaction* faction) const override
	{
		if (IsRealFaction(faction))
			return CCountryEnvironment::GetFactionLeader(faction);
		const STestFaction* found = FindFaction(faction);
		return found != nullptr && !found->m_Members.empty() ? found->m_Members.front() : CCountryTag();
	}
	const CModifier* GetFactionModifier(const CFaction* faction) const override
	{
		if (IsRealFaction(faction))
			return CCountryEnvironment::GetFactionModifier(faction);
		const STestFaction* found = FindFaction(faction);
		return found != nullptr ? found->m_pModifier : nullptr;
	}
	const CStaticModifier* GetFactionInfluenceModifier(const CFaction* faction) const override
	{
		if (IsRealFaction(faction))
			return CCountryEnvironment::GetFactionInfluenceModifier(faction);
		const STestFaction* found = FindFaction(faction);
		return found != nullptr ? found->m_pInfluence : nullptr;
	}
	CString GetFactionKey(const CFaction* faction) const override
	{
		if (IsRealFaction(faction))
			return CCountryEnvironment::GetFactionKey(faction);
		const STestFaction* found = FindFaction(faction);
		return found != nullptr ? found->m_Key : CString();
	}
	const CRule* GetFactionRules(const CFaction* faction) const override
	{
		if (IsRealFaction(faction))
			return CCountryEnvironment::GetFactionRules(faction);
		const STestFaction* found = FindFaction(faction);
		return found != nullptr ? found->m_pRules : nullptr;
	}
	void RemoveFactionMember(CFaction* faction, const CCountryTag& country) override
	{
		if (IsRealFaction(faction))
			return CCountryEnvironment::RemoveFactionMember(faction, country);
		if (STestFaction* found = FindFaction(faction))
			std::erase(found->m_Members, country);
	}
	int GetFactionNeutrality(const CFaction* faction) const override
	{
		if (IsRealFaction(faction))
			return CCountryEnvironment::GetFactionNeutrality(faction);
		const STestFaction* found = FindFaction(faction);
		return found != nullptr ? found->m_Neutrality : 0;
	}
	void AddFactionMember(CFaction* faction, const CCountryTag& country) override
	{
		if (IsRealFaction(faction))
			return CCountryEnvironment::AddFactionMember(faction, country);
		if (STestFaction* found = FindFaction(faction); found != nullptr && std::find(found->m_Members.begin(), found->m_Members.end(), country) == found->m_Members.end())
			found->m_Members.push_back(country);
	}

	bool m_RealFactions = false;
	CKyvDate m_Date{"1936.1.1"};
	int m_Difficulty = 2;
	bool m_Running = false;
	std::map<int, int> m_Options;
	std::vector<std::string> m_Changed;
	std::vector<int> m_RefreshRequests;
	std::deque<STestFaction> m_Factions;
	CCountryTag m_Player;
	std::map<int, CFixedPoint> m_Leadership;
	std::map<int, SCountryProvince> m_Provinces;
};

// Loads the test world (definitions, countries, colours, names) and the static
// modifiers from tests/fixtures/country, and puts every country back to its loaded
// state per test.
class CountryFixture : public ::testing::Test
{
protected:
	void SetUp() override
	{
		if (CModifierDefinition::GetCount() == 0)
			CModifierDefinition::InitDefinitions();
		std::ifstream csv(FixtureFolder() + "/localisation/countries.csv");
		std::stringstream rows;
		rows << csv.rdbuf();
		CreateTextDatabase(CString(rows.str()), LANGUAGE_ENGLISH);
		LoadCountryData(CString(FixtureCommon()));
		// The test world's static modifiers, whatever an earlier test left loaded; the
		// countries of earlier tests, which may point at the old ones, are gone by now.
		CStaticModifierDataBase::GetInstance().Clear();
		CReader reader(std::make_unique<CTextLexer>(CString(FixtureCommon() + "/static_modifiers.txt")),
		               "static_modifiers.txt");
		CStaticModifierDataBase::GetInstance().Load(reader);
	}
	void TearDown() override { SetTextDatabase(new CTextDatabase()); }

	static CCountry& Country(const char* tag)
	{
		CCountry* country = CCountryDataBase::GetInstance().FindTag(tag).GetCountry();
		EXPECT_NE(country, nullptr) << tag;
		return *country;
	}

	CTestEnvironment m_Environment;
};
// Sets one fixed-point define through the defines' token form and puts the old value
// back when it goes.
class CDefineScope
{
public:
	CDefineScope(CDefines::EGroup group, int position, int32_t raw) : m_Group(group), m_Position(position)
	{
		m_Saved = CDefines::GetInstance()->GetRawValue(group, position);
		Set(raw);
	}
	~CDefineScope() { Set(m_Saved); }
	CDefineScope(const CDefineScope&) = delete;
	CDefineScope& operator=(const CDefineScope&) = delete;

private:
	void Set(int32_t raw)
	{
		CDefines* defines = CDefines::GetInstance();
		std::string text = std::string(CDefines::GetGroupName(m_Group)) + " = {";
		for (int i = 0; i < CDefines::GetGroupSize(m_Group); ++i)
		{
			const int32_t value = i == m_Position ? raw : defines->GetRawValue(m_Group, i);
			text += " " + CString(CFixedPoint::FromRaw(value), 3).GetStdString();
		}
		text += " }\n";
		CMemorySource source(text);
		defines->ReadBlock(source.Reader());
	}

	CDefines::EGroup m_Group;
	int m_Position;
	int32_t m_Saved = 0;
};
}  // namespace CountryTest
