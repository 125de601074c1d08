#pragma once
// The types of gadget groups: "scrollbargroupType" (linked sliders, scrollbargroup.h)
// and "radioButtonGroupType" (check boxes acting as radio buttons, radiobuttongroup.h).
// Both name their members and hold the members' types nested in their block:
//
//     scrollbargroupType = {
//         name = "budget"  priority = 3
//         radioScrollbar = "army"  radioScrollbar = "navy"  radioScrollbar = "air"
//         scrollbarType = { name = "army" ... }  scrollbarType = { name = "navy" ... }
//     }
//     radioButtonGroupType = {
//         name = "speed"  radioButton = "slow"  radioButton = "fast"
//         guiButtonType = { name = "slow" ... }  guiButtonType = { name = "fast" ... }
//     }
//
// A member's type is found in the group's own table, then in that of the group type
// that "parent" names. Only the priority is inherited from the parent. A parent or a
// member that names no type is reported once, with the type's name and file, and the
// member is skipped.

#include "core/string.h"
#include "files/persistent.h"
#include "gui/guitype.h"

#include <memory>
#include <vector>

class C2dObject;
class CCheckBox;
class CScrollbar;

class CGroupType : public CGuiType, public CFactory
{
public:
	static constexpr const char* MISSING_PARENT_TEXT = "Error: the group type's parent does not exist: ";
	static constexpr const char* MISSING_MEMBER_TEXT = "Error: the group type's member does not exist: ";

	// memberKey names a member ("radioScrollbar"), typeKey the nested member types.
	CGroupType(const char* kind, const char* memberKey, const char* typeKey);
	~CGroupType() override;

	void ReadToken(CReader& reader, int key) override;
	void ResolveInheritance(CGuiTypeTable& types) override;
	CString GetParentName() const override { return m_Parent; }
	const char* GetKindName() const override { return m_Kind; }
	// The keyword factory: a new member type for the member type key, else the default.
	CPersistent* Create(CReader& reader, int key) override;

	const std::vector<CString>& GetMemberNames() const { return m_Members; }
	uint16_t GetPriority() const { return m_Priority; }
	// The member's type: own table first, then the parent group type's.
	CGuiType* FindMemberType(const CString& name) const;

protected:
	virtual CGuiType* MakeMemberType() const = 0;

private:
	void Report(const char* text, const CString& name) const;

	const char* m_Kind;
	const char* m_MemberKey;
	const char* m_TypeKey;
	std::vector<CString> m_Members;
	CString m_Parent;
	uint16_t m_Priority = 0;
	std::vector<std::unique_ptr<CGuiType>> m_OwnedTypes;
	std::unique_ptr<CGuiTypeTable> m_pTypes;
};

class CScrollbarGroupType : public CGroupType
{
public:
	CScrollbarGroupType() : CGroupType("scrollbargroupType", "radioScrollbar", "scrollbarType") {}

	CGuiObject* CreateGuiObject(const SGuiCreation& creation) override;
	// A scroll bar of the member's type, handed to the GUI's object list; null when no
	// table holds the type.
	CScrollbar* CreateScrollbarMember(const CString& name, C2dObject* parent);

protected:
	CGuiType* MakeMemberType() const override;
};

class CRadioButtonGroupType : public CGroupType
{
public:
	CRadioButtonGroupType() : CGroupType("radioButtonGroupType", "radioButton", "guiButtonType") {}

	CGuiObject* CreateGuiObject(const SGuiCreation& creation) override;
	// A check box of the member's type, handed to the GUI's object list; windowWidth and
	// windowHeight place it by its orientation.
	CCheckBox* CreateCheckBoxMember(const CString& name, C2dObject* parent, int windowWidth, int windowHeight);

protected:
	CGuiType* MakeMemberType() const override;
};
