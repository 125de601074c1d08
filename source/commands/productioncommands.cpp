/*
 * Carries orders for a country's production queue as commands: a constructor draws the ids of the
 * objects to come, Write and ReadToken move the fields between machines, IsValid judges the order
 * and Execute applies it to the country. Execute repeats just the null, empty and amount tests, so
 * the province and sender rules rest on IsValid having run first. Commands that add or remove
 * queued items finish by recomputing the production slider's need, while a reorder leaves it
 * alone. Division and single-unit orders share their fields, brigade list and reading through one
 * base, and cancel and reorder share the lookup of the queued item.
 */
#include "commands/productioncommands.h"

#include "country/country.h"
#include "country/construction.h"
#include "country/distributionsetting.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "map/building.h"
#include "map/province.h"
#include "technology/subunitdefinitions.h"
#include "technology/technologystatus.h"
#include "units/subunit.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>

namespace
{
// The keywords the commands write, made once.
struct SKeys
{
	int m_Building = GetOrAddKeywordId("building");
	int m_Province = GetOrAddKeywordId("province");
	int m_Id = GetOrAddKeywordId("id");
	int m_Amount = GetOrAddKeywordId("amount");
	int m_Builder = GetOrAddKeywordId("builder");
	int m_BuildUnit = GetOrAddKeywordId("buildunit");
	int m_Target = GetOrAddKeywordId("target");
	int m_IsReserve = GetOrAddKeywordId("is_reserve");
	int m_Status = GetOrAddKeywordId("status");
	int m_Direction = GetOrAddKeywordId("direction");
};

const SKeys& Keys()
{
	// Built on the first call, not at program start, so the keywords are registered when a command
	// first needs them.
	static const SKeys keys;
	return keys;
}

// Recomputes the production slider's need: the daily costs of the queue.
void RecalculateProductionNeed(CCountry& country)
{
	const std::vector<CDistributionSetting*>& sliders = country.GetDistribution();
	// The size test keeps the index inside the list, and the cast gives null for an entry of
	// another slider type; in both cases the need stays as it was.
	if (sliders.size() > static_cast<size_t>(CDistributionSetting::_PRODUCTION_PRODUCTION_))
		if (auto* production =
		        dynamic_cast<CDistributeProduction*>(sliders[CDistributionSetting::_PRODUCTION_PRODUCTION_]))
			production->UpdateNeed();
}

// amount x perUnit, computed in 64 bits and held to the fixed-point range.
CFixedPoint TimesAmount(int amount, const CFixedPoint& perUnit)
{
	// The amount is widened before the multiplication, since 32 bits could overflow: 3000 x a raw
	// value of 1,000,000 is 3,000,000,000, which is then held at 2,147,483,647 instead of wrapping
	// to a negative cost.
	const int64_t product = int64_t{amount} * perUnit.GetRaw();
	return CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(product, INT32_MIN, INT32_MAX)));
}

// The manpower one unit of the brigade costs the country: the brigade's type with its
// model levels, evaluated for the country.
CFixedPoint BrigadeManpower(const CCountry& country, const CBrigadeConstructionDefinition& brigade, bool reserve)
{
	// ApplyTo writes into a throwaway sub-unit and a local definition, so the levels of this
	// brigade never reach the shared type that other orders use. Both objects end with the call;
	// only the manpower figure leaves it.
	std::unique_ptr<CSubUnit> scratch = CSubUnit::CreateFor(brigade.GetType());
	CSubUnitDefinition definition(brigade.GetType().GetKey(), brigade.GetType().GetIndex());
	brigade.ApplyTo(*scratch, definition);
	return country.GetBuildCostMP(definition, reserve);
}

