/*
 * Turns arrow clicks, arrow holds and pointer positions into a value in whole thousandths and
 * places the slider from it. Input arrives through the button glues: arrows lead to ArrowStep and
 * pointer clicks to SetValueFromOffset, and both end in MoveBy, which limits, snaps, stores and
 * tells the observers. MoveBy does not move the picture, so the input handlers run PlaceSlider and
 * PlaceLimitIcons after it. These read the rectangles that Layout measures from the part pictures,
 * so Layout runs again when those sizes change. Parts the bar made sit in named pointers, parts
 * handed in through SetPart in m_Parts.
 */
#include "gui/scrollbar.h"

#include "graphics/graphics.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/icon.h"
#include "objects/object2d.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/systeminterface.h"

#include <algorithm>
#include <cmath>

namespace
{
// Rounds to the nearest thousandth, also below zero, because floor goes down and not toward zero:
// 0.25 gives floor(250.5) = 250 and -0.25 gives floor(-249.5) = -250.
int Thousandths(float value)
{
	// In double, so that 0.4996 lands on 500 and 0.4994 on 499 as written.
	return static_cast<int>(std::floor((static_cast<double>(value) + 0.0005) * 1000.0));
}

// Cuts fractions toward zero. The coordinates must fit 16 bits, since converting a float outside
// the target's range is undefined.
std::pair<int16_t, int16_t> Pack(float x, float y)
{
	return {static_cast<int16_t>(x), static_cast<int16_t>(y)};
}
} // namespace

CScrollbarPartFactory::~CScrollbarPartFactory() = default;

// Leaves the container, the made parts and the repeat timer null. The null container is what
// SetThousandths takes as the sign of a bar without parts, and the null timer makes ArrowHold do
// nothing. A value passed in stays the caller's and must outlive the bar.
CScrollbar::CScrollbar(CGuiType* type, CGui* gui, CScrollValue* value)
    : CGuiObject(type, gui), m_pValue(value ? value : &m_OwnValue), m_TrackGlue(this), m_SliderGlue(this),
      m_RightGlue(this), m_LeftGlue(this)
{
}

