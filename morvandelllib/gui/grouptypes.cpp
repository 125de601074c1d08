/*
 * Reads the types of scroll bar groups and radio button groups, checks their names and builds the
 * gadgets from them. Reading fills a list of member names and, separately, a table of nested
 * member types, and the two are matched by name when a member is looked up. Inheritance is
 * resolved after reading, because a parent is found through the GUI's type table. A lookup tries
 * the group's own table first and then the parent's, both for the check at resolve time and for
 * the creation of members. The two concrete group types differ in the keywords they read and in
 * the kind of member they make.
 */
#include "gui/grouptypes.h"

#include "core/ternary.h"
#include "files/keytable.h"
#include "files/rangecheck.h"
#include "files/reader.h"
#include "gui/buttontype.h"
#include "gui/checkbox.h"
#include "gui/gui.h"
#include "gui/radiobuttongroup.h"
#include "gui/scrollbar.h"
#include "gui/scrollbargroup.h"
#include "gui/scrollbartype.h"
#include "log/logstream.h"

CGroupType::CGroupType(const char* kind, const char* memberKey, const char* typeKey)
    : m_Kind(kind), m_MemberKey(memberKey), m_TypeKey(typeKey), m_pTypes(std::make_unique<CGuiTypeTable>())
{
}

CGroupType::~CGroupType()
{
	// The table points into the owned types: it goes first.
	m_pTypes.reset();
}

void CGroupType::Report(const char* text, const CString& name) const
{
	LOG_STREAM(LOG_MORVANDELL_ERROR) << text << "\"" << name << "\" in \"" << GetName() << "\" of file \""
	                                 << GetFileName() << "\"\n";
}

// Three sources are tried in turn: the fixed rows, the two keywords given to the constructor, then
// the base class. The constructor keywords differ per group kind, so they cannot stand in the
// static rows.
void CGroupType::ReadToken(CReader& reader, int key)
{
	using Keys = TKeyTable<CGroupType>;
	static constexpr Keys::Row rows[] = {
	    {"parent", Keys::Value<&CGroupType::m_Parent>},
	    {"priority",
	     [](CGroupType& type, CReader& reader) {
		     int priority = 0;
		     // The limits are those of uint16_t. A bare cast would turn 65536 into 0, which
		     // ResolveInheritance takes for "no priority given".
		     if (reader.ReadInt(priority))
			     type.m_Priority = static_cast<uint16_t>(ClampToRange(reader, priority, 0, 0xFFFF));
	     }},
	};
	if (Keys::Read(reader, key, *this, rows))
		return;
	if (reader.IsKey(key, m_MemberKey))
	{
		CString name;
		if (reader.ReadString(name) && !name.IsEmpty())
			m_Members.push_back(name);
	}
	else if (reader.IsKey(key, m_TypeKey))
	{
		CGuiType* member = MakeMemberType();
		member->SetFileName(reader.GetFileName());
		// The owners are set before the block is read, so that the member's own reading can
		// already use them.
		member->SetOwners(GetGraphics(), GetGui());
		reader.ReadObject(*member);
		m_OwnedTypes.emplace_back(member);
		// A nameless member type stays owned but cannot be looked up, so no member name can reach
		// it.
		if (!member->GetName().IsEmpty())
			m_pTypes->Insert(member->GetName(), member);
	}
	else
		CGuiType::ReadToken(reader, key);
}

void CGroupType::ResolveInheritance(CGuiTypeTable& types)
{
	// Nested types resolve against the group's own table, so their parents must be nested in the
	// same group.
	for (const std::unique_ptr<CGuiType>& member : m_OwnedTypes)
		member->ResolveInheritance(*m_pTypes);
	if (!m_Parent.IsEmpty())
	{
		auto* parent = dynamic_cast<CGroupType*>(types.Find(m_Parent));
		// The cast also fails for a parent that is no group type. A group naming itself counts as
		// missing too.
		if (!parent || parent == this)
			Report(MISSING_PARENT_TEXT, m_Parent);
		else if (m_Priority == 0)
			m_Priority = parent->m_Priority;
	}
	for (const CString& member : m_Members)
		if (!FindMemberType(member))
			Report(MISSING_MEMBER_TEXT, member);
}

