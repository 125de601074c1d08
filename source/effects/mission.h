#pragma once
// Missions: the scripted goals of the missions folder (CMission), the one mission that
// stands for none (CNullMission) and the database that holds them (CMissionDataBase).
//
//     secure_the_rhine = {              (missions/*.txt; no enclosing table)
//         type = our_provinces          the kind of target (table below; default country)
//         allow = { ... }               which targets are admissible (in the target's scope)
//         chance = { factor = 2 modifier = { factor = 3 ... } }   the weight of a target
//         success = { ... }             reached: the effect runs
//         abort = { ... }               given up (an empty or missing abort never is)
//         effect = { ... }              what reaching it does
//     }
//
// Types, with the targets a country is offered (the choice is CMissionDataBase::PickMission):
//   country 0 the country itself         our_provinces 1 its own provinces
//   neighbor_provinces 2 foreign land next to its provinces   empty_provinces 3 land without owner
//   enemy_provinces 4 provinces of its enemies   sea_zones 5 sea provinces
//   neighbor_countries 6   rival_countries 7   threat_countries 8   war_countries 9
//
// The localisation holds name + "_title", name + "_desc" and name + "_header". Missions
// are read once at start-up and are definition data from then on; what a country does
// with one lives in its CActiveMission.

#include "core/fixedpoint.h"
#include "core/idmarks.h"
#include "core/string.h"
#include "country/countrytag.h"
#include "effects/scripteffect.h"
#include "files/persistent.h"
#include "triggers/meantimetohappen.h"
#include "triggers/trigger.h"

#include <cstdint>
#include <vector>

class CEventScope;
class CReader;

class CMission : public CPersistent
{
public:
	enum EType : int32_t
	{
		TYPE_COUNTRY = 0,
		TYPE_OUR_PROVINCES = 1,
		TYPE_NEIGHBOR_PROVINCES = 2,
		TYPE_EMPTY_PROVINCES = 3,
		TYPE_ENEMY_PROVINCES = 4,
		TYPE_SEA_ZONES = 5,
		TYPE_NEIGHBOR_COUNTRIES = 6,
		TYPE_RIVAL_COUNTRIES = 7,
		TYPE_THREAT_COUNTRIES = 8,
		TYPE_WAR_COUNTRIES = 9,
		TYPE_COUNT = 10,
	};

	explicit CMission(const CString& name);
	~CMission() override;
	CMission(const CMission&) = delete;
	CMission& operator=(const CMission&) = delete;

	// False only for the null mission.
	virtual bool IsValid() const { return true; }

	const CString& GetName() const { return m_Name; }
	int32_t GetType() const { return m_Type; }
	CString GetTitleKey() const { return m_Name + "_title"; }
	CString GetDescKey() const { return m_Name + "_desc"; }
	CString GetHeaderKey() const { return m_Name + "_header"; }

	bool IsAllowed(CEventScope& scope) const;
	bool IsSuccessful(CEventScope& scope) const;
	// False while the abort block has no conditions (an empty AND would hold).
	bool IsAborted(CEventScope& scope) const;
	// The weight of the scope as a target: the chance's modified mean time (base x 1000,
	// times factor / 1000 for every modifier that holds).
	CFixedPoint GetChance(CEventScope& scope) const;
	// Runs the effect in the scope.
	void Execute(CEventScope& scope) const;

	const CAndTrigger& GetAllow() const { return m_Allow; }
	const CAndTrigger& GetSuccess() const { return m_Success; }
	const CAndTrigger& GetAbort() const { return m_Abort; }
	const CMeanTimeToHappen& GetChanceTable() const { return m_Chance; }
	const CScriptEffect& GetEffect() const { return m_Effect; }

	// "type", "chance", "allow", "success", "abort" and "effect" (a block key given twice
	// adds to the same member); any other key is passed over, its whole value with it,
	// without a report.
	void ReadToken(CReader& reader, int key) override;

