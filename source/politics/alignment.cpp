/*
 * Keeps one point on the political map inside a triangle and measures how far it lies from the
 * groups' poles. The limits are worked out when Clamp finds width and height still zero, which the
 * constructor brings about, and later calls reuse them. Clamp trims a proposed step without moving
 * the position, so its caller has to add the answer.
 */
#include "politics/alignment.h"

#include "defs/defines.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "politics/alignmentvalues.h"
#include "politics/faction.h"
#include "politics/ideology.h"

#include <algorithm>
#include <cmath>

namespace
{
using AlignmentValues::Define;
using AlignmentValues::SquaredDistance;

}  // namespace

CAlignment::CAlignment()
{
	m_Pulls.assign(CIdeologyDataBase::GetInstance().GetGroups().size(), CFixedPoint());
	Clamp(SPoint{});
}

void CAlignment::Reset()
{
	m_CoresMoved = true;
	m_Position = SPoint{};
	m_Pulls.assign(CIdeologyDataBase::GetInstance().GetGroups().size(), CFixedPoint());
}

void CAlignment::ComputeBounds()
{
	for (const CIdeologyGroup* group : CIdeologyDataBase::GetInstance().GetGroups())
	{
		const CFixedPoint gx = group->GetPositionX();
		const CFixedPoint gy = group->GetPositionY();
		if (gx < m_MinX)
		{
			// The width grows by as much as the left edge moves, so the right edge stays put: from
			// 0 and width 0, a pole at -100 gives -100 and 100, and one at 100 then widens it to
			// 200.
			m_Width += m_MinX - gx;
			m_MinX = gx;
		}
		if (m_MinX + m_Width < gx)
			m_Width = gx - m_MinX;
		if (gy < m_MinY)
		{
			m_Height += m_MinY - gy;
			m_MinY = gy;
		}
		if (m_MinY + m_Height < gy)
			m_Height = gy - m_MinY;
	}
	const CFixedPoint half = m_Width / CFixedPoint(2);
	m_LeftSlope = -m_Height / (m_Width - half);
	m_RightSlope = -m_Height / -half;
	m_LeftBaseY = m_MinY;
	m_RightBaseY = m_MinY;
}

CAlignment::SPoint CAlignment::Clamp(SPoint step)
{
	// 1. The bounds, once.
	if (m_Width.GetRaw() == 0 && m_Height.GetRaw() == 0)
		ComputeBounds();
	// 2. The box, each test on the incoming step.
	SPoint out = step;
	if (m_Position.x + step.x > m_MinX + m_Width)
		out.x = m_MinX + m_Width - m_Position.x;
	if (m_Position.x + step.x < m_MinX)
		out.x = m_MinX - m_Position.x;
	if (m_Position.y + step.y > m_MinY + m_Height)
		out.y = m_MinY + m_Height - m_Position.y;
	if (m_Position.y + step.y < m_MinY)
		out.y = m_MinY - m_Position.y;
	// 3. The wedge at the new height.
	const CFixedPoint newX = m_Position.x + out.x;
	const CFixedPoint newY = m_Position.y + out.y;
	// Each edge is solved for x at the new height, and only x is corrected. With a lowest line of
	// -50 and slopes of -1.5 and 1.5, height 25 allows x from -50 to 50, so a step ending at 80 is
	// cut to end at 50.
	const CFixedPoint left = (newY - m_LeftBaseY) / m_LeftSlope;
	const CFixedPoint right = (newY - m_RightBaseY) / m_RightSlope;
	if (newX < left)
		out.x = left - m_Position.x;
	else if (newX > right)
		out.x = right - m_Position.x;
	// 4. The diagonal and the centre.
	m_SquaredDiagonal = m_Height * m_Height + m_Width * m_Width;
	const CFixedPoint span = CFixedPoint(2) * m_MinX + m_Width;
	// The mean of three corners: left edge, right edge and the point midway. For y the top counts
	// twice and the bottom once, so minimum -50 and height 150 give 50.
	m_Centre.x = (span / CFixedPoint(2) + span) / CFixedPoint(3);
	m_Centre.y = (CFixedPoint(2) * m_Height + CFixedPoint(3) * m_MinY) / CFixedPoint(3);
	return out;
}

CFixedPoint CAlignment::GetLastDrift(const CIdeologyGroup& group) const
{
	const int index = group.GetIndex();
	return index >= 0 && static_cast<size_t>(index) < m_Pulls.size() ? m_Pulls[static_cast<size_t>(index)] : CFixedPoint();
}

CFixedPoint CAlignment::GetDistanceFrom(const CIdeologyGroup& group) const
{
	return SquaredDistance(m_Position, group.GetPositionX(), group.GetPositionY());
}

float CAlignment::GetDistanceTo(const CIdeologyGroup& group) const
{
	// Raw values are thousandths, so the square is scaled before the root: raw 25000 becomes 25.0
	// and the answer is 5.
	return std::sqrt(static_cast<float>(GetDistanceFrom(group).GetRaw()) / 1000.0f);
}

bool CAlignment::IsWithinJoinDistance(const CFaction& faction) const
{
	if (!faction.IsValid())
		return false;
	const CFixedPoint limit = Define(CDefines::FACTION_JOIN_DIST);
	return GetDistanceFrom(faction.GetIdeologyGroup()) < limit * limit;
}

void CAlignment::Write(CWriter& writer) const
{
	writer.WriteFixedPointPoint(GetOrAddKeywordId("position"), m_Position.x, m_Position.y);
}

void CAlignment::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "position"))
		reader.ReadFixedPointPoint(m_Position.x, m_Position.y);
	else
		CPersistent::ReadToken(reader, key);
}
