#pragma once
// CPolylineObject: a connected line through screen points (absolute pixels, whatever
// the object's place in the tree), in one colour and a width (3 at first), drawn with
// the graphics' line drawer. The graphics make it (CreatePolylineObject) and attach it;
// the game adds the points. It holds as many points as it is given: the array grows.

#include "core/color.h"
#include "graphics/graphics.h"
#include "graphics/linedrawer.h"
#include "objects/object2d.h"

#include <memory>
#include <vector>

class CPolylineObject : public C2dVisibleObject, public CLostDeviceInterface
{
public:
	static constexpr float DEFAULT_WIDTH = 3.0f;
	// The points an object holds before its array grows.
	static constexpr int RESERVED_POINTS = 500;

	CPolylineObject(uint16_t screenWidth, uint16_t screenHeight, CGraphics* graphics);
	~CPolylineObject() override;
	CPolylineObject(const CPolylineObject&) = delete;
	CPolylineObject& operator=(const CPolylineObject&) = delete;

	void AddPoint(int x, int y);
	void ClearPoints() { m_PointCount = 0; }
	int GetPointCount() const { return m_PointCount; }
	const CLineDrawer::SPoint& GetPoint(int index) const { return m_Points[static_cast<size_t>(index)]; }
	void SetLineWidth(float width);
	float GetLineWidth() const { return m_LineWidth; }
	// The line's colour (the flag is kept with it).
	void SetLineColor(float red, float green, float blue, float alpha, bool flag);
	// The colour as one ARGB value.
	uint32_t GetArgb() const;

	void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value) override;
	void SetState(int) override {}
	int GetState() const override { return 0; }
	void UpdateBeforeRender() override {}
	// The points are absolute: the 2D pass does not move them.
	void PlaceAtPixel(float, float) override {}
	std::pair<int16_t, int16_t> GetSize() const override { return m_Size; }
	C2dObjectType* GetSpriteType() const override { return nullptr; }
	CLineDrawer& GetLineDrawer() { return m_Line; }

	void OnLostDevice() override { m_Line.OnLostDevice(); }
	void OnResetDevice() override { m_Line.OnResetDevice(); }

private:
	CGraphics* m_pGraphics;
	CLineDrawer m_Line;
	std::vector<CLineDrawer::SPoint> m_Points;
	int m_PointCount = 0;
	CColor m_LineColor;
	bool m_ColorFlag = false;
	float m_LineWidth = DEFAULT_WIDTH;
	std::pair<int16_t, int16_t> m_Size;
};

// The name the interface code gives the same class.
using CLineObject = CPolylineObject;
