/*
 * Reads a province's dated statements into entries and applies or undoes them on the live
 * province. CProvinceHistory::ReadEntry chooses the entry class by keyword, fills it and adds it
 * under its date. Numeric entries supply a GetCurrent and an Apply for one value of the province,
 * while owner, controller, core, terrain and revolt entries carry out both directions in their own
 * Execute. The CProvince methods near the end connect a province with its own history: making,
 * clearing, saving, loading and recording it.
 */
#include "history/provincehistory.h"

#include "country/country.h"
#include "files/builtinkey.h"
#include "files/keywords.h"
#include "files/rangecheck.h"
#include "files/reader.h"
#include "files/token.h"
#include "files/writer.h"
#include "log/logstream.h"
#include "map/building.h"
#include "map/map.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/provincecontrol.h"
#include "map/provincetemplate.h"
#include "map/terrain.h"
#include "rebels/rebeltype.h"

namespace
{
constexpr double MAX_AMOUNT = 100000.0;
constexpr double MAX_LEVEL = 100.0;

// The keyword ids of the statement keys, made once.
struct SProvinceHistoryKeys
{
	// Each member is what GetType answers for one kind of entry, or a key used when writing.
	// FindFirstDate tells entry kinds apart by these ids, so two kinds must not share one.
	int province = GetOrAddKeywordId("province");
	int manpower = GetOrAddKeywordId("manpower");
	int leadership = GetOrAddKeywordId("leadership");
	int revoltRisk = GetOrAddKeywordId("revolt_risk");
	int points = GetOrAddKeywordId("points");
	int owner = GetOrAddKeywordId("owner");
	int controller = GetOrAddKeywordId("controller");
	int addCore = GetOrAddKeywordId("add_core");
	int removeCore = GetOrAddKeywordId("remove_core");
	int building = GetOrAddKeywordId("building");
	int terrain = GetOrAddKeywordId("terrain");
	int revolt = GetOrAddKeywordId("revolt");
	int none = GetOrAddKeywordId("none");
	int type = GetOrAddKeywordId("type");
	int name = GetOrAddKeywordId("name");
	int leader = GetOrAddKeywordId("leader");
	int size = GetOrAddKeywordId("size");
	// The index is the goods kind, and the order must match the array in GoodsKindOf: "metal" is 4
	// in both. If they differed, a statement read as one kind would be written back under
	// another's name.
	int goods[7] = {GetOrAddKeywordId("supplies"), GetOrAddKeywordId("fuel"),   GetOrAddKeywordId("money"),
	                GetOrAddKeywordId("crude_oil"), GetOrAddKeywordId("metal"), GetOrAddKeywordId("energy"),
	                GetOrAddKeywordId("rare_materials")};
};

const SProvinceHistoryKeys& ProvinceHistoryKeys()
{
	// Made on the first call, not during static initialisation, so the keywords are not looked up
	// before the program needs them.
	static const SProvinceHistoryKeys keys;
	return keys;
}

// The name the reports give a province: its template's.
CString ProvinceName(const CProvince* province)
{
	// Without a province the reports simply show an empty name.
	if (province == nullptr)
		return CString();
	if (const CProvinceTemplate* provinceTemplate = province->GetTemplate())
		return provinceTemplate->GetName();
	return province->GetSelectableName();
}

CString ProvinceHistoryTagText(const CCountryTag& tag)
{
	// ReadEntry takes "XXX" for owner and controller as nobody, so a province without an owner
	// survives being written and read again.
	return CString(tag.IsNull() ? "XXX" : tag.GetTag());
}
}  // namespace

// Entries ------------------------------------------------------------------------------------

int CProvinceHistoryEntry::GetType() const
{
	return ProvinceHistoryKeys().province;
}

int CManpowerChange::GetType() const
{
	return ProvinceHistoryKeys().manpower;
}

CFixedPoint CManpowerChange::GetCurrent() const
{
	return m_pProvince->GetManpower();
}

void CManpowerChange::Apply(const CFixedPoint& value)
{
	m_pProvince->SetManpower(value);
}

int CLeadershipChange::GetType() const
{
	return ProvinceHistoryKeys().leadership;
}

CFixedPoint CLeadershipChange::GetCurrent() const
{
	return m_pProvince->GetLeadership();
}

void CLeadershipChange::Apply(const CFixedPoint& value)
{
	m_pProvince->SetLeadership(value);
}

int CRevoltRiskChange::GetType() const
{
	return ProvinceHistoryKeys().revoltRisk;
}

