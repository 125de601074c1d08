/*
 * Shows one building as a row of the province panel, with an icon button, a shortcut key and a
 * line of pips for its levels. The constructor claims a shortcut character from a list shared
 * between rows, so the order in which rows are made decides who gets which, and then looks up the
 * row's controls. Refresh redraws button and pips from the province, the player's intelligence on
 * it and the levels queued, and does nothing while no province is set. A click posts one
 * construction command for each selected province where the player may build.
 */
#include "panels/buildingmember.h"

#include "commands/productioncommands.h"
#include "country/construction.h"
#include "country/country.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/localplayer.h"
#include "gui/button.h"
#include "gui/icon.h"
#include "gui/kyvgui.h"
#include "gui/window.h"
#include "map/building.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/selectable.h"
#include "panels/provinceview.h"
#include "platform/input.h"

#include <algorithm>
#include <memory>

namespace
{
CGui* GuiOf(CProvinceViewHost* screen)
{
	return screen != nullptr ? screen->GetGui() : nullptr;
}

// The player may build the building in the province now.
bool IsBuildable(const CCountry* player, const CBuilding& building, const CProvince& province)
{
	return player != nullptr && province.GetController().GetIndex() == player->GetTag().GetIndex() &&
	       player->IsBuildingAllowed(building, province);
}

const char* const PIP_NAMES[CBuildingMember::MAX_PIPS] = {"plupp_0", "plupp_1", "plupp_2", "plupp_3", "plupp_4",
                                                          "plupp_5", "plupp_6", "plupp_7", "plupp_8", "plupp_9"};

// Frame and visibility are touched only when they differ, so a refresh without news leaves the pip
// alone.
void ShowFrame(CIcon* pip, int frame)
{
	if (pip->GetId() != frame)
		pip->SetId(frame);
	if (!pip->IsShown())
		pip->Show();
}

void HidePip(CIcon* pip)
{
	if (pip->IsShown())
		pip->Hide();
}
}  // namespace

CBuildingMember::CBuildingMember(CProvinceViewHost* screen, CBuilding* building, std::vector<char>& shortcuts)
    : CStandardlistboxItem(GuiOf(screen), nullptr, CString(ROW_TYPE)), m_pScreen(screen), m_pBuilding(building)
{
	// The first character of the name no earlier row has taken becomes the shortcut,
	// coloured in the label; letter case counts.
	const CString name = building->GetName();
	const int length = name.GetLength();
	for (int at = 0; at < length; ++at)
	{
		const char character = name.GetAt(at);
		if (std::find(shortcuts.begin(), shortcuts.end(), character) != shortcuts.end())
			continue;
		shortcuts.push_back(character);
		m_Shortcut = character;
		// For "Naval base" with "N" already taken, the loop stops at index 1: the label is "N",
		// then "a" between the two colour codes, then "val base".
		m_Label = name.Mid(0, at);
		m_Label += "\xA7Y";
		m_Label += character;
		m_Label += "\xA7W";
		m_Label += name.Mid(at + 1, length);
		break;
	}
	// An empty name, or one whose characters are all taken, keeps the plain label; the zero also
	// tells the code below to clear the button's shortcut.
	if (m_Shortcut == 0)
		m_Label = name;

	TWindow* row = GetRowWindow();
	if (row == nullptr)
		return;
	m_pButton = row->GetButton(CString("building_icon"));
	if (m_pButton != nullptr)
	{
		// A building without a picture of its own keeps the row type's.
		if (auto* drawn = dynamic_cast<CDrawnButton*>(m_pButton))
			drawn->SetSpriteType("GFX_provinceview_" + building->GetKey());
		m_pButton->Attach(&m_ClickGlue);
		// The cast to unsigned char keeps characters above 127 from turning into negative key
		// codes where char is signed.
		if (m_Shortcut != 0)
			m_pButton->SetShortcut(CKeyEvent(static_cast<unsigned char>(m_Shortcut), KEY_MESSAGE_CHARACTER));
		else
			m_pButton->ClearShortcut();
	}
	// The pips the row has, from the first on; a gap ends them.
	while (m_PipCount < MAX_PIPS)
	{
		// A row with plupp_0 to plupp_3 and plupp_5 gets four pips; the lone fifth is never looked
		// up.
		CIcon* pip = row->GetIcon(CString(PIP_NAMES[m_PipCount]));
		if (pip == nullptr)
			break;
		m_Pips[m_PipCount++] = pip;
	}
}

