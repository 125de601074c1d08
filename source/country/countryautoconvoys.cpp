// Convoys the country makes and removes on its own: supply convoys from the acting
// capital's area to the country's other areas, as many as their supply need asks for,
// and resource convoys that ship the goods of overseas areas and of vassals cut off by
// sea home to the acting capital's area. Convoys made while a game is being set up start
// fully manned; those made later start empty and are manned by the convoy maintenance.
//
// A supply convoy is only removed once it is 4 whole days old, so that a convoy made
// today is not undone by tomorrow's balance.

#include "country/country.h"

#include "country/countryenvironment.h"
#include "country/countryhooks.h"
#include "country/convoy.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provinceland.h"
#include "map/provincetemplate.h"

#include <algorithm>
#include <cstdint>

namespace
{
// A supply convoy younger than this many whole days stays.
constexpr int SUPPLY_CONVOY_MIN_AGE_DAYS = 4;

// Days in the date's year-and-day form (365-day years).
int YearDays(const CKyvDate& date)
{
	return date.GetYear() * 365 + date.GetDayOfYear();
}

// An owner, a port and a naval base built above level 0.
bool IsUsableNavalBase(const CProvince* province)
{
	return province != nullptr && !province->GetOwner().IsNull() && province->HasPort() &&
	       province->GetNavalBaseLevel() > 0;
}

// How much the province asks to be a convoy's end: its naval base level, until the
// supply code keeps a priority of its own.
int64_t ConvoyPriority(const CProvince& province)
{
	return province.GetNavalBaseLevel();
}

bool IsSettingUpGame()
{
	const CCountryGameHooks& game = GetCountryGameHooks();
	return game.HasGame() && !game.IsInGame();
}

bool IsInGame()
{
	return GetCountryGameHooks().IsInGame();
}

int NewReferenceId()
{
	return GetCountryGameHooks().NextReferenceId();
}

bool HasSupplyConvoyEndingIn(const CProvince& province)
{
	for (const CConvoy* convoy : province.GetConvoys())
		if (convoy != nullptr && convoy->IsSupplyConvoy() && convoy->GetEndProvinceId() == province.GetId())
			return true;
	return false;
}

COwnerArea* AreaOf(const CProvince* province)
{
	return province != nullptr ? province->GetOwnerArea() : nullptr;
}
}  // namespace

void CCountry::CreateConvoy(int referenceId, CProvince& start, CProvince& end, bool supply)
{
	auto* convoy = new CConvoy(GetTag());
	convoy->SetReferenceId(referenceId);
	if (supply)
		convoy->SetSupplyGoods();
	else
		for (int goods = CGoodsPool::_CRUDE_OIL_; goods < CGoodsPool::_GC_NUMOF_; ++goods)
			convoy->SetCarries(goods, true);
	convoy->SetRoute(start.GetId(), end.GetId());
	convoy->SetTransports(0);
	convoy->SetEscorts(0);
	convoy->SetCreationDate(GetCountryEnvironment().GetCurrentDate());
	// The sea route, and the convoy lists of its provinces and of its ends' areas.
	convoy->RecalculatePath();
	m_Shipping.GetConvoys().AddTail(convoy);
	// Convoys of a game being set up sail at once, manned from no stock.
	if (IsSettingUpGame())
	{
		convoy->SetTransports(convoy->CalculateDesiredTransports());
		convoy->SetEscorts(1);
	}
}

