/*
 * Builds, loads and looks up the sets of technology levels that give a country's sub-units their
 * model names. CHistoricalModelBook::Build has to come first: it makes a list for each pair of
 * country and type, and the list's constructor fills in the default models. Load then picks the
 * folders, LoadFolders passes their files to LoadFile, and each accepted block is read into a
 * model through ReadToken. Lookups go from GetHistoricalModelName through GetList to the matching
 * functions and GetDisplayName. Lists are found by index, so the book must be built again after
 * the types are read again.
 */
#include "country/historicalmodel.h"

#include "country/country.h"
#include "defs/defines.h"
#include "defs/directorysettings.h"
#include "defs/romannumerals.h"
#include "defs/settings.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "log/logstream.h"
#include "politics/faction.h"
#include "technology/folderfiles.h"
#include "technology/subunitdefinitions.h"
#include "technology/technology.h"
#include "technology/technologydatabase.h"
#include "technology/technologystatus.h"
#include "text/localisedtext.h"
#include "units/subunit.h"

#include <cstdlib>
#include <filesystem>

namespace
{
// The localised text of a key, or "" when the text database does not know it (a key
// unknown localises to itself).
CString KnownText(const CString& key)
{
	const CString text = CLocalisedText(key).Format(CSettings::GetTextSettings());
	// A key whose translation is spelled exactly like the key also counts as unknown, and the
	// caller goes on to its next choice.
	return text == key ? CString() : text;
}

// True when the technology has a change block for the type.
bool ChangesType(const CTechnology& technology, const CSubUnitDefinition& type)
{
	// The change blocks are definition objects of their own, so they are compared with the type by
	// index and not by address.
	for (const std::unique_ptr<CSubUnitDefinition>& change : technology.GetSubUnitChanges())
		if (change->GetIndex() == type.GetIndex())
			return true;
	return false;
}

// A decimal model number: digits only, and small enough to be a list position.
bool ParseModelNumber(const std::string& text, int& number)
{
	// Six digits at most keep the value to 999999, which fits an int, so atoi cannot overflow.
	// Leading zeros pass: "007" gives 7. On failure the caller's number stays as it was.
	if (text.empty() || text.size() > 6)
		return false;
	for (char c : text)
		if (c < '0' || c > '9')
			return false;
	number = std::atoi(text.c_str());
	return true;
}
}  // namespace

// --- a model ------------------------------------------------------------------------------

CHistoricalModel::CHistoricalModel(const CCountryTag& country, int number)
    : m_Country(country), m_pDefinition(&GetNullSubUnitDefinition()), m_Number(number)
{
}

CHistoricalModel::~CHistoricalModel() = default;

void CHistoricalModel::ReadToken(CReader& reader, int /*key*/)
{
	// The technology is looked up by the keyword's text, so the numeric key is not needed.
	const CString keyword = reader.GetKey().GetString();
	const CTechnology* technology = CTechnologyDataBase::GetInstance().FindTechnology(keyword);
	if (technology == nullptr)
	{
		LOG_STREAM(LOG_ERROR) << "Unknown technology type'" << keyword << "' for " << m_Country.GetTag() << " -"
		                      << m_pDefinition->GetKey() << "\n";
		reader.SkipBlock();
		return;
	}
	// The model's type must be set before its block is read, as this test compares against it;
	// AppendModel sees to that.
	if (!ChangesType(*technology, *m_pDefinition))
	{
		LOG_STREAM(LOG_ERROR) << technology->GetKey() << " is not a valid tech for " << m_Country.GetTag() << " -"
		                      << m_pDefinition->GetKey() << "\n";
		reader.SkipBlock();
		return;
	}
	int level = 0;
	// A value that cannot be read as a number adds no entry, and CheckComplete can later report
	// the model by its short count.
	if (reader.ReadInt(level))
		AddEntry(technology, level);
}

void CHistoricalModel::ApplyTo(CSubUnit& subUnit) const
{
	// The reference leads to the sub-unit's own components, so the levels are changed in place. An
	// entry whose technology the sub-unit lacks does nothing, and of two entries for one
	// technology the later wins.
	std::vector<CSubUnit::SComponent>& components = subUnit.GetComponents();
	for (const SEntry& entry : m_Entries)
		for (CSubUnit::SComponent& component : components)
			if (component.m_pTechnology == entry.m_pTechnology)
			{
				component.m_Level = entry.m_Level;
				break;
			}
}

