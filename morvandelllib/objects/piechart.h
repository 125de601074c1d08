#pragma once
// CChartObject: a pie chart, a filled ellipse of two radii divided into coloured slices
// whose sizes are the shares of its entries, walked counter-clockwise from east in 100
// segments (one per percent point); each slice is a triangle fan in its colour.
// Normalising turns the values into percentages that add up to 100 (the last entry
// takes what the rounding left); values that sum to 0 have no shares, so they are kept
// as they are and nothing is drawn. FindSlice tells which entry lies under a point.
//
// CPieChartType: the "PieChartType" block, which only gives the charts its objects
// have their size (a square of "size" pixels).

#include "core/color.h"
#include "graphics/graphics.h"
#include "objects/object2d.h"

#include <array>
#include <vector>

class CPieChartType;

class CChartObject : public C2dVisibleObject, public CLostDeviceInterface
{
public:
	struct SEntry
	{
		int value = 0;
		CColor color;
		int index = 0;
	};
	// An entry as the game hands it: the value and the colour (with its flag).
	struct SInputEntry
	{
		int value = 0;
		float red = 1.0f, green = 1.0f, blue = 1.0f, alpha = 1.0f;
		bool flag = false;
	};
	static constexpr int SEGMENTS = 100;

	CChartObject(uint16_t screenWidth, uint16_t screenHeight, CGraphics* graphics, CPieChartType* type = nullptr);

	void SetEntries(const std::vector<SInputEntry>& entries, bool normalise);
	void SetEntriesFrom(const std::vector<SEntry>& entries, bool normalise);
	void Normalise(bool normalise);
	const std::vector<SEntry>& GetEntries() const { return m_Entries; }
	// The entry whose slice lies under the screen point: its list index and value.
	bool FindSlice(int x, int y, int& index, int& value) const;
	// The pie's centre in screen pixels.
	std::pair<float, float> GetPieCenter() const;

	void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value) override;
	float HitTest(float x, float y, const CMatrix4x4& view, const CVector3& direction, CVector3* hitPoint,
	              bool orthographic) override;
	int HitTest2d(float x, float y) const override;
	void SetState(int) override {}
	int GetState() const override { return 0; }
	void UpdateBeforeRender() override {}
	// The two radii.
	std::pair<int16_t, int16_t> GetSize() const override { return {m_RadiusX, m_RadiusY}; }
	void SetBorderStart(int, int) override {}
	void SetBorderEnd(int, int) override {}
	// The radii packed: x in the low 16 bits, y in the high.
	void SetFrame(int frame) override;
	C2dObjectType* GetSpriteType() const override { return nullptr; }
	CPieChartType* GetPieType() const { return m_pPieType; }

private:
	struct SVertex
	{
		float x, y, z;
		uint32_t color;
	};
	void DrawFan(CDevice& device, int count) const;

	std::vector<SEntry> m_Entries;
	int16_t m_RadiusX = 0;
	int16_t m_RadiusY = 0;
	bool m_Undefined = false;  // normalised values that summed to 0
	CGraphics* m_pGraphics;
	CPieChartType* m_pPieType;
	std::array<SVertex, SEGMENTS + 3> m_Fan{};
};

class CPieChartType : public C2dObjectType
{
public:
	explicit CPieChartType(CGraphics* graphics = nullptr) : m_pGraphics(graphics) {}

	const char* GetKindName() const override { return "PieChartType"; }
	void ReadToken(CReader& reader, int key) override;
	void Load(CGraphics&) override {}
	void Unload(CGraphics&) override {}
	bool HitTestFrame(int, int, int, int, float) const override { return false; }
	// A chart of size x size.
	C2dObject* Create2dInstance(CGraphics& graphics, int screenWidth, int screenHeight) override;
	int GetChartSize() const { return m_Size; }

private:
	CGraphics* m_pGraphics;
	int m_Size = 0;
};
