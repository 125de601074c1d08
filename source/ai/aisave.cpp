/*
 * Carries the computer players' state between the live AI objects and the save. On saving,
 * CKyvAI::SaveState and its ministers copy their members into a CKyvAIState, whose Write puts them
 * out under keywords. On loading, ReadToken fills such a state key by key,
 * CComputerPlayersState::Take hands it over by country tag, and CKyvAI::RestoreState applies it to
 * an AI whose ministers already exist. Planners and invasions are only set aside there, so
 * RestorePlanners has to run afterwards to build them. Areas travel as province ids and a unit's
 * decimal marks as their bits, so that they can be found or rebuilt exactly in the loaded game.
 */
#include "ai/aisave.h"

#include "ai/aiinvasion.h"
#include "ai/aiministers.h"
#include "ai/aiplanner.h"
#include "ai/foreignminister.h"
#include "ai/kyvai.h"
#include "country/country.h"
#include "units/unit.h"
#include "core/list.h"
#include "diplomacy/diplomaticaction.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "technology/technologydatabase.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
void ReadIntVector(CReader& reader, std::vector<int>& values)
{
	// The vector is emptied before the read, so a key that occurs twice replaces its values
	// instead of adding to them, and a failed read leaves an empty vector.
	CList<int> list;
	values.clear();
	if (reader.ReadIntList(list))
		for (int value : list)
			values.push_back(value);
}

// A 64-bit count written as its digits (a text, as the game random's count is); false
// for anything but digits.
bool ParseCount(const CString& text, uint64_t& count)
{
	const std::string digits = text.GetStdString();
	// Nineteen digits at most: 9999999999999999999 is still below the 64-bit limit of
	// 18446744073709551615, so stoull cannot throw for a number out of range. A minus sign, a
	// blank or an empty text is refused as well, and count then keeps its old value.
	if (digits.empty() || digits.size() > 19 || digits.find_first_not_of("0123456789") != std::string::npos)
		return false;
	count = std::stoull(digits);
	return true;
}

// "key = { province = P score = S }".
class CProvinceScore : public CPersistent
{
public:
	// The default constructor gives the reader an object to fill, the other wraps an existing pair
	// for writing. A number missing from the block stays 0.
	CProvinceScore() = default;
	CProvinceScore(int province, int score) : m_Province(province), m_Score(score) {}
	void Write(CWriter& writer) const override
	{
		writer.WriteInt(GetOrAddKeywordId("province"), m_Province);
		writer.WriteInt(GetOrAddKeywordId("score"), m_Score);
	}
	void ReadToken(CReader& reader, int key) override
	{
		if (reader.IsKey(key, "province"))
			reader.ReadInt(m_Province);
		else if (reader.IsKey(key, "score"))
			reader.ReadInt(m_Score);
		else
			CPersistent::ReadToken(reader, key);
	}
	int m_Province = 0;
	int m_Score = 0;
};
}  // namespace

CKyvAIState::CKyvAIState() = default;

// Written out because m_pProposal is an owned raw pointer: a memberwise copy would leave two
// states deleting the same action, so the copy gets its own clone. A member added to the class
// must be added here too, or copies silently hold its default.
CKyvAIState::CKyvAIState(const CKyvAIState& other)
	: CPersistent(other), m_Tag(other.m_Tag), m_FirstPassDone(other.m_FirstPassDone),
	  m_HierarchyPending(other.m_HierarchyPending), m_LeadersAssigned(other.m_LeadersAssigned),
	  m_StancesSettled(other.m_StancesSettled), m_CountsFilled(other.m_CountsFilled), m_ReplanNeeded(other.m_ReplanNeeded),
	  m_RejectedAreas(other.m_RejectedAreas), m_AlliedObjectives(other.m_AlliedObjectives),
	  m_AirborneTargets(other.m_AirborneTargets), m_EnemyBases(other.m_EnemyBases),
	  m_MinisterCountdowns(other.m_MinisterCountdowns), m_Desperation(other.m_Desperation),
	  m_TechDay(other.m_TechDay), m_TechFirst(other.m_TechFirst), m_TechSecond(other.m_TechSecond),
	  m_TechModifiers(other.m_TechModifiers), m_FolderModifiers(other.m_FolderModifiers), m_ForeignSkip(other.m_ForeignSkip),
	  m_ProposalScore(other.m_ProposalScore), m_WarTarget(other.m_WarTarget), m_WarTargetScore(other.m_WarTargetScore),
	  m_pProposal(other.m_pProposal != nullptr ? other.m_pProposal->Clone().release() : nullptr),
	  m_Planners(other.m_Planners), m_UnitMarks(other.m_UnitMarks), m_Invasions(other.m_Invasions), m_InvasionTargets(other.m_InvasionTargets)
{
}

