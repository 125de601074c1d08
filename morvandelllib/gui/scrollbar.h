#pragma once
// CScrollbar: the slider gadget. Its value lives in a value interface (CScrollValue),
// and it keeps minimum, maximum and step as integers in thousandths, so that values
// typed in a file compare exactly. It is made of parts, each a GUI object that it does
// not own: a slider button, a track, two arrow buttons and up to two optional extras.
//
// A bar made by its type (scrollbartype.h) builds its own parts inside one 2D container:
// two arrow buttons, a track and a slider, and optionally two icons that mark the range
// limits. An arrow click moves the value by one step (a step of 0.001 moves by 0.010,
// Shift by ten steps), holding an arrow repeats with growing speed, a click on the track
// or a drag of the slider sets the value from the pointer, and a lockable bar is frozen
// and freed by a double or right click on its slider. Every value is snapped to the
// step grid of the range. A bar made without a type (value interface only) keeps no
// parts and is moved by its owner.

#include "core/string.h"
#include "gui/guiobject.h"
#include "gui/observers.h"

#include <array>
#include <cstdint>
#include <memory>

class C2dObject;
class CClock;
class CGraphics;
class CGuiButton;
class CIcon;
class CSpriteButton;
class CTooltipButton;

// A slider's range in thousandths and the number of positions on it: (max - min) /
// step + 1, computed in 64 bits so that ranges wider than 2147 units still count right.
// A step of 0 gives one position.
struct SSliderRange
{
	SSliderRange(int32_t minimum, int32_t maximum, int32_t stepSize)
	    : min(minimum), max(maximum), step(stepSize),
	      count((stepSize == 0 ? -1 : (int64_t(maximum) - minimum) * 1000 / stepSize) / 1000 + 1)
	{
	}

	int32_t min;
	int32_t max;
	int32_t step;
	int64_t count;
};

// Where a scroll bar keeps its value, in thousandths. A screen may put its own in
// place to hear every change.
class CScrollValue
{
public:
	virtual ~CScrollValue() = default;
	// notify says whether the change is told on (the base only stores it).
	virtual void SetValue(int thousandths, bool notify)
	{
		m_Value = thousandths;
		m_LastNotify = notify;
	}
	virtual int GetValue() const { return m_Value; }
	bool WasLastNotified() const { return m_LastNotify; }

private:
	int m_Value = 0;
	bool m_LastNotify = false;
};

// Makes the parts of a scroll bar by part type name (the scroll bar type does); each
// answers null for a name it has no type of. The parts join the GUI's object list.
class CScrollbarPartFactory
{
public:
	virtual ~CScrollbarPartFactory();
	virtual CTooltipButton* CreateTooltipPart(const CString& name, C2dObject* parent) = 0;
	virtual CSpriteButton* CreateSpritePart(const CString& name, C2dObject* parent) = 0;
	virtual CGuiButton* CreateGuiButtonPart(const CString& name, C2dObject* parent) = 0;
	virtual CIcon* CreateIconPart(const CString& name, int value, C2dObject* parent) = 0;
};

// What a scroll bar is built from (its type gathers it).
struct SScrollbarSetup
{
	CString slider;
	CString track;
	CString rightButton;
	CString leftButton;
	CString rangeLimitMinIcon;
	CString rangeLimitMaxIcon;
	int x = 0, y = 0;
	int width = 0, height = 0;
	int borderX = 0, borderY = 0;
	float maxValue = 0.0f;
	float minValue = 0.0f;
	float startValue = 0.0f;
	float stepSize = 0.0f;
	bool horizontal = false;
	bool lockable = false;
	bool drag = true;
	int rangeLimitMin = 0;  // thousandths
	int rangeLimitMax = 0;
	bool useRangeLimit = false;
};

class CScrollbar : public CGuiObject, public CScrollbarObservable
{
public:
	enum EPart : int
	{
		PART_SLIDER,
		PART_TRACK,
		PART_LOWER_ARROW,   // left or top
		PART_UPPER_ARROW,   // right or bottom
		PART_EXTRA_1,
		PART_EXTRA_2,
		PART_COUNT
	};
	// A part's rectangle in pixels, as laid out by the scroll bar's type.
	struct SRect
	{
		int x = 0, y = 0, width = 0, height = 0;
	};
	static constexpr int STATE_UP = 0;
	static constexpr int STATE_OVER = 3;
	static constexpr int STATE_DISABLED = 4;

	// Seconds of holding an arrow per repeated step.
	static constexpr double REPEAT_STEP = 0.15;

	// value null: the scroll bar keeps its own.
	CScrollbar(CGuiType* type, CGui* gui, CScrollValue* value = nullptr);
	// A bar with its parts, made under the parent object (null: the screen's root).
	CScrollbar(CGuiType* type, CGui* gui, CGraphics* graphics, CScrollbarPartFactory* parts, C2dObject* parent,
	           const SScrollbarSetup& setup);
	~CScrollbar() override;

