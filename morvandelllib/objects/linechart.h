#pragma once
// Line and bar charts drawn on the graphics card. A chart keeps its values as (r, g, b,
// height) vectors, heights as shares of its maximum (100 unless set); at draw time the
// vectors go to the chart's effect as a constant array with the chart's screen
// rectangle, and the vertex shader places every vertex of a shared, fixed set that
// only numbers the points or bars:
//
//     LineChartType = { name = "GFX_ledger_line" size = { x = 300 y = 120 } linewidth = 2 }
//     BarChartType = { name = "GFX_ledger_bars" size = { x = 300 y = 120 } }
//
// A line chart joins up to MAX_POINTS values (n values, n - 1 segments of two
// triangles, none for one value); a bar chart draws up to MAX_BARS bars, each
// stretched to 1/n of the width and growing up from the bottom edge. Longer arrays are
// cut to the first MAX_POINTS or MAX_BARS values. The effects are
// "gfx/FX/linechart.fx" and "gfx/FX/barchart.fx" unless "effectFile" names another.

#include "core/color.h"
#include "core/fixedpoint.h"
#include "graphics/mathtypes.h"
#include "objects/object2d.h"
#include "objects/objecttype.h"

#include <array>
#include <utility>
#include <vector>

class CEffect;
class CGraphics;

// What the charts of one kind share: the size, the effect file, the fixed vertices.
class CChartType : public C2dObjectType
{
public:
	CChartType(CGraphics* graphics, const char* kind, const char* effectKey, const char* effectFile);

	const char* GetKindName() const override { return m_Kind; }
	void ReadToken(CReader& reader, int key) override;
	void Load(CGraphics& graphics) override;
	void Unload(CGraphics& graphics) override;
	// Charts are never hit through their type.
	bool HitTestFrame(int, int, int, int, float) const override { return false; }

	std::pair<int, int> GetChartSize() const { return {m_Width, m_Height}; }
	const CString& GetEffectFile() const { return m_EffectFile; }
	CEffect* GetEffect() const { return m_pEffect; }
	// (size y << 16) | size x.
	int GetPackedSize() const { return (m_Height << 16) | (m_Width & 0xFFFF); }

protected:
	CGraphics* m_pGraphics;

private:
	const char* m_Kind;
	const char* m_EffectKey;
	CString m_EffectFile;
	int m_Width = 0;
	int m_Height = 0;
	CEffect* m_pEffect = nullptr;
};

class CLineChartType : public CChartType
{
public:
	explicit CLineChartType(CGraphics* graphics = nullptr)
	    : CChartType(graphics, "LineChartType", "linechart", "gfx\\FX\\linechart.fx")
	{
	}
	void ReadToken(CReader& reader, int key) override;
	C2dObject* Create2dInstance(CGraphics& graphics, int screenWidth, int screenHeight) override;
	// Half of "linewidth" (pixels).
	float GetHalfLineWidth() const { return m_HalfLineWidth; }

private:
	float m_HalfLineWidth = 0.5f;
};

class CBarChartType : public CChartType
{
public:
	explicit CBarChartType(CGraphics* graphics = nullptr)
	    : CChartType(graphics, "BarChartType", "barchart", "gfx\\FX\\barchart.fx")
	{
	}
	C2dObject* Create2dInstance(CGraphics& graphics, int screenWidth, int screenHeight) override;
};

// The values and drawing that line and bar charts share.
class CChartValuesObject : public C2dObject
{
public:
	CChartValuesObject(int screenWidth, int screenHeight, CGraphics* graphics, CChartType* type, int capacity);

	// Each replaces every value; a height is the value's share of the maximum (0 with a
	// maximum of 0). Values past the chart's capacity are left out.
	void SetValues(const std::vector<std::pair<int, CColor>>& values);
	void SetValues(const std::vector<std::pair<float, CColor>>& values);
	void SetValues(const std::vector<std::pair<CFixedPoint, CColor>>& values);
	void SetMaximum(float maximum) { m_Maximum = maximum; }
	float GetMaximum() const { return m_Maximum; }
	int GetValueCount() const { return m_Count; }
	// (r, g, b, height) of the value.
	const CVector4& GetValue(int index) const { return m_Values[static_cast<size_t>(index)]; }

	// The packed size: width in the low 16 bits, height in the high.
	void SetFrame(int frame) override;
	std::pair<int16_t, int16_t> GetSize() const override { return {m_Width, m_Height}; }
	void PlaceAtPixel(float x, float y) override { SetMatrix(GetScreenMatrix(int(x), int(y))); }

protected:
	// Sets the effect's values and draws the triangles of the fixed vertices.
	void DrawChart(CGraphics& graphics, CDevice& device, const char* valuesName, const CVector4& rectangle,
	               const CVector4* extra, const void* vertices, int triangles);
	CChartType* GetChartType() const { return m_pChartType; }

private:
	template <class TValue>
	void Store(const std::vector<std::pair<TValue, CColor>>& values, float (*height)(TValue, float));

	int16_t m_Width = 0;
	int16_t m_Height = 0;
	int m_Capacity;
	int m_Count = 0;
	std::array<CVector4, 41> m_Values{};
	CGraphics* m_pGraphics;
	CChartType* m_pChartType;
	float m_Maximum = 100.0f;
};

class CLineChartObject : public CChartValuesObject
{
public:
	static constexpr int MAX_POINTS = 41;

	CLineChartObject(int screenWidth, int screenHeight, CGraphics* graphics, CLineChartType* type);

	void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value) override;
	float HitTest(float, float, const CMatrix4x4&, const CVector3&, CVector3*, bool) override { return 0.0f; }
	int HitTest2d(float, float) const override { return 0; }
	// Two triangles per segment between the values.
	int GetTriangleCount() const { return GetValueCount() > 1 ? 2 * (GetValueCount() - 1) : 0; }
};

class CBarChartObject : public CChartValuesObject
{
public:
	static constexpr int MAX_BARS = 20;

	CBarChartObject(int screenWidth, int screenHeight, CGraphics* graphics, CBarChartType* type);

	void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value) override;
	float HitTest(float x, float y, const CMatrix4x4&, const CVector3&, CVector3*, bool) override;
	int HitTest2d(float x, float y) const override;
	int GetTriangleCount() const { return 2 * GetValueCount(); }
	// The bar under the point: its index (also when the point is above the bar) and
	// whether the point lies on the bar.
	bool GetBarAt(int x, int y, int& index) const;
};
