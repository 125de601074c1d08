/*
 * Runs the life of a button from input to picture. HandleInput changes the state on mouse events
 * and tells the observers, the regular Update corrects that state from where the pointer is now,
 * and UpdateGraphic then shows it. The drawn buttons add a graphic that is registered with the
 * graphics object for pointer hits and has to be unregistered before it goes. The kinds built on
 * them differ in which frames they show, when they repeat notifications, and whether they carry
 * text, sounds, tooltips or further sprites.
 */
#include "gui/button.h"

#include "graphics/graphics.h"
#include "gui/gui.h"
#include "gui/guitype.h"
#include "gui/textobject.h"
#include "objects/object2d.h"
#include "sound/sound.h"
#include "text/localisedtext.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------
// Shared helpers

void PlayGuiSound(int index, bool enabled)
{
	// A negative index means no sound, which is what FindGuiSound gives for an empty name.
	if (index >= 0 && enabled)
		GetSound()->Play(index);
}

int FindGuiSound(const CString& name)
{
	return name.IsEmpty() ? -1 : GetSoundIndex(name, true);
}

CString LocaliseGuiText(const CString& key)
{
	if (key.IsEmpty())
		return key;
	return CLocalisedText(key).Format(SGrammar());
}

std::pair<int, int> GetExtraSpriteOffset(int index, int count, int mainWidth, int mainHeight, int spriteWidth,
                                         int spriteHeight)
{
	mainWidth = std::max(mainWidth, 1);
	mainHeight = std::max(mainHeight, 1);
	spriteWidth = std::max(spriteWidth, 1);
	spriteHeight = std::max(spriteHeight, 1);
	// A sprite taller than the main one still gets a column of one.
	const int perColumn = std::max(mainHeight / spriteHeight, 1);
	// Columns fill from the largest y down to 0, then move right. A 64x64 main sprite with three
	// 16x32 extras has 2 per column and 2 columns, so the step is 48: the extras stand at (0,32),
	// (0,0) and (48,32).
	const int columns = count / perColumn + 1;
	const int step = columns > 1 ? (mainWidth - spriteWidth) / (columns - 1) : 0;
	return {step * (index / perColumn), spriteHeight * (perColumn - index % perColumn - 1)};
}

namespace
{
// The graphics may be gone before the gadgets (at the end of the program): only the
// live graphics object is asked to remove anything.
CGraphics* LiveGraphics(CGraphics* graphics)
{
	return graphics && CGraphics::GetInstance() == graphics ? graphics : nullptr;
}
} // namespace

// ---------------------------------------------------------------------------------------
// CButton

CButton::~CButton() = default;

void CButton::Enable()
{
	// Only a disabled button changes, so enabling one that is being pressed does not lose the
	// press.
	if (m_State == STATE_DISABLED)
		m_State = STATE_UP;
}

void CButton::Disable()
{
	m_State = STATE_DISABLED;
	// Shows the disabled look at once instead of at the next Update. There is no mouse here, so an
	// UpdateGraphic override must cope with null in the disabled state.
	UpdateGraphic(nullptr);
}

