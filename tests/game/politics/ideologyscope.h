/*
 * Gives a test its own ideology groups for as long as a scope object lives. The constructor makes
 * sure the modifier definitions exist and then loads the text into the shared database; the
 * destructor loads the sample file over it. Groups and factions should therefore be looked up
 * after construction and used before the scope ends.
 */
#pragma once
// Loads ideology groups from a text for one test and puts the sample file back after it.

#include "../../common/memorysource.h"

#include "defs/modifierdefinition.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "politics/faction.h"
#include "politics/ideology.h"

#include <string>

namespace PoliticsTest
{
class CIdeologyScope
{
public:
	explicit CIdeologyScope(const std::string& text)
	{
		if (CModifierDefinition::GetCount() == 0)
			CModifierDefinition::InitDefinitions();
		CMemorySource source(text, false, "ideologies.txt");
		CIdeologyDataBase::GetInstance().Load(source.Reader());
	}
	~CIdeologyScope()
	{
		const std::string path = std::string(ZORV_DATA) + "/common/ideologies.txt";
		CReader reader(std::make_unique<CTextLexer>(CString(path.c_str())), CString(path.c_str()));
		CIdeologyDataBase::GetInstance().Load(reader);
	}
	// A copy would have its own destructor and put the sample file back while the first scope was
	// still in use.
	CIdeologyScope(const CIdeologyScope&) = delete;
	CIdeologyScope& operator=(const CIdeologyScope&) = delete;

	// The key must exist, since FindGroup gives nullptr for an unknown one; Faction below gets the
	// null faction instead.
	static CIdeologyGroup& Group(const char* key) { return *CIdeologyDataBase::GetInstance().FindGroup(CString(key)); }
	static CFaction& Faction(const char* tag) { return *CIdeologyDataBase::GetInstance().FindFactionByTag(CString(tag)); }
};

// Three poles: fascism at (-100, 100), democracy at the origin, communism at (100, 100).
inline const char* const THREE_POLES =
	"fascism = { position = { x = -100 y = 100 } faction = { tag = axis influence = align_towards_axis } fascistic = { } }\n"
	"democracy = { position = { x = 0 y = 0 } faction = { tag = allies influence = align_towards_allies } liberal = { } }\n"
	"communism = { position = { x = 100 y = 100 } faction = { tag = comintern influence = align_towards_comintern } leninist = { } }\n";
}  // namespace PoliticsTest
