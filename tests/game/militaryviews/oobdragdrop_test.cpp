// Drag and drop in the order-of-battle browser on the playing screen of the sample game
// (Germany, null device), with the test's mouse as the player's: a division dragged from its
// row onto a corps is attached once the command has run, a press that moves 2 pixels is a
// click, refused drops post nothing, a leader dropped on a led unit changes places with its
// leader through two checked commands, a unit that vanishes in the middle of its drag drags
// nothing, the rows marked and unfolded and the list scrolled during a drag, the images of a
// dragged sub-unit and leader, and drags started in the unit panel.
#include "viewscene.h"

#include "commands/hierarchycommands.h"
#include "commands/leadercommands.h"
#include "commands/transfercommands.h"
#include "files/writer.h"
#include "gui/button.h"
#include "gui/icon.h"
#include "gui/listbox.h"
#include "gui/overlappingbox.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "militaryviews/childunitentry.h"
#include "militaryviews/oobbrowser.h"
#include "militaryviews/singleunitpanel.h"
#include "militaryviews/unitview.h"
#include "objects/object2d.h"
#include "units/leader.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
using SPoint = std::pair<int, int>;

class OOBDragDrop : public MilitaryViews::CViewScene
{
protected:
	// The browser open on the top level with "I. Armeekorps" unfolded: its two divisions,
	// and the top-level "1. Panzer-Division", all in view.
	void SetUp() override
	{
		MilitaryViews::CViewScene::SetUp();
		if (HasFatalFailure())
			return;
		m_pCorps = Find("I. Armeekorps");
		m_pPanzer = Find("1. Panzer-Division");
		m_pInfantry = Find("1. Infanterie-Division");
		m_pSecond = Find("2. Infanterie-Division");
		ASSERT_TRUE(m_pCorps && m_pPanzer && m_pInfantry && m_pSecond);
		ASSERT_EQ(m_pInfantry->GetParent(), m_pCorps);
		ASSERT_TRUE(m_pPanzer->IsTopLevel());
		Screen().ClearSelection();
		Screen().AddToSelection(m_pCorps);
		Fixture().RunFrames(1);
		Screen().ToggleOrderOfBattle();
		Fixture().RunFrames(1);
		ASSERT_TRUE(Browser().IsShown());
		if (!Browser().IsUnfolded(Browser().FindRow(m_pCorps)))
			Browser().ToggleRow(Browser().FindRow(m_pCorps));
		Fixture().RunFrames(2);
		for (const CUnit* unit : {m_pCorps, m_pPanzer, m_pInfantry, m_pSecond})
			ASSERT_TRUE(InView(unit)) << unit->GetName().GetStdString();
	}
	COOBBrowser& Browser() { return Screen().GetOOBBrowser(); }
	static CUnit* Find(const char* name)
	{
		for (CUnit* unit : Germany().GetUnits())
			if (unit->GetName() == CString(name))
				return unit;
		return nullptr;
	}
	bool InView(const CUnit* unit)
	{
		const COOBUnitEntry* row = Browser().FindRow(unit);
		if (row == nullptr)
			return false;
		CGuiListbox* list = Browser().GetList();
		int index = 0;
		for (COOBUnitEntry* item : Browser().GetRows())
		{
			if (item == row)
				break;
			++index;
		}
		return index >= list->GetScrollRow() && index < list->GetScrollRow() + list->GetRowsPerPage();
	}
	// A point inside the gadget of the unit's row, where the last frame drew it.
	SPoint PointOn(const CUnit* unit, const char* gadget)
	{
		COOBUnitEntry* row = Browser().FindRow(unit);
		EXPECT_NE(row, nullptr);
		if (row == nullptr || row->GetEntryWindow() == nullptr)
			return {0, 0};
		TButton* button = row->GetEntryWindow()->GetButton(CString(gadget));
		if (button == nullptr)
			button = row->GetEntryWindow()->GetIcon(CString(gadget));
		EXPECT_NE(button, nullptr) << gadget;
		if (button == nullptr || button->GetSprite() == nullptr)
			return {0, 0};
		const std::pair<float, float> corner = button->GetSprite()->GetCenter();
		return {static_cast<int>(corner.first) + 8, static_cast<int>(corner.second) + 8};
	}
	void MoveTo(SPoint at)
	{
		Fixture().Mouse().MoveTo(at.first, at.second);
		Fixture().RunFrames(1);
	}
	// The left button pressed where the mouse is, the mouse moved by the step, then to the
	// target (frames between); the release is the test's.
	void PressAndMove(SPoint from, SPoint step, SPoint to)
	{
		MoveTo(from);
		Fixture().Button(MOUSE_ACTION_PRESS, MOUSE_BUTTON_LEFT);
		Fixture().RunFrames(1);
		MoveTo({from.first + step.first, from.second + step.second});
		MoveTo(to);
	}
	void Release()
	{
		Fixture().Button(MOUSE_ACTION_RELEASE, MOUSE_BUTTON_LEFT);
		Fixture().RunFrames(1);
	}
	// A drag from outside the browser (the unit panel's rows call the setters on the
	// press): the button held with no press over any gadget.
	void HoldFrom(SPoint at)
	{
		MoveTo(at);
		Fixture().Mouse().m_LeftDown = true;
		Fixture().RunFrames(1);
	}
	void LetGo()
	{
		Fixture().Mouse().m_LeftDown = false;
		Fixture().RunFrames(1);
	}
	// Let go beside the browser, over no row.
	void LetGoAway()
	{
		MoveTo({900, 700});
		LetGo();
	}
	CGuiButton* UnitButton(const CUnit* unit)
	{
		COOBUnitEntry* row = Browser().FindRow(unit);
		return row != nullptr ? dynamic_cast<CGuiButton*>(row->GetUnitButton()) : nullptr;
	}
	int Posted() const { return static_cast<int>(m_pFixture->Screen().m_Posted.size()); }

