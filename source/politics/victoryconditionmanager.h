#pragma once
// The victory conditions of the factions. "faction_aims.txt" holds one block per faction
// tag with one block per condition, keyed by the condition's name (a localisation key):
//
//     axis = {
//         AIM_AXIS_CAPITALS = {
//             primary = yes            chosen before any other (default no)
//             trigger = { ... }        the condition; empty: always fulfilled
//         }
//     }
//
// When a game is set up, every faction gets "number to choose" of its conditions, the
// primary ones first and the rest at random; each machine applies the same chosen lists
// (the "choose_victory_conditions" command). Every day the chosen conditions are evaluated, and
// the first faction that has "number to win" of them fulfilled wins the game once.
// The manager is written to saves as "victory_conditions":
//
//     victory_conditions = {
//         faction = { "AIM_AXIS_CAPITALS" "1.1.1.0" ... "axis" }   name, date pairs, then the tag
//         game_finished = no
//     }

#include "core/random.h"
#include "core/string.h"
#include "files/persistent.h"
#include "politics/politicsscripts.h"
#include "text/kyvdate.h"

#include <functional>
#include <memory>
#include <vector>

class CAndTrigger;
class CFaction;
class CReader;
class CWriter;

class CVictoryCondition : public CPersistent
{
public:
	explicit CVictoryCondition(const CString& name);
	~CVictoryCondition() override;
	CVictoryCondition(const CVictoryCondition&) = delete;
	CVictoryCondition& operator=(const CVictoryCondition&) = delete;

	// "trigger" and "primary"; any other key is reported "Unexpected" and skipped.
	void ReadToken(CReader& reader, int key) override;

	const CString& GetName() const { return m_Name; }
	const CAndTrigger& GetTrigger() const { return *m_pTrigger; }
	const CKyvDate& GetDate() const { return m_Date; }
	void SetDate(const CKyvDate& date) { m_Date = date; }
	bool IsFulfilled() const { return m_Fulfilled; }
	void SetFulfilled(bool fulfilled) { m_Fulfilled = fulfilled; }
	bool IsChosen() const { return m_Chosen; }
	void SetChosen(bool chosen) { m_Chosen = chosen; }
	bool IsPrimary() const { return m_Primary; }

private:
	CString m_Name;
	TPoliticsScript<CAndTrigger> m_pTrigger = MakePoliticsCondition();
	CKyvDate m_Date;  // when the condition last became fulfilled; the default date when never
	bool m_Fulfilled = false;
	bool m_Chosen = false;
	bool m_Primary = false;
};

class CVictoryConditionManager : public CPersistent
{
public:
	using ConditionList = std::vector<CVictoryCondition*>;
	// What the game does when a faction wins: the screen asks whether to go on playing.
	using VictoryHandler = std::function<void(CFaction& winner)>;

	// The integer parts of NUMBER_OF_VICTORY_CONDITIONS and VICTORY_CONDITIONS_TO_WIN.
	CVictoryConditionManager(int numberToChoose, int numberToWin);
	~CVictoryConditionManager() override;
	CVictoryConditionManager(const CVictoryConditionManager&) = delete;
	CVictoryConditionManager& operator=(const CVictoryConditionManager&) = delete;

	// Replaces the catalogue with that of the file. The reader is the caller's.
	void Load(CReader& reader);
	// Won and finished back to false.
	void ClearGameFlags();
	// The local generator of the initial choice and of CompleteSelection: seeded from the
	// clock when made; the headless run seeds it from its --seed.
	void SeedLocalRandom(int seed) { m_LocalRandom.Seed(seed); }
	// For every faction: every chosen flag cleared, then the primary conditions in file
	// order up to the number to choose, then the rest drawn from the local generator.
	void SelectInitialConditions();
	// A set-up screen's list of name, date pairs brought to exactly the number to choose:
	// pairs dropped at random, or missing ones added from the unlisted conditions.
	void CompleteSelection(CFaction* faction, std::vector<CString>& list);
	// The name, date pairs of the faction's chosen conditions in catalogue order.
	std::vector<CString> GetChosenList(const CFaction& faction) const;
	// Makes the list's conditions the faction's chosen ones, with their dates. A trailing
	// unpaired string is ignored; an empty list is refused with a log line. False when
	// the faction is not in the manager or the list is refused.
	bool ApplyChosenConditions(CFaction* faction, const std::vector<CString>& list);
	// The choice of the victory condition command: for a faction of the manager the
	// chosen list is emptied and every condition unmarked, then each pair's conditions
	// are chosen in order with their dates, as ApplyChosenConditions does; an empty list
	// leaves nothing chosen. A faction the manager does not know changes nothing.
	void ChooseConditions(CFaction* faction, const std::vector<CString>& list);
	// Evaluates every chosen condition; the first faction with the number to win
	// fulfilled wins, once, unless the game was already won or finished.
	void DailyUpdate(const CKyvDate& today);

	// Null (or 0, or -1) for a faction that is not in the manager.
	const ConditionList* FindConditions(const CFaction* faction) const;
	const ConditionList* GetAllConditions(const CFaction* faction) const;
	int GetNumberOfConditions(const CFaction* faction) const;
	int CountFulfilled(const CFaction* faction) const;
	int GetFactionIndex(const CFaction* faction) const;
	const std::vector<CFaction*>& GetFactions() const { return m_Factions; }

	// The numbers to choose and to win taken again from the defines as they stand now (the
	// integer parts, as the game state's own manager is made with).
	void TakeNumbersFromDefines();
	int GetNumberToChoose() const { return m_NumberToChoose; }
	int GetNumberToWin() const { return m_NumberToWin; }
	bool IsWon() const { return m_Won; }
	bool IsFinished() const { return m_Finished; }

	// "faction" lists per faction, then "game_finished" (the won flag).
	void Write(CWriter& writer) const override;
	// "faction" and "game_finished"; any other key is reported "Unexpected" and skipped.
	void ReadToken(CReader& reader, int key) override;

	// The game's answer to a victory (the in-game screen's dialog); none by default.
	static void SetVictoryHandler(VictoryHandler handler);

private:
	void DeleteConditions();
	// The day's pass over the chosen conditions, in one scope: each faction's count of
	// those that hold, their fulfilled flags, and the date of those fulfilled anew.
	void EvaluateChosenConditions(const CKyvDate& today);

	std::vector<CFaction*> m_Factions;
	std::vector<ConditionList> m_Chosen;
	std::vector<ConditionList> m_All;  // owned
	std::vector<int> m_Counts;         // the day's fulfilled counts, kept to allocate nothing
	int m_NumberToChoose;
	int m_NumberToWin;
	bool m_Won = false;
	bool m_Finished = false;
	CSimpleRandom m_LocalRandom;
};

// The condition lists' form in files and commands: the strings of a braced list up to its
// "}" (consumed; nested blocks are passed over), and a key with such a list.
std::vector<CString> ReadConditionStrings(CReader& reader);
void WriteConditionStrings(CWriter& writer, int key, const std::vector<CString>& strings);