// The order matters: range and size first, then the container, the glues, the parts and their
// observers, and Layout last, since it measures the parts and places the slider from the range and
// the value. The bar starts hidden.
CScrollbar::CScrollbar(CGuiType* type, CGui* gui, CGraphics* graphics, CScrollbarPartFactory* parts,
                       C2dObject* parent, const SScrollbarSetup& setup)
    : CGuiObject(type, gui), m_pValue(&m_OwnValue), m_TrackGlue(this, &CScrollbar::OnTrackClick),
      m_SliderGlue(this, &CScrollbar::OnTrackClick, nullptr, nullptr, nullptr, nullptr, &CScrollbar::OnLockToggle,
                   nullptr, &CScrollbar::OnSliderRightClick),
      m_RightGlue(this), m_LeftGlue(this)
{
	m_pGraphics = graphics;
	m_Min = Thousandths(setup.minValue);
	m_Max = Thousandths(setup.maxValue);
	m_Step = Thousandths(setup.stepSize);
	m_Width = static_cast<int16_t>(setup.width);
	m_Height = static_cast<int16_t>(setup.height);
	m_X = static_cast<int16_t>(setup.x);
	m_Y = static_cast<int16_t>(setup.y);
	m_Horizontal = setup.horizontal;
	m_Lockable = setup.lockable;
	m_Drag = setup.drag;
	m_RangeLimitMin = setup.rangeLimitMin;
	m_RangeLimitMax = setup.rangeLimitMax;
	m_UseRangeLimit = setup.useRangeLimit;
	m_OwnValue.SetValue(Thousandths(setup.startValue), false);

	// The container is as large as the screen; without graphics a fixed size stands in.
	const std::pair<int, int> screen = graphics ? graphics->GetResolution() : std::pair<int, int>{1024, 768};
	m_pContainer = new C2dObject(screen.first, screen.second);
	m_pParentObject = parent;
	if (parent)
		m_pContainer->AttachToParent(parent);
	else if (graphics)
		graphics->AttachToRoot(m_pContainer);

	// The arrows step the value by their sign: the far arrow (right, or the bottom one
	// of a vertical bar) up, the near one down.
	using CGlue = CButtonObserverGlue<CScrollbar>;
	// Layout puts the right button at the top of a vertical bar and the left one at the bottom.
	// The right button therefore takes the lower, value-reducing handlers there, and the left one
	// the upper handlers.
	const bool horizontal = m_Horizontal;
	m_RightGlue = horizontal ? CGlue(this, &CScrollbar::OnUpperArrowClick, &CScrollbar::OnUpperArrowHold,
	                                 &CScrollbar::OnArrowRelease)
	                         : CGlue(this, &CScrollbar::OnLowerArrowClick, &CScrollbar::OnLowerArrowHold,
	                                 &CScrollbar::OnArrowRelease);
	m_LeftGlue = horizontal ? CGlue(this, &CScrollbar::OnLowerArrowClick, &CScrollbar::OnLowerArrowHold,
	                                &CScrollbar::OnArrowRelease)
	                        : CGlue(this, &CScrollbar::OnUpperArrowClick, &CScrollbar::OnUpperArrowHold,
	                                &CScrollbar::OnArrowRelease);
	// Without a factory the part pointers stay null, yet the container exists, so SetThousandths
	// still snaps the value.
	if (parts)
	{
		m_pRightButton = parts->CreateGuiButtonPart(setup.rightButton, m_pContainer);
		m_pLeftButton = parts->CreateGuiButtonPart(setup.leftButton, m_pContainer);
		m_pSlider = parts->CreateSpritePart(setup.slider, m_pContainer);
		m_pTrack = parts->CreateTooltipPart(setup.track, m_pContainer);
		if (!setup.rangeLimitMinIcon.IsEmpty())
			m_pMinIcon = parts->CreateIconPart(setup.rangeLimitMinIcon, 0, m_pContainer);
		if (!setup.rangeLimitMaxIcon.IsEmpty())
			m_pMaxIcon = parts->CreateIconPart(setup.rangeLimitMaxIcon, 0, m_pContainer);
	}
	// The slider stands in front of the track.
	if (m_pSlider && m_pSlider->GetSprite() && m_pTrack && m_pTrack->GetSprite())
	{
		// The track was made after the slider, so the slider's sprite is attached to the same
		// container once more to come after it.
		m_pSlider->GetSprite()->Detach();
		m_pSlider->GetSprite()->AttachToParent(m_pContainer);
	}
	if (m_pRightButton)
		m_pRightButton->Attach(&m_RightGlue);
	if (m_pLeftButton)
		m_pLeftButton->Attach(&m_LeftGlue);
	// Without drag neither glue is attached, so the slider's lock toggle is not heard from the
	// part either.
	if (m_Drag)
	{
		if (m_pSlider)
			m_pSlider->Attach(&m_SliderGlue);
		if (m_pTrack)
			m_pTrack->Attach(&m_TrackGlue);
	}
	if (m_pSlider)
		m_pSlider->SetLockClicks(true);
	Layout(m_X, m_Y);
	m_pRepeatTimer.reset(GetSystemInterface()->CreateClock());
	Hide();
}

CScrollbar::~CScrollbar()
{
	// The parts let go of the glues first, because the glues are members and die with the bar.
	RemoveParts();
	// The pointer is only compared with the current graphics instance before use, so a graphics
	// object that is already gone is not called.
	if (CGraphics::GetInstance() == m_pGraphics && m_pGraphics && m_pContainer)
		m_pGraphics->RemoveObject(m_pContainer, false);
	m_pContainer = nullptr;
}

