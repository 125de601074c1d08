#pragma once
// CGuiObject: the base of every window and gadget. It carries what the GUI manager
// needs to route input and manage lifetime: the GUI, the type the object was made
// from, its name and depth, and the shown, modal, pointer-over, focus and removal
// bytes. Gadgets override the operations they need; most have an empty or constant
// default here.
//
// Lifetime: an object is made by its type (or by code), appended to its GUI, shown,
// and closed with Remove when it should go: the closed flag is set (windows also hide
// and detach their graphics and tell their observers at once), and the GUI deletes
// closed objects at the start of its next HandleInput, after it has forgotten a closed
// focus (DeleteIfClosed is the test of that removal pass). Deleting an object that is
// its GUI's focus or hover object clears that pointer, so the GUI never holds a deleted
// object.

#include "core/string.h"
#include "gui/collisionobserver.h"
#include "platform/input.h"

#include <cstdint>
#include <utility>
#include <vector>

class C2dObject;
class CGui;
class CGuiType;
class CMouse;

// Extra settings of a GUI object by name.
using CGuiProperties = std::vector<std::pair<CString, CString>>;

class CGuiObject : public TCollisionObserver
{
public:
	CGuiObject(CGuiType* type, CGui* gui);
	~CGuiObject() override;
	CGuiObject(const CGuiObject&) = delete;
	CGuiObject& operator=(const CGuiObject&) = delete;

	// The hit test found the pointer over the object: it marks itself and becomes its
	// GUI's hover object.
	void OnMouseOver() override;
	CGuiObject* GetGuiObject() override { return this; }

	// One input event; an object that consumes it marks it handled.
	virtual void HandleInput(CInputEvent& event, CMouse* mouse) = 0;
	virtual bool IsModal() const { return m_Modal != 0; }
	virtual bool IsCustomWidget(int kind) const;
	// Once per frame for shown top-level objects.
	virtual void Update(CMouse* mouse) = 0;
	virtual CString GetExtraText() const { return CString(); }
	virtual void SetDepth(float depth) { m_Depth = depth; }
	virtual float GetDepth() const { return m_Depth; }
	virtual bool IsInDialog() const { return false; }
	// Closes the object: sets the closed flag; subclasses first detach and hide their
	// graphics. The GUI deletes it at the start of its next HandleInput.
	virtual void Remove() { m_Removed = 1; }
	virtual void Show() = 0;
	virtual void Hide() = 0;
	virtual std::pair<int16_t, int16_t> GetPosition() const { return {0, 0}; }
	// Extra settings by name; the base ignores them.
	virtual void SetProperties(const CGuiProperties& properties);
	// The name of the type (windows: their own name when it is set); empty without a type.
	virtual CString GetTypeName() const;
	virtual void SetId(int id) { (void)id; }
	virtual int GetId() const { return 0; }
	virtual void GainFocus() {}
	virtual void LoseFocus() {}
	virtual bool AcceptsTabFocus() const { return false; }
	virtual std::pair<int16_t, int16_t> GetGraphicPosition() const { return {0, 0}; }
	virtual void AttachTo(C2dObject* parent) { (void)parent; }
	virtual void SetColor(int unused, float red, float green, float blue, float alpha, bool flag);
	// Gadgets put their graphics into the drawing lists and register with the GUI here.
	virtual void Activate() {}
	virtual void Deactivate() {}
	virtual void SetName(const CString& name) { m_Name = name; }
	virtual void SetSoundEnabled(bool enabled) { m_SoundEnabled = enabled ? 1 : 0; }
	virtual int GetIndex() const { return -1; }
	virtual void SetModal(bool modal) { m_Modal = modal ? 1 : 0; }
	// Containers search their children by name and make the first match modal.
	virtual bool SetModalChild(const CString& name);
	virtual void ClearModal() { m_Modal = 0; }
	// True for this object; containers also answer for their descendants.
	virtual bool Contains(const CGuiObject* object) const { return object == this; }
	virtual void SetClickable(bool clickable) { (void)clickable; }
	// The tooltip group: a name the screen's tooltip routine reads back from the gadget
	// under the mouse to tell which view answers for it. Windows give it to every gadget
	// they hold as well.
	virtual void SetTooltipGroup(const CString& group) { m_TooltipGroup = group; }
	const CString& GetTooltipGroup() const { return m_TooltipGroup; }

	const CString& GetName() const { return m_Name; }
	CGuiType* GetType() const { return m_pType; }
	CGui* GetGui() const { return m_pGui; }
	bool IsShown() const { return m_Shown != 0; }
	// Set by Remove: the GUI deletes the object in its next removal pass and never
	// routes input to it again.
	bool IsClosed() const { return m_Removed != 0; }
	bool IsSoundEnabled() const { return m_SoundEnabled != 0; }
	bool IsPointerOverNow() const { return m_PointerOverNow != 0; }
	bool IsPointerOver() const { return m_PointerOverNow != 0 || m_PointerOver != 0; }
	bool HasFocusRequest() const { return m_FocusRequest != 0; }
	bool KeepsFocus() const { return m_KeepFocus != 0; }
	// Asks for the keyboard focus at the end of the frame.
	void SetActiveFlags()
	{
		m_FocusRequest = 1;
		m_KeepFocus = 0;
	}
	// Asks for the focus and keeps it against other requesters while held.
	void RequestExclusiveFocus()
	{
		m_FocusRequest = 1;
		m_KeepFocus = 1;
	}
	void ReleaseExclusiveFocus() { m_KeepFocus = 0; }
	// The focus request, cleared.
	bool TakeFocusRequest()
	{
		const bool request = m_FocusRequest != 0;
		m_FocusRequest = 0;
		return request;
	}
	// Update, then latch whether the pointer was over the object this frame.
	void UpdateAndLatchHover(CMouse* mouse);

	// Live objects of every kind.
	static int GetLiveCount();

protected:
	void SetShown(bool shown) { m_Shown = shown ? 1 : 0; }
	const CKeyEvent& GetKey() const { return m_Key; }
	void SetKey(const CKeyEvent& key) { m_Key = key; }

private:
	CString m_Name;
	CString m_TooltipGroup;
	CGuiType* m_pType;
	CGui* m_pGui;
	uint8_t m_PointerOverNow = 0;
	uint8_t m_PointerOver = 0;
	uint8_t m_Removed = 0;  // the closed flag
	float m_Depth = 0.0f;
	CKeyEvent m_Key;
	uint8_t m_FocusRequest = 0;
	uint8_t m_KeepFocus = 0;
	uint8_t m_SoundEnabled = 1;
	uint8_t m_Shown = 0;
	uint8_t m_Modal = 0;
	uint8_t m_Spare = 0;
};

// When the object is closed: deletes it (through its virtual destructor) and answers
// true; otherwise answers false and leaves it alone. Inline: the GUI's removal pass
// asks it of every top-level object every frame.
inline bool DeleteIfClosed(CGuiObject* object)
{
	if (!object->IsClosed())
		return false;
	delete object;
	return true;
}
