/*
 * Keeps a commander's identity, rank, skill, experience and traits, and turns them into command
 * limits, bonuses and tooltip text. The first skill and experience read are remembered as the
 * data's values; Write saves only what differs from them, and ResetToData goes back to them. Ids
 * come from one shared counter, which must stay above every id read or given. Leader and unit
 * point at each other, and changes of traits or skill are passed on to the led unit so that it
 * does not go on with stale values.
 */
#include "units/leader.h"

#include "defs/defines.h"
#include "defs/playertext.h"
#include "defs/settings.h"
#include "files/builtinkey.h"
#include "files/keywords.h"
#include "files/rangecheck.h"
#include "files/reader.h"
#include "files/token.h"
#include "files/writer.h"
#include "log/logstream.h"
#include "text/localisedtext.h"
#include "units/traits.h"
#include "units/unit.h"

#include <array>
#include <cstdint>

namespace
{
using PlayerText::Localise;
// The next free leader id.
unsigned g_LeaderIdCounter = 1;
// The shared null leader; never destroyed, so that units destroyed at exit may still
// point to it.
CNullLeader* g_pNullLeader = nullptr;

// Experience points a skill must pass to rise, by skill 0..10. The last is never
// reached in practice.
constexpr std::array<int, 11> EXPERIENCE_THRESHOLDS = {1000,  2000,  4000,  8000,  12000,    18000,
                                                       25000, 33000, 43000, 60000, 100000000};
// How much of the experience a leader of rank 0..4 keeps (raw thousandths).
constexpr std::array<int32_t, 5> RANK_FACTORS = {1000, 1000, 660, 330, 100};
// Positioning per skill level (raw thousandths).
constexpr int32_t POSITIONING_PER_SKILL = 100;

// Rank title keys by type (land, sea, air) and rank 0..4.
constexpr const char* RANK_TITLE_KEYS[3][5] = {
	{"INACTIVE", "LAND_RANK1", "LAND_RANK2", "LAND_RANK3", "LAND_RANK4"},
	{"INACTIVE", "SEA_RANK1", "SEA_RANK2", "SEA_RANK3", "SEA_RANK4"},
	{"INACTIVE", "AIR_RANK1", "AIR_RANK2", "AIR_RANK3", "AIR_RANK4"},
};

// The product of two fixed-point values in 64 bits, truncated toward zero.
CFixedPoint Multiply(CFixedPoint a, CFixedPoint b)
{
	// Both raw values count thousandths, so their product is a thousand times too large: 1.5 times
	// 2 is 1500 * 2000 / 1000 = 3000, which is 3.0.
	return CFixedPoint::FromRaw(static_cast<int32_t>(static_cast<int64_t>(a.GetRaw()) * b.GetRaw() / 1000));
}
}  // namespace

unsigned GetLeaderIdCounter()
{
	return g_LeaderIdCounter;
}

void SetLeaderIdCounter(unsigned counter)
{
	g_LeaderIdCounter = counter;
}

CNullLeader* GetNullLeader()
{
	// Made on first use, so all callers share one object and may compare pointers with it.
	if (g_pNullLeader == nullptr)
		g_pNullLeader = new CNullLeader();
	return g_pNullLeader;
}

CNullLeader::CNullLeader() : CLeader(SNullTag{})
{
	SetName(Localise("NO_LEADER"));
}

// A leader made this way takes no number from the counter; it gets its id from AssignLeaderId or
// from the block it is read from.
CLeader::CLeader() : m_pHistory(MakeHistory(this)), m_Picture("empty_position")
{
}

CLeader::CLeader(unsigned id)
	: CReferenceObject(CID(ID_TYPE, static_cast<int32_t>(id))), m_pHistory(MakeHistory(this)), m_Picture("empty_position")
{
	// Keeps the counter above the ids in use: id 7 with the counter at 5 moves it to 8, while id 3
	// leaves it alone.
	if (id >= g_LeaderIdCounter)
		g_LeaderIdCounter = id + 1;
}

CLeader::CLeader(SNullTag) : m_pHistory(MakeHistory(nullptr)), m_Picture("empty_position")
{
}

CLeader::~CLeader()
{
	// The unit it commands is left with the null leader, never with a freed one.
	if (m_pUnit != nullptr && m_pUnit->GetLeader() == this)
		m_pUnit->SetLeader(nullptr);
	SetUnit(nullptr);
}

