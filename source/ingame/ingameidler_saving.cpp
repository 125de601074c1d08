// CInGameIdler's saving: the game menu's save window ("menu_save": the saves of the save
// folder in "games", the name in "game_name", "save" or Enter to write, "cancel" back to
// the main panel), the question before a save is written over, and the autosaves: due by
// the settings' interval once a game day, written two frames later into a rotation of
// three files. Every save goes through the one save writer (gamestate/savefile.h).

#include "ingame/ingameidler.h"

#include "commands/playercommands.h"
#include "defs/settings.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/savefile.h"
#include "gui/button.h"
#include "gui/editbox.h"
#include "gui/kyvgui.h"
#include "gui/listbox.h"
#include "gui/window.h"
#include "ingame/confirmsave.h"
#include "ingame/savefolder.h"
#include "ingame/savegame.h"
#include "log/logstream.h"
#include "net/session.h"
#include "platform/input.h"

#include <filesystem>
#include <memory>

namespace
{
CString SaveDirectory()
{
	return savegame::GetSaveDirectory(CSettings::GetInstance().GetModName());
}

TWindow* GetSavePanel(CGuiObject* menu)
{
	auto* window = dynamic_cast<TWindow*>(menu);
	return window != nullptr ? window->GetWindow(CString("menu_save")) : nullptr;
}

bool FileExists(const CString& path)
{
	std::error_code error;
	return std::filesystem::exists(path.GetStdString(), error);
}
}  // namespace

void CInGameIdler::CSaveNameObserver::OnEnter(CTextBuffer&)
{
	m_pScreen->OnSaveClicked();
}

CGuiListbox* CInGameIdler::GetSaveList() const
{
	TWindow* panel = GetSavePanel(m_pGameMenu);
	return panel != nullptr ? dynamic_cast<CGuiListbox*>(panel->GetGadget(CString("games"))) : nullptr;
}

CEditBox* CInGameIdler::GetSaveNameBox() const
{
	TWindow* panel = GetSavePanel(m_pGameMenu);
	return panel != nullptr ? panel->GetEditBox(CString("game_name")) : nullptr;
}

void CInGameIdler::BindSaveWindow()
{
	CKyvGui* gui = GetGui();
	TWindow* panel = GetSavePanel(m_pGameMenu);
	if (gui == nullptr || panel == nullptr)
		return;
	// The list is a type of its own, put into the panel under its name.
	if (panel->GetGadget(CString("games")) == nullptr)
		if (CGuiObject* list = gui->CreateListbox(CString("games")))
		{
			panel->AddGadget(CString("games"), list);
			list->Hide();
		}
	if (CEditBox* name = GetSaveNameBox())
		name->Attach(&m_SaveNameObserver);
}

void CInGameIdler::ClearSaveList()
{
	if (CGuiListbox* list = GetSaveList())
		list->DeleteAllItems();
}

void CInGameIdler::OpenSaveWindow()
{
	auto* menu = dynamic_cast<TWindow*>(m_pGameMenu);
	TWindow* panel = GetSavePanel(m_pGameMenu);
	CKyvGui* gui = GetGui();
	if (menu == nullptr || panel == nullptr || gui == nullptr)
		return;
	// 1. The menu shows, none of its pages.
	if (!IsGameMenuShown())
		ToggleGameMenu();
	for (const char* name : {"menu_panel", "menu_save", "menu_message_settings"})
		if (auto* page = dynamic_cast<CGuiObject*>(menu->GetWindow(CString(name))))
			page->Hide();
	// 2.-4. The saves on disc, oldest first, each by its name without ".zorv".
	if (CGuiListbox* list = GetSaveList())
	{
		list->DeleteAllItems();
		for (const CString& file : savefolder::ListSaves(SaveDirectory()))
		{
			auto* entry = new CStandardlistboxItem(gui, nullptr, CString("save_game_entry"));
			if (TWindow* row = entry->GetRowWindow())
				if (TButton* button = row->GetButton(CString("game")))
				{
					button->SetText(savegame::GetListedName(file));
					button->Attach(&m_SaveEntryGlue);
				}
			list->AddItem(entry, false);
		}
	}
	// 5. The proposed name, the box taking the keys.
	if (CEditBox* name = GetSaveNameBox())
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		if (state != nullptr)
			name->SetText(savegame::MakeDefaultName(state->GetPlayerTag(), state->GetCurrentDate(), IsMultiplayer()));
		name->RefreshText();
		gui->SetFocus(name);
	}
	// 6. The page shows, the menu in front.
	if (auto* page = dynamic_cast<CGuiObject*>(panel))
		page->Show();
	if (CGuiListbox* list = GetSaveList())
	{
		list->Show();
		list->Relayout();
		list->ShowAll();
	}
	menu->BringToFront();
}

