/*
 * Lists the player's deployment queue and, once a unit's row is chosen, the units it may join.
 * Rows change the list through flags set by SelectDeployment, and Update acts on them in the next
 * frame, so a row is not deleted while its own button is still calling it. Update runs UpdateQueue
 * or UpdateTargets by m_TargetMode; both fill the same list, and m_ListHoldsTargets tells which
 * kind of rows it has. Rows name their queue entry by id and look it up again at each use.
 */
#include "militaryviews/sidemenudeploy.h"

#include "commands/deploycommands.h"
#include "country/country.h"
#include "country/deployment.h"
#include "defs/playertext.h"
#include "files/keywords.h"
#include "graphics/kyvgraphics.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/icon.h"
#include "gui/kyvgui.h"
#include "gui/listbox.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "map/province.h"
#include "militaryviews/unitpanelentry.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"
#include "units/unitbase.h"
#include "units/unitlist.h"

namespace
{
// The command levels the target list walks, headquarters first.
constexpr int TARGET_LEVELS = 8;

CKyvGui* GuiOf(const CSideMenuHost* owner)
{
	return owner != nullptr ? owner->GetGui() : nullptr;
}

void SetText(TWindow* window, const char* name, const CString& text)
{
	if (CInstantTextBox* box = window != nullptr ? window->GetInstantTextBox(CString(name)) : nullptr)
		box->SetText(text);
}

bool IsUnitDeployment(const CDeployment& deployment)
{
	// The keyword id is looked up on the first call and kept for the later ones.
	static const int type = GetOrAddKeywordId("unit_deployment");
	return deployment.GetType() == type;
}

const CSubUnitDefinition* FirstType(const CUnit& unit)
{
	// GetHeadData is dereferenced, so a unit without sub-units must be caught first; it gives
	// null.
	return unit.HasSubUnits() ? &unit.GetHeadData()->GetDefinition() : nullptr;
}

bool IsCarrierAirGroupType(const CUnit& unit)
{
	const CSubUnitDefinition* type = FirstType(unit);
	return type != nullptr && type->IsCag();
}

// A carrier air group based on a carrier whose planes fill its carrier size already.
bool IsOnFullCarrier(const CUnit& unit)
{
	// A unit without a base, or based anywhere but on a carrier, fails this cast and so does not
	// count as full.
	const auto* carrier = dynamic_cast<const CUnitBaseCarrier*>(unit.GetUnitBase());
	if (carrier == nullptr)
		return false;
	// The carrier size is in thousandths and the division drops the remainder: a raw 2500 gives 2,
	// so a carrier with 2 planes is full and one with 1 is not.
	const int size = carrier->GetShip().GetDefinition().GetCarrierSize().GetRaw() / 1000;
	return carrier->GetUnits().GetTotalNumOfPlanes() >= size;
}

// "£" + type key + " " + name, a line for each of the unit's sub-units.
CString SubUnitLines(const CUnit& unit)
{
	// Each line ends in a newline, the last one too. A unit without sub-units gives an empty text,
	// which means no tooltip.
	CString text;
	for (const CSubUnit* subUnit : unit)
	{
		if (subUnit == nullptr)
			continue;
		text += "\xA3";
		text += subUnit->GetDefinition().GetKey();
		text += " ";
		text += subUnit->GetName();
		text += "\n";
	}
	return text;
}
}  // namespace

bool IsDeploymentTarget(const CUnit& unit, const CUnit& target)
{
	if (unit.IsArmy())
	{
		// A lone brigade joins a land unit with room for it; a division goes below a
		// unit it may be attached to.
		if (unit.GetSubUnitCount() == 1)
		{
			const CCountry* country = unit.GetOwner().IsNull() ? nullptr : unit.GetOwner().GetCountry();
			// Without an owner country the limit is 0, which no count is below, so nothing
			// matches. With a limit of 4, a target of 3 sub-units is accepted and one of 4 is
			// refused.
			const int limit = country != nullptr ? country->GetMaxBrigadesPerDivision() : 0;
			return target.IsArmy() && target.GetSubUnitCount() < limit;
		}
		return unit.CanAttachTo(&target);
	}
	if (unit.IsAir() && target.IsAir())
	{
		const bool cag = IsCarrierAirGroupType(unit);
		if (cag && IsOnFullCarrier(target))
			return false;
		// Past the full-carrier test, an empty air unit takes any air unit. Otherwise a target
		// that is a carrier air group takes only another such group, while a target of other
		// planes takes both kinds.
		return !target.HasSubUnits() || !IsCarrierAirGroupType(target) || cag;
	}
	return unit.IsNavy() && target.IsNavy();
}

