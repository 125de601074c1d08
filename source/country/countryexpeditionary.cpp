// Units that change hands or places: expeditionary forces going home to the country that
// lent them, units that lost their place (shattered) going home with a tenth of their
// strength, and units leaving the deployment queue for their place in the chain of
// command. Each tells the local player what happened when the player's country is
// concerned.

#include "country/country.h"

#include "country/countryenvironment.h"
#include "country/countrystrategy.h"
#include "defs/playertext.h"
#include "defs/settings.h"
#include "country/deployment.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "messages/message.h"
#include "messages/messagehandler.h"
#include "text/localisedtext.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <cstdint>

namespace
{
// A shattered unit keeps this share of its strength, in thousandths.
constexpr int SHATTERED_STRENGTH_SHARE = 100;

bool IsLocalPlayer(const CCountryTag& tag)
{
	return !tag.IsNull() && GetCountryEnvironment().GetLocalPlayerTag() == tag;
}

void Post(const char* type, const CMessageTokens& values, const CCountryTag& actor, int province,
          const CCountryTag& target)
{
	CMessageHandler* handler = GetMessageHandler();
	if (handler == nullptr)
		return;
	handler->PostMessage(CMessage(handler->GetMessageType(CString(type)), values, actor, province, target),
	                     handler, &CMessageHandler::GoToLocation);
}

CFixedPoint Shattered(const CFixedPoint& strength)
{
	return CFixedPoint::FromRaw(static_cast<int32_t>(int64_t{strength.GetRaw()} * SHATTERED_STRENGTH_SHARE / 1000));
}
}  // namespace

namespace
{
// A node some units ahead of a walk over a locked unit list. Each step moves it to the
// next node that holds a unit and hands that unit out.
struct SDailyLead
{
	using CNode = CListNode<CUnit*>;
	const CNode* node;
	SDailyLead(const CNode* head, int places) : node(Holding(head))
	{
		for (int place = 1; place < places && node != nullptr; ++place)
			node = Holding(node->GetNext());
	}
	static const CNode* Holding(const CNode* from)
	{
		while (from != nullptr && (from->IsRemoved() || from->GetData() == nullptr))
			from = from->GetNext();
		return from;
	}
	const CUnit* Step()
	{
		if (node == nullptr)
			return nullptr;
		node = Holding(node->GetNext());
		return node != nullptr ? node->GetData() : nullptr;
	}
};
}  // namespace

void CCountry::UpdateExpeditionaryForces()
{
	const CKyvDate today = GetCountryEnvironment().GetCurrentDate();
	CUnit* expired = nullptr;
	// The walk holds the list's lock, so that a unit removed during its daily step is only
	// marked until the walk ends.
	const bool walkOwnsLock = !m_Military.GetUnits().IsLocked();
	m_Military.GetUnits().Lock();
	// Each unit's step waits on the unit, its sub-units and their types, one unit after
	// the other: they are asked for a few units ahead (see CUnit::PrefetchDailyAt), by
	// nodes that walk ahead of the step. The list is locked, so no node is freed under
	// them, and a unit is read only while its node holds it.
	SDailyLead whole(m_Military.GetUnits().GetHead(), 8);
	SDailyLead subUnits(m_Military.GetUnits().GetHead(), 4);
	SDailyLead types(m_Military.GetUnits().GetHead(), 2);
	for (CUnit* unit : m_Military.GetUnits())
	{
		if (unit == nullptr)
			continue;
		if (const CUnit* ahead = whole.Step())
		{
			CUnit::PrefetchDailyAt(ahead);
			__builtin_prefetch(whole.node->GetNext());
		}
		if (const CUnit* ahead = subUnits.Step())
			ahead->PrefetchDailySubUnits();
		if (const CUnit* ahead = types.Step())
			ahead->PrefetchDailyTypes();
		if (expired == nullptr && !unit->GetExpeditionaryOwner().IsNull() &&
		    unit->GetExpeditionaryDate().GetHourCount() < today.GetHourCount())
			expired = unit;
		unit->DailyUpdate();
	}
	if (walkOwnsLock)
		m_Military.GetUnits().UnlockAndPurge();
	// One force a day goes home: the first found, if it is still this country's.
	if (expired != nullptr && expired->GetOwner() == GetTag() && m_Military.GetUnits().Contains(expired))
		ReturnExpeditionaryForce(expired);
}

