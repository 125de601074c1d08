#include "units/subunit.h"

#include "files/keywords.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "files/token.h"
#include "files/writer.h"
#include "log/logstream.h"
#include "map/province.h"
#include "map/unitbaseprovince.h"
#include "technology/technologydatabase.h"
#include "technology/technologystatus.h"
#include "technology/subunitdefinitions.h"
#include "units/unitbase.h"
#include "units/unit.h"
#include "units/unitenvironment.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr int DIVISION_LEVEL = 4;
constexpr int AIR_LEVEL = 6;
const CFixedPoint MAX_EXPERIENCE = CFixedPoint(100);
// The most organisation a file may give: far above what a type's default, a leader, the
// officer ratio (at most 2) and modifiers together reach, so that only runaway values are
// cut and every value the game itself saved reads back unchanged.
const CFixedPoint MAX_READ_ORGANISATION = CFixedPoint(1000);

// value x factor / 1000 with a 64-bit intermediate.
CFixedPoint SubUnitMultiply(const CFixedPoint& value, const CFixedPoint& factor) { return value * factor; }

// The component's block: "{ <level> <progress> }". Binary streams carry the progress as
// its raw thousandths, as every fixed-point value.
void WriteComponent(CWriter& writer, int key, int level, const CFixedPoint& progress)
{
	writer.WriteKey(key);
	writer.BeginBlock();
	writer.WriteIndent();
	CToken token;
	token.SetInt(level);
	writer.PutToken(token);
	const CToken blank(TOKEN_SPACE, " ");
	writer.PutToken(blank);
	if (writer.IsBinary())
		token.SetInt(progress.GetRaw());
	else
		token.SetFixedPoint(progress);
	writer.PutToken(token);
	writer.PutToken(blank);
	writer.PutToken(CToken(TOKEN_NEWLINE, "\n"));
	writer.EndBlock();
}

// Reads "{ <level> <progress> }"; false (with the reader's report) when the value is no
// such block. Entries after the second are read and dropped.
bool ReadComponent(CReader& reader, int& level, CFixedPoint& progress)
{
	if (!reader.EnterBlock())
		return false;
	CLexer& lexer = reader.GetLexer();
	int position = 0;
	bool ok = true;
	for (;;)
	{
		const CToken& next = reader.PeekToken();
		if (next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_FILE))
			break;
		lexer.ReadToken();
		const CToken& token = lexer.GetToken();
		if (token.Is(TOKEN_OPEN_BRACE))
		{
			reader.ReportMalformed();
			ok = false;
			lexer.SkipToBlockClose();
			continue;
		}
		if (position == 0)
		{
			if (!token.ScanInt(level))
			{
				reader.ReportMalformed();
				ok = false;
			}
		}
		else if (position == 1)
		{
			bool parsed = false;
			if (reader.IsBinary())
			{
				int raw = 0;
				parsed = token.ScanInt(raw);
				if (parsed)
					progress = CFixedPoint::FromRaw(raw);
			}
			else
				parsed = token.ParseFixedPoint(progress);
			if (!parsed)
			{
				reader.ReportMalformed();
				ok = false;
			}
		}
		++position;
	}
	lexer.ReadToken();  // the "}"
	return ok && position >= 2;
}
} // namespace

CSubUnit::CSubUnit() : m_pDefinition(std::make_unique<CSubUnitDefinition>(CString(), 0)) {}

CSubUnit::~CSubUnit()
{
	ClearCombatModifiers();
	if (!m_Name.IsEmpty())
		if (CCountry* country = GetCountry())
			GetUnitEnvironment().RemoveNameEntry(*country, m_Name);
}

std::unique_ptr<CSubUnit> CSubUnit::CreateFor(const CSubUnitDefinition& definition)
{
	if (definition.IsShip())
		return std::make_unique<CShip>();
	if (definition.IsWing())
		return std::make_unique<CWing>();
	return std::make_unique<CRegiment>();
}

std::unique_ptr<CSubUnit> CSubUnit::CreateForCommandLevel(int commandLevel)
{
	if (commandLevel == DIVISION_LEVEL)
		return std::make_unique<CRegiment>();
	if (commandLevel == AIR_LEVEL)
		return std::make_unique<CWing>();
	return std::make_unique<CShip>();
}

// --- persistence -----------------------------------------------------------------------

