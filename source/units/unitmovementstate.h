#pragma once
// CUnitMovementState: what a unit keeps of its movement beyond the path: the share of
// the current step made, the province it stepped from, whether it stands where its
// country may no longer be (trespassing) or may only walk out (stranded), the last
// destination no path was found to, and the answer of the hourly trespass test with the
// world revision and the location it was asked for. The path stays with the unit among
// the fields the quiet hour reads (a unit with a path is never quiet); the unit writes
// and reads the saved values ("previous", "movement_progress") among its other keys.

#include "core/fixedpoint.h"
#include "text/kyvdate.h"

#include <cstdint>

class CProvince;

class CUnitMovementState
{
public:
	CFixedPoint GetProgress() const { return m_Progress; }
	void SetProgress(const CFixedPoint& progress) { m_Progress = progress; }
	CProvince* GetPrevious() const { return m_pPrevious; }
	void SetPrevious(CProvince* previous) { m_pPrevious = previous; }

	bool IsTrespassing() const { return m_Trespassing; }
	void SetTrespassing(bool trespassing) { m_Trespassing = trespassing; }
	bool IsStranded() const { return m_Stranded; }
	void SetStranded(bool stranded) { m_Stranded = stranded; }

	// The last destination a move order found no path to (0: none) and the day it was
	// found; the unit saves them while they bar orders ("unreachable_province",
	// "unreachable_date").
	int GetUnreachableDestination() const { return m_UnreachableDestination; }
	const CKyvDate& GetUnreachableDate() const { return m_UnreachableDate; }
	void SetUnreachableDestination(int province, const CKyvDate& date)
	{
		m_UnreachableDestination = province;
		m_UnreachableDate = date;
	}

	// The trespass test's answer holds while the world revision and the location stay
	// those it was asked for; forgotten (revision 0) when the unit's inputs change.
	bool HasTrespassAnswer(uint64_t revision, const CProvince* location) const
	{
		return m_TrespassRevision == revision && m_pTrespassLocation == location;
	}
	bool IsTrespassAllowed() const { return m_TrespassAllowed; }
	void SetTrespassAnswer(uint64_t revision, const CProvince* location, bool allowed)
	{
		m_TrespassAllowed = allowed;
		m_TrespassRevision = revision;
		m_pTrespassLocation = location;
	}
	void ForgetTrespassAnswer() { m_TrespassRevision = 0; }

private:
	uint64_t m_TrespassRevision = 0;
	const CProvince* m_pTrespassLocation = nullptr;
	CProvince* m_pPrevious = nullptr;
	CFixedPoint m_Progress;
	int m_UnreachableDestination = 0;
	CKyvDate m_UnreachableDate;
	bool m_TrespassAllowed = false;
	bool m_Trespassing = false;
	bool m_Stranded = false;
};
