#include "history/provincehistory.h"

#include "country/country.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "files/writer.h"
#include "log/logstream.h"
#include "map/building.h"
#include "files/token.h"
#include "map/map.h"
#include "politics/rebeltype.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/provincetemplate.h"
#include "map/terrain.h"

#include <cstdlib>

namespace
{
// The statement keys a province history knows besides the building names.
const char* const KNOWN_KEYS[] = {"owner",     "controller", "add_core", "remove_core",    "manpower", "leadership",
                                  "revolt_risk", "points",   "terrain",  "supplies",       "fuel",     "money",
                                  "crude_oil", "metal",      "energy",   "rare_materials", "revolt"};

bool IsKnownKey(const CString& key)
{
	for (const char* known : KNOWN_KEYS)
		if (key == known)
			return true;
	return CBuildingDataBase::GetInstance().FindBuilding(key) != nullptr;
}

// The leading integer of a key (optional sign, then digits); 0 when there is none.
long LeadingInteger(const CString& text)
{
	return std::strtol(text.GetStdString().c_str(), nullptr, 10);
}

// "XXX" stands for no country.
CCountryTag TagFromText(const CString& text)
{
	if (text == "XXX")
		return CCountryTag();
	return CCountryDataBase::GetInstance().FindTag(text);
}

// A statement's decimal value (thousandths; further digits dropped, 0 for no number).
CFixedPoint DecimalFromText(const CString& text)
{
	CToken token;
	token.SetString(text);
	return token.GetFixedPoint();
}

// The value cut toward zero to a whole number.
CFixedPoint WholePart(const CFixedPoint& value)
{
	return CFixedPoint(value.GetRaw() / CFixedPoint::SCALE);
}

// The goods index (0 supplies .. 6 rare materials) a production key sets; -1 for others.
int GoodsIndex(const CString& key)
{
	static const char* const GOODS_KEYS[] = {"supplies", "fuel", "money", "crude_oil", "metal", "energy",
	                                         "rare_materials"};
	for (int index = 0; index < 7; ++index)
		if (key == GOODS_KEYS[index])
			return index;
	return -1;
}

// The province operations keep the countries' province lists in step with the province.
void SetProvinceOwner(CProvince& province, const CCountryTag& tag)
{
	province.SetOwner(tag);
}

void SetProvinceController(CProvince& province, const CCountryTag& tag)
{
	province.SetController(tag);
}

void AddProvinceCore(CProvince& province, const CCountryTag& tag)
{
	province.AddCore(tag);
}

void RemoveProvinceCore(CProvince& province, const CCountryTag& tag)
{
	province.RemoveCore(tag);
}
} // namespace

CProvinceHistory::CProvinceHistory() = default;

CProvinceHistory::CProvinceHistory(CProvince* province) : m_pProvince(province)
{
}

CProvinceHistory::~CProvinceHistory() = default;

bool CProvinceHistory::IsTagKey(const CString& key)
{
	return key == "owner" || key == "controller" || key == "add_core" || key == "remove_core";
}

int CProvinceHistory::GetStatementCount() const
{
	int count = 0;
	for (const SEntry& entry : m_Entries)
		count += static_cast<int>(entry.statements.size());
	return count;
}

CProvinceHistory::SEntry& CProvinceHistory::EntryFor(const CKyvDate& date)
{
	// Files are usually in date order: look from the end for the first entry that is
	// not later, so that appending needs no walk.
	auto position = m_Entries.end();
	while (position != m_Entries.begin() && (position - 1)->date > date)
		--position;
	if (position != m_Entries.begin() && (position - 1)->date == date)
		return *(position - 1);
	return *m_Entries.insert(position, SEntry{date, {}, {}});
}

void CProvinceHistory::AddEntry(const CKyvDate& date, const CString& key, const CString& value, int line)
{
	EntryFor(date).statements.push_back({key, value, line});
}

void CProvinceHistory::ExecuteRange(const CKyvDate& from, const CKyvDate& to)
{
	if (!m_pProvince || from == to)
		return;
	if (from < to)
	{
		for (SEntry& entry : m_Entries)
		{
			if (entry.date <= from || entry.date > to)
				continue;
			entry.saved.resize(entry.statements.size());
			for (size_t index = 0; index < entry.statements.size(); ++index)
				Execute(entry.statements[index], entry.saved[index], true);
		}
		return;
	}
	for (auto entry = m_Entries.rbegin(); entry != m_Entries.rend(); ++entry)
	{
		if (entry->date <= to || entry->date > from)
			continue;
		entry->saved.resize(entry->statements.size());
		for (size_t index = entry->statements.size(); index-- > 0;)
			Execute(entry->statements[index], entry->saved[index], false);
	}
}

