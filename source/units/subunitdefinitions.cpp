/*
 * Fills the shared table of sub-unit types from a reader. Load() has the registry read the names
 * and hand each type's block to ReadStatistics(), which goes through the keys up to the closing
 * brace. Keys that a block leaves out keep the value the type already has. The technology
 * categories must be loaded earlier, because "on_completion" is turned into a category index on
 * the spot.
 */
#include "units/subunitdefinitions.h"

#include "files/lexer.h"
#include "files/token.h"
#include "log/logstream.h"
#include "technology/technologystatus.h"

CSubUnitDataBase& CSubUnitDataBase::GetInstance()
{
	static CSubUnitDataBase instance;
	return instance;
}

void CSubUnitDataBase::Load(CReader& reader)
{
	m_Registry.ReadNames(reader, [](CSubUnitDefinition& definition, CReader& block) { definition.ReadStatistics(block); });
}

void CSubUnitDefinition::ReadStatistics(CReader& reader)
{
	if (!reader.EnterBlock())
		return;
	for (;;)
	{
		const CToken& next = reader.PeekToken();
		if (next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_FILE))
			break;
		if (!reader.ReadNext())
			break;
		const CString key = reader.GetKey().GetString();
		if (key == "type")
		{
			CString kind;
			reader.ReadString(kind);
			// Any word other than "naval" and "air", a misspelt one included, gives a land type.
			m_Kind = kind == "naval" ? KIND_NAVAL : kind == "air" ? KIND_AIR : KIND_LAND;
		}
		else if (key == "build_cost_ic")
			reader.ReadFixedPoint(m_BuildCostIC);
		else if (key == "build_cost_manpower")
			reader.ReadFixedPoint(m_BuildCostManpower);
		else if (key == "build_time")
			reader.ReadFixedPoint(m_BuildTime);
		else if (key == "officers")
			reader.ReadFixedPoint(m_Officers);
		else if (key == "max_strength")
			reader.ReadFixedPoint(m_MaxStrength);
		else if (key == "hull")
			reader.ReadFixedPoint(m_Hull);
		else if (key == "is_buildable")
			reader.ReadBool(m_Buildable);
		else if (key == "is_cag")
			reader.ReadBool(m_Cag);
		else if (key == "transport")
			reader.ReadBool(m_Transport);
		else if (key == "on_completion")
		{
			// Taken before the value is read, since reading it can move the reader on to a later
			// line.
			const int line = reader.GetLineNumber();
			CString name;
			reader.ReadString(name);
			const CTechnologyCategoryEntry* category = CTechnologyCategoryList::GetInstance().Find(name);
			m_PracticalCategory = category != nullptr ? category->GetIndex() : 0;
			if (category == nullptr && name != "nocategory")
				LOG_STREAM(LOG_ERROR) << "Error: unknown technology category '" << name << "' in file: "
				                      << reader.GetFileName() << " line: " << line << "\n";
		}
		else
			reader.SkipBlock();
	}
	// Consumes the closing brace that the loop only peeked at, so that the reader stands behind
	// the block.
	reader.GetLexer().ReadToken();
}
