/*
 * Reads an event and its options from script, runs their effects and finds events by id. The
 * reader hands each key to ReadToken, which fills a member or passes the nested block on to the
 * member's own reader. Options are kept in script order, and that position is the index
 * ExecuteOption and GetOptionDescription take, with a negative index standing for the immediate
 * effect.
 */
#include "events/event.h"

#include "files/reader.h"
#include "triggers/eventscope.h"

#include <cstdlib>

namespace
{
// Whether the statement's value is the word "yes" (a block value is passed over).
bool ReadYes(CReader& reader)
{
	CString text;
	return reader.ReadString(text) && text == "yes";
}

// The leading integer of the value, clamped to the range of an int.
int32_t ReadNumber(CReader& reader)
{
	CString text;
	if (!reader.ReadString(text))
		return 0;
	// strtoll stops at the ends of its own range, so even an overlong number reaches the clamps
	// below with the right sign. A text without leading digits gives 0.
	const long long value = std::strtoll(text.GetCharPtr(), nullptr, 10);
	if (value > INT32_MAX)
		return INT32_MAX;
	if (value < INT32_MIN)
		return INT32_MIN;
	return static_cast<int32_t>(value);
}
}  // namespace

// CEventOption -------------------------------------------------------------------------------

CEventOption::CEventOption() = default;
CEventOption::~CEventOption() = default;

// Keys other than the two named here are taken as effect statements, so a new option setting must
// be tested before the last branch.
void CEventOption::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "name"))
		reader.ReadString(m_Name);
	else if (reader.IsKey(key, "ai_chance"))
		reader.ReadObject(m_AIChance);
	else
		m_Effect.ReadToken(reader, key);
}

float CEventOption::GetAIChance(CEventScope& scope) const
{
	return m_AIChance.GetChance(scope);
}

// CEvent -------------------------------------------------------------------------------------

CEvent::CEvent() = default;

CEvent::CEvent(int32_t id) : CReferenceObject(CID(ID_TYPE, id))
{
}

// The event owns its options, which ReadToken creates with new.
CEvent::~CEvent()
{
	for (CEventOption* option : m_Options)
		delete option;
}

void CEvent::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "id"))
		SetId(CID(ID_TYPE, ReadNumber(reader)));
	else if (reader.IsKey(key, "trigger"))
		reader.ReadObject(m_Trigger);
	else if (reader.IsKey(key, "mean_time_to_happen"))
		reader.ReadObject(m_MeanTimeToHappen);
	else if (reader.IsKey(key, "immediate"))
		reader.ReadObject(m_Immediate);
	else if (reader.IsKey(key, "option"))
	{
		auto* option = new CEventOption();
		// Stored before it is read, so the destructor frees it however the reading ends.
		m_Options.push_back(option);
		reader.ReadObject(*option);
	}
	else if (reader.IsKey(key, "title"))
		reader.ReadString(m_Title);
	else if (reader.IsKey(key, "subtitle"))
		reader.ReadString(m_Subtitle);
	else if (reader.IsKey(key, "desc"))
		reader.ReadString(m_Desc);
	else if (reader.IsKey(key, "picture"))
		reader.ReadString(m_Picture);
	else if (reader.IsKey(key, "is_triggered_only"))
		m_TriggeredOnly = ReadYes(reader);
	else if (reader.IsKey(key, "major"))
		m_Major = ReadYes(reader);
	else if (reader.IsKey(key, "fire_only_once"))
		m_FireOnlyOnce = ReadYes(reader);
	else
		// Not reported; the whole value goes, so that the inside of an unknown block is
		// never read as the event's own statements.
		reader.SkipBlock();
}

void CEvent::ExecuteImmediate(CEventScope& scope) const
{
	m_Immediate.GetEffect().Execute(scope, 0);
}

// With two options, 0 and 1 run an option, -1 runs the immediate effect and 2 does nothing.
// Choosing an option does not run the immediate effect as well.
void CEvent::ExecuteOption(CEventScope& scope, int index) const
{
	if (index < 0)
		ExecuteImmediate(scope);
	else if (index < GetOptionCount())
		m_Options[static_cast<size_t>(index)]->GetEffect().Execute(scope, 0);
}

// Follows the same index rules as ExecuteOption, so text and action match; an index past the end
// gives an empty string.
CString CEvent::GetOptionDescription(const CEventScope& scope, int index) const
{
	if (index < 0)
		return m_Immediate.GetEffect().GetDescription(scope, 0, CString(), 0);
	if (index < GetOptionCount())
		return m_Options[static_cast<size_t>(index)]->GetEffect().GetDescription(scope, 0, CString(), 0);
	return CString();
}

CString CEvent::GetEffectText(const CEventScope& scope, int index) const
{
	return GetOptionDescription(scope, index).Trim();
}

CEvent* CEvent::Find(int32_t id)
{
	return Find(CID(ID_TYPE, id));
}

CEvent* CEvent::Find(const CID& id)
{
	// Ids of other types are turned away before the lookup, and the cast gives null when nothing
	// is found or the object is no event.
	if (id.GetType() != ID_TYPE)
		return nullptr;
	return dynamic_cast<CEvent*>(FindObjectById(id));
}
