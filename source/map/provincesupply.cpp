// The province's supply, manpower and resource queries: throughput and tax, the needs of
// the troops present, friendly presence and revolt risk, manpower, leadership and
// production, the naval base, the blockade flag, the supply source, day and night, and
// the radio strength factor.
//
// Every value is fixed point (value x 1000): products and quotients are CFixedPoint's,
// formed in 64 bits and truncated toward zero; a quotient by 0 is raw -1.

#include "country/country.h"
#include "defs/defines.h"
#include "defs/definevalues.h"
#include "defs/modifierdefinition.h"
#include "map/areagroup.h"
#include "map/map.h"
#include "map/mapenvironment.h"
#include "map/ownerarea.h"
#include "map/port.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/provincetemplate.h"
#include "map/unitbaseprovince.h"
#include "units/unit.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace
{
const CFixedPoint ZERO;
const CFixedPoint ONE(1);

// The hour of the day and the month the night test reads; the hourly update sets them.
int g_CurrentHour = 0;
int g_CurrentMonth = 0;

// A technology statistic of a country (the sum of its researched levels, 0 until
// research adds them); 0 without a country.
CFixedPoint TechValue(const CCountry* country, ETechStatistic value)
{
	return GetMapEnvironment().GetTechStatistic(country, value);
}

CFixedPoint GlobalValue(const CCountry* country, int type)
{
	return country != nullptr ? country->GetGlobalModifier().GetValue(type) : ZERO;
}

using DefineValues::MilitaryDefine;

CFixedPoint Max(CFixedPoint a, CFixedPoint b) { return a < b ? b : a; }

// The value a history entry stores: the value rounded to three decimals in single
// precision, as floor((v / 1000 + 0.0005) x 1000).
CFixedPoint HistoryValue(const CFixedPoint& value)
{
	const float whole = static_cast<float>(value.GetRaw()) / 1000.0f + 0.0005f;
	return CFixedPoint::FromRaw(static_cast<int32_t>(std::floor(whole * 1000.0f)));
}

// The date a value set during play is recorded at.
CKyvDate HistoryDate()
{
	return GetMapEnvironment().GetCurrentDate();
}

// The month factor of the day length, by month of the northern half.
constexpr int PROVINCE_SUPPLY_MONTH_FACTOR[12] = {-6000, -3000, 0, 3000, 6000, 12000, 6000, 3000, 0, -3000, -6000, -12000};
} // namespace

CFixedPoint CProvince::GetInfrastructure() const
{
	// Read every game hour by every province's weather: kept beside the hourly fields
	// rather than looked up in the large local modifier each time.
	SProvinceHourly& hourly = *m_pHourly;
	const size_t slot = static_cast<size_t>(m_HourlySlot);
	if (hourly.Is(m_HourlySlot, SProvinceHourly::INFRASTRUCTURE_STALE))
	{
		hourly.m_Infrastructure[slot] = ComputeInfrastructure();
		hourly.Set(m_HourlySlot, SProvinceHourly::INFRASTRUCTURE_STALE, false);
	}
	return hourly.m_Infrastructure[slot];
}

void CProvince::PrefetchInfrastructure() const
{
	if (m_pHourly == nullptr || m_HourlySlot < 0)
		return;
	const size_t slot = static_cast<size_t>(m_HourlySlot);
	if (slot < m_pHourly->m_State.size() && slot < m_pHourly->m_Infrastructure.size())
	{
		__builtin_prefetch(&m_pHourly->m_State[slot]);
		__builtin_prefetch(&m_pHourly->m_Infrastructure[slot]);
	}
}

CFixedPoint CProvince::ComputeInfrastructure() const
{
	const CModifier& local = m_Modifiers.GetLocal();
	const CFixedPoint base =
	    local.GetValue(MODIFIER_INFRASTRUCTURE) *
	    (ONE + local.GetValue(MODIFIER_LOCAL_INFRASTRUCTURE) + local.GetValue(MODIFIER_GLOBAL_INFRASTRUCTURE));
	if (base.GetRaw() < 10)
		return CFixedPoint::FromRaw(10);
	if (base.GetRaw() > 1000)
		return ONE;
	return base;
}

