#include "map/province.h"

#include "defs/modifierkinds.h"
#include "files/builtinkey.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "map/map.h"
#include "map/mapenvironment.h"
#include "map/ownerarea.h"
#include "map/port.h"
#include "map/provincerename.h"
#include "map/provincetemplate.h"
#include "map/unitbaseprovince.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace
{
bool s_FogOfWar = true;
TProvinceRenameListener s_RenameListener = nullptr;

CKyvDate GetCurrentDate()
{
	return GetMapEnvironment().GetCurrentDate();
}

// The goods pools of the save block, in their written order.
struct SPoolKey
{
	const char* key;
	CGoodsPool& (CProvince::*get)();
};
const SPoolKey POOL_KEYS[] = {
	{"pool", &CProvince::GetPool},
	{"throughput", &CProvince::GetThroughputPool},
	{"last_throughput", &CProvince::GetLastThroughputPool},
	{"drawn", &CProvince::GetDrawnPool},
	{"last_drawn", &CProvince::GetLastDrawnPool},
	{"current_producing", &CProvince::GetCurrentProducing},
	{"max_producing", &CProvince::GetMaxProducing},
	{"previous_stock", &CProvince::GetPreviousStock},
};
}  // namespace

bool CProvince::IsFogOfWarOn()
{
	return s_FogOfWar;
}

void CProvince::SetFogOfWar(bool on)
{
	s_FogOfWar = on;
}

CProvince::CProvince(int id) : m_Id(id)
{
	const CMap* map = CMap::GetInstance();
	m_pTemplate = map ? map->FindTemplate(id) : nullptr;
	Construct();
}

CProvince::CProvince(int id, CProvinceTemplate* provinceTemplate) : m_Id(id), m_pTemplate(provinceTemplate)
{
	Construct();
}

CProvince::CProvince(int id, const CString& name) : m_Id(id), m_Name(name)
{
	Construct();
}

void CProvince::Construct()
{
	m_pOwnHourly = std::make_unique<SProvinceHourly>(1);
	m_pHourly = m_pOwnHourly.get();
	m_HourlySlot = 0;
	const CMap* map = CMap::GetInstance();
	m_pHourly->RefreshFromTemplate(0, m_pTemplate, map ? map->GetWidth() : 0);
	m_Buildings.CreateUnitBases(this);
	Reset();
}

CProvince::~CProvince()
{
	// The areas outlive a map that goes without clearing them: they must not keep it.
	if (m_pOwnerArea && m_pOwnerArea->IsValid())
		m_pOwnerArea->ForgetMember(this);
	ClearTimedModifiers();
	DestroyBuildings();
}

CMapProvince::~CMapProvince() = default;

void CProvince::StartSupplyDay()
{
	m_Goods.StartSupplyDay();
}

void CProvince::Reset()
{
	// A name given in a game goes with it: the next game in the process starts from the
	// map's own name.
	if (m_Renamed)
	{
		m_Renamed = false;
		if (m_pTemplate)
			m_pTemplate->SetDefaultName();
	}
	m_Buildings.SetCapital(false);
	SetSelected(false);
	m_Flags.RemoveAll();
	m_Population.SetNationalism(CFixedPoint());
	GetWeather().Reset();
	m_Goods.ClearFlows();
	m_Buildings.SetMaxInfrastructure(CFixedPoint());

	CreateBuildings();

	m_SupplySource = 0;
	m_pHourly->m_Points[static_cast<size_t>(m_HourlySlot)] = 0;
	m_pOwnerArea = GetNullOwnerArea();
	m_Goods.ClearStocks();
	ClearHistory();
	m_Population.SetManpower(CFixedPoint());
	m_Population.SetLeadership(CFixedPoint());
	NoteCoresMoved();
	m_Owner = CCountryTag();
	AssignController(CCountryTag());
	m_Population.SetRevoltRisk(CFixedPoint());
	m_OutOfSupplyDays = 0;
	ClearTimedModifiers();
	m_Population.AccessCores().RemoveAll();
	m_Modifiers.GetLocal().Clear();
	m_Combat.Reset(GetCurrentDate());
	MarkInfrastructureStale();
	m_Units.RemoveAll();
	++m_UnitListChanges;
	if (CPort* port = m_Buildings.GetPort())
		port->GetUnits().RemoveAll();
	SetRevolt(nullptr, 0);
	RebuildNearbyProvinces();
	m_Buildings.GetAirBaseUnits()->Clear();
	m_Buildings.GetNavalBaseUnits()->Clear();
	m_SearchMark = false;
	SetHighlighted(false);
	ResetIntel();
	ResetClockState();
	RefreshHourlyFlags();
}