	// The type of a "type" value's text (a keyword of the table above, case ignored as
	// keywords are); any other text gives TYPE_COUNTRY.
	static int32_t GetTypeFromText(const CString& text);
	// The keyword of a type ("country" for anything out of range).
	static const char* GetTypeKeyword(int32_t type);

private:
	CString m_Name;
	int32_t m_Type = TYPE_COUNTRY;
	CMeanTimeToHappen m_Chance;
	CAndTrigger m_Abort;
	CAndTrigger m_Allow;
	CAndTrigger m_Success;
	CScriptEffect m_Effect;
};

// "no_mission": what a country holds when it has no mission. Empty, and not valid.
class CNullMission : public CMission
{
public:
	CNullMission();
	bool IsValid() const override { return false; }
};

// The null mission, made on the first call and kept until the program ends.
CMission* GetNullMission();

class CMissionDataBase
{
public:
	static constexpr int BUCKETS = 511;

	CMissionDataBase();
	// Clear.
	~CMissionDataBase();
	CMissionDataBase(const CMissionDataBase&) = delete;
	CMissionDataBase& operator=(const CMissionDataBase&) = delete;

	// Empties the database, puts the null mission in, and reads every ".txt" file of the
	// missions folder (the mod's as the directory settings say, names sorted), writing
	// "Missions loaded " + path + "' #" + count to the setup log for each. A missing
	// folder leaves the null mission alone.
	void Load();
	// Reads one file's missions ("name = { ... }" statements up to the end of the input)
	// and answers how many it read. A stray "}" or a statement without a block is
	// passed over. The reader's errors go to the error log with the file's name.
	int LoadFile(CReader& reader);
	// Deletes every mission but the null one and empties table and list. The countries'
	// active missions, which point at the missions, are emptied first.
	void Clear();
	// Clear, then the null mission alone: the database of a game without mission files.
	void Reset();

	// The mission of exactly that name (case counts); of two with one name the one read
	// last; "no_mission" finds the null mission once loaded; null for any other name.
	CMission* Find(const CString& name) const;
	// In load order; the null mission first once loaded.
	const std::vector<CMission*>& GetMissions() const { return m_List; }

	// The mission chosen for the scope's country, whose scope becomes the chosen target
	// (country and province); the null mission, with the scope as it was, when no
	// mission but the excluded one offers an admissible target. Draws one number of the
	// game random when the candidates' weights add up to 0.1 or more.
	CMission* PickMission(CEventScope& scope, const CString& excluded);
	// The last choice's candidates, in the order found: target countries and provinces.
	const std::vector<CCountryTag>& GetCandidateTags() const { return m_CandidateTags; }
	const std::vector<int32_t>& GetCandidateProvinces() const { return m_CandidateProvinces; }

private:
	void Insert(CMission* mission);
	// Appends the candidate when the mission allows the working scope.
	void Test(CMission& mission, CEventScope& working);
	// The targets of one mission of the types with provinces or countries to walk.
	void CollectCandidates(CMission& mission, const CEventScope& given, CEventScope& working);

	std::vector<std::vector<CMission*>> m_Buckets;  // each in insertion order; Find looks from the back
	std::vector<CMission*> m_List;                  // owned, the null mission excepted

	// The choice's candidates, kept between choices so that a choice allocates nothing
	// once they have grown: the mission, the target country's index, the province and
	// the weight, in the order found.
	std::vector<CMission*> m_CandidateMissions;
	std::vector<CCountryTag> m_CandidateTags;
	std::vector<int32_t> m_CandidateProvinces;
	std::vector<CFixedPoint> m_CandidateWeights;
	int64_t m_TotalWeight = 0;
	// The provinces the running neighbouring-provinces collection took, so that a province
	// next to several of the country's is a target once.
	CIdMarks m_NeighbourMarks;
};

// The mission database, created empty on the first call.
CMissionDataBase& GetMissionDataBase();
