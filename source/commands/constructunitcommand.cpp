/*
 * Records production lines instead of building anything. Each executed command appends a copy of
 * its line to one record shared by the whole program, which grows until ClearExecuted empties it.
 */
#include "commands/constructunitcommand.h"

#include "files/keywords.h"

namespace
{
std::vector<CConstructUnitCommand::SRecord>& Executed()
{
	// Made at the first call, so it is ready whenever a command first executes.
	static std::vector<CConstructUnitCommand::SRecord> record;
	return record;
}
}  // namespace

CConstructUnitCommand::CConstructUnitCommand() : CCommand(GetTypeId(), false, 0, 0)
{
}

CConstructUnitCommand::CConstructUnitCommand(const CCountryTag& country,
                                             const std::vector<const CSubUnitDefinition*>& definitions, int province,
                                             int count, bool regiment, const CCountryTag& licenceHolder,
                                             const CID& reference)
	: CCommand(GetTypeId(), false, 0, 0)
{
	m_Line.m_Country = country;
	m_Line.m_Definitions = definitions;
	m_Line.m_Province = province;
	m_Line.m_Count = count;
	m_Line.m_Regiment = regiment;
	m_Line.m_LicenceHolder = licenceHolder;
	m_Line.m_Reference = reference;
}

int CConstructUnitCommand::GetTypeId()
{
	return GetOrAddKeywordId("constructunitcommand");
}

void CConstructUnitCommand::Execute()
{
	// The copy outlives the command, but its definitions are bare pointers, which must stay alive
	// as long as they are read from the record.
	Executed().push_back(m_Line);
}

CCommand* CConstructUnitCommand::Clone(const CString& issuer) const
{
	(void)issuer;
	return new CConstructUnitCommand(*this);
}

bool CConstructUnitCommand::IsValid() const
{
	return !m_Line.m_Country.IsNull() && !m_Line.m_Definitions.empty();
}

const std::vector<CConstructUnitCommand::SRecord>& CConstructUnitCommand::GetExecuted()
{
	// This is the live record: a later Execute may move its entries.
	return Executed();
}

void CConstructUnitCommand::ClearExecuted()
{
	Executed().clear();
}
