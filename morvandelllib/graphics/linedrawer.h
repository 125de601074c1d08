#pragma once
// CLineDrawer: connected lines of a width in screen pixels, drawn as one quad per
// segment (two triangles, pre-transformed, one colour), between Begin and End:
//
//     drawer.SetWidth(3.0f);
//     drawer.Begin();
//     drawer.Draw(points, count, 0xFFFF0000);
//     drawer.End();
//
// A run of fewer than two points draws nothing. The vertices go to an array the drawer
// keeps and grows, so that a line of the same length or shorter allocates nothing.
// The drawer holds no device resources; its lost and reset hooks keep the interface of
// the objects that own one.

#include <cstdint>
#include <vector>

class CDevice;

class CLineDrawer
{
public:
	struct SPoint
	{
		float x, y;
	};

	explicit CLineDrawer(CDevice* device) : m_pDevice(device) {}

	void SetWidth(float width) { m_Width = width; }
	float GetWidth() const { return m_Width; }
	// Sets the device up for the lines (no texture, pre-transformed coloured vertices).
	void Begin();
	void Draw(const SPoint* points, int count, uint32_t color);
	void End();
	void OnLostDevice() { m_Lost = true; }
	void OnResetDevice() { m_Lost = false; }
	bool IsLost() const { return m_Lost; }
	// The segments the last Draw sent.
	int GetLastSegmentCount() const { return m_LastSegments; }

private:
	struct SVertex
	{
		float x, y, z, rhw;
		uint32_t color;
	};

	CDevice* m_pDevice;
	float m_Width = 1.0f;
	bool m_Lost = false;
	bool m_Begun = false;
	int m_LastSegments = 0;
	std::vector<SVertex> m_Vertices;
};
