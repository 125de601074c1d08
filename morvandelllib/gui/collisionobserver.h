#pragma once
// TCollisionObserver: what the graphics object's hit test notifies: the GUI objects
// register themselves for their 2D objects, for 3D objects to pick, or as observers
// that test the point themselves. A disabled observer is passed over.
//
// The GUI manager's capture flag: while a GUI object holds the mouse (a drag), 2D
// objects that take the mouse without a hit test are not counted as under it.

class CGuiObject;

class TCollisionObserver
{
public:
	virtual ~TCollisionObserver();
	bool IsEnabled() const { return m_Enabled != 0; }
	void SetEnabled(bool enabled) { m_Enabled = enabled ? 1 : 0; }
	// Whether the point (screen pixels) lies on the observer; false here.
	virtual bool ContainsPoint(float x, float y);
	// The observer is under the pointer: it marks itself and becomes its GUI's current
	// hit object.
	virtual void OnMouseOver();
	// The GUI object this observer is, or null for observers of other kinds.
	virtual CGuiObject* GetGuiObject() { return nullptr; }

private:
	unsigned char m_Enabled = 1;
};

bool IsGuiMouseCaptured();
void SetGuiMouseCaptured(bool captured);