// References -------------------------------------------------------------------------------

void CDeploymentReference::Set(const CDeployment* deployment)
{
	// A null entry clears both fields, and Get then returns null without a search.
	m_Id = deployment != nullptr ? deployment->GetId() : CID();
	m_Name = deployment != nullptr ? deployment->GetName() : CString();
}

CDeployment* CDeploymentReference::Get() const
{
	// The cast also gives null when the id now belongs to an object that is not a deployment.
	return m_Id.IsNull() ? nullptr : dynamic_cast<CDeployment*>(FindObjectById(m_Id));
}

// Rows -------------------------------------------------------------------------------------

CDeploymentRow::CDeploymentRow(CSideMenuHost* owner, CSideMenuDeploy* menu, const CString& rowType)
    : CStandardlistboxItem(GuiOf(owner), nullptr, rowType), m_pOwner(owner), m_pMenu(menu), m_pGui(GuiOf(owner))
{
	// A click reaches the derived row's Select through OnSelectClicked. Without a "select" button
	// m_pSelect stays null and the destructor has nothing to detach.
	if (TWindow* row = GetRowWindow())
		if ((m_pSelect = row->GetButton(CString("select"))) != nullptr)
			m_pSelect->Attach(&m_SelectGlue);
}

CDeploymentRow::~CDeploymentRow()
{
	// The GUI may have let the row go with its window, and the screen may be gone first.
	if (m_pSelect != nullptr && GetRow() != nullptr && CGui::IsAlive(m_pGui) && m_pGui->IsLiveObject(GetRow()))
		m_pSelect->Detach(&m_SelectGlue);
}

void CDeploymentRow::SetCounter(const CUnit& unit)
{
	TWindow* row = GetRowWindow();
	if (row == nullptr)
		return;
	// A counter picture the graphics lack leaves the icon as its type made it.
	const CString sprite = CString(CKyvBitmapFont::COUNTER_SPRITE_PREFIX) + unit.GetTypeNameForLevel(9);
	const CKyvGraphics* graphics = m_pOwner != nullptr ? m_pOwner->GetGraphics() : nullptr;
	if (CIcon* counter = row->GetIcon(CString("counter_type")); counter != nullptr && graphics != nullptr &&
	                                                             graphics->HasSpriteType(sprite))
		counter->SetSpriteType(sprite);
	// The icon id is one above the symbol index: index 2 sets id 3.
	if (CIcon* size = row->GetIcon(CString("counter_size")))
		size->SetId(unit.GetEchelonSymbolIndex() + 1);
}

CDeploymentEntry::CDeploymentEntry(CSideMenuHost* owner, CSideMenuDeploy* menu, CDeployment* deployment)
    : CDeploymentRow(owner, menu, CString(ROW_TYPE))
{
	m_Deployment.Set(deployment);
	TWindow* row = GetRowWindow();
	if (deployment == nullptr || row == nullptr)
		return;
	SetFittedRowText(row, "name", deployment->GetName());
	// A deployment of another type, or one whose unit is missing, gives null here and falls
	// through to the case without counters.
	const CUnit* unit = IsUnitDeployment(*deployment) ? deployment->GetUnit() : nullptr;
	if (unit != nullptr)
	{
		SetCounter(*unit);
		return;
	}
	// No counter for a building, however often the row is shown.
	m_HideCounters = true;
	HideCounters();
}

void CDeploymentEntry::Show()
{
	// The base runs first, since showing the row could bring back icons hidden before it.
	CStandardlistboxItem::Show();
	if (m_HideCounters)
		HideCounters();
}

