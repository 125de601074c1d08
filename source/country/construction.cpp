/*
 * Takes a country's production entries from saved data to finished items: units made of brigades,
 * buildings and convoy ships. Progress gathers in days until an item is due; CompleteOne then
 * makes the item, and FinishItem takes one duration off the progress and one item off the size. A
 * true result from CompleteOne means that nothing is left to build. Units and capital buildings go
 * to the owner's deployment queue, while province buildings and ships take effect at once. The
 * items' ids are counted on from ids the entry holds, so CompleteOne and RaiseHeldIdMaxima must
 * agree on the same offsets.
 */
#include "country/construction.h"

#include "country/country.h"
#include "country/countryenvironment.h"
#include "defs/defines.h"
#include "defs/playertext.h"
#include "defs/settings.h"
#include "country/deployment.h"
#include "files/builtinkey.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/token.h"
#include "files/writer.h"
#include "log/logstream.h"
#include "map/building.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "messages/message.h"
#include "messages/messagehandler.h"
#include "technology/subunitdefinitions.h"
#include "technology/technologydatabase.h"
#include "text/localisedtext.h"
#include "units/subunit.h"
#include "units/unit.h"
#include "units/unitenvironment.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{
// Without the null test, an empty tag would match a machine whose own player tag is empty too.
bool IsLocalPlayer(const CCountryTag& tag)
{
	return !tag.IsNull() && GetCountryEnvironment().GetLocalPlayerTag() == tag;
}

// Whether a province id read from a save names a province of the running game.
bool IsKnownProvince(int id)
{
	return id > 0 && (CProvince::FindById(id) != nullptr || GetCountryEnvironment().GetProvince(id) != nullptr);
}

// "<what> <value> of <file> line <n> names nothing: dropped", on the error log.
void ReportBadReference(CReader& reader, const char* what, const CString& value)
{
	LOG_STREAM(LOG_ERROR) << "Error: " << what << " '" << value << "' names nothing; dropped" << reader.GetLocation()
	                      << "\n";
}

bool IsYesOrNo(const CString& text)
{
	std::string lower = text.GetStdString();
	// The cast matters for letters outside ASCII: std::tolower is undefined for a negative char
	// value.
	for (char& c : lower)
		c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	return lower == "yes" || lower == "no";
}

CCountryTag ReadTag(CReader& reader)
{
	CString text;
	if (!reader.ReadString(text))
		return CCountryTag();
	return CCountryDataBase::GetInstance().FindTag(text);
}

// The fixed-point amount times factor / 1000, in 64 bits.
CFixedPoint Scaled(const CFixedPoint& amount, const CFixedPoint& factor)
{
	// The raw values are thousandths, so 2500 times 1100 / 1000 gives 2750, which is 2.5 * 1.1 =
	// 2.75. The product needs 64 bits: an amount of 3000 has the raw value 3000000, and times 1000
	// that already exceeds 32 bits.
	return CFixedPoint::FromRaw(static_cast<int32_t>(int64_t{amount.GetRaw()} * factor.GetRaw() / 1000));
}

// Rebels never count as gone, even when their tag gives no country. That is why the CompleteOne
// methods still test the owner for null after this check.
bool OwnerIsGone(const CCountryTag& tag)
{
	if (tag.IsRebel())
		return false;
	const CCountry* owner = tag.GetCountry();
	return owner == nullptr || !owner->Exists();
}
}  // namespace

// Base --------------------------------------------------------------------------------------

void CConstruction::Write(CWriter& writer) const
{
	CReferenceObject::Write(writer);
	writer.WriteInt(GetOrAddKeywordId("size"), m_Size);
	writer.WriteFixedPoint(GetOrAddKeywordId("cost"), m_Cost);
	writer.WriteFixedPoint(GetOrAddKeywordId("duration"), m_Duration);
	writer.WriteFixedPoint(GetOrAddKeywordId("progress"), m_Progress);
	writer.WriteFixedPoint(GetOrAddKeywordId("status"), m_Status);
	// Zero stands for no province, and a zero tag index for no country; such fields are left out
	// of the save.
	if (m_Province != 0)
		writer.WriteInt(GetOrAddKeywordId("location"), m_Province);
	if (m_Country.GetIndex() != 0)
		writer.WriteString(GetOrAddKeywordId("country"), CString(m_Country.GetTag()));
	if (m_Builder.GetIndex() != 0)
		writer.WriteString(GetOrAddKeywordId("builder"), CString(m_Builder.GetTag()));
}