CKyvAIState::~CKyvAIState()
{
	// The state is the sole owner of its proposal, whether that came from a clone or was read from
	// the save.
	DeleteDiplomaticAction(m_pProposal);
}

namespace
{
// The kept proposal: "proposal = { <action keyword> = { ... } }".
class CProposalBlock : public CPersistent
{
public:
	// Keeps a reference to the caller's pointer, not a copy of it, so ReadToken can replace the
	// proposal in the owner itself. The pointer must outlive the block.
	explicit CProposalBlock(CDiplomaticAction*& action) : m_Action(action) {}
	void Write(CWriter& writer) const override
	{
		if (m_Action != nullptr)
			writer.WriteKeyedObject(m_Action->GetKeyword(), *m_Action);
	}
	void ReadToken(CReader& reader, int key) override
	{
		// The key itself names the kind of action. A key that is no action keyword, or one for
		// which only the null action can be made, goes to the base class and leaves the kept
		// proposal as it is.
		CDiplomaticAction* action = CDiplomaticAction::IsActionKeyword(key) ? CreateDiplomaticAction(key) : nullptr;
		if (action == nullptr || IsNullDiplomaticAction(action))
		{
			CPersistent::ReadToken(reader, key);
			return;
		}
		reader.ReadObject(*action);
		// The earlier action is released before its pointer is overwritten, so a block holding two
		// actions keeps the last one and the first is not leaked.
		DeleteDiplomaticAction(m_Action);
		m_Action = action;
	}

private:
	CDiplomaticAction*& m_Action;
};
}  // namespace

void CKyvAIState::Write(CWriter& writer) const
{
	// Each keyword here needs its counterpart in ReadToken; one that differs would be passed to
	// the base class on loading and the member would keep its default.
	writer.WriteString(GetOrAddKeywordId("tag"), m_Tag);
	writer.WriteBool(GetOrAddKeywordId("first_pass"), m_FirstPassDone);
	writer.WriteBool(GetOrAddKeywordId("hierarchy_pending"), m_HierarchyPending);
	writer.WriteBool(GetOrAddKeywordId("leaders_assigned"), m_LeadersAssigned);
	writer.WriteBool(GetOrAddKeywordId("stances_settled"), m_StancesSettled);
	writer.WriteBool(GetOrAddKeywordId("counts_filled"), m_CountsFilled);
	writer.WriteBool(GetOrAddKeywordId("replan"), m_ReplanNeeded);
	writer.WriteIntVector(GetOrAddKeywordId("rejected_areas"), m_RejectedAreas);
	writer.WriteIntVector(GetOrAddKeywordId("allied_objectives"), m_AlliedObjectives);
	writer.WriteIntVector(GetOrAddKeywordId("airborne_targets"), m_AirborneTargets);
	// Pairs do not fit a plain list of numbers, so each base is a block of its own under the same
	// repeated key. ReadToken appends them one by one, which keeps their order.
	for (const auto& [province, score] : m_EnemyBases)
		writer.WriteKeyedObject(GetOrAddKeywordId("enemy_base"), CProvinceScore(province, score));
	writer.WriteIntVector(GetOrAddKeywordId("minister_countdowns"), m_MinisterCountdowns);
	writer.WriteFloat(GetOrAddKeywordId("desperation"), m_Desperation);
	writer.WriteInt(GetOrAddKeywordId("tech_day"), m_TechDay);
	writer.WriteBool(GetOrAddKeywordId("tech_first"), m_TechFirst);
	writer.WriteBool(GetOrAddKeywordId("tech_second"), m_TechSecond);
	writer.WriteFloatVector(GetOrAddKeywordId("tech_modifiers"), m_TechModifiers);
	writer.WriteFloatVector(GetOrAddKeywordId("folder_modifiers"), m_FolderModifiers);
	writer.WriteBool(GetOrAddKeywordId("foreign_skip"), m_ForeignSkip);
	writer.WriteFloat(GetOrAddKeywordId("proposal_score"), m_ProposalScore);
	// Left out when there is no target; the reading state then keeps its empty tag, which means
	// the same.
	if (!m_WarTarget.IsEmpty())
		writer.WriteString(GetOrAddKeywordId("war_target"), m_WarTarget);
	writer.WriteFloat(GetOrAddKeywordId("war_score"), m_WarTargetScore);
	if (m_pProposal != nullptr)
	{
		// In this const method the member is a constant pointer and cannot bind to the reference
		// the block wants, hence the local copy. The block's Write only reads through it.
		CDiplomaticAction* proposal = m_pProposal;
		writer.WriteKeyedObject(GetOrAddKeywordId("proposal"), CProposalBlock(proposal));
	}
	for (const CAIPlannerState& planner : m_Planners)
		writer.WriteKeyedObject(GetOrAddKeywordId("planner"), planner);
	writer.WriteIntVector(GetOrAddKeywordId("unit_ai"), m_UnitMarks);
	for (const CAIPlannerState& invasion : m_Invasions)
		writer.WriteKeyedObject(GetOrAddKeywordId("invasion"), invasion);
	if (!m_InvasionTargets.empty())
		writer.WriteIntVector(GetOrAddKeywordId("invasion_targets"), m_InvasionTargets);
}

