/*
 * Fills two kinds of list row from the province on show: one describes a border with a neighbour,
 * the other lets the player hand an ally an objective. A border row keeps just its index and looks
 * the adjacency up again for both display and tooltip, so the two follow the last province set. An
 * ally row changes nothing in the game itself: a click on its box ends in a command posted through
 * the screen.
 */
#include "panels/provinceneighbours.h"

#include "commands/flagcommands.h"
#include "gamestate/currentgamestate.h"
#include "gui/button.h"
#include "gui/checkbox.h"
#include "gui/gui.h"
#include "gui/icon.h"
#include "gui/kyvgui.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "map/province.h"
#include "map/provinceland.h"
#include "map/provincetemplate.h"
#include "panels/provinceview.h"

#include <memory>

namespace
{
CGui* ProvinceNeighboursGuiOf(CProvinceViewHost* screen)
{
	return screen != nullptr ? screen->GetGui() : nullptr;
}

// Null covers a missing province, a missing template and an index out of range, so callers need
// one check. With 3 adjacencies, indexes 0 to 2 are accepted and 3 gives null.
const SAdjacency* FindAdjacency(const CProvince* province, int index)
{
	const CProvinceTemplate* shape = province != nullptr ? province->GetTemplate() : nullptr;
	if (shape == nullptr || index < 0 || index >= shape->GetAdjacencyCount())
		return nullptr;
	return &shape->GetAdjacency(index);
}
}  // namespace

// --- CAdjMember ---------------------------------------------------------------------

CAdjMember::CAdjMember(CProvinceViewHost* screen, int index)
    : CStandardlistboxItem(ProvinceNeighboursGuiOf(screen), nullptr, CString(ROW_TYPE)), m_Index(index)
{
}

// The neighbour's terrain counts only in the default case: a strait or river keeps its own sprite
// whether land or sea lies beyond.
const char* CAdjMember::GetIconSpriteFor(int kind, bool landNeighbour)
{
	switch (kind)
	{
	case ADJACENCY_SEA: return "GFX_provinceview_strait";
	case ADJACENCY_RIVER: return "GFX_provinceview_river";
	case ADJACENCY_IMPASSABLE: return "GFX_provinceview_impassable";
	default: return landNeighbour ? "GFX_provinceview_passable" : "GFX_provinceview_ocean";
	}
}

void CAdjMember::SetProvince(CProvince* province)
{
	// Stored before the lookup, so that after a province with too few adjacencies the tooltip
	// fails too. The neighbour id, text and icon then keep their former values.
	m_pProvince = province;
	const SAdjacency* adjacency = FindAdjacency(province, m_Index);
	if (adjacency == nullptr)
		return;
	m_Neighbour = adjacency->province;
	TWindow* row = GetRowWindow();
	if (row == nullptr)
		return;
	if (CInstantTextBox* text = row->GetInstantTextBox(CString("adj_text")))
	{
		const CProvince* neighbour = CProvince::FindById(m_Neighbour);
		text->SetText(neighbour != nullptr ? neighbour->GetSelectableName() : CString());
	}
	const CString sprite(GetIconSpriteFor(adjacency->type, ProvinceLand::HasLandTemplate(CProvince::FindById(m_Neighbour))));
	if (sprite == m_IconSprite)
		return;
	// The name is remembered only once the icon has taken the sprite; after a failure the next
	// call tries again instead of returning early above.
	if (auto* icon = dynamic_cast<CDrawnButton*>(row->GetIcon(CString("adj_icon"))); icon != nullptr &&
	                                                                                  icon->SetSpriteType(sprite))
		m_IconSprite = sprite;
}

bool CAdjMember::GetTooltip(CString& title, CString& body) const
{
	const SAdjacency* adjacency = FindAdjacency(m_pProvince, m_Index);
	if (adjacency == nullptr)
		return false;
	const char* key = nullptr;
	switch (adjacency->type)
	{
	case ADJACENCY_NORMAL: key = ProvinceLand::HasLandTemplate(CProvince::FindById(adjacency->province)) ? "PV_PASSABLE" : "PV_OCEAN"; break;
	case ADJACENCY_SEA: key = "PV_STRAIT"; break;
	case ADJACENCY_RIVER: key = "PV_RIVER"; break;
	// Unlike the icon's default case, this one also turns away unknown kinds, not just impassable
	// borders.
	default: return false;
	}
	title = LocaliseGuiText(CString(key));
	// A river, for instance, reads its title from PV_RIVER and its body from PV_RIVER_DESC.
	body = LocaliseGuiText(CString(key) + "_DESC");
	return true;
}

// --- CAlliedItem --------------------------------------------------------------------

CAlliedItem::CAlliedItem(CProvinceViewHost* screen)
    : CStandardlistboxItem(ProvinceNeighboursGuiOf(screen), nullptr, CString(ROW_TYPE)), m_pScreen(screen)
{
	if (TWindow* row = GetRowWindow())
	{
		m_pObjective = row->GetCheckBox(CString("objective"));
		if (m_pObjective != nullptr)
			m_pObjective->Attach(&m_BoxGlue);
	}
}

CAlliedItem::~CAlliedItem()
{
	CGui* gui = ProvinceNeighboursGuiOf(m_pScreen);
	// The box belongs to the row's window, which may have gone before this object, so the pointer
	// is used only while the GUI and the row are both alive. Detaching keeps a surviving box from
	// calling an observer that is destroyed with this item.
	if (m_pObjective != nullptr && GetRow() != nullptr && CGui::IsAlive(gui) && gui->IsLiveObject(GetRow()))
		m_pObjective->Detach(&m_BoxGlue);
}

void CAlliedItem::SetAlly(const CCountryTag& ally, bool checked, CProvince* province)
{
	m_Ally = ally;
	m_pProvince = province;
	TWindow* row = GetRowWindow();
	if (row == nullptr)
		return;
	// Ids run one ahead of the tag's index: index 4 shows id 5.
	if (CIcon* flag = row->GetIcon(CString("flag")))
		flag->SetId(ally.GetIndex() + 1);
	if (CInstantTextBox* name = row->GetInstantTextBox(CString("country_name")))
		name->SetText(ally.GetName());
	if (m_pObjective != nullptr)
	{
		if (checked)
			m_pObjective->SetChecked();
		else
			m_pObjective->Uncheck();
	}
}

void CAlliedItem::OnChecked()
{
	Post(true);
}

void CAlliedItem::OnUnchecked()
{
	Post(false);
}

void CAlliedItem::Post(bool active)
{
	// The player's tag is read at the click, not kept from when the row was filled.
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (m_pScreen == nullptr || state == nullptr || m_pProvince == nullptr)
		return;
	// Posted even when the list no longer matches the game: the command checks itself.
	m_pScreen->PostCommand(std::make_unique<CSetAlliedObjectiveCommand>(m_Ally, state->GetPlayerTag(),
	                                                                    m_pProvince->GetProvinceID(), active));
}
