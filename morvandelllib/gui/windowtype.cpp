/*
 * Turns a window block of a GUI file into a template and builds gadgets from it on request.
 * ReadToken stores the window's own values and makes a child type for each known nested block,
 * which AdoptChild takes into ownership and into the name table. ResolveInheritance then fills
 * what was left unset from the parent chain; it has to run before the creators, since several of
 * them pass on m_Width and m_Height. The per-kind creators find a child type by name, cast it to
 * the kind they need, let it build the object and hand the result to the GUI through Register.
 */
#include "gui/windowtype.h"

#include "core/ternary.h"
#include "files/lexer.h"
#include "files/keytable.h"
#include "files/rangecheck.h"
#include "files/reader.h"
#include "graphics/graphics.h"
#include "gui/buttontype.h"
#include "gui/checkbox.h"
#include "gui/editbox.h"
#include "gui/gui.h"
#include "gui/icon.h"
#include "gui/listboxtype.h"
#include "gui/overlappingboxtype.h"
#include "gui/scrollbartype.h"
#include "gui/scrollwindow.h"
#include "gui/threedbutton.h"
#include "gui/textbox.h"
#include "gui/textboxtype.h"
#include "gui/threedgui.h"
#include "gui/window.h"

#include <algorithm>

namespace
{
// A key listed here needs a branch in both IsKeySet and CopyKey. IsKeySet answers true for a name
// it doesn't know, so a key missing there would never be inherited, and one missing from CopyKey
// would stay unset however far the chain is walked.
const char* const WINDOW_INHERITABLE_KEYS[] = {"size", "position", "background", "verticalBorder", "horizontalBorder"};

// The nested blocks a window knows: the type each makes and the list its name joins.
struct SChildKind
{
	const char* keyword;
	int list;
};
const SChildKind CHILD_KINDS[] = {
    {"guiButtonType", CWindowType::LIST_GUI_BUTTON},
    {"multiSpriteButtonType", CWindowType::LIST_MULTI_SPRITE_BUTTON},
    {"3dButtonType", CWindowType::LIST_3D_BUTTON},
    {"textBoxType", CWindowType::LIST_TEXT_BOX},
    {"instantTextBoxType", CWindowType::LIST_INSTANT_TEXT_BOX},
    {"scrollbarType", CWindowType::LIST_SCROLLBAR},
    {"editBoxType", CWindowType::LIST_EDIT_BOX},
    {"iconType", CWindowType::LIST_ICON},
    {"checkboxType", CWindowType::LIST_CHECK_BOX},
    {"windowType", CWindowType::LIST_WINDOW},
    {"listBoxType", CWindowType::LIST_LISTBOX},
    {"threeDguiType", CWindowType::LIST_3D_GUI},
    {"OverlappingElementsBoxType", CWindowType::LIST_OVERLAPPING_BOX},
};

// Never returns null, because a list value without a case still gets a placeholder, so ReadToken
// uses the result unchecked. The caller owns the new object. The three kinds made as CButtonType
// differ only in the keyword handed over.
CGuiType* MakeChildType(int list, const char* keyword, CGraphics* graphics, CGui* gui)
{
	switch (list)
	{
	case CWindowType::LIST_3D_GUI: return new C3dGuiType(graphics, gui);
	case CWindowType::LIST_GUI_BUTTON:
	case CWindowType::LIST_MULTI_SPRITE_BUTTON:
	case CWindowType::LIST_CHECK_BOX: return new CButtonType(keyword);
	case CWindowType::LIST_TEXT_BOX: return new CTextBoxType();
	case CWindowType::LIST_INSTANT_TEXT_BOX: return new CInstantTextBoxType();
	case CWindowType::LIST_EDIT_BOX: return new CEditBoxType();
	case CWindowType::LIST_ICON: return new CIconType();
	case CWindowType::LIST_WINDOW: return new CWindowType();
	case CWindowType::LIST_LISTBOX: return new CGuiListboxType();
	case CWindowType::LIST_SCROLLBAR: return new CScrollbarType();
	case CWindowType::LIST_3D_BUTTON: return new C3dButtonType();
	// Made without the graphics and the GUI: the box takes them from the window type.
	case CWindowType::LIST_OVERLAPPING_BOX: return new COverlappingElementsBoxType();
	// Kinds built later keep their names and build nothing.
	default: return new CPlaceholderGuiType(keyword);
	}
}
} // namespace

CWindowType::CWindowType() : m_pChildTypes(std::make_unique<CGuiTypeTable>())
{
}

CWindowType::~CWindowType()
{
	// The table points into the owned children: it goes first.
	m_pChildTypes.reset();
}

