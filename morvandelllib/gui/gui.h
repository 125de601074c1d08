#pragma once
// CGui: the GUI manager. It owns every GUI type read from the interface definition
// files (".gui") and every top-level window and gadget built from them, routes each
// frame's input to them, and holds the keyboard focus and the object under the mouse.
//
// The application makes one GUI manager after the graphics, reads every ".gui" file
// into it (ReadDefinitionFile), resolves type inheritance once (ResolveTypes), and the
// current screen hands it its input every frame:
//
//     gui.HandleInput(mouse, keyboard, events);
//
// The types of a file sit in a "guitypes" block, one keyword per type:
//
//     guiTypes = {
//         windowType = { name = "MainMenu" ... }
//         guiButtonType = { name = "QuitButton" ... }
//     }
//
// Keywords make types through a registration table (RegisterGuiTypeKeyword), so the
// classes of later gadget kinds add their keyword without touching this file. A
// keyword nobody registered is reported as "Unexpected" and skipped with its block;
// so is every top-level block other than "guitypes".
//
// Objects leave through Remove (closed, deleted at the start of the next HandleInput:
// first a closed focus is forgotten, then one pass over the list deletes every closed
// object and keeps the others in their order), DeleteAll, or with the manager. The object list is walked by index, and a walk only
// covers the entries present when it started, so callbacks may append objects.
// Main thread only.

#include "core/list.h"
#include "core/string.h"
#include "files/persistent.h"
#include "gui/objectgroup.h"
#include "platform/input.h"

#include <memory>
#include <vector>

class CGraphics;
class CGui;
class CGuiObject;
class CGuiType;
template <typename T>
class CTernary;

// Makes an empty, unread type for a keyword.
using CGuiTypeCreator = CGuiType* (*)(const CString& keyword);
// Registers (or replaces) the creator of a "guitypes" keyword, compared without case.
void RegisterGuiTypeKeyword(const char* keyword, CGuiTypeCreator creator);
// The keyword's creator, or null.
CGuiTypeCreator FindGuiTypeCreator(const CString& keyword);

// The gadget kinds the GUI asks a type to build.
enum EGuiObjectKind : int
{
	GUI_KIND_BUTTON,
	GUI_KIND_SPRITE_BUTTON,
	GUI_KIND_CHECK_BOX,
	GUI_KIND_RADIO_BUTTON_GROUP,
	GUI_KIND_SCROLLBAR_GROUP,
	GUI_KIND_SCROLLBAR,
	GUI_KIND_BUTTON_VARIANT,
	GUI_KIND_WINDOW,
	GUI_KIND_CHILD_WINDOW,
	GUI_KIND_SCROLL_WINDOW,
	GUI_KIND_EDIT_BOX,
	GUI_KIND_TEXT_BOX,
	GUI_KIND_INSTANT_TEXT_BOX,
	GUI_KIND_OVERLAPPING_ELEMENTS_BOX,
	GUI_KIND_3D_BUTTON,
	GUI_KIND_ICON,
	GUI_KIND_LISTBOX,
};

// What a type is given to build a gadget.
struct SGuiCreation
{
	int kind = GUI_KIND_BUTTON;
	CGraphics* graphics = nullptr;
	CGui* gui = nullptr;
	CGuiObject* parent = nullptr;
	int value = 0;
	int screenWidth = 0;
	int screenHeight = 0;
};

// TGui: the interface that heads the GUI managers' class tree. It holds no data; CGui
// implements every operation (the game's manager derives from CGui).
class TGui
{
public:
	TGui() = default;
	virtual ~TGui();
	TGui(const TGui&) = delete;
	TGui& operator=(const TGui&) = delete;

	virtual void HandleInput(CMouse* mouse, CKeyboard* keyboard, CList<CInputEvent>& events) = 0;
	virtual void HandleKey(CMouse* mouse, CKeyboard* keyboard, const CKeyEvent& key) = 0;
	virtual CGuiObject* CreateButton(const CString& typeName) = 0;
	virtual CGuiObject* CreateSpriteButton(const CString& typeName) = 0;
	virtual CGuiObject* CreateCheckBox(const CString& typeName) = 0;
	virtual CGuiObject* CreateRadioButtonGroup(const CString& typeName) = 0;
	virtual CGuiObject* CreateScrollbarGroup(const CString& typeName) = 0;
	virtual CGuiObject* CreateScrollbar(const CString& typeName, int value) = 0;
	virtual CGuiObject* CreateButtonVariant(const CString& typeName) = 0;
	virtual CGuiObject* CreateWindow(const CString& typeName) = 0;
	virtual CGuiObject* CreateChildWindow(const CString& typeName, CGuiObject* parent) = 0;
	virtual CGuiObject* CreateScrollWindow(const CString& typeName) = 0;
	virtual CGuiObject* CreateEditBox(const CString& typeName) = 0;
	virtual CGuiObject* CreateTextBox(const CString& typeName) = 0;
	virtual CGuiObject* CreateInstantTextBox(const CString& typeName) = 0;
	virtual void AddObject(CGuiObject* object) = 0;
	virtual CGuiObject* CreateOverlappingElementsBox(const CString& typeName) = 0;
	virtual CGuiType* FindType(const CString& name) const = 0;
	virtual float GetTopDepth() const = 0;
	virtual CGuiObject* Create3dButton(const CString& typeName, int value) = 0;
	virtual CString GetSharedText() const = 0;
	virtual void AddWindow(CGuiObject* object) = 0;
	virtual void DeleteAll() = 0;
	virtual void SetFocus(CGuiObject* object) = 0;
	virtual void RegisterObject(CGuiObject* object) = 0;
	virtual void HandleLeftoverEvent(CInputEvent& event) = 0;
	virtual int GetLayer() const = 0;
	virtual void SetModalByName(const CString& name) = 0;
	virtual CGuiObject* CreateIcon(const CString& typeName, int value) = 0;
};

