#include "commands/convoycommands.h"

#include "commands/commandauthority.h"
#include "country/country.h"
#include "country/convoy.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "map/province.h"

#include <cstdint>

namespace
{
struct SKeys
{
	int m_From = GetOrAddKeywordId("from");
	int m_To = GetOrAddKeywordId("to");
	int m_Supply = GetOrAddKeywordId("supply");
	int m_Convoy = GetOrAddKeywordId("convoy");
	int m_Amount = GetOrAddKeywordId("amount");
	int m_Status = GetOrAddKeywordId("status");
};

const SKeys& Keys()
{
	static const SKeys keys;
	return keys;
}

// The province of an id of the game; null for 0 and for an id outside.
CProvince* GameProvince(int id)
{
	return id > 0 && IsProvinceIdInRange(id) ? CProvince::FindById(id) : nullptr;
}

CCountry* OwnerOf(const CConvoy& convoy)
{
	return convoy.GetOwner().IsNull() ? nullptr : convoy.GetOwner().GetCountry();
}
}  // namespace

CConvoyReference::CConvoyReference(const CConvoy& convoy) : m_Id(convoy.GetId())
{
}

CConvoy* CConvoyReference::Find() const
{
	return m_Id.IsNull() ? nullptr : dynamic_cast<CConvoy*>(FindObjectById(m_Id));
}

// Create -------------------------------------------------------------------------------------

CCreateConvoyCommand::CCreateConvoyCommand() : TCommand()
{
}

CCreateConvoyCommand::CCreateConvoyCommand(int from, int to, bool supply)
	: TCommand(), m_From(from), m_To(to), m_Supply(supply)
{
}

void CCreateConvoyCommand::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	writer.WriteInt(Keys().m_From, m_From);
	writer.WriteInt(Keys().m_To, m_To);
	writer.WriteBool(Keys().m_Supply, m_Supply);
}

void CCreateConvoyCommand::ReadToken(CReader& reader, int key)
{
	if (key == Keys().m_From)
		reader.ReadInt(m_From);
	else if (key == Keys().m_To)
		reader.ReadInt(m_To);
	else if (key == Keys().m_Supply)
		reader.ReadBool(m_Supply);
	else
		CCommand::ReadToken(reader, key);
}

CCountryTag CCreateConvoyCommand::GetActingCountry() const
{
	const CProvince* start = GameProvince(m_From);
	return start != nullptr ? start->GetController() : CCountryTag();
}

bool CCreateConvoyCommand::IsValid() const
{
	const CCountryTag country = GetActingCountry();
	return GameProvince(m_To) != nullptr && !country.IsNull() && country.GetCountry() != nullptr &&
	       IsSentFor(*this, country);
}

void CCreateConvoyCommand::Execute()
{
	CProvince* start = GameProvince(m_From);
	CProvince* end = GameProvince(m_To);
	const CCountryTag country = GetActingCountry();
	CCountry* owner = country.IsNull() ? nullptr : country.GetCountry();
	if (start == nullptr || end == nullptr || owner == nullptr)
		return;
	owner->CreateConvoy(NextReferenceId().id, *start, *end, m_Supply);
}

// Commands on one convoy ----------------------------------------------------------------------

void CConvoyCommand::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	writer.WriteId(Keys().m_Convoy, m_Convoy.GetId());
}

void CConvoyCommand::ReadToken(CReader& reader, int key)
{
	if (key == Keys().m_Convoy)
	{
		CID id;
		if (reader.ReadId(id))
			m_Convoy.SetId(id);
	}
	else
		CCommand::ReadToken(reader, key);
}

CCountryTag CConvoyCommand::GetActingCountry() const
{
	const CConvoy* convoy = m_Convoy.Find();
	return convoy != nullptr ? convoy->GetOwner() : CCountryTag();
}

bool CConvoyCommand::IsValid() const
{
	const CConvoy* convoy = m_Convoy.Find();
	return convoy != nullptr && OwnerOf(*convoy) != nullptr && IsSentFor(*this, convoy->GetOwner());
}

CCancelConvoyCommand::CCancelConvoyCommand() : TCommand(CConvoyReference())
{
}

CCancelConvoyCommand::CCancelConvoyCommand(const CConvoy& convoy) : TCommand(CConvoyReference(convoy))
{
}

void CCancelConvoyCommand::Execute()
{
	CConvoy* convoy = m_Convoy.Find();
	CCountry* owner = convoy != nullptr ? OwnerOf(*convoy) : nullptr;
	if (owner == nullptr)
		return;
	owner->GetConvoys().Remove(convoy);
	owner->AddEscorts(convoy->GetEscorts());
	owner->AddTransports(convoy->GetTransports());
	// Leaves the lists of the provinces and areas on its path.
	delete convoy;
}

void CChangeShipsInConvoyCommand::Write(CWriter& writer) const
{
	CConvoyCommand::Write(writer);
	writer.WriteInt(Keys().m_Amount, m_Amount);
}

void CChangeShipsInConvoyCommand::ReadToken(CReader& reader, int key)
{
	if (key == Keys().m_Amount)
		reader.ReadInt(m_Amount);
	else
		CConvoyCommand::ReadToken(reader, key);
}

