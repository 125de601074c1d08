// The sample world's texts are complete: the localisation folder loads with no key
// defined twice and no text running into the next language's column; every message
// type of the sample's types file finds the texts each of its routes looks up; and the
// objects of the databases that the game shows by name have their texts.

#include "country/countrysetup.h"
#include "defs/modifierdefinition.h"
#include "defs/goodspool.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "map/building.h"
#include "map/region.h"
#include "messages/messagehandler.h"
#include "messages/messagetype.h"
#include "platform/posixsysteminterface.h"
#include "politics/government.h"
#include "politics/ideology.h"
#include "politics/laws.h"
#include "politics/ministers.h"
#include "technology/subunitdefinitions.h"
#include "technology/technology.h"
#include "technology/technologydatabase.h"
#include "text/textdatabase.h"

#include "log/logsinks.h"

#include "../../common/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
const std::string DATA = ZORV_DATA;

// The texts of every type's routes, as the pop-up, the log and the map text look them
// up: a standard pop-up its header, its six lines (an unused one holds an empty text) and
// its buttons; the election results their own window's title and description.
std::vector<std::string> KeysOfRoutes(const CMessageType& type)
{
	const std::string name = type.GetName().GetStdString();
	std::vector<std::string> keys;
	if (type.IsPopup() || type.IsPausePopup())
	{
		keys.push_back(name + "_HEADER");
		// The elections set their layout as they post the type.
		const int lines = name == "ELECTIONRESULTS" ? 1 : 6;
		for (int line = 1; line <= lines; ++line)
			keys.push_back(name + "_" + std::to_string(line));
		if (type.IsOption())
		{
			keys.push_back(name + "_BTN2");
			keys.push_back(name + "_BTN3");
		}
		else
			keys.push_back(name + "_BTN1");
	}
	if (type.IsLog())
		keys.push_back(name + "_LOG");
	if (type.IsOnMap())
		keys.push_back(name + "_MAP");
	return keys;
}

std::string Missing(const std::vector<std::string>& keys)
{
	std::string text;
	for (const std::string& key : keys)
		if (!GetTextDatabase().HasKey(CString(key)))
			text += key + "\n";
	return text;
}

// Reads region.txt or continent.txt as the map does, one object per statement.
template <class TArea>
std::vector<std::string> AreaTags(const std::string& file)
{
	std::vector<std::string> tags;
	const CString path((DATA + "/map/" + file).c_str());
	CReader reader(std::make_unique<CTextLexer>(path), path);
	while (reader.ReadNext())
	{
		TArea area(reader.GetKey().GetString());
		reader.ReadObject(area);
		tags.push_back(area.GetTag().GetStdString());
	}
	return tags;
}

class SampleLocalisation : public ::testing::Test
{
protected:
	void SetUp() override
	{
		SetSystemInterface(&m_System);
		CLogCapture log;
		const CString folder((DATA + "/localisation").c_str());
		CreateTextDatabase(JoinLocalisationFiles(folder, CString(), LOCALISATION_GAME_ONLY), LANGUAGE_ENGLISH);
		m_LoadLog = log.GetAllText().GetStdString();
		ASSERT_TRUE(GetTextDatabase().HasKey(CString("YES"))) << "the localisation folder was not read";
	}
	void TearDown() override
	{
		DestroyMessageHandler();
		SetTextDatabase(new CTextDatabase());
		SetSystemInterface(nullptr);
	}

	CPosixSystemInterface m_System;
	std::string m_LoadLog;
};
}  // namespace

TEST_F(SampleLocalisation, LoadsWithNoKeyTwiceAndNoTextSpilledIntoTheNextColumn)
{
	std::string duplicates;
	for (size_t at = m_LoadLog.find("Duplicate text-key"); at != std::string::npos;
	     at = m_LoadLog.find("Duplicate text-key", at + 1))
		duplicates += m_LoadLog.substr(at, m_LoadLog.find('\n', at) - at) + "\n";
	EXPECT_EQ(duplicates, "");

	// A ";" inside a text ends its column: the rest would show in the next language. A row
	// has a field per language column, the key's included: one ";" fewer.
	std::string spilled;
	for (const auto& entry : std::filesystem::directory_iterator(DATA + "/localisation"))
	{
		if (entry.path().extension() != ".csv")
			continue;
		std::ifstream file(entry.path(), std::ios::binary);
		std::string line;
		for (int number = 1; std::getline(file, line); ++number)
			if (!line.empty() && line[0] != '#' && std::count(line.begin(), line.end(), ';') >= LANGUAGE_COUNT)
				spilled += entry.path().filename().string() + ":" + std::to_string(number) + " " + line.substr(0, 60) + "\n";
	}
	EXPECT_EQ(spilled, "");
}