void CConstruction::ReadToken(CReader& reader, int key)
{
	// Every key here is a built-in keyword: one look-up tells them apart.
	switch (GetBuiltInKey(reader, key))
	{
	case KW_size: reader.ReadInt(m_Size); break;
	case KW_cost: reader.ReadFixedPoint(m_Cost); break;
	case KW_duration: reader.ReadFixedPoint(m_Duration); break;
	case KW_progress: reader.ReadFixedPoint(m_Progress); break;
	case KW_status: reader.ReadFixedPoint(m_Status); break;
	case KW_location:
	{
		int id = 0;
		if (!reader.ReadInt(id))
			break;
		// An unknown province is reported and the location keeps its former value; the rest of the
		// entry is still read.
		if (IsKnownProvince(id))
			m_Province = id;
		else
			ReportBadReference(reader, "location", reader.GetValue().GetText());
		break;
	}
	case KW_country: m_Country = ReadTag(reader); break;
	case KW_builder: m_Builder = ReadTag(reader); break;
	default: CReferenceObject::ReadToken(reader, key); break;
	}
}

void CConstruction::FinishRead()
{
	if (!GetId().IsNull())
		SetId(GetId());
}

bool CConstruction::CompleteOne()
{
	return FinishItem();
}

// The run starts at "first" and is "count" long, so its last number is first + count - 1: 100 with
// a count of 4 reserves up to 103. An empty run or a null id raises nothing.
void CConstruction::RaiseIdMaximum(CID* entries, int n, const CID& first, int count)
{
	if (count <= 0 || first.IsNull())
		return;
	const uint32_t last = static_cast<uint32_t>(first.GetId()) + static_cast<uint32_t>(count - 1);
	RaiseRunTimeIdMaximum(entries, n, CID(first.GetType(), static_cast<int32_t>(last)));
}

// Surplus progress is kept for the next item: 30.4 days against a duration of 30 leaves 0.4.
// Callers that recalculate the duration do so only afterwards, so what is taken off is the
// duration this item was built under.
bool CConstruction::FinishItem()
{
	m_Progress -= m_Duration;
	--m_Size;
	return m_Size <= 0;
}

CProvince* CConstruction::GetProvince() const
{
	return m_Province > 0 ? CProvince::FindById(m_Province) : nullptr;
}

// Every number below 1 is stored as 0, the mark for no province.
void CConstruction::SetProvince(int province)
{
	m_Province = province > 0 ? province : 0;
	Refresh();
}

void CConstruction::SetProvince(const CProvince* province)
{
	SetProvince(province != nullptr ? province->GetProvinceID() : 0);
}

// The progress takes the whole amount while the status shows it limited to the range 0 to 1: a
// fraction of 0.4 gives the status 0.4, and 1.5 adds a day and a half but shows 1.
void CConstruction::AddProgress(const CFixedPoint& fraction)
{
	m_Progress += fraction;
	// A free construction works a full day every day but shows no funding.
	if (fraction.GetRaw() <= 0 || m_Cost.GetRaw() <= 0)
		m_Status = CFixedPoint();
	else if (fraction >= CFixedPoint(1))
		m_Status = CFixedPoint(1);
	else
		m_Status = fraction;
}

CString CConstruction::GetCompletionDateText() const
{
	// An entry without any progress is dated as if it were fully funded. One that has progress but
	// no funding now has no date and shows dashes, which also keeps the division below from
	// dividing by zero.
	const int64_t status = m_Progress.GetRaw() == 0 ? 1000 : m_Status.GetRaw();
	if (status <= 0)
		return CString("---");
	const int64_t left = std::max<int64_t>(0, int64_t{m_Duration.GetRaw()} - m_Progress.GetRaw());
	// (duration - progress) / status in thousandths of a day; a part day is a whole day.
	const int64_t thousandths = left * 1000 / status;
	// With a duration of 30 days, 10 of them done and a status of 0.6, 20000 * 1000 / 600 gives
	// 33333 thousandths, which is rounded up to 34 days.
	const int days = static_cast<int>((thousandths + 999) / 1000);
	CKyvDate date = GetCountryEnvironment().GetCurrentDate();
	// The hours of the current day are taken off first, so the days are counted from its start.
	date.AddHours(-(date.GetHourCount() % 24));
	date.AddDays(days);
	CString text(std::to_string(date.GetYear()).c_str());
	text += " ";
	text += date.GetMonthName(false).Format(CSettings::GetTextSettings());
	text += " ";
	// The day of the month counts from 0, hence the 1 added for display.
	text += std::to_string(date.GetDayOfMonth() + 1).c_str();
	return text;
}