void CKyvAIState::ReadToken(CReader& reader, int key)
{
	// Keys may come in any order, and one that is absent leaves the default from the class, such
	// as -1 for the desperation. Lists of numbers replace what was there, while the repeated
	// blocks (enemy_base, planner, invasion) append, so a state should be freshly made before it
	// is read into.
	if (reader.IsKey(key, "tag"))
		reader.ReadString(m_Tag);
	else if (reader.IsKey(key, "first_pass"))
		reader.ReadBool(m_FirstPassDone);
	else if (reader.IsKey(key, "hierarchy_pending"))
		reader.ReadBool(m_HierarchyPending);
	else if (reader.IsKey(key, "leaders_assigned"))
		reader.ReadBool(m_LeadersAssigned);
	else if (reader.IsKey(key, "stances_settled"))
		reader.ReadBool(m_StancesSettled);
	else if (reader.IsKey(key, "counts_filled"))
		reader.ReadBool(m_CountsFilled);
	else if (reader.IsKey(key, "replan"))
		reader.ReadBool(m_ReplanNeeded);
	else if (reader.IsKey(key, "rejected_areas"))
		ReadIntVector(reader, m_RejectedAreas);
	else if (reader.IsKey(key, "allied_objectives"))
		ReadIntVector(reader, m_AlliedObjectives);
	else if (reader.IsKey(key, "airborne_targets"))
		ReadIntVector(reader, m_AirborneTargets);
	else if (reader.IsKey(key, "enemy_base"))
	{
		CProvinceScore base;
		reader.ReadObject(base);
		m_EnemyBases.emplace_back(base.m_Province, base.m_Score);
	}
	else if (reader.IsKey(key, "minister_countdowns"))
		ReadIntVector(reader, m_MinisterCountdowns);
	else if (reader.IsKey(key, "desperation"))
		reader.ReadFloat(m_Desperation);
	else if (reader.IsKey(key, "tech_day"))
		reader.ReadInt(m_TechDay);
	else if (reader.IsKey(key, "tech_first"))
		reader.ReadBool(m_TechFirst);
	else if (reader.IsKey(key, "tech_second"))
		reader.ReadBool(m_TechSecond);
	else if (reader.IsKey(key, "tech_modifiers"))
		reader.ReadFloatList(m_TechModifiers);
	else if (reader.IsKey(key, "folder_modifiers"))
		reader.ReadFloatList(m_FolderModifiers);
	else if (reader.IsKey(key, "foreign_skip"))
		reader.ReadBool(m_ForeignSkip);
	else if (reader.IsKey(key, "proposal_score"))
		reader.ReadFloat(m_ProposalScore);
	else if (reader.IsKey(key, "war_target"))
		reader.ReadString(m_WarTarget);
	else if (reader.IsKey(key, "war_score"))
		reader.ReadFloat(m_WarTargetScore);
	else if (reader.IsKey(key, "proposal"))
	{
		// The block works on m_pProposal by reference, so the action is already in place when
		// ReadObject returns and nothing has to be copied back.
		CProposalBlock block(m_pProposal);
		reader.ReadObject(block);
	}
	else if (reader.IsKey(key, "planner"))
	{
		// Added first and then read in place, so the order of the blocks in the save becomes the
		// planners' update order.
		m_Planners.emplace_back();
		reader.ReadObject(m_Planners.back());
	}
	else if (reader.IsKey(key, "unit_ai"))
	{
		ReadIntVector(reader, m_UnitMarks);
	}
	else if (reader.IsKey(key, "invasion"))
	{
		m_Invasions.emplace_back();
		reader.ReadObject(m_Invasions.back());
	}
	else if (reader.IsKey(key, "invasion_targets"))
		ReadIntVector(reader, m_InvasionTargets);
	else
		CPersistent::ReadToken(reader, key);
}

