#pragma once
// CUpdateable: an object the current screen updates every frame (a dialog, a pop-up, a
// blinking icon) until it reports that it is done; the screen owns and deletes it.
// While the pointer is over a GUI object, the screen asks its updateables in order
// whether one owns that object and takes the tooltip of the first that does.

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
	virtual bool OwnsGuiObject(const CGuiObject* object) const
	{
		(void)object;
		return false;
	}
	// The tooltip of a GUI object this object owns, filled into the record.
	virtual STooltip GetTooltip(STooltip& tooltip, const CGuiObject* object) const
	{
		(void)object;
		return tooltip;
	}
	// The name of the window type it was built from.
	virtual CString GetWindowName() const { return CString(); }
};
