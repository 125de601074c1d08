/*
 * Turns a run of points into a triangle list, one quad of two triangles per segment, and sends it
 * to the device in a single call. Begin sets the device state, and Draw calls it itself if the
 * caller has not. While the device is null or lost, nothing reaches it.
 */
#include "graphics/linedrawer.h"

#include "graphics/device.h"

#include <cmath>

namespace
{
// Names the fields of SVertex in their order, so the two must change together.
constexpr uint32_t LINE_FVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
} // namespace

void CLineDrawer::Begin()
{
	m_Begun = true;
	if (!m_pDevice || m_Lost)
		return;
	m_pDevice->SetTexture(0, nullptr);
	m_pDevice->SetFVF(LINE_FVF);
}

void CLineDrawer::Draw(const SPoint* points, int count, uint32_t color)
{
	m_LastSegments = 0;
	if (!m_pDevice || m_Lost || !points || count < 2)
		return;
	const size_t needed = static_cast<size_t>(count - 1) * 6;
	if (m_Vertices.size() < needed)
		m_Vertices.resize(needed);
	const float half = m_Width / 2.0f;
	size_t used = 0;
	for (int i = 0; i + 1 < count; ++i)
	{
		const SPoint& a = points[i];
		const SPoint& b = points[i + 1];
		const float dx = b.x - a.x;
		const float dy = b.y - a.y;
		const float length = std::sqrt(dx * dx + dy * dy);
		// Coinciding points give no direction, and dividing by their zero length would spoil the
		// corners.
		if (length <= 0.0f)
			continue;
		// Half the width across the segment on either side.
		const float nx = -dy / length * half;
		// For (0,0) to (10,0) at width 4, the offset is (0,2), giving edges at y = 2 and y = -2.
		const float ny = dx / length * half;
		const SVertex corners[4] = {{a.x + nx, a.y + ny, 0.0f, 1.0f, color},
		                            {b.x + nx, b.y + ny, 0.0f, 1.0f, color},
		                            {a.x - nx, a.y - ny, 0.0f, 1.0f, color},
		                            {b.x - nx, b.y - ny, 0.0f, 1.0f, color}};
		m_Vertices[used++] = corners[0];
		m_Vertices[used++] = corners[1];
		m_Vertices[used++] = corners[2];
		m_Vertices[used++] = corners[2];
		m_Vertices[used++] = corners[1];
		m_Vertices[used++] = corners[3];
		++m_LastSegments;
	}
	if (used == 0)
		return;
	if (!m_Begun)
		Begin();
	m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<uint32_t>(used / 3), m_Vertices.data(),
	                           sizeof(SVertex));
}

void CLineDrawer::End()
{
	m_Begun = false;
}
