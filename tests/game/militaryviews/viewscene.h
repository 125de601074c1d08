#pragma once
// The military views' scene: the playing screen of the sample game as Germany on the null
// device with the interface files of data/ and the map (so that the test's mouse is the
// player's), one frame run, and clicks on a gadget's picture through the screen's input.
#include "../ingame/playingscreen.h"

#include "../../common/tempfolder.h"

#include "country/country.h"
#include "country/countrytag.h"
#include "gamestate/currentgamestate.h"
#include "gui/button.h"
#include "gui/checkbox.h"
#include "objects/object2d.h"
#include "text/textdatabase.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace MilitaryViews
{
class CViewScene : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pFixture = std::make_unique<PlayingScreen::CFixture>(m_Folder, Launch(), true, true);
		ASSERT_TRUE(Screen().IsStarted());
		Fixture().RunFrames(1);
	}
	void TearDown() override { m_pFixture.reset(); }
	// The game the scene enters: a new sample game (a scene on a save names its file).
	virtual SGameLaunch Launch() const { return PlayingScreen::LaunchWithoutAI("GER"); }

	PlayingScreen::CFixture& Fixture() { return *m_pFixture; }
	PlayingScreen::CRecordingScreen& Screen() { return m_pFixture->Screen(); }
	static CCountry& Germany() { return *CCountryDataBase::GetInstance().FindTag("GER").GetCountry(); }
	// The English texts of one localisation file of data/ as the whole text database (a
	// test that starts its screen with them calls it before SetUp, and EndTexts after
	// TearDown).
	static void UseTexts(const char* file)
	{
		std::ifstream csv(std::string(ZORV_DATA) + "/localisation/" + file, std::ios::binary);
		CreateTextDatabase(CString(std::string(std::istreambuf_iterator<char>(csv), {}).c_str()), LANGUAGE_ENGLISH);
	}
	static void EndTexts() { SetTextDatabase(new CTextDatabase()); }

	// Germany's theatre headquarters at the top of its chain (the last one; null for none).
	static CUnit* GermanTheatre()
	{
		CUnit* theatre = nullptr;
		for (CUnit* unit : Germany().GetUnits())
			if (unit->IsTopLevel() && unit->GetCommandLevel() == CUnit::LEVEL_THEATRE)
				theatre = unit;
		return theatre;
	}
	static const CSubUnitDefinition& Type(const char* key)
	{
		const CSubUnitDefinition* type = CSubUnitDataBase::GetInstance().FindByKey(CString(key));
		EXPECT_NE(type, nullptr) << key;
		return *type;
	}
	// A new unit of Germany's in its capital with sub-units of these types, at full
	// strength and organisation.
	template <class TUnit>
	TUnit& MakeUnit(const std::vector<const char*>& types)
	{
		auto* unit = new TUnit();
		unit->SetOwner(Germany().GetTag());
		unit->AssignNewId();
		unit->SetName(CString("Testverband"));
		Germany().AddUnit(unit);
		for (const char* key : types)
		{
			std::unique_ptr<CSubUnit> sub = CSubUnit::CreateFor(Type(key));
			sub->SetDefinition(Type(key));
			sub->SetOwner(Germany().GetTag());
			sub->AssignNewId();
			sub->SetName(CString(key));
			sub->SetStrength(sub->GetMaxStrength());
			sub->SetOrganisation(sub->GetMaxOrganisation());
			unit->AddSubUnit(sub.release());
		}
		unit->RecalculateCombinedDefinition();
		unit->SetLocation(GetCurrentGameState()->GetProvince(Germany().GetCapital()));
		return *unit;
	}

	// A left click inside the picture of a button or check box, through the screen's input.
	void ClickOn(CGuiObject* gadget)
	{
		ASSERT_NE(gadget, nullptr);
		C2dObject* sprite = nullptr;
		if (auto* button = dynamic_cast<TButton*>(gadget))
			sprite = button->GetSprite();
		else if (auto* box = dynamic_cast<CCheckBox*>(gadget))
			sprite = box->GetSprite();
		ASSERT_NE(sprite, nullptr) << gadget->GetName();
		const std::pair<float, float> corner = sprite->GetScreenCorner();
		Fixture().Click({static_cast<int>(corner.first) + 8, static_cast<int>(corner.second) + 8});
	}
	// The commands of that type the screen posted.
	int CountPosted(int type) const
	{
		const std::vector<int>& posted = m_pFixture->Screen().m_Posted;
		return static_cast<int>(std::count(posted.begin(), posted.end(), type));
	}

	CTempFolder m_Folder;
	std::unique_ptr<PlayingScreen::CFixture> m_pFixture;
};
}  // namespace MilitaryViews