// The caller owns the new object. The three keywords are those the classes return from GetType;
// any other gives null.
CConstruction* CConstruction::Create(int keyword)
{
	if (keyword == GetOrAddKeywordId("military_construction"))
		return new CMilitaryConstruction;
	if (keyword == GetOrAddKeywordId("building_construction"))
		return new CBuildingConstruction;
	if (keyword == GetOrAddKeywordId("convoy_construction"))
		return new CConvoyConstruction;
	return nullptr;
}

// Brigades ----------------------------------------------------------------------------------

CBrigadeConstructionDefinition::CBrigadeConstructionDefinition(const CCountryTag& country)
    : m_Country(country), m_pType(&GetNullSubUnitDefinition())
{
}

// Neither the type nor the country is written here. The type is the key under which the military
// construction writes this block, and the country comes from that construction again on reading.
void CBrigadeConstructionDefinition::Write(CWriter& writer) const
{
	writer.WriteId(GetOrAddKeywordId("id"), m_Id);
	if (!m_Name.IsEmpty())
		writer.WriteString(GetOrAddKeywordId("name"), m_Name);
	if (!m_Model.empty())
		writer.WriteIntVector(GetOrAddKeywordId("model"), m_Model);
	if (m_Experience.GetRaw() != 0)
		writer.WriteFixedPoint(GetOrAddKeywordId("experience"), m_Experience);
}

void CBrigadeConstructionDefinition::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "id"))
		reader.ReadId(m_Id);
	else if (reader.IsKey(key, "name"))
	{
		CString name;
		if (reader.ReadString(name))
			SetName(name);
	}
	else if (reader.IsKey(key, "model"))
	{
		CList<int> levels;
		if (reader.ReadIntList(levels))
		{
			// The list replaces the former levels, so a repeated key does not add to them.
			m_Model.clear();
			for (int level : levels)
				m_Model.push_back(level);
		}
	}
	else if (reader.IsKey(key, "experience"))
		reader.ReadFixedPoint(m_Experience);
	else if (reader.IsKey(key, "historical_model"))
	{
		// The countries keep no historical models of their types yet: the key is
		// ignored, as it is for a model the country does not have.
		int model = 0;
		// The value is read although it is not used, so that the reader moves past it.
		reader.ReadInt(model);
	}
	else
		CPersistent::ReadToken(reader, key);
}

// The id is copied too, so the copy stands for the same sub-unit as its source.
void CBrigadeConstructionDefinition::CopyFrom(const CBrigadeConstructionDefinition& other)
{
	m_Id = other.m_Id;
	m_Name = other.m_Name;
	m_pType = other.m_pType;
	m_Country = other.m_Country;
	m_Experience = other.m_Experience;
	m_Model = other.m_Model;
}

void CBrigadeConstructionDefinition::SetName(const CString& name)
{
	m_Name = name;
	if (CCountry* country = m_Country.GetCountry())
		country->AddNameEntry(name);
}

// Puts the model's levels on the given sub-unit and copies the definition that results from them,
// which the cost calculation works with. Levels beyond the sub-unit's components are ignored and
// not counted: a model of 3, 2 and 4 on two components returns 5. UpdateDefinition has to run
// between setting the levels and copying the definition, or the copy would miss them.
int CBrigadeConstructionDefinition::ApplyTo(CSubUnit& subUnit, CSubUnitDefinition& definition) const
{
	subUnit.SetDefinition(*m_pType);
	std::vector<CSubUnit::SComponent>& components = subUnit.GetComponents();
	int sum = 0;
	for (size_t index = 0; index < m_Model.size() && index < components.size(); ++index)
	{
		components[index].m_Level = m_Model[index];
		sum += m_Model[index];
	}
	subUnit.UpdateDefinition(false);
	definition.CopyFrom(subUnit.GetDefinition());
	return sum;
}

// Military ----------------------------------------------------------------------------------

