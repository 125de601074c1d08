#pragma once
// CFaction: a political faction of an ideology group. The provinces add their support
// to its hourly accumulator, which the hourly update resets first.

#include "core/fixedpoint.h"
#include "core/string.h"

class CFaction
{
public:
	explicit CFaction(const CString& name) : m_Name(name) {}
	virtual ~CFaction() = default;

	const CString& GetName() const { return m_Name; }
	CFixedPoint GetHourlyAccumulator() const { return m_Hourly; }
	void SetHourlyAccumulator(CFixedPoint value) { m_Hourly = value; }
	void AddHourly(CFixedPoint value) { m_Hourly += value; }

private:
	CString m_Name;
	CFixedPoint m_Hourly;
};

// The faction that lookups of unknown names answer.
CFaction& GetNullFaction();