CBuildingMember::~CBuildingMember()
{
	// The button goes with its row: it forgets the row only while the row still stands.
	CGui* gui = GuiOf(m_pScreen);
	// The order of the tests matters: the interface must be known to be alive before it is asked
	// about the row, and the row must be live before its button is touched.
	if (m_pButton != nullptr && GetRow() != nullptr && CGui::IsAlive(gui) && gui->IsLiveObject(GetRow()))
		m_pButton->Detach(&m_ClickGlue);
}

CIcon* CBuildingMember::GetPip(int index) const
{
	return index >= 0 && index < m_PipCount ? m_Pips[index] : nullptr;
}

int CBuildingMember::GetQueuedLevels(const CCountry* country, const CProvince& province, const CBuilding& building)
{
	if (country == nullptr)
		return 0;
	int levels = 0;
	const int id = province.GetProvinceID();
	for (const CConstruction* construction : country->GetConstructionsConst())
	{
		// The IsBuilding test is also what makes the static_cast below valid.
		if (!construction->IsBuilding() || construction->GetProvinceId() != id)
			continue;
		// Sizes are added up, not entries: two queued constructions of sizes 1 and 2 count as
		// three levels.
		if (static_cast<const CBuildingConstruction*>(construction)->GetBuilding() == &building)
			levels += construction->GetSize();
	}
	return levels;
}

void CBuildingMember::Refresh()
{
	if (m_pProvince != nullptr)
		Refresh(GetQueuedLevels(LocalPlayer::Country(), *m_pProvince, *m_pBuilding));
}

void CBuildingMember::Refresh(int queued)
{
	if (m_pProvince == nullptr)
		return;
	const CCountry* player = LocalPlayer::Country();
	if (m_pButton != nullptr)
	{
		// The building's test takes the controller too.
		const bool enabled = player != nullptr && player->IsBuildingAllowedWithQueued(*m_pBuilding, *m_pProvince, queued);
		if (enabled && m_pButton->IsDisabled())
			m_pButton->Enable();
		else if (!enabled && !m_pButton->IsDisabled())
			m_pButton->Disable();
	}
	const CProvinceBuilding* built = m_pProvince->GetBuilding(*m_pBuilding);
	// Raw values are thousandths, so the division leaves whole levels: 2500 gives 2.
	const int maximum = built != nullptr ? built->GetMax().GetRaw() / 1000 : 0;
	// The row's pips and the building's highest level both limit the display, and a negative level
	// counts as zero.
	const int pips = std::min(m_PipCount, std::max(0, m_pBuilding->GetMaxLevel()));
	if (CProvinceView::GetPlayerIntel(*m_pProvince) < LEVELS_INTEL)
	{
		// Little is known: one pip tells whether the building stands at all.
		for (int index = 0; index < m_PipCount; ++index)
			if (index == 0 && pips > 0 && built != nullptr && built->GetMax().GetRaw() > 0)
				ShowFrame(m_Pips[0], PIP_WORKING);
			else
				HidePip(m_Pips[index]);
		return;
	}
	const int current = built != nullptr ? built->GetCurrent().GetRaw() : 0;
	for (int index = 0; index < m_PipCount; ++index)
	{
		// With a maximum of 3, one level queued and a current raw value of 2500, pips 1 and 2 show
		// as working, pip 3 as damaged because 2500 is below 3000, and pip 4 as queued; later ones
		// are hidden.
		const int level = index + 1;
		if (index >= pips || level > maximum + queued)
			HidePip(m_Pips[index]);
		else if (level > maximum)
			ShowFrame(m_Pips[index], PIP_QUEUED);
		else if (current < level * 1000)
			ShowFrame(m_Pips[index], PIP_DAMAGED);
		else
			ShowFrame(m_Pips[index], PIP_WORKING);
	}
}

void CBuildingMember::OnClick()
{
	if (m_pScreen == nullptr)
		return;
	const CCountry* player = LocalPlayer::Country();
	// Collected first: posting may change the selection.
	std::vector<CProvince*> provinces;
	// Without a player country IsBuildable refuses every province, so nothing is posted.
	for (CSelectable* object : m_pScreen->GetSelectionList())
		if (object != nullptr && object->GetSelectableType() == SELECTABLE_PROVINCE)
			if (auto* province = dynamic_cast<CProvince*>(object);
			    province != nullptr && IsBuildable(player, *m_pBuilding, *province))
				provinces.push_back(province);
	// The filter above has matched each province's controller to the player, so the commands are
	// issued in the player's own name.
	for (CProvince* province : provinces)
		m_pScreen->PostCommand(std::make_unique<CConstructBuildingCommand>(province->GetController(), m_pBuilding,
		                                                                   province->GetProvinceID(), 1));
}