	CUnit* m_pCorps = nullptr;
	CUnit* m_pPanzer = nullptr;
	CUnit* m_pInfantry = nullptr;
	CUnit* m_pSecond = nullptr;
};
}  // namespace

TEST_F(OOBDragDrop, ADivisionDroppedOnACorpsIsAttachedOnceTheCommandHasRunAndTwoPixelsAreAClick)
{
	// 2 pixels in x and in y: the press selects the division and posts nothing.
	const SPoint panzer = PointOn(m_pPanzer, "drag_button");
	PressAndMove(panzer, {2, 2}, {panzer.first + 2, panzer.second + 2});
	EXPECT_EQ(Browser().GetDragState(), COOBBrowser::DRAG_ARMED);
	Release();
	EXPECT_EQ(Posted(), 0);
	ASSERT_EQ(Screen().GetSelectionCount(), 1);
	EXPECT_EQ(Screen().GetSelectionList().GetHeadData(), m_pPanzer);
	EXPECT_EQ(Browser().GetDragState(), COOBBrowser::DRAG_IDLE);

	// 3 pixels: a drag. Over the corps' row the image follows the mouse, the corps shows
	// that it takes the division, and a division's row, which does not, is disabled.
	const SPoint corps = PointOn(m_pCorps, "drag_button");
	PressAndMove(PointOn(m_pPanzer, "drag_button"), {3, 0}, corps);
	ASSERT_EQ(Browser().GetDragState(), COOBBrowser::DRAG_DRAGGING);
	auto* image = dynamic_cast<CFixedWindow*>(Browser().GetUnitDragWindow());
	ASSERT_NE(image, nullptr);
	EXPECT_TRUE(image->IsShown());
	// The image shows the name as the division's row does (cut to its box with "...").
	EXPECT_EQ(image->GetWindow(CString(COOBUnitEntry::ENTRY_WINDOW))->GetInstantTextBox(CString("unit_name"))->GetText(),
	          Browser().FindRow(m_pPanzer)->GetEntryWindow()->GetInstantTextBox(CString("unit_name"))->GetText());
	EXPECT_FALSE(image->GetWindow(CString(COOBUnitEntry::ENTRY_WINDOW))->GetButton(CString("expand_button"))->IsShown());
	EXPECT_EQ(UnitButton(m_pCorps)->GetDrawnFrame(), 2);
	EXPECT_TRUE(UnitButton(m_pInfantry)->IsDisabled());
	EXPECT_FALSE(Browser().GetLeaderDragWindow()->IsShown());
	Release();
	ASSERT_EQ(CountPosted(CAttachUnitCommand::GetTypeId()), 1);
	EXPECT_EQ(Posted(), 1);
	EXPECT_EQ(Browser().GetDragState(), COOBBrowser::DRAG_IDLE);
	// The command runs in the next frame; in the one after, the row stands under the
	// corps, the image is gone and the buttons are usable again.
	Fixture().RunFrames(1);
	EXPECT_EQ(m_pPanzer->GetParent(), m_pCorps);
	Fixture().RunFrames(1);
	ASSERT_NE(Browser().FindRow(m_pPanzer), nullptr);
	EXPECT_EQ(Browser().FindRow(m_pPanzer)->GetDepth(), 1);
	EXPECT_FALSE(image->IsShown());
	EXPECT_FALSE(UnitButton(m_pInfantry)->IsDisabled());
}

