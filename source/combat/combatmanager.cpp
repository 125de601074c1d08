#include "combat/combatmanager.h"

#include "combat/combat.h"
#include "combat/combatenvironment.h"
#include "country/country.h"
#include "country/countryhooks.h"
#include "defs/defines.h"
#include "defs/playertext.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "log/logstream.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "messages/message.h"
#include "messages/messagehandler.h"
#include "orders/navalengagement.h"
#include "orders/order.h"
#include "map/port.h"
#include "map/provincebuilding.h"
#include "rebels/rebelfaction.h"
#include "politics/strategicwarfare.h"
#include "text/localisedtext.h"
#include "defs/settings.h"
#include "units/unit.h"

#include <algorithm>

namespace
{
using PlayerText::Localise;
// The history keeps the combats of the last seven days.
constexpr int HISTORY_HOURS = 168;

struct SHistoryKeys
{
	int history = GetOrAddKeywordId("history");
	int location = GetOrAddKeywordId("location");
	int attacker = GetOrAddKeywordId("attacker");
	int defender = GetOrAddKeywordId("defender");
	int endDate = GetOrAddKeywordId("end_date");
	int convoy = GetOrAddKeywordId("convoy");
	int type = GetOrAddKeywordId("type");
};

const SHistoryKeys& HistoryKeys()
{
	static const SHistoryKeys keys;
	return keys;
}

CKyvDate Now()
{
	return GetCombatEnvironment().GetCurrentDate();
}

int64_t HoursOf(const CKyvDate& date)
{
	return static_cast<int64_t>(date.GetHourCount());
}

bool CombatManagerIsLandProvince(const CProvince& province)
{
	return province.GetTemplate() == nullptr || province.GetTemplate()->IsLand();
}

bool IsEnemy(const CCountryTag& a, const CCountryTag& b)
{
	if (a.IsNull() || b.IsNull())
		return false;
	if (a.IsRebel() || b.IsRebel())
		return !(a == b);
	const CCountry* country = a.GetCountry();
	return country != nullptr && country->IsEnemy(b);
}

void PostProvinceLost(const CProvince& province, const CCountryTag& local, const CCountryTag& taker)
{
	CMessageHandler* handler = GetMessageHandler();
	if (handler == nullptr)
		return;
	CMessageTokens tokens;
	tokens.push_back({CString("MESSENGER"), Localise("MESSAGE_HEAD_MARS")});
	tokens.push_back({CString("PROV"), province.GetSelectableName()});
	CString name(taker.GetTag());
	if (taker.IsRebel())
		if (const CRebelFaction* faction = GetCombatEnvironment().FindRebelFactionInProvince(province.GetId()))
			name = faction->GetName();
	tokens.push_back({CString("COUNTRY"), name});
	CMessage message(handler->GetMessageType("PROVINCELOST"), std::move(tokens), taker, province.GetId(), local);
	// The local country's values first, shared with its kept list.
	if (CCountry* country = local.GetCountry())
		message.ShareValues(country->GetSharedTextValues());
	handler->PostMessage(std::move(message));
}

// What a country asks of the battles: where one is fought, and the start and end of the
// combats its changed wars bring.
class CManagerCountryCombatHooks final : public CCountryCombatHooks
{
public:
	int GetCombatLocation(const CCombat& combat) const override { return combat.GetLocation(); }
	void OnWarsChanged(const CCountryTag& country) override
	{
		if (CCombatManager* combats = GetCombatManager())
			combats->OnWarsChanged(country);
	}
};

// Never destroyed: a country may still ask while the program's statics go at exit.
[[maybe_unused]] const bool g_CountryCombatHooksInstalled = (TInstalled<CCountryCombatHooks>::Set(new CManagerCountryCombatHooks), true);
}  // namespace

CCombatManager* GetCombatManager()
{
	return GetCombatEnvironment().GetCombatManager();
}

// History -------------------------------------------------------------------------------------------

