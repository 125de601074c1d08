/*
 * Turns a list of values into percentages, draws them as a pie of coloured triangle fans and finds
 * the slice under a screen point. Setting the entries runs Normalise, whose m_Undefined flag makes
 * Render and FindSlice give up. Both walk the entries in list order, counter-clockwise from the
 * positive x axis. Render counts a value in rim segments and FindSlice in hundredths of a turn, so
 * drawing and picking match when SEGMENTS is 100.
 */
#include "objects/piechart.h"

#include "files/rangecheck.h"
#include "files/reader.h"
#include "graphics/device.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float TWO_PI = 6.28318530717958647692f;
constexpr uint32_t PIE_FVF = D3DFVF_XYZ | D3DFVF_DIFFUSE;

uint32_t ToArgb(const CColor& color)
{
	auto channel = [](float value) { return static_cast<uint32_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); };
	return channel(color.GetAlpha()) << 24 | channel(color.GetRed()) << 16 | channel(color.GetGreen()) << 8 |
	       channel(color.GetBlue());
}
} // namespace

CChartObject::CChartObject(uint16_t screenWidth, uint16_t screenHeight, CGraphics* graphics, CPieChartType* type)
    : C2dVisibleObject(screenWidth, screenHeight), m_pGraphics(graphics), m_pPieType(type)
{
	if (type)
		SetType(type);
}

void CChartObject::SetEntries(const std::vector<SInputEntry>& entries, bool normalise)
{
	m_Entries.clear();
	for (size_t i = 0; i < entries.size(); ++i)
	{
		const SInputEntry& input = entries[i];
		m_Entries.push_back(
		    {input.value, CColor(input.red, input.green, input.blue, input.alpha), static_cast<int>(i)});
	}
	Normalise(normalise);
}

void CChartObject::SetEntriesFrom(const std::vector<SEntry>& entries, bool normalise)
{
	m_Entries = entries;
	Normalise(normalise);
}

void CChartObject::Normalise(bool normalise)
{
	m_Undefined = false;
	if (!normalise || m_Entries.empty())
		return;
	float sum = 0.0f;
	for (const SEntry& entry : m_Entries)
		sum += static_cast<float>(entry.value);
	if (sum == 0.0f)
	{
		// No shares to take: the values stay as they are and nothing is drawn.
		m_Undefined = true;
		return;
	}
	int given = 0;
	// Each share but the last is rounded half up and the last takes the rest: 1, 1, 1 becomes 33,
	// 33, 34. Rounding can overshoot: 1, 7, 0 gives 13 and 88, and max turns the remaining -1 into
	// 0.
	for (size_t i = 0; i + 1 < m_Entries.size(); ++i)
	{
		m_Entries[i].value = static_cast<int>(std::floor(static_cast<float>(m_Entries[i].value) / sum * 100.0f + 0.5f));
		given += m_Entries[i].value;
	}
	m_Entries.back().value = std::max(100 - given, 0);
}

void CChartObject::SetFrame(int frame)
{
	const uint32_t packed = static_cast<uint32_t>(frame);
	m_RadiusX = static_cast<int16_t>(packed & 0xFFFF);
	m_RadiusY = static_cast<int16_t>(packed >> 16);
}

void CChartObject::DrawFan(CDevice& device, int count) const
{
	if (count >= 3)
		device.DrawPrimitiveUP(D3DPT_TRIANGLEFAN, static_cast<uint32_t>(count - 2), m_Fan.data(), sizeof(SVertex));
}

