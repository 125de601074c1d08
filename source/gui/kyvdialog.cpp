/*
 * Answers where a named window, its gadgets and named positions stand, and gives each dialog its
 * own copy of that layout. Lookups try the entries added by code first, then the types of the
 * current GUI. CKyvDialog asks once, in its constructor, so later changes to the definitions or
 * the screen size do not move an existing dialog.
 */
#include "gui/kyvdialog.h"

#include "gui/buttontype.h"
#include "gui/gui.h"
#include "gui/icon.h"
#include "gui/kyvgui.h"
#include "gui/textboxtype.h"
#include "gui/windowtype.h"

#include <algorithm>
#include <cctype>

namespace
{
// The box of a gadget type: where it stands and how large it is.
bool GetGadgetBox(const CGuiType* type, SGadget& box)
{
	// The first cast that fits decides. A null type fails every cast and returns false, leaving
	// the box untouched. Icons get a size of 0 by 0 here.
	if (const auto* button = dynamic_cast<const CButtonType*>(type))
		box = SGadget{button->GetX(), button->GetY(), button->GetWidth(), button->GetHeight(), CString(), true};
	else if (const auto* edit = dynamic_cast<const CEditBoxType*>(type))
		box = SGadget{edit->GetX(), edit->GetY(), edit->GetWidth(), edit->GetHeight(), CString(), true};
	else if (const auto* text = dynamic_cast<const CTextGadgetType*>(type))
		box = SGadget{text->GetX(), text->GetY(), text->GetMaxWidth(), text->GetMaxHeight(), CString(), true};
	else if (const auto* icon = dynamic_cast<const CIconType*>(type))
		box = SGadget{icon->GetX(), icon->GetY(), 0, 0, CString(), true};
	else if (const auto* window = dynamic_cast<const CWindowType*>(type))
		box = SGadget{window->GetX(), window->GetY(), window->GetWidth(), window->GetHeight(), CString(), true};
	else
		return false;
	return true;
}

bool SameName(const std::string& a, const char* b)
{
	// The lengths are compared first, so std::equal cannot run past the end of b.
	const size_t length = std::char_traits<char>::length(b);
	return a.size() == length && std::equal(a.begin(), a.end(), b, [](char x, char y) {
		       // tolower is undefined for negative values, which a plain char above 127 can be,
		       // hence the casts.
		       return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
	       });
}
} // namespace

CGuiWindowDefinitions& CGuiWindowDefinitions::GetInstance()
{
	static CGuiWindowDefinitions definitions;
	return definitions;
}

void CGuiWindowDefinitions::AddWindow(const CString& name, const SWindowDefinition& definition)
{
	// A second definition of the same name replaces the first.
	m_Windows[name.GetCharPtr()] = definition;
}

const SWindowDefinition* CGuiWindowDefinitions::FindWindow(const CString& name) const
{
	const auto found = m_Windows.find(name.GetCharPtr());
	if (found != m_Windows.end())
		return &found->second;
	const CGui* gui = GetCurrentGui();
	auto* type = gui ? dynamic_cast<CWindowType*>(gui->FindType(name)) : nullptr;
	if (!type)
		return nullptr;
	// Rebuilt on each call, so a changed screen size or GUI type shows in the next answer.
	SWindowDefinition definition;
	const std::pair<int, int> offset = GetOrientationOffset(type->GetOrientation(), m_ScreenWidth, m_ScreenHeight);
	definition.m_X = type->GetX() + offset.first;
	definition.m_Y = type->GetY() + offset.second;
	definition.m_Width = type->GetWidth();
	definition.m_Height = type->GetHeight();
	std::vector<CString> names = type->GetChildrenInOrder();
	// The background is named apart from the children, so it is added to get a box like theirs.
	if (!type->GetBackground().IsEmpty())
		names.push_back(type->GetBackground());
	for (const CString& gadgetName : names)
	{
		SGadget box;
		// Names without a type, or of a kind GetGadgetBox does not know, are left out.
		if (GetGadgetBox(type->FindChildType(gadgetName), box))
			definition.m_Gadgets[gadgetName.GetStdString()] = box;
	}
	// Kept in a map so that a pointer can be returned. It stays valid until Clear, but the next
	// lookup of the same name overwrites what it points to.
	SWindowDefinition& built = m_Built[name.GetCharPtr()];
	built = definition;
	return &built;
}

void CGuiWindowDefinitions::SetPosition(const CString& name, int x, int y)
{
	m_Positions[name.GetCharPtr()] = {x, y};
}

void CGuiWindowDefinitions::GetPosition(const CString& name, int& x, int& y) const
{
	// A position set by code wins over a position type of the same name.
	const auto found = m_Positions.find(name.GetCharPtr());
	if (found != m_Positions.end())
	{
		x = found->second.first;
		y = found->second.second;
		return;
	}
	const CGui* gui = GetCurrentGui();
	const auto* type = gui ? dynamic_cast<const CPositionType*>(gui->FindType(name)) : nullptr;
	x = type ? type->GetX() : 0;
	y = type ? type->GetY() : 0;
}

void CGuiWindowDefinitions::SetScreenSize(int width, int height)
{
	m_ScreenWidth = width;
	m_ScreenHeight = height;
}

void CGuiWindowDefinitions::Clear()
{
	m_Windows.clear();
	m_Built.clear();
	m_Positions.clear();
	// Back to the starting screen size as well, so nothing set earlier affects later lookups.
	m_ScreenWidth = 1024;
	m_ScreenHeight = 768;
}

CKyvDialog::CKyvDialog(CKyvIdler* idler, const CString& windowName) : m_pIdler(idler), m_WindowName(windowName)
{
	if (const SWindowDefinition* definition = CGuiWindowDefinitions::GetInstance().FindWindow(windowName))
	{
		// The defaults keep the definition's place when SetPosition later moves the frame.
		m_Frame.m_X = m_DefaultX = definition->m_X;
		m_Frame.m_Y = m_DefaultY = definition->m_Y;
		m_Frame.m_Width = definition->m_Width;
		m_Frame.m_Height = definition->m_Height;
		m_Gadgets = definition->m_Gadgets;
	}
}

CKyvDialog::~CKyvDialog() = default;

SGadget* CKyvDialog::FindGadget(const char* name)
{
	// An exact match wins over one that differs in case. With gadgets "OK" and "ok", asking for
	// "ok" finds the second, while "Ok" falls to the scan and finds "OK", which sorts first.
	const auto found = m_Gadgets.find(name);
	if (found != m_Gadgets.end())
		return &found->second;
	for (auto& [gadgetName, gadget] : m_Gadgets)
		if (SameName(gadgetName, name))
			return &gadget;
	return nullptr;
}

const SGadget* CKyvDialog::FindGadget(const char* name) const
{
	// Casting const away is harmless here, as the other overload only searches and changes
	// nothing.
	return const_cast<CKyvDialog*>(this)->FindGadget(name);
}