CFixedPoint CRevoltRiskChange::GetCurrent() const
{
	return m_pProvince->GetRevoltRiskValue();
}

void CRevoltRiskChange::Apply(const CFixedPoint& value)
{
	m_pProvince->SetRevoltRisk(value);
}

int CPointsChange::GetType() const
{
	return ProvinceHistoryKeys().points;
}

CFixedPoint CPointsChange::GetCurrent() const
{
	// Points are whole numbers in the province and fixed-point in the entry; Apply turns them
	// back.
	return CFixedPoint(m_pProvince->GetPoints());
}

void CPointsChange::Apply(const CFixedPoint& value)
{
	// Drops the fraction: an entry of 12.5 points sets 12.
	m_pProvince->SetPoints(value.GetRaw() / CFixedPoint::SCALE);
}

int CBuildingChange::GetType() const
{
	return ProvinceHistoryKeys().building;
}

void CBuildingChange::Execute(bool forward)
{
	// A province without an entry for the building (a sea province) has no level to set.
	if (m_pBuilding == nullptr || m_pProvince->GetBuilding(*m_pBuilding) == nullptr)
		return;
	// Reached only when the province has the building, which GetCurrent relies on: it uses the
	// result of GetBuilding without a test.
	CProvinceValueChange::Execute(forward);
}

void CBuildingChange::Write(CWriter& writer) const
{
	// Writes the building's own key, not the "building" keyword GetType answers, because ReadEntry
	// finds a building by its key. The building must not be null here.
	writer.WriteFixedPoint(GetOrAddKeywordId(m_pBuilding->GetKey()), m_Value);
}

CFixedPoint CBuildingChange::GetCurrent() const
{
	return m_pProvince->GetBuilding(*m_pBuilding)->GetMax();
}

void CBuildingChange::Apply(const CFixedPoint& value)
{
	// The set-up form: the modifier sums and the owner areas are made when the game starts.
	m_pProvince->SetBuildingLevel(*m_pBuilding, value, false);
}

int CProvinceDataChange::GetType() const
{
	// The range test guards the array: a kind outside 0 to 6 answers "none" instead of reading
	// past the seven ids.
	return m_Kind >= 0 && m_Kind < 7 ? ProvinceHistoryKeys().goods[m_Kind] : ProvinceHistoryKeys().none;
}

namespace
{
// The goods kind a built-in keyword names; -1 for other keywords.
int GoodsKindOf(int keyword)
{
	// Position is the kind, in the order of SProvinceHistoryKeys::goods; the same number then
	// selects the goods in the province's producing amounts.
	static const int keywords[7] = {KW_supplies, KW_fuel, KW_money, KW_crude_oil, KW_metal, KW_energy, KW_rare_materials};
	for (int kind = 0; kind < 7; ++kind)
		if (keyword == keywords[kind])
			return kind;
	return -1;
}
}  // namespace

int CProvinceDataChange::KindOf(CReader& reader, int key)
{
	// Answers -1 for a key that names no goods, so the caller can test for 0 or more.
	return GoodsKindOf(GetBuiltInKey(reader, key));
}

CFixedPoint CProvinceDataChange::GetCurrent() const
{
	return m_pProvince->GetMaxProducing().Get(m_Kind);
}

void CProvinceDataChange::Apply(const CFixedPoint& value)
{
	// Current and maximum are set together, while GetCurrent reads only the maximum; after Apply
	// the two are equal.
	m_pProvince->GetCurrentProducing().Set(m_Kind, value);
	m_pProvince->GetMaxProducing().Set(m_Kind, value);
}

bool CProvinceTagChange::ReadTag(const CString& text)
{
	// An unknown text leaves the null tag in place and answers false. The caller decides whether
	// that is worth a report.
	m_Tag = CCountryDataBase::GetInstance().FindTag(text);
	return !m_Tag.IsNull();
}

void CProvinceTagChange::Write(CWriter& writer) const
{
	writer.WriteString(GetType(), ProvinceHistoryTagText(m_Tag));
}

int COwnerChange::GetType() const
{
	return ProvinceHistoryKeys().owner;
}

void COwnerChange::Execute(bool forward)
{
	CProvince& province = *m_pProvince;
	if (forward)
		m_Saved = province.GetOwner();
	// The set-up form of the province setters: owner and controller, no consequences of
	// a change of rule that undoing could not take back.
	const CCountryTag tag = forward ? m_Tag : m_Saved;
	// Setting the owner also sets the controller, so the order within one date matters: "owner =
	// AAA" followed by "controller = BBB" leaves BBB in control, while the reverse order leaves
	// AAA.
	province.SetOwner(tag);
	province.SetController(tag);
}