void CButton::HandleInput(CInputEvent& event, CMouse*)
{
	// Once an event is marked modal, a shown button that is not modal itself leaves it alone.
	if (IsShown() && event.IsModal() && !IsModal())
		return;
	if (m_State != STATE_DISABLED)
	{
		if (!event.IsKeyEvent())
		{
			if (IsPointerOverNow())
			{
				// This return also skips the modal step at the end, so the event goes on
				// unhandled.
				if (!m_Clickable)
					return;
				const int action = event.GetAction();
				const int button = event.GetButton();
				if (action == MOUSE_ACTION_PRESS && button == MOUSE_BUTTON_LEFT)
				{
					m_State = STATE_DOWN;
					NotifyObservers(&CButtonObserver::OnPress);
					event.SetHandled();
				}
				else if (action == MOUSE_ACTION_RELEASE && button == MOUSE_BUTTON_LEFT)
				{
					// Only a release that follows a press on this button is a click; a button
					// pressed elsewhere and let go here is swallowed without one. The state is set
					// before the observers are told, so an observer that disables the button from
					// OnClick has the last word.
					if (m_State == STATE_DOWN)
					{
						m_State = STATE_OVER;
						NotifyObservers(&CButtonObserver::OnClick);
						NotifyObservers(&CButtonObserver::OnButtonClick, static_cast<void*>(this));
						NotifyObservers(&CButtonObserver::OnRelease);
						OnClicked();
					}
					event.SetHandled();
				}
				else if (action == MOUSE_ACTION_DOUBLE_CLICK)
				{
					// Leaving the down state keeps the release that ends the double click from
					// counting as another click.
					m_State = STATE_UP;
					NotifyObservers(&CButtonObserver::OnDoubleClick);
					NotifyObservers(&CButtonObserver::OnButtonDoubleClick, static_cast<void*>(this));
					OnClicked();
					event.SetHandled();
				}
				else if (action == MOUSE_ACTION_PRESS && button == MOUSE_BUTTON_RIGHT)
				{
					m_RightPressed = 1;
					event.SetHandled();
				}
				else if (action == MOUSE_ACTION_RELEASE && button == MOUSE_BUTTON_RIGHT && m_RightPressed == 1)
				{
					// A right click needs both its press and its release over the button; Update
					// drops the mark when the right button is let go elsewhere.
					m_RightPressed = 0;
					NotifyObservers(&CButtonObserver::OnButtonRightClick, static_cast<void*>(this));
					event.SetHandled();
				}
			}
		}
		else if (!m_Shortcut.IsEmpty())
		{
			if (!m_Clickable)
				return;
			// A shortcut tells the click without touching the state: there is no OnPress or
			// OnRelease, and the OnClicked hook is not called.
			if (event.GetKeyEvent().Equals(m_Shortcut))
			{
				NotifyObservers(&CButtonObserver::OnClick);
				NotifyObservers(&CButtonObserver::OnButtonClick, static_cast<void*>(this));
				event.SetHandled();
			}
		}
	}
	// A shown modal button keeps the event from others even when it is disabled or the pointer is
	// elsewhere.
	if (IsShown() && IsModal() && !event.IsModal())
		event.SetHandled();
}

void CButton::Update(CMouse* mouse)
{
	if (m_State != STATE_DISABLED)
	{
		const bool leftDown = mouse && mouse->IsLeftDown();
		if (IsPointerOverNow())
		{
			if (m_State != STATE_DOWN && !m_Latched)
				m_State = STATE_OVER;
		}
		else
		{
			// A pressed button stays down while the left button is held outside it, so the pointer
			// may slide off and come back and still click. Letting go outside ends the press
			// without a click. A latched button keeps its state in all these cases.
			if ((m_State == STATE_OVER && !m_Latched) || (m_State == STATE_DOWN && !leftDown && !m_Latched))
				m_State = STATE_UP;
			if (m_RightPressed == 1 && !(mouse && mouse->IsRightDown()) && !m_Latched)
				m_RightPressed = 0;
		}
		// OnPress is repeated on each update while the button is held under the pointer, in
		// addition to the one sent by the press itself.
		if (m_State == STATE_DOWN && IsPointerOverNow())
			NotifyObservers(&CButtonObserver::OnPress);
	}
	UpdateGraphic(mouse);
}

// ---------------------------------------------------------------------------------------
// CDrawnButton

CDrawnButton::CDrawnButton(CGuiType* type, CGui* gui, CGraphics* graphics) : CButton(type, gui), m_pGraphics(graphics)
{
}

CDrawnButton::~CDrawnButton()
{
	ReleaseGraphics();
}

void CDrawnButton::ReleaseGraphics()
{
	CGraphics* graphics = LiveGraphics(m_pGraphics);
	if (m_pSprite && graphics)
	{
		// The collision entry goes first, while the sprite it refers to is still there.
		graphics->RemoveCollisionEntry(m_pSprite, this);
		graphics->RemoveObject(m_pSprite, false);
	}
	// Cleared even when the graphics object is gone, so that later calls find no sprite instead of
	// a stale pointer.
	m_pSprite = nullptr;
}