void CWindowType::ReadToken(CReader& reader, int key)
{
	using Keys = TKeyTable<CWindowType>;
	static constexpr Keys::Row rows[] = {
	    {"parent", Keys::Value<&CWindowType::m_Parent>},
	    {"background", Keys::Value<&CWindowType::m_Background>},
	    {"verticalScrollbar", Keys::Value<&CWindowType::m_VerticalScrollbar>},
	    {"horizontalScrollbar", Keys::Value<&CWindowType::m_HorizontalScrollbar>},
	    {"horizontalBorder", Keys::Value<&CWindowType::m_HorizontalBorder>},
	    {"verticalBorder", Keys::Value<&CWindowType::m_VerticalBorder>},
	    {"upsound", Keys::Value<&CWindowType::m_UpSound>},
	    {"downsound", Keys::Value<&CWindowType::m_DownSound>},
	    {"position", Keys::Point<&CWindowType::m_X, &CWindowType::m_Y, -MAX_INTERFACE_POSITION, MAX_INTERFACE_POSITION>},
	    {"size", Keys::Point<&CWindowType::m_Width, &CWindowType::m_Height, 0, MAX_INTERFACE_SIZE>},
	    {"priority", Keys::Value<&CWindowType::m_Priority>},
	    {"moveable", Keys::Value<&CWindowType::m_Moveable>},
	    {"fullScreen", Keys::Value<&CWindowType::m_FullScreen>},
	    {"orientation",
	     [](CWindowType& type, CReader& reader) {
		     // A string that can't be read leaves the orientation as it was, which is 0 unless an
		     // earlier line set it.
		     CString name;
		     if (reader.ReadString(name))
			     type.m_Orientation = ParseOrientation(name);
	     }},
	};
	if (Keys::Read(reader, key, *this, rows))
		return;
	if (reader.IsKey(key, "name"))
	{
		CGuiType::ReadToken(reader, key);
		return;
	}
	for (const SChildKind& kind : CHILD_KINDS)
		if (reader.IsKey(key, kind.keyword))
		{
			CGuiType* child = MakeChildType(kind.list, kind.keyword, GetGraphics(), GetGui());
			child->SetFileName(reader.GetFileName());
			// The owners have to be set before ReadObject: a nested window passes its own graphics
			// and GUI on to the children it makes while it is being read.
			child->SetOwners(GetGraphics(), GetGui());
			reader.ReadObject(*child);
			// Adopting waits until the block has been read, since the table key is the name found
			// inside it. From here the child belongs to m_OwnedChildren, which keeps the name
			// reference below valid.
			AdoptChild(child);
			const CString& name = child->GetName();
			const bool button = kind.list == LIST_GUI_BUTTON || kind.list == LIST_MULTI_SPRITE_BUTTON;
			// The background's button is made by the window itself.
			if (button && name == m_Background)
				return;
			m_Lists[kind.list].push_back(name);
			m_ChildrenInOrder.push_back(name);
			return;
		}
	// A block nobody knows would otherwise be read as the window's own statements.
	if (reader.GetValue().Is(TOKEN_OPEN_BRACE))
		reader.ReportUnexpected();
	else
		reader.SkipBlock();
}

void CWindowType::AdoptChild(CGuiType* child)
{
	// Ownership comes before the name test, so a child without a name is still resolved and freed
	// with the window, though it gets no entry in the table.
	m_OwnedChildren.emplace_back(child);
	if (!child->GetName().IsEmpty())
		m_pChildTypes->Insert(child->GetName(), child);
}

CPersistent* CWindowType::Create(CReader& reader, int key)
{
	if (reader.IsKey(key, "guiButtonType"))
	{
		auto* type = new CButtonType("guiButtonType");
		type->SetOwners(GetGraphics(), GetGui());
		return type;
	}
	return CFactory::Create(reader, key);
}

// Size and position count as set only when both numbers are non-zero. A window at x = 0, y = -170
// therefore has no position of its own, and a parent's position replaces both numbers, the -170
// too.
bool CWindowType::IsKeySet(const char* key) const
{
	const CString name(key);
	if (name == "size")
		return m_Width != 0 && m_Height != 0;
	if (name == "position")
		return m_X != 0 && m_Y != 0;
	if (name == "background")
		return !m_Background.IsEmpty();
	if (name == "verticalBorder")
		return !m_VerticalBorder.IsEmpty();
	if (name == "horizontalBorder")
		return !m_HorizontalBorder.IsEmpty();
	return true;
}

bool CWindowType::HasUnsetKey() const
{
	return std::any_of(std::begin(WINDOW_INHERITABLE_KEYS), std::end(WINDOW_INHERITABLE_KEYS),
	                   [this](const char* key) { return !IsKeySet(key); });
}

