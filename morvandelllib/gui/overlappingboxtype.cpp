/*
 * Reads the settings of overlapping boxes and drop-down menus, makes the box from the first and
 * fills gaps in the second from its parents. Each ReadToken tries its key table, then the name,
 * and reports what is left. The menu type also reaches its values by key id through IsKeySet,
 * GetKeyValue and SetKeyValue, which lets the parent walk treat points and texts alike. Its
 * orientation stays text until ResolveInheritance runs, while the box type converts its own during
 * reading.
 */
#include "gui/overlappingboxtype.h"

#include "core/ternary.h"
#include "files/keywords.h"
#include "files/keytable.h"
#include "files/rangecheck.h"
#include "files/reader.h"
#include "gui/gui.h"
#include "gui/overlappingbox.h"

#include <algorithm>
#include <vector>

void COverlappingElementsBoxType::ReadToken(CReader& reader, int key)
{
	using Keys = TKeyTable<COverlappingElementsBoxType>;
	static constexpr Keys::Row rows[] = {
	    {"size",
	     [](COverlappingElementsBoxType& type, CReader& reader) {
		     // The lower bound is 0 here, whereas a position may be negative and so lie left of or
		     // above its parent's corner.
		     ReadIntPointInRange(reader, type.m_Size.first, type.m_Size.second, 0, MAX_INTERFACE_SIZE);
	     }},
	    {"position",
	     [](COverlappingElementsBoxType& type, CReader& reader) {
		     ReadIntPointInRange(reader, type.m_Position.first, type.m_Position.second, -MAX_INTERFACE_POSITION, MAX_INTERFACE_POSITION);
	     }},
	    {"format",
	     [](COverlappingElementsBoxType& type, CReader& reader) {
		     CString text;
		     reader.ReadString(text);
		     if (text.EqualsNoCase("centre") || text.EqualsNoCase("center"))
			     type.m_Format = COverlappingElementsBox::ALIGN_CENTRE;
		     else if (text.EqualsNoCase("right"))
			     type.m_Format = COverlappingElementsBox::ALIGN_RIGHT;
		     else
			     type.m_Format = COverlappingElementsBox::ALIGN_LEFT;
	     }},
	    {"parent", Keys::Value<&COverlappingElementsBoxType::m_Parent>},
	    {"orientation",
	     [](COverlappingElementsBoxType& type, CReader& reader) {
		     CString text;
		     reader.ReadString(text);
		     type.m_Orientation = ParseOrientation(text);
	     }},
	    {"spacing", Keys::IntInRange<&COverlappingElementsBoxType::m_Spacing, -MAX_INTERFACE_SIZE, MAX_INTERFACE_SIZE>},
	};
	// Read returns true once a row has taken the key. The name has no row, so it falls through to
	// the base class below.
	if (Keys::Read(reader, key, *this, rows))
		return;
	if (key == KW_name)
		CGuiType::ReadToken(reader, key);
	else
		reader.ReportUnexpected();
}

CGuiObject* COverlappingElementsBoxType::CreateGuiObject(const SGuiCreation& creation)
{
	if (creation.kind != GUI_KIND_OVERLAPPING_ELEMENTS_BOX)
		return nullptr;
	COverlappingElementsBox::SLayout layout;
	layout.position = m_Position;
	// Just the width goes into the layout; the height in the type's size plays no part in placing
	// the entries.
	layout.width = m_Size.first;
	layout.alignment = m_Format;
	layout.orientation = m_Orientation;
	layout.spacing = m_Spacing;
	layout.windowSize = {creation.screenWidth, creation.screenHeight};
	// The creation's own graphics come first, then those of its GUI; with neither, the box gets
	// null.
	CGraphics* graphics = creation.graphics ? creation.graphics : creation.gui ? creation.gui->GetGraphics() : nullptr;
	auto* box = new COverlappingElementsBox(graphics, creation.gui, this, layout);
	box->SetName(GetName());
	return box;
}

const char* const CDropDownMenuType::INHERITABLE_KEYS[3] = {"size", "position", "background"};

CDropDownMenuType::CDropDownMenuType() = default;

CDropDownMenuType::~CDropDownMenuType() = default;

void CDropDownMenuType::ReadToken(CReader& reader, int key)
{
	using Keys = TKeyTable<CDropDownMenuType>;
	static constexpr Keys::Row rows[] = {
	    {"parent", Keys::Value<&CDropDownMenuType::m_Parent>},
	    {"dropDown", Keys::Value<&CDropDownMenuType::m_DropDown>},
	    {"heading", Keys::Value<&CDropDownMenuType::m_Heading>},
	    {"orientation", Keys::Value<&CDropDownMenuType::m_OrientationName>},
	    {"position",
	     [](CDropDownMenuType& type, CReader& reader) {
		     ReadIntPointInRange(reader, type.m_Position.first, type.m_Position.second, -MAX_INTERFACE_POSITION, MAX_INTERFACE_POSITION);
	     }},
	    {"priority", Keys::Value<&CDropDownMenuType::m_Priority>},
	};
	if (Keys::Read(reader, key, *this, rows))
		return;
	if (key == KW_name)
		CGuiType::ReadToken(reader, key);
	else
		// The menu's nested blocks make nothing here.
		reader.ReportUnexpected();
}

