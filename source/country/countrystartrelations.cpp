// The agreements a country file gives in its relation blocks, beside the status's own
// values, and their making into relations of the register when a new game starts.
#include "country/country.h"

#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/relation.h"
#include "diplomacy/traderoute.h"
#include "diplomacy/war.h"
#include "files/reader.h"

#include <algorithm>
#include <string_view>

namespace
{
bool IsAgreementKey(std::string_view key)
{
	static const char* const KEYS[] = {"war",         "limited_war", "alliance", "overlord", "vassal",     "guarantee",
	                                   "guaranteeing", "nap",        "embargo",  "embargoed"};
	for (const char* known : KEYS)
		if (key == known)
			return true;
	return false;
}

// "{ metal = 2 money = 1 }": the goods amounts by category name; other names are skipped.
class CGoodsBlock : public CPersistent
{
public:
	explicit CGoodsBlock(CGoodsPool& pool) : m_Pool(pool) {}
	void ReadToken(CReader& reader, int key) override
	{
		(void)key;
		const CString name = reader.GetKey().GetString();
		const int category = CGoodsPool::GetCategoryByName(name);
		CFixedPoint amount;
		if ((category != 0 || name.GetStdString() == "supplies") && reader.ReadFixedPoint(amount))
			m_Pool.Set(category, amount);
		else
			reader.SkipBlock();
	}

private:
	CGoodsPool& m_Pool;
};

// "trade_route = { from = { ... } to = { ... } convoy = 4 }".
class CRouteBlock : public CPersistent
{
public:
	explicit CRouteBlock(CCountry::SStartingAgreement& route) : m_Route(route) {}
	void ReadToken(CReader& reader, int key) override
	{
		(void)key;
		const std::string name = reader.GetKey().GetString().GetStdString();
		if (name == "from" || name == "to")
		{
			CGoodsBlock goods(name == "from" ? m_Route.m_From : m_Route.m_To);
			reader.ReadObject(goods);
		}
		else if (name == "convoy")
			reader.ReadInt(m_Route.m_Convoy);
		else
			reader.SkipBlock();
	}

private:
	CCountry::SStartingAgreement& m_Route;
};

// The relation block: the agreements are noted, every other key is the status's.
class CRelationBlock : public CPersistent
{
public:
	CRelationBlock(CDiplomacyStatus& status, const CCountryTag& target, std::vector<CCountry::SStartingAgreement>& agreements)
	    : m_Status(status), m_Target(target), m_Agreements(agreements)
	{
	}
	void ReadToken(CReader& reader, int key) override
	{
		// The key's text as the file writes it, viewed where the reader holds it (most
		// keys are the status's); an agreement keeps a copy.
		const std::string_view name = reader.GetKey().GetView();
		if (name == "trade_route")
		{
			CCountry::SStartingAgreement route;
			route.m_Target = m_Target;
			route.m_Key = reader.GetKey().GetString();
			CRouteBlock block(route);
			reader.ReadObject(block);
			m_Agreements.push_back(route);
		}
		else if (IsAgreementKey(name))
		{
			const CString key = reader.GetKey().GetString();
			bool held = false;
			if (reader.ReadBool(held) && held)
			{
				CCountry::SStartingAgreement agreement;
				agreement.m_Target = m_Target;
				agreement.m_Key = key;
				m_Agreements.push_back(agreement);
			}
		}
		else
			m_Status.ReadToken(reader, key);
	}

private:
	CDiplomacyStatus& m_Status;
	CCountryTag m_Target;
	std::vector<CCountry::SStartingAgreement>& m_Agreements;
};
}  // namespace

void CCountry::ReadRelationBlock(CReader& reader, const CCountryTag& target, CDiplomacyStatus& status)
{
	// A block read again (a save over the new game's start) replaces the values it had;
	// the links belong to the relations and wars, which are read apart.
	status.ClearValues();
	CRelationBlock block(status, target, m_Diplomacy.GetReadAgreements());
	reader.ReadObject(block);
}

void CCountry::ApplyStartingAgreements(const CKyvDate& start)
{
	m_Diplomacy.RereadStartAgreements();
	ApplyAgreements(m_Diplomacy.GetStartAgreements(), start);
}

void CCountry::ApplyReadAgreements(const CKyvDate& date)
{
	ApplyAgreements(m_Diplomacy.GetReadAgreements(), date);
}

void CCountry::LinkReadWars(const std::vector<CCountry*>& countries, const CKyvDate& date)
{
	CWarList& wars = CWarList::GetInstance();
	for (CCountry* country : countries)
	{
		if (country == nullptr || country->GetTag().IsNull())
			continue;
		const std::vector<SStartingAgreement>& agreements = country->GetReadAgreements();
		for (const SStartingAgreement& agreement : agreements)
		{
			const CCountryTag& enemy = agreement.m_Target;
			if (agreement.m_Key.GetStdString() != "war" || enemy.IsNull() || enemy == country->GetTag() ||
			    enemy.GetCountry() == nullptr)
				continue;
			if (wars.FindWarBetween(country->GetTag(), enemy) != nullptr)
				continue;
			const bool limited = std::any_of(agreements.begin(), agreements.end(), [&enemy](const SStartingAgreement& other) {
				return other.m_Target == enemy && other.m_Key.GetStdString() == "limited_war";
			});
			CWar* war = wars.StartWar(country->GetTag(), enemy, date, limited);
			war->GenerateName(false);
		}
	}
}

void CCountry::ApplyAgreements(const std::vector<SStartingAgreement>& agreements, const CKyvDate& start)
{
	CDiplomacy* diplomacy = CDiplomacy::GetActive();
	if (diplomacy == nullptr)
		return;
	for (const SStartingAgreement& agreement : agreements)
	{
		CCountry* other = agreement.m_Target.IsNull() ? nullptr : agreement.m_Target.GetCountry();
		CDiplomacyStatus* status = GetRelation(agreement.m_Target.GetIndex());
		if (other == nullptr || other == this || status == nullptr)
			continue;
		const std::string& key = agreement.m_Key.GetStdString();
		// Both countries' files may name one agreement: the pair gets it once.
		CRelation* made = nullptr;
		bool ours = true;
		if (key == "alliance" && !status->HasAlliance())
			made = new CAlliance();
		else if ((key == "overlord" || key == "vassal") && !status->HasVassalRelation())
		{
			made = new CVassal();
			ours = key == "overlord";
		}
		else if (key == "guaranteeing" && !status->IsGuaranting())
			made = new CGuarantee();
		else if (key == "guarantee" && !status->IsGuaranteed())
		{
			made = new CGuarantee();
			ours = false;
		}
		else if (key == "nap" && !status->HasNap())
			made = new CNap();
		else if ((key == "embargo" || key == "embargoed") && !status->HasEmbargo())
		{
			made = new CEmbargo();
			ours = key == "embargo";
		}
		else if (key == "trade_route")
		{
			CTradeRoute* route = new CTradeRoute(GetTag(), agreement.m_Target);
			route->GetTradeFrom() = agreement.m_From;
			route->GetTradeTo() = agreement.m_To;
			route->SetConvoyId(agreement.m_Convoy);
			// A route the register holds already (a save that lists it twice) is not made again.
			if (status->FindTradeRoute(*route) != nullptr)
			{
				delete route;
				continue;
			}
			made = route;
		}
		if (made == nullptr)
			continue;
		made->Set(ours ? GetTag() : agreement.m_Target, ours ? agreement.m_Target : GetTag(), start);
		diplomacy->AddRelation(made);
		made->Apply();
	}
}
