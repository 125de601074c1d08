#include "gui/overlappingboxtype.h"

#include "core/ternary.h"
#include "files/keywords.h"
#include "files/rangecheck.h"
#include "files/reader.h"
#include "gui/gui.h"
#include "gui/overlappingbox.h"

#include <algorithm>
#include <vector>

void COverlappingElementsBoxType::ReadToken(CReader& reader, int key)
{
	CString text;
	if (reader.IsKey(key, "size"))
		ReadIntPointInRange(reader, m_Size.first, m_Size.second, 0, MAX_INTERFACE_SIZE);
	else if (reader.IsKey(key, "position"))
		ReadIntPointInRange(reader, m_Position.first, m_Position.second, -MAX_INTERFACE_POSITION, MAX_INTERFACE_POSITION);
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
	{
		if (reader.ReadInt(m_Spacing))
			m_Spacing = ClampToRange(reader, m_Spacing, -MAX_INTERFACE_SIZE, MAX_INTERFACE_SIZE);
	}
	else if (key == KW_name)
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

const char* const CDropDownMenuType::INHERITABLE_KEYS[3] = {"size", "position", "background"};

CDropDownMenuType::CDropDownMenuType() = default;

CDropDownMenuType::~CDropDownMenuType() = default;

void CDropDownMenuType::ReadToken(CReader& reader, int key)
{
	const STextKey texts[] = {{"parent", &m_Parent},
	                          {"dropDown", &m_DropDown},
	                          {"heading", &m_Heading},
	                          {"orientation", &m_OrientationName}};
	if (ReadTextKey(reader, key, texts))
		return;
	if (reader.IsKey(key, "position"))
		ReadIntPointInRange(reader, m_Position.first, m_Position.second, -MAX_INTERFACE_POSITION, MAX_INTERFACE_POSITION);
	else if (reader.IsKey(key, "priority"))
		reader.ReadFloat(m_Priority);
	else if (key == KW_name)
		CGuiType::ReadToken(reader, key);
	else
		// The menu's nested blocks make nothing here.
		reader.ReportUnexpected();
}

bool CDropDownMenuType::IsKeySet(int key) const
{
	if (key == GetOrAddKeywordId("position"))
		return m_Position.first != 0 && m_Position.second != 0;
	if (key == GetOrAddKeywordId("size"))
		return m_Size.first != 0 && m_Size.second != 0;
	if (key == GetOrAddKeywordId("priority"))
		return m_Priority != 0.0f;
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
		const auto* ancestor = dynamic_cast<const CDropDownMenuType*>(types.Find(m_Parent));
		while (ancestor && std::find(visited.begin(), visited.end(), ancestor) == visited.end())
		{
			visited.push_back(ancestor);
			for (const char* name : INHERITABLE_KEYS)
			{
				const int key = GetOrAddKeywordId(name);
				if (!IsKeySet(key))
					SetKeyValue(key, ancestor->GetKeyValue(key));
			}
			if (AllInheritableSet())
				break;
			const CString& next = ancestor->m_Parent;
			if (next.IsEmpty() || next == GetName())
				break;
			ancestor = dynamic_cast<const CDropDownMenuType*>(types.Find(next));
		}
	}
	// 5.
	m_Orientation = ParseOrientation(m_OrientationName);
}
