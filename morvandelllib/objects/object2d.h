#pragma once
// C2dObject: a graphical object of the 2D tree (under the graphics object's root or
// overlay root). Its world coordinates have their origin at the centre of the screen,
// x to the right and y upwards; its own origin is the bottom-left corner of its
// picture. So a picture of height h whose top-left corner is at screen pixel (x, y) has
// the translation (x - width/2, height/2 - h - y, -1), width x height being the screen
// size when the object was made.
//
// An object is placed in one of three ways:
//   SetScreenPosition({x, y})  absolutely: the world matrix is written at once;
//   SetPosition(&point)        relative to the parent: the local matrix, then
//                              UpdateWorldMatrix;
//   SetPosition(x, y)          as pixels from the parent's top-left corner, placed by
//                              the graphics object's 2D pass every frame.
//
// C2dVisibleObject is a 2D object drawn from a sprite type: its size and its hit test
// come from the type, so that clicks on transparent pixels of a picture miss.
// The pie chart object is CChartObject (piechart.h), the line object CPolylineObject
// (polyline.h).

#include "core/string.h"
#include "objects/objecttype.h"

#include <cstdint>
#include <utility>

class C2dObjectType;
class CEffect;

class C2dObject : public CGraphicalObject
{
public:
	// The screen size placing works with; 0 takes the graphics object's resolution
	// (1024 x 768 without one).
	explicit C2dObject(int screenWidth = 0, int screenHeight = 0);

	// Placing ------------------------------------------------------------------------------
	std::pair<int, int> GetScreenPosition() const override;
	void SetScreenPosition(std::pair<int, int> position) override;
	// The local translation for the point (pixels, as SetScreenPosition); the world
	// matrix follows through UpdateWorldMatrix.
	void SetPosition(const std::pair<int, int>* position);
	// Moves the local matrix by (dx, dy); a positive dy moves the object up the screen.
	void Move(const std::pair<int, int>* offset);
	// The screen pixel of the top-left corner, from the world matrix.
	std::pair<float, float> GetCenter() const override;
	// The screen pixel of the top-left corner as the 2D pass placed the object (where its
	// hit test takes it): the pixel translation of an object placed by pixel offset, else
	// GetCenter.
	virtual std::pair<float, float> GetScreenCorner() const;
	// As GetCenter with the height taken from the packed size's high half.
	std::pair<float, float> GetCenterWithOffset(uint32_t packedSize) const;
	std::pair<int, int> GetScreenSize() const { return {m_ScreenWidth, m_ScreenHeight}; }
	float GetPositionX() const { return m_PositionX; }
	float GetPositionY() const { return m_PositionY; }

	// Pixels from the parent's top-left corner, placed by the 2D pass.
	void SetPosition(float x, float y)
	{
		m_X = x;
		m_Y = y;
		m_PlacedByPass = true;
	}
	float GetX() const { return m_X; }
	float GetY() const { return m_Y; }
	// Whether the 2D pass places the object from its pixel offset (else its world
	// matrix is kept as placed).
	bool IsPlacedByPass() const { return m_PlacedByPass; }
	// The 2D pass's placing of an object placed by pixel offset, at the screen pixel of
	// its top-left corner: plain objects keep the pixel as their translation.
	virtual void PlaceAtPixel(float x, float y) { SetMatrix(CMatrix4x4::Translation(x, y, -1.0f)); }
	// The rectangle of the hit test.
	void SetSize(float width, float height)
	{
		m_HitWidth = static_cast<int16_t>(width);
		m_HitHeight = static_cast<int16_t>(height);
	}
	float GetWidth() const { return m_HitWidth; }
	float GetHeight() const { return m_HitHeight; }

	void SetDepthValue(float depth) override { m_Depth = depth; }
	float GetDepthValue() const { return m_Depth; }
	void SetScale(float scale) override { m_Scale = scale; }
	float GetScale() const override { return m_Scale; }
	bool SetName(const CString& name) override;
	const CString& GetName() const override { return m_Name; }
	bool GetSpecialFlag() const override { return m_SpecialFlag; }

