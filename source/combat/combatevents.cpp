/*
 * Builds the list of combat events from a reader and looks them up by index or name. Load creates
 * each event from its key, then lets it read its own block. A lookup that finds nothing yields the
 * shared null event, so callers need no null check.
 */
#include "combat/combatevents.h"

#include "files/keywords.h"
#include "files/reader.h"
#include "log/logstream.h"

CCombatEvent::CCombatEvent(const CString& name, int index)
	: m_Name(name), m_LocalisedName(name), m_KeywordId(GetOrAddKeywordId(name)), m_Index(index)
{
}

void CCombatEvent::ReadToken(CReader& reader, int key)
{
	// The file is small and read once: the keys are matched by their text.
	const CString& text = reader.GetKey().GetString();
	if (text == "attacker")
		reader.ReadFixedPoint(m_Attacker);
	else if (text == "defender")
		reader.ReadFixedPoint(m_Defender);
	else if (text == "combat_width")
		reader.ReadFixedPoint(m_CombatWidth);
	else if (text == "movement_speed")
		reader.ReadFixedPoint(m_MovementSpeed);
	else if (text == "is_attacker")
		reader.ReadBool(m_FavoursAttacker);
	else
		CPersistent::ReadToken(reader, key);
}

CString CCombatEvent::GetTooltip() const
{
	return CString();
}

CNullCombatEvent::CNullCombatEvent() : CCombatEvent("nullCombatEvent", 0)
{
}

const CCombatEvent& GetNullCombatEvent()
{
	static const CNullCombatEvent event;
	return event;
}

CCombatEventDataBase& CCombatEventDataBase::GetInstance()
{
	static CCombatEventDataBase database;
	return database;
}

void CCombatEventDataBase::Load(CReader& reader)
{
	// Destroys the old events: references to them from earlier lookups dangle after this.
	m_Events.clear();
	while (reader.ReadNext())
	{
		const CString name = reader.GetKey().GetString();
		// GetCount() includes the null event, so with two events stored the next gets index 3.
		auto event = std::make_unique<CCombatEvent>(name, GetCount());
		if (!reader.EnterBlock())
		{
			LOG_STREAM(LOG_ERROR) << "Combat event '" << name << "' is no block in " << reader.GetFileName() << ":"
			                      << reader.GetLineNumber() << "\n";
			// The skipped event's index goes to the next good one, leaving no gaps.
			continue;
		}
		event->ReadBlock(reader);
		m_Events.push_back(std::move(event));
	}
}

const CCombatEvent& CCombatEventDataBase::GetByIndex(int index) const
{
	if (index < 1 || index >= GetCount())
		return GetNullCombatEvent();
	// Index 1 is slot 0; with three events, 3 is the last valid index.
	return *m_Events[static_cast<size_t>(index - 1)];
}

const CCombatEvent& CCombatEventDataBase::FindByName(const CString& name) const
{
	// Tests before decrementing, so an empty list ends the walk at once.
	for (size_t at = m_Events.size(); at-- > 0;)
		if (m_Events[at]->GetKey() == name)
			return *m_Events[at];
	return GetNullCombatEvent();
}