void CCountry::UpdateSupplyConvoys()
{
	if (m_Territory.GetOwnerAreas().GetSize() == 1 && m_Shipping.GetConvoys().IsEmpty())
		return;
	COwnerArea* capitalArea = AreaOf(GetActingCapitalLocation());
	if (capitalArea == nullptr || !capitalArea->IsValid())
		return;
	const bool planning = GetCountryEnvironment().GetGameplayOption(1) <= 0;
	m_Shipping.GetPlanningBalances().clear();
	auto balanceOf = [this](const COwnerArea* area) -> int64_t {
		for (const auto& [known, balance] : m_Shipping.GetPlanningBalances())
			if (known == area)
				return balance;
		return 0;
	};

	// Planning: each other area gets supply convoys until its need is covered.
	if (planning)
		for (COwnerArea* area : m_Territory.GetOwnerAreas())
		{
			if (area == nullptr || area == capitalArea || area->GetProvinceCount() == 0)
				continue;
			const int sourceId = area->GetProvinces().GetHead()->GetData()->GetSupplySource();
			CProvince* source = sourceId != 0 ? CProvince::FindById(sourceId) : nullptr;
			if (!ProvinceLand::HasLandTemplate(source))
				continue;
			const CGoodsPool& need = source->GetNeed();
			int64_t wanted = std::max(need.Get(CGoodsPool::_SUPPLIES_).GetRaw(), need.Get(CGoodsPool::_FUEL_).GetRaw());
			bool covered = false;
			if (wanted > 0)
				for (const CConvoy* convoy : area->GetIncomingConvoys())
					if (const CProvince* end = convoy != nullptr ? convoy->GetEndProvince() : nullptr)
					{
						wanted -= end->GetNavalBaseCapacity().GetRaw();
						covered = covered || end == source;
					}
			while (!(wanted <= 0 && covered))
			{
				CProvince* target = nullptr;
				int64_t best = 0;
				for (CProvince* base : area->GetNavalBases())
				{
					if (base == nullptr || HasSupplyConvoyEndingIn(*base))
						continue;
					const int64_t score = base == source ? 100000000 : ConvoyPriority(*base) * 1000;
					if (score > best)
					{
						best = score;
						target = base;
					}
				}
				if (target == nullptr)
					break;
				CProvince* port = CProvince::FindById(capitalArea->FindNearestNavalBase(GetTag(), target->GetId()));
				if (!IsUsableNavalBase(port))
					break;
				CreateConvoy(NewReferenceId(), *port, *target, true);
				wanted -= target->GetNavalBaseCapacity().GetRaw();
			}
			m_Shipping.GetPlanningBalances().emplace_back(area, wanted);
		}

	// Removal of the supply convoys no longer needed, once they are old enough.
	if (!IsInGame())
		return;
	const int today = YearDays(GetCountryEnvironment().GetCurrentDate());
	for (CList<CConvoy*>::CNode* node = m_Shipping.GetConvoys().GetHead(); node != nullptr;)
	{
		CList<CConvoy*>::CNode* next = node->GetNext();
		CConvoy* convoy = node->GetData();
		if (convoy == nullptr || convoy->IsTrade() || !convoy->IsSupplyConvoy() ||
		    today - YearDays(convoy->GetCreationDate()) < SUPPLY_CONVOY_MIN_AGE_DAYS)
		{
			node = next;
			continue;
		}
		const CProvince* end = convoy->GetEndProvince();
		const CProvince* start = convoy->GetStartProvince();
		const CProvince* source = end != nullptr ? CProvince::FindById(end->GetSupplySource()) : nullptr;
		bool stays = planning && end != nullptr && start != nullptr && source != nullptr && end->GetController() == GetTag();
		if (stays)
		{
			CProvince* sourceProvince = const_cast<CProvince*>(source);
			const CGoodsPool& need = sourceProvince->GetNeed();
			stays = need.Get(CGoodsPool::_SUPPLIES_) > CFixedPoint() || need.Get(CGoodsPool::_FUEL_) > CFixedPoint();
		}
		if (stays)
		{
			const COwnerArea* endArea = end->GetOwnerArea();
			const COwnerArea* startArea = start->GetOwnerArea();
			stays = (endArea == capitalArea || endArea != startArea) && startArea == capitalArea;
			if (stays)
			{
				const int64_t balance = balanceOf(endArea);
				const int64_t magnitude = balance < 0 ? -balance : balance;
				stays = end == source || balance >= 0 || magnitude < 2 * int64_t{end->GetNavalBaseCapacity().GetRaw()};
			}
		}
		if (!stays)
			m_Shipping.Disband(node);
		node = next;
	}
}