void CAIPlannerState::Write(CWriter& writer) const
{
	for (const auto& [name, values] : m_Values)
		writer.WriteIntVector(GetOrAddKeywordId(name.GetCharPtr()), values);
}

void CAIPlannerState::ReadToken(CReader& reader, int key)
{
	// The names are the planner's own and no fixed set is tested here: whatever the key is, its
	// text becomes the name and its value is taken as a list of whole numbers. The text is fetched
	// while the reader still stands at the key, before the list is read.
	const CString name = reader.GetKey().GetString();
	std::vector<int> values;
	ReadIntVector(reader, values);
	Put(name.GetCharPtr(), std::move(values));
	(void)key;
}

void CAIPlannerState::Put(const char* name, std::vector<int> values)
{
	// A known name gets new values but keeps its place, so names stay unique and are written in
	// the order of their first put. Putting hq = 1, stance = 2 and then hq = 3 leaves hq = 3
	// followed by stance = 2.
	for (auto& [known, kept] : m_Values)
		if (known == CString(name))
		{
			kept = std::move(values);
			return;
		}
	m_Values.emplace_back(CString(name), std::move(values));
}

const std::vector<int>* CAIPlannerState::Get(const char* name) const
{
	// The pointer leads into m_Values, so it must not be kept across a Put: a new name can make
	// the vector move its elements.
	for (const auto& [known, values] : m_Values)
		if (known == CString(name))
			return &values;
	return nullptr;
}

int DecimalToBits(float value)
{
	// memcpy takes the bits as they are, where a cast would convert the value: 1.0 becomes
	// 1065353216 and not 1. This needs int and float to be of the same size.
	int bits = 0;
	std::memcpy(&bits, &value, sizeof(bits));
	return bits;
}

float DecimalFromBits(int bits)
{
	// The exact reverse of DecimalToBits: 1065353216 gives 1.0 again.
	float value = 0.0f;
	std::memcpy(&value, &bits, sizeof(value));
	return value;
}

void CComputerPlayersState::Write(CWriter& writer) const
{
	// Both numbers are written as text, since a count of draws such as 5000000000 does not fit an
	// int. Without a generator neither key appears, and m_HasRandom stays false on loading.
	if (m_HasRandom)
	{
		writer.WriteString(GetOrAddKeywordId("seed"), CString(std::to_string(m_Seed).c_str()));
		writer.WriteString(GetOrAddKeywordId("draws"), CString(std::to_string(m_Draws).c_str()));
	}
	if (!m_IdCounter.IsNull())
		writer.WriteId(GetOrAddKeywordId("id_counter"), m_IdCounter);
	for (const std::unique_ptr<CKyvAIState>& country : m_Countries)
		writer.WriteKeyedObject(GetOrAddKeywordId("country"), *country);
}

void CComputerPlayersState::ReadToken(CReader& reader, int key)
{
	CString text;
	if (reader.IsKey(key, "seed"))
	{
		if (reader.ReadString(text))
		{
			// The seed is signed, so it does not go through ParseCount, which would refuse "-7".
			// Reading this key is what marks the generator as present; the draws alone do not.
			m_Seed = static_cast<int>(std::atol(text.GetCharPtr()));
			m_HasRandom = true;
		}
	}
	else if (reader.IsKey(key, "draws"))
	{
		// Parsed into a local first, so a text that is not a count leaves m_Draws as it was.
		uint64_t draws = 0;
		if (reader.ReadString(text) && ParseCount(text, draws))
			m_Draws = draws;
	}
	else if (reader.IsKey(key, "id_counter"))
		reader.ReadId(m_IdCounter);
	else if (reader.IsKey(key, "country"))
	{
		// A state without a tag is dropped, because Take finds states by their tag and could not
		// match it to a country.
		auto state = std::make_unique<CKyvAIState>();
		reader.ReadObject(*state);
		if (!state->m_Tag.IsEmpty())
			m_Countries.push_back(std::move(state));
	}
	else
		CPersistent::ReadToken(reader, key);
}

