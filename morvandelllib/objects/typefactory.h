#pragma once
// CGraphicsTypeFactory: the keywords of the ".gfx" files and the type each one makes.
// The engine's keywords are entered once, on first use; a game or a later subsystem
// enters its own with Register (before the files are read) without touching this
// table's code. A keyword entered again replaces the earlier creator.
//
//     CGraphicsTypeFactory::GetInstance().Register("flagType",
//         [](CGraphics& graphics, const char*) -> CObjectType* { return new CFlagType(graphics); });
//
// Keywords compare without regard to case, as the reader's keys do.

#include "core/string.h"

#include <functional>
#include <vector>

class CGraphics;
class CObjectType;
class CReader;

class CGraphicsTypeFactory
{
public:
	using TCreator = std::function<CObjectType*(CGraphics& graphics, const char* keyword)>;

	static CGraphicsTypeFactory& GetInstance();

	void Register(const char* keyword, TCreator creator);
	// Enters a keyword whose class comes later: its types keep their name, load type and
	// "norefcount" and pass over their other keys.
	void RegisterPlaceholder(const char* keyword);
	bool IsRegistered(const char* keyword) const;
	// A new type for the reader's current key, or null when the keyword is not entered.
	CObjectType* Create(CGraphics& graphics, CReader& reader, int key) const;
	int GetKeywordCount() const { return static_cast<int>(m_Entries.size()); }

private:
	CGraphicsTypeFactory();
	struct SEntry
	{
		CString keyword;
		TCreator creator;
	};
	std::vector<SEntry> m_Entries;
};
