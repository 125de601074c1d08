// The player's orders by right click on the map: what a selected unit makes of a click on
// a province (a move, a cancelled move, an edit of a headquarters' plan, or one of the
// orders views), the mark and the sound the player gets, and the plan's axis. Nothing is
// changed here: every order goes out as a command, so that every machine carries it out
// in the same order, and the machine that executes it checks that the sender may order
// the unit.
#include "units/unit.h"

#include "map/pathfind.h"
#include "map/province.h"
#include "units/order.h"
#include "units/unitcommandhooks.h"
#include "units/unitenvironment.h"
#include "units/unitorderscreen.h"

namespace
{
const CString LEGAL_MARK("legal_selection_projection");
const CString ILLEGAL_MARK("illegal_selection_projection");
} // namespace

void CUnit::CreateMarker(const CProvince& province, const CString& type) const
{
	GetUnitOrderScreen().ShowMarker(*this, province, type);
}

void CUnit::OnRightClick(CProvince* province, bool modifier)
{
	CUnitEnvironment& environment = GetUnitEnvironment();
	// 1. Only a unit on the player's screen that can act takes orders, and none under a
	// headquarters the computer runs.
	if (province == nullptr || !environment.HasScreen() || GetSubUnitCount() == 0 || IsRetreating())
		return;
	for (const CUnit* above = GetParent(); above != nullptr; above = above->GetParent())
		if (above->HasAIAgent())
			return;
	CUnitOrderScreen& screen = GetUnitOrderScreen();
	const CUnitCommandHooks& commands = GetUnitCommandHooks();
	const bool shift = modifier && !IsInCombat();
	const bool selected = IsSelected();
	const CCountryTag player = environment.GetPlayerTag();
	const bool local = !player.IsNull() && player == GetOwner();
	const auto mark = [&](const CString& type) {
		if (selected)
			CreateMarker(*province, type);
	};
	const auto post = [&](std::unique_ptr<CCommand> command) {
		if (command != nullptr)
			environment.PostScreenCommand(std::move(command));
	};

	// 2. Another country's unit (one the player may see but not order) goes straight to
	// the general case, whose commands that country's machine alone may send.
	if (local)
	{
		// 3. A computer-run army edits its plan (a headquarters) or refuses.
		if (IsArmy() && HasAIAgent())
		{
			if (!selected)
				return;
			if (GetCommandLevel() <= LEVEL_CORPS)
			{
				if (!shift)
					post(commands.MakeTogglePlanObjective(*this, province->GetId()));
				else if (!SetPlanAxis(province, false))
					return;
				screen.PlaySoundOnce(CString("army_move"));
				mark(LEGAL_MARK);
			}
			else
			{
				mark(ILLEGAL_MARK);
				screen.PlaySoundOnce(CString("error"));
			}
			return;
		}
		// 4. A fleet sails where the straits let it, within its range; selected and out of
		// combat, without Shift, it asks for its orders first.
		if (IsNavy())
		{
			const CProvince* location = environment.GetProvince(GetLocation());
			if (location != nullptr && !location->IsStraitPassable(GetOwner(), *province))
			{
				mark(ILLEGAL_MARK);
				screen.PlaySoundOnce(CString("error"));
				return;
			}
			if (!GetPath().IsEmpty() && province->GetId() == GetLocation())
				post(commands.MakeCancelMovement(*this));
			if (shift || IsInCombat() || !selected)
			{
				screen.PlaySoundOnce(CString("navy_move"));
				if (IsInRange(province->GetId(), GetOrder() != nullptr ? GetOrder()->GetOrderType() : 0))
				{
					post(commands.MakeMove(*this, province->GetId(), !shift));
					mark(LEGAL_MARK);
				}
				else
					mark(ILLEGAL_MARK);
			}
			else
				screen.OpenOrdersPanel(CUnitOrderScreen::NAVAL_ORDERS, *this, *province);
			return;
		}
		// 5. An air unit out of combat and selected asks for its orders; else it flies there.
		if (IsAir())
		{
			if (!IsInCombat() && selected)
				screen.OpenOrdersPanel(CUnitOrderScreen::AIR_ORDERS, *this, *province);
			else
			{
				mark(LEGAL_MARK);
				post(commands.MakeMove(*this, province->GetId(), !shift));
				screen.PlaySoundOnce(CString("air_move"));
			}
			return;
		}
		// 6. An army with Ctrl held asks for its orders.
		if (screen.IsCtrlDown())
		{
			screen.OpenOrdersPanel(CUnitOrderScreen::LAND_ORDERS, *this, *province);
			return;
		}
	}

	// 7. Its own location stops it (Shift adds a step to a path instead); elsewhere it
	// moves where it may enter, replacing its path or, with Shift, after it.
	if (province->GetId() == GetLocation() && (!shift || GetPath().IsEmpty()))
	{
		post(commands.MakeCancelMovement(*this));
		return;
	}
	if (!CanEnterProvince(province))
	{
		mark(ILLEGAL_MARK);
		if (local)
			screen.PlaySoundOnce(CString("error"));
		return;
	}
	mark(LEGAL_MARK);
	post(commands.MakeMove(*this, province->GetId(), !shift));
	if (local)
		screen.PlaySoundOnce(CString(IsArmy() ? "army_move" : "navy_move"));
}

bool CUnit::SetPlanAxis(CProvince* province, bool extend)
{
	if (province == nullptr || GetSubUnitCount() == 0 || GetCommandLevel() > LEVEL_CORPS)
		return false;
	CUnitEnvironment& environment = GetUnitEnvironment();
	const CList<int> axis = GetPlan().GetPath();
	CList<int> added;
	CList<int> path;
	CPlannedPathFind finder;
	if (extend && !axis.IsEmpty())
	{
		CProvince* last = environment.GetProvince(axis.GetTailData());
		if (last != nullptr && finder.FindPath(this, last, province, added))
		{
			path = axis;
			for (int id : added)
				path.AddTail(id);
		}
	}
	else if (CProvince* location = environment.GetProvince(GetLocation());
	         location != nullptr && finder.FindPath(this, location, province, added))
		path = added;
	if (std::unique_ptr<CCommand> command = GetUnitCommandHooks().MakeSetPlanAxis(*this, path, added))
		environment.PostScreenCommand(std::move(command));
	return true;
}