bool CChangeShipsInConvoyCommand::IsValid() const
{
	if (!CConvoyCommand::IsValid())
		return false;
	const CConvoy* convoy = m_Convoy.Find();
	const CCountry* owner = OwnerOf(*convoy);
	// In 64 bits, so that the most negative amount has a size too.
	const int64_t amount = m_Amount;
	if (amount >= 0)
		return (m_Escorts ? owner->GetIdleEscorts() : owner->GetIdleTransports()) >= amount;
	return (m_Escorts ? convoy->GetEscorts() : convoy->GetTransports()) >= -amount;
}

void CChangeShipsInConvoyCommand::Execute()
{
	CConvoy* convoy = m_Convoy.Find();
	CCountry* owner = convoy != nullptr ? OwnerOf(*convoy) : nullptr;
	if (owner == nullptr)
		return;
	if (m_Escorts)
	{
		convoy->SetEscorts(convoy->GetEscorts() + m_Amount);
		owner->AddEscorts(-m_Amount);
	}
	else
	{
		convoy->SetTransports(convoy->GetTransports() + m_Amount);
		owner->AddTransports(-m_Amount);
	}
}

CChangeEscortsInConvoyCommand::CChangeEscortsInConvoyCommand()
	: TCommand(CConvoyReference(), 0, true)
{
}

CChangeEscortsInConvoyCommand::CChangeEscortsInConvoyCommand(const CConvoy& convoy, int amount)
	: TCommand(CConvoyReference(convoy), amount, true)
{
}

CChangeTransportsInConvoyCommand::CChangeTransportsInConvoyCommand()
	: TCommand(CConvoyReference(), 0, false)
{
}

CChangeTransportsInConvoyCommand::CChangeTransportsInConvoyCommand(const CConvoy& convoy, int amount)
	: TCommand(CConvoyReference(convoy), amount, false)
{
}

CChangeResourcesInConvoyCommand::CChangeResourcesInConvoyCommand()
	: TCommand(CConvoyReference()), m_Goods(GOODS_COUNT, 0)
{
}

CChangeResourcesInConvoyCommand::CChangeResourcesInConvoyCommand(const CConvoy& convoy, const std::vector<int>& goods)
	: TCommand(CConvoyReference(convoy)), m_Goods(GOODS_COUNT, 0)
{
	for (size_t i = 0; i < goods.size() && i < m_Goods.size(); ++i)
		m_Goods[i] = goods[i];
}

void CChangeResourcesInConvoyCommand::Write(CWriter& writer) const
{
	CConvoyCommand::Write(writer);
	writer.WriteIntVector(Keys().m_Status, m_Goods);
}

void CChangeResourcesInConvoyCommand::ReadToken(CReader& reader, int key)
{
	if (key == Keys().m_Status)
		reader.ReadIntsIntoVector(m_Goods);
	else
		CConvoyCommand::ReadToken(reader, key);
}

void CChangeResourcesInConvoyCommand::Execute()
{
	CConvoy* convoy = m_Convoy.Find();
	if (convoy == nullptr)
		return;
	for (int goods = 0; goods < GOODS_COUNT; ++goods)
		convoy->SetCarries(goods, m_Goods[static_cast<size_t>(goods)] != 0);
}

// Switches --------------------------------------------------------------------------------------

void CToggleAutoConvoysCommand::Execute()
{
	CCountry* country = GetCountry();
	if (country == nullptr)
		return;
	switch (m_Flag)
	{
	case SUPPLY: country->SetAutoSupplyingConvoys(!country->IsAutoSupplyingConvoys()); break;
	case RESOURCE: country->SetAutoResourcingConvoys(!country->IsAutoResourcingConvoys()); break;
	case MAINTAIN: country->SetAutoMaintainingConvoys(!country->IsAutoMaintainingConvoys()); break;
	}
}

CToggleAutoSupplyConvoysCommand::CToggleAutoSupplyConvoysCommand(const CCountryTag& country)
	: TCommand(country, SUPPLY)
{
}

CToggleAutoResourceConvoysCommand::CToggleAutoResourceConvoysCommand(const CCountryTag& country)
	: TCommand(country, RESOURCE)
{
}

CToggleAutoMaintainConvoysCommand::CToggleAutoMaintainConvoysCommand(const CCountryTag& country)
	: TCommand(country, MAINTAIN)
{
}

void RegisterConvoyCommandPrototypes()
{
	RegisterCommandPrototype(new CCreateConvoyCommand());
	RegisterCommandPrototype(new CCancelConvoyCommand());
	RegisterCommandPrototype(new CChangeEscortsInConvoyCommand());
	RegisterCommandPrototype(new CChangeTransportsInConvoyCommand());
	RegisterCommandPrototype(new CChangeResourcesInConvoyCommand());
	RegisterCommandPrototype(new CToggleAutoSupplyConvoysCommand());
	RegisterCommandPrototype(new CToggleAutoResourceConvoysCommand());
	RegisterCommandPrototype(new CToggleAutoMaintainConvoysCommand());
}
