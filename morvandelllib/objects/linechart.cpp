/*
 * Draws line and bar charts from fixed vertex sets, while the heights and colours travel to the
 * shader as an array of vectors. SetValues turns each value into a fraction of the maximum and
 * stores it with its colour; Render works out the chart's rectangle and passes it with the
 * vertices to the shared DrawChart. A type supplies the effect and the size, so a chart draws
 * nothing until its type has been loaded. The maximum has to be in place before the values are
 * set.
 */
#include "objects/linechart.h"

#include "files/rangecheck.h"
#include "files/reader.h"
#include "graphics/device.h"
#include "graphics/effect.h"
#include "graphics/effecthandler.h"
#include "graphics/graphics.h"
#include "objects/scrollingsprite.h"

#include <algorithm>

namespace
{
constexpr uint32_t CHART_FVF = D3DFVF_XYZ;

// One vertex of the fixed sets: the line chart's (point index, end, side), the bar
// chart's (x, y, bar index) of a unit bar.
struct SChartVertex
{
	float x, y, z;
};

// Six vertices for each of the 40 segments: the segment's first point (end +1) and
// second point (end -1), each on both sides of the line.
const std::array<SChartVertex, 240>& LineVertices()
{
	// Built once at the first call and kept for the life of the program, so the pointer given to
	// the draw stays valid. The segments lie in order, so a smaller triangle count draws just the
	// first ones.
	static const std::array<SChartVertex, 240> vertices = [] {
		std::array<SChartVertex, 240> made{};
		for (int i = 0; i < 40; ++i)
		{
			const float a = static_cast<float>(i);
			const float b = static_cast<float>(i + 1);
			// The second triangle ends on the first point's far side, so that the two
			// cover the whole band of the segment.
			const SChartVertex segment[6] = {{a, 1, 1}, {b, -1, 1}, {a, 1, -1}, {b, -1, 1}, {b, -1, -1}, {a, 1, -1}};
			for (int v = 0; v < 6; ++v)
				made[static_cast<size_t>(i * 6 + v)] = segment[v];
		}
		return made;
	}();
	return vertices;
}

// Six vertices for each of the 20 bars of a unit chart, x from 0.05 i to 0.05 (i + 1).
const std::array<SChartVertex, 120>& BarVertices()
{
	static const std::array<SChartVertex, 120> vertices = [] {
		std::array<SChartVertex, 120> made{};
		for (int i = 0; i < 20; ++i)
		{
			// Bar 3 runs from 0.15 to 0.20. Neighbours share an edge, and y goes from 0 to 1 for
			// the whole height.
			const float x0 = 0.05f * static_cast<float>(i);
			const float x1 = 0.05f * static_cast<float>(i + 1);
			const float bar = static_cast<float>(i);
			// The third number is no depth: it carries the bar's index, the same in all six
			// vertices, so that the shader can tell the bars apart.
			const SChartVertex quad[6] = {{x0, 0, bar}, {x0, 1, bar}, {x1, 1, bar},
			                              {x1, 1, bar}, {x1, 0, bar}, {x0, 0, bar}};
			for (int v = 0; v < 6; ++v)
				made[static_cast<size_t>(i * 6 + v)] = quad[v];
		}
		return made;
	}();
	return vertices;
}

float IntHeight(int value, float maximum)
{
	// A value of 30 with a maximum of 120 gives 0.25. Nothing is clamped, so a value above the
	// maximum gives more than 1; a maximum of 0 gives 0 instead of a division by zero.
	return maximum != 0.0f ? static_cast<float>(value) / maximum : 0.0f;
}

float FloatHeight(float value, float maximum)
{
	return maximum != 0.0f ? value / maximum : 0.0f;
}

float FixedHeight(CFixedPoint value, float maximum)
{
	// The test is on the converted divisor, not on the float: the raw number counts thousandths,
	// so a maximum of 0.0001 is not zero as a float but becomes zero here.
	const CFixedPoint divisor(maximum);
	return divisor.GetRaw() != 0 ? (value / divisor).Get() : 0.0f;
}
} // namespace

// ---------------------------------------------------------------------------------------
// Types

CChartType::CChartType(CGraphics* graphics, const char* kind, const char* effectKey, const char* effectFile)
    : m_pGraphics(graphics), m_Kind(kind), m_EffectKey(effectKey), m_EffectFile(effectFile)
{
}

void CChartType::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "size"))
		ReadIntPointInRange(reader, m_Width, m_Height, 0, MAX_INTERFACE_SIZE);
	else if (reader.IsKey(key, "effectFile"))
		reader.ReadString(m_EffectFile);
	else
		CObjectType::ReadToken(reader, key);
}

void CChartType::Load(CGraphics& graphics)
{
	m_pGraphics = &graphics;
	m_pEffect = LoadScrollEffect(graphics, m_EffectFile, m_EffectKey);
}

void CChartType::Unload(CGraphics&)
{
	// The pointer is only forgotten, not released here; DrawChart then finds no effect and
	// returns.
	m_pEffect = nullptr;
}