CCombatHistoryEntry::CCombatHistoryEntry(const CCombat& combat, const CKyvDate& date)
    : m_EndDate(date), m_Kind(combat.GetCombatKind()), m_Attacker(combat.GetAttacker().GetFoundingCountry()),
      m_Defender(combat.GetDefender().GetFoundingCountry()), m_Convoy(combat.IsConvoy()), m_Province(combat.GetLocation())
{
}

void CCombatHistoryEntry::Write(CWriter& writer) const
{
	const SHistoryKeys& keys = HistoryKeys();
	writer.WriteInt(keys.location, m_Province);
	writer.WriteString(keys.attacker, CString(m_Attacker.IsNull() ? "---" : m_Attacker.GetTag()));
	writer.WriteString(keys.defender, CString(m_Defender.IsNull() ? "---" : m_Defender.GetTag()));
	writer.WriteString(keys.endDate, m_EndDate.ToString());
	if (m_Convoy)
		writer.WriteBool(keys.convoy, true);
	writer.WriteInt(keys.type, m_Kind);
}

void CCombatHistoryEntry::ReadToken(CReader& reader, int key)
{
	const SHistoryKeys& keys = HistoryKeys();
	CString text;
	if (key == keys.location)
		reader.ReadInt(m_Province);
	else if (key == keys.attacker && reader.ReadString(text))
		m_Attacker = CCountryDataBase::GetInstance().FindTag(text);
	else if (key == keys.defender && reader.ReadString(text))
		m_Defender = CCountryDataBase::GetInstance().FindTag(text);
	else if (key == keys.endDate && reader.ReadString(text))
		m_EndDate.Parse(text);
	else if (key == keys.convoy)
		reader.ReadBool(m_Convoy);
	else if (key == keys.type)
		reader.ReadInt(m_Kind);
	else
		reader.SkipBlock();
}

bool CCombatHistoryEntry::IsKnownTo(const CCountryTag& country) const
{
	const CCountry* self = country.GetCountry();
	if (country == m_Attacker || country == m_Defender)
		return true;
	if (self == nullptr)
		return false;
	return self->IsFriendlyTo(m_Attacker) || IsEnemy(country, m_Defender) || self->IsFriendlyTo(m_Defender);
}

void CCombatHistory::Write(CWriter& writer) const
{
	for (const CCombatHistoryEntry& entry : m_Entries)
		entry.WriteBlock(writer);
}

void CCombatHistory::ReadBlock(CReader& reader)
{
	if (!reader.EnterBlock())
		return;
	while (reader.ReadNextInBlock())
	{
		// A bare "{" opens an entry; anything else is passed over.
		if (reader.GetKey().Is(TOKEN_OPEN_BRACE))
		{
			CCombatHistoryEntry entry;
			for (;;)
			{
				const CToken& next = reader.PeekToken();
				if (next.Is(TOKEN_CLOSE_BRACE))
				{
					reader.GetLexer().ReadToken();
					break;
				}
				if (next.Is(TOKEN_END_OF_FILE) || !reader.ReadNext())
					break;
				entry.ReadToken(reader, reader.GetKey().GetId());
			}
			m_Entries.push_back(entry);
		}
		else
			reader.SkipBlock();
	}
}

void CCombatHistory::AddEntry(const CCombat& combat)
{
	m_Entries.emplace_back(combat, Now());
}

void CCombatHistory::Prune()
{
	const int64_t now = HoursOf(Now());
	size_t first = 0;
	while (first < m_Entries.size() && HoursOf(m_Entries[first].GetEndDate()) > now)
		++first;
	while (first < m_Entries.size() && HoursOf(m_Entries[first].GetEndDate()) < now - HISTORY_HOURS)
		++first;
	if (first > 0)
		m_Entries.erase(m_Entries.begin(), m_Entries.begin() + static_cast<std::ptrdiff_t>(first));
}

// The manager ---------------------------------------------------------------------------------------

CCombatManager::CCombatManager() = default;

CCombatManager::~CCombatManager()
{
	Clear();
}

