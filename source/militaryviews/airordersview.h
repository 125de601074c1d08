#pragma once
// CAirOrdersView: the window "air_unit_order" in which the player gives the selected air
// units a mission at a target province. The playing screen opens it for a selected air
// unit's right click on a province (kind 1).
//
// The view lists the missions that fit the unit and the province and chooses one
// (airmissionlist.cpp: BuildMissionList). For the chosen entry it keeps a preview mission,
// an order of that type for the view's unit and province that carries the view's target
// area: a point, a region, a circle or a cone (CAirOrder's area kinds 0, 4, 2 and 3), shaped
// by the four tool buttons, the three sliders (range, angle, width) and map clicks. While
// the view is open the map is in the air-mission map mode (the mode before it is kept on
// the screen's stack) and shows the preview's area; the map is recoloured only when no
// slider thumb is held, and a slider moves the area only when its value changed by more
// than 5 %. Time of day (day, night or both: three boxes acting as one choice), a
// continuous mission or the dates of the start and end widgets, stance and priority
// complete the mission. Accept posts one "set_order" per selected air unit with the area's
// provinces as its objectives; priority, stance, tool and mission are kept by the screen
// from one air view to the next (SAirOrderSettings).
//
// The date widgets stand in windows "datewidget" at "start_widget" and "end_widget",
// placed at the interface's positions "mission_timewidget_start" and
// "mission_timewidget_stop".

#include "core/ternary.h"
#include "dialogs/datewidget.h"
#include "militaryviews/ordersview.h"
#include "text/kyvdate.h"

#include <memory>

class CAirOrder;
class CScrollbar;

// What the screen keeps from one air view to the next: priority, stance, area type and the
// mission's order type (the keyword id of "none" when the view had no preview mission).
struct SAirOrderSettings
{
	SAirOrderSettings();
	int m_Priority = 0;
	int m_Stance = 0;
	int m_AreaType = 0;
	int m_MissionType;
};

// What the air orders view needs of the screen beyond the orders views' host: the map.
class CAirOrdersViewHost : public COrdersViewHost
{
public:
	// Keeps the current map mode on the screen's stack; switches back to the kept one.
	virtual void PushMapMode() = 0;
	virtual void PopMapMode() = 0;
	// Switches the map to the air-mission map mode.
	virtual void SetMapMode15() = 0;
	// Marks the mission's target area on the map for the unit.
	virtual void ShowAirMissionArea(const CUnit& unit, const CAirOrder& mission) = 0;
	// Recolours the map (the flag is the map's fog-of-war flag).
	virtual void RefreshViewsTextures(bool flag) = 0;
};

class CAirOrdersView : public COrdersView
{
public:
	static constexpr const char* WINDOW_TYPE = "air_unit_order";
	static constexpr const char* LIST_TYPE = "air_orders_list";
	static constexpr const char* DATE_WINDOW_TYPE = "datewidget";
	static constexpr const char* START_POSITION = "mission_timewidget_start";
	static constexpr const char* STOP_POSITION = "mission_timewidget_stop";

	// The area types (CAirOrder's area kinds).
	static constexpr int AREA_POINT = 0;
	static constexpr int AREA_CIRCLE = 2;
	static constexpr int AREA_CONE = 3;
	static constexpr int AREA_REGION = 4;
	// The time of day.
	static constexpr int TIME_DAY = 0;
	static constexpr int TIME_NIGHT = 1;
	static constexpr int TIME_BOTH = 2;

	// The three wing classes of an air unit.
	struct SWingClasses
	{
		int m_Fighters = 0;
		int m_Tactical = 0;
		int m_Strategic = 0;
	};

	// Without a host that gives the map (a plain COrdersViewHost) the view shows no area.
	CAirOrdersView(COrdersViewHost* screen, CUnit* unit, CProvince* province);
	// Switches the map back to the mode kept at construction.
	~CAirOrdersView() override;

	EViewType GetViewType() const override { return AIR; }
	// The settings are the result the screen keeps from one air view to the next.
	EState GetState() const override { return KEEPS_RESULT; }
	void GetResult(SAirOrderSettings& result) const override { result = GetSettings(); }
	void TakeResult(const SAirOrderSettings& result) override { RestoreSettings(result); }
	bool Update() override;
	void OnProvinceClicked(CProvince* province, bool modifier) override;
	bool OwnsGuiObject(const CGuiObject* object) const override;
	STooltip GetTooltip(const CGuiObject* object) const override;

	// The keyword id of "none": no mission.
	static int GetNoneType();

	// The mission list (airmissionlist.cpp). Builds the entries that fit the unit and the
	// view's target province and selects the default; preselect is an order type the
	// player chose before ("none" for no choice).
	void BuildMissionList(CUnit* unit, int preselect);
	// Adds a mission entry (Part of the list): valid entries go into the name index under
	// their plain keyword, and the first valid one's keyword is remembered.
	bool AddOrder(COrder* mission);
	// Deletes every entry with its order, empties the radio group and the list.
	void ClearOrderList();
	static SWingClasses ClassifyWings(const CUnit& unit);
	// The plain keyword of the first entry found valid since the view was built.
	const CString& GetFirstValidMission() const { return m_FirstValid; }
	// Whether the last list build offered the preselected mission as a valid entry.
	bool IsPreselectionFound() const { return m_Found; }
	// Whether a valid entry of that plain keyword is listed.
	bool IsInIndex(const char* keyword) const;

