/*
 * Holds a level per technology index and keeps it in step with the block's named statements:
 * SetLevel writes both, while ReadBlock lets the base read the statements and then rebuilds the
 * levels from them. Both go by the technology database, which must be loaded first for keys and
 * indices to match.
 */
#include "technology/technologystatus.h"

#include "files/reader.h"
#include "files/token.h"
#include "log/logstream.h"
#include "technology/technologydatabase.h"

#include <algorithm>
#include <string>

CFixedPoint CTechnologyStatus::GetCategoryTerm(const CFixedPoint& ability)
{
	const CFixedPoint held = std::clamp(ability, CFixedPoint(), CFixedPoint(20));
	// The root is taken above 1 alone, which keeps negative values away from it, and the curve has
	// no jump there, as the root of 1 is 1. Ability 9 gives 4, root 2 and term 0.2; ability 3
	// gives -0.2.
	CFixedPoint x = held - CFixedPoint(5);
	if (x > CFixedPoint(1))
		x = x.Sqrt();
	return x * CFixedPoint::FromRaw(100);
}

void CTechnologyStatus::SetLevel(int technology, int level)
{
	if (technology < 0)
		return;
	if (m_Levels.size() <= static_cast<size_t>(technology))
		m_Levels.resize(static_cast<size_t>(technology) + 1, 0);
	m_Levels[static_cast<size_t>(technology)] = level;
	const CTechnologyDataBase& technologies = CTechnologyDataBase::GetInstance();
	// Index 0 is the list's null entry, which no save names.
	if (technology == 0 || technology >= technologies.GetNumberOfTechnologies())
		return;
	const std::string text = std::to_string(level);
	SetStatement(technologies.GetTechnologyByIndex(technology).GetKeywordId(), CToken(TOKEN_INT, text.c_str()));
}

void CTechnologyStatus::ReadBlock(CReader& reader)
{
	COpaqueBlock::ReadBlock(reader);
	// Cleared so that a technology the new block does not name loses its earlier level.
	m_Levels.clear();
	const CTechnologyDataBase& technologies = CTechnologyDataBase::GetInstance();
	for (int technology = 1; technology < technologies.GetNumberOfTechnologies(); ++technology)
	{
		const CTechnology& entry = technologies.GetTechnologyByIndex(technology);
		const SToken* value = FindNamedValue(entry.GetKey());
		if (value == nullptr)
			continue;
		const std::string digits = value->m_Text.GetStdString();
		// A level is a small whole number; anything else is reported and read as none.
		if (digits.empty() || digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string::npos)
		{
			LOG_STREAM(LOG_ERROR) << "Bad level '" << value->m_Text << "' of technology " << entry.GetKey() << " in "
			                      << reader.GetFileName() << ":" << reader.GetLineNumber() << "\n";
			continue;
		}
		if (m_Levels.size() <= static_cast<size_t>(technology))
			m_Levels.resize(static_cast<size_t>(technology) + 1, 0);
		// The check above leaves one to four digits, so std::stoi can neither throw nor overflow
		// here.
		m_Levels[static_cast<size_t>(technology)] = std::stoi(digits);
	}
}