CMilitaryConstruction::~CMilitaryConstruction()
{
	// The construction owns its brigades, which ReadToken and AddBrigade create.
	for (CBrigadeConstructionDefinition* brigade : m_Brigades)
		delete brigade;
}

int CMilitaryConstruction::GetType() const
{
	return GetOrAddKeywordId("military_construction");
}

void CMilitaryConstruction::Write(CWriter& writer) const
{
	// The base fields must come first, because they contain the country: on reading, the name is
	// reported to that country and each brigade is created for it. The brigades go last, in their
	// order, since the first one decides the class of the unit.
	CConstruction::Write(writer);
	// A name shorter than two characters counts as none, here as in GetName and CompleteOne.
	if (m_Name.GetLength() >= 2)
		writer.WriteString(GetOrAddKeywordId("name"), m_Name);
	writer.WriteId(GetOrAddKeywordId("unit"), m_UnitId);
	writer.WriteFixedPoint(GetOrAddKeywordId("manpower"), m_Manpower);
	if (!m_Target.IsNull())
		writer.WriteId(GetOrAddKeywordId("target"), m_Target);
	if (m_Reserve)
	{
		writer.WriteBool(GetOrAddKeywordId("is_reserve"), true);
		writer.WriteFixedPoint(GetOrAddKeywordId("factor"), m_Factor);
	}
	for (const CBrigadeConstructionDefinition* brigade : m_Brigades)
		writer.WriteKeyedObject(brigade->GetType().GetKeywordId(), *brigade);
}

void CMilitaryConstruction::ReadToken(CReader& reader, int key)
{
	// The own keys are built-in keywords, told apart by one look-up; any other key names
	// a brigade's type or is the construction's own.
	switch (GetBuiltInKey(reader, key))
	{
	case KW_name:
	{
		CString name;
		if (reader.ReadString(name))
			SetName(name);
		return;
	}
	case KW_unit: reader.ReadId(m_UnitId); return;
	case KW_target: reader.ReadId(m_Target); return;
	case KW_manpower: reader.ReadFixedPoint(m_Manpower); return;
	case KW_factor: reader.ReadFixedPoint(m_Factor); return;
	case KW_is_reserve: reader.ReadBool(m_Reserve); return;
	default: break;
	}
	if (const CSubUnitDefinition* type = CSubUnitDataBase::GetInstance().FindByKey(reader.GetKey().GetText());
	    type != nullptr && type->IsValid())
	{
		auto* brigade = new CBrigadeConstructionDefinition(GetCountryTag());
		brigade->SetType(*type);
		reader.ReadObject(*brigade);
		m_Brigades.push_back(brigade);
	}
	else
		CConstruction::ReadToken(reader, key);
}

// Without a unit id the base step is skipped, because AssignMissingIds gives the construction a
// new id itself.
void CMilitaryConstruction::FinishRead()
{
	if (!m_UnitId.IsNull())
		CConstruction::FinishRead();
	else
		AssignMissingIds();
}

void CMilitaryConstruction::AssignMissingIds()
{
	if (!m_UnitId.IsNull())
		return;
	// Saved without unit ids (hand-written data): the construction, its unit with the
	// unit's deployment, and every brigade take numbers of the unit counter.
	const int first = GetUnitEnvironment().GetSubUnitCounter();
	// With the counter at 500, the construction takes 500, its unit 501 and the unit's deployment
	// 502. The brigades start at 504, so with three of them the counter goes on from 507.
	SetId(CID(CUnit::ID_TYPE, first));
	// These numbers suffice for one item only. A second unit would take 503 and its deployment
	// 504, which already belongs to the first brigade.
	if (GetSize() > 1)
		SetSize(1);
	m_UnitId = CID(CUnit::ID_TYPE, first + 1);
	int next = first + 4;
	for (CBrigadeConstructionDefinition* brigade : m_Brigades)
		brigade->SetId(CID(CUnit::ID_TYPE, next++));
	GetUnitEnvironment().SetSubUnitCounter(next);
}

// With a size of 3 and a unit id of 101, the units and deployments still to come take 101 to 106.
// A brigade with the id 200 takes 200 to 202, as its id moves on by one with each item made.
void CMilitaryConstruction::RaiseHeldIdMaxima(CID* entries, int n) const
{
	const int units = std::max(GetSize(), 0);
	// Each unit made takes two numbers: its own and its deployment's.
	RaiseIdMaximum(entries, n, m_UnitId, 2 * units);
	for (const CBrigadeConstructionDefinition* brigade : m_Brigades)
		if (brigade != nullptr)
			RaiseIdMaximum(entries, n, brigade->GetId(), units);
}