void CChartObject::Render(CGraphics&, CDevice& device, const CMatrix4x4&, float)
{
	if (m_Entries.empty() || m_Undefined)
		return;
	// At stage 0 the current colour is the vertex colour, so the slices ignore any bound texture.
	device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
	device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
	device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
	device.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
	device.SetFVF(PIE_FVF);
	const float rx = static_cast<float>(m_RadiusX);
	const float ry = static_cast<float>(m_RadiusY);
	const auto rim = [rx, ry](int segment, uint32_t color) {
		const float angle = static_cast<float>(segment) * TWO_PI / static_cast<float>(SEGMENTS);
		return SVertex{std::cos(angle) * rx, std::sin(angle) * ry, 1.0f, color};
	};
	auto& fan = m_Fan;
	size_t current = 0;
	uint32_t color = ToArgb(m_Entries[0].color);
	fan[0] = {0.0f, 0.0f, 1.0f, color};
	fan[1] = {rx, 0.0f, 1.0f, color};
	int count = 2;
	int closed = 0;  // the accumulated value of the entries already drawn
	bool walking = true;
	for (int j = 1; j < SEGMENTS && walking; ++j)
	{
		// Segment j lies past the current slice, so its fan is drawn and the next begins on the
		// shared rim point j - 1. With values 25 and 75 this happens at j = 26, and the second fan
		// starts at rim point 25.
		if (j > closed + m_Entries[current].value)
		{
			DrawFan(device, count);
			closed += m_Entries[current].value;
			size_t next = current + 1;
			// Entries of 0 or less get no fan. The one found is at least 1 wide and so holds
			// segment j, which is why one step per j is enough.
			while (next < m_Entries.size() && m_Entries[next].value <= 0)
				++next;
			if (next >= m_Entries.size())
			{
				// The values ran out before the circle did: the rest stays open, and the zero
				// count skips the closing step.
				walking = false;
				count = 0;
				break;
			}
			current = next;
			color = ToArgb(m_Entries[current].color);
			fan[0] = {0.0f, 0.0f, 1.0f, color};
			fan[1] = rim(j - 1, color);
			count = 2;
		}
		fan[static_cast<size_t>(count++)] = rim(j, color);
	}
	if (count > 0)
	{
		// Closes on the exact start point rather than a computed full turn, leaving no seam. A
		// slice filling the circle needs SEGMENTS + 2 vertices in m_Fan.
		fan[static_cast<size_t>(count++)] = {rx, 0.0f, 1.0f, color};
		DrawFan(device, count);
	}
	device.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
	device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
	device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
	device.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
	device.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
	device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
}

std::pair<float, float> CChartObject::GetPieCenter() const
{
	// The translation counts from the middle of the screen with y up, pixels from the top with y
	// down: 800 by 600 with (100, 50) gives (500, 250).
	const std::pair<int, int> screen = GetScreenSize();
	const CMatrix4x4& world = GetMatrix();
	return {static_cast<float>(screen.first) / 2.0f + world.m[3][0],
	        static_cast<float>(screen.second) / 2.0f - world.m[3][1]};
}

bool CChartObject::FindSlice(int x, int y, int& index, int& value) const
{
	const std::pair<float, float> centre = GetPieCenter();
	const float dx = static_cast<float>(x) - centre.first;
	const float dy = centre.second - static_cast<float>(y);
	if (std::sqrt(dx * dx + dy * dy) >= static_cast<float>(m_RadiusX) || m_Undefined)
		return false;
	// The angle to the x axis within one quadrant, which the branches unfold: dx = -10, dy = 10
	// gives a = pi/4, angle = 3pi/4 and 37.5 percent.
	const float a = std::atan2(std::fabs(dy), std::fabs(dx));
	float angle;
	if (dx >= 0.0f && dy > 0.0f)
		angle = a;
	else if (dx < 0.0f && dy >= 0.0f)
		angle = TWO_PI / 2.0f - a;
	else if (dx < 0.0f && dy < 0.0f)
		angle = TWO_PI / 2.0f + a;
	else
		angle = TWO_PI - a;
	const float percent = angle / TWO_PI * 100.0f;
	int sum = 0;
	for (const SEntry& entry : m_Entries)
	{
		sum += entry.value;
		// A point on the border between two slices belongs to the later one, and an entry of 0 is
		// not found because it does not raise the sum.
		if (percent < static_cast<float>(sum))
		{
			index = entry.index;
			value = entry.value;
			return true;
		}
	}
	return false;
}

int CChartObject::HitTest2d(float x, float y) const
{
	const std::pair<float, float> centre = GetPieCenter();
	const float dx = x - centre.first;
	const float dy = y - centre.second;
	return std::sqrt(dx * dx + dy * dy) < static_cast<float>(m_RadiusX) ? 1 : 0;
}

// The result is a flag, not a distance: 1 is a hit and 0 a miss, where CPanelObject answers -1.
float CChartObject::HitTest(float x, float y, const CMatrix4x4&, const CVector3&, CVector3*, bool)
{
	return static_cast<float>(HitTest2d(x, y));
}

void CPieChartType::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "size"))
	{
		if (reader.ReadInt(m_Size))
			m_Size = ClampToRange(reader, m_Size, 0, MAX_INTERFACE_SIZE);
	}
	else
		CObjectType::ReadToken(reader, key);
}

C2dObject* CPieChartType::Create2dInstance(CGraphics& graphics, int screenWidth, int screenHeight)
{
	if (!m_pGraphics)
		m_pGraphics = &graphics;
	auto* chart = new CChartObject(static_cast<uint16_t>(screenWidth), static_cast<uint16_t>(screenHeight),
	                               m_pGraphics, this);
	// 65537 is 0x10001, so the size lands in both halves: 50 gives 0x00320032, a radius of 50 on
	// each axis.
	chart->SetFrame(m_Size * 65537);
	return chart;
}