// Runs from Remove and again from the destructor, so each part is looked up in the GUI before it
// is touched. Parts handed in through SetPart are left alone; they belong to others.
void CScrollbar::RemoveParts()
{
	CGui* gui = GetGui();
	// IsAlive is asked before the pointer is followed. A GUI that is gone or tearing down gets no
	// calls, and the bar leaves its parts to it.
	const bool live = CGui::IsAlive(gui) && !gui->IsTearingDown();
	if (!live)
		return;
	// The parts go in the GUI's next removal pass: until then they must not tell the bar.
	const std::pair<TButton*, CButtonObserver*> glued[] = {
	    {m_pRightButton, &m_RightGlue}, {m_pLeftButton, &m_LeftGlue}, {m_pSlider, &m_SliderGlue}, {m_pTrack, &m_TrackGlue}};
	for (const auto& [part, glue] : glued)
		if (part && gui->IsLiveObject(part))
			part->Detach(glue);
	CGuiObject* parts[] = {m_pRightButton, m_pLeftButton, m_pSlider, m_pTrack, m_pMinIcon, m_pMaxIcon};
	for (CGuiObject* part : parts)
		if (part && gui->IsLiveObject(part))
			part->Remove();
}

void CScrollbar::Remove()
{
	// Hiding comes before RemoveParts because it still calls the parts.
	Hide();
	RemoveParts();
	CGuiObject::Remove();
}

// Also reopens a bar after Close. The limit icons are missing from the list below because
// PlaceLimitIcons decides whether each one is shown.
void CScrollbar::Show()
{
	SetShown(true);
	m_Closed = false;
	for (CGuiObject* part : m_Parts)
		if (part)
			part->Show();
	CGuiObject* own[] = {m_pRightButton, m_pLeftButton, m_pTrack, m_pSlider};
	for (CGuiObject* part : own)
		if (part)
			part->Show();
	// A bar without made parts has sizes of zero on both sides here, so Layout does not run and
	// the rectangles given to SetPart are kept.
	if (GetPartSizes() != m_LaidOutSizes)
		Layout(m_LayoutX, m_LayoutY);
	PlaceLimitIcons();
	PlaceSlider();
}

void CScrollbar::Hide()
{
	SetShown(false);
	for (CGuiObject* part : m_Parts)
		if (part)
			part->Hide();
	CGuiObject* own[] = {m_pRightButton, m_pLeftButton, m_pTrack, m_pSlider, m_pMinIcon, m_pMaxIcon};
	for (CGuiObject* part : own)
		if (part)
			part->Hide();
}

// The extras are dropped after Hide, or they would stay on screen with nothing here to hide them.
// The other parts are kept, so Show can bring the bar back.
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
	CGuiObject* own[] = {m_pRightButton, m_pLeftButton, m_pTrack, m_pSlider};
	for (CGuiObject* part : own)
		if (part)
			part->SetName(name);
}

// An index outside the part range is ignored. The rectangle counts in TrackLength at once, but the
// slider is not placed again here. A null object clears the slot.
void CScrollbar::SetPart(int part, CGuiObject* object, const SRect& rect)
{
	if (!IsPart(part))
		return;
	m_Parts[size_t(part)] = object;
	m_Rects[size_t(part)] = rect;
}

void CScrollbar::AttachTo(C2dObject* parent)
{
	m_pParentObject = parent;
	if (m_pContainer && parent)
	{
		m_pContainer->Detach();
		m_pContainer->AttachToParent(parent);
	}
}

// Only the container moves; the parts are not laid out again.
void CScrollbar::SetPosition(int x, int y)
{
	m_X = x;
	m_Y = y;
	if (m_pContainer)
		m_pContainer->SetPosition(static_cast<float>(x), static_cast<float>(y));
}

// ---------------------------------------------------------------------------------------
// The value