void CSubUnit::Write(CWriter& writer) const
{
	CReferenceObject::Write(writer);
	writer.WriteString(KW_name, m_Name);
	if (m_pHome != nullptr)
		writer.WriteInt(KW_home, m_pHome->GetId());
	writer.WriteString(KW_type, m_pDefinition->GetKey());
	writer.WriteFixedPoint(KW_organisation, m_Organisation);
	writer.WriteFixedPoint(KW_strength, m_Strength);
	writer.WriteFixedPoint(GetOrAddKeywordId("highest"), m_Highest);
	writer.WriteFixedPoint(KW_experience, m_Experience);
	if (m_IsReserve)
		writer.WriteBool(KW_is_reserve, true);
	if (m_Pride)
		writer.WriteBool(KW_pride, true);
	if (m_pUnit != nullptr && m_pUnit->IsInCombat())
		writer.WriteFixedPoint(KW_current_distance, m_CurrentDistance);
	// The sub-unit aimed at goes on in the next round (a ship keeps its target by chance),
	// and a wing keeps its target after the battle, for the next battle against it: a
	// loaded game must fight on as the saved one would.
	if (!m_CombatTarget.IsNull())
		writer.WriteId(GetOrAddKeywordId("combat_target"), m_CombatTarget);
	// The last round's modifiers and factors stay after the battle (a battle's side
	// values count a ship's or a wing's with them): raw thousandths, the kind, attack and
	// defence of each modifier, then the two factors, written only once a battle set them.
	if (!m_CombatModifiers.empty())
	{
		std::vector<int> values;
		values.reserve(m_CombatModifiers.size() * 3);
		for (const SCombatModifier& modifier : m_CombatModifiers)
		{
			values.push_back(modifier.m_Kind);
			values.push_back(modifier.m_AttackBonus.GetRaw());
			values.push_back(modifier.m_DefenceBonus.GetRaw());
		}
		writer.WriteIntVector(GetOrAddKeywordId("combat_modifiers"), values);
	}
	if (m_AttackFactor.GetRaw() != 0 || m_DefenceFactor.GetRaw() != 0)
		writer.WriteIntVector(GetOrAddKeywordId("combat_factors"), {m_AttackFactor.GetRaw(), m_DefenceFactor.GetRaw()});
	// Losses a round added and none has applied yet (the sub-unit's unit left the combat
	// before the round's end): the next round that applies its losses takes them too.
	if (m_PendingStrengthLoss.GetRaw() != 0 || m_PendingOrganisationLoss.GetRaw() != 0)
	{
		writer.WriteFixedPoint(GetOrAddKeywordId("pending_strength_loss"), m_PendingStrengthLoss);
		writer.WriteFixedPoint(GetOrAddKeywordId("pending_organisation_loss"), m_PendingOrganisationLoss);
	}
	if (!m_Builder.IsNull())
		writer.WriteString(KW_builder, CString(m_Builder.GetTag()));
	if (!m_SunkBy.IsNull())
		writer.WriteId(KW_sunk_by, m_SunkBy);
	for (const SComponent& component : m_Components)
		if (component.m_pTechnology != nullptr)
			WriteComponent(writer, component.m_pTechnology->GetKeywordId(), component.m_Level, component.m_Progress);
}