int CControllerChange::GetType() const
{
	return ProvinceHistoryKeys().controller;
}

void CControllerChange::Execute(bool forward)
{
	CProvince& province = *m_pProvince;
	if (!forward)
	{
		province.SetController(m_Saved);
		return;
	}
	// Only reports: the controller is set all the same. Setting nobody as controller of an unowned
	// province is not reported.
	if (province.GetOwner().IsNull() && !m_Tag.IsNull())
		LOG_STREAM(LOG_ERROR) << ProvinceName(&province) << "has no owner set when " << m_Tag.GetTag()
		                      << " is set as controller. \n";
	// Must be read before SetController replaces it, since undoing gives back exactly this tag.
	m_Saved = province.GetController();
	province.SetController(m_Tag);
}

int CAddCoreChange::GetType() const
{
	return ProvinceHistoryKeys().addCore;
}

void CAddCoreChange::Execute(bool forward)
{
	if (forward)
	{
		// Asked before the core is added, as afterwards IsCore could no longer tell an old core
		// from a new one. If the country already had its core, m_Changed is false and undoing
		// leaves that core alone.
		m_Changed = !m_Tag.IsNull() && !m_pProvince->IsCore(m_Tag);
		m_pProvince->AddCore(m_Tag);
	}
	else if (m_Changed)
		m_pProvince->RemoveCore(m_Tag);
}

int CRemoveCoreChange::GetType() const
{
	return ProvinceHistoryKeys().removeCore;
}

void CRemoveCoreChange::Execute(bool forward)
{
	if (forward)
	{
		// A core the province lacks is reported by the province.
		m_Changed = m_pProvince->IsCore(m_Tag);
		m_pProvince->RemoveCore(m_Tag);
	}
	else if (m_Changed)
		m_pProvince->AddCore(m_Tag);
}

int CTerrainChange::GetType() const
{
	return ProvinceHistoryKeys().terrain;
}

void CTerrainChange::Execute(bool forward)
{
	// The template always keeps a valid terrain: an entry without one changes nothing.
	CProvinceTemplate* provinceTemplate = m_pProvince->GetTemplate();
	// The terrain belongs to the province's template, so a province without one has nothing to
	// change in either direction.
	if (provinceTemplate == nullptr || m_pTerrain == nullptr)
		return;
	if (forward)
	{
		m_pSaved = provinceTemplate->GetTerrain();
		provinceTemplate->SetTerrain(m_pTerrain);
	}
	else if (m_pSaved != nullptr)
		provinceTemplate->SetTerrain(m_pSaved);
}

void CTerrainChange::Write(CWriter& writer) const
{
	// An entry whose terrain was not found writes nothing, as there is no key to write.
	if (m_pTerrain != nullptr)
		writer.WriteString(GetType(), m_pTerrain->GetKey());
}

int CRevoltChange::GetType() const
{
	return ProvinceHistoryKeys().revolt;
}

void CRevoltChange::Execute(bool forward)
{
	CProvince& province = *m_pProvince;
	if (forward)
	{
		// Type and size are saved together, because SetRevolt replaces both and undoing hands both
		// back. The name and leader of the entry play no part in executing it.
		m_pSavedType = province.GetRebelType();
		m_SavedSize = province.GetRebelSize();
		province.SetRevolt(m_pType, m_Size);
	}
	else
		province.SetRevolt(m_pSavedType, m_SavedSize);
}

void CRevoltChange::Write(CWriter& writer) const
{
	// The block needs the type's key, so an entry without a rebel type is left out completely.
	if (m_pType == nullptr)
		return;
	writer.WriteKey(GetType());
	writer.BeginBlock();
	writer.WriteString(ProvinceHistoryKeys().type, m_pType->GetKey());
	writer.WriteString(ProvinceHistoryKeys().name, m_Name);
	writer.WriteString(ProvinceHistoryKeys().leader, m_Leader);
	writer.WriteInt(ProvinceHistoryKeys().size, m_Size);
	writer.EndBlock();
}