CFixedPoint CProvince::GetSupplyThroughput() const
{
	if (m_Buildings.IsCapital())
		return CFixedPoint::FromRaw(99999000);
	const CFixedPoint c = CFixedPoint(10) * GetInfrastructure();
	const CFixedPoint d = c >= ONE ? c * c : ONE;
	CFixedPoint e = MilitaryDefine(CDefines::INFRA_THROUGHPUT_IMPACT) * d;
	if (m_Owner.GetIndex() == m_Controller.GetIndex())
		e = MilitaryDefine(CDefines::OWNED_AND_CONTROLLED_THROUGHPUT_CAP_BONUS) * e;
	const CCountry* controller = m_Controller.GetCountry();
	return e * (ONE + GlobalValue(controller, MODIFIER_SUPPLY_THROUGHPUT) +
	            TechValue(controller, TECH_SUPPLY_THROUGHPUT));
}





const CModifier* CProvince::GetRevoltCountryModifier() const
{
	const CCountry* country = m_Controller.IsRebel() ? m_Owner.GetCountry() : m_Controller.GetCountry();
	return country != nullptr ? &country->GetGlobalModifier() : nullptr;
}



void CProvince::SetRevoltRisk(const CFixedPoint& value, bool record)
{
	m_Population.SetRevoltRisk(value < ZERO ? ZERO : value);
	if (record)
		RecordHistory(EHistoryValue::RevoltRisk, HistoryValue(m_Population.GetRevoltRisk()), HistoryDate());
}

CFixedPoint CProvince::GetEffectiveManpower() const
{
	const CModifier& local = m_Modifiers.GetLocal();
	const CFixedPoint factor = Max(ONE + GlobalValue(m_Owner.GetCountry(), MODIFIER_GLOBAL_MANPOWER_MODIFIER) +
	                                   local.GetValue(MODIFIER_LOCAL_MANPOWER_MODIFIER),
	                               ZERO);
	const CFixedPoint result = (m_Population.GetManpower() + local.GetValue(MODIFIER_LOCAL_MANPOWER)) * factor;
	return result < ZERO ? ZERO : result;
}

void CProvince::SetManpower(const CFixedPoint& value, bool record)
{
	m_Population.SetManpower(value);
	if (record)
		RecordHistory(EHistoryValue::Manpower, HistoryValue(value), HistoryDate());
}

CFixedPoint CProvince::GetEffectiveLeadership() const
{
	const CModifier& local = m_Modifiers.GetLocal();
	const CFixedPoint factor = Max(ONE + local.GetValue(MODIFIER_LOCAL_LEADERSHIP_MODIFIER), ZERO);
	const CFixedPoint result = (m_Population.GetLeadership() + local.GetValue(MODIFIER_LOCAL_LEADERSHIP)) * factor;
	return result < ZERO ? ZERO : result;
}

void CProvince::SetLeadership(const CFixedPoint& value, bool record)
{
	m_Population.SetLeadership(value);
	if (record)
		RecordHistory(EHistoryValue::Leadership, HistoryValue(value), HistoryDate());
}

CFixedPoint CProvince::GetProduction(int goods) const
{
	// The global and local modifier type of each goods index.
	static constexpr int GLOBAL_TYPE[7] = {MODIFIER_GLOBAL_SUPPLIES,    MODIFIER_GLOBAL_FUEL,  MODIFIER_GLOBAL_MONEY,
	                                       MODIFIER_GLOBAL_CRUDE_OIL,   MODIFIER_GLOBAL_METAL, MODIFIER_GLOBAL_ENERGY,
	                                       MODIFIER_GLOBAL_RARE_MATERIALS};
	static constexpr int LOCAL_TYPE[7] = {MODIFIER_LOCAL_SUPPLIES,  MODIFIER_LOCAL_FUEL,  MODIFIER_LOCAL_MONEY,
	                                      MODIFIER_LOCAL_CRUDE_OIL, MODIFIER_LOCAL_METAL, MODIFIER_LOCAL_ENERGY,
	                                      MODIFIER_LOCAL_RARE_MATERIALS};
	if (goods < 0 || goods >= 7)
		return ZERO;
	CFixedPoint amount = m_Goods.GetCurrentProducing().Get(goods);
	if (amount.GetRaw() == 0)
		return ZERO;
	const CCountry* controller = m_Controller.GetCountry();
	if (goods == 4)
		amount = amount * (ONE + TechValue(controller, TECH_METAL_PRODUCTION));
	else if (goods == 6)
		amount = amount * (ONE + TechValue(controller, TECH_RARES_PRODUCTION));
	else if (goods == 5)
		amount = amount * (ONE + TechValue(controller, TECH_ENERGY_PRODUCTION));
	const CModifier& local = m_Modifiers.GetLocal();
	const CFixedPoint factor = ONE + GlobalValue(controller, MODIFIER_GLOBAL_RESOURCES) +
	                           local.GetValue(MODIFIER_LOCAL_RESOURCES) + GlobalValue(controller, GLOBAL_TYPE[goods]) +
	                           local.GetValue(LOCAL_TYPE[goods]);
	return amount * Max(factor, ZERO);
}