void CCountry::UpdateDeploymentQueue()
{
	for (CDeployment* entry : m_Military.GetDeploymentQueue())
		if (entry != nullptr && entry->GetUnit() != nullptr)
			entry->GetUnit()->DeploymentDailyUpdate();
}

void CCountry::ReturnExpeditionaryForce(CUnit* unit)
{
	if (unit == nullptr)
		return;
	const CCountryTag owner = unit->GetExpeditionaryOwner();
	CCountry* lender = owner.GetCountry();
	if (lender == nullptr || lender == this)
		return;
	const CCountryTag holder = GetTag();
	unit->DetachFromParent();
	unit->SetExpeditionaryOwner(CCountryTag());
	if (CCountry* current = unit->GetOwner().GetCountry())
		current->RemoveUnit(unit);
	lender->ReceiveUnit(unit);
	// The units below it stay with the holder, each with its own lender.
	while (unit->HasChildren())
		unit->GetChildren().back()->DetachFromParent();
	unit->SetLocation(unit->GetLocation());
	if (IsLocalPlayer(holder) || IsLocalPlayer(owner))
	{
		CMessageTokens values;
		values.push_back({CString("ACTOR"), holder.GetName()});
		values.push_back({CString("RECIPIENT"), owner.GetName()});
		values.push_back({CString("MESSENGER"), PlayerText::Localise("MESSAGE_HEAD_CHAN")});
		values.push_back({CString("NAME"), unit->GetName()});
		Post(IsLocalPlayer(holder) ? "EXPRETURNEDWE" : "EXPRETURNED", values, holder, unit->GetLocation(), owner);
	}
}

void CCountry::ShatterUnit(CUnit* unit)
{
	if (unit == nullptr)
		return;
	CProvince* from = CProvince::FindById(unit->GetLocation());
	CProvince* home = GetActingCapitalLocation();
	if (unit->GetCommandLevel() != 0)
	{
		// A unit under a theatre command regroups with it when it stands elsewhere.
		if (const CUnit* headquarters = unit->GetTheatreHQ(); headquarters != nullptr &&
		                                                      headquarters->GetLocation() != unit->GetLocation())
			home = CProvince::FindById(headquarters->GetLocation());
	}
	// A theatre command itself would fall back to its province's fallback place; provinces
	// keep none yet, so it goes to the acting capital.
	if (home != nullptr && home->GetId() >= 1 && home != from)
	{
		if (IsLocalPlayer(GetTag()))
		{
			CMessageTokens values;
			values.push_back({CString("MESSENGER"), PlayerText::Localise("MESSAGE_HEAD_MARS")});
			values.push_back({CString("UNIT"), unit->GetName()});
			values.push_back({CString("LOCATION"), SelectableNameOf(from)});
			// The place the unit really goes to (its theatre command's or the capital).
			values.push_back({CString("NEWHOME"), SelectableNameOf(home)});
			Post("SHATTERED", values, GetTag(), from != nullptr ? from->GetId() : 0, GetTag());
		}
		unit->LeaveAllCombats();
		unit->Stop();
		for (CSubUnit* subUnit : *unit)
			if (subUnit != nullptr)
				subUnit->SetStrength(Shattered(subUnit->GetStrength()));
		unit->SetLocation(home->GetId());
		return;
	}
	// No home to go to: the unit is destroyed, its subordinates passing to its parent.
	if (CUnit* parent = unit->GetParent())
	{
		unit->DetachFromParent();
		while (unit->HasChildren())
			unit->GetChildren().front()->AttachTo(parent);
	}
	GetCountryEnvironment().DeleteUnitChecked(unit, *this);
}