TEST_F(OOBDragDrop, RefusedDropsPostNothingAndStillEndTheDrag)
{
	struct SCase
	{
		const char* what;
		CUnit* target;  // null: below every row
	};
	const SCase cases[] = {{"its own row", m_pPanzer}, {"a division's row", m_pInfantry}, {"no row", nullptr}};
	for (const SCase& c : cases)
	{
		const SPoint target = c.target != nullptr ? PointOn(c.target, "drag_button") : SPoint{900, 700};
		PressAndMove(PointOn(m_pPanzer, "drag_button"), {0, 3}, target);
		ASSERT_EQ(Browser().GetDragState(), COOBBrowser::DRAG_DRAGGING) << c.what;
		Release();
		EXPECT_EQ(Posted(), 0) << c.what;
		EXPECT_TRUE(m_pPanzer->IsTopLevel()) << c.what;
		EXPECT_EQ(Browser().GetDragState(), COOBBrowser::DRAG_IDLE) << c.what;
		EXPECT_TRUE(Browser().GetCurrentUnitId().IsNull()) << c.what;
	}
}

// "1. Panzer-Division" (Brandis) and "1. Infanterie-Division" (Falkner) are both led by
// leaders of rank 1.
TEST_F(OOBDragDrop, ALeaderDroppedOnALedUnitChangesPlacesThroughTwoCheckedCommands)
{
	CLeader* brandis = m_pPanzer->GetLeader();
	CLeader* falkner = m_pInfantry->GetLeader();
	ASSERT_TRUE(m_pPanzer->HasLeader() && m_pInfantry->HasLeader());

	// Refused: the panzer division could not take Falkner once he holds the rank of a
	// corps, though the infantry division takes Brandis.
	falkner->SetRank(2);
	COOBBrowser::SDragged dragged;
	dragged.m_pLeader = brandis;
	EXPECT_TRUE(m_pInfantry->CanBeLedBy(*brandis, false));
	EXPECT_FALSE(COOBBrowser::AcceptsDrop(dragged, *m_pInfantry));
	EXPECT_TRUE(COOBBrowser::MakeDropCommands(dragged, *m_pInfantry).empty());
	PressAndMove(PointOn(m_pPanzer, "leader_photo"), {3, 3}, PointOn(m_pInfantry, "drag_button"));
	EXPECT_TRUE(UnitButton(m_pInfantry)->IsDisabled());
	Release();
	EXPECT_EQ(Posted(), 0);
	falkner->SetRank(1);

	// Accepted: Brandis to the infantry division, then Falkner to the panzer division.
	PressAndMove(PointOn(m_pPanzer, "leader_photo"), {3, 3}, PointOn(m_pInfantry, "drag_button"));
	auto* image = dynamic_cast<CFixedWindow*>(Browser().GetLeaderDragWindow());
	ASSERT_NE(image, nullptr);
	EXPECT_TRUE(image->IsShown());
	EXPECT_FALSE(Browser().GetUnitDragWindow()->IsShown());
	const std::string name = image->GetInstantTextBox(CString("leader_name"))->GetText().GetStdString();
	EXPECT_NE(name.find(brandis->GetName().GetStdString()), std::string::npos) << name;
	EXPECT_EQ(image->GetIcon(CString("leader_rank"))->GetId(), brandis->GetRank() + 1);
	EXPECT_EQ(UnitButton(m_pInfantry)->GetDrawnFrame(), 2);
	EXPECT_TRUE(UnitButton(m_pPanzer)->IsDisabled()) << "the unit he leads already";
	Release();
	ASSERT_EQ(CountPosted(CAssignLeaderCommand::GetTypeId()), 2);
	Fixture().RunFrames(1);
	const auto text = [](const CCommand& command) {
		return Written(false, [&](CWriter& writer) { writer.WriteKeyedObject(command.GetType(), command); });
	};
	ASSERT_EQ(Screen().m_Texts.size(), 2u);
	EXPECT_EQ(Screen().m_Texts[0], text(CAssignLeaderCommand(m_pInfantry, brandis, false)));
	EXPECT_EQ(Screen().m_Texts[1], text(CAssignLeaderCommand(m_pPanzer, falkner, false)));
	EXPECT_EQ(m_pInfantry->GetLeader(), brandis);
	EXPECT_EQ(m_pPanzer->GetLeader(), falkner);
	EXPECT_EQ(brandis->GetUnit(), m_pInfantry);
	EXPECT_EQ(falkner->GetUnit(), m_pPanzer);
}

