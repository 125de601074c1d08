/*
 * Looks up the keyword id and both localised names once, in the constructor, so a category keeps
 * whatever texts the lookup gave at that moment.
 */
#include "defs/technologycategory.h"

#include "defs/playertext.h"
#include "defs/settings.h"
#include "files/keywords.h"
#include "text/localisedtext.h"

namespace
{
using PlayerText::Localise;
}  // namespace


CTechnologyCategory::CTechnologyCategory(const CString& key, int index, bool theoretical)
	: m_KeywordId(GetOrAddKeywordId(key)),
	  m_Key(key),
	  m_Name(Localise(key)),
	  m_ShortName(Localise(key + "_short")),
	  m_Index(index),
	  m_Theoretical(theoretical)
{
}

CTechnologyCategory::~CTechnologyCategory() = default;

CNullTechnologyCategory::CNullTechnologyCategory() : CTechnologyCategory("nocategory", 0, false)
{
}

CNullTechnologyCategory& CNullTechnologyCategory::GetInstance()
{
	// Made on the first call, not at program start.
	static CNullTechnologyCategory s_Null;
	return s_Null;
}