void CCountry::DeployFromQueue(CDeployment* entry, CUnit* target, bool autoParent)
{
	if (entry == nullptr || target == nullptr || entry->GetUnit() == nullptr)
		return;
	CUnit* unit = entry->GetUnit();
	CProvince* where = CProvince::FindById(target->GetLocation());
	if (where == nullptr || !unit->IsProvinceAccessible(*where))
	{
		// The nearest place of the capital's area where the unit may go instead.
		const COwnerArea* area = GetCapitalArea();
		if (area == nullptr || where == nullptr)
			return;
		const CList<CProvince*>& candidates =
			unit->IsNavy() ? area->GetNavalBases() : (unit->IsAir() ? area->GetAirBases() : area->GetProvinces());
		CProvince* best = nullptr;
		int bestDistance = 9999999;
		for (CProvince* candidate : candidates)
		{
			if (candidate == nullptr || !unit->IsProvinceAccessible(*candidate))
				continue;
			const int distance = where->GetDistanceToId(candidate->GetId());
			if (distance < bestDistance)
			{
				bestDistance = distance;
				best = candidate;
			}
		}
		if (best == nullptr)
			return;
		where = best;
	}
	entry->Deploy(*where);
	RemoveDeployment(entry);
	delete entry;
	// A unit from production takes the place below the target that the country AI's
	// choosers propose: a host for a lone brigade, else a headquarters. They read only
	// the units and their plans, which every machine has alike, so they are asked on
	// every machine, whichever of them runs the country's AI.
	CUnit* parent = target;
	if (autoParent)
	{
		const CCountryAIHooks& hooks = GetCountryAIHooks();
		CUnit* proposed = unit->GetSubUnitCount() == 1 ? hooks.ChooseBrigadeHost(target, unit) : nullptr;
		if (proposed == nullptr)
			proposed = hooks.ChooseParentHQ(target, unit);
		if (proposed != nullptr)
			parent = proposed;
	}
	const CCountryTag owner = unit->GetOwner();
	const CCountry* ownerCountry = owner.GetCountry();
	if (unit->GetSubUnitCount() == 1 && unit->IsArmy() == parent->IsArmy() && unit->IsNavy() == parent->IsNavy() &&
	    unit->IsAir() == parent->IsAir())
	{
		// A lone brigade joins the parent's sub-units.
		while (unit->HasSubUnits())
		{
			CSubUnit* subUnit = unit->GetHeadData();
			unit->RemoveSubUnit(subUnit);
			parent->AddSubUnit(subUnit);
		}
		if (IsLocalPlayer(GetTag()) && ownerCountry != nullptr)
		{
			CMessageTokens values;
			values.push_back({CString("SUB"), unit->GetName()});
			values.push_back({CString("OLD"), unit->GetName()});
			values.push_back({CString("NEW"), parent->GetName()});
			Post("TRANSFEREDSUBUNIT", values, parent->GetOwner(), parent->GetLocation(), CCountryTag());
		}
		// A parent without a leader takes the best free one when its country assigns
		// leaders itself.
		const CCountry* parentOwner = parent->GetOwner().IsNull() ? nullptr : parent->GetOwner().GetCountry();
		if (!parent->HasLeader() && parentOwner != nullptr && parentOwner->IsAutoAssigningLeaders())
			parent->AutoAssignLeader();
		if (CCountry* holder = owner.GetCountry())
			GetCountryEnvironment().DeleteUnitChecked(unit, *holder);
		return;
	}
	unit->AttachAcrossOwners(parent);
	if (IsLocalPlayer(GetTag()))
	{
		CMessageTokens values;
		values.push_back({CString("UNIT"), unit->GetName()});
		values.push_back({CString("PARENT"), parent->GetName()});
		Post("ATTACHEDUNIT", values, owner, unit->GetLocation(), CCountryTag());
	}
}