TEST_F(OOBDragDrop, AUnitThatVanishesDuringItsDragDragsNothing)
{
	const SPoint corps = PointOn(m_pCorps, "drag_button");
	PressAndMove(PointOn(m_pPanzer, "drag_button"), {3, 0}, corps);
	ASSERT_TRUE(Browser().GetUnitDragWindow()->IsShown());
	GetCurrentGameState()->DeleteUnitChecked(m_pPanzer, false);
	m_pPanzer = nullptr;
	Fixture().RunFrames(1);
	EXPECT_FALSE(Browser().GetUnitDragWindow()->IsShown());
	EXPECT_FALSE(UnitButton(m_pCorps)->IsDisabled());
	Release();
	EXPECT_EQ(Posted(), 0);
	EXPECT_EQ(Browser().GetDragState(), COOBBrowser::DRAG_IDLE);
	// The same for a sub-unit: gone with its division, nothing is posted. (The tree went
	// back to its top level with the panzer division.)
	Browser().ToggleRow(Browser().FindRow(m_pCorps));
	Fixture().RunFrames(1);
	CSubUnit* regiment = *m_pSecond->begin();
	HoldFrom(PointOn(m_pSecond, "drag_button"));
	Browser().SetCurrentSubUnit(regiment);
	Fixture().RunFrames(1);
	MoveTo(PointOn(m_pCorps, "drag_button"));
	ASSERT_TRUE(Browser().GetUnitDragWindow()->IsShown());
	GetCurrentGameState()->DeleteUnitChecked(m_pSecond, false);
	Fixture().RunFrames(1);
	EXPECT_FALSE(Browser().GetUnitDragWindow()->IsShown());
	LetGo();
	EXPECT_EQ(Posted(), 0);
}