std::unique_ptr<CKyvAIState> CComputerPlayersState::Take(const CCountryTag& tag)
{
	for (auto it = m_Countries.begin(); it != m_Countries.end(); ++it)
		if ((*it)->m_Tag == CString(tag.GetTag()))
		{
			// Moved out before the erase, which then destroys only an empty pointer. The list
			// holds pointers because erase shifts the later elements by assignment, and
			// CKyvAIState allows none. A second call for the same country finds nothing unless the
			// save held two blocks with its tag, in which case they come out in the order they
			// were read.
			std::unique_ptr<CKyvAIState> state = std::move(*it);
			m_Countries.erase(it);
			return state;
		}
	return nullptr;
}

// The country AI's side ------------------------------------------------------------------

int GetOwnerAreaKey(const COwnerArea* area)
{
	// The 0 serves both as "nothing found yet" and as the key for no area, which works because
	// province ids start above 0. Provinces 40, 12 and 31 give 40, then 12, and 12 stays, whatever
	// order the area lists them in.
	int key = 0;
	if (area != nullptr && area->IsValid())
		for (const CProvince* province : area->GetProvinces())
			if (key == 0 || province->GetId() < key)
				key = province->GetId();
	return key;
}

COwnerArea* FindOwnerAreaByKey(int key)
{
	// Looks up the area the province belongs to now. If the areas have changed since the key was
	// taken, the result is the present area around that province, not necessarily one with the
	// same members.
	const CProvince* province = key > 0 ? CProvince::FindById(key) : nullptr;
	COwnerArea* area = province != nullptr ? province->GetOwnerArea() : nullptr;
	return area != nullptr && area->IsValid() ? area : nullptr;
}

namespace
{
bool IsProvince(int id)
{
	return id > 0 && CProvince::FindById(id) != nullptr;
}
}  // namespace

void CKyvAI::SaveState(CKyvAIState& state) const
{
	// The lists filled here are cleared or assigned anew, so a state that was used before does not
	// keep old entries in them.
	state.m_Tag = m_Tag.GetTag();
	state.m_FirstPassDone = m_FirstPassDone;
	state.m_HierarchyPending = m_HierarchyPending;
	state.m_LeadersAssigned = m_LeadersAssigned;
	state.m_StancesSettled = m_StancesSettled;
	state.m_CountsFilled = m_SubUnitCountsFilled;
	state.m_ReplanNeeded = m_ReplanNeeded;
	state.m_RejectedAreas.clear();
	// An area that is null, no longer valid or without provinces has the key 0 and is left out.
	for (const COwnerArea* area : m_RejectedInvasionAreas)
		if (const int key = GetOwnerAreaKey(area); key != 0)
			state.m_RejectedAreas.push_back(key);
	state.m_AlliedObjectives = m_AlliedObjectives;
	state.m_AirborneTargets = m_AirborneTargets;
	state.m_EnemyBases.clear();
	for (const SEnemyBase& base : m_EnemyBases)
		state.m_EnemyBases.emplace_back(base.m_Province, base.m_Score);
	state.m_MinisterCountdowns.clear();
	// Only the position ties a countdown to its minister, so the order of m_Ministers matters when
	// RestoreState puts them back by index.
	for (const CAIAgent* minister : m_Ministers)
		state.m_MinisterCountdowns.push_back(minister->GetTickCountdown());
	// Each minister fills only its own fields. Where one does not exist, the fields stay as the
	// caller's state had them: the defaults, if it is new.
	if (m_pProductionMinister != nullptr)
		m_pProductionMinister->SaveState(state);
	if (m_pTechMinister != nullptr)
		m_pTechMinister->SaveState(state);
	if (m_pForeignMinister != nullptr)
		m_pForeignMinister->SaveState(state);
	// The planners, in their update order: those of a country the computer runs, and those
	// running a player's automated headquarters, which go on after a load as they were.
	state.m_Planners.clear();
	// The static_cast rests on IsAIUnit: an agent that answers yes here has to be a CAIPlanner.
	for (const CAIAgent* agent : m_TopAgents)
		if (agent != nullptr && agent->IsAIUnit())
		{
			state.m_Planners.emplace_back();
			static_cast<const CAIPlanner*>(agent)->SaveState(state.m_Planners.back());
		}
	SaveUnitMarks(state.m_UnitMarks);
	// The sea invasions and the targets they are kept by, of a country the computer runs.
	state.m_Invasions.clear();
	state.m_InvasionTargets.clear();
	if (m_ComputerControlled)
	{
		for (const CAIInvasion* invasion : m_Invasions)
		{
			state.m_Invasions.emplace_back();
			invasion->SaveState(state.m_Invasions.back());
		}
		// Three numbers a target, with no separator between targets: 12, 250, 3 is the area whose
		// lowest province is 12, with score 250 and distance 3. A target without a key is skipped
		// whole, so the threes stay aligned.
		for (const SInvasionTarget& target : m_InvasionTargets)
			if (const int key = GetOwnerAreaKey(target.m_pArea); key != 0)
				state.m_InvasionTargets.insert(state.m_InvasionTargets.end(), {key, target.m_Score, target.m_Distance});
	}
}