CFixedPoint CProvince::GetNavalBaseCapacity() const
{
	const CProvinceBuilding* base = m_Buildings.GetNavalBase();
	const CFixedPoint level = base != nullptr ? base->GetCurrent() : ZERO;
	const CCountry* controller = m_Controller.GetCountry();
	return (level * CFixedPoint(4)) * (ONE + GlobalValue(controller, MODIFIER_NAVAL_BASE_EFFICIENCY) +
	                                   TechValue(controller, TECH_NAVAL_BASE_EFFICIENCY));
}






int CProvince::GetWeight() const
{
	const CCountry* owner = m_Owner.GetIndex() != 0 ? m_Owner.GetCountry() : nullptr;
	if (owner == nullptr)
		return 1;
	int weight = m_Population.GetManpower().GetRaw() / 1000 + 1;
	const CProvince* seat = owner->GetActingCapitalLocation();
	const bool homeArea = seat != nullptr && seat->GetOwnerArea() != nullptr && seat->GetOwnerArea()->IsValid() &&
	                      seat->GetOwnerArea() == m_pOwnerArea;
	const bool homeContinent =
	    seat != nullptr && seat->GetContinent() != nullptr && seat->GetContinent() == m_Geography.GetContinent();
	if (!homeArea && !homeContinent)
		weight /= 5;
	else
		weight += m_Modifiers.GetLocal().GetValue(MODIFIER_IC).GetRaw() / 1000;
	return weight < 1 ? 1 : weight;
}

CFixedPoint CProvince::GetSupplyTax() const
{
	CFixedPoint tax = MilitaryDefine(CDefines::SUPPLY_TAX);
	if (m_Owner.GetIndex() == m_Controller.GetIndex())
		tax = tax / CFixedPoint(2);
	CFixedPoint weather = ONE + GetWeather().GetSupplyTaxModifier();
	const CCountry* controller = m_Controller.GetCountry();
	if (controller != nullptr && controller->IsEnemy(m_Owner))
		weather += m_Modifiers.GetLocal().GetValue(MODIFIER_LOCAL_PARTISAN_SUPPORT);
	const CFixedPoint result = tax * weather + TechValue(controller, TECH_SUPPLY_TRANSFER_COST);
	return result < ZERO ? ZERO : result;
}

void CProvince::GetSupplyNeed(CFixedPoint& supplies, CFixedPoint& fuel) const
{
	supplies = ZERO;
	fuel = ZERO;
	const auto add = [&supplies, &fuel](const CUnit& unit) {
		CFixedPoint unitSupplies;
		CFixedPoint unitFuel;
		unit.GetConsumption(unitSupplies, unitFuel);
		supplies += unitSupplies;
		fuel += unitFuel;
	};
	const CCountry* controller = m_Controller.GetCountry();
	for (const CUnit* unit : m_Units)
	{
		if (unit == nullptr || !unit->IsArmy())
			continue;
		// The controller's own armies, and those of countries that are not its enemies
		// (no war between them, and neither is the rebels).
		const CCountryTag& tag = unit->GetOwner();
		if (tag.GetIndex() != m_Controller.GetIndex() && (controller == nullptr || controller->IsEnemy(tag)))
			continue;
		add(*unit);
	}
	for (const CUnitBaseProvince* base : {m_Buildings.GetAirBaseUnits(), m_Buildings.GetNavalBaseUnits()})
	{
		if (base == nullptr)
			continue;
		for (const CUnit* unit : const_cast<CUnitBaseProvince*>(base)->GetUnits())
		{
			if (unit == nullptr)
				continue;
			add(*unit);
		}
	}
}

