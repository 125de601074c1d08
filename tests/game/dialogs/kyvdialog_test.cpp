// The dialog base on the playing screen of the sample game: the window made from the
// dialog types of data/interface, its buttons observed once, its description's colour
// codes, the shields, the group name, the order of several dialogs, and the confirmation
// that posts its command only when agreed to.

#include "commands/clockcommands.h"
#include "country/countrytag.h"
#include "dialogs/kyvdialog.h"
#include "gamestate/currentgamestate.h"
#include "gui/button.h"
#include "gui/icon.h"
#include "gui/kyvgui.h"
#include "gui/textbox.h"
#include "log/logstream.h"

#include "../../common/logcapture.h"
#include "../../common/tempfolder.h"
#include "../ingame/playingscreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// A speed command that counts the live instances, so that a test sees it deleted.
class CCountedSpeedCommand : public CIncreaseGameSpeedCommand
{
public:
	CCountedSpeedCommand() { ++s_Live; }
	~CCountedSpeedCommand() override { --s_Live; }
	static int s_Live;
};
int CCountedSpeedCommand::s_Live = 0;

// A dialog that records its answers and can turn invalid.
class CRecordingDialog : public CKyvDialog
{
public:
	CRecordingDialog(CKyvIdler* idler, std::vector<std::string>* trace, const char* name)
	    : CKyvDialog(idler, "DefaultDialog"), m_pTrace(trace), m_Name(name)
	{
	}
	bool Update() override
	{
		m_pTrace->push_back(m_Name);
		return CKyvDialog::Update();
	}
	void OnAgree() override
	{
		m_pTrace->push_back(m_Name + " agree");
		CKyvDialog::OnAgree();
	}
	void OnDecline() override
	{
		m_pTrace->push_back(m_Name + " decline");
		CKyvDialog::OnDecline();
	}
	bool IsValid() const override { return m_Valid; }
	bool m_Valid = true;

private:
	std::vector<std::string>* m_pTrace;
	std::string m_Name;
};

class CInvalidConfirm : public CStandardPostConfirm
{
public:
	using CStandardPostConfirm::CStandardPostConfirm;
	bool IsValid() const override { return false; }
};

void Click(TButton* button)
{
	ASSERT_NE(button, nullptr);
	button->NotifyObservers(&CButtonObserver::OnClick);
}

class KyvDialog : public ::testing::Test
{
protected:
	void SetUp() override
	{
		SGameLaunch launch;
		launch.m_NoAI = true;
		m_pFixture = std::make_unique<PlayingScreen::CFixture>(m_Folder, launch, true);
		ASSERT_TRUE(m_pFixture->Screen().IsStarted());
		m_pFixture->RunFrames(1);
	}
	CInGameIdler& Screen() { return m_pFixture->Screen(); }
	std::vector<int>& Posted() { return m_pFixture->Screen().m_Posted; }
	bool IsOnScreen(const CUpdateable* updateable)
	{
		const std::vector<CUpdateable*> all = Screen().GetUpdateables();
		return std::find(all.begin(), all.end(), updateable) != all.end();
	}
	std::unique_ptr<CStandardPostConfirm> MakeConfirm(bool invalid = false)
	{
		auto command = std::make_unique<CCountedSpeedCommand>();
		if (invalid)
			return std::make_unique<CInvalidConfirm>(&Screen(), "DefaultConfirm", "Title", "Text", std::move(command));
		return std::make_unique<CStandardPostConfirm>(&Screen(), "DefaultConfirm", "Title", "Text", std::move(command));
	}

	CTempFolder m_Folder;
	CCapturedLog m_Log;
	std::unique_ptr<PlayingScreen::CFixture> m_pFixture;
};
} // namespace

