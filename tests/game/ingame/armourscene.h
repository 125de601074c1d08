#pragma once
// The sample game's German armour in the Ruhr on the playing screen's map, on the null
// device, for the tests of what the player does with a unit there: the camera near it,
// the projection marks' types read (following the screen's clock as in the game), the
// sounds heard recorded by name, and the clicks on provinces the screen shows.
#include "playingscreen.h"

#include "country/country.h"
#include "gamestate/currentgamestate.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "terrain/projection.h"
#include "units/unit.h"

#include "../../common/tempfolder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace PlayingScreen
{
class ArmourScene : public ::testing::Test
{
protected:
	// The German armoured division stands here.
	static constexpr int ARMOUR_PROVINCE = 15;

	// Starts the scene: extra graphics definition files read (after the marks'), the sounds
	// recorded by name (each registered when the sample data has none).
	void StartScene(std::initializer_list<const char*> definitionFiles, std::initializer_list<const char*> sounds)
	{
		RegisterProjectionTypes();
		m_pFixture = std::make_unique<CFixture>(m_Folder, LaunchWithoutAI("GER"), false, true);
		ASSERT_TRUE(Screen().IsStarted());
		Fixture().Graphics()->ReadDefinitionFile("interface/projections.gfx");
		for (const char* file : definitionFiles)
			Fixture().Graphics()->ReadDefinitionFile(file);
		Screen().SetProjectionClock(Screen().GetClock());
		m_pSound = new CRecordingSound;
		SetSound(m_pSound);
		// Registered names stay for the whole run: each gets an index of its own.
		static int s_NextIndex = 910;
		for (const char* name : sounds)
		{
			int index = GetSoundIndex(CString(name), false);
			if (index < 0)
				RegisterSoundName(CString(name), index = s_NextIndex++);
			m_SoundNames[index] = name;
		}
		const SPixel at = CProvince::FindById(ARMOUR_PROVINCE)->GetTemplate()->GetCenter();
		Screen().GetCamera()->SetZoom(120.0f);
		Screen().GetCamera()->CenterOn(static_cast<float>(at.x), static_cast<float>(at.y));
		Fixture().RunFrames(2);
		for (CUnit* unit : GetCurrentGameState()->GetPlayerTag().GetCountry()->GetUnits())
			if (unit->GetLocation() == ARMOUR_PROVINCE && unit->IsArmy() && unit->GetSubUnitCount() > 0)
				m_pArmour = unit;
		ASSERT_NE(m_pArmour, nullptr);
	}
	void TearDown() override
	{
		m_pFixture.reset();
		ReleaseSound();
	}

	CFixture& Fixture() { return *m_pFixture; }
	CRecordingScreen& Screen() { return m_pFixture->Screen(); }
	std::optional<std::pair<int, int>> AtProvince(int province) { return Fixture().InteriorPointOf(province); }
	// A land neighbour that the armour may enter and the screen shows (not the armour's own).
	int EnterableNeighbour(int province, int other = 0)
	{
		return Fixture().EnterableNeighbour(*m_pArmour, province, other, ARMOUR_PROVINCE);
	}
	void RightClick(int province)
	{
		const std::optional<std::pair<int, int>> at = AtProvince(province);
		ASSERT_TRUE(at.has_value()) << province;
		Fixture().Click(*at, MOUSE_BUTTON_RIGHT);
	}
	// The recorded sounds heard since the last call, by name.
	std::vector<std::string> SoundsHeard()
	{
		std::vector<std::string> names;
		for (int index : m_pSound->plays)
			if (m_SoundNames.count(index) != 0)
				names.push_back(m_SoundNames[index]);
		m_pSound->plays.clear();
		return names;
	}

	CTempFolder m_Folder;
	std::unique_ptr<CFixture> m_pFixture;
	CRecordingSound* m_pSound = nullptr;
	std::map<int, std::string> m_SoundNames;
	CUnit* m_pArmour = nullptr;
};
}  // namespace PlayingScreen
