#pragma once
// CLandOrdersView: the window "land_unit_order" in which the player gives the selected
// armies one of three land orders at a target province (move, support attack, strategic
// redeployment), starting at the date chosen in its date widget or, for a move, timed so
// that every army arrives together. The playing screen opens it for an army's right click
// given with Ctrl held.
//
// Construction fills "title" with the province's name, lists the three orders (an entry
// disabled when one of the selected armies cannot take it) and selects the move when it is
// valid, else the redeployment when that is, else nothing. Every frame the view reads
// "sync_checkbox" into the sync flag (one flag for all land views, kept while the program
// runs), enables "accept" only while an entry is selected, shows "sync_checkbox" and
// "sync_title" only while the move is, and with the move and sync moves the date widget on to
// the latest arrival when that is later. Accept posts one "set_order" per selected army, in
// selection order: from the widget's date, or with sync and the move from no date to the
// latest arrival as the date all keep; cancel posts nothing. Both end the view.
//
// The date widget stands in the window "datewidget", a sub-window at "start_widget" placed at
// the interface's position "land_mission_timewidget_start".

#include "dialogs/datewidget.h"
#include "militaryviews/ordersview.h"
#include "text/kyvdate.h"

#include <memory>
#include <vector>

class CLandOrdersView : public COrdersView
{
public:
	static constexpr const char* WINDOW_TYPE = "land_unit_order";
	static constexpr const char* DATE_WINDOW_TYPE = "datewidget";
	static constexpr const char* DATE_POSITION = "land_mission_timewidget_start";

	CLandOrdersView(COrdersViewHost* screen, CUnit* unit, CProvince* province);
	~CLandOrdersView() override;

	EViewType GetViewType() const override { return LAND; }
	bool Update() override;
	bool OwnsGuiObject(const CGuiObject* object) const override;

	// An entry is selected and it is the move.
	bool IsMoveOrderSelected() const;
	// The date on which the last of the selected units (of any kind) can stand in the target
	// province: today plus the hours of its plain route at its speed there plus its attack
	// delay in whole hours (cut). A unit whose speed comes to 0 or less has no arrival and
	// counts for nothing; "1.1.1" when no unit has one.
	CKyvDate GetLatestArrival() const;
	// The hours a unit needs to the target along its plain route, rounded up; -1 when its
	// speed there comes to 0 or less.
	int GetTravelHours(CUnit& unit) const;
	CDateWidget* GetDateWidget() const { return m_pDateWidget.get(); }
	static bool IsSyncOn() { return s_Sync; }
	static void SetSync(bool sync) { s_Sync = sync; }

protected:
	void OnAccept() override;

private:
	// Makes the date widget's window at its place in the view's window.
	void MakeDateWidget();
	// GetLatestArrival, worked out again only when the hour or the selection changed (the
	// frame's update asks every frame; routes are searched only then).
	const CKyvDate& GetFrameLatestArrival();

	std::unique_ptr<CDateWidget> m_pDateWidget;
	std::vector<CID> m_ArrivalUnits;
	int m_ArrivalHour = -1;
	CKyvDate m_LatestArrival;
	CGuiObject* m_pDateWindow = nullptr;
	static bool s_Sync;
};