void CLineChartType::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "linewidth"))
	{
		CFixedPoint width;
		// The raw number is in thousandths and the shader wants half the width: a linewidth of 3
		// has the raw value 3000 and is kept as 1.5. A failed read leaves the old width.
		if (reader.ReadFixedPoint(width))
			m_HalfLineWidth = static_cast<float>(width.GetRaw()) / 1000.0f / 2.0f;
	}
	else
		CChartType::ReadToken(reader, key);
}

C2dObject* CLineChartType::Create2dInstance(CGraphics& graphics, int screenWidth, int screenHeight)
{
	if (!m_pGraphics)
		m_pGraphics = &graphics;
	auto* chart = new CLineChartObject(screenWidth, screenHeight, &graphics, this);
	// SetFrame carries the size for charts, not a picture number: width and height packed into one
	// int.
	chart->SetFrame(GetPackedSize());
	return chart;
}

C2dObject* CBarChartType::Create2dInstance(CGraphics& graphics, int screenWidth, int screenHeight)
{
	if (!m_pGraphics)
		m_pGraphics = &graphics;
	auto* chart = new CBarChartObject(screenWidth, screenHeight, &graphics, this);
	chart->SetFrame(GetPackedSize());
	return chart;
}

// ---------------------------------------------------------------------------------------
// Values

CChartValuesObject::CChartValuesObject(int screenWidth, int screenHeight, CGraphics* graphics, CChartType* type,
                                       int capacity)
    : C2dObject(screenWidth, screenHeight), m_Capacity(capacity), m_pGraphics(graphics), m_pChartType(type)
{
	if (type)
		SetType(type);
}

void CChartValuesObject::SetFrame(int frame)
{
	// The low 16 bits are the width, the next 16 the height: 0x006400C8 is 200 by 100. Each half
	// is signed, so sizes above 32767 would come out negative.
	m_Width = static_cast<int16_t>(frame & 0xFFFF);
	m_Height = static_cast<int16_t>((frame >> 16) & 0xFFFF);
}

template <class TValue>
void CChartValuesObject::Store(const std::vector<std::pair<TValue, CColor>>& values, float (*height)(TValue, float))
{
	// Values past the capacity are dropped without notice, which keeps the writes inside m_Values.
	// Entries left from a longer earlier list stay in the array but lie past m_Count and are not
	// sent to the shader.
	m_Count = std::min(static_cast<int>(values.size()), m_Capacity);
	for (int i = 0; i < m_Count; ++i)
	{
		const auto& [value, color] = values[static_cast<size_t>(i)];
		// Only the fraction is kept, in the fourth component where GetBarAt also reads it; the
		// value itself cannot be recovered for another maximum.
		m_Values[static_cast<size_t>(i)] = {color.GetRed(), color.GetGreen(), color.GetBlue(), height(value, m_Maximum)};
	}
}

void CChartValuesObject::SetValues(const std::vector<std::pair<int, CColor>>& values)
{
	Store(values, &IntHeight);
}

void CChartValuesObject::SetValues(const std::vector<std::pair<float, CColor>>& values)
{
	Store(values, &FloatHeight);
}

void CChartValuesObject::SetValues(const std::vector<std::pair<CFixedPoint, CColor>>& values)
{
	Store(values, &FixedHeight);
}

void CChartValuesObject::DrawChart(CGraphics& graphics, CDevice& device, const char* valuesName,
                                   const CVector4& rectangle, const CVector4* extra, const void* vertices,
                                   int triangles)
{
	CEffect* effect = m_pChartType ? m_pChartType->GetEffect() : nullptr;
	if (!effect || triangles <= 0)
		return;
	// Pixels to clip space: x right, y down, the origin at the top-left corner.
	const std::pair<int, int> viewport = graphics.GetResolution();
	CMatrix4x4 inverseView;
	// In a viewport of 800 by 600 the pixel (400, 300) goes to (0, 0) and (800, 600) to (1, -1).
	// The lower bound of 1 prevents a division by zero when the resolution is empty.
	inverseView.m[0][0] = 2.0f / static_cast<float>(std::max(viewport.first, 1));
	inverseView.m[1][1] = -2.0f / static_cast<float>(std::max(viewport.second, 1));
	inverseView.m[2][2] = 1.0f;
	inverseView.m[3][0] = -1.0f;
	inverseView.m[3][1] = 1.0f;
	inverseView.m[3][3] = 1.0f;
	effect->SetTechnique(effect->GetTechnique(0));
	effect->SetMatrix(effect->GetParameterByName(0, "InverseView"), inverseView);
	// Only the values the chart has: the shader reads no further.
	const D3DXHANDLE values = effect->GetParameterByName(0, valuesName);
	if (values)
		effect->SetVectorArray(values, m_Values.data(), static_cast<uint32_t>(m_Count));
	effect->SetVector(effect->GetParameterByName(0, "vScreenPosWidthHeight"), rectangle);
	if (extra)
		effect->SetVector(effect->GetParameterByName(0, "vHalfLineWidthScale"), *extra);
	uint32_t passes = 0;
	// Only the first pass is drawn, whatever number Begin reports.
	effect->Begin(&passes, 0);
	effect->BeginPass(0);
	effect->CommitChanges();
	device.SetFVF(CHART_FVF);
	// The vertices come straight from program memory, so the charts have no buffer to rebuild
	// after a lost device. Direct3D clears stream 0 in this call; later draws from a vertex buffer
	// must set their stream again.
	device.DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<uint32_t>(triangles), vertices, sizeof(SChartVertex));
	effect->EndPass();
	effect->End();
}

