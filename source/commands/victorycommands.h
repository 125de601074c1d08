#pragma once
// The command that gives every machine the factions' chosen victory conditions.

#include "core/string.h"
#include "net/command.h"

#include <functional>
#include <vector>

class CFaction;
class CVictoryConditionManager;

// "choose_victory_conditions": the chosen conditions of one faction, sent to every
// machine when the game is launched from the set-up screen. The texts go in pairs,
// condition key and date; "victory_conditions" is written only for a list that is not
// empty, "faction" only for a faction that is set and valid. Only the host steers the
// choice: a command stamped as sent by another machine is refused.
//
//     choose_victory_conditions = { tickstamp = 0 istargetasynchronous = no identity = 0
//                                   victory_conditions = { "AIM_AXIS_CAPITALS" "1.1.1.0" } faction = "axis" }
class CChooseVictoryConditionsCommand : public TCommand<CChooseVictoryConditionsCommand, "choose_victory_conditions">
{
public:
	CChooseVictoryConditionsCommand();
	CChooseVictoryConditionsCommand(CFaction* faction, const std::vector<CString>& list);

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// ChooseConditions of the current game state's manager.
	void Execute() override;
	bool IsKept() const override { return false; }
	// A valid faction (the null faction is none), sent by the host.
	bool IsValid() const override;

	// Null until a faction is set or read.
	CFaction* GetFaction() const { return m_pFaction; }
	const std::vector<CString>& GetList() const { return m_List; }

private:
	CFaction* m_pFaction = nullptr;  // not owned
	std::vector<CString> m_List;
};

// Registers the command's prototype.
void RegisterChooseVictoryConditionsCommandPrototype();

// One CChooseVictoryConditionsCommand per faction of the manager, with its chosen list,
// through the post function (the session's PostCommand in the game).
void PostChosenConditions(const CVictoryConditionManager& manager, const std::function<void(CCommand*)>& post);
