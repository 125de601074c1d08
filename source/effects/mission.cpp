/*
 * Reads scripted missions from the data files, keeps them in one database and picks a mission with
 * its target for a country. Load turns each named block into a mission, which fills itself key by
 * key and goes into both a hash table for lookup by name and a list that gives the walking order.
 * PickMission then runs the valid missions in list order through CollectCandidates, which moves a
 * working scope from target to target, and through Test, which records the admissible ones.
 * Finally a weighted draw selects one record and the caller's scope is moved onto it.
 */
#include "effects/mission.h"

#include "core/random.h"
#include "country/country.h"
#include "defs/datafiles.h"
#include "defs/directorysettings.h"
#include "effects/activemission.h"
#include "effects/effectaihooks.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "files/token.h"
#include "log/logstream.h"
#include "map/province.h"
#include "map/provinceland.h"
#include "map/provincetemplate.h"
#include "triggers/eventscope.h"
#include "triggers/triggerenvironment.h"

#include <cstdio>
#include <vector>

namespace
{
// The missions' draws of the game random, by the two numbers of their random log lines.
enum EMissionDraw
{
	MISSION_DRAWS = 14,        // the missions' own first number
	DRAW_MISSION_CHOICE = 162, // the mission a country takes, by the candidates' weights
};

// Indexed by EType, so the order here must match the enum: GetTypeFromText returns the position of
// the match as the type.
const char* const TYPE_KEYWORDS[CMission::TYPE_COUNT] = {
	"country",         "our_provinces",      "neighbor_provinces", "empty_provinces", "enemy_provinces",
	"sea_zones",       "neighbor_countries", "rival_countries",    "threat_countries", "war_countries",
};

// The key's text: keywords added at run time and texts from other machines carry no
// keyword id, so the mission's keys are told by their text.
bool IsWord(const CReader& reader, const char* word)
{
	return reader.GetKey().GetString().EqualsNoCase(word);
}

void ReportErrors(CReader& reader)
{
	// The error is logged before ClearErrors, which would otherwise drop its text; the reader is
	// left without errors either way.
	if (!reader.IsOk())
		LOG_STREAM(LOG_ERROR) << "Error: \"" << reader.GetErrorText() << "\" in file: \"" << reader.GetFileName() << "\".\n";
	reader.ClearErrors();
}

const CProvince* FindProvince(int32_t id)
{
	return CTriggerEnvironment::FindProvince(id);
}

using ProvinceLand::IsLandUnlessSea;

// Keeps tags without a country, and countries that own no land, from being offered as targets.
bool OwnsProvinces(const CCountryTag& tag)
{
	const CCountry* country = tag.GetCountry();
	return country != nullptr && country->GetNumberOfOwnedProvinces() > 0;
}
} // namespace

// CMission ---------------------------------------------------------------------------------

CMission::CMission(const CString& name) : m_Name(name)
{
}

CMission::~CMission() = default;

bool CMission::IsAllowed(CEventScope& scope) const
{
	// An AND without conditions holds, so a mission with no allow block accepts every target it is
	// offered.
	return m_Allow.Evaluate(scope);
}

bool CMission::IsSuccessful(CEventScope& scope) const
{
	// For the same reason a mission without a success block counts as reached at the first check.
	return m_Success.Evaluate(scope);
}

bool CMission::IsAborted(CEventScope& scope) const
{
	return !m_Abort.IsEmpty() && m_Abort.Evaluate(scope);
}

CFixedPoint CMission::GetChance(CEventScope& scope) const
{
	return m_Chance.GetMeanTime(scope);
}

void CMission::Execute(CEventScope& scope) const
{
	m_Effect.Execute(scope, 0);
}

void CMission::ReadToken(CReader& reader, int key)
{
	if (IsWord(reader, "effect"))
		reader.ReadObject(m_Effect);
	else if (IsWord(reader, "chance"))
		reader.ReadObject(m_Chance);
	else if (IsWord(reader, "allow"))
		reader.ReadObject(m_Allow);
	else if (IsWord(reader, "success"))
		reader.ReadObject(m_Success);
	else if (IsWord(reader, "abort"))
		reader.ReadObject(m_Abort);
	else if (IsWord(reader, "type"))
	{
		// The text is taken before SkipBlock moves the reader on.
		m_Type = GetTypeFromText(reader.GetValue().GetString());
		reader.SkipBlock();
	}
	else
	{
		// Unknown keys are passed over silently, a block value whole.
		(void)key;
		reader.SkipBlock();
	}
}