// The levels of the technologies a sub-unit type lists, as a country has them.
std::vector<int> ModelLevels(const CCountryTag& country, const CSubUnitDefinition& type)
{
	// The result has one entry for each listed technology, in the type's order. A null technology,
	// or a tag without a country, gives 0 instead of being skipped, so later entries keep their
	// positions: levels 2, null, 1 become {2, 0, 1}.
	std::vector<int> levels;
	CCountry* owner = country.IsNull() ? nullptr : country.GetCountry();
	for (const CTechnology* technology : type.GetComponents())
		levels.push_back(owner != nullptr && technology != nullptr ? owner->GetTechnologyStatus().GetLevel(*technology)
		                                                           : 0);
	return levels;
}

// The caller owns the result and hands it to a CBrigadeList. Each brigade draws an id range of its
// own, sized by the amount; a negative amount draws as 0 does, and IsValid refuses the order
// later.
CBrigadeConstructionDefinition* MakeBrigade(const CCountryTag& country, const CSubUnitDefinition& type, int amount)
{
	auto* brigade = new CBrigadeConstructionDefinition(country);
	brigade->SetId(MakeNewIdRange(std::max(amount, 0)));
	brigade->SetType(type);
	return brigade;
}

// A sub-unit type named by a key of a unit command; null when the key names none.
const CSubUnitDefinition* FindSubUnitType(CReader& reader)
{
	// An invalid type is treated like an unknown key, so the caller passes the key on to the base
	// class instead of making a brigade from it.
	const CSubUnitDefinition* type = GetSubUnitDataBase().FindByKey(reader.GetKey().GetString());
	return type != nullptr && type->IsValid() ? type : nullptr;
}

// A unit order's province: one of the game, or none (negative).
bool IsProvinceIdOrNone(int province)
{
	// Every negative number counts as none, not just the -1 that a new order starts with.
	return province < 0 || IsProvinceIdInRange(province);
}

// The command level of a division, which names a division order.
constexpr int DIVISION_LEVEL = 4;

// The id of a province for a construction: a province of the game, else none.
const CProvince* ProvinceOf(int id)
{
	// The id must be above 0 as well as in range, because 0 can pass the range test: the building
	// command relies on that to mean "no province".
	return id > 0 && IsProvinceIdInRange(id) ? CProvince::FindById(id) : nullptr;
}
}  // namespace

// Building ------------------------------------------------------------------------------

CConstructBuildingCommand::CConstructBuildingCommand() : TCommand(CCountryTag())
{
}

// The id range is drawn once, here, and Write sends its first id. An amount of 2 asks for
// MakeNewIdRange(6), and a negative amount is drawn as 0. Changing m_Amount afterwards would leave
// the range the wrong size.
CConstructBuildingCommand::CConstructBuildingCommand(const CCountryTag& country, const CBuilding* building,
                                                     int province, int amount)
	: TCommand(country),
	  m_pBuilding(building),
	  m_Province(province),
	  m_Id(MakeNewIdRange(3 * std::max(amount, 0))),
	  m_Amount(amount)
{
}

void CConstructBuildingCommand::Write(CWriter& writer) const
{
	CCountryCommand::Write(writer);
	// A missing building is written as index 0, which IsValid refuses, so even an incomplete
	// command can be written.
	writer.WriteInt(Keys().m_Building, m_pBuilding != nullptr ? m_pBuilding->GetIndex() : 0);
	writer.WriteId(Keys().m_Id, m_Id);
	writer.WriteInt(Keys().m_Amount, m_Amount);
	writer.WriteInt(Keys().m_Province, m_Province);
}

void CConstructBuildingCommand::ReadToken(CReader& reader, int key)
{
	const SKeys& keys = Keys();
	if (key == keys.m_Building)
	{
		// The building travels as an index into the database, so both machines must hold their
		// buildings in the same order. If no number can be read, the pointer keeps its former
		// value.
		int index = 0;
		if (reader.ReadInt(index))
			m_pBuilding = CBuildingDataBase::GetInstance().GetBuildingAt(index);
	}
	else if (key == keys.m_Id)
		reader.ReadId(m_Id);
	else if (key == keys.m_Amount)
		reader.ReadInt(m_Amount);
	else if (key == keys.m_Province)
		reader.ReadInt(m_Province);
	else
		CCountryCommand::ReadToken(reader, key);
}