void CCombatManager::Write(CWriter& writer) const
{
	for (const CCombat* combat : m_Combats)
		if (combat != nullptr)
			writer.WriteKeyedObject(combat->GetCombatType(), *combat);
	if (!m_History.IsEmpty())
		writer.WriteKeyedObject(HistoryKeys().history, m_History);
}

void CCombatManager::ReadToken(CReader& reader, int key)
{
	if (key == HistoryKeys().history)
	{
		m_History.ReadBlock(reader);
		return;
	}
	const int kind = CCombat::GetKindOfKeyword(key);
	CCombat* combat = CCombat::CreateOfKind(kind);
	if (combat == nullptr)
	{
		reader.SkipBlock();
		return;
	}
	AddCombat(combat);
	combat->CreateCombatants();
	reader.ReadObject(*combat);
	if (combat->GetLocation() == 0)
		DropUnplaced(combat);
	else if (kind == CCombat::GROUND_BOMBING)
		if (const CProvince* province = combat->GetLocationProvince())
			combat->GetDefender().AddCountry(province->GetController());
}

void CCombatManager::DropUnplaced(CCombat* combat)
{
	m_Combats.Remove(combat);
	combat->GetAttacker().ReleaseUnits();
	combat->GetDefender().ReleaseUnits();
	delete combat;
}

void CCombatManager::AddCombat(CCombat* combat)
{
	if (combat == nullptr || m_Combats.Contains(combat))
		return;
	if (combat->IsBombing())
		m_Combats.AddHead(combat);
	else
		m_Combats.AddTail(combat);
}

void CCombatManager::Clear()
{
	while (!m_Combats.IsEmpty())
	{
		CCombat* combat = m_Combats.GetHeadData();
		m_Combats.RemoveHead();
		if (combat == nullptr)
			continue;
		combat->Dissolve();
		if (CProvince* province = combat->GetLocationProvince())
			province->RemoveCombat(combat);
		delete combat;
	}
	m_History.Clear();
}

void CCombatManager::HourlyUpdate(CKyvIdler* idler)
{
	(void)idler;
	m_History.Prune();
	m_Round.clear();
	for (CCombat* combat : m_Combats)
		if (combat != nullptr)
			m_Round.push_back(combat);
	for (CCombat* combat : m_Round)
	{
		// A combat removed earlier in the hour (its units' wars changed) is gone.
		if (!m_Combats.Contains(combat))
			continue;
		if (!combat->IsStarted())
			combat->Start();
		if (combat->HourlyUpdate())
			RemoveCombat(combat);
	}
	m_Round.clear();
}

void CCombatManager::DeleteCombat(CCombat* combat)
{
	if (combat == nullptr)
		return;
	combat->Remove();
	m_Combats.Remove(combat);
	combat->Dissolve();
	m_History.AddEntry(*combat);
	delete combat;
}

void CCombatManager::RemoveCombat(CCombat* combat)
{
	if (combat == nullptr)
		return;
	CProvince* province = combat->GetLocationProvince();
	DeleteCombat(combat);
	if (province == nullptr)
		return;
	// Every unit standing there arrives again; an arrival may change the list, so it is
	// searched from its head each time, and the walk ends when no unit is left unhandled.
	m_Handled.clear();
	while (static_cast<int>(m_Handled.size()) < province->GetUnits().GetSize())
	{
		CUnit* next = nullptr;
		for (CUnit* unit : province->GetUnits())
			if (unit != nullptr && std::find(m_Handled.begin(), m_Handled.end(), unit) == m_Handled.end())
			{
				next = unit;
				break;
			}
		if (next == nullptr)
			break;
		m_Handled.push_back(next);
		UnitArrived(next, province);
	}
	m_Handled.clear();
}