// A sub-unit pressed in the unit panel and dragged onto another division: its own name and
// counter in the image, every other row disabled but the ones that take it, one transfer.
TEST_F(OOBDragDrop, ASubUnitDraggedFromThePanelShowsItselfAndIsMovedByOneTransfer)
{
	CSubUnit* regiment = *m_pSecond->begin();
	HoldFrom(PointOn(m_pSecond, "drag_button"));
	Browser().SetCurrentSubUnit(regiment);
	Fixture().RunFrames(1);
	MoveTo(PointOn(m_pInfantry, "drag_button"));
	auto* image = dynamic_cast<CFixedWindow*>(Browser().GetUnitDragWindow());
	ASSERT_NE(image, nullptr);
	ASSERT_TRUE(image->IsShown());
	TWindow* entry = image->GetWindow(CString(COOBUnitEntry::ENTRY_WINDOW));
	EXPECT_EQ(entry->GetInstantTextBox(CString("unit_name"))->GetText(), regiment->GetName());
	EXPECT_EQ(entry->GetInstantTextBox(CString("unit_info"))->GetText(), CString());
	EXPECT_EQ(entry->GetIcon(CString("counter_type"))->GetSpriteTypeName(),
	          CString("GFX_counter_") + regiment->GetDefinition().GetKey());
	EXPECT_EQ(entry->GetIcon(CString("counter_size"))->GetId(), 1);
	EXPECT_FALSE(entry->GetIcon(CString("leader_photo"))->IsShown());
	EXPECT_TRUE(UnitButton(m_pSecond)->IsDisabled()) << "its own division";
	LetGo();
	ASSERT_EQ(CountPosted(CTransferSubUnitCommand::GetTypeId()), 1);
	EXPECT_EQ(Posted(), 1);
}

// Resting on a folded row unfolds it after a little more than a second (21 frames of 0.05
// seconds) in a sub-unit's drag, whether the row takes it or not; in a unit's drag a row
// that does not take the unit stays folded.
TEST_F(OOBDragDrop, ARowRestedOnUnfoldsAndTheListScrollsWhileTheMouseIsHeldAboveIt)
{
	Browser().ToggleRow(Browser().FindRow(m_pCorps));
	Fixture().RunFrames(1);
	ASSERT_FALSE(Browser().IsUnfolded(Browser().FindRow(m_pCorps)));
	// A unit's drag: a theatre is not taken by the corps, whose row keeps folded.
	CUnit* theatre = GermanTheatre();
	ASSERT_NE(theatre, nullptr);
	HoldFrom(PointOn(m_pCorps, "drag_button"));
	Browser().SetCurrentUnit(theatre);
	Fixture().RunFrames(1);
	MoveTo(PointOn(m_pCorps, "drag_button"));
	Fixture().RunFrames(25);
	EXPECT_FALSE(Browser().IsUnfolded(Browser().FindRow(m_pCorps)));
	LetGoAway();
	// A sub-unit's drag.
	HoldFrom(PointOn(m_pCorps, "drag_button"));
	Browser().SetCurrentSubUnit(*m_pPanzer->begin());
	Fixture().RunFrames(1);
	MoveTo({PointOn(m_pCorps, "drag_button").first + 3, PointOn(m_pCorps, "drag_button").second});
	Fixture().RunFrames(17);
	EXPECT_FALSE(Browser().IsUnfolded(Browser().FindRow(m_pCorps))) << "0.9 seconds";
	Fixture().RunFrames(3);
	EXPECT_TRUE(Browser().IsUnfolded(Browser().FindRow(m_pCorps)));
	LetGoAway();

	// 16 pixels above the list scroll it up by one row in the sixth frame (4 x 0.05 a
	// frame); back over the list, what was gathered is dropped.
	// The theatre's chain unfolded too, so that the list overflows.
	Browser().FocusUnit(GermanTheatre()->GetChildren().front()->GetChildren().front()->GetChildren().front());
	Fixture().RunFrames(1);
	CGuiListbox* list = Browser().GetList();
	ASSERT_GT(static_cast<int>(Browser().GetRows().size()), list->GetRowsPerPage() + 2);
	list->SetScrollRow(2);
	Fixture().RunFrames(1);
	ASSERT_EQ(list->GetScrollRow(), 2);
	const C2dObject* root = dynamic_cast<TWindow*>(Browser().GetWindow())->GetRoot();
	const int left = static_cast<int>(root->GetScreenCorner().first) + list->GetPosition().first;
	const int top = static_cast<int>(root->GetScreenCorner().second) + list->GetPosition().second;
	const SPoint above{left + 40, top - 16};
	HoldFrom({left + 40, top + 40});
	Browser().SetCurrentUnit(m_pPanzer);
	Fixture().RunFrames(1);
	MoveTo({left + 40, top + 44});
	EXPECT_EQ(Browser().GetAutoScroll(), 0.0f);
	MoveTo(above);
	Fixture().RunFrames(4);
	EXPECT_EQ(list->GetScrollRow(), 2);
	EXPECT_LT(Browser().GetAutoScroll(), -0.9f);
	Fixture().RunFrames(1);
	EXPECT_EQ(list->GetScrollRow(), 1);
	Fixture().RunFrames(3);
	MoveTo({left + 40, top + 40});
	EXPECT_EQ(Browser().GetAutoScroll(), 0.0f);
	EXPECT_EQ(list->GetScrollRow(), 1);
	LetGoAway();
	EXPECT_EQ(Posted(), 0);
}

