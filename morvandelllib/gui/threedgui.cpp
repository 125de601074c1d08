/*
 * Places a rectangular area on the screen and lets a callback draw into it. The type reads size,
 * position and orientation and works out the corner from the resolution when an area is created.
 * The area then owns a 2D object that sits in the graphics tree, calls the draw function from
 * Render and answers the pointer test. Input arriving while the pointer is over the area goes on
 * to its observers.
 */
#include "gui/threedgui.h"

#include "files/keywords.h"
#include "files/keytable.h"
#include "files/rangecheck.h"
#include "files/reader.h"
#include "graphics/graphics.h"

C3dGuiType::C3dGuiType(CGraphics* graphics, CGui* gui)
{
	SetOwners(graphics, gui);
}

C3dGuiType::~C3dGuiType() = default;

void C3dGuiType::ReadToken(CReader& reader, int key)
{
	using Keys = TKeyTable<C3dGuiType>;
	// The name has its own row because keys outside this table are reported and do not reach the
	// base class.
	static constexpr Keys::Row rows[] = {
	    {KW_name, [](C3dGuiType& type, CReader& reader) { type.CGuiType::ReadToken(reader, KW_name); }},
	    {"size", Keys::Point<&C3dGuiType::m_Width, &C3dGuiType::m_Height, 0, MAX_INTERFACE_SIZE>},
	    {"position", Keys::Point<&C3dGuiType::m_X, &C3dGuiType::m_Y, -MAX_INTERFACE_POSITION, MAX_INTERFACE_POSITION>},
	    {"orientation", Keys::Value<&C3dGuiType::m_Orientation>},
	};
	if (!Keys::Read(reader, key, *this, rows))
		reader.ReportUnexpected();
}

void C3dGuiType::ResolveInheritance(CGuiTypeTable&)
{
}

std::pair<int, int> C3dGuiType::GetAreaPosition(CGraphics* graphics) const
{
	// The type's own graphics come before the argument; with neither, the area is placed for a
	// resolution of 0 by 0.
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
	// At 1024 by 768 a position of (10, 20) gives x = 10 + 512 = 522 and y = 20 + 384 - 768 =
	// -364. An orientation that matches neither name gives (0, 0), whatever the position.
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

CDrawCallbackObject::CDrawCallbackObject(int screenWidth, int screenHeight) : C2dObject(screenWidth, screenHeight)
{
}

void CDrawCallbackObject::SetDrawSize(int width, int height)
{
	m_Width = static_cast<int16_t>(width);
	m_Height = static_cast<int16_t>(height);
	SetSize(static_cast<float>(width), static_cast<float>(height));
}

void CDrawCallbackObject::Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float)
{
	// Until a function is set the object draws nothing. The user pointer is passed back untouched.
	if (m_Function)
		m_Function(m_pUser, graphics, device, world);
}

float CDrawCallbackObject::HitTest(float x, float y, const CMatrix4x4&, const CVector3&, CVector3*, bool)
{
	// The flat box test decides alone; the ray arguments are ignored and the output vector is not
	// written.
	return HitTest2d(x, y) != 0 ? 1.0f : 0.0f;
}

C3dGuiArea::C3dGuiArea(C3dGuiType* type, CGraphics* graphics, C2dObject* parent, int width, int height, int x,
                       int y)
    : CGuiObject(type, type ? type->GetGui() : nullptr), m_pParent(parent), m_pGraphics(graphics), m_X(x), m_Y(y),
      m_Width(width), m_Height(height)
{
	const std::pair<int, int> screen = graphics ? graphics->GetResolution() : std::pair<int, int>{1024, 768};
	m_pDrawObject = new CDrawCallbackObject(screen.first, screen.second);
	// With neither a parent nor graphics the object belongs to no tree until AttachTo gives it a
	// parent.
	if (parent)
		m_pDrawObject->AttachToParent(parent);
	else if (graphics)
		graphics->AttachToRoot(m_pDrawObject);
	m_pDrawObject->SetDrawSize(width, height);
	m_pDrawObject->SetPosition(static_cast<float>(x), static_cast<float>(y));
	// The pointer test reports the area when the pointer is over its object.
	if (graphics)
		graphics->AddCollisionEntry(m_pDrawObject, this);
	m_pDrawObject->Show();
}

C3dGuiArea::~C3dGuiArea()
{
	m_pDrawObject->Hide();
	m_pDrawObject->Detach();
	// The collision entry refers to this area, so it is removed before the object is given up. If
	// the graphics are no longer the current instance, they are not touched and the area deletes
	// the object itself.
	if (m_pGraphics && CGraphics::GetInstance() == m_pGraphics)
	{
		m_pGraphics->RemoveCollisionEntry(m_pDrawObject, this);
		m_pGraphics->RemoveObject(m_pDrawObject, false);
	}
	else
		delete m_pDrawObject;
	m_pDrawObject = nullptr;
}

void C3dGuiArea::HandleInput(CInputEvent& event, CMouse* mouse)
{
	if (!IsPointerOverNow())
		return;
	ForEachObserver([&](C3dGuiAreaObserver* observer) { observer->OnAreaInput(event, mouse); });
}

void C3dGuiArea::Update(CMouse*)
{
}

void C3dGuiArea::Show()
{
	m_pDrawObject->Show();
	SetShown(true);
}

void C3dGuiArea::Hide()
{
	m_pDrawObject->Hide();
	SetShown(false);
}

void C3dGuiArea::AttachTo(C2dObject* parent)
{
	// The old tie is cut first. A null parent leaves the object in no tree; it does not go back to
	// the root.
	m_pDrawObject->Detach();
	if (parent)
		m_pDrawObject->AttachToParent(parent);
	m_pParent = parent;
}

void C3dGuiArea::ShowDrawing()
{
	// Unlike Show, this leaves the gadget's own shown flag alone and switches the drawing only.
	m_pDrawObject->Show();
}

void C3dGuiArea::HideDrawing()
{
	m_pDrawObject->Hide();
}

void C3dGuiArea::SetDrawFunction(C3dGuiDrawFunction function, void* user)
{
	m_pDrawObject->SetDrawFunction(function, user);
}

std::pair<int16_t, int16_t> C3dGuiArea::GetPosition() const
{
	return {static_cast<int16_t>(m_X), static_cast<int16_t>(m_Y)};
}