TEST_F(SampleLocalisation, EveryMessageTypeHasTheTextsOfItsRoutes)
{
	CTempFolder folder("zorv-samplelocalisation");
	GetMessageHandler()->LoadMessageTypes(CString((DATA + "/interface/messagetypes.txt").c_str()),
	                                      CString((folder / "none.txt").c_str()));
	const std::vector<CMessageType*> types = GetMessageHandler()->GetMessageTypes();
	ASSERT_GT(types.size(), 100u);
	std::string missing;
	for (const CMessageType* type : types)
		missing += Missing(KeysOfRoutes(*type));
	EXPECT_EQ(missing, "");
}

TEST_F(SampleLocalisation, TheDatabaseObjectsShownByNameHaveTheirTexts)
{
	if (CModifierDefinition::GetCount() == 0)
		CModifierDefinition::InitDefinitions();
	LoadCountryData(CString((DATA + "/common").c_str()));
	{
		const CString path((DATA + "/common/buildings.txt").c_str());
		CReader reader(std::make_unique<CTextLexer>(path), path);
		CBuildingDataBase::GetInstance().Load(reader);
	}

	std::vector<std::string> keys;
	const auto add = [&keys](const CString& key) { keys.push_back(key.GetStdString()); };
	const CIdeologyDataBase& ideologies = CIdeologyDataBase::GetInstance();
	for (const CIdeologyGroup* group : ideologies.GetGroups())
		if (group->GetIndex() != 0)
			add(group->GetKey());
	for (int index = 0; index < ideologies.GetCount(); ++index)
		add(ideologies.Get(index).GetKey());
	for (int index = 0; index < CGovernmentPositionDataBase::GetInstance().GetCount(); ++index)
		add(CGovernmentPositionDataBase::GetInstance().Get(index).GetKey());
	for (int index = 0; index < CMinisterTypeDataBase::GetInstance().GetCount(); ++index)
		add(CMinisterTypeDataBase::GetInstance().Get(index).GetKey());
	for (int index = 0; index < CGovernmentDataBase::GetInstance().GetCount(); ++index)
		add(CGovernmentDataBase::GetInstance().Get(index).GetKey());
	// A law's description is the text of its pop-up when a country passes it.
	for (const CLaw* law : CLawDataBase::GetInstance().GetLawList())
	{
		add(law->GetKey());
		if (law->GetIndex() != 0)
			add(law->GetKey() + "_desc");
	}
	for (int index = 0; index < CBuildingDataBase::GetInstance().GetCount(); ++index)
		add(CBuildingDataBase::GetInstance().GetBuildingAt(index)->GetKey());
	// The short names of the unit types name new formations ("1st Infantry Division");
	// index 0 is the null type, which nothing shows.
	for (int index = 1; index < CSubUnitDataBase::GetInstance().GetCount(); ++index)
	{
		add(CSubUnitDataBase::GetInstance().Get(index).GetKey());
		add(CSubUnitDataBase::GetInstance().Get(index).GetKey() + "_short");
	}
	const CTechnologyDataBase& technologies = CTechnologyDataBase::GetInstance();
	for (int index = 0; index < technologies.GetNumberOfFolders(); ++index)
	{
		add(technologies.GetFolderByIndex(index).GetKey());
		add(technologies.GetFolderByIndex(index).GetKey() + "_short");
	}
	for (int index = 0; index < technologies.GetNumberOfCategories(); ++index)
	{
		add(technologies.GetCategoryByIndex(index).GetKey());
		add(technologies.GetCategoryByIndex(index).GetKey() + "_short");
	}
	for (int index = 0; index < technologies.GetNumberOfTechnologies(); ++index)
		add(technologies.GetTechnologyByIndex(index).GetKey());
	for (int goods = 0; goods < CGoodsPool::_GC_NUMOF_; ++goods)
		add(CGoodsPool::GetDisplayKey(goods));
	for (const std::string& tag : AreaTags<CRegion>("region.txt"))
		keys.push_back(tag);
	for (const std::string& tag : AreaTags<CContinent>("continent.txt"))
		keys.push_back(tag);
	keys.push_back("REGION_NAME");

	ASSERT_GT(keys.size(), 150u);
	EXPECT_EQ(Missing(keys), "");
}