bool CDrawnButton::SetSpriteType(const CString& typeName)
{
	CGraphics* graphics = LiveGraphics(m_pGraphics);
	if (graphics == nullptr || m_pSprite == nullptr || !graphics->HasSpriteType(typeName))
		return false;
	// The new sprite is created under the old one's parent. If creation gives null, ReplaceSprite
	// refuses it, and both the old sprite and the recorded type name stay.
	auto* parent = dynamic_cast<C2dObject*>(m_pSprite->GetParent());
	if (!ReplaceSprite(graphics->CreateSprite(typeName, parent, false, CString())))
		return false;
	m_SpriteTypeName = typeName;
	return true;
}

bool CDrawnButton::ReplaceSprite(C2dObject* sprite)
{
	C2dObject* old = m_pSprite;
	if (sprite == nullptr || old == nullptr || LiveGraphics(m_pGraphics) == nullptr)
		return false;
	// The new sprite takes the old one's place among its siblings, so that it is drawn
	// where the old one was in the order.
	if (old->GetParent() != nullptr)
	{
		sprite->Detach();
		sprite->AttachAfter(old);
	}
	if (old->IsPlacedByPass())
		sprite->SetPosition(old->GetX(), old->GetY());
	sprite->SetScale(old->GetScale());
	sprite->SetState(old->GetState());
	if (old->IsVisible())
		sprite->Show();
	else
		sprite->Hide();
	// Everything wanted from the old sprite must be copied before this, since it removes that
	// sprite. Only then is the new one registered for hits by SetGraphic.
	ReleaseGraphics();
	SetGraphic(sprite);
	return true;
}

void CDrawnButton::SetGraphic(C2dObject* graphic)
{
	// The previous graphic is not released here; a caller that replaces one calls ReleaseGraphics
	// first. Null is accepted and leaves the button without a picture.
	m_pSprite = graphic;
	if (graphic && m_pGraphics)
		m_pGraphics->AddCollisionEntry(graphic, this);
}

void CDrawnButton::PlaceGraphic(int x, int y)
{
	if (m_pSprite)
		m_pSprite->SetPosition(static_cast<float>(x), static_cast<float>(y));
}

void CDrawnButton::Show()
{
	SetShown(true);
	if (m_pSprite)
		m_pSprite->Show();
}

void CDrawnButton::Hide()
{
	SetShown(false);
	if (m_pSprite)
		m_pSprite->Hide();
	// The tooltip is closed here because it is separate from the sprite and would otherwise wait
	// for the next UpdateGraphic.
	HideTooltip();
}

void CDrawnButton::Remove()
{
	Hide();
	CButton::Remove();
}

void CDrawnButton::AttachTo(C2dObject* parent)
{
	if (!m_pSprite || !parent)
		return;
	m_pSprite->Detach();
	m_pSprite->AttachToParent(parent);
}

std::pair<int16_t, int16_t> CDrawnButton::GetGraphicSize() const
{
	return m_pSprite ? m_pSprite->GetSize() : std::pair<int16_t, int16_t>{0, 0};
}

void CDrawnButton::SetTooltip(const CString& tooltipName, const CString& text, const CString& delayedText)
{
	m_Tooltip.Create(m_pGraphics, GetGui(), tooltipName, text, delayedText);
}

// ---------------------------------------------------------------------------------------
// CSpriteButton

CSpriteButton::CSpriteButton(CGuiType* type, CGui* gui, CGraphics* graphics, const CString& sprite, C2dObject* parent,
                             int x, int y)
    : CDrawnButton(type, gui, graphics)
{
	if (graphics && !sprite.IsEmpty())
		SetGraphic(graphics->CreateSprite(sprite, parent, false, CString()));
	// This kind starts hidden and appears with Show, whereas the tooltip and repeat buttons show
	// their sprite on construction.
	if (GetGraphic())
		GetGraphic()->Hide();
	SetScreenPosition(x, y);
}

void CSpriteButton::SetScreenPosition(int x, int y)
{
	SetStoredPosition(x, y);
	PlaceGraphic(x, y);
}