void CSubUnit::ReadToken(CReader& reader, int key)
{
	// A run-time keyword, tested before every statement of every sub-unit of a save:
	// its id, once asked for, stays.
	static const int combatTarget = GetOrAddKeywordId("combat_target");
	if (key == combatTarget)
	{
		reader.ReadId(m_CombatTarget);
		return;
	}
	switch (key)
	{
	case KW_name:
	{
		CString name;
		if (reader.ReadString(name))
			SetName(name);
		return;
	}
	case KW_type:
	{
		CString type;
		if (!reader.ReadString(type))
			return;
		m_UnknownTypeRead = false;
		if (const CSubUnitDefinition* definition = CSubUnitDataBase::GetInstance().FindByKey(type))
			SetDefinition(*definition);
		else
		{
			m_UnknownTypeRead = true;
			LOG_STREAM(LOG_ERROR) << "Unknown sub-unit type '" << type << "' in " << reader.GetFileName() << ":"
			                      << reader.GetLineNumber() << "\n";
		}
		return;
	}
	case KW_home:
	{
		int province = 0;
		if (reader.ReadInt(province))
			m_pHome = CProvince::FindById(province);
		return;
	}
	case KW_strength: reader.ReadFixedPoint(m_Strength); return;
	case KW_experience: reader.ReadFixedPoint(m_Experience); return;
	case KW_organisation: reader.ReadFixedPoint(m_Organisation); return;
	case KW_current_distance: reader.ReadFixedPoint(m_CurrentDistance); return;
	case KW_is_reserve: reader.ReadBool(m_IsReserve); return;
	case KW_pride: reader.ReadBool(m_Pride); return;
	case KW_sunk_by: reader.ReadId(m_SunkBy); return;
	case KW_builder:
	{
		CString tag;
		if (reader.ReadString(tag))
			m_Builder = FindCountryTag(tag);
		return;
	}
	default: break;
	}
	// Run-time keywords, tested before a sub-unit's every component statement.
	static const int highest = GetOrAddKeywordId("highest");
	if (reader.IsKey(key, highest, "highest"))
	{
		reader.ReadFixedPoint(m_Highest);
		return;
	}
	static const int pendingStrength = GetOrAddKeywordId("pending_strength_loss");
	static const int pendingOrganisation = GetOrAddKeywordId("pending_organisation_loss");
	if (reader.IsKey(key, pendingStrength, "pending_strength_loss"))
	{
		reader.ReadFixedPoint(m_PendingStrengthLoss);
		return;
	}
	if (reader.IsKey(key, pendingOrganisation, "pending_organisation_loss"))
	{
		reader.ReadFixedPoint(m_PendingOrganisationLoss);
		return;
	}
	static const int modifiersKey = GetOrAddKeywordId("combat_modifiers");
	static const int factorsKey = GetOrAddKeywordId("combat_factors");
	if (const bool modifiers = reader.IsKey(key, modifiersKey, "combat_modifiers");
	    modifiers || reader.IsKey(key, factorsKey, "combat_factors"))
	{
		CList<int> values;
		if (!reader.ReadIntList(values))
			return;
		const std::vector<int> raw(values.begin(), values.end());
		if (modifiers)
		{
			m_CombatModifiers.clear();
			for (size_t at = 0; at + 2 < raw.size(); at += 3)
				m_CombatModifiers.push_back(
				    {raw[at], CFixedPoint::FromRaw(raw[at + 1]), CFixedPoint::FromRaw(raw[at + 2])});
		}
		else if (raw.size() == 2)
		{
			m_AttackFactor = CFixedPoint::FromRaw(raw[0]);
			m_DefenceFactor = CFixedPoint::FromRaw(raw[1]);
		}
		return;
	}
	static const int historicalModel = GetOrAddKeywordId("historical_model");
	if (reader.IsKey(key, historicalModel, "historical_model"))
	{
		reader.ReadInt(m_HistoricalModel);
		return;
	}
	if (const CTechnology* technology = CTechnologyDataBase::GetInstance().FindTechnology(reader.GetKey().GetString()))
	{
		int level = 0;
		CFixedPoint progress;
		if (!ReadComponent(reader, level, progress))
			return;
		// A level is held within the range a country's levels keep, so that the sums and
		// the type's scaled changes stay within their numbers.
		for (SComponent& component : m_Components)
			if (component.m_pTechnology == technology)
			{
				component.m_Level = std::clamp(level, 0, CTechnologyStatus::MAXIMUM_LEVEL);
				component.m_Progress = progress;
				break;
			}
		return;
	}
	CReferenceObject::ReadToken(reader, key);
}

void CSubUnit::FinishRead()
{
	// Identity: the id read, or the next of the game's counter.
	if (!GetId().IsNull())
		SetId(GetId());
	else
		AssignNewId();

	// A historical model names component levels from the country's model list; the
	// models come with their own work, so the levels stay as read. The highest strength
	// is the one read, not the unclamped strength: a sub-unit read without a strength
	// holds the full 100 points until the clamp below brings it to its type's maximum,
	// and a highest of 100 would leave it forever "recovering", barred from enemy ground.
	const CFixedPoint highestRead = m_Highest;
	UpdateDefinition(true);
	m_Highest = highestRead;

	// Values from a file are kept within their ranges: the type's full strength and no
	// negative or runaway organisation. (The reserve cut of the maximum depends on the
	// country's state at the time, which a save does not hold, so it is not applied here.)
	const bool fromModel = m_HistoricalModel >= 0;
	if (fromModel)
		m_Highest = CFixedPoint();
	const CFixedPoint least = CFixedPoint::FromRaw(1);
	const CFixedPoint typeStrength = m_pDefinition->GetMaxStrength() < least ? least : m_pDefinition->GetMaxStrength();
	const CFixedPoint maxStrength = fromModel ? GetMaxStrength(true, false) : typeStrength;
	if (m_Strength > maxStrength)
		m_Strength = maxStrength;
	if (m_Strength < CFixedPoint())
		m_Strength = CFixedPoint();
	if (fromModel)
	{
		const CFixedPoint maxOrganisation = GetMaxOrganisation(true, false);
		if (m_Organisation > maxOrganisation)
			m_Organisation = maxOrganisation;
	}
	if (m_Organisation > MAX_READ_ORGANISATION)
		m_Organisation = MAX_READ_ORGANISATION;
	if (m_Organisation < CFixedPoint())
		m_Organisation = CFixedPoint();
	if (m_Strength > m_Highest)
		m_Highest = m_Strength;
}

