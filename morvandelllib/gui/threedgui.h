#pragma once
// C3dGuiType: the ".gui" block "threeDguiType" inside a window type, a rectangle of the
// interface in which the game draws by itself (a 3D view inside a window). It keeps a
// size, a position and an orientation that says from which place on the screen the
// position is measured:
//
//     threeDguiType = {
//         name = "preview_area"
//         size = { x = 200 y = 150 }
//         position = { x = 10 y = 20 }
//         orientation = "LOWER_LEFT"
//     }
//
// With the screen resolution W x H, "LOWER_LEFT" places the area at
// (x + W / 2, y + H / 2 - H) and "CENTRE" at (x, 2 H) (below the screen; no screen of
// ours uses it); any other orientation, the empty one and other spellings included,
// places it at (0, 0). Halves drop the remainder. A key other than "name", "size",
// "position" and "orientation" is reported "Unexpected" and skipped. The type takes
// nothing from a parent type.
//
// C3dGuiArea: the area a window builds from the type (Create3dGuiArea). It owns a 2D
// object of its size at its position (CDrawCallbackObject) that calls the drawing
// function the game registered (SetDrawFunction) whenever the graphics draw it, and
// nothing without one. The pointer test finds the area through that object; the input
// that reaches the area while the pointer is over it goes to its observers
// (C3dGuiAreaObserver). The window shows, hides and closes it with its other gadgets.

#include "core/observable.h"
#include "core/string.h"
#include "gui/guiobject.h"
#include "gui/guitype.h"
#include "objects/object2d.h"

#include <utility>

class C2dObject;
class C3dGuiArea;
class CGraphics;
class CGui;

class C3dGuiType : public CGuiType
{
public:
	C3dGuiType(CGraphics* graphics, CGui* gui);
	~C3dGuiType() override;

	void ReadToken(CReader& reader, int key) override;
	// Nothing to take over: the type has no parent.
	void ResolveInheritance(CGuiTypeTable& types) override;
	// Empty: the type has no "parent" key.
	CString GetParentName() const override { return CString(); }
	const char* GetKindName() const override { return "threeDguiType"; }

	// Where an area of this type stands at the resolution of the type's graphics (the
	// given graphics when the type has none; (0, 0) without any).
	std::pair<int, int> GetAreaPosition(CGraphics* graphics) const;
	// The rule itself: where an area of the orientation and position stands at the
	// resolution.
	static std::pair<int, int> PlaceArea(const CString& orientation, std::pair<int, int> position,
	                                     std::pair<int, int> resolution);
	// A new area of this type under the parent object (the caller owns it). The GUI
	// manager argument is not passed on: the area belongs to the type's GUI.
	C3dGuiArea* Create3dGuiArea(CGraphics* graphics, CGui* gui, C2dObject* parent);

	std::pair<int, int> GetPosition() const { return {m_X, m_Y}; }
	std::pair<int, int> GetSize() const { return {m_Width, m_Height}; }
	const CString& GetOrientation() const { return m_Orientation; }

private:
	int m_X = 0;
	int m_Y = 0;
	CString m_Orientation;
	int m_Width = 0;
	int m_Height = 0;
};

// The name the engine's foundation gives the same class.
using CThreeDGuiType = C3dGuiType;

class CDevice;
struct CMatrix4x4;

// The game's drawing inside an area: called with the user value given at registration,
// the graphics, the device and the world matrix of the area's object.
using C3dGuiDrawFunction = void (*)(void* user, CGraphics& graphics, CDevice& device, const CMatrix4x4& world);

// The 2D object of an area: it draws by calling the registered function, and the
// pointer hits it inside its rectangle, the edges included.
class CDrawCallbackObject : public C2dObject
{
public:
	CDrawCallbackObject(int screenWidth, int screenHeight);

	void SetDrawFunction(C3dGuiDrawFunction function, void* user)
	{
		m_Function = function;
		m_pUser = user;
	}
	void SetDrawSize(int width, int height);
	std::pair<int16_t, int16_t> GetDrawSize() const { return {m_Width, m_Height}; }
	void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value) override;
	// 1 inside [left, left + width] x [top, top + height] of the screen position, else 0.
	float HitTest(float x, float y, const CMatrix4x4& view, const CVector3& direction, CVector3* hitPoint,
	              bool orthographic) override;

private:
	C3dGuiDrawFunction m_Function = nullptr;
	void* m_pUser = nullptr;
	int16_t m_Width = 0;
	int16_t m_Height = 0;
};

// Told of the input that reaches an area while the pointer is over it.
class C3dGuiAreaObserver
{
public:
	virtual ~C3dGuiAreaObserver() = default;
	virtual void OnAreaInput(CInputEvent& event, CMouse* mouse) = 0;
};

class C3dGuiAreaClassObservable
{
};
using C3dGuiAreaObservable = CObservable<C3dGuiAreaObserver, C3dGuiAreaClassObservable>;

class C3dGuiArea : public CGuiObject, public C3dGuiAreaObservable
{
public:
	C3dGuiArea(C3dGuiType* type, CGraphics* graphics, C2dObject* parent, int width, int height, int x, int y);
	~C3dGuiArea() override;

	void HandleInput(CInputEvent& event, CMouse* mouse) override;
	void Update(CMouse* mouse) override;
	void Show() override;
	void Hide() override;
	std::pair<int16_t, int16_t> GetPosition() const override;
	int GetId() const override { return -1; }
	// The drawing object moves under the parent, which the area stands in from now on.
	void AttachTo(C2dObject* parent) override;
	// Shows or hides the drawing only.
	void ShowDrawing();
	void HideDrawing();
	// What the area draws (null: nothing).
	void SetDrawFunction(C3dGuiDrawFunction function, void* user);
	CDrawCallbackObject* GetDrawObject() const { return m_pDrawObject; }

	C2dObject* GetParent() const { return m_pParent; }
	CGraphics* GetGraphics() const { return m_pGraphics; }
	int GetX() const { return m_X; }
	int GetY() const { return m_Y; }
	int GetWidth() const { return m_Width; }
	int GetHeight() const { return m_Height; }

private:
	C2dObject* m_pParent;
	CGraphics* m_pGraphics;
	CDrawCallbackObject* m_pDrawObject = nullptr;
	int m_X;
	int m_Y;
	int m_Width;
	int m_Height;
};