void CProvince::AttachHourly(SProvinceHourly& table, int slot, int mapWidth)
{
	if (slot < 0 || slot >= table.GetCount() || &table == m_pHourly)
		return;
	table.CopySlot(slot, *m_pHourly, m_HourlySlot);
	table.RefreshFromTemplate(slot, m_pTemplate, mapWidth);
	m_pHourly = &table;
	m_HourlySlot = slot;
	m_pOwnHourly.reset();
}

void CProvince::RefreshHourlyFlags()
{
	m_pHourly->Set(m_HourlySlot, SProvinceHourly::HAS_POINTS, GetPoints() != 0);
	m_pHourly->Set(m_HourlySlot, SProvinceHourly::CAPTURE_CHECK,
	               !m_Owner.IsNull() && m_pTemplate && !(m_pOwnerArea && m_pOwnerArea->IsValid()));
}

void CProvince::SetHighlighted(bool highlighted)
{
	m_Highlighted = highlighted;
	if (m_pTemplate)
		m_pTemplate->SetHighlighted(highlighted);
}

void CProvince::ResetIntel()
{
	++s_TrackedIntelChanges;
	m_Intel.Assign(static_cast<size_t>(GetCountryTagCount()), s_FogOfWar ? 0 : 9);
}

void CProvince::SetIntelLevel(int countryIndex, int level)
{
	const bool changed = m_Intel.SetLevel(countryIndex, level);
	s_TrackedIntelChanges += countryIndex == s_TrackedIntelIndex && changed;
}

void CProvince::FillIntel(int countryCount, int level)
{
	const size_t count = static_cast<size_t>(std::max(countryCount, 0));
	s_TrackedIntelChanges += m_Intel.Fill(count, level, static_cast<size_t>(s_TrackedIntelIndex));
}

void CProvince::ClearTimedModifiers()
{
	m_Modifiers.ClearTimed();
}

void CProvince::AddTimedModifier(CTimedModifier* modifier)
{
	m_Modifiers.AddTimed(modifier);
}

void CProvince::RebuildNearbyProvinces()
{
	m_Geography.RebuildNearby(m_pTemplate, CMap::GetInstance());
}

void CProvince::SetName(const CString& name)
{
	m_Renamed = true;
	if (m_pTemplate)
		m_pTemplate->SetName(name);
	else
		m_Name = name;
	if (s_RenameListener)
		s_RenameListener(GetProvinceID(), name);
}

void SetProvinceRenameListener(TProvinceRenameListener listener)
{
	s_RenameListener = listener;
}

CString CProvince::GetSelectableName() const
{
	return m_pTemplate ? m_pTemplate->GetName() : m_Name;
}

void CProvince::CreatePort(int seaZone)
{
	m_Buildings.CreatePort(seaZone);
}

