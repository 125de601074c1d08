#include "diplomacy/relation.h"

#include "country/country.h"
#include "diplomacy/diplomacystatus.h"
#include "economy/traderoute.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"

namespace
{
int Key(const char* text)
{
	return GetOrAddKeywordId(text);
}

// The kinds that are kept as read until they are built.
const char* const KEPT_KINDS[] = {"vassal", "casus_belli", "warning", "influence", "nap", "align", "embargo"};

CCountryTag ReadTag(CReader& reader)
{
	CString text;
	reader.ReadString(text);
	return CCountryDataBase::GetInstance().FindTag(text);
}
}  // namespace

CRelation::~CRelation() = default;

void CRelation::Set(const CCountryTag& first, const CCountryTag& second, const CKyvDate& start)
{
	m_First = first;
	m_Second = second;
	m_Start = start;
}

void CRelation::Write(CWriter& writer) const
{
	writer.WriteString(Key("first"), CString(m_First.GetTag()));
	writer.WriteString(Key("second"), CString(m_Second.GetTag()));
	writer.WriteString(Key("start_date"), m_Start.ToString());
	if (m_Cancelled)
		writer.WriteBool(Key("cancel"), true);
}

void CRelation::ReadToken(CReader& reader, int key)
{
	// By text: a key that was no keyword when the save was lexed comes as a plain name.
	const CString name = reader.GetKey().GetString();
	if (name == "first")
		m_First = ReadTag(reader);
	else if (name == "second")
		m_Second = ReadTag(reader);
	else if (name == "start_date")
	{
		CString text;
		reader.ReadString(text);
		m_Start = CKyvDate(text);
	}
	else if (name == "cancel")
		reader.ReadBool(m_Cancelled);
	else
		CPersistent::ReadToken(reader, key);
}

CRelation* CRelation::Create(int keyword)
{
	if (keyword <= 0)
		return nullptr;
	if (keyword == CAlliance::GetTypeId())
		return new CAlliance();
	if (keyword == CGuarantee::GetTypeId())
		return new CGuarantee();
	if (keyword == CTradeRoute::GetTypeId())
		return new CTradeRoute();
	for (const char* kind : KEPT_KINDS)
		if (keyword == GetKeywordId(kind))
			return new CKeptRelation(keyword);
	return nullptr;
}

CDiplomacyStatus* CRelation::StatusOf(const CCountryTag& from, const CCountryTag& to)
{
	if (from.IsNull() || to.IsNull() || from == to)
		return nullptr;
	CCountry* country = from.GetCountry();
	return country != nullptr ? country->GetRelation(to.GetIndex()) : nullptr;
}

int CAlliance::GetTypeId()
{
	return Key("alliance");
}

void CAlliance::Apply()
{
	for (CDiplomacyStatus* status : {StatusOf(GetFirst(), GetSecond()), StatusOf(GetSecond(), GetFirst())})
		if (status != nullptr)
			status->SetRelation("alliance", true);
}

void CAlliance::Remove()
{
	for (CDiplomacyStatus* status : {StatusOf(GetFirst(), GetSecond()), StatusOf(GetSecond(), GetFirst())})
		if (status != nullptr)
			status->SetRelation("alliance", false);
}

int CGuarantee::GetTypeId()
{
	return Key("guarantee");
}

void CGuarantee::Apply()
{
	if (CDiplomacyStatus* guarantor = StatusOf(GetFirst(), GetSecond()))
		guarantor->SetRelation("guaranteeing", true);
	if (CDiplomacyStatus* guaranteed = StatusOf(GetSecond(), GetFirst()))
		guaranteed->SetRelation("guarantee", true);
}

void CGuarantee::Remove()
{
	if (CDiplomacyStatus* guarantor = StatusOf(GetFirst(), GetSecond()))
		guarantor->SetRelation("guaranteeing", false);
	if (CDiplomacyStatus* guaranteed = StatusOf(GetSecond(), GetFirst()))
		guaranteed->SetRelation("guarantee", false);
}

void CKeptRelation::ReadBlock(CReader& reader)
{
	m_Block.ReadBlock(reader);
	auto tag = [&](const char* key) {
		const COpaqueBlock::SToken* value = m_Block.FindValue(Key(key));
		if (value == nullptr)
			value = m_Block.FindNamedValue(CString(key));
		return value != nullptr ? CCountryDataBase::GetInstance().FindTag(value->m_Text) : CCountryTag();
	};
	SetFirst(tag("first"));
	SetSecond(tag("second"));
}