int CScrollbar::SnapToRange(int value) const
{
	// A step of 1 is the finest grid, so clamping is enough. The inner max keeps the upper bound
	// from falling below the lower one, which std::clamp requires; a reversed range thus gives
	// m_Min.
	if (m_Step == 1 || m_Max < m_Min)
		return std::clamp(value, m_Min, std::max(m_Min, m_Max));
	const SSliderRange range(m_Min, m_Max, m_Step);
	if (m_Step <= 0 || value <= m_Min)
		return m_Min;
	// The nearest of min + i * step (i < count); a tie goes to the lower point.
	const int64_t distance = int64_t(value) - m_Min;
	// With 0 .. 1000 and step 300 the points are 0, 300, 600 and 900. 460 has index 1 and
	// remainder 160; 320 > 300 raises it to 600. 450 has remainder 150; 300 > 300 fails, so it
	// stays at 300.
	int64_t index = distance / m_Step;
	if ((distance % m_Step) * 2 > m_Step)
		++index;
	// Keeps values past the end on the last grid point: in that range 5000 has index 16, is cut to
	// 3 and gives 900, not 1000.
	index = std::min(index, range.count - 1);
	return static_cast<int>(m_Min + index * m_Step);
}

// Overwrites limits set earlier, so SetRangeLimitMin and SetRangeLimitMax must come after it. The
// value is only clamped, not snapped; a reversed range gives m_Min.
void CScrollbar::SetRange(int minThousandths, int maxThousandths, int stepThousandths)
{
	m_Min = minThousandths;
	m_Max = maxThousandths;
	m_Step = stepThousandths;
	m_RangeLimitMin = m_Min;
	m_RangeLimitMax = m_Max;
	const int value = m_pValue->GetValue();
	const int clamped = std::max(m_Min, std::min(m_Max, value));
	if (clamped != value)
		m_pValue->SetValue(clamped, false);
	PlaceSlider();
}

// The limits come before the grid: with range 0 .. 1000, step 50 and an upper limit of 600, a step
// up from 600 gives 650, is held at 600 and stays there. Observers are told even if the value did
// not change, and before the callers place the slider.
void CScrollbar::MoveBy(int deltaThousandths, bool markChanged)
{
	int value = m_pValue->GetValue() + deltaThousandths;
	if (m_UseRangeLimit)
		value = std::clamp(value, m_RangeLimitMin, std::max(m_RangeLimitMin, m_RangeLimitMax));
	value = SnapToRange(value);
	m_pValue->SetValue(value, true);
	if (markChanged)
		m_UserChanged = true;
	TellValue();
}

void CScrollbar::SetValue(float value, bool notify)
{
	SetThousandths(Thousandths(value), notify);
}

void CScrollbar::SetThousandths(int thousandths, bool notify)
{
	if (!m_pContainer)
	{
		// A bar without parts is a list's value: it keeps the value as given.
		m_pValue->SetValue(thousandths, notify);
		if (notify)
			TellValue();
		return;
	}
	// A value set by code is told but is no change by the user.
	if (notify)
		MoveBy(thousandths - m_pValue->GetValue(), false);
	else
		m_pValue->SetValue(SnapToRange(thousandths), false);
	PlaceSlider();
	PlaceLimitIcons();
}

// The pointer passed on is the CScrollbar address, so a receiver must cast it back to CScrollbar*
// and not to one of its base classes.
void CScrollbar::TellValue()
{
	const int value = m_pValue->GetValue();
	NotifyObservers(&CScrollbarObserver::OnScrollValue, static_cast<void*>(this), value);
	NotifyObservers(&CScrollbarObserver::OnScroll);
}

// Layout restarts from (0, 0), and that origin is then kept for later layouts. An unchanged size
// returns early and keeps the old origin.
void CScrollbar::SetSize(int width, int height)
{
	auto dimension = [](int requested, int current) { return requested == -1 ? current : requested < 0 ? 40 : requested; };
	const int newWidth = dimension(width, m_Width);
	const int newHeight = dimension(height, m_Height);
	if (newWidth == m_Width && newHeight == m_Height)
		return;
	m_Width = newWidth;
	m_Height = newHeight;
	if (m_pRightButton || m_pLeftButton || m_pTrack || m_pSlider)
		Layout(0, 0);
}

// Neither snaps the value nor sets the user's changed flag.
void CScrollbar::ReapplyValue()
{
	m_pValue->SetValue(m_pValue->GetValue(), true);
	TellValue();
}

void CScrollbar::SetRangeLimitMin(int thousandths)
{
	m_RangeLimitMin = thousandths;
	PlaceLimitIcons();
}

