#pragma once
// C2dObject: a graphical object of the 2D tree (under the graphics object's root or
// overlay root). It sits at (x, y) in pixels from its parent's position, has a size
// that its own hit test uses, may draw under an effect technique, and may carry the
// formatted text its type shows. CChartObject and CLineObject are the chart and line
// objects of the interface; they draw nothing yet.

#include "core/string.h"
#include "objects/objecttype.h"

#include <cstdint>

class CEffect;

class C2dObject : public CGraphicalObject
{
public:
	C2dObject() = default;

	void SetPosition(float x, float y)
	{
		m_X = x;
		m_Y = y;
	}
	float GetX() const { return m_X; }
	float GetY() const { return m_Y; }
	void SetSize(float width, float height)
	{
		m_Width = width;
		m_Height = height;
	}
	float GetWidth() const { return m_Width; }
	float GetHeight() const { return m_Height; }

	// Whether the children are drawn and walked (even when the object itself is hidden).
	bool ShowsChildren() const { return m_ShowsChildren; }
	void SetShowsChildren(bool shows) { m_ShowsChildren = shows; }
	// Counted as under the mouse without a hit test while no GUI object holds the mouse.
	bool TakesMouseWithoutHitTest() const { return m_TakesMouse; }
	void SetTakesMouseWithoutHitTest(bool takes) { m_TakesMouse = takes; }

	// Non-zero when the point (screen pixels) lies on the object: its rectangle at the
	// position the last 2D pass placed it, edges included.
	virtual int HitTest2d(float x, float y) const;
	// The state whose float value the pass hands to Render; 0 here.
	virtual int GetState() const { return 0; }
	// Lets the object pick the name of its current state before it is drawn.
	virtual void UpdateStateName() {}

	// The effect (and its technique) the object draws under, or none.
	void SetEffect(CEffect* effect, const CString& technique)
	{
		m_pEffect = effect;
		m_Technique = technique;
	}
	CEffect* GetEffect() const { return m_pEffect; }
	const CString& GetTechniqueName() const { return m_Technique; }

	// The texts and format values of a text-showing object.
	void SetFormattedText(CGraphics& graphics, const CString& text, const CString& font, const CString& third,
	                      int a, int b, int c, int d, int e, int f);
	const CString& GetText() const { return m_Text; }
	const CString& GetFontName() const { return m_Font; }

	// Unlinks the object from its parent and siblings.
	void Unlink() { Detach(); }

private:
	float m_X = 0.0f;
	float m_Y = 0.0f;
	float m_Width = 0.0f;
	float m_Height = 0.0f;
	bool m_ShowsChildren = true;
	bool m_TakesMouse = false;
	CEffect* m_pEffect = nullptr;
	CString m_Technique;
	CString m_Text;
	CString m_Font;
};

// The chart object of the interface (made by the graphics object; draws nothing yet).
class CChartObject : public C2dObject
{
public:
	CChartObject(uint16_t screenWidth, uint16_t screenHeight, CGraphics* graphics);
};

// The line object of the interface: lines of width 3 (draws nothing yet).
class CLineObject : public C2dObject
{
public:
	CLineObject(uint16_t screenWidth, uint16_t screenHeight, CGraphics* graphics);
	float GetLineWidth() const { return 3.0f; }
};
