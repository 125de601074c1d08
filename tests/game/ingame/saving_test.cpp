// Saving from the playing screen on the null device with the interface of data/: the game
// menu's save window, the overwrite question, refused names, the listing of the save
// folder, the autosave's due days, notice and rotation, and a save that loads into a game
// that saves the same bytes again.
#include "playingscreen.h"

#include "defs/settings.h"
#include "files/blob.h"
#include "gamestate/savefile.h"
#include "gui/button.h"
#include "gui/editbox.h"
#include "gui/listbox.h"
#include "gui/textbox.h"
#include "gui/textboxtype.h"
#include "gui/textobject.h"
#include "gui/window.h"
#include "ingame/confirmsave.h"
#include "ingame/savefolder.h"
#include "log/logsinks.h"
#include "text/kyvdate.h"

#include "../../common/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
std::string ReadAll(const fs::path& path)
{
	std::ifstream file(path, std::ios::binary);
	std::stringstream text;
	text << file.rdbuf();
	return text.str();
}

void WriteAll(const fs::path& path, const std::string& text)
{
	std::ofstream file(path, std::ios::binary);
	file << text;
}

// The settings' autosave interval, put back after the test.
class CIntervalScope
{
public:
	explicit CIntervalScope(int interval) : m_Kept(CSettings::GetInstance().GetAutosaveInterval())
	{
		CSettings::GetInstance().SetAutosaveInterval(interval);
	}
	~CIntervalScope() { CSettings::GetInstance().SetAutosaveInterval(m_Kept); }

private:
	int m_Kept;
};

class SavingWindow : public ::testing::Test
{
protected:
	void SetUp() override { Start(SGameLaunch()); }
	void Start(SGameLaunch launch)
	{
		m_pFixture.reset();
		// Each game in a folder of its own.
		m_Folders.push_back(std::make_unique<CTempFolder>());
		if (launch.m_Tag.IsEmpty())
			launch.m_Tag = "GER";
		launch.m_NoAI = true;
		m_pFixture = std::make_unique<PlayingScreen::CFixture>(*m_Folders.back(), launch, true);
		ASSERT_TRUE(m_pFixture->Screen().IsStarted());
		m_pFixture->RunFrames(1);
	}
	CInGameIdler& Screen() { return m_pFixture->Screen(); }
	TWindow* Menu() { return dynamic_cast<TWindow*>(Screen().GetGameMenu()); }
	void Press(TButton* button)
	{
		ASSERT_NE(button, nullptr);
		button->NotifyObservers(&CButtonObserver::OnClick);
		button->NotifyObservers(&CButtonObserver::OnButtonClick, static_cast<void*>(button));
	}
	// Escape (nothing selected) opens the menu, then its save button.
	void OpenSaveWindow()
	{
		Screen().ClearSelection();
		if (!Screen().IsGameMenuShown())
		{
			m_pFixture->Key(VKEY_ESCAPE);
			m_pFixture->RunFrames(1);
		}
		ASSERT_TRUE(Screen().IsGameMenuShown());
		Press(Menu()->GetWindow(CString("menu_panel"))->GetButton(CString("menu_save_button")));
		ASSERT_TRUE(Screen().IsSavePanelShown());
	}
	// The name typed and Enter pressed in the name box.
	void TypeAndEnter(const char* name)
	{
		CEditBox* box = Screen().GetSaveNameBox();
		ASSERT_NE(box, nullptr);
		box->SetText(CString(name));
		box->OnKey(CKeyEvent(VKEY_ENTER, KEY_MESSAGE_CHARACTER));
	}
	CConfirmSave* Question()
	{
		for (CUpdateable* updateable : Screen().GetUpdateables())
			if (auto* confirm = dynamic_cast<CConfirmSave*>(updateable); confirm != nullptr && !confirm->IsFinished())
				return confirm;
		return nullptr;
	}
	static fs::path Saves() { return fs::current_path() / "save games"; }
	std::vector<std::string> ListedNames()
	{
		std::vector<std::string> names;
		for (CStandardlistboxItem* item : Screen().GetSaveList()->GetItems())
			names.push_back(item->GetRowWindow()->GetButton(CString("game"))->GetText().GetStdString());
		return names;
	}

	std::vector<std::unique_ptr<CTempFolder>> m_Folders;
	std::unique_ptr<PlayingScreen::CFixture> m_pFixture;
};
}  // namespace

