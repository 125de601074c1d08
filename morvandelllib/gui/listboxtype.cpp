/*
 * Turns the keys of a list box block into a type and the type into a gadget. ReadToken fills the
 * members one key at a time, ResolveInheritance completes them from the chain of parents, and
 * CreateGuiObject copies them into the layout of a new list box. IsKeySet judges from the values
 * alone what is still missing; only the horizontal flag keeps a record of having been read.
 * Resolving has to come before creating, since CreateGuiObject takes the members as they stand.
 */
#include "gui/listboxtype.h"

#include "core/ternary.h"
#include "files/keytable.h"
#include "files/rangecheck.h"
#include "gui/gui.h"
#include "gui/listbox.h"
#include "gui/window.h"

#include <algorithm>

// The keys that the walk through the parents tries to fill. Priority, drop-down and heading are
// not among them, so they are not inherited, although CopyKeyFrom can copy them.
const char* const CGuiListboxType::REQUIRED_KEYS[6] = {"size", "position", "background", "step", "borderSize",
                                                       "orientation"};

CGuiListboxType::CGuiListboxType() = default;

void CGuiListboxType::ReadToken(CReader& reader, int key)
{
	using Keys = TKeyTable<CGuiListboxType>;
	// "step" and "spacing" write the same member, so the one read last in a block wins.
	static constexpr Keys::Row rows[] = {
	    {"parent", Keys::Value<&CGuiListboxType::m_Parent>},
	    {"scrollbarType", Keys::Value<&CGuiListboxType::m_ScrollbarType>},
	    {"background", Keys::Value<&CGuiListboxType::m_Background>},
	    {"dropDown", Keys::Value<&CGuiListboxType::m_DropDown>},
	    {"heading", Keys::Value<&CGuiListboxType::m_Heading>},
	    {"orientation", Keys::Value<&CGuiListboxType::m_Orientation>},
	    {"membername", Keys::Value<&CGuiListboxType::m_MemberName>},
	    {"size", [](CGuiListboxType& type, CReader& reader) { ReadIntPointInRange(reader, type.m_Size.x, type.m_Size.y, 0, MAX_INTERFACE_SIZE); }},
	    {"position", [](CGuiListboxType& type, CReader& reader) { ReadIntPointInRange(reader, type.m_Position.x, type.m_Position.y, -MAX_INTERFACE_POSITION, MAX_INTERFACE_POSITION); }},
	    {"borderSize", [](CGuiListboxType& type, CReader& reader) { ReadIntPointInRange(reader, type.m_BorderSize.x, type.m_BorderSize.y, -MAX_INTERFACE_BORDER, MAX_INTERFACE_BORDER); }},
	    {"offset", [](CGuiListboxType& type, CReader& reader) { ReadIntPointInRange(reader, type.m_Offset.x, type.m_Offset.y, -MAX_INTERFACE_POSITION, MAX_INTERFACE_POSITION); }},
	    {"priority", Keys::Value<&CGuiListboxType::m_Priority>},
	    // The rows stand a step apart: a screen's size at most, either way.
	    {"step", Keys::IntInRange<&CGuiListboxType::m_Step, -MAX_INTERFACE_SIZE, MAX_INTERFACE_SIZE>},
	    {"spacing", Keys::IntInRange<&CGuiListboxType::m_Step, -MAX_INTERFACE_SIZE, MAX_INTERFACE_SIZE>},
	    {"horizontal",
	     [](CGuiListboxType& type, CReader& reader) {
		     reader.ReadBool(type.m_Horizontal);
		     // Set for "no" as well as "yes", so horizontal = no keeps a horizontal parent from
		     // turning the list.
		     type.m_HorizontalGiven = true;
	     }},
	    {"allwaystransparent", Keys::Value<&CGuiListboxType::m_AlwaysTransparent>},
	};
	if (!Keys::Read(reader, key, *this, rows))
		CGuiType::ReadToken(reader, key);
}

bool CGuiListboxType::IsKeySet(const CString& key) const
{
	// A point counts as set only when both coordinates are non-zero: a position of x = 0, y = 40
	// is unset, and the walk replaces the whole point, not just the zero.
	if (key == "size")
		return m_Size.x != 0 && m_Size.y != 0;
	if (key == "borderSize")
		return m_BorderSize.x != 0 && m_BorderSize.y != 0;
	if (key == "position")
		return m_Position.x != 0 && m_Position.y != 0;
	// Set even when the block leaves it out, so the walk never copies an orientation.
	if (key == "orientation")
		return true;
	if (key == "priority")
		return m_Priority != 0.0f;
	if (key == "parent")
		return !m_Parent.IsEmpty();
	if (key == "background")
		return !m_Background.IsEmpty();
	if (key == "dropDown")
		return !m_DropDown.IsEmpty();
	if (key == "heading")
		return !m_Heading.IsEmpty();
	return false;
}