void CSpriteButton::HandleInput(CInputEvent& event, CMouse* mouse)
{
	// With locked clicks a disabled button still reports double clicks and right clicks. This has
	// to come before the base handler, which ignores mouse events for a disabled button. The state
	// does not change, left clicks stay silent, and the right release needs no press before it.
	if (m_LockClicks && IsDisabled() && !event.IsKeyEvent() && IsPointerOverNow() && IsShown())
	{
		const int action = event.GetAction();
		if (action == MOUSE_ACTION_DOUBLE_CLICK)
		{
			NotifyObservers(&CButtonObserver::OnDoubleClick);
			NotifyObservers(&CButtonObserver::OnButtonDoubleClick, static_cast<void*>(this));
			event.SetHandled();
			return;
		}
		if (action == MOUSE_ACTION_RELEASE && event.GetButton() == MOUSE_BUTTON_RIGHT)
		{
			NotifyObservers(&CButtonObserver::OnButtonRightClick, static_cast<void*>(this));
			event.SetHandled();
			return;
		}
	}
	CButton::HandleInput(event, mouse);
}

void CSpriteButton::SetFrame(int width, int height)
{
	if (!GetGraphic())
		return;
	// A resizeable sprite (a cornered tile) is drawn the window's size, so that a window
	// background covers its window whatever size its sprite type was drawn for; a window
	// without a size keeps the sprite's own.
	auto* sized = width > 0 && height > 0 ? dynamic_cast<C2dSizedObject*>(GetGraphic()) : nullptr;
	if (sized != nullptr)
		sized->SetDrawnSize(width, height);
	GetGraphic()->SetSize(static_cast<float>(width), static_cast<float>(height));
}

void CSpriteButton::Update(CMouse* mouse)
{
	if (mouse)
	{
		const SScreenPoint point = mouse->GetPosition();
		// Held down: every movement counts as another click (dragging). Told before the
		// frame's repeated OnPress, so that an owner that notes the pointer on OnPress
		// sees the movement first.
		if (GetState() == STATE_DOWN && mouse->IsLeftDown() && (point.x != m_LastMouseX || point.y != m_LastMouseY))
			NotifyObservers(&CButtonObserver::OnClick);
		// The position is noted on every update with a mouse, pressed or not, so the first
		// comparison after a press is with the previous update and not with an old drag. Since the
		// down state outlasts leaving the button, dragging goes on outside it.
		m_LastMouseX = point.x;
		m_LastMouseY = point.y;
	}
	CButton::Update(mouse);
}

void CSpriteButton::UpdateGraphic(CMouse*)
{
	if (GetGraphic())
		GetGraphic()->SetState(GetState() + 1);
}

// ---------------------------------------------------------------------------------------
// CTooltipButton

CTooltipButton::CTooltipButton(CGuiType* type, CGui* gui, CGraphics* graphics, const CString& sprite,
                               C2dObject* parent, int x, int y, const CString& tooltipName,
                               const CString& tooltipText, const CString& delayedText)
    : CDrawnButton(type, gui, graphics)
{
	if (graphics && !sprite.IsEmpty())
		SetGraphic(graphics->CreateSprite(sprite, parent, false, CString()));
	if (GetGraphic())
	{
		GetGraphic()->Show();
		GetGraphic()->SetState(1);
	}
	SetScreenPosition(x, y);
	SetTooltip(tooltipName, tooltipText, delayedText);
}

void CTooltipButton::SetScreenPosition(int x, int y)
{
	SetStoredPosition(x, y);
	PlaceGraphic(x, y);
}

std::pair<int16_t, int16_t> CTooltipButton::GetGraphicPosition() const
{
	if (!GetGraphic())
		return {0, 0};
	const std::pair<float, float> corner = GetGraphic()->GetCenter();
	// The cast drops the fraction: 12.9 becomes 12.
	return {static_cast<int16_t>(corner.first), static_cast<int16_t>(corner.second)};
}

void CTooltipButton::SetFrame(int width, int height)
{
	if (!GetGraphic())
		return;
	if (auto* sized = dynamic_cast<C2dSizedObject*>(GetGraphic()))
		sized->SetDrawnSize(width, height);
	GetGraphic()->SetSize(static_cast<float>(width), static_cast<float>(height));
}

void CTooltipButton::UpdateGraphic(CMouse* mouse)
{
	int shown = 1;
	switch (GetState())
	{
	case STATE_DOWN: shown = 2; break;
	case STATE_OVER: shown = 3; break;
	case STATE_DISABLED: shown = 4; break;
	default: break;
	}
	if (GetGraphic())
		GetGraphic()->SetState(shown);
	// The tooltip runs only while the pointer rests over the button; pressing, leaving or
	// disabling closes it.
	if (shown == 3)
		UpdateTooltip(mouse);
	else
		HideTooltip();
}