// Copies a pair whole, even when the source's is unset; the key then stays unset here and the next
// ancestor is asked.
void CWindowType::CopyKey(const char* key, const CWindowType& source)
{
	const CString name(key);
	if (name == "size")
	{
		m_Width = source.m_Width;
		m_Height = source.m_Height;
	}
	else if (name == "position")
	{
		m_X = source.m_X;
		m_Y = source.m_Y;
	}
	else if (name == "background")
		m_Background = source.m_Background;
	else if (name == "verticalBorder")
		m_VerticalBorder = source.m_VerticalBorder;
	else if (name == "horizontalBorder")
		m_HorizontalBorder = source.m_HorizontalBorder;
}

void CWindowType::ResolveInheritance(CGuiTypeTable& types)
{
	// A nested window type looks up its parent in this window's own table, so it inherits from its
	// siblings and not from the types passed in.
	for (const auto& child : m_OwnedChildren)
		child->ResolveInheritance(*m_pChildTypes);
	if (HasUnsetKey() && !m_Parent.IsEmpty())
	{
		// The list starts with this type, so a window that names itself as parent stops before
		// anything is copied, and a chain from A to B and back to A ends after B.
		std::vector<const CGuiType*> visited{this};
		const auto* source = dynamic_cast<const CWindowType*>(types.Find(m_Parent));
		// The nearest ancestor wins, as only keys still unset are copied. If the parent has
		// position 10, 20 but no size and the grandparent is 360 by 340, the window takes 10, 20
		// in the first round and 360 by 340 in the second. A missing parent, or one that isn't a
		// window type, ends the walk.
		while (source && std::find(visited.begin(), visited.end(), source) == visited.end() && HasUnsetKey())
		{
			visited.push_back(source);
			for (const char* key : WINDOW_INHERITABLE_KEYS)
				if (!IsKeySet(key))
					CopyKey(key, *source);
			const CString next = source->GetParentName();
			source = next.IsEmpty() ? nullptr : dynamic_cast<const CWindowType*>(types.Find(next));
		}
	}
	// This comes last so that the screen's size replaces both a read and an inherited one; without
	// graphics the size stays as it is.
	if (m_FullScreen && GetGraphics())
	{
		m_Width = GetGraphics()->GetResolution().first;
		m_Height = GetGraphics()->GetResolution().second;
	}
}

// The type's own table wins over the parent's. Just one level is searched, so a gadget of the
// grandparent isn't found. The parent is looked up among the GUI's types, which means that without
// a GUI only the own table counts.
CGuiType* CWindowType::FindChildType(const CString& name, bool ownOnly) const
{
	if (CGuiType* type = m_pChildTypes->Find(name))
		return type;
	if (ownOnly || m_Parent.IsEmpty() || !GetGui())
		return nullptr;
	const auto* parent = dynamic_cast<const CWindowType*>(GetGui()->FindType(m_Parent));
	return parent && parent != this ? parent->m_pChildTypes->Find(name) : nullptr;
}

namespace
{
// Keeps the concrete type so that the creators can return the result directly. Null passes
// through, and without a GUI the object is returned unregistered.
template <class TObject>
TObject* Register(CGui* gui, TObject* object)
{
	if (object && gui)
		gui->AddObject(object);
	return object;
}
} // namespace

CSpriteButton* CWindowType::CreateBackground(const CString& name, C2dObject* parent)
{
	// The cast covers both a missing name and a child of another kind: either gives null, and the
	// creator then returns null. The other per-kind creators rely on the same cast.
	auto* type = dynamic_cast<CButtonType*>(FindChildType(name));
	return type ? Register(GetGui(), type->CreateSpriteButton(parent)) : nullptr;
}

CGuiButton* CWindowType::CreateGuiButton(const CString& name, C2dObject* parent)
{
	auto* type = dynamic_cast<CButtonType*>(FindChildType(name));
	return type ? Register(GetGui(), type->CreateGuiButton(parent, m_Width, m_Height)) : nullptr;
}

CMultiSpriteButton* CWindowType::CreateMultiSpriteButton(const CString& name, C2dObject* parent)
{
	auto* type = dynamic_cast<CButtonType*>(FindChildType(name));
	return type ? Register(GetGui(), type->CreateMultiSpriteButton(parent)) : nullptr;
}

CCheckBox* CWindowType::CreateCheckBox(const CString& name, C2dObject* parent)
{
	auto* type = dynamic_cast<CButtonType*>(FindChildType(name));
	return type ? Register(GetGui(), type->CreateCheckBox(parent, m_Width, m_Height)) : nullptr;
}

CTextBox* CWindowType::CreateTextBox(const CString& name, C2dObject* parent)
{
	auto* type = dynamic_cast<CTextBoxType*>(FindChildType(name));
	return type ? Register(GetGui(), type->CreateTextBox(parent, m_Width, m_Height)) : nullptr;
}