// The unit panel's rows start drags too: the corps' child row onto the theatre's row in the
// browser attaches the division there; a press on the panel's leader portrait makes the
// corps' leader the browser's, whose picture shows his name, rank, skill and experience.
TEST_F(OOBDragDrop, TheUnitPanelsChildRowsAndPortraitStartDragsOntoTheBrowser)
{
	CSingleUnitPanel& panel = Screen().GetSingleUnitPanel();
	ASSERT_TRUE(panel.IsShown());
	ASSERT_EQ(panel.GetUnit(), m_pCorps);
	CChildUnitEntry* child = nullptr;
	CUnitView* own = nullptr;
	for (CGuiListbox::CItem* item : panel.GetList()->GetItems())
		if (auto* block = dynamic_cast<CWindowForChildUnitsEntry*>(item))
		{
			for (CGuiListbox::CItem* row : block->GetList()->GetItems())
				if (auto* entry = dynamic_cast<CChildUnitEntry*>(row); entry != nullptr && entry->GetReference().m_Id == m_pSecond->GetId())
					child = entry;
		}
		else if (auto* view = dynamic_cast<CUnitView*>(item); view != nullptr && view->IsEditable())
			own = view;
	ASSERT_NE(child, nullptr);
	ASSERT_NE(own, nullptr);
	const auto corner = [](TButton* gadget) {
		const std::pair<float, float> at = gadget->GetSprite()->GetScreenCorner();
		return SPoint{static_cast<int>(at.first) + 4, static_cast<int>(at.second) + 4};
	};
	CUnit* theatre = GermanTheatre();
	ASSERT_TRUE(InView(theatre));
	PressAndMove(corner(child->GetRowWindow()->GetButton(CString("select"))), {0, 4}, PointOn(theatre, "drag_button"));
	ASSERT_EQ(Browser().GetCurrentUnitId(), m_pSecond->GetId());
	EXPECT_TRUE(Browser().GetUnitDragWindow()->IsShown());
	Release();
	ASSERT_EQ(CountPosted(CAttachUnitCommand::GetTypeId()), 1);
	Fixture().RunFrames(1);
	EXPECT_EQ(m_pSecond->GetParent(), theatre);

	CLeader* aldwin = m_pCorps->GetLeader();
	ASSERT_TRUE(m_pCorps->HasLeader());
	PressAndMove(corner(own->GetRowWindow()->GetIcon(CString("leader_photo"))), {4, 0}, {900, 700});
	EXPECT_EQ(Browser().GetCurrentLeaderId(), static_cast<const CReferenceObject*>(aldwin)->GetId());
	auto* image = dynamic_cast<CFixedWindow*>(Browser().GetLeaderDragWindow());
	ASSERT_TRUE(image != nullptr && image->IsShown());
	const std::string info = image->GetInstantTextBox(CString("leader_info"))->GetText().GetStdString();
	EXPECT_NE(info.find(" \xA7Y" + std::to_string(aldwin->GetSkill()) + "\xA7" "b "), std::string::npos) << info;
	EXPECT_NE(info.find("%"), std::string::npos) << info;
	EXPECT_EQ(info.find('\n'), std::string::npos) << "a land leader has no command size";
	Release();
	EXPECT_EQ(Posted(), 1);
}
