/*
 * Keeps a registry of switch definitions and implements the rule sets that hold one yes/no value
 * per definition. A set takes its definition pointers when it is constructed, gets values from a
 * file or by merging other sets, and remembers merged sets as sources for the tooltip texts.
 * Reading and formatting go back to the registry by position, so RegisterRuleDefinitions has to
 * run before sets are made or read. Neither the definitions nor the sources belong to a set: both
 * must outlive its use of them.
 */
#include "defs/rule.h"

#include "defs/playertext.h"
#include "defs/settings.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "log/logstream.h"
#include "text/localisedtext.h"

#include <vector>

namespace
{
using PlayerText::Localise;
std::vector<CRuleDefinition*>& GetRegistry()
{
	static std::vector<CRuleDefinition*> registry;
	return registry;
}

// The colour markers of the text renderer: the byte 0xA7 and a letter.
const char* const GREEN = "\xA7G";
// The letter after the byte must not be a hex digit: G, R and W end the escape, while a letter
// from A to F would be taken into it.
const char* const RED = "\xA7R";
const char* const WHITE = "\xA7W";
}  // namespace

CString CRuleDefinition::GetDisplayName() const
{
	return Localise(m_Name);
}

CNullRule::CNullRule() : CRuleDefinition("NONE", KW_none, 0, false)
{
}

// Lives outside the registry, so ClearRuleDefinitions does not delete it.
CRuleDefinition* GetNullRule()
{
	static CNullRule nullRule;
	return &nullRule;
}

// The order of the calls has to match the index given to each definition, because lookups go by
// position while OrDefinition goes by GetIndex. After ClearRuleDefinitions the registry is empty
// and can be filled again.
void RegisterRuleDefinitions()
{
	std::vector<CRuleDefinition*>& registry = GetRegistry();
	if (!registry.empty())
		return;
	registry.push_back(new CRuleDefinition("NONE", KW_none, CRule::RULE_NONE, true));
	registry.push_back(new CRuleDefinition("RULE_LIMITED_WAR", KW_limited_war, CRule::RULE_LIMITED_WAR, true));
	registry.push_back(
		new CRuleDefinition("RULE_ALLIANCE_GUARANTEE", KW_allience_wide_guarantee, CRule::RULE_ALLIANCE_GUARANTEE, true));
	// Not in the built-in keyword list yet: its id is found (or added) at run time.
	registry.push_back(new CRuleDefinition("RULE_FREE_RESOURCE_GIFTS", GetKeywordId("free_resource_gifts"),
	                                       CRule::RULE_FREE_RESOURCE_GIFTS, true));
}

CRuleDefinition* GetRuleDefinition(int index)
{
	return GetRegistry()[static_cast<size_t>(index)];
}

int GetRuleDefinitionCount()
{
	return static_cast<int>(GetRegistry().size());
}

// Rule sets still alive keep their pointers to the deleted definitions, so GetDefinition on them
// must not be used afterwards.
void ClearRuleDefinitions()
{
	std::vector<CRuleDefinition*>& registry = GetRegistry();
	for (CRuleDefinition* definition : registry)
		delete definition;
	registry.clear();
}

// Rule sets ------------------------------------------------------------------------------

CRule::CRule()
{
	// The pointers are fixed here: a set made before registration keeps the null definition even
	// once the registry is filled.
	for (int i = 0; i < RULE_COUNT; ++i)
		m_Entries[i].definition = i < GetRuleDefinitionCount() ? GetRuleDefinition(i) : GetNullRule();
}

bool CRule::GetValue(int index) const
{
	return IsIndex(index) && m_Entries[index].value;
}

void CRule::SetValue(int index, bool value)
{
	m_Entries[index].value = value;
}

void CRule::OrValue(int index, bool value)
{
	m_Entries[index].value = m_Entries[index].value || value;
}

void CRule::AndNotValue(int index, bool value)
{
	m_Entries[index].value = m_Entries[index].value && !value;
}

void CRule::AndValue(int index, bool value)
{
	m_Entries[index].value = m_Entries[index].value && value;
}

void CRule::OrDefinition(const CRuleDefinition& definition, bool value)
{
	OrValue(definition.GetIndex(), value);
}