// ---------------------------------------------------------------------------------------
// CRepeatButton

CRepeatButton::CRepeatButton(CGuiType* type, CGui* gui, CGraphics* graphics, const CString& sprite, C2dObject* parent,
                             int x, int y, const CString& tooltipName, const CString& tooltipText,
                             const CString& delayedText)
    : CDrawnButton(type, gui, graphics)
{
	if (graphics && !sprite.IsEmpty())
		SetGraphic(graphics->CreateSprite(sprite, parent, false, CString()));
	if (GetGraphic())
	{
		GetGraphic()->Show();
		GetGraphic()->SetState(1);
		m_Frames = GetGraphic()->GetSize();
	}
	SetScreenPosition(x, y);
	SetTooltip(tooltipName, tooltipText, delayedText);
}

void CRepeatButton::SetScreenPosition(int x, int y)
{
	SetStoredPosition(x, y);
	PlaceGraphic(x, y);
}

void CRepeatButton::SetFrames(int width, int height)
{
	// The size is kept even when there is no graphic to apply it to.
	m_Frames = {static_cast<int16_t>(width), static_cast<int16_t>(height)};
	if (!GetGraphic())
		return;
	if (auto* sized = dynamic_cast<C2dSizedObject*>(GetGraphic()))
		sized->SetDrawnSize(width, height);
	GetGraphic()->SetSize(static_cast<float>(width), static_cast<float>(height));
}

void CRepeatButton::Update(CMouse* mouse)
{
	const bool leftDown = mouse && mouse->IsLeftDown();
	// While the button is held, OnHold is told on each update with the pointer over it. Sliding
	// off pauses that but leaves m_Held set, so coming back resumes it.
	if (GetState() == STATE_DOWN && leftDown)
	{
		if (IsPointerOverNow())
		{
			m_Held = true;
			NotifyObservers(&CButtonObserver::OnHold);
		}
	}
	else if (m_Held)
	{
		m_Held = false;
		// A release over the button was a click, and the base told OnRelease with it.
		if (GetState() == STATE_DOWN)
		{
			// Reached when the left button was let go off the button, where HandleInput sees no
			// release. It must happen before the base Update, which would turn the down state into
			// up by itself, and OnRelease would then never be told.
			SetState(STATE_UP);
			NotifyObservers(&CButtonObserver::OnRelease);
		}
	}
	CButton::Update(mouse);
}

void CRepeatButton::UpdateGraphic(CMouse* mouse)
{
	// Pressing and hovering have no picture of their own here; only the disabled state changes the
	// frame.
	if (GetGraphic())
		GetGraphic()->SetState(GetState() == STATE_DISABLED ? 4 : 1);
	if (GetState() == STATE_OVER)
		UpdateTooltip(mouse);
	else
		HideTooltip();
}

// ---------------------------------------------------------------------------------------
// CGuiButton