TEST_F(SavingWindow, TheNameAndEnterWriteTheSaveWhichLoadsIntoAGameThatSavesTheSameBytes)
{
	OpenSaveWindow();
	// The proposed name: the tag and the date.
	EXPECT_EQ(Screen().GetSaveNameBox()->GetText().Mid(0, 13), CString("GER1936_01_01"));
	TypeAndEnter("berlin");
	const fs::path save = Saves() / "berlin.zorv";
	ASSERT_TRUE(fs::exists(save));
	// The menu is back on its main page.
	EXPECT_TRUE(Screen().IsGameMenuShown());
	EXPECT_FALSE(Screen().IsSavePanelShown());
	const std::string first = ReadAll(save);
	ASSERT_FALSE(first.empty());
	const fs::path kept = m_Folders.back()->GetPath() / "berlin.zorv";
	fs::copy_file(save, kept);

	// Loaded in a new game and saved again: the same bytes.
	SGameLaunch load;
	load.m_LoadPath = CString(kept.string().c_str());
	Start(load);
	OpenSaveWindow();
	TypeAndEnter("again");
	EXPECT_EQ(ReadAll(Saves() / "again.zorv"), first);
}

TEST_F(SavingWindow, ASecondSaveUnderOneNameAsksFirstAgreeReplacesDeclineKeeps)
{
	OpenSaveWindow();
	TypeAndEnter("berlin");
	const fs::path save = Saves() / "berlin.zorv";
	ASSERT_TRUE(fs::exists(save));
	EXPECT_EQ(Question(), nullptr);
	WriteAll(save, "old");
	fs::permissions(save, fs::perms::owner_read, fs::perm_options::replace);

	OpenSaveWindow();
	TypeAndEnter("  berlin.zorv ");
	CConfirmSave* question = Question();
	ASSERT_NE(question, nullptr);
	EXPECT_EQ(question->GetFileName(), CString("berlin.zorv"));
	EXPECT_FALSE(question->GetTitle().IsEmpty());
	// The question stays inside its box: lines of the box's width, the file name in them.
	{
		CInstantTextBox* box = question->GetWindow()->GetInstantTextBox(CString("Description"));
		ASSERT_NE(box, nullptr);
		const auto* type = dynamic_cast<const CTextGadgetType*>(box->GetType());
		ASSERT_NE(type, nullptr);
		// The fixture's game has no texts: the key stands, in one line; a real question wraps
		// in the dialog's own window, as every dialog's text does.
		EXPECT_EQ(box->GetText(), CString("CONFIRMSAVETEXT"));
		const std::string asked = "A save named GER1936_01_01_00_and_more.zorv exists already. Write over it?";
		question->SetDescription(CString(asked.c_str()));
		const CString fitted = box->GetText();
		const std::vector<CString> lines = fitted.Split('\n');
		EXPECT_GT(lines.size(), 1u) << fitted.GetStdString();
		std::string joined;
		for (const CString& line : lines)
		{
			EXPECT_LE(box->GetTextObject()->MeasureText(line), type->GetMaxWidth()) << line.GetStdString();
			joined += (joined.empty() ? "" : " ") + line.GetStdString();
		}
		EXPECT_EQ(joined, asked);
	}
	// The answers' labels stand inside their buttons' boxes.
	for (const char* name : {"AgreeButton", "DeclineButton"})
	{
		const auto* button = dynamic_cast<CGuiButton*>(question->GetWindow()->GetButton(CString(name)));
		ASSERT_NE(button, nullptr) << name;
		ASSERT_NE(button->GetTextObject(), nullptr) << name;
		EXPECT_FALSE(button->GetText().IsEmpty()) << name;
		EXPECT_LE(button->GetTextObject()->MeasureText(button->GetText()), button->GetTextObject()->GetBoxWidth())
		    << name;
	}
	EXPECT_TRUE(Screen().IsSavePanelShown());
	question->OnDecline();
	EXPECT_EQ(ReadAll(save), "old");
	EXPECT_TRUE(Screen().IsSavePanelShown());
	m_pFixture->RunFrames(1);

	TypeAndEnter("berlin");
	question = Question();
	ASSERT_NE(question, nullptr);
	// Agreed: the read-only save is replaced by the game.
	question->OnAgree();
	EXPECT_NE(ReadAll(save), "old");
	EXPECT_GT(fs::file_size(save), 1000u);
	EXPECT_FALSE(Screen().IsSavePanelShown());
}

