#include "militaryviews/upgradeselection.h"

#include "commands/upgradecommands.h"
#include "country/country.h"
#include "defs/settings.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/localplayer.h"
#include "graphics/kyvgraphics.h"
#include "gui/button.h"
#include "gui/icon.h"
#include "gui/kyvgui.h"
#include "gui/listbox.h"
#include "gui/overlappingbox.h"
#include "gui/window.h"
#include "militaryviews/subunitentry.h"
#include "militaryviews/unitpanelentry.h"
#include "objects/object2d.h"
#include "technology/subunitdefinitions.h"
#include "technology/technologystatus.h"
#include "text/localisedtext.h"
#include "units/leader.h"
#include "units/subunit.h"
#include "units/traits.h"

#include <cmath>

namespace
{
// The list box type that the selection puts into its window as "list" when the window
// has none.
constexpr const char* SELECTION_LIST_TYPE = "select_upgrade_list";

// The database's own index of the sub-unit's type (a sub-unit holds a copy of its type).
int DatabaseIndex(const CSubUnit& subUnit)
{
	const CSubUnitDefinition* type = CSubUnitDataBase::GetInstance().FindByKey(subUnit.GetDefinition().GetKey());
	return type != nullptr ? type->GetIndex() : -1;
}

// The list as high as its rows, and the window's box around it with the list's margin
// below as above: a sub-unit with many choices shows them all, one with few a small box.
void FitUpgradeSelectionToRows(CFixedWindow& selection, CGuiListbox& list)
{
	int height = 2 * list.GetBorder();
	for (CStandardlistboxItem* item : list.GetItems())
		height += item->GetSize().second + list.GetSpacing();
	if (list.GetSize().second != height)
		list.SetSize(list.GetSize().first, height);
	const int margin = list.GetPosition().second;
	if (CSpriteButton* background = selection.GetBackground())
		background->SetFrame(selection.GetWidth(), margin + height + margin);
}
}  // namespace

// The choice ---------------------------------------------------------------------------

CSelectUpgradeEntry::CSelectUpgradeEntry(CUnitViewHost* host, int targetType, CSubUnitEntry* row)
    : CStandardlistboxItem(host != nullptr ? host->GetGui() : nullptr, nullptr, CString(ROW_TYPE)), m_pHost(host),
      m_pGui(host != nullptr ? host->GetGui() : nullptr), m_pRow(row), m_TargetType(targetType)
{
	TWindow* window = GetRowWindow();
	TButton* target = window != nullptr ? window->GetButton(CString("target")) : nullptr;
	if (target == nullptr)
		return;
	const CSubUnitDataBase& types = CSubUnitDataBase::GetInstance();
	if (targetType < 0 || targetType >= types.GetCount())
		target->SetText(CLocalisedText(CString("UPGRADE_CANCEL")).Format(CSettings::GetTextSettings()));
	else
		target->SetText(types.GetDefinitionByIndex(targetType).GetName());
	target->Attach(&m_TargetGlue);
}

CSelectUpgradeEntry::~CSelectUpgradeEntry()
{
	if (GetRow() != nullptr && CGui::IsAlive(m_pGui) && m_pGui->IsLiveObject(GetRow()))
		if (TButton* target = GetRowWindow()->GetButton(CString("target")))
			target->Detach(&m_TargetGlue);
}

std::vector<int> CSelectUpgradeEntry::GetBuildableTargets(const CSubUnit& subUnit)
{
	std::vector<int> buildable;
	const int index = DatabaseIndex(subUnit);
	CCountry* country = LocalPlayer::Country();
	if (index < 0 || country == nullptr)
		return buildable;
	const CSubUnitDataBase& types = CSubUnitDataBase::GetInstance();
	for (const int target : types.GetUpgradeTargets(index))
		if (target >= 0 && target < types.GetCount() && country->GetTechnologyStatus().IsSubUnitAvailable(target))
			buildable.push_back(target);
	return buildable;
}

void CSelectUpgradeEntry::Select()
{
	// The row closes the selection, which deletes this entry: everything else first.
	CSubUnitEntry* row = m_pRow;
	const CSubUnit* subUnit = m_TargetType >= 0 && row != nullptr ? row->GetSubUnit() : nullptr;
	if (subUnit != nullptr && m_pHost != nullptr)
		for (const int target : GetBuildableTargets(*subUnit))
			if (target == m_TargetType)
			{
				m_pHost->PostCommand(std::make_unique<CUpgradeRegimentCommand>(subUnit, target));
				m_pHost->RequestCountryViewRefresh();
				break;
			}
	if (row != nullptr)
		row->CloseUpgradeSelection();
}

void FillUpgradeSelection(CFixedWindow& selection, const CFixedWindow& panel, CSubUnitEntry& row, CUnitViewHost* host)
{
	const CSubUnit* subUnit = row.GetSubUnit();
	CKyvGui* gui = host != nullptr ? host->GetGui() : nullptr;
	if (subUnit == nullptr || gui == nullptr)
		return;
	CGuiListbox* list = FindOrAddList(&selection, gui, "list", SELECTION_LIST_TYPE);
	if (list == nullptr)
		return;
	list->Hide();
	list->DeleteAllItems();
	for (const int target : CSelectUpgradeEntry::GetBuildableTargets(*subUnit))
		list->AddItem(new CSelectUpgradeEntry(host, target, &row), false);
	list->AddItem(new CSelectUpgradeEntry(host, CSelectUpgradeEntry::CANCEL, &row), false);
	FitUpgradeSelectionToRows(selection, *list);
	list->Relayout();
	list->Show();
	// The window's corner onto the button: where the button stands on the screen, from
	// the corner of the window the selection stands in.
	TWindow* rowWindow = row.GetRowWindow();
	const TButton* button = rowWindow != nullptr ? rowWindow->GetButton(CString("upgrade_button")) : nullptr;
	const C2dObject* sprite = button != nullptr ? button->GetSprite() : nullptr;
	if (sprite != nullptr && panel.GetRoot() != nullptr)
	{
		const std::pair<float, float> at = sprite->GetScreenCorner();
		const std::pair<float, float> corner = panel.GetRoot()->GetScreenCorner();
		selection.SetPosition(static_cast<int>(std::lround(at.first - corner.first)),
		                      static_cast<int>(std::lround(at.second - corner.second)));
	}
	selection.Show();
	selection.BringToFront();
}

void ClearUpgradeSelection(CFixedWindow& selection)
{
	if (auto* list = dynamic_cast<CGuiListbox*>(selection.GetGadget(CString("list"))))
		list->DeleteAllItems();
}

// The trait icon -----------------------------------------------------------------------

CTraitEntry::CTraitEntry(CUnitViewHost* host, const CTrait& trait)
    : CStandardlistboxItem(host != nullptr ? host->GetGui() : nullptr, nullptr, CString(ROW_TYPE)), m_Trait(trait)
{
	TWindow* row = GetRowWindow();
	if (row == nullptr)
		return;
	// A type the graphics lack leaves the icon of the interface file; a new sprite keeps
	// the icon's scale.
	if (CIcon* icon = row->GetIcon(CString("trait_icon")))
		icon->SetSpriteType(CString("icon_") + trait.GetKey());
	SetName(trait.GetKey());
}

void FillTraitBox(COverlappingElementsBox* box, CUnitViewHost* host, const CLeader* leader)
{
	if (box == nullptr)
		return;
	box->DeleteAllItems();
	if (leader != nullptr)
		for (const CTrait* trait : leader->GetTraits())
			if (trait != nullptr)
				box->AddItem(new CTraitEntry(host, *trait), false);
	box->Relayout();
}
