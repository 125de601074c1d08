/*
 * Converts a map point between its two floats and integer pairs, a 3D position and the "x" and "y"
 * statements of a file.
 */
#include "defs/mappoint.h"

#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"

#include <climits>

namespace
{
int TruncateToInt(float value)
{
	if (!(value == value))
		return 0;
	// The bound is 2^31, because INT_MAX itself has no exact float; the largest float below it,
	// 2147483520, still converts.
	if (value >= 2147483648.0f)
		return INT_MAX;
	if (value <= -2147483648.0f)
		return INT_MIN;
	return static_cast<int>(value);
}
}  // namespace

CMapPoint& CMapPoint::operator=(const std::pair<int, int>& point)
{
	// A float holds every whole number exactly only up to 16777216, so larger inputs may round.
	m_X = static_cast<float>(point.first);
	m_Y = static_cast<float>(point.second);
	return *this;
}

void CMapPoint::GetIntCoordinates(std::pair<int, int>& out) const
{
	out.first = TruncateToInt(m_X);
	out.second = TruncateToInt(m_Y);
}

void CMapPoint::To3D(float out[3]) const
{
	out[0] = m_X;
	out[1] = MAP_HEIGHT;
	out[2] = m_Y;
}

void CMapPoint::Write(CWriter& writer) const
{
	writer.WriteFloat(KW_x, m_X);
	writer.WriteFloat(KW_y, m_Y);
}

void CMapPoint::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_x:
		reader.ReadFloat(m_X);
		break;
	case KW_y:
		reader.ReadFloat(m_Y);
		break;
	default:
		CPersistent::ReadToken(reader, key);
		break;
	}
}