void CProvinceHistory::Execute(const SStatement& statement, SSaved& saved, bool forward)
{
	CProvince& province = *m_pProvince;
	const CString& key = statement.key;
	if (key == "owner")
	{
		if (forward)
		{
			saved.tag = province.GetOwner();
			const CCountryTag tag = TagFromText(statement.value);
			SetProvinceOwner(province, tag);
			SetProvinceController(province, tag);
		}
		else
		{
			SetProvinceOwner(province, saved.tag);
			SetProvinceController(province, saved.tag);
		}
	}
	else if (key == "controller")
	{
		if (forward)
		{
			const CCountryTag tag = TagFromText(statement.value);
			if (province.GetOwner().IsNull() && !tag.IsNull())
				LOG_STREAM(LOG_ERROR) << province.GetSelectableName() << "has no owner set when " << tag.GetTag()
				                      << " is set as controller. \n";
			saved.tag = province.GetController();
			SetProvinceController(province, tag);
		}
		else
			SetProvinceController(province, saved.tag);
	}
	else if (key == "add_core" || key == "remove_core")
	{
		const CCountryTag tag = CCountryDataBase::GetInstance().FindTag(statement.value);
		if ((key == "add_core") == forward)
			AddProvinceCore(province, tag);
		else
			RemoveProvinceCore(province, tag);
	}
	else if (key == "manpower")
	{
		if (forward)
			saved.value = WholePart(province.GetManpower());
		province.SetManpower(forward ? DecimalFromText(statement.value) : saved.value);
	}
	else if (key == "leadership")
	{
		if (forward)
			saved.value = WholePart(province.GetLeadership());
		province.SetLeadership(forward ? DecimalFromText(statement.value) : saved.value);
	}
	else if (key == "revolt_risk")
	{
		if (forward)
			saved.value = WholePart(province.GetRevoltRiskValue());
		province.SetRevoltRisk(forward ? DecimalFromText(statement.value) : saved.value);
	}
	else if (key == "points")
	{
		if (forward)
			saved.value = CFixedPoint(province.GetPoints());
		province.SetPoints(forward ? DecimalFromText(statement.value).GetRaw() / CFixedPoint::SCALE
		                           : saved.value.GetRaw() / CFixedPoint::SCALE);
	}
	else if (key == "terrain")
		ExecuteTerrain(statement, saved, forward);
	else if (const int goods = GoodsIndex(key); goods >= 0)
	{
		if (forward)
			saved.value = province.GetMaxProducing().Get(goods);
		const CFixedPoint amount = forward ? DecimalFromText(statement.value) : saved.value;
		province.GetCurrentProducing().Set(goods, amount);
		province.GetMaxProducing().Set(goods, amount);
	}
	else if (key == "revolt")
	{
		// The rebels of the named type rise there when the game starts (two regiments).
		if (forward)
			province.SetRevolt(CRebelTypeDataBase::GetInstance().Find(statement.value), 2);
		else
			province.SetRevolt(nullptr, 0);
	}
	else if (const CBuilding* building = CBuildingDataBase::GetInstance().FindBuilding(key))
	{
		const CProvinceBuilding* entry = province.GetBuilding(*building);
		if (!entry)
			return;
		if (forward)
			saved.value = entry->GetMax();
		// The set-up form: the modifier sums and the owner areas are made when the game starts.
		province.SetBuildingLevel(*building, forward ? DecimalFromText(statement.value) : saved.value, false);
	}
}

// The terrain type named goes onto the province's template; a name that names no terrain
// changes nothing, so that the template always keeps a valid terrain.
void CProvinceHistory::ExecuteTerrain(const SStatement& statement, SSaved& saved, bool forward)
{
	CProvinceTemplate* provinceTemplate = m_pProvince->GetTemplate();
	const CMap* map = CMap::GetInstance();
	if (!provinceTemplate || !map)
		return;
	if (forward)
	{
		CTerrain* terrain = map->FindTerrain(statement.value);
		saved.terrain = terrain ? provinceTemplate->GetTerrain() : nullptr;
		if (terrain)
			provinceTemplate->SetTerrain(terrain);
	}
	else if (saved.terrain)
		provinceTemplate->SetTerrain(saved.terrain);
}