TEST_F(SavingWindow, EmptyNamesAndNamesReachingOutsideTheFolderWriteNothing)
{
	CLogCapture capture;
	OpenSaveWindow();
	for (const char* name : {"", "   ", "../escaped", "a/b", "a\\b", ".."})
	{
		TypeAndEnter(name);
		EXPECT_TRUE(Screen().IsSavePanelShown()) << name;
		EXPECT_EQ(Question(), nullptr) << name;
	}
	EXPECT_EQ(Screen().GetSavesWritten(), 0);
	EXPECT_FALSE(fs::exists(fs::current_path() / "escaped.zorv"));
	EXPECT_TRUE(capture.Contains(CString("is refused")));
}

TEST_F(SavingWindow, AFailedWriteIsLoggedAndTheMenuGoesBackToItsMainPage)
{
	CLogCapture capture;
	WriteAll(fs::current_path() / "plainfile", "x");
	OpenSaveWindow();
	const std::string path = (fs::current_path() / "plainfile" / "x.zorv").string();
	Screen().WriteSaveGame(CString(path.c_str()));
	EXPECT_TRUE(capture.Contains(CString(("Failed to write save file File exception: Could not open file: " + path).c_str())))
	    << capture.GetAllText().GetCharPtr();
	EXPECT_TRUE(Screen().IsGameMenuShown());
	EXPECT_FALSE(Screen().IsSavePanelShown());
}

TEST_F(SavingWindow, TheListShowsTheFolderSavesOldestFirstAndAClickCopiesTheName)
{
	fs::create_directories(Saves() / "c.zorv");
	const auto now = fs::file_time_type::clock::now();
	int minutes = 40;
	for (const char* name : {"x.zorv.zorv", "dzorv", "b.txt", "a.zorv"})
	{
		WriteAll(Saves() / name, name);
		fs::last_write_time(Saves() / name, now - std::chrono::minutes(minutes));
		minutes -= 10;
	}
	std::vector<CString> files = savefolder::ListSaves(CString((Saves().string() + "/").c_str()));
	EXPECT_EQ(files, (std::vector<CString>{"x.zorv.zorv", "dzorv", "a.zorv"}));
	EXPECT_TRUE(savefolder::ListSaves(CString("no such folder/")).empty());

	OpenSaveWindow();
	EXPECT_EQ(ListedNames(), (std::vector<std::string>{"x", "dzorv", "a"}));
	auto items = Screen().GetSaveList()->GetItems();
	TButton* second = nullptr;
	int index = 0;
	for (CStandardlistboxItem* item : items)
		if (index++ == 1)
			second = item->GetRowWindow()->GetButton(CString("game"));
	Press(second);
	EXPECT_EQ(Screen().GetSaveNameBox()->GetText(), CString("dzorv"));
}

TEST(SavingAutosave, TheIntervalsAreDueOnTheirDays)
{
	struct SCase
	{
		int interval;
		const char* date;
		bool due;
	};
	const SCase cases[] = {
	    {2, "1936.2.1", true},  {2, "1936.2.2", false}, {3, "1936.7.1", true},  {3, "1936.4.1", false},
	    {3, "1937.1.1", true},  {4, "1937.1.1", true},  {4, "1937.2.1", false}, {5, "1940.1.1", true},
	    {5, "1941.1.1", false}, {0, "1940.1.1", false}, {9, "1940.1.1", false}, {-1, "1940.1.1", false},
	};
	for (const SCase& entry : cases)
		EXPECT_EQ(savefolder::IsAutosaveDue(entry.interval, CKyvDate(entry.date)), entry.due)
		    << entry.interval << " " << entry.date;
	// Weekly: one day in seven.
	std::vector<int> due;
	const CKyvDate start("1936.1.1");
	for (int day = 0; day < 28; ++day)
		if (savefolder::IsAutosaveDue(1, CKyvDate(start.GetHourCount() + day * 24)))
			due.push_back(day);
	ASSERT_EQ(due.size(), 4u);
	for (size_t index = 1; index < due.size(); ++index)
		EXPECT_EQ(due[index] - due[index - 1], 7);
}

