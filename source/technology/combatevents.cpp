/*
 * Reads combat events from a file, keeps them by index and by name, and writes their tooltip
 * lines. Load creates each event under the next free index, enters it in both lookups and then
 * lets the event read its own block through ReadToken. A lookup that finds nothing answers the
 * shared null event, so callers get a reference they can use without a check. The database is one
 * instance made on first use, and Clear puts it back to the null event alone.
 */
#include "technology/combatevents.h"

#include "defs/playertext.h"
#include "defs/settings.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/token.h"
#include "log/logstream.h"
#include "text/localisedtext.h"

namespace
{
using PlayerText::Localise;
CCombatEventDataBase* s_pInstance = nullptr;

// One tooltip line of a value: "<label>: " then green with "+" above 0, red otherwise.
void AddTooltipLine(CString& text, const char* label, const CFixedPoint& value, bool percent)
{
	// A value of 0 has no effect and gets no line. Otherwise 0.25 as a percentage shows as "+25%"
	// in green.
	if (value == CFixedPoint())
		return;
	text += Localise(CString(label)) + ": " + (value > CFixedPoint() ? "\xA7G+" : "\xA7R");
	if (percent)
		text += CString(value * CFixedPoint(100), 0) + "%";
	else
		text += CString(value, 0);
	text += "\xA7W\n";
}
}  // namespace

CCombatEvent::CCombatEvent(const CString& name, int index)
	: m_Name(name), m_LocalisedName(Localise(name)), m_KeywordId(GetOrAddKeywordId(name)), m_Index(index)
{
}

void CCombatEvent::ReadToken(CReader& reader, int key)
{
	(void)key;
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
	{
		CString value;
		reader.ReadString(value);
		// Anything but "yes" counts as no, so the last such statement in a block decides.
		m_FavoursAttacker = value == "yes";
	}
	else
	{
		LOG_STREAM(LOG_ERROR) << "Unknown combat event effect '" << text << "'.\n";
		reader.SkipBlock();
	}
}

CString CCombatEvent::GetTooltip() const
{
	CString text;
	AddTooltipLine(text, "COMEV_COMBATWIDTH", m_CombatWidth, false);
	AddTooltipLine(text, "COMEV_ATTACKER", m_Attacker, true);
	AddTooltipLine(text, "COMEV_DEFENDER", m_Defender, true);
	AddTooltipLine(text, "COMEV_MOVEMENTSPEED", m_MovementSpeed, true);
	return text;
}

CNullCombatEvent::CNullCombatEvent() : CCombatEvent("nullCombatEvent", 0)
{
}

const CCombatEvent& GetNullCombatEvent()
{
	static const CNullCombatEvent event;
	return event;
}

CCombatEventDataBase::CCombatEventDataBase()
{
	Clear();
}

CCombatEventDataBase::~CCombatEventDataBase() = default;

CCombatEventDataBase& CCombatEventDataBase::GetInstance()
{
	if (s_pInstance == nullptr)
		s_pInstance = new CCombatEventDataBase();
	return *s_pInstance;
}

void CCombatEventDataBase::Destroy()
{
	// The pointer must go back to null, or the next GetInstance would answer the deleted database
	// instead of making a new one.
	delete s_pInstance;
	s_pInstance = nullptr;
}

void CCombatEventDataBase::Clear()
{
	m_Index.Clear();
	m_Events.clear();
	m_Owned.clear();
	const CCombatEvent& null = GetNullCombatEvent();
	// The null event takes index 0 before anything is loaded, which is why GetCount() gives the
	// first event of a file index 1.
	m_Events.push_back(&null);
	m_Index.Add(&null);
}

void CCombatEventDataBase::Load(CReader& reader)
{
	Clear();
	while (reader.ReadNext())
	{
		const CString name = reader.GetKey().GetString();
		if (!reader.EnterBlock())
		{
			// An event is a block of values; anything else names no event.
			LOG_STREAM(LOG_ERROR) << "Combat event '" << name << "' is no block in " << reader.GetFileName() << ":"
			                      << reader.GetLineNumber() << "\n";
			continue;
		}
		// The events are held by pointer, so their addresses in m_Events and m_Index stay good
		// while m_Owned grows.
		m_Owned.push_back(std::make_unique<CCombatEvent>(name, GetCount()));
		CCombatEvent& event = *m_Owned.back();
		m_Events.push_back(&event);
		m_Index.Add(&event);
		event.ReadBlock(reader);
	}
	for (const CCombatEvent* event : m_Events)
		LOG_STREAM(LOG_SETUP) << "CombatEvent #" << event->GetIndex() << " tag = " << event->GetKey()
		                      << " name = " << event->GetName() << "\n";
}

const CCombatEvent& CCombatEventDataBase::GetByIndex(int index) const
{
	if (index < 0 || index >= GetCount())
		return GetNullCombatEvent();
	return *m_Events[static_cast<size_t>(index)];
}

const CCombatEvent& CCombatEventDataBase::FindByName(const CString& name) const
{
	const CCombatEvent* event = m_Index.Find(name);
	return event != nullptr ? *event : GetNullCombatEvent();
}
