// The message settings window opened from a message pop-up on the null device with the
// interface of data/: a right click on the pop-up's frame or on its button opens the
// window of the message's type where the mouse stands, 150 pixels higher, kept on the
// screen, as one of the screen's updateables.
#include "playingscreen.h"

#include "gui/button.h"
#include "gui/window.h"
#include "ingame/messagedialog.h"
#include "ingame/messagesettingwindow.h"
#include "messages/message.h"
#include "messages/messagehandler.h"
#include "messages/messagetype.h"

#include "../../common/tempfolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class MessageSettingWindow : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pFixture = std::make_unique<PlayingScreen::CFixture>(m_Folder, PlayingScreen::LaunchWithoutAI(), true);
		ASSERT_TRUE(m_pFixture->Screen().IsStarted());
		Screen().SetInputDevices(&m_pFixture->Mouse(), &m_pFixture->Keyboard());
	}
	void TearDown() override { m_pFixture.reset(); }
	PlayingScreen::CRecordingScreen& Screen() { return m_pFixture->Screen(); }

	std::vector<CMessageSettingWindow*> SettingWindows()
	{
		std::vector<CMessageSettingWindow*> windows;
		for (CUpdateable* updateable : Screen().GetUpdateables())
			if (auto* setting = dynamic_cast<CMessageSettingWindow*>(updateable))
				windows.push_back(setting);
		return windows;
	}
	static void RightClick(TButton* gadget)
	{
		ASSERT_NE(gadget, nullptr);
		gadget->NotifyObservers(&CButtonObserver::OnButtonRightClick, static_cast<void*>(gadget));
	}

	CTempFolder m_Folder;
	std::unique_ptr<PlayingScreen::CFixture> m_pFixture;
};
}  // namespace

TEST_F(MessageSettingWindow, ARightClickOnAPopupsFrameOrButtonOpensItsTypesWindow)
{
	CMessageType* type = GetMessageHandler()->GetMessageType("UNITARRIVED_LAND");
	ASSERT_NE(type, nullptr);
	const CMessage message(type, CMessageTokens(), CCountryTag(), 0, CCountryTag());
	auto* popup = new CMessageDialog(&Screen(), message, nullptr, CString("DefaultPopup"));
	Screen().AddUpdateable(popup);
	ASSERT_NE(popup->GetWindow(), nullptr);

	m_pFixture->Mouse().MoveTo(300, 400);
	RightClick(popup->GetWindow()->GetBackground());
	ASSERT_EQ(SettingWindows().size(), 1u);
	CMessageSettingWindow* fromFrame = SettingWindows().front();
	EXPECT_EQ(fromFrame->GetMessageType(), type);
	EXPECT_TRUE(fromFrame->IsVisible());
	EXPECT_EQ(fromFrame->GetWindow()->GetPosition(), std::make_pair(int16_t{300}, int16_t{400 - 150}));

	// From the pop-up's button near the lower right corner: a second window, moved left to
	// end on the screen's right edge (150 pixels up, it ends above the bottom edge).
	m_pFixture->Mouse().MoveTo(PlayingScreen::CFixture::SCREEN_WIDTH - 5, PlayingScreen::CFixture::SCREEN_HEIGHT - 5);
	RightClick(popup->GetWindow()->GetButton(CString("CenterOK")));
	ASSERT_EQ(SettingWindows().size(), 2u);
	CMessageSettingWindow* fromButton = SettingWindows().back();
	const std::pair<int16_t, int16_t> size = fromButton->GetSize();
	EXPECT_EQ(fromButton->GetWindow()->GetPosition(),
	          std::make_pair(static_cast<int16_t>(PlayingScreen::CFixture::SCREEN_WIDTH - size.first),
	                         static_cast<int16_t>(PlayingScreen::CFixture::SCREEN_HEIGHT - 5 - 150)));
	// Cancel finishes it; the screen deletes it at its next frame, the other stays.
	fromButton->OnCancel();
	m_pFixture->RunFrames(1);
	EXPECT_EQ(SettingWindows().size(), 1u);
}