CString CHistoricalModel::GetDisplayName() const
{
	// Keys use the number counted from zero, the Roman fallback counts from one. Model 3 of type
	// "destroyer" for GER tries "GER_destroyer_3", then the leader's key, then "destroyer_3", and
	// ends as the type's name with "(IV)".
	const CString suffix = CString("_") + m_pDefinition->GetKey() + "_" + CString(std::to_string(m_Number).c_str());
	CString name = KnownText(CString(m_Country.GetTag()) + suffix);
	if (name.IsEmpty())
		if (const CCountry* country = m_Country.GetCountry())
			if (const CFaction* faction = country->GetFaction())
			{
				const CCountryTag leader = faction->GetFactionLeader();
				// A country that leads its own faction would only repeat the key that has just
				// failed.
				if (!leader.IsNull() && !(leader == m_Country))
					name = KnownText(CString(leader.GetTag()) + suffix);
			}
	if (name.IsEmpty())
		name = KnownText(m_pDefinition->GetKey() + "_" + CString(std::to_string(m_Number).c_str()));
	if (name.IsEmpty())
		name = m_pDefinition->GetName() + " (" + IntToRoman(m_Number + 1) + ")";
	return name;
}

// --- a country's list of one type ---------------------------------------------------------

CHistoricalModelList::CHistoricalModelList(const CCountryTag& country, const CSubUnitDefinition& definition)
    : m_Country(country), m_pDefinition(&definition)
{
	const CDefines* defines = CDefines::GetInstance();
	// The raw value counts thousandths, so 10000 gives ten models. Without defines the list starts
	// empty, and a model file has to begin at number 0.
	const int count = defines == nullptr ? 0 : defines->GetMilitaryValue(CDefines::HISTORICAL_MODEL_MAX).GetRaw() / 1000;
	for (int number = 0; number < count; ++number)
	{
		// In model 3, a technology without an allow condition or with a nonzero additional offset
		// gets level 3; the others get level 0.
		CHistoricalModel& model = AppendModel();
		for (const CTechnology* technology : definition.GetComponents())
			model.AddEntry(technology, !technology->HasAllow() || technology->GetAdditionalOffset() != 0 ? number : 0);
	}
}

CHistoricalModelList::~CHistoricalModelList() = default;

CHistoricalModel* CHistoricalModelList::GetModel(int number) const
{
	// LoadFile relies on the null result to tell replacing a model from appending one.
	return number >= 0 && number < GetCount() ? m_Models[static_cast<size_t>(number)].get() : nullptr;
}

CHistoricalModel& CHistoricalModelList::AppendModel()
{
	// The count is read before the vector grows, so the number equals the new position. Models are
	// held by pointer, so a reference to one stays valid when later models are appended.
	m_Models.push_back(std::make_unique<CHistoricalModel>(m_Country, GetCount()));
	m_Models.back()->SetDefinition(*m_pDefinition);
	return *m_Models.back();
}

const CHistoricalModel* CHistoricalModelList::FindMatchingModel(const CSubUnit& subUnit) const
{
	const std::vector<CSubUnit::SComponent>& components = subUnit.GetComponents();
	for (const std::unique_ptr<CHistoricalModel>& model : m_Models)
	{
		// Counts the components not yet covered. With levels 2 and 3 on two changing technologies,
		// a model holding 2 and 3 brings it from 2 to 0 and matches; one holding 2 and 2 stops at
		// 1.
		int left = static_cast<int>(components.size());
		for (const CHistoricalModel::SEntry& entry : model->GetEntries())
			for (const CSubUnit::SComponent& component : components)
				if (component.m_pTechnology == entry.m_pTechnology &&
				    (!entry.m_pTechnology->IsChange() || component.m_Level == entry.m_Level))
					--left;
		// A sub-unit without components starts at 0 and so takes the first model.
		if (left == 0)
			return model.get();
	}
	return nullptr;
}