TEST_F(KyvDialog, TheWindowIsShownWithItsGadgetsAndGoesWithTheDialog)
{
	auto* dialog = new CKyvDialog(&Screen(), "DefaultDialog");
	CKyvDialogGui* window = dialog->GetWindow();
	ASSERT_NE(window, nullptr);
	EXPECT_TRUE(window->IsShown());
	EXPECT_NE(dialog->GetAgreeButton(), nullptr);
	dialog->SetTitle("A question");
	EXPECT_EQ(window->GetInstantTextBox("Title")->GetText(), CString("A question"));
	EXPECT_TRUE(dialog->OwnsGuiObject(window->GetButton("DeclineButton")));
	EXPECT_TRUE(dialog->OwnsGuiObject(window->GetShield("LeftShield")));
	EXPECT_FALSE(dialog->OwnsGuiObject(nullptr));
	Screen().AddUpdateable(dialog);
	m_pFixture->RunFrames(1);
	EXPECT_TRUE(IsOnScreen(dialog));
	Click(dialog->GetAgreeButton());
	m_pFixture->RunFrames(2);
	EXPECT_FALSE(IsOnScreen(dialog));
	EXPECT_FALSE(m_pFixture->Gui()->Contains(window));
}

TEST_F(KyvDialog, AnswersAndValidity)
{
	// Agree, decline, and invalid before any answer: the trace of the frames and answers,
	// and whether the dialog is still on the screen after the next frame.
	struct SCase
	{
		const char* m_Action;
		std::vector<std::string> m_Trace;
		bool m_Stays;
	};
	const SCase cases[] = {
	    {"agree", {"d", "d agree", "d"}, false},
	    {"decline", {"d", "d decline", "d"}, false},
	    {"invalid", {"d", "d"}, false},
	    {"none", {"d", "d"}, true},
	};
	for (const SCase& c : cases)
	{
		std::vector<std::string> trace;
		auto* dialog = new CRecordingDialog(&Screen(), &trace, "d");
		Screen().AddUpdateable(dialog);
		m_pFixture->RunFrames(1);
		const std::string action = c.m_Action;
		if (action == "agree")
			Click(dialog->GetAgreeButton());
		else if (action == "decline")
			Click(dialog->GetWindow()->GetButton("DeclineButton"));
		else if (action == "invalid")
			dialog->m_Valid = false;
		m_pFixture->RunFrames(1);
		EXPECT_EQ(trace, c.m_Trace) << action;
		EXPECT_EQ(IsOnScreen(dialog), c.m_Stays) << action;
		if (c.m_Stays)
			Screen().RemoveUpdateable(dialog);
	}
}

TEST_F(KyvDialog, AConfirmationPostsItsCommandOnceAndOnlyWhenAgreed)
{
	const int speed = GetCurrentGameState()->GetGameSpeed();
	const size_t posted = Posted().size();
	// Declined: nothing posted, the command deleted with the dialog.
	{
		std::unique_ptr<CStandardPostConfirm> confirm = MakeConfirm();
		EXPECT_EQ(CCountedSpeedCommand::s_Live, 1);
		Click(confirm->GetWindow()->GetButton("DeclineButton"));
		EXPECT_FALSE(confirm->Update());
		Screen().AddUpdateable(confirm.release());
		m_pFixture->RunFrames(2);
	}
	EXPECT_EQ(CCountedSpeedCommand::s_Live, 0);
	EXPECT_EQ(Posted().size(), posted);
	// Invalid at its first frame: dropped unanswered, the command deleted unposted.
	Screen().AddUpdateable(MakeConfirm(true).release());
	m_pFixture->RunFrames(2);
	EXPECT_EQ(CCountedSpeedCommand::s_Live, 0);
	EXPECT_EQ(Posted().size(), posted);
	EXPECT_EQ(GetCurrentGameState()->GetGameSpeed(), speed);
	// Agreed twice before the next frame: one command, and the speed went up one step.
	CStandardPostConfirm* confirm = MakeConfirm().release();
	Screen().AddUpdateable(confirm);
	Click(confirm->GetAgreeButton());
	Click(confirm->GetAgreeButton());
	EXPECT_FALSE(confirm->HoldsCommand());
	m_pFixture->RunFrames(3);
	ASSERT_EQ(Posted().size(), posted + 1);
	EXPECT_EQ(Posted().back(), CIncreaseGameSpeedCommand::GetTypeId());
	EXPECT_EQ(GetCurrentGameState()->GetGameSpeed(), speed + 1);
	EXPECT_EQ(CCountedSpeedCommand::s_Live, 0);
}