bool CGuiListboxType::HasUnsetRequiredKeys() const
{
	return std::any_of(std::begin(REQUIRED_KEYS), std::end(REQUIRED_KEYS),
	                   [this](const char* key) { return !IsKeySet(key); });
}

// Copies the value even when the source has it unset too; the key then still counts as unset and
// the next ancestor is tried. Other keys, "step" among them, change nothing.
void CGuiListboxType::CopyKeyFrom(const CString& key, const CGuiListboxType& source)
{
	if (key == "size")
		m_Size = source.m_Size;
	else if (key == "position")
		m_Position = source.m_Position;
	else if (key == "borderSize")
		m_BorderSize = source.m_BorderSize;
	else if (key == "priority")
		m_Priority = source.m_Priority;
	else if (key == "parent")
		m_Parent = source.m_Parent;
	else if (key == "background")
		m_Background = source.m_Background;
	else if (key == "dropDown")
		m_DropDown = source.m_DropDown;
	else if (key == "heading")
		m_Heading = source.m_Heading;
	else if (key == "orientation")
		m_Orientation = source.m_Orientation;
}

void CGuiListboxType::ResolveInheritance(CGuiTypeTable& types)
{
	// 1. The list box owns no child types of its own.
	// The direction a type does not give is its nearest ancestor's that gives one: a
	// horizontal list made from a horizontal parent stays horizontal.
	if (!m_HorizontalGiven)
	{
		// With the type itself in the list, a cycle such as A to B to A stops on coming back to A.
		std::vector<const CGuiListboxType*> visited{this};
		for (const auto* source = dynamic_cast<const CGuiListboxType*>(types.Find(m_Parent));
		     source && std::find(visited.begin(), visited.end(), source) == visited.end();
		     source = dynamic_cast<const CGuiListboxType*>(types.Find(source->m_Parent)))
		{
			visited.push_back(source);
			if (source->m_HorizontalGiven)
			{
				// The given flag stays false, so a type below this one looks past it to the same
				// ancestor, whatever the order in which types are resolved.
				m_Horizontal = source->m_Horizontal;
				break;
			}
		}
	}
	// 2.
	if (!HasUnsetRequiredKeys() || m_Parent.IsEmpty())
		return;
	// 3.-4. Up the chain of parents; a name met before ends the walk.
	std::vector<const CGuiListboxType*> visited{this};
	const auto* source = dynamic_cast<const CGuiListboxType*>(types.Find(m_Parent));
	while (source && std::find(visited.begin(), visited.end(), source) == visited.end())
	{
		visited.push_back(source);
		// Only keys still unset are filled, so the nearest ancestor wins. If the parent's size is
		// 0 by 0 and the grandparent's 300 by 200, the second step supplies 300 by 200.
		for (const char* key : REQUIRED_KEYS)
			if (!IsKeySet(key))
				CopyKeyFrom(key, *source);
		if (!HasUnsetRequiredKeys())
			return;
		const CString& next = source->m_Parent;
		source = next.IsEmpty() ? nullptr : dynamic_cast<const CGuiListboxType*>(types.Find(next));
	}
}

CGuiObject* CGuiListboxType::CreateGuiObject(const SGuiCreation& creation)
{
	if (creation.kind != GUI_KIND_LISTBOX)
		return nullptr;
	CGuiListbox::SLayout layout;
	layout.borderSprite = m_Background;
	layout.position = {m_Position.x, m_Position.y};
	layout.size = {m_Size.x, m_Size.y};
	layout.depth = m_Priority;
	layout.spacing = m_Step;
	// Only x gives the border's width; y matters just for whether the key counts as set.
	layout.border = m_BorderSize.x;
	layout.orientation = GetOrientationIndex();
	layout.scrollbarType = m_ScrollbarType;
	layout.scrollbarOffset = {m_Offset.x, m_Offset.y};
	layout.vertical = !m_Horizontal;
	CGraphics* graphics = creation.graphics ? creation.graphics : creation.gui ? creation.gui->GetGraphics() : nullptr;
	auto* listbox = new CListboxGadget(graphics, creation.gui, layout, this);
	listbox->SetName(GetName());
	// Inside a window the list hangs under the window's root.
	if (auto* window = dynamic_cast<CFixedWindow*>(creation.parent))
		listbox->AttachTo(window->GetRoot());
	return listbox;
}