	void HandleInput(CInputEvent&, CMouse*) override {}
	// Keeps the mouse device for the track clicks and the drags; lays the parts out again
	// once their pictures have loaded and their sizes are known.
	void Update(CMouse* mouse) override;
	void Show() override;
	// Closes the bar and every part it made.
	void Remove() override;
	// Hides the scroll bar and every part.
	void Hide() override;
	// Closes the scroll bar and every part and drops the two optional parts.
	void Close();
	// The name of the scroll bar and of every part.
	void SetName(const CString& name) override;

	void SetPart(int part, CGuiObject* object, const SRect& rect);
	CGuiObject* GetPart(int part) const { return IsPart(part) ? m_Parts[size_t(part)] : nullptr; }
	CGuiObject* GetSlider() const { return m_Parts[PART_SLIDER]; }
	const SRect& GetPartRect(int part) const { return m_Rects[size_t(IsPart(part) ? part : 0)]; }

	// Stores the range, makes it the range limits, brings the stored value into it and
	// places the slider, telling no one.
	void SetRange(int minThousandths, int maxThousandths, int stepThousandths);
	// The grid point of the range nearest to the value (the lower one on a tie); a step
	// of 0.001 only clamps, a step of 0 leaves the minimum alone.
	int SnapToRange(int thousandths) const;
	// Moves the value by delta: held in the range limits when they are used, snapped,
	// stored; markChanged sets the changed flag; every observer hears OnScrollValue,
	// then every observer OnScroll.
	void MoveBy(int deltaThousandths, bool markChanged);
	// Sets the value from a slider offset along the track (pixels).
	void SetValueFromOffset(float offset);
	// The slider's offset along the track for the stored value.
	float GetOffsetForValue() const;
	int GetMinThousandths() const { return m_Min; }
	int GetMaxThousandths() const { return m_Max; }
	int GetStepThousandths() const { return m_Step; }
	float GetMinValue() const { return static_cast<float>(m_Min) / 1000.0f; }
	float GetMaxValue() const { return static_cast<float>(m_Max) / 1000.0f; }
	float GetStep() const { return static_cast<float>(m_Step) / 1000.0f; }
	// Stores floor((value + 0.0005) * 1000) through the value interface; with notify
	// every observer then hears OnScrollValue (this bar, the value), then OnScroll. A bar
	// with parts snaps the value to its range first and, with notify, moves as MoveBy
	// (held in the range limits); its slider and limit icons follow. A bar without parts
	// (a list's value) keeps the value as given.
	void SetValue(float value, bool notify);
	// SetValue with the value in thousandths.
	void SetThousandths(int thousandths, bool notify);
	float GetValue() const { return static_cast<float>(m_pValue->GetValue()) / 1000.0f; }
	// Applies the stored value again, told on.
	void ReapplyValue();

	// The bar's size; -1 keeps a dimension, another negative value becomes 40. A bar
	// with parts lays them out again from the origin (0, 0).
	void SetSize(int width, int height);
	std::pair<int, int> GetSize() const { return {m_Width, m_Height}; }
	// Where the bar stands in its parent; the container of the parts moves there.
	void SetPosition(int x, int y);
	std::pair<int16_t, int16_t> GetPosition() const override
	{
		return {static_cast<int16_t>(m_X), static_cast<int16_t>(m_Y)};
	}
	std::pair<int16_t, int16_t> GetGraphicPosition() const override { return GetPosition(); }
	// The 2D object the bar hangs under (null: the screen).
	void AttachTo(C2dObject* parent) override;
	C2dObject* GetParentObject() const { return m_pParentObject; }
	int GetStoredValue() const { return m_pValue->GetValue(); }
	CScrollValue& GetValueInterface() const { return *m_pValue; }

	// The pixels along which the slider moves: the room between the two arrows (or the
	// track's ends when an arrow is missing) less the slider's own length; never below 0.
	int GetHorizontalTrackLength() const;
	int GetVerticalTrackLength() const;

	// The slider's state (0 up, 3 over, 4 disabled).
	void SetSliderState(int state) { m_SliderState = state; }
	int GetSliderState() const { return m_SliderState; }
	bool IsSliderHovered() const { return m_SliderState == STATE_OVER; }
	// While enabled and the slider is not disabled: over when hovered, else up.
	void SetSliderHover(bool hovered);
	void SetEnabled(bool enabled) { m_Enabled = enabled; }
	bool IsClosed() const { return m_Closed; }

	// The user moved the slider since the last call; clears the flag.
	bool TakeUserChanged();
	void MarkUserChanged() { m_UserChanged = true; }

	// Range limits (thousandths): while used, arrow steps and drags stay inside them.
	int GetRangeLimitMin() const { return m_RangeLimitMin; }
	int GetRangeLimitMax() const { return m_RangeLimitMax; }
	void SetRangeLimitMin(int thousandths);
	void SetRangeLimitMax(int thousandths);
	bool GetUseRangeLimit() const { return m_UseRangeLimit; }
	void SetUseRangeLimit(bool use);
	void SetUserValue(int value) { m_UserValue = value; }
	int GetUserValue() const { return m_UserValue; }