void CRevoltChange::ReadToken(CReader& reader, int key)
{
	CString text;
	if (reader.IsKey(key, "type"))
	{
		// An unreadable type leaves m_pType as it was; a readable one is looked up by its key.
		if (reader.ReadString(text))
			m_pType = CRebelTypeDataBase::GetInstance().Find(text);
	}
	else if (reader.IsKey(key, "name"))
		reader.ReadString(m_Name);
	else if (reader.IsKey(key, "leader"))
		reader.ReadString(m_Leader);
	else if (reader.IsKey(key, "size"))
		reader.ReadInt(m_Size);
	else
		reader.SkipBlock();
}

// The container ------------------------------------------------------------------------------

int CProvinceHistory::OwnerKey()
{
	return ProvinceHistoryKeys().owner;
}

int CProvinceHistory::ControllerKey()
{
	return ProvinceHistoryKeys().controller;
}

int CProvinceHistory::AddCoreKey()
{
	return ProvinceHistoryKeys().addCore;
}

int CProvinceHistory::RemoveCoreKey()
{
	return ProvinceHistoryKeys().removeCore;
}

void CProvinceHistory::ReadEntry(const CKyvDate& date, CReader& reader, int key)
{
	CProvince* province = m_pProvince;
	CHistoryEntry* entry = nullptr;
	// Every amount of a province's history is 0 or more and at most MAX_AMOUNT (a risk at
	// most 100, a building's level at most MAX_LEVEL); one beyond is reported and clamped.
	const auto readValue = [&reader](CProvinceValueChange* change, double high = MAX_AMOUNT) {
		// Reads the statement's value through the reader, whereas tokenValue below takes the value
		// token the reader already holds. Both clamp to the same lower bound of 0 and hand the
		// entry back, so that a branch can make, fill and assign it in one expression.
		CFixedPoint value;
		ReadFixedPointInRange(reader, value, 0.0, high);
		change->SetValue(value);
		return change;
	};
	const auto tokenValue = [&reader](CProvinceValueChange* change, double high = MAX_AMOUNT) {
		change->SetValue(ClampFixedPointToRange(reader, reader.GetValue().GetFixedPoint(), 0.0, high));
		return change;
	};
	// The history's keys are built-in keywords: one look-up tells which, in place of a
	// test of each text in turn.
	const int keyword = GetBuiltInKey(reader, key);
	// These two are kept as flags because they are tested again below: to choose the class, to
	// allow "XXX" and to word the report.
	const bool owner = keyword == KW_owner;
	const bool controller = keyword == KW_controller;
	if (keyword == KW_manpower)
		entry = readValue(new CManpowerChange(province));
	else if (keyword == KW_leadership)
		entry = readValue(new CLeadershipChange(province));
	else if (keyword == KW_revolt_risk)
		entry = readValue(new CRevoltRiskChange(province), 100.0);
	else if (keyword == KW_points)
		entry = readValue(new CPointsChange(province));
	else if (owner || controller || keyword == KW_add_core || keyword == KW_remove_core)
	{
		CString text;
		reader.ReadString(text);
		CProvinceTagChange* change = nullptr;
		// Set only for the two core statements; owner and controller have their own wording below
		// and never use it.
		const char* report = nullptr;
		if (owner)
			change = new COwnerChange(province);
		else if (controller)
			change = new CControllerChange(province);
		else if (keyword == KW_add_core)
		{
			change = new CAddCoreChange(province);
			report = " for add-core in ";
		}
		else
		{
			change = new CRemoveCoreChange(province);
			report = " for remove-core in ";
		}
		// "XXX" stands for no owner or controller; a core always names a country.
		const bool nobody = (owner || controller) && text == "XXX";
		// ReadTag is not called for "XXX", so the tag stays null without a report. An unknown tag
		// is reported, but its entry is still added, with the null tag.
		if (!nobody && !change->ReadTag(text))
		{
			if (owner)
				LOG_STREAM(LOG_ERROR) << "Unknown countrytag for " << text << " owner-change in "
				                      << ProvinceName(province) << "\n";
			else if (controller)
				LOG_STREAM(LOG_ERROR) << "Unknown countrytag " << text << " for control-change in "
				                      << ProvinceName(province) << "\n";
			else
				LOG_STREAM(LOG_ERROR) << "Unknown countrytag " << text << report << ProvinceName(province) << "\n";
		}
		entry = change;
	}
	else if (keyword == KW_terrain)
	{
		CString text;
		reader.ReadString(text);
		auto* change = new CTerrainChange(province);
		// Without a map there is no terrain to look up; the entry is still added but does nothing
		// when executed.
		if (const CMap* map = CMap::GetInstance())
			change->SetTerrain(map->FindTerrain(text));
		entry = change;
	}
	else if (const int kind = GoodsKindOf(keyword); kind >= 0)
		entry = tokenValue(new CProvinceDataChange(province, kind));
	else if (keyword == KW_revolt)
	{
		// The block's statements arrive one at a time in CRevoltChange::ReadToken.
		auto* change = new CRevoltChange(province);
		reader.ReadObject(*change);
		entry = change;
	}
	else if (const CBuilding* building = CBuildingDataBase::GetInstance().FindBuilding(reader.GetKey().GetString()))
		entry = tokenValue(new CBuildingChange(province, building), MAX_LEVEL);
	else
	{
		// Reached when the key is no known keyword, no goods and no building. Skipping the value
		// or block keeps the reader in step for the next statement, and no entry is made.
		LOG_STREAM(LOG_ERROR) << "Unknown History Command ==>'" << reader.GetKey().GetString()
		                      << "'<==  for province: " << reader.GetFileName() << "\n";
		reader.SkipBlock();
		return;
	}
	// Every branch that gets here has made an entry. There is no null test, so a new branch must
	// either set one or return as the unknown command does.
	entry->SetDate(date);
	AddEntry(entry);
}