void CCombatManager::UnitArrived(CUnit* unit, CProvince* province)
{
	if (unit == nullptr || province == nullptr || province->GetId() == 0)
		return;
	if (const CArmy* army = unit->AsArmy())
	{
		const CUnit* fleet = unit->GetCarryingNavy();
		if ((fleet != nullptr && fleet->IsMoving()) || unit->IsCarriedByAir())
			return;
		(void)army;
	}
	if (!unit->IsInCombatAt(province))
		JoinCombat(province, unit);
	if (!unit->IsInCombatAt(province))
		StartCombat(province, unit);
	TakeControl(unit, province);
	// An air unit over the province its mission strikes.
	if (unit->IsAir() && unit->GetOrder() != nullptr && unit->GetOrder()->IsMissionTarget(province))
	{
		JoinBombing(province, unit);
		if (unit->GetBombing() == nullptr)
			StartBombing(province, unit);
	}
}

void CCombatManager::TakeControl(CUnit* unit, CProvince* province)
{
	// Most units stand where their own country holds: nothing changes hands there (see
	// below), which the controller tells before the province's template is read.
	if (province->GetController() == unit->GetOwner() && !unit->GetOwner().IsRebel())
		return;
	if (unit->IsInCombat() || unit->IsTrespassing() || !CombatManagerIsLandProvince(*province) || unit->IsRetreating() ||
	    !unit->IsArmy() || province->GetOwner().IsNull())
		return;
	CCountryTag candidate = unit->GetOwner();
	// Most units stand where their country or a friend holds: nothing can change hands
	// there, which the controller alone tells, before the walk over the units standing
	// there. (A rebel may hand the province to its owner: its test comes below.)
	if (!candidate.IsRebel())
	{
		const CCountryTag holder = province->GetController();
		if (holder == candidate || !(holder.IsNull() || IsEnemy(candidate, holder)))
			return;
	}
	for (const CUnit* other : province->GetUnits())
		// The owner first: most units standing there are the unit's own or its friends'.
		if (other != nullptr && other != unit && !(other->GetOwner() == unit->GetOwner()) &&
		    IsEnemy(candidate, other->GetOwner()) && other->IsArmy() && !other->IsRetreating() &&
		    !other->IsCarriedByNavy() && !other->IsCarriedByAir())
			return;
	const CCountryTag before = province->GetController();
	// Rebels leave a province to a controller on their side, and give it to an owner
	// on their side.
	if (candidate.IsRebel())
		if (const CRebelFaction* faction = GetCombatEnvironment().GetRebelFactionOfUnit(unit->GetId()))
		{
			if (faction->IsEnemyOfAllTargets(before))
				return;
			if (faction->IsEnemyOfAllTargets(province->GetOwner()))
				candidate = province->GetOwner();
		}
	// Occupation gives a province held by no enemy back to its holder: only an enemy's
	// province (or one nobody holds) can change hands, and the rest is spared the call.
	if (before == candidate || !(before.IsNull() || IsEnemy(candidate, before)))
		return;
	province->Occupy(candidate);
	const CCountryTag after = province->GetController();
	const CCountryTag local = GetCombatEnvironment().GetPlayerTag();
	if (!local.IsNull() && before == local && !(after == local))
		PostProvinceLost(*province, local, after);
}

namespace
{
// An air unit fights other air units only while its order is an interception (or air
// superiority); the other missions meet the enemy in their bombings.
bool IsAirWithoutInterception(const CUnit& unit)
{
	const COrder* order = unit.GetOrder();
	return unit.IsAir() && (order == nullptr || !order->IsInterception());
}
}  // namespace

int CCombatManager::JoinCombat(CProvince* province, CUnit* unit)
{
	// Most provinces hold no combat: that is told before anything more of the unit is read.
	if (province->GetCombats().IsEmpty() || unit->GetRecentAirCombatHours() > 0 || IsAirWithoutInterception(*unit))
		return 0;
	for (CCombat* combat : province->GetCombats())
	{
		if (combat == nullptr)
			continue;
		const int kind = combat->GetCombatKind();
		if ((kind == CCombat::LAND && !unit->IsArmy()) || (kind == CCombat::NAVAL && !unit->IsNavy()) ||
		    (kind == CCombat::AIR && !unit->IsAir()))
			continue;
		if (combat->JoinUnit(unit))
			return kind;
	}
	return 0;
}

