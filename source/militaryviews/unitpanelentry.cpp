/*
 * Gives the unit panels' rows their common base, along with the helpers that fill, size and search
 * row windows and lists. An entry gets its row from the host's GUI when it is built; at its end it
 * reaches the row through GetLiveRowWindow, which asks the GUI first. Lists are searched in order,
 * and the first entry that owns the gadget answers. The helpers pass over a missing row, gadget or
 * list, so their callers need no tests of their own.
 */
#include "militaryviews/unitpanelentry.h"

#include "core/id.h"
#include "gui/guiobject.h"
#include "gui/icon.h"
#include "gui/kyvgui.h"
#include "gui/listbox.h"
#include "gui/textbox.h"
#include "gui/textobject.h"
#include "gui/window.h"
#include "units/unit.h"

#include <algorithm>

CUnitViewBaseEntry::CUnitViewBaseEntry(CUnitViewHost* host, const CString& rowType)
    : CStandardlistboxItem(host != nullptr ? host->GetGui() : nullptr, nullptr, rowType), m_pHost(host)
{
}

CUnitViewBaseEntry::~CUnitViewBaseEntry() = default;

TWindow* CUnitViewBaseEntry::GetLiveRowWindow() const
{
	const CGui* gui = m_pHost != nullptr ? m_pHost->GetGui() : nullptr;
	// The GUI is checked before it is asked about the row, because either may be gone before the
	// entry is.
	if (GetRow() == nullptr || !CGui::IsAlive(gui) || !gui->IsLiveObject(GetRow()))
		return nullptr;
	return GetRowWindow();
}

void CUnitViewBaseEntry::Select()
{
	COption::Select();
}

SUnitReference::SUnitReference(CUnit* unit) : m_pUnit(unit)
{
	if (unit != nullptr)
	{
		m_Id = unit->GetId();
		m_Name = unit->GetName();
	}
}

CUnit* SUnitReference::Resolve()
{
	// An id that now belongs to something other than a unit also gives null, through the cast.
	m_pUnit = m_Id.IsNull() ? nullptr : dynamic_cast<CUnit*>(FindObjectById(m_Id));
	return m_pUnit;
}

void SetFittedRowText(TWindow* row, const char* name, const CString& text)
{
	CInstantTextBox* box = row != nullptr ? row->GetInstantTextBox(CString(name)) : nullptr;
	if (box == nullptr)
		return;
	const CTextObject* object = box->GetTextObject();
	// Without a text object nothing can be measured, so the text goes in whole.
	if (object == nullptr || object->MeasureText(text) <= object->GetBoxWidth())
	{
		box->SetText(text);
		return;
	}
	const CString ellipsis("...");
	// Each try is measured with the dots included, so the result fits as a whole. If not even one
	// character fits, the dots stand alone.
	int length = text.GetLength();
	while (length > 0 && object->MeasureText(text.Mid(0, length) + ellipsis) > object->GetBoxWidth())
		--length;
	box->SetText(text.Mid(0, length) + ellipsis);
}

void SetRowFrame(TWindow* row, const char* name, int frame)
{
	// The icons count their frames from 1.
	if (CIcon* icon = row != nullptr ? row->GetIcon(CString(name)) : nullptr; icon != nullptr && icon->GetId() != frame + 1)
		icon->SetId(frame + 1);
}

void SetRowText(TWindow* row, const char* name, const CString& text)
{
	if (row == nullptr)
		return;
	if (CInstantTextBox* box = row->GetInstantTextBox(CString(name)))
	{
		if (box->GetText() != text)
			box->SetText(text);
	}
	else if (CTextBox* plain = row->GetTextBox(CString(name)))
		if (plain->GetText() != text)
			plain->SetText(text);
}

void SetGadgetShown(CGuiObject* gadget, bool shown)
{
	if (gadget == nullptr || gadget->IsShown() == shown)
		return;
	if (shown)
		gadget->Show();
	else
		gadget->Hide();
}

bool ListOwnsGuiObject(CGuiListbox* list, const CGuiObject* gadget)
{
	if (list != nullptr)
		for (CGuiListbox::CItem* item : list->GetItems())
			if (const auto* entry = dynamic_cast<const CUnitViewBaseEntry*>(item); entry != nullptr && entry->OwnsGuiObject(gadget))
				return true;
	return false;
}

bool GetListTooltip(CGuiListbox* list, STooltip& tooltip, const CGuiObject* gadget)
{
	if (list != nullptr)
		for (CGuiListbox::CItem* item : list->GetItems())
			if (const auto* entry = dynamic_cast<const CUnitViewBaseEntry*>(item); entry != nullptr && entry->OwnsGuiObject(gadget))
			{
				entry->GetTooltip(tooltip, gadget);
				return true;
			}
	return false;
}

std::pair<int16_t, int16_t> GetBlockSize(std::pair<int16_t, int16_t> window, TWindow* row, const char* label,
                                         CGuiListbox* list)
{
	const CIcon* icon = row != nullptr ? row->GetIcon(CString(label)) : nullptr;
	int height = icon != nullptr ? icon->GetGraphicSize().second : 0;
	if (list != nullptr && list->GetItemCount() > 0)
	{
		const int rowHeight = list->GetItems().GetHeadData()->GetSize().second;
		// The rows get at most what the icon leaves. With a window 100 high, an icon of 20 and
		// three rows of 30, that is 20 + min(90, 80) = 100.
		height += std::min(list->GetItemCount() * rowHeight, window.second - height);
	}
	return {window.first, static_cast<int16_t>(height)};
}

CGuiListbox* FindOrAddList(TWindow* window, CKyvGui* gui, const char* name, const char* type)
{
	if (window == nullptr)
		return nullptr;
	// A gadget of another type under this name blocks the creation, and the cast below then
	// returns null.
	if (window->GetGadget(CString(name)) == nullptr && gui != nullptr)
		if (CGuiObject* list = gui->CreateListbox(CString(type)))
			window->AddGadget(CString(name), list);
	return dynamic_cast<CGuiListbox*>(window->GetGadget(CString(name)));
}
