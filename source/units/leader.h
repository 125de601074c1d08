#pragma once
// Leaders: named land, sea and air commanders of one country. Leaders come from the
// history data (the leaders files, one block per leader keyed by its id number, and
// dated "leader" entries of country histories), gain rank through their own history,
// carry traits, gain experience and skill in combat and command at most one unit at a
// time. A unit without a leader points to the shared null leader, so a unit's leader is
// never a null pointer; callers test IsValid before using one.
//
//     1001 = {
//         name = "Aldo Brenner"  type = land  country = GER
//         skill = 3  max_skill = 5  experience = 0  loyalty = 1.0
//         add_trait = old_guard  picture = "brenner"
//         history = { 1936.1.1 = { rank = 2 } }
//     }
//
// Every leader has an id of type 37 (ID_TYPE) registered in the id registry; the
// numbers come from the data or from the leader id counter (AssignLeaderId). A save
// keeps only rank, skill and experience (Write); the rest comes from the data again.

#include "core/fixedpoint.h"
#include "core/id.h"
#include "core/list.h"
#include "core/string.h"
#include "defs/countrytag.h"
#include "text/kyvdate.h"

#include <memory>

class CLeaderHistory;
class CReader;
class CWriter;
class CTrait;
class CUnit;

// Destroys a leader's history. The history stands above the units: it makes, reads and
// destroys the leader's (history/leaderhistory.cpp).
struct CLeaderHistoryDeleter
{
	void operator()(CLeaderHistory* history) const;
};

class CLeader : public CReferenceObject
{
public:
	static constexpr int32_t ID_TYPE = 37;
	// Leader types.
	enum EType : int
	{
		TYPE_LAND = 0,
		TYPE_SEA = 1,
		TYPE_AIR = 2,
	};
	// The highest skill that can gain experience (experience thresholds exist for 0..10).
	static constexpr int MAX_THRESHOLD_SKILL = 10;

	// A default leader with no id (AssignLeaderId or an "id" block gives it one).
	CLeader();
	// A leader registered under {ID_TYPE, id}; the leader id counter is raised above the
	// id.
	explicit CLeader(unsigned id);
	// Releases the unit it commands (that unit gets the null leader); frees its history
	// and trait list, not the traits.
	~CLeader() override;
	CLeader(const CLeader&) = delete;
	CLeader& operator=(const CLeader&) = delete;

	// The id number (of the CID of type 37); 0 without an id.
	unsigned GetId() const { return static_cast<unsigned>(CReferenceObject::GetId().GetId()); }
	// Takes the counter's value as a type 37 id, increments the counter and registers it.
	void AssignLeaderId();

	// CPersistent: the save keeps "rank" always, "skill" when it differs from the data
	// skill, "experience" when it differs from the data experience.
	void Write(CWriter& writer) const override;
	// The leader block's keys; see the block above. Keys it does not know go to
	// CReferenceObject ("id"; anything else is reported as unexpected).
	void ReadToken(CReader& reader, int key) override;
	void FinishRead() override;

	virtual bool IsValid() const { return true; }
	// The tooltip: rank title and name, the command size (fleets and air units), the
	// positioning (sea leaders), skill, experience progress and the trait names.
	virtual CString GetTooltip() const;

	const CString& GetName() const { return m_Name; }
	void SetName(const CString& name) { m_Name = name; }
	const CString& GetPicture() const { return m_Picture; }
	void SetPicture(const CString& picture) { m_Picture = picture; }
	int GetType() const { return m_Type; }
	void SetType(int type) { m_Type = type; }
	bool IsLand() const { return m_Type == TYPE_LAND; }
	bool IsSea() const { return m_Type == TYPE_SEA; }
	bool IsAir() const { return m_Type == TYPE_AIR; }
	const CCountryTag& GetCountry() const { return m_Country; }
	void SetCountry(const CCountryTag& country) { m_Country = country; }
	const CList<CTrait*>& GetTraits() const { return m_Traits; }
	int GetSkill() const { return m_Skill; }
	// A negative value becomes 0.
	// The organisation of the units below the leader's unit reads the skill.
	void SetSkill(int skill);
	int GetMaxSkill() const { return m_MaxSkill; }
	void SetMaxSkill(int maxSkill) { m_MaxSkill = maxSkill; }
	// What a leader's file may give: a rank, a skill and an experience (loyalty is a
	// fraction of 1).
	static constexpr int MAX_RANK = 4;
	static constexpr int MAX_SKILL = 1000;
	static constexpr double MAX_EXPERIENCE = 1000000.0;
	// 0 inactive, 1..4 the four ranks.
	int GetRank() const { return m_Rank; }
	void SetRank(int rank) { m_Rank = rank; }
	bool IsActive() const { return m_Rank != 0; }
	CFixedPoint GetExperience() const { return m_Experience; }
	void SetExperience(CFixedPoint experience) { m_Experience = experience; }
	CFixedPoint GetLoyalty() const { return m_Loyalty; }
	void SetLoyalty(CFixedPoint loyalty) { m_Loyalty = loyalty; }
	// The first "skill" and "experience" values read from the data; negative: unset.
	int GetDataSkill() const { return m_DataSkill; }
	CFixedPoint GetDataExperience() const { return m_DataExperience; }
	// The unit the leader commands; null for none.
	CUnit* GetUnit() const { return m_pUnit; }
	CLeaderHistory& GetHistory() { return *m_pHistory; }
	const CLeaderHistory& GetHistory() const { return *m_pHistory; }