int CCombatManager::StartCombat(CProvince* province, CUnit* unit)
{
	if (unit->IsInCombatAt(province) || unit->GetRecentAirCombatHours() > 0 || IsAirWithoutInterception(*unit))
		return 0;
	// CanEngage refuses every unit to one trespassing or retreating, or whose owner has no
	// country (it has no enemies): the walk over the units standing there is spared.
	if (unit->IsTrespassing() || unit->IsRetreating() || unit->GetOwner().GetCountry() == nullptr)
		return 0;
	// Most idle units stand among their country's own only: none of them is a target.
	if (province->HoldsOnlyUnitsOf(unit->GetOwner()))
		return 0;
	CUnit* target = nullptr;
	for (CUnit* other : province->GetUnits())
		// The owners first, without the call: most units standing there are the unit's
		// own, which it never engages.
		if (other != nullptr && !(other->GetOwner() == unit->GetOwner()) && unit->CanEngage(*other, false, province) &&
		    unit->WillSeekCombatWith(*other))
		{
			target = other;
			break;
		}
	if (target == nullptr)
		return 0;
	// Air units fight in the air whatever lies below; a fleet fights another only once it
	// has found it.
	const bool air = target->IsAir();
	const bool land = CombatManagerIsLandProvince(*province);
	if (!air && !land && !WillEngage(*unit, *target))
		return 0;
	const int kind = air ? CCombat::AIR : land ? CCombat::LAND : CCombat::NAVAL;
	if (province->HasCombatOfType(kind))
		return kind;
	CCountry* country = unit->GetOwner().GetCountry();
	if (country != nullptr && (province->GetController().IsNull() || IsEnemy(province->GetOwner(), unit->GetOwner())))
		country->SpreadThreat(CDefines::GetInstance()->GetMilitaryValue(air    ? CDefines::AIR_COMBAT_THREAT_IMPACT
		                                                                : land ? CDefines::LAND_COMBAT_THREAT_IMPACT
		                                                                       : CDefines::NAVAL_COMBAT_THREAT_IMPACT),
		                      CFixedPoint(1), province);
	CreateCombat(province, kind, unit, target);
	return kind;
}

bool CCombatManager::WillEngage(const CUnit& fleet, const CUnit& other)
{
	return NavalEngagement::WillEngage(fleet, other);
}

CCombat* CCombatManager::CreateCombat(CProvince* province, int kind, CUnit* attacker, CUnit* defender)
{
	CCombat* combat = CCombat::CreateOfKind(kind);
	if (combat == nullptr || province == nullptr)
	{
		delete combat;
		return nullptr;
	}
	AddCombat(combat);
	combat->CreateCombatants();
	combat->SetLocation(province->GetId());
	if (kind == CCombat::GROUND_BOMBING)
		combat->GetDefender().AddCountry(province->GetController());
	combat->AddAttacker(attacker);
	combat->AddDefender(defender);
	const auto offer = [combat, kind, attacker, defender](CUnit* other)
	{
		if (other == nullptr || other == attacker || other == defender)
			return;
		if (combat->IsBombing() && ((other->IsArmy() && kind != CCombat::LAND_BOMBING) ||
		                            (other->IsNavy() && kind != CCombat::NAVAL_BOMBING)))
			return;
		combat->JoinUnit(other);
	};
	for (CUnit* other : province->GetUnits())
		offer(other);
	// A bombing of ships also finds the fleets lying in the province's port.
	const COrder* order = attacker != nullptr ? attacker->GetOrder() : nullptr;
	const CProvinceBuilding* navalBase = province->GetNavalBase();
	if (combat->IsBombing() && order != nullptr && order->AttacksNavalUnits() && !province->GetOwner().IsNull() &&
	    province->GetPort() != nullptr && navalBase != nullptr && navalBase->GetMax().GetRaw() > 0)
		for (CUnit* other : province->GetPort()->GetUnits())
			offer(other);
	province->AddCombat(combat);
	return combat;
}