bool CConstructBuildingCommand::IsValid() const
{
	// Index 0 is the null building.
	if (m_pBuilding == nullptr || m_pBuilding->GetIndex() <= 0 || m_Amount < 1 || !IsProvinceIdInRange(m_Province))
		return false;
	// The country is fetched before the placement rules because the branch for a real province
	// asks it for permission. The sender test comes last and applies to both branches.
	const CCountry* country = GetCountry();
	if (country == nullptr)
		return false;
	if (m_Province == 0)
	{
		// Anything but a building placed later would be paid for and never placed.
		if (!CBuildingConstruction::MayBuildWithoutProvince(*m_pBuilding))
			return false;
	}
	else
	{
		const CProvince* province = CProvince::FindById(m_Province);
		if (province == nullptr || !country->IsBuildingAllowed(*m_pBuilding, *province))
			return false;
	}
	return IsCountryValid();
}

void CConstructBuildingCommand::Execute()
{
	CCountry* country = GetCountry();
	// Guards the dereferences below and an empty order. Placement is not tested again here.
	if (country == nullptr || m_pBuilding == nullptr || m_Amount < 1)
		return;
	// The need is recomputed only when ConstructBuilding returns true.
	if (country->ConstructBuilding(m_Id, *m_pBuilding, m_Province, m_Amount))
		RecalculateProductionNeed(*country);
}

// Brigades -------------------------------------------------------------------------------

CBrigadeList::CBrigadeList(const CBrigadeList& other)
{
	// The list deletes its brigades when it ends, so a copied command needs brigades of its own;
	// sharing the pointers would delete each of them twice.
	for (const CBrigadeConstructionDefinition* brigade : other.m_Brigades)
	{
		auto* copy = new CBrigadeConstructionDefinition(brigade->GetCountry());
		copy->CopyFrom(*brigade);
		m_Brigades.push_back(copy);
	}
}

CBrigadeList::~CBrigadeList()
{
	for (CBrigadeConstructionDefinition* brigade : m_Brigades)
		delete brigade;
}

void CBrigadeList::Replace(CBrigadeConstructionDefinition* brigade)
{
	// The old brigades are deleted before the new one is stored, so the argument must not already
	// be in this list. The list owns it from here on.
	for (CBrigadeConstructionDefinition* old : m_Brigades)
		delete old;
	m_Brigades.assign(1, brigade);
}

void CBrigadeList::Write(CWriter& writer) const
{
	// Two brigades of one type give two blocks under the same key. A division order reads them
	// back as two brigades, while a single-unit order keeps the last.
	for (const CBrigadeConstructionDefinition* brigade : m_Brigades)
		writer.WriteNamedObject(brigade->GetType().GetKey(), *brigade);
}

// Unit orders ---------------------------------------------------------------------------------

CUnitOrderCommand::CUnitOrderCommand(int typeId, const CCountryTag& country, int province, int amount,
                                     const CID& target)
	: CCountryCommand(typeId, country),
	  m_Province(province),
	  m_ConstructionId(MakeNewId()),
	  m_UnitId(MakeNewIdRange(2 * std::max(amount, 0))),
	  m_Amount(amount),
	  m_Target(target)
{
}

void CUnitOrderCommand::WriteOrder(CWriter& writer) const
{
	const SKeys& keys = Keys();
	CCountryCommand::Write(writer);
	writer.WriteInt(keys.m_Province, m_Province);
	// "id" holds the first id of the units to be produced. The construction's own id goes under
	// "buildunit", the key by which cancel and reorder later name the item.
	writer.WriteId(keys.m_Id, m_UnitId);
	writer.WriteId(keys.m_Target, m_Target);
	writer.WriteId(keys.m_BuildUnit, m_ConstructionId);
	writer.WriteInt(keys.m_Amount, m_Amount);
}