bool CDropDownMenuType::IsKeySet(int key) const
{
	// Both halves must be non-zero, so { x = 0 y = 12 } counts as unset and a parent's position
	// replaces the whole pair.
	if (key == GetOrAddKeywordId("position"))
		return m_Position.first != 0 && m_Position.second != 0;
	if (key == GetOrAddKeywordId("size"))
		return m_Size.first != 0 && m_Size.second != 0;
	if (key == GetOrAddKeywordId("priority"))
		return m_Priority != 0.0f;
	// The text keys share the lookup in GetKeyValue. An unknown key comes back as monostate, which
	// holds no CString, and so ends as false.
	const CGuiKeyValue value = GetKeyValue(key);
	if (const CString* text = std::get_if<CString>(&value))
		return !text->IsEmpty();
	return false;
}

CGuiKeyValue CDropDownMenuType::GetKeyValue(int key) const
{
	if (key == GetOrAddKeywordId("position"))
		return m_Position;
	if (key == GetOrAddKeywordId("size"))
		return m_Size;
	if (key == GetOrAddKeywordId("priority"))
		return m_Priority;
	const std::pair<const char*, const CString*> texts[] = {
	    {"parent", &m_Parent}, {"background", &m_Background}, {"dropDown", &m_DropDown}, {"heading", &m_Heading}};
	for (const auto& [name, field] : texts)
		if (key == GetOrAddKeywordId(name))
			return *field;
	return std::monostate();
}

// The kind of the value picks the branch, then the key must match within it: a pair given for
// "priority" changes nothing. A monostate passes through all three branches without effect.
void CDropDownMenuType::SetKeyValue(int key, const CGuiKeyValue& value)
{
	if (const auto* pair = std::get_if<std::pair<int, int>>(&value))
	{
		if (key == GetOrAddKeywordId("position"))
			m_Position = *pair;
		else if (key == GetOrAddKeywordId("size"))
			m_Size = *pair;
		return;
	}
	if (const float* number = std::get_if<float>(&value))
	{
		if (key == GetOrAddKeywordId("priority"))
			m_Priority = *number;
		return;
	}
	if (const CString* text = std::get_if<CString>(&value))
	{
		const std::pair<const char*, CString*> texts[] = {
		    {"parent", &m_Parent}, {"background", &m_Background}, {"dropDown", &m_DropDown}, {"heading", &m_Heading}};
		for (const auto& [name, field] : texts)
			if (key == GetOrAddKeywordId(name))
				*field = *text;
	}
}

bool CDropDownMenuType::AllInheritableSet() const
{
	return std::all_of(std::begin(INHERITABLE_KEYS), std::end(INHERITABLE_KEYS),
	                   [this](const char* key) { return IsKeySet(GetOrAddKeywordId(key)); });
}

// Takes ownership of the child. The map key is the name it has now, so it must be named before it
// is added; a second child of the same name replaces the first, which is deleted. Null is ignored.
void CDropDownMenuType::AddChildType(CGuiType* child)
{
	if (child)
		m_Children[child->GetName()].reset(child);
}

CGuiType* CDropDownMenuType::FindChildType(const CString& name) const
{
	const auto found = m_Children.find(name);
	return found == m_Children.end() ? nullptr : found->second.get();
}

void CDropDownMenuType::ResolveInheritance(CGuiTypeTable& types)
{
	// 1.
	for (auto& child : m_Children)
		child.second->ResolveInheritance(types);
	// 2.-4. Every ancestor is visited once, so a chain that loops anywhere ends.
	if (!AllInheritableSet() && !m_Parent.IsEmpty())
	{
		std::vector<const CDropDownMenuType*> visited{this};
		// The cast gives null for a missing parent and for a type of another kind, and the loop
		// then doesn't start.
		const auto* ancestor = dynamic_cast<const CDropDownMenuType*>(types.Find(m_Parent));
		while (ancestor && std::find(visited.begin(), visited.end(), ancestor) == visited.end())
		{
			visited.push_back(ancestor);
			for (const char* name : INHERITABLE_KEYS)
			{
				const int key = GetOrAddKeywordId(name);
				// A key already set is left alone, so the nearest ancestor with a value wins. An
				// ancestor without one copies in zeros or an empty text, which still count as
				// unset: with { 0, 0 } in the parent and { 200, 60 } in the grandparent, the size
				// ends as { 200, 60 }.
				if (!IsKeySet(key))
					SetKeyValue(key, ancestor->GetKeyValue(key));
			}
			if (AllInheritableSet())
				break;
			// The walk climbs the chain through the ancestors' parent names, so it doesn't need
			// the parent to be resolved first.
			const CString& next = ancestor->m_Parent;
			if (next.IsEmpty() || next == GetName())
				break;
			ancestor = dynamic_cast<const CDropDownMenuType*>(types.Find(next));
		}
	}
	// 5.
	m_Orientation = ParseOrientation(m_OrientationName);
}
