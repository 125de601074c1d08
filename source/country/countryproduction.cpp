// The production queue: a day's funding from the production slider, completed items
// leaving the queue, the queue blocks of a save, and the build and convoy commands'
// work on the queue.

#include "country/country.h"

#include "country/countryenvironment.h"
#include "country/construction.h"
#include "files/reader.h"
#include "log/logstream.h"
#include "map/building.h"
#include "map/province.h"
#include "map/provincebuilding.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr int64_t ONE_15 = int64_t{1} << CFixedPoint64::FRACTION_BITS;

// Thousandths to 15 fraction bits and back.
int64_t To15(const CFixedPoint& value)
{
	return int64_t{value.GetRaw()} * ONE_15 / 1000;
}

CFixedPoint ToThousandths(int64_t value)
{
	return CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(value * 1000 / ONE_15, INT32_MIN, INT32_MAX)));
}
}  // namespace

CFixedPoint64 CCountry::AdvanceProductionQueue(const CFixedPoint64& ic)
{
	const CCountryEnvironment& environment = GetCountryEnvironment();
	int64_t remaining = ic.GetRaw();
	int64_t spent = 0;
	bool completed = false;
	CList<CConstruction*>& queue = m_Production.GetConstructions();
	queue.Lock();
	for (CList<CConstruction*>::CNode* node = queue.GetHead(); node != nullptr; node = node->GetNext())
	{
		if (node->IsRemoved())
			continue;
		CConstruction* construction = node->GetData();
		// 1. Built in a province the country no longer controls: dropped, no refund.
		if (const int id = construction->GetProvinceId(); id != 0)
		{
			// The environment's record when it keeps one, else the game's province.
			const SCountryProvince* record = environment.GetProvince(id);
			const CProvince* province = record == nullptr ? CProvince::FindById(id) : nullptr;
			const int controller =
			    record != nullptr ? record->m_Controller : (province != nullptr ? province->GetController().GetIndex() : -1);
			if (controller != GetTag().GetIndex())
			{
				queue.RemoveNode(node);
				delete construction;
				continue;
			}
		}
		// 2, 3. Nothing left today: the day counts as unfunded.
		const int64_t cost = To15(construction->GetCost());
		if (remaining <= 0)
		{
			construction->AddProgress(CFixedPoint());
			continue;
		}
		// 4. The funded fraction.
		const int64_t fraction = cost <= 0 ? ONE_15 : std::min(ONE_15, remaining * ONE_15 / cost);
		const int64_t used = fraction * std::max<int64_t>(cost, 0) / ONE_15;
		// 5. The resources for the IC used, or no work today: a construction that waits for
		// its resources uses no IC, and the slider's IC used (its tooltip's) counts none for it.
		const CFixedPoint usedIC = ToThousandths(used);
		if (!HasResourcesForIC(usedIC))
			continue;
		ConsumeResourcesForIC(usedIC);
		spent += used;
		remaining -= cost;
		construction->AddProgress(ToThousandths(fraction));
		// 6. One item done.
		if (construction->GetProgress() >= construction->GetDuration())
		{
			completed = true;
			if (construction->CompleteOne())
			{
				queue.RemoveNode(node);
				delete construction;
			}
		}
	}
	queue.UnlockAndPurge();
	if (completed)
	{
		RecalculateModifiers();
		for (CConstruction* construction : queue)
		{
			// A single brigade with its own experience keeps what it was given.
			if (CMilitaryConstruction* military = construction->GetMilitary();
			    military != nullptr && military->GetBrigades().size() == 1 &&
			    military->GetBrigades().front()->GetExperience().GetRaw() > 0)
				continue;
			construction->RecalculateCost();
		}
	}
	return CFixedPoint64::FromRaw(spent);
}

void CCountry::ReadConstruction(CReader& reader, CConstruction* construction)
{
	CList<CConstruction*>& queue = m_Production.GetConstructions();
	construction->SetCountry(GetTag());
	// A building construction is queued before its block is read, so that its province
	// stays; the others are queued after it.
	if (construction->IsBuilding())
		queue.AddTail(construction);
	reader.ReadObject(*construction);
	if (!construction->IsBuilding())
	{
		if (CMilitaryConstruction* military = construction->GetMilitary())
			military->AssignMissingIds();
		queue.AddTail(construction);
		return;
	}
	// A building construction naming no building type builds nothing: dropped.
	if (static_cast<CBuildingConstruction*>(construction)->GetBuilding() == nullptr)
	{
		queue.Remove(construction);
		delete construction;
	}
}

bool CCountry::ConstructBuilding(const CID& id, const CBuilding& building, int provinceId, int count)
{
	if (provinceId < 0 || count <= 0 || !building.IsValid())
		return false;
	CProvince* province = provinceId > 0 ? CProvince::FindById(provinceId) : nullptr;
	if (provinceId > 0 && (province == nullptr || !IsBuildingAllowed(building, *province)))
		return false;
	// Without a province only a building that waits in the deployment queue may be
	// built: anything else would be paid for and never placed.
	if (province == nullptr && !CBuildingConstruction::MayBuildWithoutProvince(building))
		return false;
	if (province != nullptr)
	{
		// The last queued construction of the same building there grows, within the
		// building's highest level.
		CBuildingConstruction* last = nullptr;
		int queued = 0;
		for (CConstruction* construction : m_Production.GetConstructions())
			if (construction->IsBuilding() && construction->GetProvinceId() == provinceId &&
			    static_cast<CBuildingConstruction*>(construction)->GetBuilding() == &building)
			{
				last = static_cast<CBuildingConstruction*>(construction);
				queued += construction->GetSize();
			}
		if (last != nullptr)
		{
			const CProvinceBuilding* entry = province->GetBuilding(building);
			const int built = entry != nullptr ? entry->GetMax().GetRaw() / 1000 : 0;
			const int room = std::max(0, building.GetMaxLevel() - built - queued);
			last->SetSize(last->GetSize() + std::min(count, room));
			last->SetProvince(province);
			return true;
		}
	}
	auto* construction = new CBuildingConstruction;
	construction->SetId(id);
	construction->SetCountry(GetTag());
	construction->SetBuilding(&building);
	construction->SetSize(count);
	AddConstruction(construction);
	construction->RecalculateCost();
	construction->SetProvince(province);
	return true;
}

void CCountry::ConstructConvoy(const CID& id, bool escort, int size)
{
	if (size <= 0)
		return;
	auto* construction = new CConvoyConstruction;
	construction->SetId(id);
	construction->SetCountry(GetTag());
	construction->SetEscort(escort);
	construction->SetSize(size);
	construction->SetCost(escort ? GetEscortBuildCost() : GetConvoyBuildCost());
	const CFixedPoint time = escort ? GetEscortBuildTime() : GetConvoyBuildTime();
	construction->SetDuration(CFixedPoint(time.GetRaw() / 1000));
	AddConstruction(construction);
}