namespace
{
// The numbers a unit's marks take in the list (type and number of its id first).
constexpr size_t UNIT_MARK_COUNT = 8;
}  // namespace

void CKyvAI::SaveUnitMarks(std::vector<int>& marks) const
{
	// Cleared before the country is looked up, so without a country the result is an empty list
	// and not the previous one.
	marks.clear();
	const CCountry* country = GetCountry();
	if (country == nullptr)
		return;
	// In id order: the country's unit list is in another order after a load.
	std::vector<const CUnit*> units;
	for (const CUnit* unit : country->GetUnits())
		if (unit != nullptr)
			units.push_back(unit);
	std::sort(units.begin(), units.end(), [](const CUnit* a, const CUnit* b) { return a->GetId() < b->GetId(); });
	for (const CUnit* unit : units)
	{
		// Four marks packed in one number, one bit each: a unit marked as reserve (1) and loading
		// (4) gets 5. RestoreUnitMarks tests the same bits.
		const int flags = (unit->IsReserveMarked() ? 1 : 0) | (unit->IsGarrisonMarked() ? 2 : 0) |
		                  (unit->IsLoadingMarked() ? 4 : 0) | (unit->NeedsRepositioning() ? 8 : 0);
		// A unit with nothing set takes no room in the save. RestoreUnitMarks does not touch such
		// a unit, which keeps whatever it has after loading.
		if (unit->GetAITargetProvince() == 0 && flags == 0 && unit->GetPendingSubHQs() == 0 &&
		    unit->GetAILeaderScore() == 0.0f && unit->GetAttackScore() == 0.0f && unit->GetExposedFlanks() == 0.0f)
			continue;
		// The order is the format: RestoreUnitMarks reads these by their offset from 0 to 7. A
		// change of order or number must be made in both methods and in UNIT_MARK_COUNT, and would
		// misread the saves already written.
		const int values[UNIT_MARK_COUNT] = {unit->GetId().GetType(),
		                                     unit->GetId().GetId(),
		                                     unit->GetAITargetProvince(),
		                                     flags,
		                                     unit->GetPendingSubHQs(),
		                                     DecimalToBits(unit->GetAILeaderScore()),
		                                     DecimalToBits(unit->GetAttackScore()),
		                                     DecimalToBits(unit->GetExposedFlanks())};
		marks.insert(marks.end(), values, values + UNIT_MARK_COUNT);
	}
}

