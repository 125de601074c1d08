#pragma once
// CAIGoals: what a condition block adds to a computer player's aims when the player
// takes the block as something to bring about (CTrigger::AddAIGoals): the countries to
// antagonise, befriend or make vassals, the provinces and buildings to win, the
// sub-units to build. The AI's strategy is one (ai/aistrategy.h).

#include "defs/countrytag.h"

class CString;
class CSubUnitDefinition;

class CAIGoals
{
public:
	// The country whose aims they are.
	virtual const CCountryTag& GetCountryTag() const = 0;
	// Whether the country's personality is the diplomat's, which aims at friends rather
	// than vassals.
	virtual bool IsDiplomat() const = 0;

	// Each adds the delta to the aim's value.
	virtual void AddAntagonize(const CCountryTag& country, int delta) = 0;
	virtual void AddBefriend(const CCountryTag& country, int delta) = 0;
	virtual void AddVassal(const CCountryTag& country, int delta) = 0;
	virtual void AddProvinceGoal(int province, int delta) = 0;
	virtual void AddBuildingValue(const CString& key, int province, int delta) = 0;
	virtual void AddSubUnit(const CSubUnitDefinition& subUnit, int count) = 0;

protected:
	~CAIGoals() = default;
};
