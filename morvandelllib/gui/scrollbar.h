#pragma once
// CScrollbar: the slider gadget. Its value lives in a value interface (CScrollValue),
// and it keeps minimum, maximum and step as integers in thousandths, so that values
// typed in a file compare exactly. It is made of parts, each a GUI object that it does
// not own: a slider button, a track, two arrow buttons and up to two optional extras.
//
// This is the value interface, the observers told of every change made with
// notification, the size and position of the bar, and the operations on the parts;
// reading scroll bar types and moving the slider with the mouse come on top of it.

#include "gui/guiobject.h"
#include "gui/observers.h"

#include <array>
#include <cstdint>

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

	// value null: the scroll bar keeps its own.
	CScrollbar(CGuiType* type, CGui* gui, CScrollValue* value = nullptr);

	void HandleInput(CInputEvent&, CMouse*) override {}
	void Update(CMouse*) override {}
	void Show() override;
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

	// Stores the range and brings the stored value into it, telling no one.
	void SetRange(int minThousandths, int maxThousandths, int stepThousandths);
	int GetMinThousandths() const { return m_Min; }
	int GetMaxThousandths() const { return m_Max; }
	int GetStepThousandths() const { return m_Step; }
	float GetMinValue() const { return static_cast<float>(m_Min) / 1000.0f; }
	float GetMaxValue() const { return static_cast<float>(m_Max) / 1000.0f; }
	float GetStep() const { return static_cast<float>(m_Step) / 1000.0f; }
	// Stores floor((value + 0.0005) * 1000) through the value interface; with notify
	// every observer then hears OnScrollValue (this bar, the value), then OnScroll.
	void SetValue(float value, bool notify);
	float GetValue() const { return static_cast<float>(m_pValue->GetValue()) / 1000.0f; }
	// Applies the stored value again, told on.
	void ReapplyValue();

	// The bar's size; -1 keeps a dimension, another negative value becomes 40.
	void SetSize(int width, int height);
	std::pair<int, int> GetSize() const { return {m_Width, m_Height}; }
	void SetPosition(int x, int y)
	{
		m_X = x;
		m_Y = y;
	}
	std::pair<int16_t, int16_t> GetPosition() const override
	{
		return {static_cast<int16_t>(m_X), static_cast<int16_t>(m_Y)};
	}
	// The 2D object the bar hangs under (null: the screen).
	void AttachTo(C2dObject* parent) override { m_pParentObject = parent; }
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

private:
	void TellValue();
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
};