class CGui : public TGui, public CPersistent, public CFactory
{
public:
	// Neither the graphics (null: no hit test, no collision registries) nor the owner
	// is owned. Becomes the current GUI.
	explicit CGui(CGraphics* graphics = nullptr, void* owner = nullptr);
	~CGui() override;
	CGui(const CGui&) = delete;
	CGui& operator=(const CGui&) = delete;

	// Input (one frame) ---------------------------------------------------------------
	void HandleInput(CMouse* mouse, CKeyboard* keyboard, CList<CInputEvent>& events) override;
	// Runs HandleInput with a list of the one key event.
	void HandleKey(CMouse* mouse, CKeyboard* keyboard, const CKeyEvent& key) override;
	// An event no object took: Tab moves the focus back, an unhandled click drops it.
	void HandleLeftoverEvent(CInputEvent& event) override;
	// The current focus gets LoseFocus, the object (may be null) becomes the focus and
	// gets GainFocus.
	void SetFocus(CGuiObject* object) override;
	// Tab: the previous shown object that accepts the focus, wrapping from the first to
	// the last; false when none.
	bool FocusPrevious();
	// Makes the first object (or child) of that name modal; from then on only modal
	// objects get input, until ClearModalOnly.
	void SetModalByName(const CString& name) override;
	void ClearModalOnly() { m_ModalOnly = 0; }
	bool IsModalOnly() const { return m_ModalOnly != 0; }
	bool IsModalMode() const { return m_ModalMode != 0; }
	void SetModalMode(bool modal) { m_ModalMode = modal ? 1 : 0; }
	void ClearAllModal();

	// Creation by type name: the named type builds the gadget, which is appended to
	// the object list. A missing name is logged and answers null.
	CGuiObject* CreateButton(const CString& typeName) override;
	CGuiObject* CreateSpriteButton(const CString& typeName) override;
	CGuiObject* CreateCheckBox(const CString& typeName) override;
	CGuiObject* CreateRadioButtonGroup(const CString& typeName) override;
	CGuiObject* CreateScrollbarGroup(const CString& typeName) override;
	CGuiObject* CreateScrollbar(const CString& typeName, int value) override;
	CGuiObject* CreateButtonVariant(const CString& typeName) override;
	CGuiObject* CreateWindow(const CString& typeName) override;
	CGuiObject* CreateChildWindow(const CString& typeName, CGuiObject* parent) override;
	CGuiObject* CreateScrollWindow(const CString& typeName) override;
	CGuiObject* CreateEditBox(const CString& typeName) override;
	// A missing name falls back on DEFAULT_TEXT_BOX, whose box is told the text
	// "ERROR: The textbox didn't exist" + name (property "text").
	CGuiObject* CreateTextBox(const CString& typeName) override;
	CGuiObject* CreateInstantTextBox(const CString& typeName) override;
	CGuiObject* CreateOverlappingElementsBox(const CString& typeName) override;
	CGuiObject* Create3dButton(const CString& typeName, int value) override;
	CGuiObject* CreateIcon(const CString& typeName, int value) override;
	CGuiObject* CreateListbox(const CString& typeName);

	static constexpr const char* DEFAULT_TEXT_BOX = "defaultTextBox";
	static constexpr const char* MISSING_TEXT_BOX_TEXT = "ERROR: The textbox didn't exist";

	// The object list --------------------------------------------------------------------
	// Appends a top-level object (owned from now on; null is ignored).
	void AddObject(CGuiObject* object) override;
	void AddWindow(CGuiObject* object) override { AddObject(object); }
	// Puts a top-level object (owned from now on; null is ignored) at the front of the
	// list. During HandleInput it goes there when the frame's passes are done, so that
	// no walk of the list meets an object twice.
	void InsertObjectAtFront(CGuiObject* object);
	// Deletes every top-level object at once; a walk of the list in progress stops.
	void DeleteAll() override;
	// Marks every top-level object for removal; the next HandleInput deletes them and
	// skips its update and focus passes.
	void RemoveAll();
	bool Contains(const CGuiObject* object) const;
	// Whether the object is in the list and not deleted: while the removal pass rewrites
	// the list, the entries it has deleted are not counted.
	bool IsLiveObject(const CGuiObject* object) const;
	int GetObjectCount() const { return static_cast<int>(m_Objects.size()); }
	CGuiObject* GetObject(int index) const { return m_Objects[static_cast<size_t>(index)]; }
	// The largest depth among the top-level objects, -1 without any.
	float GetTopDepth() const override;
	// Gadgets call these when their graphics enter or leave the drawing lists.
	void RegisterObject(CGuiObject* object) override { (void)object; }
	void UnregisterObject(CGuiObject* object) { (void)object; }
	int GetLayer() const override { return -1; }
	CGuiObject* FindShownByType(const CGuiType* type) const;