int CCombatManager::JoinBombing(CProvince* province, CUnit* unit)
{
	CCombat* bombing = province->GetBombing();
	if (bombing == nullptr || unit->GetRecentBombingHours() > 0 || unit->GetBombing() != nullptr)
		return 0;
	const int kind = bombing->GetCombatKind();
	if ((unit->IsArmy() && kind != CCombat::LAND_BOMBING) || (unit->IsNavy() && kind != CCombat::NAVAL_BOMBING))
		return 0;
	return bombing->JoinUnit(unit) ? kind : 0;
}

int CCombatManager::StartBombing(CProvince* province, CUnit* unit)
{
	// 1.
	if (unit->GetBombing() != nullptr || unit->GetRecentBombingHours() > 0)
		return 0;
	const COrder* order = unit->GetOrder();
	if (order == nullptr)
		return 0;
	// 2.
	const bool land = CombatManagerIsLandProvince(*province);
	CUnit* target = nullptr;
	int kind = 0;
	if (land && order->IsBombingMission() && IsEnemy(unit->GetOwner(), province->GetController()))
		kind = CCombat::GROUND_BOMBING;
	else
	{
		// 3.
		for (CUnit* other : province->GetUnits())
		{
			if (other == nullptr)
				continue;
			if (other->IsAir() && !(other->IsAtBase() && order->AttacksAirUnits() &&
			                        order->IsMissionTarget(unit->GetLocationProvince())))
				continue;
			if ((other->IsNavy() && !order->AttacksNavalUnits()) || (other->IsArmy() && !order->AttacksLandUnits()))
				continue;
			if (other->IsNavy() && !land && !WillEngage(*unit, *other))
				continue;
			if (!unit->CanEngage(*other, true, province) || !unit->WillSeekCombatWith(*other))
				continue;
			target = other;
			break;
		}
		if (target == nullptr)
			return 0;
		kind = target->IsNavy() ? CCombat::NAVAL_BOMBING : CCombat::LAND_BOMBING;
	}
	// 4, 5.
	if (province->HasBombing())
		return kind;
	CreateCombat(province, kind, unit, target);
	// 6. A strategic bombing raises the threat and hurts the national unity of the victim.
	static const int strategic = GetOrAddKeywordId("strategic_bomb");
	if (order->GetOrderType() == strategic)
	{
		CDefines* defines = CDefines::GetInstance();
		if (CCountry* country = unit->GetOwner().GetCountry())
			country->SpreadThreat(defines->GetMilitaryValue(CDefines::BOMBING_THREAT_IMPACT), CFixedPoint(1), province);
		const CCountryTag victim = target != nullptr ? target->GetOwner() : province->GetController();
		if (CCountry* country = victim.GetCountry())
			country->GetStrategicWarfare().AddBombingIncident(defines->GetMilitaryValue(CDefines::STRAT_BOMBING_PENALTY), Now());
	}
	// 7.
	return kind;
}

void CCombatManager::OnWarsChanged(const CCountryTag& tag)
{
	CCountry* country = tag.GetCountry();
	if (country == nullptr)
		return;
	std::vector<CCombat*> invalid;
	for (const CUnit* unit : country->GetUnits())
		if (unit != nullptr)
			for (CCombat* combat : unit->GetCombatList())
				if (combat != nullptr && !combat->IsValid() &&
				    std::find(invalid.begin(), invalid.end(), combat) == invalid.end())
					invalid.push_back(combat);
	for (CCombat* combat : invalid)
		if (m_Combats.Contains(combat) && !combat->IsValid())
			RemoveCombat(combat);
	CList<CUnit*>& units = country->GetUnits();
	const bool wasLocked = units.IsLocked();
	units.Lock();
	for (CUnit* unit : units)
		if (unit != nullptr && !unit->IsInCombat() && !unit->IsTrespassing())
			UnitArrived(unit, unit->GetLocationProvince());
	if (!wasLocked)
		units.UnlockAndPurge();
}
