/*
 * Asks in localised words before a save is overwritten, centres the window, and on agreement has
 * the screen write the file before the base dialog's own handling runs.
 */
#include "ingame/confirmsave.h"

#include "defs/settings.h"
#include "gui/kyvgui.h"
#include "ingame/ingameidler.h"
#include "ingame/savegame.h"
#include "text/localisedtext.h"

CConfirmSave::CConfirmSave(CInGameIdler* idler, const CString& fileName)
    : CKyvDialog(idler, CString(WINDOW_TYPE)), m_FileName(fileName), m_pScreen(idler)
{
	const SGrammar language = CSettings::GetTextSettings();
	SetTitle(CLocalisedText(CString("CONFIRMSAVETITLE")).Format(language));
	CLocalisedText description(CString("CONFIRMSAVETEXT"));
	description.AddStringArgument("NAME", fileName);
	SetDescription(description.Format(language));
	// In the middle of the screen (the position counts from the screen's centre).
	if (CKyvDialogGui* window = GetWindow())
	{
		// A 400 by 200 window goes to (-200, -100), which puts its middle on the centre.
		const std::pair<int16_t, int16_t> size = window->GetSize();
		SetPosition(-size.first / 2, -size.second / 2);
	}
}

CConfirmSave::~CConfirmSave() = default;

void CConfirmSave::OnAgree()
{
	// No separator is added here, so the directory text must end with one.
	m_pScreen->WriteSaveGame(savegame::GetSaveDirectory(CSettings::GetInstance().GetModName()) + m_FileName);
	CKyvDialog::OnAgree();
}

void CConfirmSave::OnDecline()
{
	CKyvDialog::OnDecline();
}
