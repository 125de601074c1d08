/*
 * Builds a sprite with an optional label hung under it, then turns mouse presses into state
 * changes that its observers hear about. The state is set before the notifications go out, so an
 * observer that asks the box reads the new value. Update tracks the pointer and hands over to
 * UpdateGraphic, which picks the picture and the tooltip from the state and the enabled flag. The
 * sprite and the label may be null, so methods test them before use.
 */
#include "gui/checkbox.h"

#include "graphics/graphics.h"
#include "gui/guitype.h"
#include "gui/textobject.h"
#include "objects/object2d.h"

CCheckBox::CCheckBox(CGuiType* type, CGraphics* graphics, CGui* gui, C2dObject* parent, const SCheckBoxSetup& setup)
    : CGuiObject(type, gui), m_pGraphics(graphics), m_Label(setup.label), m_Orientation(setup.orientation),
      m_Width(setup.width), m_Height(setup.height)
{
	// Without graphics or a sprite name the box gets no picture, no collision entry and no label,
	// but it still keeps its state.
	if (graphics && !setup.sprite.IsEmpty())
		m_pSprite = graphics->CreateSprite(setup.sprite, parent, false, CString());
	if (m_pSprite)
	{
		m_pSprite->SetName("CheckBox");
		m_pSprite->SetState(1);
		graphics->AddCollisionEntry(m_pSprite, this);
		// Measured while shown: a hidden sprite lets its picture go.
		const std::pair<int16_t, int16_t> size = m_pSprite->GetSize();
		if (!setup.labelFont.IsEmpty())
		{
			m_pLabel = new CTextObject(graphics, setup.labelFont, 0, size.second, TEXT_FORMAT_LEFT);
			m_pLabel->SetSeeThrough(true);
			m_pLabel->SetText(m_Label);
			// The label starts past the sprite's right edge: a sprite 20 wide puts it at x = 20 +
			// 4 = 24.
			m_pLabel->SetPosition(static_cast<float>(size.first + LABEL_GAP), 0.0f);
			m_pLabel->AttachToParent(m_pSprite);
			m_pLabel->Hide();
		}
		m_pSprite->Hide();
	}
	SetPosition(setup.x, setup.y);
	m_Tooltip.Create(graphics, gui, setup.tooltip, setup.tooltipText, setup.delayedTooltipText);
}

CCheckBox::~CCheckBox()
{
	// If the graphics object is no longer the current instance, the sprite and label pointers are
	// left alone. Otherwise the label goes before the sprite that carries it.
	if (m_pGraphics && CGraphics::GetInstance() == m_pGraphics)
	{
		if (m_pLabel)
			m_pGraphics->RemoveObject(m_pLabel, false);
		if (m_pSprite)
		{
			m_pGraphics->RemoveCollisionEntry(m_pSprite, this);
			m_pGraphics->RemoveObject(m_pSprite, false);
		}
	}
}

void CCheckBox::HandleInput(CInputEvent& event, CMouse*)
{
	if (!m_Enabled || event.IsKeyEvent() || !IsPointerOverNow() || !m_Clickable)
		return;
	if (event.GetAction() == MOUSE_ACTION_PRESS && event.GetButton() == MOUSE_BUTTON_LEFT)
	{
		// This takes in STATE_UNCHECKED_OVER, the state Update gives an unchecked box under the
		// pointer, so one press is enough to check it.
		if (m_State != STATE_CHECKED)
		{
			m_State = STATE_CHECKED;
			NotifyObservers(&CCheckBoxObserver::OnCheckClick, static_cast<void*>(this));
			NotifyObservers(&CCheckBoxObserver::OnChecked);
			NotifyObservers(&CCheckBoxObserver::OnCheckChanged, static_cast<void*>(this));
		}
		else if (!m_Locked)
		{
			m_State = STATE_UNCHECKED;
			NotifyObservers(&CCheckBoxObserver::OnUnchecked);
			NotifyObservers(&CCheckBoxObserver::OnCheckChanged, static_cast<void*>(this));
		}
		event.SetHandled();
	}
	else if (event.GetAction() == MOUSE_ACTION_PRESS && event.GetButton() == MOUSE_BUTTON_RIGHT)
	{
		NotifyObservers(&CCheckBoxObserver::OnBoxRightClick, static_cast<void*>(this));
		event.SetHandled();
	}
}