int32_t CMission::GetTypeFromText(const CString& text)
{
	// The loop position is itself the type: "sea_zones" matches at index 5, which is
	// TYPE_SEA_ZONES.
	for (int32_t type = 0; type < TYPE_COUNT; ++type)
		if (text.EqualsNoCase(TYPE_KEYWORDS[type]))
			return type;
	return TYPE_COUNTRY;
}

const char* CMission::GetTypeKeyword(int32_t type)
{
	return type >= 0 && type < TYPE_COUNT ? TYPE_KEYWORDS[type] : TYPE_KEYWORDS[TYPE_COUNTRY];
}

CNullMission::CNullMission() : CMission(CString("no_mission"))
{
}

CMission* GetNullMission()
{
	// Held by a plain pointer and not deleted, so the comparison in the database's destructor
	// still works while statics are being destroyed at exit.
	static CNullMission* instance = new CNullMission();
	return instance;
}

// CMissionDataBase ---------------------------------------------------------------------------

CMissionDataBase::CMissionDataBase() : m_Buckets(BUCKETS)
{
}

CMissionDataBase::~CMissionDataBase()
{
	// The null mission sits in the list too but belongs to GetNullMission, so it is left out of
	// the deletion.
	for (CMission* mission : m_List)
		if (mission != GetNullMission())
			delete mission;
}

CMissionDataBase& GetMissionDataBase()
{
	static CMissionDataBase instance;
	return instance;
}

// Table and list must hold the same pointers: Find uses only the table, while deletion and
// PickMission use only the list. Names are not checked for duplicates, so an earlier mission of
// the same name stays in the list and can still be picked although Find answers the later one.
void CMissionDataBase::Insert(CMission* mission)
{
	m_Buckets[mission->GetName().GetHash() % BUCKETS].push_back(mission);
	m_List.push_back(mission);
}

void CMissionDataBase::Clear()
{
	// No country may keep pointing at a mission that goes.
	const CCountryDataBase& countries = CCountryDataBase::GetInstance();
	for (int index = 0; index < countries.GetCount(); ++index)
		if (CCountry* country = countries.GetCountry(index))
			country->GetActiveMission().Reset();
	for (CMission* mission : m_List)
		if (mission != GetNullMission())
			delete mission;
	m_List.clear();
	// Only the contents of the buckets go. The outer vector must keep its BUCKETS entries, because
	// Insert and Find index it without a check.
	for (std::vector<CMission*>& bucket : m_Buckets)
		bucket.clear();
	// These still hold pointers to the missions just deleted, left from the last choice.
	m_CandidateMissions.clear();
	m_CandidateTags.clear();
	m_CandidateProvinces.clear();
	m_CandidateWeights.clear();
}

void CMissionDataBase::Reset()
{
	Clear();
	Insert(GetNullMission());
}

void CMissionDataBase::Load()
{
	// Loading again replaces the missions instead of adding to them, so mission pointers kept from
	// before are dead afterwards, except the null mission's.
	Reset();
	for (const CString& path : CollectDataFiles(FOLDER_MISSIONS, ".txt"))
	{
		CReader reader(std::make_unique<CTextLexer>(path), path);
		const int count = LoadFile(reader);
		LOG_STREAM(LOG_SETUP) << "Missions loaded " << path << "' #" << count << "\n";
	}
}

int CMissionDataBase::LoadFile(CReader& reader)
{
	int count = 0;
	while (reader.ReadNext())
	{
		// A stray "}" or a statement that gives no block names no mission.
		if (reader.GetKey().Is(TOKEN_CLOSE_BRACE) || !reader.GetValue().Is(TOKEN_OPEN_BRACE))
		{
			// A statement without a block is reported as malformed; a stray brace is passed over
			// without a report.
			if (!reader.GetKey().Is(TOKEN_CLOSE_BRACE))
				reader.ReportMalformed();
			continue;
		}
		CMission* mission = new CMission(reader.GetKey().GetString());
		// Inserted before its block is read, so the database owns the mission from the start, and
		// one whose block has errors stays in with whatever was read.
		Insert(mission);
		reader.ReadObject(*mission);
		++count;
	}
	ReportErrors(reader);
	return count;
}

CMission* CMissionDataBase::Find(const CString& name) const
{
	const std::vector<CMission*>& bucket = m_Buckets[name.GetHash() % BUCKETS];
	// Walked from the back because Insert appends: the mission read last is met first.
	for (auto mission = bucket.rbegin(); mission != bucket.rend(); ++mission)
		if ((*mission)->GetName() == name)
			return *mission;
	return nullptr;
}

// The choice ---------------------------------------------------------------------------------