void CDeploymentEntry::HideCounters()
{
	if (TWindow* row = GetRowWindow())
		for (const char* name : {"counter_type", "counter_size"})
			if (CIcon* icon = row->GetIcon(CString(name)))
				icon->Hide();
}

void CDeploymentEntry::Select()
{
	CDeployment* deployment = m_Deployment.Get();
	if (deployment == nullptr || m_pOwner == nullptr)
		return;
	// The map mode is entered for units and buildings alike, the target list for units alone.
	// SelectDeployment just records the choice, so this row outlives the call.
	m_pOwner->SetDeploymentMapMode(deployment);
	if (IsUnitDeployment(*deployment) && m_pMenu != nullptr)
		m_pMenu->SelectDeployment(deployment);
}

CString CDeploymentEntry::GetTooltipText() const
{
	const CDeployment* deployment = m_Deployment.Get();
	const CUnit* unit = deployment != nullptr && IsUnitDeployment(*deployment) ? deployment->GetUnit() : nullptr;
	return unit != nullptr && unit->IsArmy() ? SubUnitLines(*unit) : CString();
}

CDeploymentTargetEntry::CDeploymentTargetEntry(CSideMenuHost* owner, CSideMenuDeploy* menu, CDeployment* deployment,
                                               CUnit* target)
    : CDeploymentRow(owner, menu, CString(ROW_TYPE))
{
	m_Deployment.Set(deployment);
	m_Target.Set(target);
	if (TWindow* row = GetRowWindow(); row != nullptr && target != nullptr)
	{
		SetFittedRowText(row, "name", target->GetName());
		const CProvince* location = target->GetLocationProvince();
		SetFittedRowText(row, "location", location != nullptr ? location->GetSelectableName() : CString());
		SetCounter(*target);
	}
	CheckTarget();
}

// Runs on construction and on each refresh of the row. A failed check asks for a rebuild in the
// next frame instead of touching the list, which may be in the middle of refreshing its rows. A
// target without a location fails as well; one that no longer exists is left alone here.
void CDeploymentTargetEntry::CheckTarget()
{
	CDeployment* deployment = m_Deployment.Get();
	const CUnit* target = m_Target.Get();
	if (deployment == nullptr || target == nullptr || m_pMenu == nullptr)
		return;
	const CProvince* location = target->GetLocationProvince();
	if (location == nullptr || !deployment->CanDeployIn(*location))
		m_pMenu->SelectDeployment(deployment);
}

void CDeploymentTargetEntry::Select()
{
	const CDeployment* deployment = m_Deployment.Get();
	const CUnit* target = m_Target.Get();
	const CCountry* player = m_pOwner != nullptr ? m_pOwner->GetPlayerCountry() : nullptr;
	// A player country implies an owner, so m_pOwner needs no test of its own inside this block.
	if (deployment != nullptr && target != nullptr && player != nullptr)
	{
		m_pOwner->PostCommand(std::make_unique<CDeployUnitCommand>(player->GetTag(), deployment->GetId(),
		                                                           target->GetId(), target->GetLocation()));
		m_pOwner->SetDeploymentMapMode(nullptr);
	}
	// The next frame shows the queue again.
	if (m_pMenu != nullptr)
		m_pMenu->SelectDeployment(nullptr);
}

CString CDeploymentTargetEntry::GetTooltipText() const
{
	const CUnit* target = m_Target.Get();
	return target != nullptr ? SubUnitLines(*target) : CString();
}

// The menu ---------------------------------------------------------------------------------

CSideMenuDeploy::CSideMenuDeploy(CSideMenuHost* owner)
    : CSideMenu(owner, CString(WINDOW_TYPES[5])), m_pGui(GuiOf(owner))
{
	// The base constructor has made the window by now, which both calls need. The list stays empty
	// until Show fills it.
	AttachList(LIST_NAME);
	BindClose();
}

CSideMenuDeploy::~CSideMenuDeploy()
{
	// Must happen here: the base destructor, which runs next, releases the window and its button
	// with it.
	UnbindClose();
}

void CSideMenuDeploy::BindClose()
{
	TWindow* window = GetTWindow();
	m_pClose = window != nullptr ? window->GetButton(CString("close")) : nullptr;
	if (m_pClose != nullptr)
		m_pClose->Attach(&m_CloseGlue);
}