bool CUnitOrderCommand::ReadOrderToken(CReader& reader, int key)
{
	// A false result lets the derived command try its own keys and then the sub-unit types, so the
	// fixed order fields take precedence over a type with the same key.
	const SKeys& keys = Keys();
	if (key == keys.m_Province)
		reader.ReadInt(m_Province);
	else if (key == keys.m_Amount)
		reader.ReadInt(m_Amount);
	else if (key == keys.m_BuildUnit)
		reader.ReadId(m_ConstructionId);
	else if (key == keys.m_Id)
		reader.ReadId(m_UnitId);
	else if (key == keys.m_Target)
		reader.ReadId(m_Target);
	else if (key == KW_country)
		CCountryCommand::ReadToken(reader, key);
	else
		return false;
	return true;
}

CBrigadeConstructionDefinition* CUnitOrderCommand::ReadBrigade(CReader& reader) const
{
	const CSubUnitDefinition* type = FindSubUnitType(reader);
	if (type == nullptr)
		return nullptr;
	// The brigade takes the country read so far, so "country" has to come before the brigade
	// blocks. Write keeps that order by putting the base fields first. The caller owns the brigade
	// returned.
	auto* brigade = new CBrigadeConstructionDefinition(m_Country);
	brigade->SetType(*type);
	reader.ReadObject(*brigade);
	return brigade;
}

bool CUnitOrderCommand::IsValid() const
{
	// A negative province passes, and Execute then turns it into a null province through
	// ProvinceOf.
	return !m_Brigades.IsEmpty() && m_Amount >= 1 && IsProvinceIdOrNone(m_Province) && IsCountryValid();
}

CMilitaryConstruction* CUnitOrderCommand::MakeConstruction() const
{
	// The construction is in no queue yet and belongs to the caller, which must set the builder,
	// province and costs and pass it to AddConstruction.
	auto* construction = new CMilitaryConstruction;
	construction->SetId(m_ConstructionId);
	construction->SetUnitId(m_UnitId);
	construction->SetCountry(m_Country);
	construction->SetSize(m_Amount);
	construction->SetTarget(m_Target);
	return construction;
}

// Division --------------------------------------------------------------------------------

CConstructUnitCommand::CConstructUnitCommand() : TCommand()
{
}

CConstructUnitCommand::CConstructUnitCommand(const CCountryTag& country,
                                             const std::vector<const CSubUnitDefinition*>& types, int province,
                                             int amount, bool reserve, const CCountryTag& builder, const CID& target)
	: TCommand(country, province, amount, target), m_Builder(builder), m_Reserve(reserve)
{
	for (const CSubUnitDefinition* type : types)
	{
		// Null types are skipped, so a list holding nothing else leaves the order without brigades
		// and IsValid refuses it.
		if (type == nullptr)
			continue;
		CBrigadeConstructionDefinition* brigade = MakeBrigade(country, *type, amount);
		// The levels are fixed when the order is made, not when it is executed. Under a licence
		// they are the builder's, even though the brigade belongs to the ordering country.
		brigade->GetModel() = ModelLevels(builder.IsNull() ? country : builder, *type);
		m_Brigades.Add(brigade);
	}
}

void CConstructUnitCommand::Write(CWriter& writer) const
{
	WriteOrder(writer);
	// The builder and the reserve flag are left out when they hold their defaults; a reader that
	// never meets the keys keeps a null builder and false.
	if (!m_Builder.IsNull())
		writer.WriteString(Keys().m_Builder, CString(m_Builder.GetTag()));
	if (m_Reserve)
		writer.WriteBool(Keys().m_IsReserve, true);
	m_Brigades.Write(writer);
}