// The shared writer writes beside the target and renames over it: a write that fails leaves
// the old save whole. A step of the autosave rotation that fails is logged, and the steps
// after it still run.
TEST(SavingFiles, AFailedWriteKeepsTheOldSaveAndAFailedRotationStepIsLogged)
{
	CTempFolder folder;
	const fs::path target = folder.GetPath() / "berlin.zorv";
	WriteAll(target, "old save");
	// The temporary file cannot be opened: a folder (with a file in it) stands in its place.
	fs::create_directories(folder.GetPath() / "berlin.zorv.tmp" / "in");
	const std::string text = "new save";
	EXPECT_FALSE(savefile::WriteFile(CString(target.string().c_str()), CBlob(text.data(), text.size())));
	EXPECT_EQ(ReadAll(target), "old save");
	fs::remove_all(folder.GetPath() / "berlin.zorv.tmp");
	EXPECT_TRUE(savefile::WriteFile(CString(target.string().c_str()), CBlob(text.data(), text.size())));
	EXPECT_EQ(ReadAll(target), "new save");
	EXPECT_FALSE(fs::exists(folder.GetPath() / "berlin.zorv.tmp"));

	// The oldest autosave cannot be deleted nor replaced (a folder with a file in it): both
	// steps are logged, and the newest still turns into the old one.
	const fs::path newest = folder.GetPath() / savefolder::AUTOSAVE;
	const fs::path old = folder.GetPath() / savefolder::OLD_AUTOSAVE;
	const fs::path older = folder.GetPath() / savefolder::OLDER_AUTOSAVE;
	WriteAll(newest, "newest");
	WriteAll(old, "old");
	fs::create_directories(older / "in");
	CLogCapture capture;
	savefolder::RotateAutosaves(CString((folder.GetPath().string() + "/").c_str()));
	EXPECT_TRUE(capture.Contains(CString(("Autosave rotation: could not delete " + older.string()).c_str())))
	    << capture.GetAllText().GetCharPtr();
	EXPECT_TRUE(
	    capture.Contains(CString(("Autosave rotation: could not rename " + old.string() + " to " + older.string()).c_str())));
	EXPECT_FALSE(fs::exists(newest));
	EXPECT_EQ(ReadAll(old), "newest");
}

TEST_F(SavingWindow, AutosavesShowTheirNoticeAFrameFirstAndTurnOverThreeFiles)
{
	// The game starts on 1 January: a monthly autosave is due.
	CIntervalScope monthly(2);
	const fs::path newest = Saves() / savefolder::AUTOSAVE;
	const fs::path old = Saves() / savefolder::OLD_AUTOSAVE;
	const fs::path older = Saves() / savefolder::OLDER_AUTOSAVE;
	for (int round = 1; round <= 4; ++round)
	{
		if (round == 4)
			WriteAll(older, "oldest");
		Screen().CheckAutosaveDue();
		ASSERT_TRUE(Screen().IsAutosaveRequested());
		m_pFixture->RunFrames(1);
		// The notice first, the write a frame later.
		EXPECT_TRUE(Screen().GetDrawnNotices() & CInGameIdler::NOTICE_AUTOSAVING);
		EXPECT_EQ(Screen().GetSavesWritten(), round - 1);
		m_pFixture->RunFrames(1);
		EXPECT_EQ(Screen().GetSavesWritten(), round);
		EXPECT_FALSE(Screen().IsAutosaveRequested());
		EXPECT_TRUE(fs::exists(newest));
		EXPECT_EQ(fs::exists(old), round >= 2) << round;
		EXPECT_EQ(fs::exists(older), round >= 3) << round;
	}
	EXPECT_NE(ReadAll(older), "oldest");
	// Never due: the day's check withdraws nothing and asks nothing.
	CSettings::GetInstance().SetAutosaveInterval(0);
	Screen().CheckAutosaveDue();
	EXPECT_FALSE(Screen().IsAutosaveRequested());
}

TEST_F(SavingWindow, ATutorialNeverAutosaves)
{
	CIntervalScope monthly(2);
	SGameLaunch tutorial;
	tutorial.m_Tutorial = true;
	Start(tutorial);
	Screen().CheckAutosaveDue();
	EXPECT_FALSE(Screen().IsAutosaveRequested());
}