	// Locking by code: the slider is disabled until Unlock.
	void Lock();
	void Unlock();
	bool IsLocked() const;
	bool IsLockable() const { return m_Lockable; }
	bool IsHorizontal() const { return m_Horizontal; }

	// The parts by their names in the type.
	CGuiButton* GetRightButton() const { return m_pRightButton; }
	CGuiButton* GetLeftButton() const { return m_pLeftButton; }
	CTooltipButton* GetTrack() const { return m_pTrack; }
	CSpriteButton* GetSliderButton() const { return m_pSlider; }
	CIcon* GetMinIcon() const { return m_pMinIcon; }
	CIcon* GetMaxIcon() const { return m_pMaxIcon; }
	C2dObject* GetContainer() const { return m_pContainer; }
	std::pair<int16_t, int16_t> GetTrackPosition() const { return m_TrackPosition; }
	std::pair<int16_t, int16_t> GetMinIconPosition() const { return m_MinIconPosition; }
	std::pair<int16_t, int16_t> GetMaxIconPosition() const { return m_MaxIconPosition; }
	// The step an arrow click moves by (thousandths): the range step, 10 for a step of
	// 0.001, ten times that with Shift held.
	int GetArrowStep() const;

	// What the parts' observers run (public for the tests that drive them directly).
	void OnUpperArrowClick();
	void OnLowerArrowClick();
	void OnUpperArrowHold() { ArrowHold(1); }
	void OnLowerArrowHold() { ArrowHold(-1); }
	void OnArrowRelease();
	void OnTrackClick();
	void OnLockToggle();

private:
	void TellValue();
	void Layout(int originX, int originY);
	// The sizes the layout used: the arrow's and the slider's.
	std::pair<std::pair<int16_t, int16_t>, std::pair<int16_t, int16_t>> GetPartSizes() const;
	void PlaceSlider();
	void PlaceLimitIcons();
	void PlaceLimitIcon(CIcon* icon, int limit, int rangeEnd, std::pair<int16_t, int16_t>& position);
	void ArrowStep(int sign);
	void ArrowHold(int sign);
	void OnSliderRightClick(void*) { OnLockToggle(); }
	bool SliderDisabled() const;
	// Closes every part while the GUI that holds them still does.
	void RemoveParts();
	static bool IsPart(int part) { return part >= 0 && part < PART_COUNT; }
	int TrackLength(bool horizontal) const;

	CScrollValue m_OwnValue;
	CScrollValue* m_pValue;
	std::array<CGuiObject*, PART_COUNT> m_Parts{};
	std::array<SRect, PART_COUNT> m_Rects{};
	int m_Min = 0;
	int m_Max = 1000;
	int m_Step = 1;
	int m_SliderState = STATE_UP;
	bool m_Enabled = true;
	bool m_Closed = false;
	bool m_UserChanged = false;
	int m_Width = 40;
	int m_Height = 40;
	int m_X = 0;
	int m_Y = 0;
	C2dObject* m_pParentObject = nullptr;

	// The parts and what lays them out.
	CGraphics* m_pGraphics = nullptr;
	C2dObject* m_pContainer = nullptr;
	CGuiButton* m_pRightButton = nullptr;
	CGuiButton* m_pLeftButton = nullptr;
	CTooltipButton* m_pTrack = nullptr;
	CSpriteButton* m_pSlider = nullptr;
	CIcon* m_pMinIcon = nullptr;
	CIcon* m_pMaxIcon = nullptr;
	CButtonObserverGlue<CScrollbar> m_TrackGlue;
	CButtonObserverGlue<CScrollbar> m_SliderGlue;
	CButtonObserverGlue<CScrollbar> m_RightGlue;
	CButtonObserverGlue<CScrollbar> m_LeftGlue;
	std::pair<int16_t, int16_t> m_TrackPosition{0, 0};
	std::pair<int16_t, int16_t> m_MinIconPosition{0, 0};
	std::pair<int16_t, int16_t> m_MaxIconPosition{0, 0};
	int m_LayoutX = 0;
	int m_LayoutY = 0;
	std::pair<std::pair<int16_t, int16_t>, std::pair<int16_t, int16_t>> m_LaidOutSizes{};
	float m_SliderOffsetX = 0.0f;
	float m_SliderOffsetY = 0.0f;
	std::unique_ptr<CClock> m_pRepeatTimer;
	double m_RepeatAccumulator = 0.0;
	int m_FastStepBase = 1;
	CMouse* m_pMouse = nullptr;
	bool m_Horizontal = false;
	bool m_Lockable = false;
	bool m_Drag = true;
	bool m_LockedByCode = false;
	int m_RangeLimitMin = 0;
	int m_RangeLimitMax = 0;
	bool m_UseRangeLimit = false;
	int m_UserValue = 0;
};