CGuiButton::CGuiButton(CGuiType* type, CGui* gui, CGraphics* graphics, C2dObject* parent,
                       const SGuiButtonSetup& setup)
    : CDrawnButton(type, gui, graphics), m_Text(setup.text), m_ShortcutText(setup.shortcut),
      m_Orientation(setup.orientation), m_WindowWidth(setup.windowWidth), m_WindowHeight(setup.windowHeight)
{
	C2dObject* sprite = nullptr;
	if (graphics && !setup.sprite.IsEmpty())
		sprite = graphics->CreateSprite(setup.sprite, parent, false, CString());
	if (!setup.text.IsEmpty() && !setup.font.IsEmpty())
	{
		// On a sprite the text is centred in it, unless the type gives a wider box (the
		// text then stands in that box by the type's format and border); alone the
		// text is the button.
		int width = setup.width;
		int height = setup.height;
		int format = setup.format;
		if (sprite)
		{
			// For a sprite 80 wide, a setup width of 100 keeps the type's format in a box of 100,
			// while a width of 60 gives a centred text in a box of 80. The height is the sprite's
			// in both cases.
			format = setup.width > sprite->GetSize().first ? setup.format : TEXT_FORMAT_CENTRE;
			width = std::max(setup.width, static_cast<int>(sprite->GetSize().first));
			height = sprite->GetSize().second;
		}
		m_pText = new CTextObject(graphics, setup.font, width, height, format);
		m_pText->SetBorder(setup.borderX, setup.borderY);
		m_pText->SetText(setup.text);
		if (sprite)
		{
			m_pText->SetSeeThrough(true);
			m_pText->AttachToParent(sprite);
		}
		else if (parent)
			m_pText->AttachToParent(parent);
		else if (graphics)
			graphics->AttachToRoot(m_pText);
	}
	// Only one object becomes the graphic and receives pointer hits: the sprite if there is one,
	// else the text. With neither, the button has no graphic.
	SetGraphic(sprite ? sprite : m_pText);
	if (GetGraphic())
		GetGraphic()->Hide();
	m_OverSound = FindGuiSound(setup.overSound);
	m_DownSound = FindGuiSound(setup.downSound);
	m_UpSound = FindGuiSound(setup.upSound);
	m_ClickSound = FindGuiSound(setup.clickSound);
	SetTooltip(setup.tooltip, setup.tooltipText, setup.delayedTooltipText);
	// Comes after SetGraphic, as there would be nothing to place before it.
	SetScreenPosition(setup.x, setup.y);
}

CGuiButton::~CGuiButton()
{
	// A text on a sprite goes with the sprite's removal only as a detached child:
	// it is removed here on its own.
	if (m_pText && m_pText != GetGraphic() && CGraphics::GetInstance() == GetGraphics() && GetGraphics())
		GetGraphics()->RemoveObject(m_pText, false);
	m_pText = nullptr;
}

void CGuiButton::HandleInput(CInputEvent& event, CMouse* mouse)
{
	if (!m_ShortcutParsed && event.IsKeyEvent())
	{
		// The shortcut text is parsed once, at the first key event, and before the base handler
		// runs, so that this same event can already match it.
		m_ShortcutParsed = true;
		if (!m_ShortcutText.IsEmpty())
			SetShortcut(ParseKeyName(m_ShortcutText));
	}
	CButton::HandleInput(event, mouse);
}

void CGuiButton::SetScreenPosition(int x, int y)
{
	// The position is stored without the orientation offset, which is added only to the graphic.
	// Setting the stored position again therefore does not add the offset twice.
	SetStoredPosition(x, y);
	const std::pair<int, int> offset = GetOrientationOffset(m_Orientation, m_WindowWidth, m_WindowHeight);
	PlaceGraphic(x + offset.first, y + offset.second);
}

void CGuiButton::Show()
{
	CDrawnButton::Show();
	if (m_pText && m_pText != GetGraphic())
		m_pText->Show();
}

void CGuiButton::Hide()
{
	CDrawnButton::Hide();
	if (m_pText && m_pText != GetGraphic())
		m_pText->Hide();
}

void CGuiButton::SetText(const CString& text)
{
	m_Text = text;
	if (m_pText)
		m_pText->SetText(text);
}

void CGuiButton::OnClicked()
{
	// Called by the base after a left click or a double click; PlayIfIdle is used here where the
	// state sounds use Play.
	if (m_ClickSound >= 0 && IsSoundEnabled())
		GetSound()->PlayIfIdle(m_ClickSound);
}

void CGuiButton::ShowSpriteState(int state)
{
	// The mouse's state is kept for the sounds of its changes; a fixed frame is drawn.
	m_ShownState = state;
	// When the text is the button itself, it is given no frame.
	if (GetGraphic() && GetGraphic() != m_pText)
		GetGraphic()->SetState(GetDrawnFrame());
}

void CGuiButton::SetFixedFrame(int frame)
{
	// Zero or a negative number is stored as 0, meaning no fixed frame.
	m_FixedFrame = frame > 0 ? frame : 0;
	if (GetGraphic() && GetGraphic() != m_pText)
		GetGraphic()->SetState(GetDrawnFrame());
}

void CGuiButton::UpdateGraphic(CMouse* mouse)
{
	// The handlers are virtual, so a derived button can add to a state's look without repeating
	// this choice.
	switch (GetState())
	{
	case STATE_UP: OnStateUp(); break;
	case STATE_DOWN: OnStateDown(); break;
	case STATE_OVER: OnStateOver(mouse); break;
	default: OnStateDisabled(); break;
	}
}

