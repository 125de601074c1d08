#include "gui/icon.h"

#include "files/rangecheck.h"
#include "files/reader.h"
#include "graphics/graphics.h"
#include "gui/gui.h"
#include "objects/object2d.h"

CIcon::CIcon(CGuiType* type, CGraphics* graphics, CGui* gui, C2dObject* parent, const SIconSetup& setup)
    : CDrawnButton(type, gui, graphics), m_Orientation(setup.orientation), m_WindowWidth(setup.windowWidth),
      m_WindowHeight(setup.windowHeight)
{
	if (graphics && !setup.sprite.IsEmpty())
		SetGraphic(graphics->CreateSprite(setup.sprite, parent, false, CString()));
	if (GetGraphic())
	{
		GetGraphic()->SetScale(setup.scale);
		GetGraphic()->Hide();
	}
	SetScreenPosition(setup.x, setup.y);
}

void CIcon::SetScreenPosition(int x, int y)
{
	SetStoredPosition(x, y);
	const std::pair<int, int> offset = GetOrientationOffset(m_Orientation, m_WindowWidth, m_WindowHeight);
	PlaceGraphic(x + offset.first, y + offset.second);
}

void CIcon::SetId(int frame)
{
	m_Frame = frame;
	if (GetGraphic())
		GetGraphic()->SetState(frame);
}

void CIcon::UpdateGraphic(CMouse*)
{
	// The icon keeps its frame whatever its button state.
}

void CIconType::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "spriteType") || reader.IsKey(key, "buttonMesh"))
		reader.ReadString(m_Sprite);
	else if (reader.IsKey(key, "3dposition"))
	{
		if (reader.ReadVector3(m_Position3d))
			m_Is2d = false;
	}
	else if (reader.IsKey(key, "position"))
	{
		if (ReadIntPointInRange(reader, m_X, m_Y, -MAX_INTERFACE_POSITION, MAX_INTERFACE_POSITION))
			m_Is2d = true;
	}
	else if (reader.IsKey(key, "scale"))
		reader.ReadFloat(m_Scale);
	else if (reader.IsKey(key, "orientation"))
	{
		CString name;
		if (reader.ReadString(name))
			m_Orientation = ParseOrientation(name);
	}
	else if (reader.IsKey(key, "frame"))
	{
		if (reader.ReadInt(m_Frame))
			m_Frame = ClampToRange(reader, m_Frame, 0, MAX_INTERFACE_FRAMES - 1);
	}
	else if (reader.IsKey(key, "rotation"))
		reader.ReadFloat(m_Rotation);
	else
		CGuiType::ReadToken(reader, key);
}

CIcon* CIconType::CreateIcon(C2dObject* parent, int windowWidth, int windowHeight)
{
	if (!m_Is2d)
		return nullptr;
	SIconSetup setup;
	setup.sprite = m_Sprite;
	setup.x = m_X;
	setup.y = m_Y;
	setup.scale = m_Scale;
	setup.orientation = m_Orientation;
	setup.windowWidth = windowWidth;
	setup.windowHeight = windowHeight;
	setup.rotation = m_Rotation;
	CIcon* icon = new CIcon(this, GetGraphics(), GetGui(), parent, setup);
	icon->SetId(m_Frame);
	return icon;
}

CGuiObject* CIconType::CreateGuiObject(const SGuiCreation& creation)
{
	if (creation.kind != GUI_KIND_ICON)
		return nullptr;
	return CreateIcon(nullptr, creation.screenWidth, creation.screenHeight);
}