bool CSubUnit::SetId(const CID& id)
{
	// As for units: the highest id leaves the counter where it is.
	CUnitEnvironment& environment = GetUnitEnvironment();
	if (id.GetType() == SUB_UNIT_ID_TYPE && id.GetId() >= environment.GetSubUnitCounter() && id.GetId() < INT32_MAX)
		environment.SetSubUnitCounter(id.GetId() + 1);
	return CReferenceObject::SetId(id);
}

int32_t TakeUnitIdNumber()
{
	const int number = GetUnitEnvironment().GetSubUnitCounter();
	if (number >= 1 && number < INT32_MAX)
	{
		GetUnitEnvironment().SetSubUnitCounter(number + 1);
		return number;
	}
	// Ids of this type may be shared without a word, so a taken number would go unnoticed.
	for (int32_t free = 1; free < INT32_MAX; ++free)
		if (FindObjectById(CID(SUB_UNIT_ID_TYPE, free)) == nullptr)
			return free;
	return INT32_MAX;
}

void CSubUnit::AssignNewId()
{
	CReferenceObject::SetId(CID(SUB_UNIT_ID_TYPE, TakeUnitIdNumber()));
}

// --- type ------------------------------------------------------------------------------

void CSubUnit::SetDefinition(const CSubUnitDefinition& definition)
{
	MarkUnitChanged();
	++s_DefinitionChanges;
	if (m_pUnit != nullptr)
		m_pUnit->ForgetComposition();
	m_pDefinition->CopyFrom(definition);
	for (const CTechnology* technology : definition.GetComponents())
		m_Components.push_back({technology, 0, CFixedPoint()});
}

void CSubUnit::UpdateDefinition(bool keepValues)
{
	MarkUnitChanged();
	++s_DefinitionChanges;
	if (m_pUnit != nullptr)
		m_pUnit->ForgetComposition();
	if (const CSubUnitDefinition* type = CSubUnitDataBase::GetInstance().FindByKey(m_pDefinition->GetKey()))
		m_pDefinition->CopyFrom(*type);
	// Each component adds its technology's change for the type once per level held.
	int levelSum = 0;
	for (const SComponent& component : m_Components)
	{
		levelSum += component.m_Level;
		if (component.m_pTechnology == nullptr || component.m_Level == 0)
			continue;
		for (const std::unique_ptr<CSubUnitDefinition>& change : component.m_pTechnology->GetSubUnitChanges())
			if (change->GetKey() == m_pDefinition->GetKey())
			{
				CSubUnitDefinition scaled(change->GetKey(), change->GetIndex());
				scaled.CopyFrom(*change);
				scaled.Scale(CFixedPoint(component.m_Level));
				m_pDefinition->Add(scaled);
			}
	}
	m_LevelSum = levelSum;
	if (!keepValues)
	{
		const CFixedPoint maxStrength = GetMaxStrength();
		if (m_Strength > maxStrength)
			m_Strength = maxStrength;
		const CFixedPoint maxOrganisation = GetMaxOrganisation();
		if (m_Organisation > maxOrganisation)
			m_Organisation = maxOrganisation;
	}
	if (m_Strength > m_Highest)
		m_Highest = m_Strength;
}

void CSubUnit::ChangeDefinition(const CSubUnitDefinition& definition)
{
	MarkUnitChanged();
	const std::vector<SComponent> old = m_Components;
	m_Components.clear();
	SetDefinition(definition);
	for (SComponent& component : m_Components)
		for (const SComponent& before : old)
			if (before.m_pTechnology == component.m_pTechnology)
			{
				component.m_Level = before.m_Level;
				component.m_Progress = before.m_Progress;
				break;
			}
	UpdateDefinition(false);
}

bool CSubUnit::IsTypeKnown() const { return m_pDefinition->GetIndex() != 0; }

bool CSubUnit::IsTransport() const { return m_pDefinition->IsTransport(); }

// --- strength, organisation and experience -----------------------------------------------

void CSubUnit::SetStrength(const CFixedPoint& value)
{
	const CFixedPoint maxStrength = GetMaxStrength();
	CFixedPoint strength = value;
	if (strength > maxStrength)
		strength = maxStrength;
	if (strength < CFixedPoint())
		strength = CFixedPoint();
	if (strength != m_Strength)
		MarkUnitChanged();
	m_Strength = strength;
	if (m_Strength > m_Highest)
		m_Highest = m_Strength;
}

