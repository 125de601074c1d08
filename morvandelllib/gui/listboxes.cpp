/*
 * Carries out the graphics and GUI calls that the list box templates need, so that their header
 * can do with forward declarations. Most helpers accept a null object and do nothing, which lets a
 * list without a border sprite or graphics use the same code paths. The item list for the standard
 * item class is also instantiated here.
 */
#include "gui/listboxes.h"

#include "graphics/graphics.h"
#include "gui/gui.h"
#include "objects/object2d.h"

namespace ListboxGraphics
{
std::pair<int, int> GetScreenSize(CGraphics* graphics)
{
	// Without graphics a size of 1024 by 768 stands in, so the layout still has a screen to work
	// from.
	return graphics ? graphics->GetResolution() : std::pair<int, int>{1024, 768};
}

C2dObject* CreateBackground(CGraphics* graphics, int screenWidth, int screenHeight)
{
	auto* background = new C2dObject(screenWidth, screenHeight);
	if (graphics)
		graphics->AttachToRoot(background);
	return background;
}

C2dObject* CreateBorder(CGraphics* graphics, const CString& typeName, C2dObject* background, std::pair<int, int> size)
{
	if (!graphics)
		return nullptr;
	C2dObject* border = graphics->CreateSprite(typeName, background, false, CString());
	if (!border)
		return nullptr;
	if (auto* sized = dynamic_cast<C2dSizedObject*>(border))
		sized->SetDrawnSize(size.first, size.second);
	border->SetSize(static_cast<float>(size.first), static_cast<float>(size.second));
	border->SetPosition(0.0f, 0.0f);
	border->SetState(1);
	return border;
}

void Delete(CGraphics* graphics, C2dObject* object)
{
	if (!object)
		return;
	// The rows hanging under the object are the windows' own: they are only unlinked.
	if (graphics && CGraphics::GetInstance() == graphics)
		graphics->RemoveObject(object, false);
	else
		delete object;
}

void SetPosition(C2dObject* object, int x, int y)
{
	if (object)
		object->SetPosition(static_cast<float>(x), static_cast<float>(y));
}

void Show(C2dObject* object, bool shown)
{
	if (!object)
		return;
	if (shown)
		object->Show();
	else
		object->Hide();
}

// Unlinks the object from its old parent first. With a null parent nothing happens, and the object
// stays where it hangs.
void Attach(C2dObject* object, C2dObject* parent)
{
	if (!object || !parent)
		return;
	object->Detach();
	object->AttachToParent(parent);
}

void Detach(C2dObject* object)
{
	if (object)
		object->Detach();
}

std::pair<int, int> GetSize(const C2dObject* object)
{
	// The object must not be null. One non-zero side is enough to use this size; only 0 by 0 falls
	// back to the width and height.
	const std::pair<int16_t, int16_t> size = object->GetSize();
	if (size.first != 0 || size.second != 0)
		return {size.first, size.second};
	return {static_cast<int>(object->GetWidth()), static_cast<int>(object->GetHeight())};
}

void Register(CGui* gui, CGuiObject* object, bool registered)
{
	if (!gui)
		return;
	if (registered)
		gui->RegisterObject(object);
	else
		gui->UnregisterObject(object);
}
} // namespace ListboxGraphics

// The engine's own list of standard items is compiled once here.
template class CSimpleListbox<CStandardlistboxItem>;