// Only a reserve construction derives its factor from the owner: a modifier of -0.5 gives 0.5.
// Without an owner the factor stays as it was.
bool CMilitaryConstruction::Refresh()
{
	if (m_Reserve)
		if (const CCountry* owner = GetCountryTag().GetCountry())
			m_Factor = CFixedPoint(1) + owner->GetModifierValue("reserves_penalty_size");
	return true;
}

CString CMilitaryConstruction::GetName() const
{
	if (m_Name.GetLength() >= 2)
		return m_Name;
	if (m_Brigades.empty())
		return CString("TODO name the division construction");
	return m_Brigades.front()->GetName();
}

void CMilitaryConstruction::SetName(const CString& name)
{
	m_Name = name;
	if (CCountry* owner = GetCountryTag().GetCountry())
		owner->AddNameEntry(name);
}

void CMilitaryConstruction::AddBrigade(const CBrigadeConstructionDefinition& brigade)
{
	auto* copy = new CBrigadeConstructionDefinition(GetCountryTag());
	copy->CopyFrom(brigade);
	m_Brigades.push_back(copy);
}

// The first brigade speaks for the whole unit. Without brigades this and the two tests below are
// all false.
bool CMilitaryConstruction::IsLand() const
{
	return !m_Brigades.empty() && m_Brigades.front()->GetType().IsLand();
}

bool CMilitaryConstruction::IsAir() const
{
	return !m_Brigades.empty() && m_Brigades.front()->GetType().IsAir();
}

bool CMilitaryConstruction::IsNaval() const
{
	return !m_Brigades.empty() && m_Brigades.front()->GetType().IsNaval();
}

// The brigades are built side by side, so the unit takes as long as its slowest brigade, and the
// total IC-days are spread over that time. A brigade of 2 IC for 100 days and one of 3 IC for 50
// days need 200 + 150 = 350 IC-days, which makes 3.5 IC for 100 days. A lone brigade keeps its
// daily cost without this detour and its rounding.
void CMilitaryConstruction::RecalculateCost()
{
	const CCountry* owner = GetCountryTag().GetCountry();
	if (owner == nullptr)
		return;
	int64_t sum = 0;
	int64_t longest = 0;
	const bool several = m_Brigades.size() >= 2;
	for (const CBrigadeConstructionDefinition* brigade : m_Brigades)
	{
		// The owner's cost and time depend on the definition with the brigade's levels applied, so
		// a temporary sub-unit is made just to work that definition out.
		std::unique_ptr<CSubUnit> scratch = CSubUnit::CreateFor(brigade->GetType());
		CSubUnitDefinition definition(brigade->GetType().GetKey(), brigade->GetType().GetIndex());
		const int levels = brigade->ApplyTo(*scratch, definition);
		const int64_t time = int64_t{owner->GetBuildTime(definition, levels)} * 1000;
		int64_t cost = owner->GetBuildCostIC(definition, levels, m_Reserve).GetRaw();
		if (several)
			cost = cost * time / 1000;
		sum += cost;
		longest = std::max(longest, time);
	}
	// A longest time of zero would divide by zero, so the plain sum is used then.
	const int64_t daily = (!several || longest <= 0) ? sum : sum * 1000 / longest;
	SetCost(CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(daily, INT32_MIN, INT32_MAX))));
	SetDuration(CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(longest, 0, INT32_MAX))));
}

