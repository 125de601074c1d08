#include "gui/overlappingboxtype.h"

#include "core/ternary.h"
#include "files/reader.h"
#include "gui/gui.h"
#include "gui/overlappingbox.h"

#include <algorithm>
#include <vector>

void COverlappingElementsBoxType::ReadToken(CReader& reader, int key)
{
	CString text;
	if (reader.IsKey(key, "size"))
		reader.ReadIntPoint(m_Size.first, m_Size.second);
	else if (reader.IsKey(key, "position"))
		reader.ReadIntPoint(m_Position.first, m_Position.second);
	else if (reader.IsKey(key, "format"))
	{
		reader.ReadString(text);
		if (text.EqualsNoCase("centre") || text.EqualsNoCase("center"))
			m_Format = COverlappingElementsBox::ALIGN_CENTRE;
		else if (text.EqualsNoCase("right"))
			m_Format = COverlappingElementsBox::ALIGN_RIGHT;
		else
			m_Format = COverlappingElementsBox::ALIGN_LEFT;
	}
	else if (reader.IsKey(key, "parent"))
		reader.ReadString(m_Parent);
	else if (reader.IsKey(key, "orientation"))
	{
		reader.ReadString(text);
		m_Orientation = ParseOrientation(text);
	}
	else if (reader.IsKey(key, "spacing"))
		reader.ReadInt(m_Spacing);
	else
		CGuiType::ReadToken(reader, key);
}

CGuiObject* COverlappingElementsBoxType::CreateGuiObject(const SGuiCreation& creation)
{
	if (creation.kind != GUI_KIND_OVERLAPPING_ELEMENTS_BOX)
		return nullptr;
	COverlappingElementsBox::SLayout layout;
	layout.position = m_Position;
	layout.width = m_Size.first;
	layout.alignment = m_Format;
	layout.orientation = m_Orientation;
	layout.spacing = m_Spacing;
	layout.windowSize = {creation.screenWidth, creation.screenHeight};
	CGraphics* graphics = creation.graphics ? creation.graphics : creation.gui ? creation.gui->GetGraphics() : nullptr;
	auto* box = new COverlappingElementsBox(graphics, creation.gui, this, layout);
	box->SetName(GetName());
	return box;
}

void CDropDownMenuType::ReadToken(CReader& reader, int key)
{
	const STextKey texts[] = {
	    {"parent", &m_Parent}, {"dropDown", &m_DropDown}, {"heading", &m_Heading}, {"orientation", &m_Orientation}};
	if (ReadTextKey(reader, key, texts))
		return;
	if (reader.IsKey(key, "position"))
	{
		reader.ReadIntPoint(m_Position.first, m_Position.second);
		m_PositionSet = true;
	}
	else if (reader.IsKey(key, "priority"))
	{
		reader.ReadFloat(m_Priority);
		m_PrioritySet = true;
	}
	else
		// Nested blocks (the menu's parts) and other keys are passed over.
		CGuiType::ReadToken(reader, key);
}

void CDropDownMenuType::ResolveInheritance(CGuiTypeTable& types)
{
	std::vector<const CDropDownMenuType*> visited{this};
	const auto* source = m_Parent.IsEmpty() ? nullptr : dynamic_cast<const CDropDownMenuType*>(types.Find(m_Parent));
	while (source && std::find(visited.begin(), visited.end(), source) == visited.end())
	{
		visited.push_back(source);
		if (!m_PositionSet && source->m_PositionSet)
		{
			m_Position = source->m_Position;
			m_PositionSet = true;
		}
		if (!m_PrioritySet && source->m_PrioritySet)
		{
			m_Priority = source->m_Priority;
			m_PrioritySet = true;
		}
		for (auto [mine, theirs] : {std::pair{&m_DropDown, &source->m_DropDown}, std::pair{&m_Heading, &source->m_Heading},
		                            std::pair{&m_Orientation, &source->m_Orientation}})
			if (mine->IsEmpty())
				*mine = *theirs;
		source = source->m_Parent.IsEmpty() ? nullptr : dynamic_cast<const CDropDownMenuType*>(types.Find(source->m_Parent));
	}
}