bool CProvinceHistory::FindFirstDate(int type, const CCountryTag& tag, CKyvDate& date) const
{
	for (const CHistoryEntry* entry : m_Entries)
	{
		// Besides matching the type, this lets only the four tag kinds through, because the cast
		// below is valid only for entries derived from CProvinceTagChange. Asking for another
		// type, such as manpower, finds nothing.
		if (entry->GetType() != type || (type != ProvinceHistoryKeys().owner && type != ProvinceHistoryKeys().controller &&
		                                 type != ProvinceHistoryKeys().addCore && type != ProvinceHistoryKeys().removeCore))
			continue;
		if (static_cast<const CProvinceTagChange*>(entry)->GetTag().GetIndex() != tag.GetIndex())
			continue;
		// Takes the first match in list order. When nothing matches, the caller's date is left
		// untouched and only the answer false tells.
		date = entry->GetDate();
		return true;
	}
	return false;
}

// A province's own history ------------------------------------------------------------------

void CProvinceHistoryDeleter::operator()(CProvinceHistory* history) const
{
	// Kept here, where CProvinceHistory is a complete type, so that holders of the pointer need
	// only its forward declaration.
	delete history;
}

std::unique_ptr<CProvinceHistory, CProvinceHistoryDeleter> CProvince::MakeHistory(CProvince* owner)
{
	return std::unique_ptr<CProvinceHistory, CProvinceHistoryDeleter>(new CProvinceHistory(owner));
}

void CProvince::ClearHistory()
{
	m_pHistory->DeleteAll();
}

void CProvince::WriteHistory(CWriter& writer) const
{
	// An empty history writes no "history" block at all, which keeps provinces without one out of
	// the output.
	if (!m_pHistory->IsEmpty())
		writer.WriteKeyedObject(KW_history, *m_pHistory);
}

void CProvince::ReadHistory(CReader& reader)
{
	reader.ReadObject(*m_pHistory);
}

void CProvince::RecordHistory(EHistoryValue kind, const CFixedPoint& value, const CKyvDate& date)
{
	// Starts as null and is used right after the switch, so a new EHistoryValue needs its own case
	// here.
	CProvinceValueChange* entry = nullptr;
	switch (kind)
	{
	case EHistoryValue::Manpower: entry = new CManpowerChange(this); break;
	case EHistoryValue::Leadership: entry = new CLeadershipChange(this); break;
	case EHistoryValue::RevoltRisk: entry = new CRevoltRiskChange(this); break;
	}
	entry->SetValue(value);
	entry->SetDate(date);
	// The value is only recorded: the entry is not executed, and the province's current value does
	// not change.
	m_pHistory->AddEntry(entry);
}

CKyvDate GetControllerDate(const CProvince& province, const CCountryTag& tag)
{
	CKyvDate first;
	// GetHistory needs a province that is not const, hence the cast; the search itself changes
	// nothing. Only controller entries are looked at.
	if (const_cast<CProvince&>(province).GetHistory().FindFirstDate(CProvinceHistory::ControllerKey(), tag, first))
		return first;
	// The answer for a country with no controller entry, the same date that undated statements
	// carry.
	return CKyvDate("1.1.1");
}