	// Types ------------------------------------------------------------------------------
	CGuiType* FindType(const CString& name) const override;
	int GetTypeCount() const;
	// Calls every type's ResolveInheritance once, in the order they were read.
	void ResolveTypes();
	// Every type in the order it was read (replaced ones included).
	const std::vector<std::unique_ptr<CGuiType>>& GetTypes() const { return m_TypeList; }

	// Reading --------------------------------------------------------------------------
	// Reads one ".gui" file's statements, logging what it could not read.
	void ReadDefinitionFile(CReader& reader);
	// "guitypes" reads its block of types; any other keyword is reported and skipped.
	void ReadToken(CReader& reader, int key) override;
	// Rebuilds every object of the type table from its (possibly reloaded) definition;
	// the types of this stretch have nothing to rebuild.
	virtual void RefreshAll();
	// Makes the type for a keyword from the registration table; an unknown keyword is
	// reported "Unexpected" and skipped, and nothing is made.
	CPersistent* Create(CReader& reader, int key) override;

	// State --------------------------------------------------------------------------------
	CGuiObject* GetFocus() const { return m_pFocus; }
	CGuiObject* GetHoverObject() const { return m_pHoverObject; }
	void SetHoverObject(CGuiObject* object) { m_pHoverObject = object; }
	// Called by a dying object: neither the focus nor the hover object may point to it.
	void ForgetObject(const CGuiObject* object);
	CKeyboard* GetKeyboard() const { return m_pKeyboard; }
	CGraphics* GetGraphics() const { return m_pGraphics; }
	void* GetOwner() const { return m_pOwner; }
	CObjectGroup& GetRoot() { return m_Root; }
	const CString& GetClickSound() const { return m_ClickSound; }
	void SetClickSound(const CString& sound) { m_ClickSound = sound; }
	CString GetSharedText() const override { return m_SharedText; }
	CString& GetSharedTextRef() { return m_SharedText; }
	bool IsTearingDown() const { return m_TearingDown != 0; }
	void SetTearingDown(bool tearingDown) { m_TearingDown = tearingDown ? 1 : 0; }
	bool IsListCleared() const { return m_ListCleared != 0; }

	// Whether the GUI manager exists (has been constructed and not yet destroyed).
	static bool IsAlive(const CGui* gui);
	// The live GUI whose top-level list holds the object, or null (found by address alone:
	// the object itself is never read, since a GUI that went first has deleted it).
	static CGui* FindHolder(const CGuiObject* object);
	// Hides and removes an object its screen made, while a live GUI still holds it, and
	// forgets it.
	static void Release(CGuiObject*& object);
	// The number of top-level objects at the start of the last HandleInput.
	static int GetTopLevelCount();

protected:
	// Looks the type up and lets it build the gadget; logs a missing type or a type
	// that builds no such gadget, and answers null then.
	CGuiObject* CreateByType(const CString& typeName, int kind, CGuiObject* parent = nullptr, int value = 0);
	CGuiObject* BuildWith(CGuiType* type, int kind, CGuiObject* parent, int value);

private:
	void ReadTypes(CReader& reader);
	void RemoveMarkedObjects();
	void OfferKeyEvent(CInputEvent& event, CMouse* mouse);
	void OfferMouseEvent(CInputEvent& event, CMouse* mouse, float x, float y);
	void RunUpdatePass(CMouse* mouse);
	void RunFocusPass();
	bool TakesInput(const CGuiObject* object) const;

	uint8_t m_ModalMode = 0;
	uint8_t m_ModalOnly = 0;
	CString m_ClickSound;
	CGraphics* m_pGraphics;
	std::unique_ptr<CTernary<CGuiType*>> m_pTypes;
	std::vector<std::unique_ptr<CGuiType>> m_TypeList;
	std::vector<CGuiObject*> m_Objects;
	CString m_SharedText;
	CGuiObject* m_pHoverObject = nullptr;
	uint8_t m_ListCleared = 0;
	CGuiObject* m_pFocus = nullptr;
	CKeyboard* m_pKeyboard = nullptr;
	void* m_pOwner;
	CList<CInputEvent> m_KeyEvents;
	CObjectGroup m_Root;
	uint8_t m_SkipPostPass = 1;
	uint8_t m_TearingDown = 0;
	// Where the removal pass stands: the objects kept so far and the one being looked at.
	size_t m_PassKept = 0;
	size_t m_PassIndex = 0;
	bool m_InRemovalPass = false;
	bool m_InInput = false;
	std::vector<CGuiObject*> m_FrontPending;
};

// The GUI manager constructed last and not yet destroyed, or null.
CGui* GetCurrentGui();
