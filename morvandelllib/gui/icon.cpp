/*
 * Builds icons from their type's keywords and draws them at an anchor inside the parent's area.
 * CIconType::ReadToken fills the type, CreateIcon copies its values into an SIconSetup, and the
 * CIcon constructor makes the sprite and places it. SetId and SetPicture later change the frame or
 * the sprite.
 */
#include "gui/icon.h"

#include "files/keytable.h"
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
	// An icon with an empty sprite name has no graphic from here, so later methods test for one
	// too.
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
	// The stored position stays relative to the anchor; only the graphic gets the offset. With
	// ORIENTATION_UPPER_RIGHT in a window 800 wide, x = -20 puts the graphic at 780.
	const std::pair<int, int> offset = GetOrientationOffset(m_Orientation, m_WindowWidth, m_WindowHeight);
	PlaceGraphic(x + offset.first, y + offset.second);
}

void CIcon::SetId(int frame)
{
	m_Frame = frame;
	if (GetGraphic())
		GetGraphic()->SetState(frame);
}

bool CIcon::SetPicture(const CString& textureFile, const CString& spriteType)
{
	CGraphics* graphics = GetGraphics();
	if (!graphics || !GetGraphic())
		return false;
	C2dObject* picture =
	    graphics->CreateTexturedSprite(spriteType, textureFile, dynamic_cast<C2dObject*>(GetGraphic()->GetParent()));
	if (!picture)
		return false;
	// A refused picture is removed again here, since the icon did not take it over.
	if (!ReplaceSprite(picture))
	{
		graphics->RemoveObject(picture, false);
		return false;
	}
	return true;
}

void CIcon::UpdateGraphic(CMouse*)
{
	// The icon keeps its frame whatever its button state.
}

void CIconType::ReadToken(CReader& reader, int key)
{
	using Keys = TKeyTable<CIconType>;
	static constexpr Keys::Row rows[] = {
	    {"spriteType", Keys::Value<&CIconType::m_Sprite>},
	    {"buttonMesh", Keys::Value<&CIconType::m_Sprite>},
	    {"3dposition",
	     [](CIconType& type, CReader& reader) {
		     // The last position key read successfully decides between 3D and 2D; a failed read
		     // leaves the flag as it was.
		     if (reader.ReadVector3(type.m_Position3d))
			     type.m_Is2d = false;
	     }},
	    {"position",
	     [](CIconType& type, CReader& reader) {
		     if (ReadIntPointInRange(reader, type.m_X, type.m_Y, -MAX_INTERFACE_POSITION, MAX_INTERFACE_POSITION))
			     type.m_Is2d = true;
	     }},
	    {"scale", Keys::Value<&CIconType::m_Scale>},
	    {"orientation",
	     [](CIconType& type, CReader& reader) {
		     CString name;
		     if (reader.ReadString(name))
			     type.m_Orientation = ParseOrientation(name);
	     }},
	    {"frame", Keys::IntInRange<&CIconType::m_Frame, 0, MAX_INTERFACE_FRAMES - 1>},
	    {"rotation", Keys::Value<&CIconType::m_Rotation>},
	};
	if (!Keys::Read(reader, key, *this, rows))
		CGuiType::ReadToken(reader, key);
}

CIcon* CIconType::CreateIcon(C2dObject* parent, int windowWidth, int windowHeight)
{
	// A type placed in 3D makes no icon here, so callers must expect null.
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
	// Without a parent object, the screen's size serves as the area for the anchor.
	return CreateIcon(nullptr, creation.screenWidth, creation.screenHeight);
}