void CCheckBox::Update(CMouse* mouse)
{
	if (m_Enabled)
	{
		// Only the two unchecked states trade places here, so moving the pointer never loses a
		// check.
		if (IsPointerOverNow() && m_State == STATE_UNCHECKED)
			m_State = STATE_UNCHECKED_OVER;
		else if (!IsPointerOverNow() && m_State == STATE_UNCHECKED_OVER)
			m_State = STATE_UNCHECKED;
	}
	UpdateGraphic(mouse);
}

void CCheckBox::UpdateGraphic(CMouse* mouse)
{
	// Picture 4 stands for a disabled box whatever its state; the state itself is kept, so Enable
	// brings the right picture back.
	int picture = 4;
	if (m_Enabled)
		picture = m_State == STATE_CHECKED ? 2 : m_State == STATE_UNCHECKED_OVER ? 3 : 1;
	if (m_pSprite)
		m_pSprite->SetState(picture);
	if (picture == 3)
		m_Tooltip.Update(mouse, m_X, m_Y);
	else
		m_Tooltip.Hide();
}

void CCheckBox::Remove()
{
	Hide();
	if (m_pSprite)
		m_pSprite->Detach();
	CGuiObject::Remove();
}

void CCheckBox::Show()
{
	SetShown(true);
	if (m_pSprite)
		m_pSprite->Show();
	// The label hangs under the box's sprite, but a hidden sprite still draws its
	// children: the label is shown and hidden with the box.
	if (m_pLabel)
		m_pLabel->Show();
}

void CCheckBox::Hide()
{
	SetShown(false);
	if (m_pSprite)
		m_pSprite->Hide();
	if (m_pLabel)
		m_pLabel->Hide();
	m_Tooltip.Hide();
}

void CCheckBox::AttachTo(C2dObject* parent)
{
	if (!m_pSprite || !parent)
		return;
	m_pSprite->Detach();
	m_pSprite->AttachToParent(parent);
}

// Notifies even when the box was checked already. The lock does not stop it, but is recorded for
// TakeCheckedWhileLocked; OnCheckClick is left to mouse presses.
int CCheckBox::Check()
{
	m_State = STATE_CHECKED;
	if (m_Locked)
		m_CheckedWhileLocked = true;
	NotifyObservers(&CCheckBoxObserver::OnChecked);
	NotifyObservers(&CCheckBoxObserver::OnCheckChanged, static_cast<void*>(this));
	return 1;
}

// Clears the box even while it is locked, and notifies even if it was unchecked before.
void CCheckBox::ForceUncheck()
{
	m_State = STATE_UNCHECKED;
	NotifyObservers(&CCheckBoxObserver::OnUnchecked);
	NotifyObservers(&CCheckBoxObserver::OnCheckChanged, static_cast<void*>(this));
}

void CCheckBox::SetChecked()
{
	m_State = STATE_CHECKED;
}

void CCheckBox::Uncheck()
{
	// Only a box both locked and disabled refuses; a locked box that is enabled is still cleared.
	if (m_Locked && !m_Enabled)
		return;
	m_State = STATE_UNCHECKED;
}

// Reading clears the flag, so a Check made while locked is reported once.
bool CCheckBox::TakeCheckedWhileLocked()
{
	const bool taken = m_CheckedWhileLocked;
	m_CheckedWhileLocked = false;
	return taken;
}

void CCheckBox::Enable()
{
	if (m_Enabled)
		return;
	m_Enabled = true;
	UpdateGraphic(nullptr);
}

void CCheckBox::Disable()
{
	m_Enabled = false;
	UpdateGraphic(nullptr);
}

void CCheckBox::SetPosition(int x, int y)
{
	// The stored position leaves out the orientation offset, which goes to the sprite alone.
	m_X = static_cast<int16_t>(x);
	m_Y = static_cast<int16_t>(y);
	const std::pair<int, int> offset = GetOrientationOffset(m_Orientation, m_Width, m_Height);
	if (m_pSprite)
		m_pSprite->SetPosition(static_cast<float>(x + offset.first), static_cast<float>(y + offset.second));
}

void CCheckBox::SetText(const CString& text)
{
	m_Label = text;
	if (m_pLabel)
		m_pLabel->SetText(text);
}
