#pragma once
// CMapPoint: a position on the flat world map, two float coordinates in the map's
// horizontal plane. Province templates keep their positions as map points, units and
// map markers are placed at them. Token form: a block { x = f y = f }.

#include "files/persistent.h"

#include <utility>

class CMapPoint : public CPersistent
{
public:
	// The height of the map plane in 3D, as a single-precision float.
	static constexpr float MAP_HEIGHT = 0.52f;

	CMapPoint() = default;
	CMapPoint(float x, float y) : m_X(x), m_Y(y) {}
	CMapPoint(const CMapPoint& other) = default;
	explicit CMapPoint(const std::pair<int, int>& point)
		: m_X(static_cast<float>(point.first)), m_Y(static_cast<float>(point.second))
	{
	}

	CMapPoint& operator=(const CMapPoint& other) = default;
	CMapPoint& operator=(const std::pair<int, int>& point);

	// Both coordinates equal as floats.
	bool operator==(const CMapPoint& other) const { return m_X == other.m_X && m_Y == other.m_Y; }

	float GetX() const { return m_X; }
	float GetY() const { return m_Y; }
	void SetX(float x) { m_X = x; }
	void SetY(float y) { m_Y = y; }

	// Each coordinate truncated toward zero; values beyond the int range (or NaN) are
	// clamped to it (NaN gives 0) rather than converted undefined.
	void GetIntCoordinates(std::pair<int, int>& out) const;
	// (x, 0.52, y): y becomes the depth of the 3D position.
	void To3D(float out[3]) const;

	// "x" and then "y", each with CWriter::WriteFloat.
	void Write(CWriter& writer) const override;
	// "x" and "y" with CReader::ReadFloat; other keys go to the base ("Unexpected").
	void ReadToken(CReader& reader, int key) override;

private:
	float m_X = 0.0f;
	float m_Y = 0.0f;
};