void CSideMenuDeploy::UnbindClose()
{
	// The screen may be gone before its GUI lets the window go.
	if (m_pClose != nullptr && GetWindow() != nullptr && CGui::IsAlive(m_pGui) && m_pGui->IsLiveObject(GetWindow()))
		m_pClose->Detach(&m_CloseGlue);
	// Cleared even when nothing was detached, so a second call does nothing and no pointer to a
	// released button is kept.
	m_pClose = nullptr;
}

bool CSideMenuDeploy::Reload()
{
	// The close button goes with the old window.
	UnbindClose();
	// The base makes the new window and calls this class's Show or Hide. After Hide the new window
	// has no list yet, so the Rebuild below then sets the title and returns.
	CSideMenu::Reload();
	BindClose();
	Rebuild();
	return true;
}

void CSideMenuDeploy::Show()
{
	// A reloaded window comes without the list.
	AttachList(LIST_NAME);
	CSideMenu::Show();
	// Hide leaves target mode as it was, so it is reset here and the menu opens on the queue.
	m_TargetMode = false;
	m_RebuildTargets = false;
	Rebuild();
}

void CSideMenuDeploy::Hide()
{
	CSideMenu::Hide();
	// The base Reload calls Hide too, so reloading the interface file also ends deployment mode on
	// the map.
	if (GetOwner() != nullptr)
		GetOwner()->SetDeploymentMapMode(nullptr);
	m_RebuildTargets = false;
}

CGuiListbox* CSideMenuDeploy::GetList() const
{
	// Looked up every frame: the name is made once.
	static const CString name(LIST_NAME);
	return FindList(name);
}

// Emptying the list resets the flag, so code that adds target rows must set it after this call, as
// UpdateTargets does. Null means there is no list to fill.
CGuiListbox* CSideMenuDeploy::ClearList()
{
	CGuiListbox* list = GetList();
	if (list != nullptr)
		list->DeleteAllItems();
	m_ListHoldsTargets = false;
	return list;
}

void CSideMenuDeploy::SetTitle(const char* key)
{
	SetText(GetTWindow(), TITLE_NAME, PlayerText::Localise(key));
}

void CSideMenuDeploy::Rebuild()
{
	SetTitle("DEPLOY_UNITS");
	CGuiListbox* list = ClearList();
	if (list == nullptr)
		return;
	// Without a player country the list stays empty. Relayout runs once, after the last row is in.
	if (CCountry* country = GetOwner() != nullptr ? GetOwner()->GetPlayerCountry() : nullptr)
		for (CDeployment* deployment : country->GetDeploymentQueue())
			list->AddItem(new CDeploymentEntry(GetOwner(), this, deployment), false);
	list->Relayout();
}

// Sets state and leaves the list alone, so rows can call it from their own handlers. With null,
// the mode alone changes; the id and the rebuild flag stay but are not read in queue mode.
void CSideMenuDeploy::SelectDeployment(CDeployment* deployment)
{
	if (deployment == nullptr)
	{
		m_TargetMode = false;
		return;
	}
	m_ChosenDeployment = deployment->GetId();
	m_TargetMode = true;
	m_RebuildTargets = true;
}

void CSideMenuDeploy::OnCloseClicked()
{
	if (GetOwner() != nullptr)
		GetOwner()->CloseSideMenus();
}

bool CSideMenuDeploy::OwnsGuiObject(const CGuiObject* gadget) const
{
	CGuiListbox* list = GetList();
	if (list == nullptr || gadget == nullptr)
		return false;
	for (const CStandardlistboxItem* row : list->GetItems())
		if (row->Contains(gadget))
			return true;
	return false;
}