TEST_F(KyvDialog, DescriptionShieldsAndGroupName)
{
	auto* dialog = new CKyvDialog(&Screen(), "DefaultDialog");
	Screen().AddUpdateable(dialog);
	CKyvDialogGui* window = dialog->GetWindow();
	ASSERT_NE(window, nullptr);
	// Every white colour code turns blue; others stay.
	dialog->SetDescription("\xA7Wa\xA7Wb\xA7Rc");
	EXPECT_EQ(window->GetInstantTextBox("Description")->GetText(), CString("\xA7" "ba\xA7" "bb\xA7Rc"));
	// The shields are found without regard to case. A country with a flag picture shows it
	// in the plain state (frame 1); one without (the rebels) shows its flag frame.
	CIcon* left = window->GetShield("leftshield");
	ASSERT_NE(left, nullptr);
	EXPECT_EQ(left, window->GetShield("LeftShield"));
	const CCountryTag germany = CCountryDataBase::GetInstance().FindTag("GER");
	ASSERT_FALSE(germany.IsNull());
	dialog->SetLeftShield(germany);
	EXPECT_EQ(left->GetId(), 1);
	const CCountryTag rebels = CCountryDataBase::GetInstance().FindTag("REB");
	if (!rebels.IsNull())
	{
		dialog->SetRightShield(rebels);
		EXPECT_EQ(window->GetShield("RightShield")->GetId(), rebels.GetIndex() + 1);
	}
	// Renamed as a group, every gadget reports the group's name, and the lookups still work.
	dialog->SetGroupName("message_dialog");
	for (CGuiObject* gadget : window->GetChildren())
		EXPECT_EQ(gadget->GetName(), CString("message_dialog"));
	EXPECT_EQ(left->GetName(), CString("message_dialog"));
	ASSERT_NE(dialog->GetAgreeButton(), nullptr);
	EXPECT_EQ(dialog->GetAgreeButton()->GetName(), CString("message_dialog"));
	dialog->SetTitle("Still found");
	EXPECT_EQ(window->GetInstantTextBox("Title")->GetText(), CString("Still found"));
	dialog->OnDecline();
}

TEST_F(KyvDialog, TwoDialogsUpdateInTheirOrderAndTheLaterStandsInFront)
{
	std::vector<std::string> trace;
	auto* first = new CRecordingDialog(&Screen(), &trace, "first");
	auto* second = new CRecordingDialog(&Screen(), &trace, "second");
	Screen().AddUpdateable(first);
	Screen().AddUpdateable(second);
	CGui* gui = m_pFixture->Gui();
	ASSERT_GE(gui->GetObjectCount(), 2);
	EXPECT_EQ(gui->GetObject(0), second->GetWindow());
	EXPECT_EQ(gui->GetObject(1), first->GetWindow());
	m_pFixture->RunFrames(1);
	EXPECT_EQ(trace, (std::vector<std::string>{"first", "second"}));
	first->OnAgree();
	second->OnAgree();
}

TEST_F(KyvDialog, AMissingDialogTypeIsReportedAndTheDialogFinishesAtOnce)
{
	auto* dialog = new CKyvDialog(&Screen(), "NoSuchDialog");
	EXPECT_EQ(dialog->GetWindow(), nullptr);
	EXPECT_TRUE(m_Log.Has(LOG_ERROR, "the dialog type \"NoSuchDialog\""));
	// The setters skip what is not there.
	dialog->SetTitle("t");
	dialog->SetDescription("d");
	dialog->SetLeftShield(CCountryDataBase::GetInstance().FindTag("GER"));
	dialog->SetGroupName("g");
	EXPECT_EQ(dialog->GetAgreeButton(), nullptr);
	Screen().AddUpdateable(dialog);
	m_pFixture->RunFrames(1);
	EXPECT_FALSE(IsOnScreen(dialog));
}