void CSubUnit::SetOrganisation(const CFixedPoint& value)
{
	const CFixedPoint organisation = value < CFixedPoint() ? CFixedPoint() : value;
	if (organisation != m_Organisation)
		MarkUnitChanged();
	m_Organisation = organisation;
}


void CSubUnit::SetExperience(const CFixedPoint& value)
{
	const CFixedPoint experience = value > MAX_EXPERIENCE ? MAX_EXPERIENCE : value;
	if (experience != m_Experience)
		MarkUnitChanged();
	m_Experience = experience;
}

void CSubUnit::SetReserve(bool reserve)
{
	m_IsReserve = reserve;
	MarkUnitChanged();
}

void CSubUnit::MarkUnitChanged() const
{
	if (m_pUnit != nullptr)
		m_pUnit->MarkHourInputsChanged();
}

void CSubUnit::AddExperience(const CFixedPoint& delta) { SetExperience(m_Experience + delta); }

namespace
{
// Whether a reserve sub-unit of the country is cut to its reserve size.
bool IsReserveReduced(const CCountry& country, bool atWarToo, bool always)
{
	const CUnitEnvironment& environment = GetUnitEnvironment();
	return always || (!environment.IsMobilized(country) && (!environment.IsAtWar(country) || atWarToo));
}
} // namespace

CFixedPoint CSubUnit::GetMaxStrength(bool atWarToo, bool always) const
{
	CFixedPoint value = m_pDefinition->GetMaxStrength();
	if (m_IsReserve)
		if (const CCountry* country = GetCountry(); country != nullptr && IsReserveReduced(*country, atWarToo, always))
			value = SubUnitMultiply(value,
			                 CFixedPoint(1) + GetUnitEnvironment().GetModifierValue(*country, "reserves_penalty_size"));
	const CFixedPoint least = CFixedPoint::FromRaw(1);
	return value < least ? least : value;
}


// --- identity and links ----------------------------------------------------------------

void CSubUnit::SetName(const CString& name)
{
	CCountry* country = GetCountry();
	if (country != nullptr && !m_Name.IsEmpty())
		GetUnitEnvironment().RemoveNameEntry(*country, m_Name);
	m_Name = name;
	if (country != nullptr)
		GetUnitEnvironment().AddNameEntry(*country, m_Name);
}

CCountry* CSubUnit::GetCountry() const
{
	if (m_pUnit != nullptr)
		return m_pUnit->GetOwner().GetCountry();
	return GetBuilderOrOwner().GetCountry();
}

CReferenceObject* CSubUnit::GetSunkBy() const { return m_SunkBy.IsNull() ? nullptr : FindObjectById(m_SunkBy); }

void CSubUnit::SetSunkBy(const CReferenceObject* object) { m_SunkBy = object != nullptr ? object->GetId() : CID(); }

CSubUnit* CSubUnit::GetCombatTarget() const
{
	if (m_CombatTarget.IsNull())
		return nullptr;
	return dynamic_cast<CSubUnit*>(FindObjectById(m_CombatTarget));
}

void CSubUnit::SetCombatTarget(const CSubUnit* target) { m_CombatTarget = target != nullptr ? target->GetId() : CID(); }

// --- ships -----------------------------------------------------------------------------

CShip::CShip() : CSubUnit(EKind::SHIP), m_pCarrierBase(std::make_unique<CUnitBaseCarrier>(*this)) {}

CShip::~CShip() = default;

void CShip::Write(CWriter& writer) const
{
	CSubUnit::Write(writer);
	for (const CUnit* air : m_pCarrierBase->GetUnits())
		writer.WriteKeyedObject(KW_air, *air);
}

void CShip::ReadToken(CReader& reader, int key)
{
	if (key != KW_air)
	{
		CSubUnit::ReadToken(reader, key);
		return;
	}
	// An air group based on the ship: it joins the ship's fleet and country. A ship in
	// no unit has nowhere to put it: the block is read and the group dropped.
	auto air = std::make_unique<CAir>();
	CUnit* fleet = GetUnit();
	CCountry* country = GetOwner().GetCountry();
	if (fleet == nullptr || country == nullptr)
	{
		reader.ReadObject(*air);
		return;
	}
	air->SetGraphicsOwner(fleet->GetGraphicsOwner());
	air->SetOwner(GetOwner());
	air->AttachTo(fleet);
	air->JoinBase(m_pCarrierBase.get());
	reader.ReadObject(*air);
	GetUnitEnvironment().AddUnit(*country, air.release());
}