STooltip CSideMenuDeploy::GetTooltip(const CGuiObject* gadget) const
{
	STooltip tooltip;
	CGuiListbox* list = GetList();
	if (list == nullptr || gadget == nullptr)
		return tooltip;
	for (const CStandardlistboxItem* item : list->GetItems())
	{
		// The rows of the mode shown answer, the first one under the mouse.
		const bool target = dynamic_cast<const CDeploymentTargetEntry*>(item) != nullptr;
		// After a click the mode changes a frame before the rows do. Queue rows under target mode
		// fail the comparison below, so they give no tooltip until the list is filled again.
		const auto* row = dynamic_cast<const CDeploymentRow*>(item);
		if (row == nullptr || target != m_TargetMode || !row->Contains(gadget))
			continue;
		tooltip.text = row->GetTooltipText();
		break;
	}
	return tooltip;
}

void CSideMenuDeploy::Update()
{
	if (m_TargetMode)
		UpdateTargets();
	else
		UpdateQueue();
}

void CSideMenuDeploy::UpdateQueue()
{
	// Counts alone can agree by chance: 3 leftover target rows against 3 queued entries would pass
	// as current. m_ListHoldsTargets forces the rebuild in that case.
	CGuiListbox* list = GetList();
	CCountry* country = GetOwner() != nullptr ? GetOwner()->GetPlayerCountry() : nullptr;
	if (list == nullptr || country == nullptr)
		return;
	// Target rows left from target mode go whatever their count.
	if (m_ListHoldsTargets || list->GetItemCount() != country->GetDeploymentQueue().GetSize())
		Rebuild();
	// Tested after the rebuild, so the count is the queue's own. The owner exists here, because
	// the country came from it.
	if (list->GetItemCount() == 0)
	{
		GetOwner()->CloseSideMenus();
		return;
	}
	list->RefreshItems();
}

void CSideMenuDeploy::UpdateTargets()
{
	CGuiListbox* list = GetList();
	if (list == nullptr)
		return;
	// The flag is cleared before the list is filled, so a request that a row raises during the
	// filling or the refresh below holds for the next frame.
	if (m_RebuildTargets)
	{
		ClearList();
		m_RebuildTargets = false;
	}
	if (list->GetItemCount() == 0)
	{
		ClearList();
		CDeployment* deployment = dynamic_cast<CDeployment*>(FindObjectById(m_ChosenDeployment));
		if (deployment == nullptr || m_ChosenDeployment.IsNull())
		{
			// Gone meanwhile: the queue again, in this frame.
			m_TargetMode = false;
			UpdateQueue();
			return;
		}
		SetTitle("DEPLOY_SEL_TARGET");
		BuildTargets(*list, *deployment);
		// Set even when no target was found: UpdateQueue then rebuilds in the next frame and
		// restores the queue's title. The map's deployment mode is untouched, so the unit can
		// still be placed by a click on a province.
		m_ListHoldsTargets = true;
		list->Relayout();
		if (list->GetItemCount() == 0)
			m_TargetMode = false;
	}
	// The entry may be placed or removed while its targets are listed; the next frame then shows
	// the queue.
	if (m_ChosenDeployment.IsNull() || FindObjectById(m_ChosenDeployment) == nullptr)
	{
		m_TargetMode = false;
		return;
	}
	list->RefreshItems();
}

void CSideMenuDeploy::BuildTargets(CGuiListbox& list, CDeployment& deployment)
{
	// An entry without a unit, or a unit without an owner country, gives no rows, which sends
	// UpdateTargets back to queue mode.
	CUnit* unit = deployment.GetUnit();
	const CCountry* country = unit != nullptr && !unit->GetOwner().IsNull() ? unit->GetOwner().GetCountry() : nullptr;
	if (country == nullptr)
		return;
	// One pass per level orders the rows without touching the country's list: units A at level 3,
	// B at 0 and C at 3 come out as B, A, C. A unit whose level lies outside 0 to 7 is not listed.
	for (int level = 0; level < TARGET_LEVELS; ++level)
		for (CUnit* target : country->GetUnits())
		{
			if (target == nullptr || target->GetCommandLevel() != level)
				continue;
			const CProvince* location = target->GetLocationProvince();
			if (location == nullptr || !deployment.CanDeployIn(*location) || !target->GetExpeditionaryOwner().IsNull())
				continue;
			if (IsDeploymentTarget(*unit, *target))
				list.AddItem(new CDeploymentTargetEntry(GetOwner(), this, &deployment, target), false);
		}
}