void CScrollbar::SetRangeLimitMax(int thousandths)
{
	m_RangeLimitMax = thousandths;
	PlaceLimitIcons();
}

void CScrollbar::SetUseRangeLimit(bool use)
{
	m_UseRangeLimit = use;
	PlaceLimitIcons();
}

// ---------------------------------------------------------------------------------------
// Geometry

int CScrollbar::TrackLength(bool horizontal) const
{
	auto start = [horizontal](const SRect& r) { return horizontal ? r.x : r.y; };
	auto length = [horizontal](const SRect& r) { return horizontal ? r.width : r.height; };
	const SRect& track = m_Rects[PART_TRACK];
	const SRect& lower = m_Rects[PART_LOWER_ARROW];
	const SRect& upper = m_Rects[PART_UPPER_ARROW];
	// The lower arrow of a vertical bar is the right button, as Layout places it at the top. A
	// slot filled through SetPart counts as well.
	const bool hasLower = m_Parts[PART_LOWER_ARROW] || (horizontal ? m_pLeftButton : m_pRightButton);
	const bool hasUpper = m_Parts[PART_UPPER_ARROW] || (horizontal ? m_pRightButton : m_pLeftButton);
	const int from = hasLower ? start(lower) + length(lower) : start(track);
	const int to = hasUpper ? start(upper) : start(track) + length(track);
	// With a bar 200 wide, arrows of 20 and a slider of 30, the room runs from 20 to 180 and the
	// slider can travel 130 pixels.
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

float CScrollbar::GetOffsetForValue() const
{
	// An empty range (a list box's 0 .. 0 before it has rows) puts the slider at the start.
	if (m_Max == m_Min)
		return 0.0f;
	// On a track of 130 pixels, a value of 250 in 0 .. 1000 gives 32.5. SetValueFromOffset is the
	// inverse.
	const float length = static_cast<float>(TrackLength(m_Horizontal));
	const float share = (static_cast<float>(m_pValue->GetValue()) - static_cast<float>(m_Min)) /
	                    (static_cast<float>(m_Max) - static_cast<float>(m_Min));
	return length * share;
}

std::pair<std::pair<int16_t, int16_t>, std::pair<int16_t, int16_t>> CScrollbar::GetPartSizes() const
{
	const std::pair<int16_t, int16_t> none{0, 0};
	return {m_pRightButton ? m_pRightButton->GetGraphicSize() : none, m_pSlider ? m_pSlider->GetGraphicSize() : none};
}

void CScrollbar::Update(CMouse* mouse)
{
	// Null until the first Update, and OnTrackClick ignores clicks until then.
	m_pMouse = mouse;
	// A picture has no size until its texture is loaded, when it is first drawn.
	if (GetPartSizes() != m_LaidOutSizes)
		Layout(m_LayoutX, m_LayoutY);
}

// Records the origin and the part sizes, so that Update and Show can tell when the pictures have
// changed size and repeat the layout from the same origin.
void CScrollbar::Layout(int originX, int originY)
{
	m_LayoutX = originX;
	m_LayoutY = originY;
	m_LaidOutSizes = GetPartSizes();
	const int ox = static_cast<int16_t>(originX);
	const int oy = static_cast<int16_t>(originY);
	// The right button's size stands for both arrows when the track is fitted between them.
	const std::pair<int16_t, int16_t> button =
	    m_pRightButton ? m_pRightButton->GetGraphicSize() : std::pair<int16_t, int16_t>{0, 0};
	const int bw = button.first;
	const int bh = button.second;
	std::pair<int16_t, int16_t> left;
	std::pair<int16_t, int16_t> right;
	if (m_Horizontal)
	{
		// With origin 0, width 200 and arrows of 20, the track starts at 20 and is 160 long, and
		// the right arrow starts at 180.
		m_TrackPosition = Pack(static_cast<float>(ox + bw), static_cast<float>(oy));
		left = Pack(static_cast<float>(ox), static_cast<float>(oy));
		right = Pack(static_cast<float>(ox + m_Width - bw), static_cast<float>(oy));
		if (m_pTrack)
			m_pTrack->SetFrame(m_Width - 2 * bw, m_Height);
		m_SliderOffsetY = static_cast<float>(oy);
	}
	else
	{
		// Centres the track across the arrows: with arrows 20 wide and a track 10 wide it starts 5
		// pixels in from them.
		m_TrackPosition = Pack(static_cast<float>(ox + bw / 2 - m_Width / 2), static_cast<float>(oy + bh));
		left = Pack(static_cast<float>(ox), static_cast<float>(oy + m_Height - bh));
		right = Pack(static_cast<float>(ox), static_cast<float>(oy));
		if (m_pTrack)
			m_pTrack->SetFrame(m_Width, m_Height - 2 * bh);
		// PlaceSlider changes only the offset along a vertical bar, so the position across it has
		// to be set here.
		m_SliderOffsetX = static_cast<float>(ox);
	}
	if (m_pLeftButton)
		m_pLeftButton->SetScreenPosition(left.first, left.second);
	if (m_pRightButton)
		m_pRightButton->SetScreenPosition(right.first, right.second);
	if (m_pTrack)
		m_pTrack->SetScreenPosition(m_TrackPosition.first, m_TrackPosition.second);
	// The rectangles the track length is measured on: the near arrow, the far arrow, the
	// slider's size.
	auto rect = [](TButton* part, std::pair<int16_t, int16_t> at) {
		SRect r;
		r.x = at.first;
		r.y = at.second;
		if (part)
		{
			r.width = part->GetGraphicSize().first;
			r.height = part->GetGraphicSize().second;
		}
		return r;
	};
	m_Rects[PART_LOWER_ARROW] = m_Horizontal ? rect(m_pLeftButton, left) : rect(m_pRightButton, right);
	m_Rects[PART_UPPER_ARROW] = m_Horizontal ? rect(m_pRightButton, right) : rect(m_pLeftButton, left);
	// Only the slider's size is used from this rectangle, so its position stays at zero.
	m_Rects[PART_SLIDER] = rect(m_pSlider, {0, 0});
	SRect track;
	track.x = m_TrackPosition.first;
	track.y = m_TrackPosition.second;
	track.width = m_Horizontal ? m_Width - 2 * bw : m_Width;
	track.height = m_Horizontal ? m_Height : m_Height - 2 * bh;
	m_Rects[PART_TRACK] = track;
	// Comes last because it reads the rectangles just stored.
	PlaceSlider();
}

void CScrollbar::PlaceSlider()
{
	if (!m_pSlider)
		return;
	const SRect& lower = m_Rects[PART_LOWER_ARROW];
	const float offset = GetOffsetForValue();
	if (m_Horizontal)
	{
		// Across, the slider keeps to the row of the track.
		m_SliderOffsetX = offset;
		m_SliderOffsetY = static_cast<float>(m_TrackPosition.second);
		m_pSlider->SetScreenPosition(static_cast<int16_t>(lower.x + lower.width + m_SliderOffsetX),
		                             static_cast<int16_t>(m_SliderOffsetY));
	}
	else
	{
		m_SliderOffsetY = offset;
		m_pSlider->SetScreenPosition(static_cast<int16_t>(m_SliderOffsetX),
		                             static_cast<int16_t>(lower.y + lower.height + m_SliderOffsetY));
	}
}

// Puts the icon where the slider's centre would be at the limit. With a track from 20, 160 long, a
// slider of 30 and a limit of 500 in 0 .. 1000, travel is 130 and base 35, so the icon goes to
// 100; the slider at 500 starts at 85 and has its centre there too.
void CScrollbar::PlaceLimitIcon(CIcon* icon, int limit, int rangeEnd, std::pair<int16_t, int16_t>& position)
{
	if (!icon)
		return;
	// A limit equal to the end of the range restricts nothing, so it gets no mark. The stored
	// position keeps its last value while the icon is hidden.
	if (!m_UseRangeLimit || limit == rangeEnd)
	{
		icon->Hide();
		return;
	}
	const std::pair<int16_t, int16_t> slider =
	    m_pSlider ? m_pSlider->GetGraphicSize() : std::pair<int16_t, int16_t>{0, 0};
	std::pair<int16_t, int16_t> track{0, 0};
	if (m_pTrack && m_pTrack->GetSprite())
		track = {static_cast<int16_t>(m_Rects[PART_TRACK].width), static_cast<int16_t>(m_Rects[PART_TRACK].height)};
	const float travelX = static_cast<float>(track.first - slider.first);
	const float travelY = static_cast<float>(track.second - slider.second);
	const float baseX = static_cast<float>(m_TrackPosition.first + slider.first / 2);
	const float baseY = static_cast<float>(m_TrackPosition.second + slider.second / 2);
	// The share of the range in whole thousandths (-1 for an empty range).
	int64_t share = -1;
	if (m_Max != m_Min)
		share = (int64_t(limit) - m_Min) * 1000 / (int64_t(m_Max) - m_Min);
	const float fraction = static_cast<float>(share) / 1000.0f;
	position = m_TrackPosition;
	if (m_Horizontal)
		position.first = static_cast<int16_t>(fraction * travelX + baseX + 0.5f);
	else
		position.second = static_cast<int16_t>(fraction * travelY + baseY + 0.5f);
	icon->Show();
	icon->SetScreenPosition(position.first, position.second);
}

void CScrollbar::PlaceLimitIcons()
{
	PlaceLimitIcon(m_pMinIcon, m_RangeLimitMin, m_Min, m_MinIconPosition);
	PlaceLimitIcon(m_pMaxIcon, m_RangeLimitMax, m_Max, m_MaxIconPosition);
}

// ---------------------------------------------------------------------------------------
// The parts' input

bool CScrollbar::SliderDisabled() const
{
	// With a slider button its own state decides; m_SliderState counts only for a bar without one.
	return m_pSlider ? m_pSlider->IsDisabled() : m_SliderState == STATE_DISABLED;
}

int CScrollbar::GetArrowStep() const
{
	int step = m_Step == 1 ? 10 : m_Step;
	CGui* gui = GetGui();
	CKeyboard* keyboard = CGui::IsAlive(gui) ? gui->GetKeyboard() : nullptr;
	// With a base of 1 the factor is Thousandths(10) = 10000, divided by 1000 again: a step of 50
	// becomes 500. The product is taken in 64 bits so that large steps do not overflow.
	if (keyboard && keyboard->IsShiftDown())
		step = static_cast<int>(int64_t(step) * Thousandths(static_cast<float>(m_FastStepBase * 10)) / 1000);
	return step;
}

// Click and hold both come through here, so a disabled slider stops the arrows as well, even
// between two repeats of one hold.
void CScrollbar::ArrowStep(int sign)
{
	if (SliderDisabled())
		return;
	MoveBy(sign * GetArrowStep(), true);
	PlaceSlider();
	PlaceLimitIcons();
}

void CScrollbar::OnUpperArrowClick()
{
	ArrowStep(1);
}

void CScrollbar::OnLowerArrowClick()
{
	ArrowStep(-1);
}

void CScrollbar::ArrowHold(int sign)
{
	if (SliderDisabled() || !m_pRepeatTimer)
		return;
	// The first hold call only starts the timer. A stopped timer at zero marks a new hold, which
	// is why OnArrowRelease has to both stop and reset it.
	if (m_pRepeatTimer->GetTime() == 0.0 && !m_pRepeatTimer->IsRunning())
	{
		m_pRepeatTimer->Start();
		return;
	}
	// The whole hold time is taken again every frame: the longer the hold, the more
	// steps a frame makes.
	m_RepeatAccumulator = m_pRepeatTimer->GetTime();
	// At 0.5 seconds this frame takes three steps, leaving 0.35, 0.2 and then 0.05.
	while (m_RepeatAccumulator > REPEAT_STEP)
	{
		m_RepeatAccumulator -= REPEAT_STEP;
		ArrowStep(sign);
	}
}

void CScrollbar::OnArrowRelease()
{
	if (m_pRepeatTimer)
	{
		m_pRepeatTimer->Stop();
		m_pRepeatTimer->Reset();
	}
	m_RepeatAccumulator = 0.0;
}

void CScrollbar::SetValueFromOffset(float offset)
{
	// With no room to travel the value becomes the minimum, which also avoids a division by zero.
	// Otherwise an offset of 32.5 on 130 pixels in 0 .. 1000 gives 0.25 units, which Thousandths
	// turns into 250.
	const int length = TrackLength(m_Horizontal);
	int value = m_Min;
	if (length > 0)
		value = m_Min + Thousandths((static_cast<float>(m_Max - m_Min) / 1000.0f) * offset / static_cast<float>(length));
	value = SnapToRange(value);
	// A vertical bar whose value stays the same tells no one and sets no flag; a horizontal one
	// does both each time.
	if (m_Horizontal || value != m_pValue->GetValue())
	{
		m_pValue->SetValue(value, true);
		// Moving by zero applies the range limits to the value just stored, marks the user's
		// change and tells the observers.
		MoveBy(0, true);
	}
}

void CScrollbar::OnTrackClick()
{
	if (!m_pMouse || SliderDisabled())
		return;
	CGuiButton* nearArrow = m_Horizontal ? m_pLeftButton : m_pRightButton;
	const SScreenPoint point = m_pMouse->GetPosition();
	float along = static_cast<float>(m_Horizontal ? point.x : point.y);
	// Turns the pointer's position into a distance from the inner edge of the near arrow, where
	// the slider's travel begins.
	if (nearArrow && nearArrow->GetSprite())
	{
		const std::pair<float, float> corner = nearArrow->GetSprite()->GetCenter();
		const std::pair<int16_t, int16_t> size = nearArrow->GetGraphicSize();
		along -= m_Horizontal ? static_cast<float>(static_cast<int>(corner.first) + size.first)
		                      : static_cast<float>(static_cast<int>(corner.second) + size.second);
	}
	const float length = static_cast<float>(TrackLength(m_Horizontal));
	float offset = along;
	// A pointer beyond either end takes that end; one exactly on an end leaves the value alone.
	if (along < 0.0f)
		offset = 0.0f;
	else if (along > length)
		offset = length;
	else if (along == 0.0f || along == length)
		return;
	SetValueFromOffset(offset);
	PlaceSlider();
	PlaceLimitIcons();
}

// An enabled slider is frozen and a frozen one freed, unless Lock was called: then it stays
// disabled until Unlock. A slider that is pressed at the moment is left alone.
void CScrollbar::OnLockToggle()
{
	if (!m_Lockable || !m_pSlider || m_pSlider->GetState() == CButton::STATE_DOWN)
		return;
	if (!m_pSlider->IsDisabled() || m_LockedByCode)
		m_pSlider->Disable();
	else
		m_pSlider->Enable();
}

void CScrollbar::Lock()
{
	m_LockedByCode = true;
	if (m_pSlider)
		m_pSlider->Disable();
	else
		m_SliderState = STATE_DISABLED;
}

// Only undoes Lock: a slider frozen by the user alone stays frozen. Locks do not nest, so one call
// ends any number of Lock calls.
void CScrollbar::Unlock()
{
	if (m_LockedByCode)
	{
		if (m_pSlider)
			m_pSlider->Enable();
		else
			m_SliderState = STATE_UP;
	}
	m_LockedByCode = false;
}

bool CScrollbar::IsLocked() const
{
	return SliderDisabled();
}

void CScrollbar::SetSliderHover(bool hovered)
{
	// Keeps hovering from overwriting the disabled state of a bar without a slider button, which
	// would unlock it.
	if (!m_Enabled || m_SliderState == STATE_DISABLED)
		return;
	m_SliderState = hovered ? STATE_OVER : STATE_UP;
}

// Reading clears the flag, so only the first caller after a change sees it.
bool CScrollbar::TakeUserChanged()
{
	const bool changed = m_UserChanged;
	m_UserChanged = false;
	return changed;
}