void CConstructUnitCommand::ReadToken(CReader& reader, int key)
{
	if (ReadOrderToken(reader, key))
		return;
	// Brigade blocks use sub-unit keys instead of one fixed keyword, so this command's own keys
	// are tested first and the type lookup comes after them. A key that matches neither goes to
	// the base class.
	if (key == Keys().m_Builder)
	{
		CString text;
		if (reader.ReadString(text))
			m_Builder = CCountryDataBase::GetInstance().FindTag(text);
	}
	else if (key == Keys().m_IsReserve)
		reader.ReadBool(m_Reserve);
	else if (CBrigadeConstructionDefinition* brigade = ReadBrigade(reader))
		m_Brigades.Add(brigade);
	else
		CCountryCommand::ReadToken(reader, key);
}

void CConstructUnitCommand::Execute()
{
	CCountry* country = GetCountry();
	if (country == nullptr || m_Brigades.IsEmpty() || m_Amount < 1)
		return;
	CMilitaryConstruction* construction = MakeConstruction();
	// A null builder means the country builds the order itself.
	construction->SetBuilder(m_Builder.IsNull() ? m_Country : m_Builder);
	construction->SetReserve(m_Reserve);
	construction->SetProvince(ProvinceOf(m_Province));
	// Queued without a province: adding clears it.
	country->AddConstruction(construction);
	// Only an order of two or more brigades gets a division name; with one brigade just the
	// sub-unit name below is made.
	const std::vector<CBrigadeConstructionDefinition*>& brigades = m_Brigades.Get();
	if (brigades.size() > 1)
		construction->SetName(
		    country->GenerateUnitName(brigades.front()->GetType(), DIVISION_LEVEL, ProvinceOf(m_Province)));
	CFixedPoint perUnit;
	for (CBrigadeConstructionDefinition* brigade : brigades)
	{
		// The name is set before AddBrigade, so the construction receives a brigade that is
		// already named.
		brigade->SetName(country->GenerateSubUnitName(brigade->GetType(), ProvinceOf(m_Province), nullptr));
		construction->AddBrigade(*brigade);
		const CFixedPoint manpower = BrigadeManpower(*country, *brigade, m_Reserve);
		// Manpower never goes below 0; the order is queued all the same.
		country->ChangeManpower(-TimesAmount(m_Amount, manpower));
		// The sum is kept for one division, while the country pays for all of them. With 2
		// divisions whose brigades cost 3 and 1, it is charged 6 and then 2, and perUnit ends at
		// 4.
		perUnit += manpower;
	}
	// The per-division figure is stored because the cancel command multiplies it by the
	// construction's size: a size of 2 and a manpower of 4 give back 8. Storing the total here
	// would multiply by the amount twice.
	construction->SetManpower(perUnit);
	// Comes after the loop, once all the brigades are on the construction.
	construction->RecalculateCost();
	country->UpdateAvailableManpower();
	RecalculateProductionNeed(*country);
}

// Single brigade, ship or wing --------------------------------------------------------------

CConstructSingleUnitCommand::CConstructSingleUnitCommand() : TCommand()
{
}

CConstructSingleUnitCommand::CConstructSingleUnitCommand(const CCountryTag& country, const CSubUnitDefinition& type,
                                                         int province, int amount, const std::vector<int>& levels,
                                                         const CID& target)
	: TCommand(country, province, amount, target)
{
	CBrigadeConstructionDefinition* brigade = MakeBrigade(country, type, amount);
	// Without a country for the tag the brigade stays unnamed. Here the name is made with the
	// command, whereas a division order names its brigades on execution.
	if (CCountry* owner = GetCountry())
		brigade->SetName(owner->GenerateSubUnitName(type, ProvinceOf(province), nullptr));
	// The caller supplies the levels; the division order reads them from the country or builder
	// through ModelLevels.
	brigade->GetModel() = levels;
	m_Brigades.Add(brigade);
}

void CConstructSingleUnitCommand::Write(CWriter& writer) const
{
	WriteOrder(writer);
	m_Brigades.Write(writer);
}

void CConstructSingleUnitCommand::ReadToken(CReader& reader, int key)
{
	if (ReadOrderToken(reader, key))
		return;
	// Replacing keeps the list at one brigade, which matters because Execute looks at the front
	// one only.
	if (CBrigadeConstructionDefinition* brigade = ReadBrigade(reader))
		m_Brigades.Replace(brigade);
	else
		CCountryCommand::ReadToken(reader, key);
}