void CLeader::AssignLeaderId()
{
	const CID id(ID_TYPE, static_cast<int32_t>(g_LeaderIdCounter));
	++g_LeaderIdCounter;
	SetId(id);
}

CLeader* CLeader::Find(unsigned id)
{
	// The cast gives null when the id is unknown or belongs to an object that is not a leader.
	return dynamic_cast<CLeader*>(FindObjectById(CID(ID_TYPE, static_cast<int32_t>(id))));
}

int CLeader::GetExperienceThreshold(int skill)
{
	// A skill outside the table gives 0, so a caller that divides by the threshold must check the
	// skill first.
	return skill >= 0 && skill < static_cast<int>(EXPERIENCE_THRESHOLDS.size())
	           ? EXPERIENCE_THRESHOLDS[static_cast<size_t>(skill)]
	           : 0;
}

CFixedPoint CLeader::GetRankFactor(int rank)
{
	// A rank outside the data's 0..4 keeps everything.
	return CFixedPoint::FromRaw(rank >= 0 && rank < static_cast<int>(RANK_FACTORS.size())
	                                ? RANK_FACTORS[static_cast<size_t>(rank)]
	                                : 1000);
}

// Saving and reading -----------------------------------------------------------------------

void CLeader::Write(CWriter& writer) const
{
	writer.WriteInt(GetOrAddKeywordId("rank"), m_Rank);
	// Skill and experience are left out while they equal the data's values, since reading the data
	// gives them again.
	if (m_Skill != m_DataSkill)
		writer.WriteInt(GetOrAddKeywordId("skill"), m_Skill);
	if (m_Experience != m_DataExperience)
		writer.WriteFixedPoint(GetOrAddKeywordId("experience"), m_Experience);
}

void CLeader::ReadToken(CReader& reader, int key)
{
	// Every key here is a built-in keyword: one look-up tells them apart.
	switch (GetBuiltInKey(reader, key))
	{
	case KW_name: reader.ReadString(m_Name); break;
	case KW_type:
	{
		const CString value = reader.GetValue().GetString();
		if (value == "land")
			m_Type = TYPE_LAND;
		else if (value == "sea")
			m_Type = TYPE_SEA;
		else if (value == "air")
			m_Type = TYPE_AIR;
		else
			LOG_STREAM(LOG_ERROR) << "unknown leader-type '" << value << "' in file " << reader.GetFileName() << "\n";
		// A braced value must be skipped whole, or its contents would be read as statements of the
		// leader.
		if (reader.GetValue().Is(TOKEN_OPEN_BRACE))
			reader.SkipBlock();
		break;
	}
	case KW_rank:
		if (reader.ReadInt(m_Rank))
			m_Rank = ClampToRange(reader, m_Rank, 0, MAX_RANK);
		break;
	case KW_skill:
	{
		int skill = 0;
		if (reader.ReadInt(skill))
		{
			SetSkill(ClampToRange(reader, skill, 0, MAX_SKILL));
			// A negative data skill means none was read yet. Only the first skill read sets it, so
			// a later one, such as a save's, changes the current skill alone.
			if (m_DataSkill < 0)
				m_DataSkill = m_Skill;
		}
		break;
	}
	case KW_max_skill:
		if (reader.ReadInt(m_MaxSkill))
			m_MaxSkill = ClampToRange(reader, m_MaxSkill, 0, MAX_SKILL);
		break;
	case KW_experience:
		// The data's experience follows the same rule as the data's skill: the first value read
		// successfully is kept.
		if (ReadFixedPointInRange(reader, m_Experience, 0.0, MAX_EXPERIENCE) && m_DataExperience < CFixedPoint())
			m_DataExperience = m_Experience;
		break;
	case KW_loyalty: ReadFixedPointInRange(reader, m_Loyalty, 0.0, 1.0); break;
	case KW_country:
	{
		CString tag;
		if (reader.ReadString(tag))
			m_Country = FindCountryTag(tag);
		break;
	}
	case KW_add_trait:
	{
		CString name;
		if (reader.ReadString(name))
		{
			CTrait* trait = CTraitDataBase::GetInstance().GetTraitByName(name);
			if (trait->IsValid())
				AddTrait(trait);
		}
		break;
	}
	case KW_picture: reader.ReadString(m_Picture); break;
	case KW_history: ReadHistory(reader); break;
	default:
	{
		CReferenceObject::ReadToken(reader, key);
		// An id read from the block registers the leader and keeps the counter above it.
		const CID& id = CReferenceObject::GetId();
		// This point is reached after each key left to the base class, so the test keeps a
		// registered leader from being registered again.
		if (!IsRegistered() && !id.IsNull())
		{
			SetId(id);
			const unsigned number = static_cast<unsigned>(id.GetId());
			if (number >= g_LeaderIdCounter)
				g_LeaderIdCounter = number + 1;
		}
		break;
	}
	}
}