const CHistoricalModel* CHistoricalModelList::FindClosestModel(const CSubUnit& subUnit) const
{
	const std::vector<CSubUnit::SComponent>& components = subUnit.GetComponents();
	const CHistoricalModel* closest = nullptr;
	// Also the upper limit: a model whose distance reaches this value is not chosen.
	int64_t best = 999999000;
	for (const std::unique_ptr<CHistoricalModel>& model : m_Models)
	{
		int64_t distance = 0;
		for (const CHistoricalModel::SEntry& entry : model->GetEntries())
		{
			if (!entry.m_pTechnology->IsChange())
				continue;
			for (const CSubUnit::SComponent& component : components)
				if (component.m_pTechnology == entry.m_pTechnology)
				{
					// Widening before the subtraction keeps extreme levels from overflowing an
					// int. For levels 2 and 3, a model with 2 and 2 and one with 3 and 3 both come
					// to 1000.
					distance += std::llabs(int64_t{component.m_Level} - entry.m_Level) * 1000;
					break;
				}
		}
		// The strict comparison keeps the earlier model on a tie.
		if (distance < best)
		{
			closest = model.get();
			best = distance;
		}
	}
	return closest;
}

std::unique_ptr<CSubUnit> CHistoricalModelList::CreateTemplateSubUnit() const
{
	std::unique_ptr<CSubUnit> subUnit = CSubUnit::CreateFor(*m_pDefinition);
	subUnit->SetDefinition(*m_pDefinition);
	// Without a country the components keep the levels they were created with. The levels are set
	// before UpdateDefinition so that it runs on the final ones.
	if (CCountry* country = m_Country.GetCountry())
		for (CSubUnit::SComponent& component : subUnit->GetComponents())
			component.m_Level = country->GetTechnologyStatus().GetLevel(*component.m_pTechnology);
	subUnit->UpdateDefinition(false);
	return subUnit;
}

const CHistoricalModel* CHistoricalModelList::GetCurrentMatchingModel() const
{
	// The template lives only until this statement ends; the result points into the list's own
	// models, not into the template.
	return FindMatchingModel(*CreateTemplateSubUnit());
}

const CHistoricalModel* CHistoricalModelList::GetCurrentClosestModel() const
{
	return FindClosestModel(*CreateTemplateSubUnit());
}

void CHistoricalModelList::CheckComplete() const
{
	// Only the numbers of entries and technologies are compared, not which technologies the
	// entries name.
	const size_t technologies = m_pDefinition->GetComponents().size();
	for (const std::unique_ptr<CHistoricalModel>& model : m_Models)
		if (model->GetEntries().size() != technologies)
			LOG_STREAM(LOG_ERROR) << "Not all technologies for " << m_Country.GetTag() << " #" << model->GetNumber()
			                      << " - " << m_pDefinition->GetKey() << " are defined.\n";
}

// --- every country's lists ----------------------------------------------------------------

CHistoricalModelBook& CHistoricalModelBook::GetInstance()
{
	static CHistoricalModelBook book;
	return book;
}

void CHistoricalModelBook::Build()
{
	// This destroys the old lists, so pointers got from GetList before must not be used
	// afterwards. Each row is then filled in type order, which makes the position in it the type
	// index.
	m_Lists.clear();
	const CCountryDataBase& countries = CCountryDataBase::GetInstance();
	const CSubUnitDataBase& types = CSubUnitDataBase::GetInstance();
	m_Lists.resize(static_cast<size_t>(countries.GetCount()));
	for (int country = 0; country < countries.GetCount(); ++country)
	{
		const CCountryTag tag = countries.GetTag(country);
		for (int type = 0; type < types.GetCount(); ++type)
			m_Lists[static_cast<size_t>(country)].push_back(
			    std::make_unique<CHistoricalModelList>(tag, types.GetDefinitionByIndex(type)));
	}
}

CHistoricalModelList* CHistoricalModelBook::GetList(const CCountryTag& country, int typeIndex) const
{
	const int index = country.GetIndex();
	if (index < 0 || index >= static_cast<int>(m_Lists.size()))
		return nullptr;
	const std::vector<std::unique_ptr<CHistoricalModelList>>& lists = m_Lists[static_cast<size_t>(index)];
	if (typeIndex < 0 || typeIndex >= static_cast<int>(lists.size()))
		return nullptr;
	// Lists built over types that have been read again since name types no longer there.
	CHistoricalModelList* list = lists[static_cast<size_t>(typeIndex)].get();
	// The count is tested first, so that the database is asked only for an index it has.
	if (typeIndex >= CSubUnitDataBase::GetInstance().GetCount() ||
	    &CSubUnitDataBase::GetInstance().GetDefinitionByIndex(typeIndex) != &list->GetDefinition())
		return nullptr;
	return list;
}