void CProvince::PrefetchSupplyNeed(int stage) const
{
	// Prefetches change nothing the compiler can see: without this mark it may take the
	// function for one without effects and drop the call.
	asm volatile("");
	switch (stage)
	{
	case 0:
		__builtin_prefetch(&m_Units);
		__builtin_prefetch(&m_Controller);
		return;
	case 1:
		__builtin_prefetch(m_Units.GetHead());
		return;
	default:
		break;
	}
	for (const CListNode<CUnit*>* node = m_Units.GetHead(); node != nullptr; node = node->GetNext())
	{
		const CUnit* unit = node->IsRemoved() ? nullptr : node->GetData();
		if (unit == nullptr)
			continue;
		if (stage == 2)
		{
			__builtin_prefetch(node->GetNext());
			CUnit::PrefetchDailyAt(unit);
		}
		else if (stage == 3)
			unit->PrefetchDailySubUnits();
		else
			unit->PrefetchDailyTypes();
	}
}

CProvince::CPresencePass::CPresencePass()
{
	// A new number for every pass, never 0, so that no memo of an earlier pass counts.
	if (++s_LastPresencePass == 0)
		++s_LastPresencePass;
	s_PresencePass = s_LastPresencePass;
}

CProvince::CPresencePass::~CPresencePass() { s_PresencePass = 0; }

CFixedPoint CProvince::GetLocalFriendlyPresence() const
{
	SPresenceMemo& memo = m_PresenceMemo;
	const uint64_t revision = UnitHourInputs::GetRevision();
	const uint64_t unitChanges = UnitHourInputs::GetUnitOrEventChanges();
	const uint64_t ownerChanges = CUnit::GetOwnerChanges();
	if (s_PresencePass != 0)
	{
		if (memo.m_Pass == s_PresencePass && memo.m_Revision == revision && memo.m_UnitOrEventChanges == unitChanges &&
		    memo.m_OwnerChanges == ownerChanges && memo.m_ListChanges == m_Units.GetLinkChanges() &&
		    memo.m_ListSize == m_Units.GetSize())
			return memo.m_Value;
	}
	CFixedPoint sum;
	// The units standing together mostly share an owner: its answer is asked once a run.
	const CCountry* asked = nullptr;
	bool friendly = false;
	for (const CUnit* unit : m_Units)
	{
		if (unit == nullptr)
			continue;
		const CCountry* country = unit->GetOwner().GetCountry();
		if (country == nullptr)
			continue;
		if (country != asked)
		{
			asked = country;
			friendly = country->IsFriend(m_Controller, true);
		}
		if (!friendly)
			continue;
		const CFixedPoint suppression = GetMapEnvironment().GetSuppression(*unit);
		// The strength ratio is the mean over the sub-units (0 without any).
		sum += suppression * unit->GetStrengthRatio();
	}
	const CFixedPoint presence = sum / CFixedPoint(10);
	if (s_PresencePass != 0)
		memo = {revision, unitChanges, ownerChanges, s_PresencePass, m_Units.GetLinkChanges(), m_Units.GetSize(), presence};
	return presence;
}

CFixedPoint CProvince::GetFriendlyPresence() const
{
	// The nearby provinces hold this one too when it has neighbours, so a land province
	// counts its own presence twice.
	CFixedPoint presence = GetLocalFriendlyPresence();
	// A province without units adds nothing: that is looked at first, beside the
	// controller, before the province's template.
	for (const CProvince* nearby : m_Geography.GetNearbyProvinces())
	{
		if (nearby == nullptr || nearby->m_Units.IsEmpty() ||
		    nearby->m_Controller.GetIndex() != m_Controller.GetIndex())
			continue;
		if (nearby->m_pTemplate == nullptr || !nearby->m_pTemplate->IsLand())
			continue;
		presence += nearby->GetLocalFriendlyPresence();
	}
	return presence;
}

CFixedPoint CProvince::GetPureRevoltRisk() const
{
	CFixedPoint risk;
	const CCountry* controller = m_Controller.GetCountry();
	if (controller != nullptr && controller->IsEnemy(m_Owner))
		risk = m_Population.GetRevoltRisk();
	if (!m_Controller.IsNull())
		if (const CModifier* modifier = GetRevoltCountryModifier())
			risk += modifier->GetValue(MODIFIER_GLOBAL_REVOLT_RISK);
	return risk + m_Modifiers.GetLocal().GetValue(MODIFIER_LOCAL_REVOLT_RISK) - m_FriendlyPresence;
}