// Makes one unit with all its brigades, queues it for deployment and prepares the names, cost and
// factor of the next item. An entry whose owner is gone, or one without brigades, is finished at
// once and makes nothing.
bool CMilitaryConstruction::CompleteOne()
{
	const CCountryTag ownerTag = GetCountryTag();
	if (OwnerIsGone(ownerTag) || m_Brigades.empty())
		return true;
	CCountry* owner = ownerTag.GetCountry();
	CProvince* home = GetProvince() != nullptr ? GetProvince() : CProvince::FindById(0);

	// 3, 4. The unit, of the first brigade's class.
	const CSubUnitDefinition& firstType = m_Brigades.front()->GetType();
	const char* level = firstType.IsNaval() ? "navy" : (firstType.IsAir() ? "air" : "division");
	CUnit* unit = CUnit::CreateForKeyword(GetOrAddKeywordId(level));
	// Ids come reserved with the construction; one without them takes fresh ones.
	if (m_UnitId.IsNull())
		unit->AssignNewId();
	else
		unit->SetId(m_UnitId);
	// The id is kept even when it was freshly taken, because the deployment's id and the next
	// unit's id are counted from it.
	m_UnitId = unit->GetId();
	unit->SetOwner(ownerTag);
	// The game report counts the unit built by the kind of its first brigade.
	if (owner != nullptr)
		owner->GetGameRecord().AddBuilt(firstType.GetKey().GetStdString());
	// Only an army takes the construction's name. A fleet or an air group, or an army whose name
	// is too short, is named after its first brigade in the loop below.
	CString unitName = unit->IsArmy() ? m_Name : CString();

	// 5. One sub-unit per brigade.
	for (CBrigadeConstructionDefinition* brigade : m_Brigades)
	{
		if (unitName.GetLength() < 2)
			unitName = brigade->GetName();
		std::unique_ptr<CSubUnit> made = CSubUnit::CreateForCommandLevel(unit->GetCommandLevel());
		// The smart pointer gives up the sub-unit here, since it is handed to the unit at the end
		// of the loop.
		CSubUnit* subUnit = made.release();
		if (brigade->GetId().IsNull())
			subUnit->AssignNewId();
		else
			subUnit->SetId(brigade->GetId());
		brigade->SetId(subUnit->GetId());
		subUnit->SetName(brigade->GetName());
		const CSubUnitDefinition& type = brigade->GetType();
		subUnit->SetDefinition(type);
		subUnit->SetHome(home);
		subUnit->SetReserve(m_Reserve);
		// Experience set for the brigade itself takes precedence and is not scaled. Otherwise the
		// owner's starting experience applies, reduced by the factor for a reserve.
		if (brigade->GetExperience().GetRaw() > 0)
			subUnit->SetExperience(brigade->GetExperience());
		else
		{
			CFixedPoint start = owner != nullptr ? owner->GetModifierValue("unit_start_experience") : CFixedPoint();
			if (m_Reserve)
				start = Scaled(start, m_Factor);
			subUnit->SetExperience(start);
		}
		// A builder is noted only when there is one and it is not the owner itself.
		if (GetBuilderTag().GetIndex() != ownerTag.GetIndex() && GetBuilderTag().GetIndex() != 0)
			subUnit->SetBuilder(GetBuilderTag());
		if (owner != nullptr && type.GetOnCompletion() > 0)
		{
			CFixedPoint practical = type.GetCompletionSize();
			if (m_Reserve)
				practical = Scaled(practical, m_Factor);
			owner->AddAbility(type.GetOnCompletion(), practical);
		}
		// The same brigade in the next item gets the following number: after 200 comes 201.
		brigade->SetId(CID(brigade->GetId().GetType(), brigade->GetId().GetId() + 1));
		std::vector<CSubUnit::SComponent>& components = subUnit->GetComponents();
		for (size_t index = 0; index < brigade->GetModel().size() && index < components.size(); ++index)
			components[index].m_Level = brigade->GetModel()[index];
		subUnit->SetOrganisation(CFixedPoint());
		// The definition is updated once the levels are in place, and the highest organisation is
		// read only after that, so the sub-unit starts with the full organisation of its own
		// model.
		subUnit->UpdateDefinition(false);
		subUnit->SetHighest(CFixedPoint());
		subUnit->SetOwner(ownerTag);
		subUnit->SetStrength(Scaled(type.GetMaxStrength(), m_Factor));
		subUnit->SetOrganisation(subUnit->GetMaxOrganisation());
		unit->AddSubUnit(subUnit);
	}
	unit->SetName(unitName);

	// 7. The unit waits in the deployment queue. (Read what the names below need first: a
	// lone brigade made to join another unit leaves its own unit, which is deleted then.)
	const bool army = unit->IsArmy();
	auto* deployment = new CUnitDeployment(ownerTag);
	// The unit's number is followed by its deployment's, and the next unit comes after both: with
	// the unit 101, the deployment is 102 and the next unit 103. RaiseHeldIdMaxima counts two
	// numbers per unit for this reason.
	deployment->SetId(CID(m_UnitId.GetType(), m_UnitId.GetId() + 1));
	deployment->SetUnit(unit);
	m_UnitId = CID(m_UnitId.GetType(), m_UnitId.GetId() + 2);
	if (owner != nullptr)
	{
		// The deployment has to be in the queue before DeployFromQueue can take it out. When the
		// target no longer exists, is not a unit or belongs to another country, the new unit
		// simply waits in the queue.
		owner->AddDeployment(deployment);
		// 8. A unit made to join another goes to it at once when it may.
		if (!m_Target.IsNull())
			if (auto* target = dynamic_cast<CUnit*>(FindObjectById(m_Target));
			    target != nullptr && unit->GetSubUnitCount() > 0 && target->GetOwner() == ownerTag)
				owner->DeployFromQueue(deployment, target, true);
	}
	else
		delete deployment;

	// 9. Names for the next item.
	if (owner != nullptr)
	{
		// The size still includes the item just made, because FinishItem runs later; above 1 it
		// means that another item follows and needs a name.
		if (army && GetSize() > 1 && m_Brigades.size() >= 2)
			SetName(owner->GenerateUnitName(firstType, 4, home));
		else if (GetSize() > 1)
		{
			const CString name = owner->GenerateSubUnitName(firstType, home, nullptr);
			m_Brigades.front()->SetName(name);
			SetName(name);
		}
	}

	// 10, 11.
	if (FinishItem())
		return true;
	// The next item is priced anew, and only now, after FinishItem has taken off the old duration.
	RecalculateCost();
	Refresh();
	return false;
}

