#pragma once
// CGraphStatistics: a series of samples per country (income, nation size, inflation),
// shown as graphs in the statistics ledger. Samples are kept in the order added.

#include "core/string.h"

#include <vector>

class CGraphStatistics
{
public:
	struct SSample
	{
		CString m_Tag;
		int m_Value;
		int m_Year;
	};

	void AddSample(const CString& tag, int value, int year) { m_Samples.push_back({tag, value, year}); }
	const std::vector<SSample>& GetSamples() const { return m_Samples; }
	void Clear() { m_Samples.clear(); }

private:
	std::vector<SSample> m_Samples;
};
