#include "ingame/confirmsave.h"

#include "defs/settings.h"
#include "gui/kyvgui.h"
#include "gui/textbox.h"
#include "gui/textboxtype.h"
#include "graphics/graphics.h"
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
	SetDescription(FitDescription(description.Format(language)));
	// In the middle of the screen (the position counts from the screen's centre).
	if (CKyvDialogGui* window = GetWindow())
	{
		const std::pair<int16_t, int16_t> size = window->GetSize();
		SetPosition(-size.first / 2, -size.second / 2);
	}
}

CConfirmSave::~CConfirmSave() = default;

CString CConfirmSave::FitDescription(const CString& text) const
{
	// The box draws one line as long as its text: the question, which holds the file
	// name, is broken into lines of the box's width and height.
	CKyvDialogGui* window = GetWindow();
	CInstantTextBox* box = window != nullptr ? window->GetInstantTextBox(CString("Description")) : nullptr;
	const auto* type = box != nullptr ? dynamic_cast<const CTextGadgetType*>(box->GetType()) : nullptr;
	if (type == nullptr || type->GetMaxWidth() <= 0 || box->GetTextObject() == nullptr)
		return text;
	const int height = type->GetMaxHeight() > 0 ? type->GetMaxHeight() : UNLIMITED_HEIGHT;
	return CKyvIdler::WrapTooltipText(*box->GetTextObject(), text, type->GetMaxWidth(), height);
}

void CConfirmSave::OnAgree()
{
	m_pScreen->WriteSaveGame(savegame::GetSaveDirectory(CSettings::GetInstance().GetModName()) + m_FileName);
	CKyvDialog::OnAgree();
}

void CConfirmSave::OnDecline()
{
	CKyvDialog::OnDecline();
}