// Buildings ---------------------------------------------------------------------------------

int CBuildingConstruction::GetType() const
{
	return GetOrAddKeywordId("building_construction");
}

bool CBuildingConstruction::MayBuildWithoutProvince(const CBuilding& building)
{
	return building.RequiresCapital();
}

void CBuildingConstruction::Write(CWriter& writer) const
{
	CConstruction::Write(writer);
	if (m_pBuilding != nullptr)
		writer.WriteInt(GetOrAddKeywordId("building"), m_pBuilding->GetIndex());
	if (m_Count != 0)
		writer.WriteInt(GetOrAddKeywordId("count"), m_Count);
}

void CBuildingConstruction::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "building"))
	{
		CString text;
		if (!reader.ReadString(text))
			return;
		const CBuildingDataBase& buildings = CBuildingDataBase::GetInstance();
		// The kind of token tells the two spellings apart: a number is an index, as Write saves
		// it, and anything else is looked up as the building's key. An unknown building is
		// reported and the former one kept.
		const int id = reader.GetValue().GetId();
		const CBuilding* building = nullptr;
		if (id == TOKEN_INT || id == TOKEN_UINT)
		{
			const int index = std::atoi(text.GetCharPtr());
			// Index 0 is the null building, which nothing builds.
			building = index > 0 ? buildings.GetBuildingAt(index) : nullptr;
		}
		else
			building = buildings.FindBuilding(text);
		if (building != nullptr && building->IsValid())
			m_pBuilding = building;
		else
			ReportBadReference(reader, "building", text);
	}
	else if (reader.IsKey(key, "count"))
		reader.ReadInt(m_Count);
	else
		CConstruction::ReadToken(reader, key);
}

CString CBuildingConstruction::GetName() const
{
	CString name = m_pBuilding != nullptr ? m_pBuilding->GetName() : CString();
	if (const CProvince* province = GetProvince())
	{
		name += " (";
		name += province->GetSelectableName();
		name += ")";
	}
	return name;
}

void CBuildingConstruction::RecalculateCost()
{
	const CCountry* owner = GetCountryTag().GetCountry();
	if (owner == nullptr || m_pBuilding == nullptr)
		return;
	SetCost(owner->GetBuildCost(*m_pBuilding));
	SetDuration(CFixedPoint(owner->GetBuildingBuildTime(*m_pBuilding)));
}

// With the id 40, two buildings made and three to come, the run is 1 + 2 + 3 = 6 long and ends at
// 45. The finished ones hold 41 and 42, and the next take 43 to 45.
void CBuildingConstruction::RaiseHeldIdMaxima(CID* entries, int n) const
{
	// The k-th building made (k from 0) waits with the number k + 1 after the construction's.
	RaiseIdMaximum(entries, n, GetId(), 1 + m_Count + std::max(GetSize(), 0));
}

