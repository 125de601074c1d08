#pragma once
// The per-country series of the ledger's graphs. A collection (CGraphStatistics) holds
// series in the order they were added, each named by a country's tag text; a series
// (SGraphStatisticsItem) is two rows of whole numbers of the same length, the x and y
// values of its points. The game state keeps three collections (income, nation size,
// inflation); every new year adds one nation-size point per country.
//
// Save form: a collection is one "ledger_data" block per series; a series block holds
// "ledger_data_y" and "ledger_data_x" (integer lists, left out when empty) and "name".

#include "core/string.h"
#include "files/persistent.h"

#include <vector>

struct SGraphStatisticsItem : public CPersistent
{
	// Named "Empty" with empty rows.
	SGraphStatisticsItem();
	SGraphStatisticsItem(const CString& name, const std::vector<int>& y, const std::vector<int>& x);
	SGraphStatisticsItem(const SGraphStatisticsItem& other);
	SGraphStatisticsItem& operator=(const SGraphStatisticsItem& other);
	~SGraphStatisticsItem() override;

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

	CString m_Name;
	std::vector<int> m_Y;
	std::vector<int> m_X;
};

class CGraphStatistics : public CPersistent
{
public:
	CGraphStatistics();
	~CGraphStatistics() override;

	// Appends the point (x, y) to the first series of that name, or a new series with
	// that one point when there is none.
	void AddSample(const CString& name, int y, int x);
	// Appends a copy of a series, whatever its name.
	void AddItem(const SGraphStatisticsItem& item);
	bool HasItems() const { return !m_Items.empty(); }
	const std::vector<SGraphStatisticsItem>& GetItems() const { return m_Items; }
	// The rows of the first series of that name; of the first series when no series
	// has it; empty rows for an empty collection.
	const std::vector<int>& GetYValues(const CString& name) const;
	const std::vector<int>& GetXValues(const CString& name) const;
	void Clear() { m_Items.clear(); }

	void Write(CWriter& writer) const override;
	// "ledger_data" reads a series and appends it; other keys are passed over.
	void ReadToken(CReader& reader, int key) override;

private:
	const SGraphStatisticsItem* Find(const CString& name) const;

	std::vector<SGraphStatisticsItem> m_Items;
};
