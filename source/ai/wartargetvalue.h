#pragma once
// CCountryWarTargetValue: a war target the AI's strategy keeps, saved with it as
//
//     { id = "FRA" value = 1.500000 decision = "name" limited = yes }
//
// A country tag or decision name that names nothing reads as the null tag or no
// decision, without a report; other unknown keys are reported as unexpected.

#include "defs/countrytag.h"
#include "files/persistent.h"

class CDecision;

class CCountryWarTargetValue : public CPersistent
{
public:
	CCountryWarTargetValue() = default;
	CCountryWarTargetValue(const CCountryTag& country, float value, CDecision* decision, bool limited)
		: m_Country(country), m_Value(value), m_Limited(limited), m_pDecision(decision)
	{
	}

	const CCountryTag& GetCountry() const { return m_Country; }
	float GetValue() const { return m_Value; }
	void SetValue(float value) { m_Value = value; }
	bool IsLimited() const { return m_Limited; }
	// The decision to take in place of a declaration of war; null for none. Not owned.
	CDecision* GetDecision() const { return m_pDecision; }

	// "id", "value", then "decision" only when one is set and "limited" only when true.
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

private:
	CCountryTag m_Country;
	float m_Value = 0.0f;
	bool m_Limited = false;
	CDecision* m_pDecision = nullptr;
};