// Makes one building: a level in the province, or a waiting deployment when the building needs a
// capital and no province is set. The entry of a vanished owner is finished without making
// anything.
bool CBuildingConstruction::CompleteOne()
{
	const CCountryTag ownerTag = GetCountryTag();
	if (OwnerIsGone(ownerTag))
		return true;
	CCountry* owner = ownerTag.GetCountry();
	if (m_pBuilding != nullptr)
	{
		// 2. Practical experience in the building's category.
		if (const CTechnologyCategory* category = m_pBuilding->GetOnCompletionCategory();
		    category != nullptr && owner != nullptr && category->GetIndex() > 0)
			owner->AddAbility(category->GetIndex(), m_pBuilding->GetCompletionSize());
		CProvince* province = GetProvince();
		if (province == nullptr && MayBuildWithoutProvince(*m_pBuilding))
		{
			// 3. A capital building waits in the deployment queue.
			if (owner != nullptr)
			{
				auto* deployment = new CBuildingDeployment(ownerTag);
				if (GetId().IsNull())
					deployment->AssignNewId();
				else
					deployment->SetId(CID(GetId().GetType(), GetId().GetId() + m_Count + 1));
				deployment->SetBuilding(m_pBuilding);
				owner->AddDeployment(deployment);
			}
			// The count shifts the id of the next deployment by one. It is saved with the entry,
			// so the numbering goes on after loading instead of giving out the same ids again.
			++m_Count;
		}
		else if (province != nullptr)
		{
			// 5. One level more, within the building's highest level.
			const CProvinceBuilding* entry = province->GetBuilding(*m_pBuilding);
			// A province without an entry for the building counts as level 0, so its first one
			// gives level 1.
			const CFixedPoint level = (entry != nullptr ? entry->GetMax() : CFixedPoint()) + CFixedPoint(1);
			province->SetBuildingLevel(*m_pBuilding, level, true);
			// The message goes by the province's owner, who need not be the country that built.
			if (IsLocalPlayer(province->GetOwner()))
				if (CMessageHandler* handler = GetMessageHandler())
				{
					CMessageTokens values;
					values.push_back({CString("NAME"), m_pBuilding->GetName()});
					values.push_back({CString("PROV"), province->GetSelectableName()});
					handler->PostMessage(CMessage(handler->GetMessageType(CString("BUILDING_DONE")), values,
					                              province->GetOwner(), province->GetProvinceID(), province->GetOwner()),
					                     handler, &CMessageHandler::GoToLocation);
				}
		}
	}
	if (FinishItem())
		return true;
	RecalculateCost();
	return false;
}

// Convoy ships ------------------------------------------------------------------------------

int CConvoyConstruction::GetType() const
{
	return GetOrAddKeywordId("convoy_construction");
}

void CConvoyConstruction::Write(CWriter& writer) const
{
	CConstruction::Write(writer);
	writer.WriteBool(GetOrAddKeywordId("escort"), m_Escort);
}

void CConvoyConstruction::ReadToken(CReader& reader, int key)
{
	// The "status" key has two meanings here: with "yes" or "no" it sets the escort flag, while a
	// number such as 0.5 is the funding status and goes on to the base class.
	if (reader.IsKey(key, "escort"))
		reader.ReadBool(m_Escort);
	else if (reader.IsKey(key, "status") && reader.HasValue() && IsYesOrNo(reader.GetValue().GetText()))
		reader.ReadBool(m_Escort);
	else
		CConstruction::ReadToken(reader, key);
}

CString CConvoyConstruction::GetName() const
{
	return PlayerText::Localise(m_Escort ? "CC_ESCORT" : "CC_CONVOY");
}

bool CConvoyConstruction::CompleteOne()
{
	// The define is a fixed-point number and is cut down to whole ships: 1.5 gives 1.
	const int ships = CDefines::GetInstance()->GetEconomyValue(CDefines::CONVOY_CONSTRUCTION_SIZE).GetRaw() / 1000;
	if (CCountry* owner = GetCountryTag().GetCountry())
	{
		if (m_Escort)
			owner->AddEscorts(ships);
		else
			owner->AddTransports(ships);
	}
	// Cost and duration are not recalculated here, so the next batch keeps those of this one.
	return FinishItem();
}