void CMissionDataBase::Test(CMission& mission, CEventScope& working)
{
	// Allow comes first, so the chance is worked out only for admissible targets.
	if (!mission.IsAllowed(working))
		return;
	const CFixedPoint weight = mission.GetChance(working);
	// The four vectors grow together, one entry each per candidate; PickMission reads them all
	// with a single index.
	m_CandidateMissions.push_back(&mission);
	m_CandidateTags.push_back(working._Country);
	m_CandidateProvinces.push_back(working._nProvince);
	m_CandidateWeights.push_back(weight);
	m_TotalWeight += weight.GetRaw();
}

// Sets the working scope to each target before calling Test. Province types change only the
// province and leave the holder as the country; country types change only the country and leave
// the province as given. Without a holder country, only the country, empty-province and sea-zone
// types can still yield candidates.
void CMissionDataBase::CollectCandidates(CMission& mission, const CEventScope& given, CEventScope& working)
{
	const CCountryTag holderTag = given._Country;
	const CCountry* holder = holderTag.GetCountry();
	const CTriggerEnvironment& game = GetTriggerEnvironment();
	const int provinces = game.GetProvinceSlotCount();
	const bool logging = IsRandomLogEnabled();
	// The countries of types 6 to 9 that own land and are not the holder.
	auto testCountry = [&](const CCountryTag& target) {
		if (target.GetIndex() == holderTag.GetIndex() || !OwnsProvinces(target))
			return;
		working._Country = target;
		// Test returns nothing, so the log line tells success by whether the candidate list grew.
		const size_t before = m_CandidateMissions.size();
		const bool logged = logging && (mission.GetType() == CMission::TYPE_NEIGHBOR_COUNTRIES ||
		                                mission.GetType() == CMission::TYPE_WAR_COUNTRIES);
		if (logged)
			LOG_STREAM(LOG_RANDOM) << "evaluatin " << mission.GetName() << " with " << target.GetTag() << "\n";
		Test(mission, working);
		if (logged)
			LOG_STREAM(LOG_RANDOM) << (m_CandidateMissions.size() > before ? "   woot all fine!" : " skipped..") << "\n";
	};
	switch (mission.GetType())
	{
	case CMission::TYPE_OUR_PROVINCES:
		if (holder != nullptr)
			for (int province : holder->GetOwnedProvinces())
			{
				working._nProvince = province;
				Test(mission, working);
			}
		break;
	case CMission::TYPE_NEIGHBOR_PROVINCES:
		if (holder != nullptr)
		{
			// A new pass for each mission, or provinces taken for an earlier one would be missing
			// here.
			m_NeighbourMarks.NewPass();
			m_NeighbourMarks.Reserve(static_cast<size_t>(provinces));
			for (int own : holder->GetOwnedProvinces())
			{
				const CProvince* province = own > 0 && own < provinces ? FindProvince(own) : nullptr;
				if (province == nullptr || province->GetTemplate() == nullptr)
					continue;
				for (const SAdjacency& adjacency : province->GetTemplate()->GetAdjacencies())
				{
					if (adjacency.type == ADJACENCY_IMPASSABLE || adjacency.province <= 0 || adjacency.province >= provinces)
						continue;
					const CProvince* neighbour = FindProvince(adjacency.province);
					if (neighbour == nullptr || !IsLandUnlessSea(*neighbour) || neighbour->GetOwner().GetIndex() == 0 ||
					    neighbour->GetOwner().GetIndex() == holderTag.GetIndex())
						continue;
					// Asked only after the other checks have passed. If foreign province 12
					// borders own provinces 10 and 11, it is tested once, so its weight is not
					// counted twice.
					if (!m_NeighbourMarks.TakeFirst(static_cast<size_t>(adjacency.province)))
						continue;
					working._nProvince = adjacency.province;
					Test(mission, working);
				}
			}
		}
		break;
	case CMission::TYPE_EMPTY_PROVINCES:
	case CMission::TYPE_SEA_ZONES:
		for (int id = 1; id < provinces; ++id)
		{
			const CProvince* province = FindProvince(id);
			if (province == nullptr)
				continue;
			const bool land = IsLandUnlessSea(*province);
			// Reads as: for sea zones skip land; for empty provinces skip sea and anything with an
			// owner. A land province whose owner index is 0 is thus tested for the empty type and
			// skipped for the sea type.
			if (mission.GetType() == CMission::TYPE_SEA_ZONES ? land : !land || province->GetOwner().GetIndex() != 0)
				continue;
			working._nProvince = id;
			Test(mission, working);
		}
		break;
	case CMission::TYPE_ENEMY_PROVINCES:
		if (holder != nullptr)
			for (const CCountryTag& enemy : holder->GetCurrentAtWarWith())
				if (const CCountry* country = enemy.GetCountry())
					for (int province : country->GetOwnedProvinces())
					{
						working._nProvince = province;
						Test(mission, working);
					}
		break;
	case CMission::TYPE_NEIGHBOR_COUNTRIES:
		if (holder != nullptr)
			for (const CCountryTag& neighbour : holder->GetNeighbours())
				testCountry(neighbour);
		break;
	case CMission::TYPE_WAR_COUNTRIES:
		if (holder != nullptr)
			for (const CCountryTag& enemy : holder->GetCurrentAtWarWith())
				testCountry(enemy);
		break;
	case CMission::TYPE_RIVAL_COUNTRIES:
		if (holder != nullptr)
		{
			std::vector<CCountryTag> rivals;
			GetEffectAIHooks().GetRivals(*holder, rivals);
			for (const CCountryTag& rival : rivals)
				testCountry(rival);
		}
		break;
	case CMission::TYPE_THREAT_COUNTRIES:
		if (holder != nullptr)
		{
			std::vector<CCountryTag> threats;
			GetEffectAIHooks().GetThreats(*holder, threats);
			for (const CCountryTag& threat : threats)
				testCountry(threat);
		}
		break;
	default:
		// The country type: the scope stays as given, so there is at most one candidate.
		Test(mission, working);
		break;
	}
}