void CProvinceHistory::ReportProblems(const CString& fileName) const
{
	const CString name = m_pProvince ? m_pProvince->GetSelectableName() : CString();
	for (const SEntry& entry : m_Entries)
		for (const SStatement& statement : entry.statements)
		{
			if (!IsKnownKey(statement.key))
			{
				LOG_STREAM(LOG_ERROR) << "Unknown History Command ==>'" << statement.key << "'<==  for province: "
				                      << fileName << "\n";
				continue;
			}
			if (!IsTagKey(statement.key) || !CCountryDataBase::GetInstance().FindTag(statement.value).IsNull())
				continue;
			if (statement.key == "owner" && statement.value != "XXX")
				LOG_STREAM(LOG_ERROR) << "Unknown countrytag for " << statement.value << " owner-change in " << name
				                      << "\n";
			else if (statement.key == "controller" && statement.value != "XXX")
				LOG_STREAM(LOG_ERROR) << "Unknown countrytag " << statement.value << " for control-change in "
				                      << name << "\n";
			else if (statement.key == "add_core")
				LOG_STREAM(LOG_ERROR) << "Unknown countrytag " << statement.value << " for add-core in " << name
				                      << "\n";
			else if (statement.key == "remove_core")
				LOG_STREAM(LOG_ERROR) << "Unknown countrytag " << statement.value << " for remove-core in " << name
				                      << "\n";
		}
}

void CProvinceHistory::Write(CWriter& writer) const
{
	for (const SEntry& entry : m_Entries)
	{
		const bool dated = entry.date > CKyvDate::GetNullDate();
		if (dated)
		{
			writer.WriteNamedKey(entry.date.ToString());
			writer.BeginBlock();
		}
		for (const SStatement& statement : entry.statements)
			writer.WriteString(GetOrAddKeywordId(statement.key), statement.value);
		if (dated)
			writer.EndBlock();
	}
}

void CProvinceHistory::ReadToken(CReader& reader, int key)
{
	const CString text = reader.GetKey().GetString();
	if (LeadingInteger(text) == 0)
	{
		// An undated statement; a block value is no history statement and is skipped.
		if (!reader.HasValue())
			return;
		if (reader.GetValue().Is(TOKEN_OPEN_BRACE))
		{
			reader.SkipBlock();
			return;
		}
		AddEntry(CKyvDate::GetNullDate(), text, reader.GetValue().GetString(), reader.GetLineNumber());
		return;
	}
	if (!reader.EnterBlock())
	{
		CPersistent::ReadToken(reader, key);
		return;
	}
	const CKyvDate date(text);
	std::vector<SStatement> statements;
	CLexer& lexer = reader.GetLexer();
	for (;;)
	{
		const CToken& next = reader.PeekToken();
		if (next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_FILE))
			break;
		lexer.ReadToken();
		SStatement statement;
		statement.key = lexer.GetToken().GetString();
		statement.line = reader.GetLineNumber();
		if (reader.PeekToken().Is(TOKEN_EQUALS))
		{
			lexer.ReadToken();
			const CToken& value = reader.PeekToken();
			if (value.Is(TOKEN_CLOSE_BRACE) || value.Is(TOKEN_END_OF_FILE) || value.Is(TOKEN_OPEN_BRACE))
			{
				reader.ReportMalformed();
				break;
			}
			lexer.ReadToken();
			statement.value = lexer.GetToken().GetString();
		}
		statements.push_back(statement);
	}
	// A nested block is not a history statement: skip to this entry's "}".
	int depth = 1;
	while (depth > 0)
	{
		if (!lexer.ReadToken())
			break;
		if (lexer.GetToken().Is(TOKEN_OPEN_BRACE))
			++depth;
		else if (lexer.GetToken().Is(TOKEN_CLOSE_BRACE))
			--depth;
	}
	if (statements.empty())
		return;
	SEntry& entry = EntryFor(date);
	entry.statements.insert(entry.statements.end(), statements.begin(), statements.end());
}