void CProvince::Write(CWriter& writer) const
{
	writer.WriteKeyedObject(KW_flags, m_Flags);
	// A name given in the game (a command, an event) is read back on loading.
	if (m_Renamed)
		writer.WriteString(KW_name, GetSelectableName());
	if (!m_Owner.IsNull())
		writer.WriteString(KW_owner, m_Owner.GetTag());
	if (!m_Controller.IsNull())
		writer.WriteString(KW_controller, m_Controller.GetTag());
	for (const CCountryTag& core : m_Population.GetCores())
		writer.WriteString(GetOrAddKeywordId("core"), core.GetTag());
	if (m_Buildings.IsCapital())
		writer.WriteBool(KW_capital, true);
	if (m_Population.GetManpower().GetRaw() > 0)
		writer.WriteFixedPoint(KW_manpower, m_Population.GetManpower());
	if (m_Population.GetLeadership().GetRaw() > 0)
		writer.WriteFixedPoint(KW_leadership, m_Population.GetLeadership());
	if (m_Population.GetRevoltRisk().GetRaw() > 0)
		writer.WriteFixedPoint(KW_revolt_risk, m_Population.GetRevoltRisk());
	WriteBuildings(writer);
	WriteHistory(writer);
	writer.WriteInt(KW_points, GetPoints());
	if (m_Population.GetNationalism().GetRaw() != 0)
		writer.WriteFixedPoint(KW_nationalism, m_Population.GetNationalism());
	auto* self = const_cast<CProvince*>(this);
	for (const SPoolKey& pool : POOL_KEYS)
	{
		const CGoodsPool& goods = (self->*pool.get)();
		if (!goods.IsEmpty())
			writer.WriteKeyedObject(GetOrAddKeywordId(pool.key), goods);
	}
	writer.WriteKeyedObject(KW_weather, GetWeather());
	const CKyvDate& lastConvoyAttack = m_Combat.GetLastConvoyAttack();
	const int year = static_cast<int>((lastConvoyAttack.GetHourCount() - 43800000) / 24 / 365.0);
	if (year > 1)
		writer.WriteString(GetOrAddKeywordId("last_convoy_attack"), lastConvoyAttack.ToString());
	if (m_OutOfSupplyDays > 0)
		writer.WriteInt(KW_out_of_supply_days, m_OutOfSupplyDays);
	// Expired timed modifiers wait for the next recalculation, which the start of every
	// loaded game runs at the save's date and which deletes them: they are not written, so
	// that a save holds what its load keeps and saves again unchanged.
	const CKyvDate now = GetCurrentDate();
	for (const CTimedModifier* modifier : m_Modifiers.GetTimed())
		if (!modifier->HasExpiredBy(now))
			writer.WriteKeyedObject(KW_modifier, *modifier);
	// The suppression the daily update worked out from the units present.
	if (m_FriendlyPresence.GetRaw() != 0)
		writer.WriteFixedPoint(GetOrAddKeywordId("friendly_presence"), m_FriendlyPresence);
	// The blockade is worked out when the controller changes, from the fleets then in the
	// port's sea zone, and holds until the next change: a load, which sets the controller
	// before any unit is read, would find it lifted.
	if (m_Combat.IsBlockaded())
		writer.WriteBool(GetOrAddKeywordId("blockaded"), true);
	// A sum that lags behind what it adds up (see IsModifierSumCurrent): its non-zero
	// values by type.
	if (!IsModifierSumCurrent())
	{
		writer.WriteKey(GetOrAddKeywordId("modifier_sum"));
		writer.BeginBlock();
		m_Modifiers.GetLocal().WriteValues(writer);
		writer.EndBlock();
	}
}

