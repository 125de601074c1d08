/*
 * Sets one number, a priority or a mission, in the actor's record of its spies in the target. The
 * base class writes, reads and checks the command; each subclass supplies the key and the highest
 * value, then applies the number in Execute. The record is looked up afresh by IsValid and by
 * Execute.
 */
#include "commands/espionagecommands.h"

#include "commands/commandauthority.h"
#include "country/country.h"
#include "country/countryenvironment.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "politics/spypresence.h"

CSpyCommand::CSpyCommand(int typeId, const CCountryTag& actor, const CCountryTag& target, int value)
	: CCommand(typeId, false, 0, 0), m_Actor(actor), m_Target(target), m_Value(value)
{
}

void CSpyCommand::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	writer.WriteInt(GetOrAddKeywordId(GetValueKey()), m_Value);
	// Countries travel as tag text, not as database indices, and ReadToken turns the text back
	// into a tag.
	writer.WriteString(KW_actor, CString(m_Actor.GetTag()));
	writer.WriteString(KW_target, CString(m_Target.GetTag()));
}

void CSpyCommand::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, GetValueKey()))
		reader.ReadInt(m_Value);
	else if (reader.IsKey(key, "actor") || reader.IsKey(key, "target"))
	{
		// One branch reads both tags; the key decides which member takes the result.
		CString text;
		reader.ReadString(text);
		(reader.IsKey(key, "actor") ? m_Actor : m_Target) = CCountryDataBase::GetInstance().FindTag(text);
	}
	else
		CCommand::ReadToken(reader, key);
}

// The target's index selects the record, so an empty target is stopped before it is used as one.
// An actor without a country also gives null.
CSpyPresence* CSpyCommand::FindPresence() const
{
	const CCountry* actor = m_Actor.IsNull() ? nullptr : m_Actor.GetCountry();
	return actor != nullptr && !m_Target.IsNull() ? actor->GetSpyPresence(m_Target.GetIndex()) : nullptr;
}

bool CSpyCommand::IsValid() const
{
	// The value indexes tables of missions and priorities later on: out of range, it is
	// refused here rather than stored.
	return !m_Actor.IsNull() && !m_Target.IsNull() && m_Value >= 0 && m_Value <= GetMaximum() &&
	       FindPresence() != nullptr && IsSentFor(*this, m_Actor);
}

// ---------------------------------------------------------------------------------------

CChangeSpyPriority::CChangeSpyPriority() : TCommand(CCountryTag(), CCountryTag(), 0)
{
}

CChangeSpyPriority::CChangeSpyPriority(const CCountryTag& actor, const CCountryTag& target, int priority)
	: TCommand(actor, target, priority)
{
}

int CChangeSpyPriority::GetMaximum() const
{
	return CSpyPresence::MAX_SPY_PRIORITY;
}

void CChangeSpyPriority::Execute()
{
	if (CSpyPresence* presence = FindPresence())
		presence->SetPriority(m_Value);
}

// ---------------------------------------------------------------------------------------

CChangeSpyMission::CChangeSpyMission() : TCommand(CCountryTag(), CCountryTag(), 0)
{
}

CChangeSpyMission::CChangeSpyMission(const CCountryTag& actor, const CCountryTag& target, int mission)
	: TCommand(actor, target, mission)
{
}

int CChangeSpyMission::GetMaximum() const
{
	// GetMaximum is inclusive while SPYMISSION_MAX lies one past the last mission: with missions 0
	// to 13 this gives 13.
	return SPYMISSION_MAX - 1;
}

void CChangeSpyMission::Execute()
{
	// The date is the game's own, passed along because the record keeps when the mission changed.
	if (CSpyPresence* presence = FindPresence())
		presence->ChangeMission(m_Value, GetCountryEnvironment().GetCurrentDate());
}

void RegisterEspionageCommandPrototypes()
{
	RegisterCommandPrototype(new CChangeSpyPriority());
	RegisterCommandPrototype(new CChangeSpyMission());
}
