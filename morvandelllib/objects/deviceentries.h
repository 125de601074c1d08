#pragma once
// The entries of the graphics object's lists that connect drawn objects with the GUI
// objects that own them: the table of GUI objects (CGuiObjectEntry), the hit-test list
// of (GUI object, 2D graphic) pairs (CGuiGraphicEntry) and the pick list of (GUI
// object, 3D object) pairs (CPickEntry). Entries are small values that point at what
// they connect without owning it; finding and removing one goes by equality, so that an
// entry made anew from the same pointers finds the one in a list.

class CGraphicalObject;
class CInputEvent;
class CMouse;
class TCollisionObserver;

class CObserverEntry
{
public:
	explicit CObserverEntry(TCollisionObserver* observer) : m_pObserver(observer) {}
	CObserverEntry(const CObserverEntry&) = default;
	CObserverEntry& operator=(const CObserverEntry&) = default;
	virtual ~CObserverEntry() = default;

	// The drawn object of the entry; none here.
	virtual CGraphicalObject* GetGraphic() const { return nullptr; }
	TCollisionObserver* GetObserver() const { return m_pObserver; }
	// The held GUI object is under the pointer.
	void NotifyMouseOver() const;
	// Whether the held GUI object takes the screen point by its own test.
	bool IsCustomWidget(float x, float y) const;
	// Hands the event to the held GUI object's HandleInput (nothing for an observer that
	// is no GUI object).
	void ForwardInput(CInputEvent& event, CMouse* mouse) const;

protected:
	TCollisionObserver* m_pObserver;
};

// An entry of the table of GUI objects: equal when it holds the same GUI object.
class CGuiObjectEntry : public CObserverEntry
{
public:
	explicit CGuiObjectEntry(TCollisionObserver* observer) : CObserverEntry(observer) {}
	bool operator==(const CGuiObjectEntry& other) const { return m_pObserver == other.m_pObserver; }
};

// An entry of the hit-test list: equal when both the GUI object and the graphic match.
class CGuiGraphicEntry : public CObserverEntry
{
public:
	CGuiGraphicEntry(TCollisionObserver* observer, CGraphicalObject* graphic)
	    : CObserverEntry(observer), m_pGraphic(graphic)
	{
	}
	CGraphicalObject* GetGraphic() const override { return m_pGraphic; }
	bool operator==(const CGuiGraphicEntry& other) const
	{
		return m_pObserver == other.m_pObserver && m_pGraphic == other.m_pGraphic;
	}

private:
	CGraphicalObject* m_pGraphic;
};

// An entry of the pick list: equal when both the GUI object and the 3D object match.
class CPickEntry
{
public:
	CPickEntry(TCollisionObserver* guiObject, CGraphicalObject* object) : m_pGuiObject(guiObject), m_pObject(object) {}
	CPickEntry(const CPickEntry&) = default;
	CPickEntry& operator=(const CPickEntry&) = default;
	virtual ~CPickEntry() = default;
	virtual CGraphicalObject* GetGraphic() const { return m_pObject; }
	CGraphicalObject* GetPickObject() const { return m_pObject; }
	TCollisionObserver* GetGuiObject() const { return m_pGuiObject; }
	bool operator==(const CPickEntry& other) const
	{
		return m_pGuiObject == other.m_pGuiObject && m_pObject == other.m_pObject;
	}

private:
	TCollisionObserver* m_pGuiObject;
	CGraphicalObject* m_pObject;
};
