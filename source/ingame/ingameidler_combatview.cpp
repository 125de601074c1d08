// The playing screen's combat view: opened for the combat selected on the map, run every
// frame while that combat exists and stays selected, closed by the screen (never by the
// view itself) when the battle is over, after its close button, or once its combat is gone
// or no longer selected (militaryviews/combatview.h).
#include "ingame/ingameidler.h"

#include "combat/combat.h"
#include "combat/combatmanager.h"
#include "map/province.h"
#include "platform/input.h"
#include "units/unit.h"
#include "gui/guiobject.h"

void CInGameIdler::ShowCombatView(CCombat* combat)
{
	if (m_pCombatView != nullptr && m_pCombatView->GetCombat() == combat && combat != nullptr)
		return;
	m_pCombatView.reset();
	if (combat != nullptr && CCombat::Exists(combat))
		m_pCombatView = std::make_unique<CCombatView>(combat, this);
}

void CInGameIdler::SelectCombat(CCombat* combat)
{
	if (combat == nullptr || !CCombat::Exists(combat))
		return;
	ClearSelection();
	AddToSelection(combat);
	// A new selection of the same battle shows it afresh.
	m_pCombatView.reset();
	if (IsSelected(combat))
		ShowCombatView(combat);
}

bool CInGameIdler::IsCombatViewLive() const
{
	CCombat* combat = m_pCombatView != nullptr ? m_pCombatView->GetCombat() : nullptr;
	return combat != nullptr && CCombat::Exists(combat) && IsSelected(combat);
}

void CInGameIdler::UpdateCombatView()
{
	if (m_pCombatView == nullptr)
		return;
	// A combat destroyed meanwhile has cleared the selection: the view goes untouched.
	if (!IsCombatViewLive())
	{
		ShowCombatView(nullptr);
		return;
	}
	if (m_pCombatView->Update())
		return;
	const bool closed = m_pCombatView->IsCloseRequested();
	ShowCombatView(nullptr);
	if (closed)
		ClearSelection();
}

CCombat* CInGameIdler::FindClickedCombat() const
{
	if (m_pHoveredProvince == nullptr)
		return nullptr;
	if (CKeyboard* keyboard = GetKeyboard(); keyboard != nullptr && keyboard->IsShiftDown())
		return nullptr;
	// The map's pick found the battle itself (its marker).
	if (auto* battle = dynamic_cast<CCombat*>(m_pHoveredSelectable); battle != nullptr && CCombat::Exists(battle))
		return battle;
	// Anything else the pick found (a counter, a base, a building) is what the click takes;
	// the province itself, or the player's unit that stands for it where no counter is,
	// gives way to the province's battle.
	const bool picked = m_pHoveredSelectable != nullptr && m_pHoveredSelectable != m_pHoveredProvince &&
	                    !(dynamic_cast<const CUnit*>(m_pHoveredSelectable) != nullptr && m_HoveredCounter.IsNull());
	const CCombatManager* manager = GetCombatManager();
	if (picked || manager == nullptr)
		return nullptr;
	for (CCombat* combat : manager->GetCombats())
		if (combat != nullptr && combat->GetLocation() == m_pHoveredProvince->GetId() && !combat->HasEnded())
			return combat;
	return nullptr;
}