void CConstructSingleUnitCommand::Execute()
{
	CCountry* country = GetCountry();
	if (country == nullptr || m_Brigades.IsEmpty() || m_Amount < 1)
		return;
	// The test for an empty list above must stay ahead of this line, as front() on an empty vector
	// is undefined.
	const CBrigadeConstructionDefinition& brigade = *m_Brigades.Get().front();
	CMilitaryConstruction* construction = MakeConstruction();
	construction->AddBrigade(brigade);
	std::unique_ptr<CSubUnit> scratch = CSubUnit::CreateFor(brigade.GetType());
	CSubUnitDefinition definition(brigade.GetType().GetKey(), brigade.GetType().GetIndex());
	// ApplyTo fills the local definition and also returns the level count that the cost and build
	// time below need, so it must run before them.
	const int levels = brigade.ApplyTo(*scratch, definition);
	// The manpower of a single unit is taken but not recorded on the order: cancelling
	// gives none of it back.
	country->ChangeManpower(-TimesAmount(m_Amount, country->GetBuildCostMP(definition, false)));
	// Cost and duration are passed on without the amount, which the construction holds as its
	// size. Manpower, by contrast, is taken for the whole order at once: 3 units at 2 each take 6.
	construction->SetCost(country->GetBuildCostIC(definition, levels, false));
	construction->SetDuration(CFixedPoint(country->GetBuildTime(definition, levels)));
	country->UpdateAvailableManpower();
	construction->SetBuilder(m_Country);
	construction->SetProvince(ProvinceOf(m_Province));
	// The item joins the queue once its cost, duration and builder are set, so the need computed
	// next already counts it in full.
	country->AddConstruction(construction);
	RecalculateProductionNeed(*country);
}

// Convoy ships -----------------------------------------------------------------------------

CConstructConvoyCommand::CConstructConvoyCommand() : TCommand(CCountryTag())
{
}

// The id range grows with the order: 3 ships ask for MakeNewIdRange(6). A negative amount draws as
// 0 does and is refused by IsValid.
CConstructConvoyCommand::CConstructConvoyCommand(const CCountryTag& country, bool escort, int amount)
	: TCommand(country), m_Id(MakeNewIdRange(2 * std::max(amount, 0))), m_Escort(escort),
	  m_Amount(amount)
{
}

void CConstructConvoyCommand::Write(CWriter& writer) const
{
	CCountryCommand::Write(writer);
	writer.WriteId(Keys().m_Id, m_Id);
	writer.WriteInt(Keys().m_Amount, m_Amount);
	writer.WriteBool(Keys().m_Status, m_Escort);
}

void CConstructConvoyCommand::ReadToken(CReader& reader, int key)
{
	if (key == Keys().m_Id)
		reader.ReadId(m_Id);
	else if (key == Keys().m_Amount)
		reader.ReadInt(m_Amount);
	else if (key == Keys().m_Status)
		reader.ReadBool(m_Escort);
	else
		CCountryCommand::ReadToken(reader, key);
}

bool CConstructConvoyCommand::IsValid() const
{
	return m_Amount >= 1 && IsCountryValid();
}

void CConstructConvoyCommand::Execute()
{
	CCountry* country = GetCountry();
	if (country == nullptr || m_Amount < 1)
		return;
	country->ConstructConvoy(m_Id, m_Escort, m_Amount);
	country->Recalculate();
	// Recomputed last, after the ships are ordered and the country has been recalculated.
	RecalculateProductionNeed(*country);
}

// Cancel and reorder ---------------------------------------------------------------------------