void CProvince::ReadToken(CReader& reader, int key)
{
	CString text;
	// An owner, controller or core read from a save is no change of control: the days
	// out of supply stay those the save holds (0 when it names none), whatever the supply
	// update of the change counts while no owner areas exist.
	const auto readCountry = [&](auto set) {
		if (!reader.ReadString(text))
			return;
		const CCountryTag tag = FindCountryTag(text);
		const int days = m_OutOfSupplyDays;
		set(tag);
		m_OutOfSupplyDays = days;
	};
	// A value of the population read over the one it held (kept when the read fails).
	const auto readPopulation = [&](CFixedPoint (CProvincePopulation::*get)() const,
	                                void (CProvincePopulation::*set)(const CFixedPoint&)) {
		CFixedPoint value = (m_Population.*get)();
		reader.ReadFixedPoint(value);
		(m_Population.*set)(value);
	};
	// Built-in keys by their ids, with one look-up for all of them.
	switch (GetBuiltInKey(reader, key))
	{
	case KW_name:
		if (reader.ReadString(text))
			SetName(text);
		return;
	case KW_history:
		return ReadHistory(reader);
	case KW_flags:
		return reader.ReadObject(m_Flags);
	case KW_weather:
		return reader.ReadObject(GetWeather());
	case KW_owner:
		return readCountry([this](const CCountryTag& tag) { SetOwner(tag); });
	case KW_controller:
		return readCountry([this](const CCountryTag& tag) { SetController(tag); });
	case KW_capital:
		m_Buildings.SetCapital(false);
		if (reader.ReadString(text))
			m_Buildings.SetCapital(text == "yes");
		return;
	case KW_manpower:
		return readPopulation(&CProvincePopulation::GetManpower, &CProvincePopulation::SetManpower);
	case KW_leadership:
		return readPopulation(&CProvincePopulation::GetLeadership, &CProvincePopulation::SetLeadership);
	case KW_revolt_risk:
		return readPopulation(&CProvincePopulation::GetRevoltRisk, &CProvincePopulation::SetRevoltRisk);
	case KW_nationalism:
		return readPopulation(&CProvincePopulation::GetNationalism, &CProvincePopulation::SetNationalism);
	case KW_points:
	{
		// Within the whole numbers history gives points (fixed-point values), so that the
		// weights and sums taken of them stay within their numbers.
		constexpr int LIMIT = INT32_MAX / CFixedPoint::SCALE;
		int points = GetPoints();
		reader.ReadInt(points);
		SetPoints(std::clamp(points, -LIMIT, LIMIT));
		return;
	}
	case KW_out_of_supply_days:
	{
		int days = 0;
		reader.ReadInt(days);
		m_OutOfSupplyDays = std::max(days, 0);
		return;
	}
	case KW_modifier:
	{
		auto* modifier = new CTimedModifier(GetCurrentDate());
		reader.ReadObject(*modifier);
		if (modifier->GetModifier())
			m_Modifiers.AddTimed(modifier);
		else
			delete modifier;
		return;
	}
	default:
		break;
	}

	// The other keys by their texts. A word that was no keyword yet when the save was
	// read (a fresh process that has written nothing) comes as a string: its text names
	// the statement. Compared in place: every province has some of these statements.
	const std::string_view name = key == TOKEN_STRING ? std::string_view(reader.GetKey().GetText())
	                                                  : std::string_view(GetKeywordChars(key));
	for (const SPoolKey& pool : POOL_KEYS)
		if (name == pool.key)
		{
			CGoodsPool& goods = (this->*pool.get)();
			goods.Clear();
			return reader.ReadObject(goods);
		}
	if (name == "core")
		return readCountry([this](const CCountryTag& tag) { AddCore(tag); });
	if (name == "friendly_presence")
		return (void)reader.ReadFixedPoint(m_FriendlyPresence);
	if (name == "blockaded")
	{
		m_Combat.SetBlockaded(reader.ReadString(text) && text == "yes");
		return;
	}
	if (name == "modifier_sum")
	{
		CModifier& sum = m_Modifiers.GetLocal();
		sum.EnsureAllTypes();
		sum.Clear();
		reader.ReadObject(sum);
		m_Modifiers.SetSumRead(true);
		return;
	}
	if (name == "last_convoy_attack")
	{
		if (reader.ReadString(text))
			m_Combat.SetLastConvoyAttack(CKyvDate(text));
		return;
	}
	if (ReadBuildingToken(reader, key))
		return;
	CPersistent::ReadToken(reader, key);
}
