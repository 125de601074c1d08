#pragma once
// The types of "OverlappingElementsBoxType" and "dropDownMenuType" blocks:
//
//     OverlappingElementsBoxType = {
//         name = "cards"  parent = "base_cards"
//         position = { x = 10 y = 300 }  size = { x = 200 y = 60 }
//         format = "centre"  orientation = "LOWER_LEFT"  spacing = 5
//     }
//
// "format" places the run of entries: "centre" (or "center"), "right", else "left" (the
// default); "spacing" defaults to 1; "orientation" is "UPPER_LEFT" unless named. The
// overlapping box type makes the box of that name. A drop-down menu type keeps its
// position, priority, parent, drop-down and heading names and its orientation, reports
// every nested block and makes no gadget; its size, position and background, when it
// leaves them unset, come from its parent chain. Keys neither type knows are reported
// "Unexpected" and skipped whole.

#include "gui/guitype.h"

#include <map>
#include <memory>

class COverlappingElementsBoxType : public CGuiType
{
public:
	// The keys of the block above and the name; others are reported "Unexpected".
	void ReadToken(CReader& reader, int key) override;
	void ResolveInheritance(CGuiTypeTable&) override {}
	CString GetParentName() const override { return m_Parent; }
	const char* GetKindName() const override { return "OverlappingElementsBoxType"; }
	// GUI_KIND_OVERLAPPING_ELEMENTS_BOX makes the box, in the window size of the creation.
	CGuiObject* CreateGuiObject(const SGuiCreation& creation) override;

	std::pair<int, int> GetPosition() const { return m_Position; }
	std::pair<int, int> GetSize() const { return m_Size; }
	int GetFormat() const { return m_Format; }
	int GetOrientation() const { return m_Orientation; }
	int GetSpacing() const { return m_Spacing; }

private:
	std::pair<int, int> m_Position{0, 0};
	std::pair<int, int> m_Size{0, 0};
	int m_Format = 2;
	CString m_Parent;
	int m_Orientation = 0;
	int m_Spacing = 1;
};

class CDropDownMenuType : public CGuiType
{
public:
	CDropDownMenuType();
	~CDropDownMenuType() override;

	// "position", "parent", "priority", "dropDown", "heading", "orientation" and the
	// name; every other key (the nested blocks of the menu's parts among them) is
	// reported "Unexpected" and skipped whole.
	void ReadToken(CReader& reader, int key) override;
	// The child types first; then what the type leaves unset of "size", "position" and
	// "background" comes from its parent, then that one's parent; a parent met before,
	// the type itself, a missing parent or one of another kind ends the walk. Then the
	// orientation text becomes its number.
	void ResolveInheritance(CGuiTypeTable& types) override;
	CString GetParentName() const override { return m_Parent; }
	const char* GetKindName() const override { return "dropDownMenuType"; }

	// By key id: "parent", "background", "dropDown", "heading" when not empty,
	// "position" and "size" when both values are non-zero, "priority" when not zero;
	// other keys are never set.
	bool IsKeySet(int key) const;
	// The value of one of those keys; none for others.
	CGuiKeyValue GetKeyValue(int key) const;
	// Copies a value of the key's kind into the key; a value of another kind is ignored.
	void SetKeyValue(int key, const CGuiKeyValue& value);

	std::pair<int, int> GetPosition() const { return m_Position; }
	std::pair<int, int> GetSize() const { return m_Size; }
	float GetPriority() const { return m_Priority; }
	const CString& GetBackground() const { return m_Background; }
	const CString& GetDropDown() const { return m_DropDown; }
	const CString& GetHeading() const { return m_Heading; }
	const CString& GetOrientationName() const { return m_OrientationName; }
	// The orientation's number, once inheritance is resolved.
	int GetOrientation() const { return m_Orientation; }

	// Child types by name (owned).
	void AddChildType(CGuiType* child);
	CGuiType* FindChildType(const CString& name) const;

	// The keys the parent walk fills, in its order.
	static const char* const INHERITABLE_KEYS[3];

private:
	bool AllInheritableSet() const;

	CString m_Parent;
	CString m_Background;
	CString m_DropDown;
	CString m_Heading;
	std::pair<int, int> m_Position{0, 0};
	std::pair<int, int> m_Size{0, 0};
	float m_Priority = 0.0f;
	CString m_OrientationName = "UPPER_LEFT";
	int m_Orientation = 0;
	std::map<CString, std::unique_ptr<CGuiType>> m_Children;
};