void CKyvAI::RestoreUnitMarks(const std::vector<int>& marks)
{
	const CCountry* country = GetCountry();
	if (country == nullptr)
		return;
	// Only complete groups of eight are read: of 20 numbers, those at 0 and 8 are used and the
	// last four are ignored.
	for (size_t at = 0; at + UNIT_MARK_COUNT <= marks.size(); at += UNIT_MARK_COUNT)
	{
		// The id may by now belong to nothing, to an object that is no unit, or to a unit of
		// another country; the cast and the owner test skip all three, and the loop goes on with
		// the next group.
		auto* unit = dynamic_cast<CUnit*>(FindObjectById(CID(marks[at], marks[at + 1])));
		if (unit == nullptr || unit->GetOwner().GetIndex() != m_Tag.GetIndex())
			continue;
		const int flags = marks[at + 3];
		unit->SetAITargetProvince(marks[at + 2]);
		unit->SetReserveMark((flags & 1) != 0);
		unit->SetGarrisonMark((flags & 2) != 0);
		unit->SetLoadingMark((flags & 4) != 0);
		unit->SetNeedsRepositioning((flags & 8) != 0);
		unit->SetPendingSubHQs(marks[at + 4]);
		unit->SetAILeaderScore(DecimalFromBits(marks[at + 5]));
		unit->SetAttackScore(DecimalFromBits(marks[at + 6]));
		unit->SetExposedFlanks(DecimalFromBits(marks[at + 7]));
	}
}

void CKyvAI::RestoreState(const CKyvAIState& state)
{
	// All that can be applied at once is applied here; the planners and invasions are only copied
	// and wait for RestorePlanners.
	m_Restored = true;
	m_FirstPassDone = state.m_FirstPassDone;
	m_HierarchyPending = state.m_HierarchyPending;
	m_LeadersAssigned = state.m_LeadersAssigned;
	m_StancesSettled = state.m_StancesSettled;
	m_SubUnitCountsFilled = state.m_CountsFilled;
	m_ReplanNeeded = state.m_ReplanNeeded;
	m_RejectedInvasionAreas.clear();
	for (int key : state.m_RejectedAreas)
		if (COwnerArea* area = FindOwnerAreaByKey(key))
			m_RejectedInvasionAreas.push_back(area);
	// Ids are tested against the map now loaded, so the lists hold only provinces that can be
	// looked up. The order of those that remain is unchanged.
	m_AlliedObjectives.clear();
	for (int id : state.m_AlliedObjectives)
		if (IsProvince(id))
			m_AlliedObjectives.push_back(id);
	m_AirborneTargets.clear();
	for (int id : state.m_AirborneTargets)
		if (IsProvince(id))
			m_AirborneTargets.push_back(id);
	m_EnemyBases.clear();
	for (const auto& [province, score] : state.m_EnemyBases)
		if (IsProvince(province))
			m_EnemyBases.push_back(SEnemyBase{province, score});
	// The countdowns only when the same ministers exist (they follow the automation).
	if (state.m_MinisterCountdowns.size() == m_Ministers.size())
		for (size_t index = 0; index < m_Ministers.size(); ++index)
			m_Ministers[index]->SetTickCountdown(state.m_MinisterCountdowns[index]);
	if (m_pProductionMinister != nullptr)
		m_pProductionMinister->RestoreState(state);
	if (m_pTechMinister != nullptr)
		m_pTechMinister->RestoreState(state);
	if (m_pForeignMinister != nullptr)
		m_pForeignMinister->RestoreState(state);
	RestoreUnitMarks(state.m_UnitMarks);
	m_SavedPlanners = state.m_Planners;
	if (m_ComputerControlled)
	{
		m_SavedInvasions = state.m_Invasions;
		m_InvasionTargets.clear();
		// Adding 2 to the position, instead of taking 2 from the size, keeps an empty list from
		// wrapping round to a huge unsigned number. Of seven values, the threes at 0 and 3 are
		// read and the last value is ignored.
		for (size_t at = 0; at + 2 < state.m_InvasionTargets.size(); at += 3)
			if (COwnerArea* area = FindOwnerAreaByKey(state.m_InvasionTargets[at]))
				m_InvasionTargets.push_back(
				    SInvasionTarget{area, state.m_InvasionTargets[at + 1], state.m_InvasionTargets[at + 2]});
	}
}