void CLeader::FinishRead()
{
}

// Traits and command -------------------------------------------------------------------------

// The traits feed the organisation and movement of the led unit and of the units below
// it, so a change ends their quiet hours.
void CLeader::AddTrait(CTrait* trait)
{
	if (trait == nullptr)
		return;
	m_Traits.AddTail(trait);
	if (m_pUnit != nullptr)
		m_pUnit->MarkHourInputsChangedBelow();
}

bool CLeader::RemoveTrait(CTrait* trait)
{
	// Nothing changed when the trait was not found, so the unit is left undisturbed.
	if (!m_Traits.Remove(trait))
		return false;
	if (m_pUnit != nullptr)
		m_pUnit->MarkHourInputsChangedBelow();
	return true;
}

CFixedPoint CLeader::GetTraitTotal(int effectType) const
{
	// Traits of the same effect type add up, and a leader with none of that type gets zero.
	CFixedPoint total;
	for (const CTrait* trait : m_Traits)
		if (trait->GetEffectType() == effectType)
			total += trait->GetEffectValue();
	return total;
}

// Sets the leader's side of the link only; the unit is not told.
void CLeader::SetUnit(CUnit* unit)
{
	// Forget the old unit first, so that its SetLeader finds this leader released.
	m_pUnit = unit;
}

int CLeader::GetCommandLimit(const CUnit& unit) const
{
	const CDefines* defines = CDefines::GetInstance();
	if (defines == nullptr)
		return 0;
	CDefines::EMilitary key;
	// Ranks 2 to 4 have limits of their own and any other rank, 0 included, uses that of rank 1.
	// Units neither naval nor air get 0.
	if (unit.IsNavy())
		key = m_Rank == 2 ? CDefines::NAVAL_RANK_2
		      : m_Rank == 3 ? CDefines::NAVAL_RANK_3
		      : m_Rank == 4 ? CDefines::NAVAL_RANK_4
		                    : CDefines::NAVAL_RANK_1;
	else if (unit.IsAir())
		key = m_Rank == 2 ? CDefines::AIR_RANK_2
		      : m_Rank == 3 ? CDefines::AIR_RANK_3
		      : m_Rank == 4 ? CDefines::AIR_RANK_4
		                    : CDefines::AIR_RANK_1;
	else
		return 0;
	return defines->GetMilitaryValue(key).GetTruncated();
}

// Experience --------------------------------------------------------------------------------

void CLeader::AddExperience(CFixedPoint gain)
{
	if (m_Skill > MAX_THRESHOLD_SKILL)
		return;
	const int64_t below = m_MaxSkill - m_Skill;
	// The further the skill is below its maximum, the faster it grows. Skill 2 of 5 gives d = 9
	// and a factor of 2800 (2.8); rank 2 cuts it to 1848, so a gain of 10 adds 18.48 points.
	const int64_t d = below * below;
	// d / 5.0 + 1.0
	int64_t factor = d * 1000 * 1000 / 5000 + 1000;
	// At its maximum a leader still learns, at a third of the rate: 1000 becomes 333.
	if (m_Skill >= m_MaxSkill)
		factor = factor * 1000 / 3000;
	factor = factor * GetRankFactor(m_Rank).GetRaw() / 1000;
	const int64_t added = factor * gain.GetRaw() / 1000;
	m_Experience = CFixedPoint::FromRaw(static_cast<int32_t>(m_Experience.GetRaw() + added));
	// The last threshold in thousandths is 100,000,000,000, which needs 64 bits.
	const int64_t threshold = static_cast<int64_t>(GetExperienceThreshold(m_Skill)) * 1000;
	// The threshold must be passed, not just met, and one call raises the skill by one level at
	// most. Experience is not reset, as the thresholds count from zero.
	if (m_Experience.GetRaw() > threshold)
	{
		++m_Skill;
		if (m_pUnit != nullptr)
			m_pUnit->MarkHourInputsChangedBelow();
	}
}