void CCountry::UpdateResourceConvoys()
{
	if (m_Territory.GetOwnerAreas().GetSize() == 1 && m_Shipping.GetConvoys().IsEmpty())
		return;
	COwnerArea* capitalArea = AreaOf(GetActingCapitalLocation());
	if (capitalArea == nullptr || !capitalArea->IsValid())
		return;

	// Overseas areas with goods at their port ship them home.
	for (COwnerArea* area : m_Territory.GetOwnerAreas())
	{
		if (area == nullptr || area == capitalArea || area->GetNavalBaseProvinceId() == 0)
			continue;
		CProvince* port = CProvince::FindById(area->GetNavalBaseProvinceId());
		if (port == nullptr || !port->GetPool().HasTradeGoods())
			continue;
		bool shipping = false;
		for (const CConvoy* convoy : area->GetOutgoingConvoys())
			shipping = shipping || (convoy != nullptr && convoy->GetOwner() == GetTag() && !convoy->IsSupplyConvoy());
		if (shipping)
			continue;
		CProvince* home = CProvince::FindById(capitalArea->FindNearestNavalBase(GetTag(), port->GetId()));
		if (!IsUsableNavalBase(port) || !IsUsableNavalBase(home))
			continue;
		CreateConvoy(NewReferenceId(), *port, *home, false);
	}

	// Vassals cut off by sea ship their goods to the overlord.
	for (const CCountryTag& tag : m_Standing.GetVassals())
	{
		const CCountry* vassal = tag.GetCountry();
		COwnerArea* area = vassal != nullptr ? AreaOf(vassal->GetActingCapitalLocation()) : nullptr;
		if (area == nullptr || !area->IsValid() || !area->GetOutgoingConvoys().empty())
			continue;
		int marker = -1;
		for (const SAreaNeighbour* neighbour : area->GetNeighbours())
		{
			if (neighbour == nullptr || neighbour->area == nullptr || !(neighbour->area->GetControllerTag() == GetTag()))
				continue;
			marker = neighbour->area == area ? 0 : neighbour->area->GetNavalBaseProvinceId();
			if (marker == 0)
				break;
		}
		if (marker != -1)
			continue;
		CProvince* port = CProvince::FindById(area->GetNavalBaseProvinceId());
		CProvince* home = port != nullptr ? CProvince::FindById(capitalArea->FindNearestNavalBase(GetTag(), port->GetId())) : nullptr;
		if (!IsUsableNavalBase(port) || !IsUsableNavalBase(home) || !port->GetOwnerArea()->GetOutgoingConvoys().empty())
			continue;
		CreateConvoy(NewReferenceId(), *port, *home, false);
	}

	// Resource convoys that can no longer run go.
	for (CList<CConvoy*>::CNode* node = m_Shipping.GetConvoys().GetHead(); node != nullptr;)
	{
		CList<CConvoy*>::CNode* next = node->GetNext();
		CConvoy* convoy = node->GetData();
		if (convoy == nullptr || convoy->IsTrade() || convoy->IsSupplyConvoy())
		{
			node = next;
			continue;
		}
		const CProvince* start = convoy->GetStartProvince();
		const CProvince* end = convoy->GetEndProvince();
		bool remove = start == nullptr || end == nullptr || start->GetOwnerArea() == end->GetOwnerArea();
		if (!remove)
		{
			const CCountry* endController = end->GetController().GetCountry();
			const CCountry* startController = start->GetController().GetCountry();
			remove = endController == nullptr || !endController->IsFriend(GetTag(), true) || startController == nullptr ||
			         !startController->IsFriend(GetTag(), true);
		}
		if (remove)
			m_Shipping.Disband(node);
		node = next;
	}
}