CInstantTextBox* CWindowType::CreateInstantTextBox(const CString& name, C2dObject* parent)
{
	auto* type = dynamic_cast<CInstantTextBoxType*>(FindChildType(name, true));
	return type ? Register(GetGui(), type->CreateInstantTextBox(parent, m_Width, m_Height)) : nullptr;
}

CEditBox* CWindowType::CreateEditBox(const CString& name, C2dObject* parent)
{
	auto* type = dynamic_cast<CEditBoxType*>(FindChildType(name));
	return type ? Register(GetGui(), type->CreateEditBox(parent, m_Width, m_Height)) : nullptr;
}

CIcon* CWindowType::CreateIcon(const CString& name, C2dObject* parent)
{
	auto* type = dynamic_cast<CIconType*>(FindChildType(name));
	return type ? Register(GetGui(), type->CreateIcon(parent, m_Width, m_Height)) : nullptr;
}

CGuiObject* CWindowType::CreateOverlappingBox(const CString& name, C2dObject* parent)
{
	auto* type = dynamic_cast<COverlappingElementsBoxType*>(FindChildType(name));
	if (!type)
		return nullptr;
	// The parent isn't part of what is filled in here, so the box is attached in a separate step
	// once it exists.
	SGuiCreation creation;
	creation.kind = GUI_KIND_OVERLAPPING_ELEMENTS_BOX;
	creation.graphics = GetGraphics();
	creation.gui = GetGui();
	creation.screenWidth = m_Width;
	creation.screenHeight = m_Height;
	CGuiObject* box = Register(GetGui(), type->CreateGuiObject(creation));
	if (box)
		box->AttachTo(parent);
	return box;
}

CScrollbar* CWindowType::CreateScrollbar(const CString& name, C2dObject* parent)
{
	auto* type = dynamic_cast<CScrollbarType*>(FindChildType(name));
	return type ? Register(GetGui(), type->CreateScrollbar(GetGraphics(), GetGui(), parent)) : nullptr;
}

CTooltipButton* CWindowType::CreateTooltipButton(const CString& name)
{
	auto* type = dynamic_cast<CButtonType*>(FindChildType(name));
	return type ? Register(GetGui(), type->CreateTooltipButton(nullptr)) : nullptr;
}

CRepeatButton* CWindowType::CreateRepeatButton(const CString& name)
{
	auto* type = dynamic_cast<CButtonType*>(FindChildType(name));
	return type ? Register(GetGui(), type->CreateRepeatButton(nullptr)) : nullptr;
}

CGuiObject* CWindowType::Create3dButton(const CString& name, C2dObject* parent)
{
	auto* type = dynamic_cast<C3dButtonType*>(FindChildType(name));
	return type ? Register(GetGui(), type->Create3dButton(GetGraphics(), GetGui(), parent)) : nullptr;
}

C3dGuiArea* CWindowType::Create3dGui(const CString& name, C2dObject* parent)
{
	auto* type = dynamic_cast<C3dGuiType*>(FindChildType(name, true));
	return type ? Register(GetGui(), type->Create3dGuiArea(GetGraphics(), GetGui(), parent)) : nullptr;
}

CFixedWindow* CWindowType::CreateChildWindow(const CString& name, C2dObject* parent, CObjectGroup* group)
{
	// The child template builds the window, with this template's size as the area to place it in.
	// CreateWindow doesn't register its result, so that happens here.
	auto* type = dynamic_cast<CWindowType*>(FindChildType(name));
	return type ? Register(GetGui(), type->CreateWindow(group, m_Width, m_Height, parent)) : nullptr;
}

CFixedWindow* CWindowType::CreateWindow(CObjectGroup* group, int parentWidth, int parentHeight,
                                        C2dObject* parentObject)
{
	return new CFixedWindow(this, GetGraphics(), GetGui(), group, parentWidth, parentHeight, parentObject);
}

CGuiObject* CWindowType::CreateGuiObject(const SGuiCreation& creation)
{
	CObjectGroup* group = creation.gui ? &creation.gui->GetRoot() : nullptr;
	if (creation.kind == GUI_KIND_WINDOW)
		return CreateWindow(group, creation.screenWidth, creation.screenHeight, nullptr);
	if (creation.kind == GUI_KIND_CHILD_WINDOW)
	{
		// Inside the parent window when it is one, else on the screen.
		auto* parent = dynamic_cast<CFixedWindow*>(creation.parent);
		// A 360 by 340 parent on a 1024 by 768 screen passes on 360 and 340; without a
		// CFixedWindow as parent, the 1024 and 768 are used.
		if (parent)
			return CreateWindow(group, parent->GetWidth(), parent->GetHeight(), parent->GetRoot());
		return CreateWindow(group, creation.screenWidth, creation.screenHeight, nullptr);
	}
	if (creation.kind == GUI_KIND_SCROLL_WINDOW)
		return new CScrollWindow(this, creation.graphics, creation.gui);
	return nullptr;
}