void CGuiButton::OnStateUp()
{
	// The sound marks the change into the state, not every frame in it.
	if (m_ShownState != 1)
		PlayGuiSound(m_UpSound, IsSoundEnabled());
	ShowSpriteState(1);
	HideTooltip();
}

void CGuiButton::OnStateDown()
{
	if (m_ShownState != 2)
		PlayGuiSound(m_DownSound, IsSoundEnabled());
	ShowSpriteState(2);
	HideTooltip();
}

void CGuiButton::OnStateOver(CMouse* mouse)
{
	// The comparison must come before ShowSpriteState, which overwrites the remembered state.
	// OnHover is thus told once on entering, and again when the button returns from down to over
	// after a click.
	if (m_ShownState != 3)
	{
		PlayGuiSound(m_OverSound, IsSoundEnabled());
		NotifyObservers(&CButtonObserver::OnHover);
	}
	ShowSpriteState(3);
	UpdateTooltip(mouse);
}

void CGuiButton::OnStateDisabled()
{
	// There is no sound here, but the remembered state becomes 4, so enabling the button again
	// plays the sound of the state it comes back to.
	ShowSpriteState(4);
	HideTooltip();
}

// ---------------------------------------------------------------------------------------
// CMultiSpriteButton

CMultiSpriteButton::~CMultiSpriteButton()
{
	// The extra sprites are children of the main one and are removed here while it still exists,
	// because the base destructors run afterwards.
	CGraphics* graphics = LiveGraphics(GetGraphics());
	for (C2dObject* sprite : m_ExtraSprites)
		if (graphics)
			graphics->RemoveObject(sprite, false);
	m_ExtraSprites.clear();
}

void CMultiSpriteButton::SetProperties(const CGuiProperties& properties)
{
	if (!GetGraphics() || !GetGraphic())
		return;
	for (const auto& [key, value] : properties)
	{
		if (!(key == "sprites"))
			continue;
		std::vector<CString> names;
		std::string rest = value.GetStdString();
		size_t start = 0;
		// Names are separated by semicolons and empty ones are dropped: "a;;b;" gives a and b.
		// After a final semicolon the start equals the length, which substr still accepts and
		// answers with an empty name.
		while (start <= rest.size())
		{
			const size_t end = rest.find(';', start);
			const std::string name = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
			if (!name.empty())
				names.emplace_back(name.c_str());
			if (end == std::string::npos)
				break;
			start = end + 1;
		}
		const std::pair<int16_t, int16_t> main = GetGraphic()->GetSize();
		for (size_t i = 0; i < names.size(); ++i)
		{
			C2dObject* sprite = GetGraphics()->CreateSprite(names[i], GetGraphic(), false, CString());
			// A sprite that cannot be created leaves its place empty; the others keep the offsets
			// of their own index.
			if (!sprite)
				continue;
			const std::pair<int16_t, int16_t> size = sprite->GetSize();
			const std::pair<int, int> offset = GetExtraSpriteOffset(static_cast<int>(i), static_cast<int>(names.size()),
			                                                        main.first, main.second, size.first, size.second);
			sprite->SetPosition(static_cast<float>(offset.first), static_cast<float>(offset.second));
			sprite->Show();
			sprite->SetState(1);
			m_ExtraSprites.push_back(sprite);
		}
	}
}

void CMultiSpriteButton::SetExtraState(int state)
{
	// The extras take the state's number directly, so a fixed frame set on the button holds for
	// the main sprite only.
	for (C2dObject* sprite : m_ExtraSprites)
		sprite->SetState(state);
}

void CMultiSpriteButton::OnStateUp()
{
	CGuiButton::OnStateUp();
	SetExtraState(1);
}

void CMultiSpriteButton::OnStateDown()
{
	CGuiButton::OnStateDown();
	SetExtraState(2);
}

void CMultiSpriteButton::OnStateOver(CMouse* mouse)
{
	CGuiButton::OnStateOver(mouse);
	SetExtraState(3);
}

void CMultiSpriteButton::OnStateDisabled()
{
	CGuiButton::OnStateDisabled();
	SetExtraState(4);
}