void CRule::AndAll(bool value)
{
	for (SEntry& entry : m_Entries)
		entry.value = entry.value && value;
}

void CRule::CopyValues(const CRule& other)
{
	for (int i = 0; i < RULE_COUNT; ++i)
		m_Entries[i].value = other.m_Entries[i].value;
}

// The icon and the definition pointers stay as they are.
void CRule::Clear()
{
	for (SEntry& entry : m_Entries)
		entry.value = false;
	m_Sources.RemoveAll();
}

void CRule::MergeOr(CRule& other)
{
	for (int i = 0; i < RULE_COUNT; ++i)
		OrValue(i, other.m_Entries[i].value);
	m_Sources.AddTail(&other);
}

void CRule::MergeAnd(CRule& other)
{
	for (int i = 0; i < RULE_COUNT; ++i)
		AndValue(i, other.m_Entries[i].value);
	m_Sources.AddTail(&other);
}

// Values are not merged again from the sources that stay: if two sources both had switch 1 on,
// removing one turns it off here.
void CRule::Remove(CRule& other)
{
	for (int i = 0; i < RULE_COUNT; ++i)
		AndNotValue(i, other.m_Entries[i].value);
	m_Sources.Remove(&other);
}

void CRule::ReadToken(CReader& reader, int key)
{
	if (key == KW_icon)
	{
		if (reader.HasValue() && reader.GetValue().Is(TOKEN_OPEN_BRACE))
			reader.SkipBlock();
		else
			m_Icon = reader.GetValue().GetInt();
		return;
	}
	for (int i = 0; i < RULE_COUNT; ++i)
	{
		if (i < GetRuleDefinitionCount() && key == GetRuleDefinition(i)->GetKeyword())
		{
			bool value = false;
			if (!reader.ReadBool(value))
				value = false;
			// A repeated key overwrites the earlier value, and a malformed one turns the switch
			// off.
			m_Entries[i].value = value;
			return;
		}
	}
	MakeLogStream(__FILE__, __LINE__, LOG_ERROR)
		<< "unknown rule '" << reader.GetKey().GetString() << "' in file " << reader.GetFileName();
	// The statement's value is read; a block value still has its contents to skip.
	reader.SkipBlock();
}

CString CRule::GetName() const
{
	return CString();
}

namespace
{
const char* Colour(const CRuleDefinition& definition, bool value)
{
	// Green means good for the holder: yes on a positive switch or no on one that is not.
	return definition.IsPositive() == value ? GREEN : RED;
}
}  // namespace

CString CRule::GetDescription() const
{
	CString text;
	for (int i = 0; i < RULE_COUNT; ++i)
	{
		if (!m_Entries[i].value)
			continue;
		if (!text.IsEmpty())
			text += "\n";
		const CRuleDefinition& definition =
			i < GetRuleDefinitionCount() ? *GetRuleDefinition(i) : *GetNullRule();
		text += definition.GetDisplayName();
		text += ": ";
		text += definition.IsPositive() ? GREEN : RED;
		text += Localise("YES");
		text += WHITE;
	}
	return text;
}

CString CRule::FormatValue(int index) const
{
	const bool value = m_Entries[index].value;
	const CRuleDefinition& definition =
		index < GetRuleDefinitionCount() ? *GetRuleDefinition(index) : *GetNullRule();
	CString text = GetName();
	text += ": ";
	text += Colour(definition, value);
	text += Localise(value ? "YES" : "NO");
	text += WHITE;
	return text;
}

// Recurses through the sources, so they must not form a cycle. A newline is added only if the
// previous source wrote something: with sources on, off, on the result is two lines, not three. If
// the last source writes nothing a newline stays at the end, hence the Trim on nested texts.
CString CRule::FormatSources(int index) const
{
	CString text;
	if (m_Sources.IsEmpty() && m_Entries[index].value)
		text = FormatValue(index);
	bool first = true;
	int lengthAtSeparator = 0;
	for (const CRule* source : m_Sources)
	{
		if (first ? !text.IsEmpty() : text.GetLength() > lengthAtSeparator)
			text += "\n";
		lengthAtSeparator = text.GetLength();
		first = false;
		text += source->FormatSources(index).Trim();
	}
	return text;
}
