#pragma once
// What the computer players keep from one hour to the next, in a save. The computer
// players run on the host only and change the game only through the commands they post,
// so none of this is shared game state; but a game saved and loaded must go on as the
// game that saved would have, so the host writes it, and every machine that loads the
// save keeps it until its own computer players are made (CKyvAI::RestoreState).
//
// The save's top-level block, after the countries:
//
//     computer_players = {
//         seed = "7"  draws = "1234"              the computer players' own generator
//         id_counter = { id = 96 type = 4713 }    the saving machine's id counter
//         country = {
//             tag = "GER"  first_pass = yes  hierarchy_pending = no  leaders_assigned = yes
//             stances_settled = yes  counts_filled = yes  replan = no
//             rejected_areas = { 12 40 }          each by the first province of the area
//             allied_objectives = { 7 }  airborne_targets = { 9 }
//             enemy_base = { province = 31 score = 250 }
//             minister_countdowns = { 2 1 3 1 7 }   in the ministers' order of creation
//             desperation = 0.25                  the production minister's
//             tech_day = 21  tech_first = yes  tech_second = yes
//             tech_modifiers = { ... }  folder_modifiers = { ... }
//             foreign_skip = no  proposal_score = 30  war_target = "POL"  war_score = 60
//             proposal = { allianceaction = { ... } }   the kept proposal
//             planner = { theatre = { 3 4712 } hq = { 41 88 } stance = { 2 } ... }
//                                                 one military planner each, in update order
//             unit_ai = { 41 73 12 ... }          the units' computer-player marks
//             invasion = { target = { 31 } port = { 12 } pickup = { 0 } armies = { 41 80 ... }
//                          fleets = { ... } air_groups = { ... } countdown = { 1 } state = { 1 0 } }
//                                                 one sea invasion each, in update order
//             invasion_targets = { 12 250 3 ... } each target area by its first province,
//                                                 with its score and distance
//         }
//     }
//
// A planner's values are lists of whole numbers under names of their own (CAIPlannerState):
// flags as 0 or 1, units as their id's type and number, provinces by id, areas by their
// first province, and decimals as the bits of the value (a text form would round them,
// and a planner that reads a rounded value may decide otherwise than the game that saved).
//
// A save without the block loads as before: the computer players plan again. Ids read
// are checked when the state is applied (a province or unit that no longer exists is
// left out).

#include "core/string.h"
#include "core/id.h"
#include "country/countrytag.h"
#include "files/persistent.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CDiplomaticAction;
class COwnerArea;

// One military planner as saved: named lists of whole numbers, written in the order they
// were put (CAIUnit::SaveState and RestoreState give them their meaning).
class CAIPlannerState : public CPersistent
{
public:
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

	void Put(const char* name, std::vector<int> values);
	// The values saved under the name; null when the save holds none.
	const std::vector<int>* Get(const char* name) const;

	std::vector<std::pair<CString, std::vector<int>>> m_Values;
};

// An owner area by its member of the lowest id, which names it the same in every game
// that has the same areas (0 for none), and the area of such a key (null for none).
int GetOwnerAreaKey(const COwnerArea* area);
COwnerArea* FindOwnerAreaByKey(int key);
// A decimal as the bits of its value and back: saved exactly.
int DecimalToBits(float value);
float DecimalFromBits(int bits);

// One country's computer player as saved.
class CKyvAIState : public CPersistent
{
public:
	CKyvAIState();
	CKyvAIState(const CKyvAIState& other);
	CKyvAIState& operator=(const CKyvAIState&) = delete;
	~CKyvAIState() override;

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

	CString m_Tag;
	bool m_FirstPassDone = false;
	bool m_HierarchyPending = true;
	bool m_LeadersAssigned = false;
	bool m_StancesSettled = false;
	bool m_CountsFilled = false;
	bool m_ReplanNeeded = false;
	std::vector<int> m_RejectedAreas;
	std::vector<int> m_AlliedObjectives;
	std::vector<int> m_AirborneTargets;
	// Province and score.
	std::vector<std::pair<int, int>> m_EnemyBases;
	// The ministers' tick countdowns, in their order of creation.
	std::vector<int> m_MinisterCountdowns;
	// The ministers': which exist is the automation's business, so each value is put
	// back only where its minister exists.
	float m_Desperation = -1.0f;
	int m_TechDay = -1;
	bool m_TechFirst = true;
	bool m_TechSecond = true;
	std::vector<float> m_TechModifiers;
	std::vector<float> m_FolderModifiers;
	bool m_ForeignSkip = true;
	float m_ProposalScore = 0.0f;
	CString m_WarTarget;
	float m_WarTargetScore = 0.0f;
	// Owned; null for none.
	CDiplomaticAction* m_pProposal = nullptr;
	// The military planners in update order.
	std::vector<CAIPlannerState> m_Planners;
	// The units' computer-player marks, eight numbers a unit (see CKyvAI::SaveState).
	std::vector<int> m_UnitMarks;
	// The sea invasions in update order (CAIInvasion::SaveState), and the invasion
	// targets the hourly review keeps them by: area key, score and distance each.
	std::vector<CAIPlannerState> m_Invasions;
	std::vector<int> m_InvasionTargets;
};

// Every computer player of the game as saved, and their generator.
class CComputerPlayersState : public CPersistent
{
public:
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

	bool IsEmpty() const { return !m_HasRandom && m_Countries.empty(); }
	void Clear()
	{
		m_HasRandom = false;
		m_Seed = 0;
		m_Draws = 0;
		m_IdCounter = CID();
		m_Countries.clear();
	}
	// The state of the country's computer player, taken out of the list; null when the
	// save holds none.
	std::unique_ptr<CKyvAIState> Take(const CCountryTag& tag);

	bool m_HasRandom = false;
	int m_Seed = 0;
	uint64_t m_Draws = 0;
	// The id counter of the machine that saved (null for none).
	CID m_IdCounter;
	std::vector<std::unique_ptr<CKyvAIState>> m_Countries;
};
