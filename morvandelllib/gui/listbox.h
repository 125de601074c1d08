#pragma once
// CGuiListbox: the list box gadget made by a list box type. For now it keeps what its
// type hands it (name, scroll bar type, borders, offset, orientation, position and
// size) and draws nothing; rows, scrolling and selection build on these.

#include "gui/guiobject.h"

class CGuiListboxType;

class CGuiListbox : public CGuiObject
{
public:
	CGuiListbox(CGuiListboxType* type, CGui* gui, CGuiObject* parent, const CString& name,
	            const CString& scrollbarType, int borderX, int borderY, int offsetX, int offsetY, int orientation,
	            int x, int y, int width, int height);

	void HandleInput(CInputEvent&, CMouse*) override {}
	void Update(CMouse*) override {}
	void Show() override { SetShown(true); }
	void Hide() override { SetShown(false); }
	std::pair<int16_t, int16_t> GetPosition() const override
	{
		return {static_cast<int16_t>(m_X), static_cast<int16_t>(m_Y)};
	}

	CGuiObject* GetParent() const { return m_pParent; }
	const CString& GetScrollbarType() const { return m_ScrollbarType; }
	std::pair<int, int> GetBorder() const { return {m_BorderX, m_BorderY}; }
	std::pair<int, int> GetOffset() const { return {m_OffsetX, m_OffsetY}; }
	int GetOrientation() const { return m_Orientation; }
	std::pair<int, int> GetSize() const { return {m_Width, m_Height}; }

private:
	CGuiObject* m_pParent;
	CString m_ScrollbarType;
	int m_BorderX, m_BorderY;
	int m_OffsetX, m_OffsetY;
	int m_Orientation;
	int m_X, m_Y;
	int m_Width, m_Height;
};
