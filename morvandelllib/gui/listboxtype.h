#pragma once
// CGuiListboxType: the "listBoxType" blocks of the interface files, at the top level
// and inside windows:
//
//     listBoxType = {
//         name = "ledger_list"  parent = "default_list"
//         position = { x = 10 y = 40 }  size = { x = 300 y = 200 }
//         borderSize = { x = 4 y = 4 }  offset = { x = 0 y = 2 }
//         background = "GFX_list_bg"  scrollbarType = "standardlistbox_slider"
//         orientation = "UPPER_LEFT"  spacing = 2  horizontal = no
//     }
//
// A type that leaves one of its required keys unset takes it from its parent, and the
// parent's parent, until every required key is set or the chain ends. A zero number
// counts as unset; "step" (alias "spacing") never counts as set and is never copied, so
// a type that names a parent always walks the whole chain. The walk stops at a parent
// that does not exist and at a name met before, so a cycle of parents ends.

#include "gui/guitype.h"

#include <vector>

class CGuiListbox;

class CGuiListboxType : public CGuiType
{
public:
	struct SPoint
	{
		int x = 0;
		int y = 0;
		bool operator==(const SPoint&) const = default;
	};

	// The required keys, in the order they are checked.
	static const char* const REQUIRED_KEYS[6];

	CGuiListboxType();

	void ReadToken(CReader& reader, int key) override;
	void ResolveInheritance(CGuiTypeTable& types) override;
	CString GetParentName() const override { return m_Parent; }
	const char* GetKindName() const override { return "listBoxType"; }
	// GUI_KIND_LISTBOX builds a CGuiListbox in the creation's parent; other kinds none.
	CGuiObject* CreateGuiObject(const SGuiCreation& creation) override;

	// Whether the key counts as set (see above); unknown keys are unset.
	bool IsKeySet(const CString& key) const;
	bool HasUnsetRequiredKeys() const;
	// Copies one of "size", "position", "borderSize", "priority", "parent",
	// "background", "dropDown", "heading" and "orientation" from source.
	void CopyKeyFrom(const CString& key, const CGuiListboxType& source);

	const SPoint& GetPosition() const { return m_Position; }
	const SPoint& GetSize() const { return m_Size; }
	const SPoint& GetBorderSize() const { return m_BorderSize; }
	const SPoint& GetOffset() const { return m_Offset; }
	const CString& GetBackground() const { return m_Background; }
	const CString& GetDropDown() const { return m_DropDown; }
	const CString& GetHeading() const { return m_Heading; }
	const CString& GetScrollbarType() const { return m_ScrollbarType; }
	const CString& GetMemberName() const { return m_MemberName; }
	const CString& GetOrientation() const { return m_Orientation; }
	int GetOrientationIndex() const { return ParseOrientation(m_Orientation); }
	float GetPriority() const { return m_Priority; }
	int GetStep() const { return m_Step; }
	bool IsHorizontal() const { return m_Horizontal; }
	bool IsAlwaysTransparent() const { return m_AlwaysTransparent; }

private:
	SPoint m_Size;
	SPoint m_Position;
	SPoint m_BorderSize;
	SPoint m_Offset;
	CString m_Parent;
	CString m_ScrollbarType;
	CString m_Background;
	CString m_DropDown;
	CString m_Heading;
	CString m_Orientation;
	CString m_MemberName;
	float m_Priority = 0.0f;
	int m_Step = 0;
	bool m_Horizontal = false;
	// Whether the block gives "horizontal" (else it comes from the parents).
	bool m_HorizontalGiven = false;
	bool m_AlwaysTransparent = false;
};
