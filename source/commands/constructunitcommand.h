#pragma once
// "constructunitcommand": a country starts building units, a production line of count
// units of the listed sub-unit types in a province (a regiment line or a ship or wing
// line), possibly under another country's licence.
//
// Until production runs units through its lines, the command only records what it was
// asked to build: every executed command adds an entry to the record, which tests and
// the licence's callers read. The licence executes its lines directly, on every machine,
// without posting them.

#include "core/id.h"
#include "country/countrytag.h"
#include "net/command.h"

#include <vector>

class CSubUnitDefinition;

class CConstructUnitCommand : public CCommand
{
public:
	struct SRecord
	{
		CCountryTag m_Country;
		std::vector<const CSubUnitDefinition*> m_Definitions;
		int m_Province = 0;
		int m_Count = 0;
		bool m_Regiment = false;
		CCountryTag m_LicenceHolder;
		CID m_Reference;
	};

	CConstructUnitCommand();
	CConstructUnitCommand(const CCountryTag& country, const std::vector<const CSubUnitDefinition*>& definitions,
	                      int province, int count, bool regiment, const CCountryTag& licenceHolder,
	                      const CID& reference);

	static int GetTypeId();

	// Records the line.
	void Execute() override;
	int GetType() const override { return GetTypeId(); }
	bool IsKept() const override { return false; }
	CCommand* Clone(const CString& issuer) const override;
	// A country and at least one definition.
	bool IsValid() const override;

	const SRecord& GetLine() const { return m_Line; }

	// Every line executed since the record was last cleared, in order.
	static const std::vector<SRecord>& GetExecuted();
	static void ClearExecuted();

private:
	CConstructUnitCommand(const CConstructUnitCommand& other) = default;

	SRecord m_Line;
};