CMission* CMissionDataBase::PickMission(CEventScope& scope, const CString& excluded)
{
	m_CandidateMissions.clear();
	m_CandidateTags.clear();
	m_CandidateProvinces.clear();
	m_CandidateWeights.clear();
	m_TotalWeight = 0;
	CEventScope working(scope);
	for (CMission* mission : m_List)
	{
		// IsValid keeps out the null mission, which is in the list as well. The exclusion goes by
		// name, so it covers all missions that share it.
		if (!mission->IsValid() || mission->GetName() == excluded)
			continue;
		// The previous mission left its last target in the working scope.
		working = scope;
		CollectCandidates(*mission, scope, working);
	}
	if (m_CandidateMissions.empty())
		return GetNullMission();

	// The first candidate stands when the weights are too small for a draw. A weight of 0 can
	// therefore be chosen here, but not in the draw below, where it cannot bring the remainder
	// under zero.
	size_t chosen = 0;
	const int64_t u = m_TotalWeight * 10;
	if (u >= 1000)
	{
		// At least 1 because of the check above, so the remainder below never divides by zero. Raw
		// weights 200 and 300 give u = 5000 and k = 5.
		const int64_t k = u / 1000;
		if (IsRandomLogEnabled())
			LOG_STREAM(LOG_RANDOM) << scope._Country.GetTag() << " is looking at missions - #" << CString(std::to_string(k).c_str())
			                       << " weight & " << static_cast<int>(m_CandidateMissions.size()) << " missions. \n";
		// The draw as a number from 0 to 2147483647, its remainder in whole weights.
		const int64_t draw = GetRandomInteger(MISSION_DRAWS, DRAW_MISSION_CHOICE) & 0x7fffffff;
		// With k = 5, r is one of 0, 1000, 2000, 3000 or 4000. The first candidate (raw 200) takes
		// off 2000, so 0 and 1000 choose it; 2000 becomes exactly 0 and goes on to the second,
		// which takes the other three. As r stays below u, the sum of what is taken off, the loop
		// ends on a candidate.
		int64_t r = (draw % k) * 1000;
		for (size_t i = 0; i < m_CandidateMissions.size(); ++i)
		{
			if (IsRandomLogEnabled())
			{
				char weight[32];
				std::snprintf(weight, sizeof(weight), "%.3f", static_cast<double>(m_CandidateWeights[i].GetRaw()) * 10.0 / 1000.0);
				LOG_STREAM(LOG_RANDOM) << m_CandidateMissions[i]->GetName() << " with " << m_CandidateTags[i].GetTag() << " # "
				                       << weight << "\n";
			}
			// Widened before multiplying: a raw weight of 300000000 times 10 would not fit in 32
			// bits.
			r -= static_cast<int64_t>(m_CandidateWeights[i].GetRaw()) * 10;
			if (r < 0)
			{
				chosen = i;
				break;
			}
		}
	}
	// For country types this replaces the holder's tag with the target's, so a caller that still
	// needs the holder must keep its tag beforehand.
	scope._Country = m_CandidateTags[chosen];
	scope._nProvince = m_CandidateProvinces[chosen];
	return m_CandidateMissions[chosen];
}