CFixedPoint CProvince::GetRevoltRisk() const
{
	return Max(GetPureRevoltRisk(), Max(m_Modifiers.GetLocal().GetValue(MODIFIER_MINIMUM_REVOLT_RISK), ZERO));
}

int CProvince::GetUsableNavalBase() const
{
	const int level = GetNavalBaseLevel();
	const CProvinceBuilding* base = m_Buildings.GetNavalBase();
	if (m_Owner.IsNull() || m_Buildings.GetPort() == nullptr || base == nullptr || base->GetMax().GetRaw() <= 0 ||
	    m_pTemplate == nullptr)
		return level;
	const CMap* map = CMap::GetInstance();
	const CProvince* sea = CProvince::FindById(m_pTemplate->GetPortSeaZone());
	if (map == nullptr || sea == nullptr || sea->GetFirstRegion() == nullptr ||
	    sea->GetFirstRegion() != map->GetBalticSeaRegion())
		return level;
	const CDefines* defines = CDefines::GetInstance();
	const CProvince* baltic = defines != nullptr ? CProvince::FindById(defines->GetMapValue(CDefines::BALTIC)) : nullptr;
	return baltic != nullptr && baltic->IsPassageBlockedFor(m_Owner) ? 0 : level;
}

void CProvince::UpdateBlockade()
{
	const CPort* port = m_Buildings.GetPort();
	const CProvinceBuilding* base = m_Buildings.GetNavalBase();
	if (m_Owner.IsNull() || port == nullptr || base == nullptr || base->GetMax().GetRaw() <= 0)
	{
		m_Combat.SetBlockaded(false);
		return;
	}
	int subUnits = 0;
	if (const CProvince* sea = CProvince::FindById(port->GetSeaZone()))
		for (const CUnit* unit : sea->m_Units)
			if (unit != nullptr && unit->IsBlockading(m_Controller))
				subUnits += unit->GetSubUnitCount();
	m_Combat.SetBlockaded(subUnits >= 1);
	if (CCountry* owner = m_Owner.GetCountry())
		owner->UpdateBlockadeRatio();
}

int CProvince::GetSupplySource() const
{
	const CProvince* source = CProvince::FindById(m_SupplySource);
	if (source != nullptr && source->m_Controller.GetIndex() == m_Controller.GetIndex())
		return m_SupplySource;
	const int navalBase = m_pOwnerArea != nullptr ? m_pOwnerArea->GetNavalBaseProvinceId() : 0;
	if (navalBase != 0)
		return navalBase;
	// An area without a naval base whose allied group has its hub in an ally's land is
	// supplied from that hub (the unit's draw pays the hub's controller for what it takes),
	// not left without any source. A source left over from a group since broken up (an
	// alliance ended) does not count.
	const CAlliedAreaGroup* group = m_pOwnerArea != nullptr ? m_pOwnerArea->GetAlliedGroup() : nullptr;
	if (source != nullptr && group != nullptr && group->GetHubProvince() == m_SupplySource &&
	    source->m_pOwnerArea != nullptr && source->m_pOwnerArea->GetAlliedGroup() == group)
		return m_SupplySource;
	return 0;
}

void CProvince::UpdateSupplySource()
{
	if (!m_Owner.IsNull() && m_pOwnerArea != nullptr && m_pOwnerArea->IsValid())
	{
		const CAlliedAreaGroup* group = m_pOwnerArea->GetAlliedGroup();
		if (group != nullptr && (group->GetAreas().GetSize() > 1 || m_pOwnerArea->IsBaseArea()) &&
		    group->GetHubProvince() != 0)
		{
			m_SupplySource = group->GetHubProvince();
		}
		else
		{
			const CCountry* controller = m_Controller.GetCountry();
			m_SupplySource = controller != nullptr ? controller->FindSupplySource(this) : 0;
		}
	}
	// The count stops at its largest number (a province cut off for ever stays so).
	if (m_SupplySource != 0)
		m_OutOfSupplyDays = 0;
	else if (m_OutOfSupplyDays < INT32_MAX)
		++m_OutOfSupplyDays;
	GetMapEnvironment().SetSupplyDistancesDirty();
}

bool CProvince::HasBuilding(const CBuilding& building) const
{
	const CProvinceBuilding* entry = GetBuilding(building);
	return entry != nullptr && entry->GetMax().GetRaw() > 0;
}