void CInGameIdler::OnSaveEntryClicked(void* button)
{
	CGuiListbox* list = GetSaveList();
	if (list == nullptr)
		return;
	CString text;
	for (CStandardlistboxItem* item : list->GetItems())
	{
		TWindow* row = item->GetRowWindow();
		TButton* game = row != nullptr ? row->GetButton(CString("game")) : nullptr;
		if (game == nullptr)
			continue;
		if (game == button)
			text = game->GetText();
		else if (auto* drawn = dynamic_cast<CButton*>(game))
			drawn->SetState(CButton::STATE_UP);
	}
	if (CEditBox* name = GetSaveNameBox())
	{
		name->SetText(text);
		name->RefreshText();
	}
}

void CInGameIdler::OnSaveClicked()
{
	CEditBox* name = GetSaveNameBox();
	if (name == nullptr)
		return;
	CString fileName;
	switch (savegame::MakeFileName(name->GetText(), fileName))
	{
	case savegame::ENameCheck::EMPTY:
		return;
	case savegame::ENameCheck::OUTSIDE_FOLDER:
		// Written as typed it would land outside the save folder.
		LOG_STREAM(LOG_ERROR) << "The save name \"" << name->GetText().Trim() << "\" is refused: it holds /, \\ or ..\n";
		return;
	case savegame::ENameCheck::ACCEPTED:
		break;
	}
	const CString path = SaveDirectory() + fileName;
	if (FileExists(path))
		AddUpdateable(new CConfirmSave(this, fileName));
	else
		WriteSaveGame(path);
}

bool CInGameIdler::WriteSaveFile(const CString& path)
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state == nullptr)
		return false;
	CMouse* mouse = GetMouse();
	if (mouse != nullptr)
		mouse->SetCursor(CURSOR_BUSY);
	savefolder::MakeWritable(path);
	savefolder::MakeFolders(SaveDirectory());
	CString error;
	const bool written = savefile::SaveGameTo(*state, path, error);
	if (!written)
		LOG_STREAM(LOG_ERROR) << "Failed to write save file " << "File exception: " << error << "\n";
	if (mouse != nullptr)
		mouse->SetCursor(CURSOR_NORMAL);
	++m_SavesWritten;
	return written;
}

void CInGameIdler::WriteSaveGame(const CString& path)
{
	WriteSaveFile(path);
	// Written or not, the menu ends on its main page (the save page closes to it).
	ToggleGameMenu();
}

void CInGameIdler::CheckAutosaveDue()
{
	SetAutosaveRequest(false);
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state == nullptr || state->IsTutorial())
		return;
	if (!savefolder::IsAutosaveDue(CSettings::GetInstance().GetAutosaveInterval(), state->GetCurrentDate()))
		return;
	if (!IsMultiplayer())
	{
		SetAutosaveRequest(true);
		return;
	}
	// Every machine sets its request at the same point of the command stream.
	if (CSession* session = GetSession(); session != nullptr && session->IsAuthority())
		PostCommand(std::make_unique<CAutosave>(true));
}

void CInGameIdler::UpdateAutosave()
{
	CSession* session = GetSession();
	const bool host = session == nullptr || session->IsAuthority();
	if (!TakeAutosaveStep(host))
		return;
	const CString directory = SaveDirectory();
	savefolder::MakeFolders(directory);
	for (const char* file : {savefolder::AUTOSAVE, savefolder::OLD_AUTOSAVE, savefolder::OLDER_AUTOSAVE})
		savefolder::MakeWritable(directory + file);
	savefolder::RotateAutosaves(directory);
	WriteSaveFile(directory + savefolder::AUTOSAVE);
	if (IsMultiplayer())
		PostCommand(std::make_unique<CAutosave>(false));
}
