#include "gui/threedgui.h"

#include "files/keywords.h"
#include "files/reader.h"
#include "graphics/graphics.h"

C3dGuiType::C3dGuiType(CGraphics* graphics, CGui* gui)
{
	SetOwners(graphics, gui);
}

C3dGuiType::~C3dGuiType() = default;

void C3dGuiType::ReadToken(CReader& reader, int key)
{
	if (key == KW_name)
		CGuiType::ReadToken(reader, key);
	else if (reader.IsKey(key, "size"))
		reader.ReadIntPoint(m_Width, m_Height);
	else if (reader.IsKey(key, "position"))
		reader.ReadIntPoint(m_X, m_Y);
	else if (reader.IsKey(key, "orientation"))
		reader.ReadString(m_Orientation);
	else
		reader.ReportUnexpected();
}

void C3dGuiType::ResolveInheritance(CGuiTypeTable&)
{
}

std::pair<int, int> C3dGuiType::GetAreaPosition(CGraphics* graphics) const
{
	CGraphics* source = GetGraphics() ? GetGraphics() : graphics;
	const std::pair<int, int> resolution = source ? source->GetResolution() : std::pair<int, int>{0, 0};
	return PlaceArea(m_Orientation, {m_X, m_Y}, resolution);
}

std::pair<int, int> C3dGuiType::PlaceArea(const CString& orientation, std::pair<int, int> position,
                                          std::pair<int, int> resolution)
{
	const int width = resolution.first;
	const int height = resolution.second;
	// Whole and case-sensitive.
	const std::string& text = orientation.GetStdString();
	if (text == "LOWER_LEFT")
		return {position.first + width / 2, position.second + height / 2 - height};
	if (text == "CENTRE")
		return {position.first, 2 * height};
	return {0, 0};
}

C3dGuiArea* C3dGuiType::Create3dGuiArea(CGraphics* graphics, CGui*, C2dObject* parent)
{
	const std::pair<int, int> position = GetAreaPosition(graphics);
	return new C3dGuiArea(this, graphics, parent, m_Width, m_Height, position.first, position.second);
}

C3dGuiArea::C3dGuiArea(C3dGuiType* type, CGraphics* graphics, C2dObject* parent, int width, int height, int x,
                       int y)
    : CGuiObject(type, type ? type->GetGui() : nullptr), m_pParent(parent), m_pGraphics(graphics), m_X(x), m_Y(y),
      m_Width(width), m_Height(height)
{
}

C3dGuiArea::~C3dGuiArea() = default;

void C3dGuiArea::HandleInput(CInputEvent&, CMouse*)
{
}

void C3dGuiArea::Update(CMouse*)
{
}

std::pair<int16_t, int16_t> C3dGuiArea::GetPosition() const
{
	return {static_cast<int16_t>(m_X), static_cast<int16_t>(m_Y)};
}