CPersistent* CGroupType::Create(CReader& reader, int key)
{
	if (reader.IsKey(key, m_TypeKey))
	{
		CGuiType* type = MakeMemberType();
		type->SetOwners(GetGraphics(), GetGui());
		return type;
	}
	return CFactory::Create(reader, key);
}

// The parent's table is read directly, not through its FindMemberType, so the search goes one
// level up and parents naming each other cannot loop. With A's parent B and B's parent C, a type
// held by C alone is not found from A.
CGuiType* CGroupType::FindMemberType(const CString& name) const
{
	if (name.IsEmpty())
		return nullptr;
	if (CGuiType* own = m_pTypes->Find(name))
		return own;
	if (m_Parent.IsEmpty() || !GetGui())
		return nullptr;
	auto* parent = dynamic_cast<CGroupType*>(GetGui()->FindType(m_Parent));
	return parent && parent != this ? parent->m_pTypes->Find(name) : nullptr;
}

// ---------------------------------------------------------------------------------------
// Scroll bar groups

CGuiType* CScrollbarGroupType::MakeMemberType() const
{
	return new CScrollbarType();
}

CScrollbar* CScrollbarGroupType::CreateScrollbarMember(const CString& name, C2dObject* parent)
{
	// One null test covers both a name that is not found and a type of another kind, since the
	// cast of null is null.
	auto* type = dynamic_cast<CScrollbarType*>(FindMemberType(name));
	if (!type)
		return nullptr;
	CScrollbar* bar = type->CreateScrollbar(GetGraphics(), GetGui(), parent);
	if (GetGui())
		GetGui()->AddObject(bar);
	return bar;
}

CGuiObject* CScrollbarGroupType::CreateGuiObject(const SGuiCreation& creation)
{
	if (creation.kind != GUI_KIND_SCROLLBAR_GROUP)
		return nullptr;
	CGraphics* graphics = creation.graphics ? creation.graphics : creation.gui ? creation.gui->GetGraphics() : nullptr;
	// The group itself is not added to the GUI here: CGui::BuildWith appends what this returns.
	auto* group = new CScrollbarGroup(this, graphics, creation.gui, GetPriority(), GetParentName(), GetMemberNames());
	group->SetName(GetName());
	return group;
}

// ---------------------------------------------------------------------------------------
// Radio button groups

CGuiType* CRadioButtonGroupType::MakeMemberType() const
{
	return new CButtonType("guiButtonType");
}

CCheckBox* CRadioButtonGroupType::CreateCheckBoxMember(const CString& name, C2dObject* parent, int windowWidth,
                                                       int windowHeight)
{
	auto* type = dynamic_cast<CButtonType*>(FindMemberType(name));
	if (!type)
		return nullptr;
	CCheckBox* box = type->CreateCheckBox(parent, windowWidth, windowHeight);
	if (box && GetGui())
		GetGui()->AddObject(box);
	return box;
}

CGuiObject* CRadioButtonGroupType::CreateGuiObject(const SGuiCreation& creation)
{
	if (creation.kind != GUI_KIND_RADIO_BUTTON_GROUP)
		return nullptr;
	CGraphics* graphics = creation.graphics ? creation.graphics : creation.gui ? creation.gui->GetGraphics() : nullptr;
	auto* group = new CRadioButtonGroup(this, graphics, creation.gui);
	group->SetName(GetName());
	group->SetDepth(static_cast<float>(GetPriority()));
	// The boxes enter the GUI's list while the group is being built, the group only afterwards:
	// members "slow" and "fast" give the order slow, fast, group. For a member without a type the
	// box passed on is null.
	for (const CString& name : GetMemberNames())
		group->AddBox(name, CreateCheckBoxMember(name, nullptr, creation.screenWidth, creation.screenHeight));
	return group;
}
