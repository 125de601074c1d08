#pragma once
// Decisions: named, scripted actions a country may take while their conditions hold.
// They are read once at start-up from every "*.txt" file of the decisions folder:
//
//     political_decisions = {
//         rearmament = {
//             potential = { tag = GER }           offered to the country at all
//             allow = { has_country_flag = x }    can be taken now
//             effect = { set_country_flag = y }   what taking it does
//             ai_will_do = { factor = 1 }         how much the computer wants it
//         }
//     }
//     diplomatic_decisions = { ... }
//
// The computer weighs a decision it may take by its "ai_will_do": the "factor" times the
// factor of every "modifier" that holds in the scope (1 without the block). A weight of 1
// or more takes the decision at once, 0 or less never; a weight between is the share of
// the days on which the computer takes it, drawn from the AI's random source (0.25: on
// about one day in four, so after four days on average).
//
// A decision is taken only through the decision command (TakeDecision posts it), so that
// every machine runs its effect at the same place of the command stream. The localisation
// holds name + "_title" and name + "_desc".
//
// The database keeps each kind in a hash table of 511 buckets keyed by the exact name
// (the last decision read under a name is the one found) and in a list in load order.

#include "core/string.h"
#include "effects/scripteffect.h"
#include "files/persistent.h"
#include "triggers/meantimetohappen.h"
#include "triggers/trigger.h"

#include <array>
#include <vector>

class CEventScope;
class CReader;
class CSimpleRandom;

class CDecision : public CPersistent
{
public:
	explicit CDecision(const CString& name);
	~CDecision() override;
	CDecision(const CDecision&) = delete;
	CDecision& operator=(const CDecision&) = delete;

	// The name: the key the decision is found by and the stem of its localisation keys.
	const CString& GetKey() const { return m_Name; }
	// The conditions, each evaluated on a copy of the scope, so the caller's scope and
	// its generator stay as they were. A decision without them holds everywhere.
	bool IsPotential(const CEventScope& scope) const;
	bool IsAllowed(const CEventScope& scope) const;
	// Runs the effect in the scope.
	void Execute(CEventScope& scope) const;

	CString GetTitleKey() const { return m_Name + "_title"; }
	CString GetDescKey() const { return m_Name + "_desc"; }
	// The localised title and description with the scope's words filled in, trimmed of
	// leading and trailing newlines, tabs and spaces.
	CString GetTitle(const CEventScope& scope) const;
	CString GetDescription(const CEventScope& scope) const;
	// The effect's description lines for the scope, trimmed the same way.
	CString GetEffectText(const CEventScope& scope) const;

	const CAndTrigger& GetPotential() const { return m_Potential; }
	const CAndTrigger& GetAllow() const { return m_Allow; }
	const CScriptEffect& GetEffect() const { return m_Effect; }
	const CMeanTimeToHappen& GetAIWillDo() const { return m_AIWillDo; }
	// The computer's weight of the decision in the scope, evaluated on a copy of it.
	CFixedPoint GetAIWeight(const CEventScope& scope) const;
	// Whether the computer takes a decision of that weight with that draw: always from a
	// weight of 1, never at 0 or below; between, when the non-negative remainder of the
	// draw by 1000 is below the weight in thousandths.
	static bool IsTakenWith(CFixedPoint weight, int draw);
	// The weight of the decision in the scope, with a draw from the random source made
	// only when the weight lies strictly between 0 and 1.
	bool IsTakenByAI(const CEventScope& scope, CSimpleRandom& random) const;

	// "potential", "allow", "effect", "ai_will_do"; a key given twice adds to the same
	// member. Any other key is passed over without a report, its whole value with it.
	void ReadToken(CReader& reader, int key) override;

private:
	CString m_Name;
	CAndTrigger m_Potential;
	CAndTrigger m_Allow;
	CScriptEffect m_Effect;
	CMeanTimeToHappen m_AIWillDo;
};

class CDecisionDataBase
{
public:
	static constexpr int BUCKET_COUNT = 511;

	CDecisionDataBase() = default;
	~CDecisionDataBase();
	CDecisionDataBase(const CDecisionDataBase&) = delete;
	CDecisionDataBase& operator=(const CDecisionDataBase&) = delete;

	// Empties the database and reads every "*.txt" file of the decisions folder (the
	// mod's files as the directory settings say), in the folder order of the data files.
	void Load();
	// Reads one decision file into the database. Each file ends with the line
	// "Decisions loaded <path>' #<count>" in the setup log. A top-level key other than
	// the two table keys logs "Corrupt Decision Table Entry - <key> in <path>" and its
	// value is passed over; the tables after it are still read.
	void LoadFile(const CString& path);

	// The decision of that kind whose name equals the text exactly (case counts), or
	// null. Of two with one name, the later one read is found.
	CDecision* FindPolitical(const CString& name) const;
	CDecision* FindDiplomatic(const CString& name) const;
	// For callers that know only the name: political first, then diplomatic.
	CDecision* Find(const CString& name) const;

	const std::vector<CDecision*>& GetPoliticalDecisions() const { return m_Political.list; }
	const std::vector<CDecision*>& GetDiplomaticDecisions() const { return m_Diplomatic.list; }

	// Makes an empty decision of that kind, owned by the database, and answers it.
	CDecision* AddPolitical(const CString& name) { return Add(m_Political, name); }
	CDecision* AddDiplomatic(const CString& name) { return Add(m_Diplomatic, name); }

	// Deletes every decision; both tables and lists are empty after.
	void Clear();

private:
	struct SKind
	{
		// Each bucket's chain, newest last (the lookup walks it from the back).
		std::array<std::vector<CDecision*>, BUCKET_COUNT> buckets;
		std::vector<CDecision*> list;
		int count = 0;
	};

	static CDecision* Add(SKind& kind, const CString& name);
	static CDecision* FindIn(const SKind& kind, const CString& name);
	static void ClearKind(SKind& kind);
	void ReadTable(CReader& reader, SKind& kind, int& count);

	SKind m_Political;
	SKind m_Diplomatic;
};

// The decision database, created empty on first use.
CDecisionDataBase* GetDecisionDataBase();

// Posts the decision command for the decision in a copy of the scope; nothing for a null
// decision or without a session. It changes nothing itself: the command checks the
// conditions again and runs the effect on every machine.
void TakeDecision(const CDecision* decision, const CEventScope& scope);