	// Appends the trait (no duplicate check; a null trait pointer is ignored).
	void AddTrait(CTrait* trait);
	// Removes the first entry holding the trait; false when absent.
	bool RemoveTrait(CTrait* trait);
	// The sum of the values of the leader's traits with that effect type (a trait listed
	// twice counts twice); 0 without such traits.
	CFixedPoint GetTraitTotal(int effectType) const;

	// Commands the unit, or none: a unit commanded so far first gets the null leader
	// through its CUnit::SetLeader. CUnit::SetLeader calls this on both leaders, so the
	// two sides always agree.
	void SetUnit(CUnit* unit);

	// Combat experience: more for leaders far below their max skill, a third at or above
	// it, scaled down by rank; the skill rises by one (at most) when the experience
	// passes the current skill's threshold. Nothing from skill 11 on.
	void AddExperience(CFixedPoint gain);
	// Experience over the current skill's threshold; 0 from skill 11 on.
	CFixedPoint GetExperienceProgress() const;
	// Skill times 2.0.
	CFixedPoint GetSkillValue() const;
	// Skill times 0.1.
	CFixedPoint GetPositioning() const;
	// How many ships (fleet) or planes (air unit) the leader may command in the unit,
	// from the defines NAVAL_RANK_1..4 / AIR_RANK_1..4; 0 for armies.
	int GetCommandLimit(const CUnit& unit) const;
	// The localised title of the rank ("INACTIVE", "LAND_RANK1" ... by type and rank).
	CString GetRankTitle() const;
	// The localisation key of the rank title.
	const char* GetRankTitleKey() const;
	// The date of the first rank entry of the leader's history, "1.1.1" when none.
	CKyvDate GetActivationDate() const;
	// Rank 0, the data skill (when set) and the data experience (0 when unset).
	void ResetToData();

	// The leader registered under the id, or null.
	static CLeader* Find(unsigned id);
	// The experience threshold of a skill 0..10, in whole points; 0 outside.
	static int GetExperienceThreshold(int skill);
	// The experience factor of a rank 0..4 (1.0, 1.0, 0.66, 0.33, 0.1); 1.0 outside.
	static CFixedPoint GetRankFactor(int rank);

protected:
	struct SNullTag
	{
	};
	// The null leader's: no id, never registered.
	explicit CLeader(SNullTag);

private:
	// A history that executes on the owner (null: executing does nothing), and the
	// "history" block read into this leader's.
	static std::unique_ptr<CLeaderHistory, CLeaderHistoryDeleter> MakeHistory(CLeader* owner);
	void ReadHistory(CReader& reader);

	CList<CTrait*> m_Traits;
	CUnit* m_pUnit = nullptr;
	CCountryTag m_Country;
	CString m_Name;
	int m_Type = TYPE_LAND;
	int m_Rank = 0;
	int m_Skill = 0;
	int m_MaxSkill = 0;
	CFixedPoint m_Experience;
	CFixedPoint m_Loyalty;
	std::unique_ptr<CLeaderHistory, CLeaderHistoryDeleter> m_pHistory;
	CString m_Picture;
	int m_DataSkill = -1;
	CFixedPoint m_DataExperience = CFixedPoint(-1);
};

// The leader that stands for none: named with the localised "NO_LEADER", not valid,
// never registered.
class CNullLeader : public CLeader
{
public:
	CNullLeader();
	bool IsValid() const override { return false; }
};

// The shared null leader, made on first use.
CNullLeader* GetNullLeader();

// The leader id counter: the next free leader id (starts at 1).
unsigned GetLeaderIdCounter();
void SetLeaderIdCounter(unsigned counter);
