#pragma once
// The command that carries an AI script's change of its country's strategy: a war
// planned or dropped, or a change of the wanted count of a sub-unit type. A country's
// strategy is shared game state that every machine computes alike, so a script (which
// runs on one machine only) changes it through the session like every other command,
// and every machine makes the same change at the same point of the stream.
//
//     ai_strategy_command = { tickstamp = 0 istargetasynchronous = no identity = 0
//                             country = "GER" which = 1 target = "POL" value = 40.000000
//                             limited = no decision = "danzig_or_war" }
//     ai_strategy_command = { ... country = "GER" which = 3 sub_unit = "infantry_brigade" count = -2 }
//
// "which" is 1 to plan a war (with its score, limited or not, tied to a decision when one
// is named), 2 to drop the planned war with the target, 3 to add to the wanted count of
// the sub-unit type (a negative count takes away). The score travels as a float, exact
// in the session's binary stream.

#include "commands/countrycommand.h"
#include "core/string.h"
#include "country/countrytag.h"
#include "net/command.h"

class CCountry;

class CAIStrategyCommand : public TCommand<CAIStrategyCommand, "ai_strategy_command", CCountryCommand>
{
public:
	enum EChange : int
	{
		CHANGE_NONE = 0,
		CHANGE_PREPARE_WAR = 1,
		CHANGE_CANCEL_WAR = 2,
		CHANGE_ADD_SUBUNIT = 3,
	};

	CAIStrategyCommand();
	// A war planned against the target; decision is a decision's key, or empty.
	static CAIStrategyCommand PrepareWar(const CCountryTag& country, const CCountryTag& target, float value,
	                                     const CString& decision, bool limited);
	static CAIStrategyCommand CancelWar(const CCountryTag& country, const CCountryTag& target);
	static CAIStrategyCommand AddSubUnit(const CCountryTag& country, const CString& subUnit, int count);

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// The country is in the game and the sender may act for it; a war change names a
	// country of the game other than the empty tag; a sub-unit change names a sub-unit
	// type of the database; a named decision exists.
	bool IsValid() const override;
	// The change, on the country's computed strategy.
	void Execute() override;

	int GetChange() const { return m_Change; }
	const CCountryTag& GetTarget() const { return m_Target; }
	float GetValue() const { return m_Value; }
	bool IsLimited() const { return m_Limited; }
	const CString& GetDecision() const { return m_Decision; }
	const CString& GetSubUnit() const { return m_SubUnit; }
	int GetCount() const { return m_Count; }

	// The change applied to the country's strategy directly (Execute's work).
	void ApplyTo(CCountry& country) const;

private:
	CAIStrategyCommand(const CCountryTag& country, int change);

	int m_Change = CHANGE_NONE;
	CCountryTag m_Target;
	float m_Value = 0.0f;
	bool m_Limited = false;
	CString m_Decision;
	CString m_SubUnit;
	int m_Count = 0;
};

void RegisterStrategyCommandPrototypes();