void CKyvAI::RestorePlanners()
{
	// The planners go on bound to the headquarters they commanded; where a theatre and its
	// headquarters are gone, the agents are made again at the next update as in any game.
	if (m_TopAgents.empty())
		for (const CAIPlannerState& saved : m_SavedPlanners)
		{
			// A planner belongs to this loop until it is pushed into m_TopAgents, so one whose
			// RestoreState fails is deleted here. If the maker gives none, the remaining saved
			// planners are passed over.
			CAIPlanner* agent = GetAIPlannerMaker().MakePlanner(m_Tag, this);
			if (agent == nullptr)
				break;
			if (agent->RestoreState(saved))
				m_TopAgents.push_back(agent);
			else
				delete agent;
		}
	// Emptied whether the saved planners were used or not, so a later call cannot make them a
	// second time, even if m_TopAgents is empty again by then.
	m_SavedPlanners.clear();
	// The sea invasions go on with their units, port and phase; one whose target province
	// is gone is left out.
	if (m_Invasions.empty())
		for (const CAIPlannerState& saved : m_SavedInvasions)
		{
			// Made without its first argument, as the saved lists carry the invasion's own target.
			// One that cannot be restored never reaches m_Invasions and is deleted here.
			auto* invasion = new CAIInvasion(nullptr, m_Tag, this);
			if (invasion->RestoreState(saved))
				m_Invasions.push_back(invasion);
			else
				delete invasion;
		}
	m_SavedInvasions.clear();
}

// The ministers' side -----------------------------------------------------------------------

void CAIProductionMinister::SaveState(CKyvAIState& state) const
{
	state.m_Desperation = m_Desperation;
}

void CAIProductionMinister::RestoreState(const CKyvAIState& state)
{
	// From a save without the key this is the state's default of -1.
	m_Desperation = state.m_Desperation;
}

void CAITechMinister::SaveState(CKyvAIState& state) const
{
	state.m_TechDay = m_LastModifierDay;
	state.m_TechFirst = m_FirstScriptFlag;
	state.m_TechSecond = m_SecondScriptFlag;
	state.m_TechModifiers.assign(m_TechModifiers.begin(), m_TechModifiers.end());
	state.m_FolderModifiers.assign(m_FolderModifiers.begin(), m_FolderModifiers.end());
}

void CAITechMinister::RestoreState(const CKyvAIState& state)
{
	m_LastModifierDay = state.m_TechDay;
	m_FirstScriptFlag = state.m_TechFirst;
	m_SecondScriptFlag = state.m_TechSecond;
	// Sizes that do not fit the databases are worked out again at the next tick.
	const CTechnologyDataBase& database = CTechnologyDataBase::GetInstance();
	// Both lists have to fit before either is taken, so saved technology modifiers are never
	// paired with folder modifiers from elsewhere. Each needs one entry more than its database
	// counts: 100 technologies call for 101 values.
	if (state.m_TechModifiers.size() == static_cast<size_t>(database.GetNumberOfTechnologies()) + 1 &&
	    state.m_FolderModifiers.size() == static_cast<size_t>(database.GetNumberOfFolders()) + 1)
	{
		m_TechModifiers.assign(state.m_TechModifiers.begin(), state.m_TechModifiers.end());
		m_FolderModifiers.assign(state.m_FolderModifiers.begin(), state.m_FolderModifiers.end());
	}
}

void CAIForeignMinister::SaveState(CKyvAIState& state) const
{
	state.m_ForeignSkip = m_SkipNextTick;
	state.m_ProposalScore = m_ProposalScore;
	// A null tag becomes an empty text, which CKyvAIState::Write leaves out and RestoreState turns
	// back into a null tag.
	state.m_WarTarget = m_WarTarget.IsNull() ? CString() : CString(m_WarTarget.GetTag());
	state.m_WarTargetScore = m_WarTargetScore;
	// The state may still hold a proposal from earlier use, which is released before the pointer
	// is replaced. The new one is a clone, so the minister and the state each own theirs and can
	// be destroyed in any order.
	DeleteDiplomaticAction(state.m_pProposal);
	state.m_pProposal = m_pProposal != nullptr ? m_pProposal->Clone().release() : nullptr;
}

void CAIForeignMinister::RestoreState(const CKyvAIState& state)
{
	m_SkipNextTick = state.m_ForeignSkip;
	m_ProposalScore = state.m_ProposalScore;
	m_WarTarget = state.m_WarTarget.IsEmpty() ? CCountryTag() : CCountryDataBase::GetInstance().FindTag(state.m_WarTarget);
	m_WarTargetScore = state.m_WarTargetScore;
	// Cloned again and not taken over, since the state is constant here and its destructor will
	// delete its own action.
	m_pProposal = state.m_pProposal != nullptr ? state.m_pProposal->Clone() : nullptr;
}