void CHistoricalModelBook::LoadFile(const CString& path)
{
	const std::string name = std::filesystem::path(path.GetStdString()).filename().string();
	const CCountryTag country = CCountryDataBase::GetInstance().FindTag(CString(name.substr(0, 3).c_str()));
	// A file name shorter than a tag is skipped without a log line, like one that starts with no
	// known tag.
	if (country.IsNull() || name.size() < 3)
		return;
	CReader reader(std::make_unique<CTextLexer>(path), path);
	while (reader.ReadNext())
	{
		const std::string key = reader.GetKey().GetString().GetStdString();
		// Exactly one dot is accepted: "destroyer.3" splits into type and number, while
		// "destroyer" and "a.b.3" are refused.
		const size_t dot = key.find('.');
		// A statement that cannot be taken skips its whole block, so that the block's
		// own statements are not read as top-level ones and its "}" does not end the file.
		if (dot == std::string::npos || key.find('.', dot + 1) != std::string::npos)
		{
			LOG_STREAM(LOG_ERROR) << "broken statement in model file " << path << " : " << key << "\n";
			reader.SkipBlock();
			continue;
		}
		const std::string typeKey = key.substr(0, dot);
		const std::string numberText = key.substr(dot + 1);
		const CSubUnitDefinition* type = CSubUnitDataBase::GetInstance().FindByKey(CString(typeKey.c_str()));
		CHistoricalModelList* list = type == nullptr ? nullptr : GetList(country, type->GetIndex());
		if (list == nullptr)
		{
			LOG_STREAM(LOG_ERROR) << "unknown unit type in model file " << path << " : " << typeKey << "\n";
			reader.SkipBlock();
			continue;
		}
		int number = -1;
		const bool parsed = ParseModelNumber(numberText, number);
		// With ten models, 0 to 9, number 4 is emptied and refilled, 10 is appended, and 12 is
		// refused because it would leave a gap. Emptying first means that no default level
		// survives in a replaced model.
		CHistoricalModel* model = parsed ? list->GetModel(number) : nullptr;
		if (model != nullptr)
			model->Clear();
		else if (parsed && number == list->GetCount())
			model = &list->AppendModel();
		else
		{
			LOG_STREAM(LOG_ERROR) << "error in model order in model file " << path << " : " << typeKey << numberText
			                      << " != " << list->GetCount() << "\n";
			reader.SkipBlock();
			continue;
		}
		reader.ReadObject(*model);
	}
}

void CHistoricalModelBook::LoadFolders(const CString& gameUnitsFolder, const CString& modUnitsFolder, int mode)
{
	// An empty folder stays empty instead of turning into the path "/models".
	const CString game = gameUnitsFolder.IsEmpty() ? CString() : gameUnitsFolder + "/models";
	const CString mod = modUnitsFolder.IsEmpty() ? CString() : modUnitsFolder + "/models";
	for (const CString& path : ListFolderTextFiles(game, mod, mode))
		LoadFile(path);
	// The check waits for the last file, since a later file may still replace a model from an
	// earlier one.
	CheckComplete();
}

void CHistoricalModelBook::Load()
{
	const CDirectorySettings* folders = CDirectorySettings::GetInstance();
	if (folders == nullptr)
		LoadFolders(CString("units"), CString(), FOLDER_MODE_GAME);
	else
		LoadFolders(folders->GetFolder(FOLDER_UNITS), folders->GetModFolder(FOLDER_UNITS), folders->GetFolderMode(FOLDER_UNITS));
}

void CHistoricalModelBook::CheckComplete() const
{
	for (const std::vector<std::unique_ptr<CHistoricalModelList>>& lists : m_Lists)
		for (const std::unique_ptr<CHistoricalModelList>& list : lists)
			list->CheckComplete();
}

CString GetHistoricalModelName(const CSubUnit& subUnit)
{
	const CCountry* country = subUnit.GetCountry();
	if (country == nullptr)
		return CString();
	// The sub-unit holds a copy of its type: the database's type gives the index.
	const CSubUnitDefinition* type = CSubUnitDataBase::GetInstance().FindByKey(subUnit.GetDefinition().GetKey());
	const CHistoricalModelList* list =
	    type == nullptr ? nullptr : CHistoricalModelBook::GetInstance().GetList(country->GetTag(), type->GetIndex());
	if (list == nullptr)
		return CString();
	// The exact match goes first because it also requires the technologies that cannot change,
	// which the closest match ignores.
	const CHistoricalModel* model = list->FindMatchingModel(subUnit);
	if (model == nullptr)
		model = list->FindClosestModel(subUnit);
	return model == nullptr ? CString() : model->GetDisplayName();
}
