// A click on a province: the screen selects a land province and clears the selection for a
// sea province, the "click" sound plays unless it already plays, and the screen refreshes
// its views of the province. Without a screen only the sound plays.

#include "../gamestate/samplegame.h"

#include "../../common/tempfolder.h"
#include "gamestate/currentgamestate.h"
#include "ingame/kyvidler.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "map/selectable.h"
#include "sound/sound.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
class CRecordingScreen : public CKyvIdler
{
public:
	void SelectProvinceByIndex(int provinceId) override { calls.push_back("select " + std::to_string(provinceId)); }
	void ClearSelection() override { calls.push_back("clear"); }
	std::vector<std::string> calls;
};

class CRecordingSound : public CNullSound
{
public:
	void Play(int index) override { plays.push_back(index); }
	bool IsPlaying(int index) override { return playing.count(index) != 0; }
	std::vector<int> plays;
	std::set<int> playing;
};

class ProvinceClick : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pGame = std::make_unique<SampleGame::CSampleGame>(SampleGame::CopyData(m_Folder));
		ASSERT_TRUE(m_pGame->StartNew());
		m_Click = GetSoundIndex(CString("click"), false);
		if (m_Click < 0)
		{
			m_Click = 900;
			RegisterSoundName(CString("click"), m_Click);
		}
		m_pSound = new CRecordingSound;
		SetSound(m_pSound);
	}
	void TearDown() override
	{
		if (CCurrentGameState* state = GetCurrentGameState())
			state->SetIdler(nullptr);
		ReleaseSound();
		m_pGame.reset();
	}
	// The first land or sea province of the sample map.
	static CProvince* FirstProvince(bool land)
	{
		const CCurrentGameState* state = GetCurrentGameState();
		for (int id = 1; id < state->GetProvinceSlotCount(); ++id)
			if (CProvince* province = state->GetProvince(id))
				if (province->GetTemplate() != nullptr && province->GetTemplate()->IsLand() == land)
					return province;
		return nullptr;
	}

	CTempFolder m_Folder;
	std::unique_ptr<SampleGame::CSampleGame> m_pGame;
	CRecordingSound* m_pSound = nullptr;
	int m_Click = -1;
};
}  // namespace

TEST_F(ProvinceClick, TheScreenSelectsLandClearsForSeaAndRefreshesTheProvince)
{
	CProvince* land = FirstProvince(true);
	CProvince* sea = FirstProvince(false);
	ASSERT_NE(land, nullptr);
	ASSERT_NE(sea, nullptr);
	CRecordingScreen screen;
	GetCurrentGameState()->SetIdler(&screen);

	land->OnClick();
	sea->OnClick();

	const std::string landId = std::to_string(land->GetId());
	EXPECT_EQ(screen.calls, (std::vector<std::string>{"select " + landId, "clear"}));
	// Both clicked provinces are queued for the refresh of the selection's views.
	EXPECT_EQ(screen.GetDirtyFlags(), CKyvIdler::REFRESH_PROVINCE_SELECTION);
	EXPECT_EQ(screen.GetRefreshQueue(), (std::vector<int>{land->GetId(), sea->GetId()}));
	EXPECT_EQ(m_pSound->plays, (std::vector<int>{m_Click, m_Click}));
}

TEST_F(ProvinceClick, AClickWithoutAScreenDoesNotRestartTheSoundAndASelectionIsAClick)
{
	CProvince* land = FirstProvince(true);
	ASSERT_NE(land, nullptr);
	ASSERT_EQ(GetCurrentGameState()->GetIdler(), nullptr);
	m_pSound->playing.insert(m_Click);
	land->OnClick();
	EXPECT_TRUE(m_pSound->plays.empty());

	// Selecting the province through a selection list is the same click.
	m_pSound->playing.clear();
	CRecordingScreen screen;
	GetCurrentGameState()->SetIdler(&screen);
	CSelectionList selection;
	selection.Add(land);
	EXPECT_EQ(m_pSound->plays, std::vector<int>{m_Click});
	ASSERT_FALSE(screen.calls.empty());
	EXPECT_EQ(screen.calls.front(), "select " + std::to_string(land->GetId()));
	selection.Remove(land);
}
