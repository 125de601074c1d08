#include "gui/scrollbar.h"

#include <algorithm>
#include <cmath>

CScrollbar::CScrollbar(CGuiType* type, CGui* gui, CScrollValue* value)
    : CGuiObject(type, gui), m_pValue(value ? value : &m_OwnValue)
{
}

void CScrollbar::Show()
{
	SetShown(true);
	m_Closed = false;
	for (CGuiObject* part : m_Parts)
		if (part)
			part->Show();
}

void CScrollbar::Hide()
{
	SetShown(false);
	for (CGuiObject* part : m_Parts)
		if (part)
			part->Hide();
}

void CScrollbar::Close()
{
	Hide();
	m_Closed = true;
	m_Parts[PART_EXTRA_1] = nullptr;
	m_Parts[PART_EXTRA_2] = nullptr;
}

void CScrollbar::SetName(const CString& name)
{
	CGuiObject::SetName(name);
	for (CGuiObject* part : m_Parts)
		if (part)
			part->SetName(name);
}

void CScrollbar::SetPart(int part, CGuiObject* object, const SRect& rect)
{
	if (!IsPart(part))
		return;
	m_Parts[size_t(part)] = object;
	m_Rects[size_t(part)] = rect;
}

void CScrollbar::SetRange(int minThousandths, int maxThousandths, int stepThousandths)
{
	m_Min = minThousandths;
	m_Max = maxThousandths;
	m_Step = stepThousandths;
	const int value = m_pValue->GetValue();
	const int clamped = std::max(m_Min, std::min(m_Max, value));
	if (clamped != value)
		m_pValue->SetValue(clamped, false);
}

void CScrollbar::SetValue(float value, bool notify)
{
	// In double, so that 0.4996 lands on 500 and 0.4994 on 499 as written.
	const double scaled = std::floor((static_cast<double>(value) + 0.0005) * 1000.0);
	m_pValue->SetValue(static_cast<int>(scaled), notify);
	if (notify)
		TellValue();
}

void CScrollbar::TellValue()
{
	const int value = m_pValue->GetValue();
	NotifyObservers(&CScrollbarObserver::OnScrollValue, static_cast<void*>(this), value);
	NotifyObservers(&CScrollbarObserver::OnScroll);
}

void CScrollbar::SetSize(int width, int height)
{
	auto dimension = [](int requested, int current) { return requested == -1 ? current : requested < 0 ? 40 : requested; };
	m_Width = dimension(width, m_Width);
	m_Height = dimension(height, m_Height);
}

void CScrollbar::ReapplyValue()
{
	m_pValue->SetValue(m_pValue->GetValue(), true);
	TellValue();
}

int CScrollbar::TrackLength(bool horizontal) const
{
	auto start = [horizontal](const SRect& r) { return horizontal ? r.x : r.y; };
	auto length = [horizontal](const SRect& r) { return horizontal ? r.width : r.height; };
	const SRect& track = m_Rects[PART_TRACK];
	const SRect& lower = m_Rects[PART_LOWER_ARROW];
	const SRect& upper = m_Rects[PART_UPPER_ARROW];
	const int from = m_Parts[PART_LOWER_ARROW] ? start(lower) + length(lower) : start(track);
	const int to = m_Parts[PART_UPPER_ARROW] ? start(upper) : start(track) + length(track);
	return std::max(0, to - from - length(m_Rects[PART_SLIDER]));
}

int CScrollbar::GetHorizontalTrackLength() const
{
	return TrackLength(true);
}

int CScrollbar::GetVerticalTrackLength() const
{
	return TrackLength(false);
}

void CScrollbar::SetSliderHover(bool hovered)
{
	if (!m_Enabled || m_SliderState == STATE_DISABLED)
		return;
	m_SliderState = hovered ? STATE_OVER : STATE_UP;
}

bool CScrollbar::TakeUserChanged()
{
	const bool changed = m_UserChanged;
	m_UserChanged = false;
	return changed;
}