CFixedPoint CLeader::GetExperienceProgress() const
{
	// Turned away here because the division below needs a threshold above zero.
	if (m_Skill > MAX_THRESHOLD_SKILL || m_Skill < 0)
		return CFixedPoint();
	const int64_t threshold = static_cast<int64_t>(GetExperienceThreshold(m_Skill)) * 1000;
	// The share is measured from zero, not from the previous level: skill 2 with 3000 of 4000
	// points gives 750, or 0.75.
	return CFixedPoint::FromRaw(static_cast<int32_t>(static_cast<int64_t>(m_Experience.GetRaw()) * 1000 / threshold));
}

CFixedPoint CLeader::GetSkillValue() const
{
	return Multiply(CFixedPoint(m_Skill), CFixedPoint(2));
}

CFixedPoint CLeader::GetPositioning() const
{
	// Skill 3 gives 300 thousandths, or 0.3, which the tooltip shows as 30%.
	return CFixedPoint::FromRaw(static_cast<int32_t>(static_cast<int64_t>(m_Skill) * POSITIONING_PER_SKILL));
}

// Traits and the led unit stay; only rank, skill and experience go back. Without data values the
// skill is kept and the experience becomes zero.
void CLeader::ResetToData()
{
	m_Rank = 0;
	if (m_DataSkill >= 0)
		m_Skill = m_DataSkill;
	if (m_pUnit != nullptr)
		m_pUnit->ForgetArmyTermBelow();
	m_Experience = m_DataExperience < CFixedPoint() ? CFixedPoint() : m_DataExperience;
}

// Texts ---------------------------------------------------------------------------------------

const char* CLeader::GetRankTitleKey() const
{
	if (m_Type < TYPE_LAND || m_Type > TYPE_AIR)
		return "INACTIVE";
	// A rank outside 0..4 has the inactive title.
	if (m_Rank < 0 || m_Rank > 4)
		return "INACTIVE";
	// The type serves as the row index, so its values must keep the table's order of land, sea,
	// air.
	return RANK_TITLE_KEYS[m_Type][m_Rank];
}

CString CLeader::GetRankTitle() const
{
	return Localise(GetRankTitleKey());
}

CString CLeader::GetTooltip() const
{
	CString text = GetRankTitle();
	// The letter after the escape must not be a hexadecimal digit, or the compiler would take it
	// as part of the escape.
	text += " \xA7Y";
	text += m_Name;
	text += "\xA7W\n";
	if (m_pUnit != nullptr && (m_pUnit->IsNavy() || m_pUnit->IsAir()))
	{
		const int limit = GetCommandLimit(*m_pUnit);
		text += Localise("LEADER_COMMAND_SIZE");
		// A full command is still within the limit: 5 sub-units at limit 5 take the G code, 6 take
		// the R code.
		text += limit >= m_pUnit->GetSubUnitCount() ? " \xA7G" : " \xA7R";
		text += CString(limit);
		text += " ";
		text += Localise(m_pUnit->IsNavy() ? "SHIPS_LABEL" : "PLANES_LABEL");
		text += "\xA7W\n";
	}
	if (IsSea())
	{
		text += Localise("LEADER_POSITIONING");
		text += " \xA7Y";
		text += CString((GetPositioning() * CFixedPoint(100)).GetTruncated());
		text += "%\xA7W\n";
	}
	text += Localise("LEADER_SKILL");
	text += " \xA7Y";
	text += CString(m_Skill);
	text += "\xA7W\n";
	text += Localise("LEADER_XP");
	text += " \xA7Y";
	text += CString(Multiply(GetExperienceProgress(), CFixedPoint(100)), 2);
	text += "%\xA7W\n";
	for (const CTrait* trait : m_Traits)
	{
		text += trait->GetName();
		text += "\n";
	}
	return text;
}

void CLeader::SetSkill(int skill)
{
	// Negative skills become 0, but there is no upper bound here; ReadToken clamps to MAX_SKILL
	// before it calls.
	m_Skill = skill < 0 ? 0 : skill;
	if (m_pUnit != nullptr)
		m_pUnit->MarkHourInputsChangedBelow();
}
