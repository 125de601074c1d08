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
// default); "spacing" defaults to 1. The overlapping box type makes the box of that
// name. A drop-down menu type keeps its position, priority, parent, drop-down and
// heading names and its orientation, skips every nested block and makes no gadget; what
// it leaves unset comes from its parent chain.

#include "gui/guitype.h"

class COverlappingElementsBoxType : public CGuiType
{
public:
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
	void ReadToken(CReader& reader, int key) override;
	// Unset values come from the parent, then its parent; a parent met before, or one
	// that is missing or of another kind, ends the walk.
	void ResolveInheritance(CGuiTypeTable& types) override;
	CString GetParentName() const override { return m_Parent; }
	const char* GetKindName() const override { return "dropDownMenuType"; }

	std::pair<int, int> GetPosition() const { return m_Position; }
	float GetPriority() const { return m_Priority; }
	const CString& GetDropDown() const { return m_DropDown; }
	const CString& GetHeading() const { return m_Heading; }
	const CString& GetOrientation() const { return m_Orientation; }

private:
	std::pair<int, int> m_Position{0, 0};
	bool m_PositionSet = false;
	float m_Priority = 0.0f;
	bool m_PrioritySet = false;
	CString m_Parent;
	CString m_DropDown;
	CString m_Heading;
	CString m_Orientation;
};