int CProvince::GetFortLevel() const
{
	return m_Modifiers.GetLocal().GetValue(MODIFIER_FORT_LEVEL).GetRaw() / 1000;
}

int CProvince::GetCoastalFortLevel() const
{
	return m_Modifiers.GetLocal().GetValue(MODIFIER_COASTAL_FORT_LEVEL).GetRaw() / 1000;
}

CFixedPoint CProvince::UpdateLatitude()
{
	const CMap* map = CMap::GetInstance();
	if (map == nullptr || m_pTemplate == nullptr)
		return GetLatitude();
	// The template's share of the hourly table is taken again with the latitude: the game
	// start does both for every province.
	m_pHourly->RefreshFromTemplate(m_HourlySlot, m_pTemplate, map->GetWidth());
	const int half = map->GetHeight() / 2;
	int above = m_pTemplate->GetReferencePosition().y - half;
	if (above < 0)
		above = 0;
	SetLatitude(CFixedPoint(above) / CFixedPoint(half));
	return GetLatitude();
}

namespace
{
// The length term of the day at a month: latitude x the month factor.
CFixedPoint DayLengthTerm(const CFixedPoint& latitude, bool northernHalf, int month)
{
	const int index = northernHalf ? month : (month + 6) % 12;
	return latitude * CFixedPoint::FromRaw(PROVINCE_SUPPLY_MONTH_FACTOR[index]);
}

// Night at a given hour of the day and month, for the province's latitude, half and
// unit position on a map of the given width.
bool IsNightAtTime(const CFixedPoint& latitude, bool northernHalf, int x, int mapWidth, int hour, int month)
{
	return SProvinceHourly::IsNightAt(latitude, northernHalf, SProvinceHourly::GetTimeZone(x, mapWidth), hour, month);
}
} // namespace

void CProvince::SetCurrentTime(int hour, int month)
{
	g_CurrentHour = hour;
	g_CurrentMonth = month;
}

int CProvince::GetCurrentHour()
{
	return g_CurrentHour;
}

int CProvince::GetCurrentMonth()
{
	return g_CurrentMonth;
}

bool CProvince::IsNight() const
{
	const CMap* map = CMap::GetInstance();
	const int x = m_pTemplate != nullptr ? m_pTemplate->GetUnitPosition().x : 0;
	return IsNightAtTime(GetLatitude(), IsInNorthernHalf(), x, map != nullptr ? map->GetWidth() : 0, g_CurrentHour,
	                     g_CurrentMonth);
}

bool CProvince::IsNightAt(const CKyvDate& date) const
{
	const CMap* map = CMap::GetInstance();
	const int x = m_pTemplate != nullptr ? m_pTemplate->GetUnitPosition().x : 0;
	return IsNightAtTime(GetLatitude(), IsInNorthernHalf(), x, map != nullptr ? map->GetWidth() : 0,
	                     date.GetHourOfDay(), date.GetMonthOfYear());
}

int CProvince::GetSunriseHour() const
{
	const CFixedPoint length = DayLengthTerm(GetLatitude(), IsInNorthernHalf(), g_CurrentMonth);
	return 12 - ((length + CFixedPoint(12)) / CFixedPoint(2)).GetRaw() / 1000;
}

int CProvince::GetSunsetHour() const
{
	const CFixedPoint length = DayLengthTerm(GetLatitude(), IsInNorthernHalf(), g_CurrentMonth);
	return 12 + ((length + CFixedPoint(12)) / CFixedPoint(2)).GetRaw() / 1000;
}

CFixedPoint CProvince::GetRadioStrength() const
{
	CFixedPoint strongest = ONE;
	const CMapEnvironment& environment = GetMapEnvironment();
	for (const CUnit* unit : m_Units)
		if (unit != nullptr)
			strongest = Max(strongest, environment.GetRadioStrength(*unit));
	if (m_Controller.IsNull() || m_Units.IsEmpty())
		return ONE;
	const CFixedPoint ratio = TechValue(m_Controller.GetCountry(), TECH_RADIO_STRENGTH) / CFixedPoint(100);
	return ONE + MilitaryDefine(CDefines::BASE_RADIO_STRENGTH) * (strongest * Max(ratio, CFixedPoint::FromRaw(100)));
}
