#pragma once
// Historical models: a named set of technology levels of one sub-unit type for one
// country, so that a brigade, a ship or a wing can be called by its model's name (the
// country's name for its third destroyer design) in place of a list of its levels.
//
// Every country keeps one list of models per sub-unit type (the null type included).
// A list starts with default models: model i holds level i of each of the type's
// technologies that can be researched more than once or has no "allow" condition. The
// model files "units/models/*.txt" then replace and extend them: a file whose name
// starts with a country's tag holds statements "<type key>.<number> = { <technology
// key> = <level> ... }". A sub-unit is matched against its country's list by its
// component levels, exactly or by the smallest difference. Models are never saved.

#include "country/countrytag.h"
#include "core/string.h"
#include "files/persistent.h"

#include <memory>
#include <vector>

class CReader;
class CSubUnit;
class CSubUnitDefinition;
class CTechnology;

class CHistoricalModel : public CPersistent
{
public:
	struct SEntry
	{
		const CTechnology* m_pTechnology;
		int m_Level;
	};

	// A model of no type (the null type) and no entries; the loader sets the type.
	CHistoricalModel(const CCountryTag& country, int number);
	~CHistoricalModel() override;

	void SetDefinition(const CSubUnitDefinition& definition) { m_pDefinition = &definition; }
	const CSubUnitDefinition& GetDefinition() const { return *m_pDefinition; }
	const CCountryTag& GetCountry() const { return m_Country; }
	int GetNumber() const { return m_Number; }
	const std::vector<SEntry>& GetEntries() const { return m_Entries; }

	void AddEntry(const CTechnology* technology, int level) { m_Entries.push_back({technology, level}); }
	void Clear() { m_Entries.clear(); }

	// One "<technology key> = <level>" statement of a model block. A technology that is
	// unknown or that does not change the model's type is logged and left out.
	void ReadToken(CReader& reader, int key) override;

	// Sets the level of the first component of the sub-unit with each entry's
	// technology; other components and every progress stay as they are.
	void ApplyTo(CSubUnit& subUnit) const;

	// The first localisation key known of "<TAG>_<type>_<n>", the faction leader's
	// "<LEADER>_<type>_<n>" and "<type>_<n>"; else the type's name and the number plus
	// one in Roman numerals: "Infantry Brigade (IV)".
	CString GetDisplayName() const;

private:
	CCountryTag m_Country;
	const CSubUnitDefinition* m_pDefinition;
	std::vector<SEntry> m_Entries;
	int m_Number;
};

class CHistoricalModelList
{
public:
	// The list of one country and type with its default models (the define
	// HISTORICAL_MODEL_MAX of them).
	CHistoricalModelList(const CCountryTag& country, const CSubUnitDefinition& definition);
	~CHistoricalModelList();
	CHistoricalModelList(const CHistoricalModelList&) = delete;
	CHistoricalModelList& operator=(const CHistoricalModelList&) = delete;

	const CSubUnitDefinition& GetDefinition() const { return *m_pDefinition; }
	const CCountryTag& GetCountry() const { return m_Country; }
	int GetCount() const { return static_cast<int>(m_Models.size()); }
	// The model numbered so; null for a negative number or one not below the count.
	CHistoricalModel* GetModel(int number) const;
	// Appends a model with the next number, of the list's type, and answers it.
	CHistoricalModel& AppendModel();

	// The first model whose entries cover every component of the sub-unit at its
	// level (technologies that cannot change count by their presence); null when none.
	const CHistoricalModel* FindMatchingModel(const CSubUnit& subUnit) const;
	// The model of the smallest summed level difference over the changing
	// technologies, the lower number on a tie; null for an empty list.
	const CHistoricalModel* FindClosestModel(const CSubUnit& subUnit) const;
	// A sub-unit of the list's type at the country's current levels, for the caller
	// to delete.
	std::unique_ptr<CSubUnit> CreateTemplateSubUnit() const;
	// The model the country builds now, matched exactly or by the closest levels.
	const CHistoricalModel* GetCurrentMatchingModel() const;
	const CHistoricalModel* GetCurrentClosestModel() const;
	// Logs every model whose entry count differs from the type's technology count.
	void CheckComplete() const;

private:
	CCountryTag m_Country;
	const CSubUnitDefinition* m_pDefinition;
	std::vector<std::unique_ptr<CHistoricalModel>> m_Models;   // position = model number
};

// Every country's model lists, by country index and then type index.
class CHistoricalModelBook
{
public:
	static CHistoricalModelBook& GetInstance();

	// Default lists for every country of the country database and every type of the
	// sub-unit database, in place of any lists before.
	void Build();
	// Reads the model files of the units folders (the "models" sub-folder of the game's
	// and the mod's units folder, in the folder mode's order), then checks every list.
	void LoadFolders(const CString& gameUnitsFolder, const CString& modUnitsFolder, int mode);
	// The same over the directory settings' units folders ("units" without them).
	void Load();
	// Reads one model file; a file whose name starts with no country's tag is skipped.
	void LoadFile(const CString& path);
	// CheckComplete on every list, countries and types in index order.
	void CheckComplete() const;
	void Clear() { m_Lists.clear(); }

	// The list of a country and type; null outside the lists built.
	CHistoricalModelList* GetList(const CCountryTag& country, int typeIndex) const;

private:
	std::vector<std::vector<std::unique_ptr<CHistoricalModelList>>> m_Lists;
};

// The name of the sub-unit's model: its country's closest model of its type; "" when
// the sub-unit has no country or its list is empty.
CString GetHistoricalModelName(const CSubUnit& subUnit);