// ---------------------------------------------------------------------------------------
// Line chart

CLineChartObject::CLineChartObject(int screenWidth, int screenHeight, CGraphics* graphics, CLineChartType* type)
    : CChartValuesObject(screenWidth, screenHeight, graphics, type, MAX_POINTS)
{
}

void CLineChartObject::Render(CGraphics& graphics, CDevice& device, const CMatrix4x4&, float)
{
	const int count = GetValueCount();
	// A segment needs two points, so a single value draws nothing.
	if (count < 2)
		return;
	const std::pair<float, float> corner = GetCenter();
	const std::pair<int16_t, int16_t> size = GetSize();
	const CVector4 rectangle{corner.first, corner.second, static_cast<float>(size.first),
	                         static_cast<float>(size.second)};
	const auto* type = static_cast<CLineChartType*>(GetChartType());
	// The second number is the pixels per point: a width of 200 with 5 points gives 40. Without a
	// type the half width of 0.5 stands for a line one pixel wide.
	const CVector4 line{type ? type->GetHalfLineWidth() : 0.5f,
	                    static_cast<float>(size.first) / static_cast<float>(count), 0.0f, 0.0f};
	DrawChart(graphics, device, "vColorHeight", rectangle, &line, LineVertices().data(), GetTriangleCount());
}

// ---------------------------------------------------------------------------------------
// Bar chart

CBarChartObject::CBarChartObject(int screenWidth, int screenHeight, CGraphics* graphics, CBarChartType* type)
    : CChartValuesObject(screenWidth, screenHeight, graphics, type, MAX_BARS)
{
}

void CBarChartObject::Render(CGraphics& graphics, CDevice& device, const CMatrix4x4&, float)
{
	const int count = GetValueCount();
	if (count < 1)
		return;
	// GetCenter is used as the top-left corner here. With 4 bars and a width of 200 the unit chart
	// is stretched to 1000 pixels, so each bar of 0.05 becomes 50 wide and the four fill the 200.
	const std::pair<float, float> corner = GetCenter();
	const std::pair<int16_t, int16_t> size = GetSize();
	// The 20 unit bars stretched so that the first n fill the width.
	const CVector4 rectangle{corner.first, corner.second,
	                         20.0f / static_cast<float>(count) * static_cast<float>(size.first),
	                         static_cast<float>(size.second)};
	DrawChart(graphics, device, "vColorBarheight", rectangle, nullptr, BarVertices().data(), GetTriangleCount());
}

bool CBarChartObject::GetBarAt(int x, int y, int& index) const
{
	index = 0;
	const int count = GetValueCount();
	const std::pair<float, float> corner = GetCenter();
	const std::pair<int16_t, int16_t> size = GetSize();
	if (count == 0 || size.first <= 0)
		return false;
	const float left = corner.first;
	// This has to come before the conversion to int, which cuts towards zero: with bars 50 wide, a
	// point 20 pixels left of the chart gives -0.4 and would count as bar 0.
	if (static_cast<float>(x) < left)
		return false;
	// With a width of 200 and 4 bars, 110 pixels from the left gives 2.2, so bar 2; exactly 200
	// gives 4 and is refused. The index is written even if the height test below then fails, so
	// callers must go by the result.
	index = static_cast<int>((static_cast<float>(x) - left) / (static_cast<float>(size.first) / static_cast<float>(count)));
	if (index < 0 || index >= count)
		return false;
	// Screen y grows downwards, so the foot has the larger value: a chart at y 50 with a height of
	// 100 has its foot at 150, and a bar of 0.25 reaches up to 125. Both ends count as hits.
	const float foot = corner.second + static_cast<float>(size.second);
	const float top = foot - static_cast<float>(size.second) * GetValue(index).w;
	return static_cast<float>(y) >= top && static_cast<float>(y) <= foot;
}

float CBarChartObject::HitTest(float x, float y, const CMatrix4x4&, const CVector3&, CVector3*, bool)
{
	// The answer is 1 or 0, not a distance; the matrix and the vectors play no part for a flat
	// object.
	return static_cast<float>(HitTest2d(x, y));
}

int CBarChartObject::HitTest2d(float x, float y) const
{
	const std::pair<float, float> corner = GetCenter();
	const std::pair<int16_t, int16_t> size = GetSize();
	// The whole rectangle counts, edges included, even the empty space above a low bar; GetBarAt
	// is the finer test.
	return x >= corner.first && x <= corner.first + static_cast<float>(size.first) && y >= corner.second &&
	               y <= corner.second + static_cast<float>(size.second)
	           ? 1
	           : 0;
}
