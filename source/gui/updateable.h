#pragma once
// CUpdateable: an object the current screen updates every frame (a dialog, a pop-up, a
// blinking icon) until it reports that it is done; the screen owns and deletes it.

#include "core/string.h"
#include "messages/messagetext.h"

class CGuiObject;

class CUpdateable
{
public:
	virtual ~CUpdateable();
	// False once the object has finished; the screen then deletes it.
	virtual bool Update() = 0;
	// Whether the GUI object belongs to this object (a gadget of its window).
	virtual bool OwnsObject(const CGuiObject* object) const
	{
		(void)object;
		return false;
	}
	// The tooltip of what lies under the mouse in this object; empty for none.
	virtual STooltip GetTooltip() const { return STooltip(); }
	// The name of the window definition it was built from.
	virtual CString GetWindowName() const { return CString(); }
};