	// Whether the children are drawn and walked (even when the object itself is hidden).
	bool ShowsChildren() const { return m_ShowsChildren; }
	void SetShowsChildren(bool shows)
	{
		if (shows && !m_ShowsChildren)
			WakeAncestors();
		m_ShowsChildren = shows;
	}
	// Counted as under the mouse without a hit test while no GUI object holds the mouse.
	bool TakesMouseWithoutHitTest() const { return m_TakesMouse; }
	void SetTakesMouseWithoutHitTest(bool takes) { m_TakesMouse = takes; }

	// The rectangle test in world units (y negated), edges included: 1 for a hit, else 0.
	float HitTest(float x, float y, const CMatrix4x4& view, const CVector3& direction, CVector3* hitPoint,
	              bool orthographic) override;
	// The 2D pass's test with a screen pixel: non-zero when the point lies on the object.
	// Here the rectangle at the pixel place the pass gave the object, edges included.
	virtual int HitTest2d(float x, float y) const;

	// The texts and format values of a text-showing object.
	void SetFormattedText(CGraphics& graphics, const CString& text, const CString& font, const CString& third,
	                      int a, int b, int c, int d, int e, int f);
	const CString& GetText() const { return m_Text; }
	const CString& GetFontName() const { return m_Font; }

	// Unlinks the object from its parent and siblings.
	void Unlink() { Detach(); }

protected:
	// The world translation for a top-left corner at the screen pixel.
	CMatrix4x4 GetScreenMatrix(int x, int y) const;
	void SetPlacedByPass(bool placed) { m_PlacedByPass = placed; }
	bool m_PlacedAbsolutely = false;

private:
	float m_Depth = 0.0f;
	float m_Scale = 1.0f;
	float m_PositionX = 0.0f;
	float m_PositionY = 0.0f;
	uint16_t m_ScreenWidth;
	uint16_t m_ScreenHeight;
	CString m_Name;
	bool m_SpecialFlag = true;
	int16_t m_HitWidth = 0;
	int16_t m_HitHeight = 0;
	float m_X = 0.0f;
	float m_Y = 0.0f;
	bool m_PlacedByPass = true;
	bool m_ShowsChildren = true;
	bool m_TakesMouse = false;
	CString m_Text;
	CString m_Font;
};

class C2dVisibleObject : public C2dObject
{
public:
	explicit C2dVisibleObject(int screenWidth = 0, int screenHeight = 0);

	// The sprite test with a screen pixel: the type's frame rectangle at the object's
	// corner and scale, then the texel (transparent texels miss). 1 for a hit, else 0.
	float HitTest(float x, float y, const CMatrix4x4& view, const CVector3& direction, CVector3* hitPoint,
	              bool orthographic) override;
	int HitTest2d(float x, float y) const override;
	void SetExtraValue(float value) override { m_ExtraValue = value; }
	float GetExtraValue() const override { return m_ExtraValue; }
	// The texture size of the sprite type.
	std::pair<int16_t, int16_t> GetSize() const override;
	virtual C2dObjectType* GetSpriteType() const = 0;
	// Pictures are drawn in world units: the corner's world translation.
	void PlaceAtPixel(float x, float y) override;
	std::pair<float, float> GetScreenCorner() const override { return GetCenter(); }

private:
	float m_ExtraValue = 0.0f;
	CString m_SecondName;
};

// A picture drawn to a size of its own rather than its texture's (an area or a box built
// of tiles): placed in world units, the size starting at its type's and never below 0,
// and the state that picks the frame.
class C2dSizedObject : public C2dVisibleObject
{
public:
	C2dSizedObject(int screenWidth, int screenHeight, std::pair<int, int> size);
	void SetDrawnSize(int width, int height);
	std::pair<int16_t, int16_t> GetSize() const override;
	void SetState(int state) override { m_State = static_cast<int16_t>(state); }
	int GetState() const override { return m_State; }

protected:
	int m_Width;
	int m_Height;
	int16_t m_State = 1;
};