	// The radio group's selection changed: a new preview mission for the chosen entry.
	void OnMissionSelected();
	// The four tool buttons and the tool of an area type (region for an unknown one).
	void SelectPointTool() { SelectTool(AREA_POINT); }
	void SelectRegionTool() { SelectTool(AREA_REGION); }
	void SelectCircleTool() { SelectTool(AREA_CIRCLE); }
	void SelectConeTool() { SelectTool(AREA_CONE); }
	void ApplyTool(int areaType);
	void UpdateSliderTexts();
	void UpdateTimeOfDay();
	// Marks the preview mission's area on the map and recolours it.
	void RefreshMapPreview();

	SAirOrderSettings GetSettings() const;
	void RestoreSettings(const SAirOrderSettings& settings);

	CAirOrder* GetPreviewMission() const { return m_pPreview.get(); }
	int GetAreaType() const { return m_AreaType; }
	int GetPriority() const { return m_Priority; }
	int GetStance() const { return m_Stance; }
	int GetTimeOfDay() const { return m_TimeOfDay; }
	float GetRange() const { return m_Range; }
	float GetAngle() const { return m_Angle; }
	float GetWidth() const { return m_Width; }
	const CKyvDate& GetCreationDate() const { return m_CreationDate; }
	CDateWidget* GetStartWidget() const { return m_pStartWidget.get(); }
	CDateWidget* GetEndWidget() const { return m_pEndWidget.get(); }
	// The mission is ready: an entry and a preview mission whose area is not empty and that
	// can be carried out over it (worked out by the last Update).
	bool IsReady() const { return m_Ready; }

protected:
	bool NamesTargets() const override { return true; }
	// The range test (skipped for the two rebase missions), then the mission's own.
	bool IsOrderValidFor(COrder& order) const override;
	void OnAccept() override;

private:
	enum ESlider
	{
		SLIDER_RANGE,
		SLIDER_ANGLE,
		SLIDER_WIDTH,
		SLIDER_COUNT
	};

	CAirOrdersViewHost* GetMapHost() const;
	void SelectTool(int areaType);
	// The unit's range: its definition's "range" in map units.
	float GetUnitRange(const CUnit* unit) const;
	CScrollbar* GetSlider(int slider) const;
	float GetSliderScale(int slider) const;
	// Hands the value to the preview mission as the slider's dimension.
	void ApplySliderValue(int slider, float value);
	// Makes a date widget's window at its place in the view's window.
	std::unique_ptr<CDateWidget> MakeDateWidget(const char* gadget, const char* position, CGuiObject*& window);
	void SetText(const char* gadget, const CString& text);
	// The selection of a mission entry by plain keyword (a name with no box selects none).
	void SelectMission(const char* keyword);
	void UpdatePriorityText() override;
	void UpdateStanceText() override;
	// Whether the target's controller is an enemy of the unit's country.
	bool IsTargetEnemy(const CUnit& unit) const;

	CProvince* m_pSecondTarget = nullptr;
	CKyvDate m_CreationDate;
	std::unique_ptr<CDateWidget> m_pStartWidget;
	std::unique_ptr<CDateWidget> m_pEndWidget;
	CGuiObject* m_pStartWindow = nullptr;
	CGuiObject* m_pEndWindow = nullptr;
	int m_AreaType = AREA_POINT;
	std::unique_ptr<CAirOrder> m_pPreview;
	float m_Range = 0.0f;
	float m_Angle = 0.0f;
	float m_Width = 0.0f;
	bool m_SliderChanged = false;
	int m_TimeOfDay = TIME_BOTH;
	bool m_Ready = false;
	// "second_target" says there is no mission to aim (written once per change).
	bool m_NotReadyShown = false;
	bool m_MapModePushed = false;
	// The readiness test's inputs when it last ran: the area changed since, the game hour,
	// the chosen entry; the area's province ids it was given.
	bool m_AreaChanged = true;
	int m_ReadyHour = -1;
	const SEntry* m_pReadyEntry = nullptr;
	CList<int> m_AreaIds;

	CTernary<COrder*> m_NameIndex;
	CString m_FirstValid;
	bool m_Found = false;

	CButtonObserverGlue<CAirOrdersView> m_PointObserver{this, &CAirOrdersView::SelectPointTool};
	CButtonObserverGlue<CAirOrdersView> m_RegionObserver{this, &CAirOrdersView::SelectRegionTool};
	CButtonObserverGlue<CAirOrdersView> m_CircleObserver{this, &CAirOrdersView::SelectCircleTool};
	CButtonObserverGlue<CAirOrdersView> m_ConeObserver{this, &CAirOrdersView::SelectConeTool};
	CRadioButtonGroupObserverGlue<CAirOrdersView> m_SelectionObserver{this, &CAirOrdersView::OnMissionSelected};
	bool m_Observing = false;
};
