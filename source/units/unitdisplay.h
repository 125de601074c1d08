#pragma once
// CUnitDisplay: what the screen shows of a unit and keeps with it: the screen that draws
// it, its figure (the avatar, the facing and the facing it turns to), its counter (the
// place and the label), and the path it moves along (the arrows, their state and frame,
// the share of the step made). The mark under a selected unit is the playing screen's,
// which follows the selection. A unit keeps one; of it only the arrow state is saved, by
// the unit.

#include "core/string.h"

#include <cstdint>
#include <vector>

class CFixedPoint;

class CGraphicsOwner;
class CProjectionObject;
class CUnitArrow;
class CZorvAvatar;

class CUnitDisplay
{
public:
	CGraphicsOwner* GetGraphicsOwner() const { return m_pGraphicsOwner; }
	void SetGraphicsOwner(CGraphicsOwner* owner) { m_pGraphicsOwner = owner; }
	CZorvAvatar* GetAvatar() const { return m_pAvatar; }
	// The figure the graphics owner made for the unit (null: none); the unit gives it
	// back to the owner before it takes another.
	void SetAvatar(CZorvAvatar* avatar) { m_pAvatar = avatar; }

	float GetFacing() const { return m_Facing; }
	void SetFacing(float facing) { m_Facing = facing; }
	float GetTargetFacing() const { return m_TargetFacing; }
	void SetTargetFacing(float facing) { m_TargetFacing = facing; }

	void GetCounterPosition(int& x, int& y, int& z) const
	{
		x = m_CounterPosition[0];
		y = m_CounterPosition[1];
		z = m_CounterPosition[2];
	}
	void SetCounterPosition(int x, int y, int z)
	{
		m_CounterPosition[0] = x;
		m_CounterPosition[1] = y;
		m_CounterPosition[2] = z;
	}
	const CString& GetCounterLabel() const { return m_CounterLabel; }
	void SetCounterLabel(const CString& label) { m_CounterLabel = label; }
	// The "selection_projection" under the unit while it is selected (null: none), which
	// the graphics owner made; the unit gives it back when it is deselected.
	CProjectionObject* GetSelectionMark() const { return m_pSelectionMark; }
	void SetSelectionMark(CProjectionObject* mark) { m_pSelectionMark = mark; }
	// The intel level the counter's picture and label were last made at (-1: not yet).
	int GetCounterLevel() const { return m_CounterLevel; }
	void SetCounterLevel(int level) { m_CounterLevel = level; }

	int GetProgressPercent() const { return m_ProgressPercent; }
	void SetProgressPercent(int percent) { m_ProgressPercent = percent; }
	int GetArrowFrame() const { return m_ArrowFrame; }
	void SetArrowFrame(int frame) { m_ArrowFrame = frame; }
	int GetArrowState() const { return m_ArrowState; }
	void SetArrowState(int state) { m_ArrowState = state; }
	// The path arrows of a kind (0 or 1), which the graphics owner made; the unit gives
	// them back before it forgets them.
	std::vector<CUnitArrow*>& AccessPathArrows(int kind) { return m_PathArrows[kind != 0 ? 1 : 0]; }
	const std::vector<CUnitArrow*>& GetPathArrows(int kind) const { return m_PathArrows[kind != 0 ? 1 : 0]; }
	bool HasPathArrows() const { return !m_PathArrows[0].empty() || !m_PathArrows[1].empty(); }
	// Forgets the path's arrows without giving them back (their owner deleted them).
	void ClearPathArrows()
	{
		m_PathArrows[0].clear();
		m_PathArrows[1].clear();
	}

private:
	CGraphicsOwner* m_pGraphicsOwner = nullptr;
	CZorvAvatar* m_pAvatar = nullptr;
	CProjectionObject* m_pSelectionMark = nullptr;
	float m_Facing = 0.0f;
	float m_TargetFacing = 0.0f;
	int m_CounterPosition[3] = {0, 0, 0};
	CString m_CounterLabel;
	int m_CounterLevel = -1;
	int m_ProgressPercent = 0;
	int m_ArrowFrame = 0;
	int m_ArrowState = 0;
	std::vector<CUnitArrow*> m_PathArrows[2];
};

// The phase a new arrow starts its animation at: the step's share made when there is
// one, else the kept arrow phase brought below 100 (250 starts at 50).
int GetArrowStartPhase(int stepPercent, int arrowPhase);
// A count of men or ships as the counters and tooltips print it: below 1000 as it is,
// else the thousands, "," and the rest in three digits ("1,005", "12,050").
CString FormatGroupedNumber(int64_t number);
// A brigade's strength as men (full strength 100.0 is 10,000 men): from 2,000,000 men
// the strength over 10,000 with two decimals and "M", from 100,000 men the thousands and
// "K", else as FormatGroupedNumber.
CString FormatAbbreviatedNumber(const CFixedPoint& strength);
