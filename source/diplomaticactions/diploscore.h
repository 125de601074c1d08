#pragma once
// The computer's answer to a diplomatic proposal: the AI scripts' "DiploScore_" functions
// give the percentage with which a computer-run recipient accepts. Every call asks the
// script again; nothing is stored.
//
// The script function receives, in order: the AI object of the scoring country (or, when
// it has none, of the actor, else of the recipient; nil when none has one), the actor's,
// the recipient's and the third country's tags (CCountryTag copies) and, for the kinds
// that carry it, the action itself as its own class (nil for none). The AI object is the
// scripts' "CAI".
//
// A script error, a missing function or a result that is no number is logged ("LUA
// Error: ...") and scores 0. A number is truncated toward zero and not clamped.

#include "core/string.h"

class CCountryTag;
class CDiplomaticAction;

// The plain member: no action is passed and the yes-men switch does not apply.
int CallDiploScore(const CCountryTag& scoring, const char* function, const CCountryTag& actor,
                   const CCountryTag& recipient, const CCountryTag& third);
// The member that passes the action (alliance, call to arms, licence): with the yes-men
// switch on, a proposal from the country it favours scores 100 and no script runs. The
// faction action passes itself but is always scored (yesMen false).
int CallDiploScore(const CCountryTag& scoring, const char* function, const CCountryTag& actor,
                   const CCountryTag& recipient, const CCountryTag& third, const CDiplomaticAction* action,
                   bool yesMen = true);

// A goods list as the trade scoring hands it to the script: each amount in whole units
// (the fixed-point amount / 1000).
struct CGoodsValues
{
	float vMoney = 0.0f;
	float vFuel = 0.0f;
	float vCrudeOil = 0.0f;
	float vMetal = 0.0f;
	float vEnergy = 0.0f;
	float vRareMaterials = 0.0f;
	float vSupplies = 0.0f;
};
// The trade form: the action and, after it, what the actor sends and what the recipient
// sends (the yes-men switch applies as for the member with the action).
int CallDiploScore(const CCountryTag& scoring, const char* function, const CCountryTag& actor,
                   const CCountryTag& recipient, const CCountryTag& third, const CDiplomaticAction* action,
                   const CGoodsValues& sent, const CGoodsValues& received);

// Whether the debugging switch "yesmen" is on: the computer accepts every proposal of the
// country that switched it on. The switch is game state, set by CYesMenCommand
// (diplomaticactions/yesmencommand.h), so that every machine of a game scores offers alike.
bool IsDiplomacyYesMen();

// What answers the scores: the scripts' scorer (scripting/diploscorer.h), which the scripts
// install while the program starts. The default one answers a program without scripts
// or game: every score 0 and the yes-men switch off.
class CDiploScorer
{
public:
	virtual ~CDiploScorer() = default;

	// The score of the script function for the countries (the action and the goods lists
	// when given), as CallDiploScore answers it apart from the yes-men switch.
	virtual int Score(const CCountryTag& scoring, const char* function, const CCountryTag& actor,
	                  const CCountryTag& recipient, const CCountryTag& third, const CDiplomaticAction* action,
	                  bool withAction, const CGoodsValues* sent, const CGoodsValues* received) const;
	// Whether the yes-men switch is on, and for a proposal of that actor.
	virtual bool IsYesMenOn() const { return false; }
	virtual bool IsYesMenCountry(const CCountryTag& actor) const
	{
		(void)actor;
		return false;
	}
};

// The scorer in use (the default one until the game installs its own; null puts the
// default one back).
const CDiploScorer& GetDiploScorer();
void SetDiploScorer(const CDiploScorer* scorer);