CConstruction* FindQueuedConstruction(const CCountryTag& country, const CID& id)
{
	if (country.IsNull() || id.IsNull())
		return nullptr;
	// The cast gives null both for an unknown id and for an object that is not a construction.
	auto* construction = dynamic_cast<CConstruction*>(FindObjectById(id));
	CCountry* owner = country.GetCountry();
	// An item of another country is refused even when its id is right, so a command can act on its
	// own country's queue only.
	if (construction == nullptr || owner == nullptr || !(construction->GetCountryTag() == country))
		return nullptr;
	// The tag alone is not enough, because a construction carries its country before
	// AddConstruction puts it into the queue.
	return owner->GetConstructions().Contains(construction) ? construction : nullptr;
}

void CConstructionQueueCommand::Write(CWriter& writer) const
{
	CCountryCommand::Write(writer);
	writer.WriteId(Keys().m_BuildUnit, m_Construction);
}

void CConstructionQueueCommand::ReadToken(CReader& reader, int key)
{
	if (key == Keys().m_BuildUnit)
		reader.ReadId(m_Construction);
	else
		CCountryCommand::ReadToken(reader, key);
}

bool CConstructionQueueCommand::IsValid() const
{
	return FindQueuedConstruction(m_Country, m_Construction) != nullptr && IsCountryValid();
}

CCancelUnitConstructionCommand::CCancelUnitConstructionCommand() : TCommand(CCountryTag(), CID())
{
}

CCancelUnitConstructionCommand::CCancelUnitConstructionCommand(const CCountryTag& country, const CID& construction)
	: TCommand(country, construction)
{
}

void CCancelUnitConstructionCommand::Execute()
{
	// The command holds an id, not a pointer, so the item is looked up afresh. If it has left the
	// queue since the command was posted, nothing happens.
	CConstruction* construction = FindQueuedConstruction(m_Country, m_Construction);
	CCountry* country = GetCountry();
	if (construction == nullptr || country == nullptr)
		return;
	// The refund has to be worked out while the construction still exists. Items that are not
	// military give null here and return no manpower.
	if (CMilitaryConstruction* military = construction->GetMilitary())
		country->ChangeManpower(TimesAmount(construction->GetSize(), military->GetManpower()));
	// The item leaves the queue before it is deleted, otherwise the queue would hold a dangling
	// pointer when the need is recomputed.
	country->RemoveConstruction(construction);
	delete construction;
	RecalculateProductionNeed(*country);
}

CChangePriorityCommand::CChangePriorityCommand() : TCommand(CCountryTag(), CID())
{
}

CChangePriorityCommand::CChangePriorityCommand(const CCountryTag& country, const CID& construction, int direction)
	: TCommand(country, construction), m_Direction(direction)
{
}

void CChangePriorityCommand::Write(CWriter& writer) const
{
	CConstructionQueueCommand::Write(writer);
	writer.WriteInt(Keys().m_Direction, m_Direction);
}

void CChangePriorityCommand::ReadToken(CReader& reader, int key)
{
	// Keys other than "direction" go up one level at a time: to the queue command for "buildunit",
	// then to the country command.
	if (key == Keys().m_Direction)
		reader.ReadInt(m_Direction);
	else
		CConstructionQueueCommand::ReadToken(reader, key);
}

void CChangePriorityCommand::Execute()
{
	CConstruction* construction = FindQueuedConstruction(m_Country, m_Construction);
	CCountry* country = GetCountry();
	// A direction of 0, the default when none was read, leaves the queue as it is.
	if (construction == nullptr || country == nullptr || m_Direction == 0)
		return;
	MoveListEntry(country->GetConstructions(), construction, m_Direction);
}

void RegisterProductionCommandPrototypes()
{
	// Each prototype is built without a country or order data. A new production command has to be
	// added to this list to be registered with the others.
	RegisterCommandPrototype(new CConstructBuildingCommand());
	RegisterCommandPrototype(new CConstructUnitCommand());
	RegisterCommandPrototype(new CConstructSingleUnitCommand());
	RegisterCommandPrototype(new CConstructConvoyCommand());
	RegisterCommandPrototype(new CCancelUnitConstructionCommand());
	RegisterCommandPrototype(new CChangePriorityCommand());
}
