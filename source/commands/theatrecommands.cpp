/*
 * Carries changes to a country's theatres and saved division templates through the command stream.
 * A command is built from live objects or filled key by key from a reader, judged by IsValid, and
 * then run by Execute. Targets are held as identities, country tags or an index and looked up
 * again at each step, because the game may have changed in between. Execute therefore repeats the
 * lookups and returns without a change when one fails, while the test of the sender stays in
 * IsValid. An added theatre passes from the command to the country's list, and a removed one
 * leaves that list before it is destroyed.
 */
#include "commands/theatrecommands.h"
#include "commands/countrycommand.h"

#include "country/country.h"
#include "files/keywords.h"
#include "files/keywordtext.h"
#include "files/reader.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"

namespace
{
void WriteTag(CWriter& writer, const CCountryTag& tag)
{
	writer.WriteString(GetOrAddKeywordId("country"), CString(tag.GetTag()));
}

// The theatre registered under the identity; null for the empty identity or an object of
// another kind.
CTheatre* FindTheatre(const CID& id)
{
	// The cast gives null both for an identity nobody holds and for an object that is not a
	// theatre, so callers need a single null test.
	return id.IsNull() ? nullptr : dynamic_cast<CTheatre*>(FindObjectById(id));
}
}  // namespace

// Alter -----------------------------------------------------------------------------------------

CAlterTheatreCommand::CAlterTheatreCommand() : TCommand()
{
}

CAlterTheatreCommand::CAlterTheatreCommand(const CID& target, const CTheatre& theatre)
	: TCommand(), m_Target(target), m_Theatre(theatre)
{
}

CAlterTheatreCommand::CAlterTheatreCommand(const CAlterTheatreCommand& other)
	: TCommand(other), m_Target(other.m_Target), m_Theatre(other.m_Theatre)
{
}

void CAlterTheatreCommand::Write(CWriter& writer) const
{
	writer.WriteId(GetOrAddKeywordId("id"), m_Target);
	writer.WriteKeyedObject(GetOrAddKeywordId("theatre"), m_Theatre);
	CCommand::Write(writer);
}

// Fields are recognised by key and not by position. What is not a key of this command goes to the
// base, which reads back the fields its own Write added.
void CAlterTheatreCommand::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "id"))
		reader.ReadId(m_Target);
	else if (reader.IsKey(key, "theatre"))
		reader.ReadObject(m_Theatre);
	else
		CCommand::ReadToken(reader, key);
}

CTheatre* CAlterTheatreCommand::FindTarget() const
{
	CTheatre* theatre = FindTheatre(m_Target);
	// Only a theatre of the game: a carried copy is never registered.
	return theatre != nullptr && theatre->IsAttached() ? theatre : nullptr;
}

CCountryTag CAlterTheatreCommand::GetActingCountry() const
{
	const CTheatre* theatre = FindTarget();
	return theatre != nullptr ? theatre->GetCountry() : CCountryTag();
}

// With no target the first test already fails, so the sender is not compared with the empty tag
// that GetActingCountry would return.
bool CAlterTheatreCommand::IsValid() const
{
	return FindTarget() != nullptr && IsSentFor(*this, GetActingCountry());
}

void CAlterTheatreCommand::Execute()
{
	CTheatre* target = FindTarget();
	if (target == nullptr)
		return;
	// The priority is worked out by the strategy and not carried: the target keeps its
	// own, so that a read copy and the posted original leave the same theatre.
	const CFixedPoint priority = target->GetPriority();
	// CopyFrom comes between reading the priority and setting it again; read any later, the
	// carried theatre's value would be kept instead of the target's.
	target->CopyFrom(m_Theatre);
	target->SetPriority(priority);
	target->RebuildAreas();
}

// Add -------------------------------------------------------------------------------------------

CAddTheatreCommand::CAddTheatreCommand() : TCommand()
{
}

// The initialisers rely on m_pTheatre being declared before m_Owned in the class: the flag is
// worked out from the pointer already released into the command. A null theatre gives a command
// that owns nothing, which IsValid refuses.
CAddTheatreCommand::CAddTheatreCommand(const CCountryTag& country, std::unique_ptr<CTheatre> theatre)
	: TCommand(), m_Country(country), m_pTheatre(theatre.release()), m_Owned(m_pTheatre != nullptr)
{
}

// The flag follows the new pointer and is not taken from the other command, so the copy answers
// for its own theatre alone.
CAddTheatreCommand::CAddTheatreCommand(const CAddTheatreCommand& other)
	: TCommand(other), m_Country(other.m_Country),
	  m_pTheatre(other.m_pTheatre != nullptr ? new CTheatre(*other.m_pTheatre) : nullptr), m_Owned(m_pTheatre != nullptr)
{
}

// After Execute the flag is false and the theatre belongs to the country's list; deleting it here
// regardless would leave that list with a dead pointer.
CAddTheatreCommand::~CAddTheatreCommand()
{
	if (m_Owned)
		delete m_pTheatre;
}

void CAddTheatreCommand::Write(CWriter& writer) const
{
	WriteTag(writer, m_Country);
	if (m_pTheatre != nullptr)
		writer.WriteKeyedObject(GetOrAddKeywordId("theatre"), *m_pTheatre);
	CCommand::Write(writer);
}

void CAddTheatreCommand::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "country"))
		m_Country = ReadCountryTag(reader);
	else if (reader.IsKey(key, "theatre"))
	{
		// A second "theatre" replaces the first; the command keeps owning what it reads.
		if (m_Owned)
			delete m_pTheatre;
		// A fresh detached object is filled, so keys missing from the text keep the constructor's
		// values and nothing of an earlier "theatre" shows through.
		m_pTheatre = new CTheatre(CTheatre::DETACHED);
		m_Owned = true;
		reader.ReadObject(*m_pTheatre);
	}
	else
		CCommand::ReadToken(reader, key);
}

bool CAddTheatreCommand::IsValid() const
{
	// A command that has run no longer owns its theatre, so testing m_Owned as well as the pointer
	// refuses it a second time.
	return m_Owned && m_pTheatre != nullptr && !m_Country.IsRebel() && FindGameCountry(m_Country) != nullptr &&
	       IsSentFor(*this, m_Country);
}

void CAddTheatreCommand::Execute()
{
	CCountry* country = FindGameCountry(m_Country);
	if (!m_Owned || m_pTheatre == nullptr || country == nullptr || m_Country.IsRebel())
		return;
	// An identity that is empty or taken by another object gets a fresh theatre identity
	// from the game's counter, the same on every machine: two objects never share one.
	CID id = m_pTheatre->GetId();
	// The fresh identity is tested too: if 3 is taken and the counter gives 7, also taken, the
	// loop asks again and stops at the first free one.
	while (id.IsNull() || FindObjectById(id) != nullptr)
		id = NextTheatreId();
	// Identity and country are settled before Attach, so the theatre enters the game under its
	// final ones.
	m_pTheatre->SetId(id);
	m_pTheatre->SetCountry(m_Country);
	m_pTheatre->Attach();
	country->GetTheatres().AddTail(m_pTheatre);
	// Ownership ends here, but the pointer stays set so that GetTheatre can still show the added
	// theatre.
	m_Owned = false;
}

// Remove ----------------------------------------------------------------------------------------

CRemoveTheatreCommand::CRemoveTheatreCommand() : TCommand()
{
}

CRemoveTheatreCommand::CRemoveTheatreCommand(const CCountryTag& country, const CID& theatre)
	: TCommand(), m_Country(country), m_Theatre(theatre)
{
}

void CRemoveTheatreCommand::Write(CWriter& writer) const
{
	writer.WriteId(GetOrAddKeywordId("id"), m_Theatre);
	WriteTag(writer, m_Country);
	CCommand::Write(writer);
}

void CRemoveTheatreCommand::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "id"))
		reader.ReadId(m_Theatre);
	else if (reader.IsKey(key, "country"))
		m_Country = ReadCountryTag(reader);
	else
		CCommand::ReadToken(reader, key);
}

// Passing does not promise a removal: whether the object is a theatre, and one of this country's,
// is decided in Execute.
bool CRemoveTheatreCommand::IsValid() const
{
	return !m_Theatre.IsNull() && FindObjectById(m_Theatre) != nullptr && !m_Country.IsRebel() &&
	       IsSentFor(*this, m_Country);
}

void CRemoveTheatreCommand::Execute()
{
	CCountry* country = FindGameCountry(m_Country);
	CTheatre* theatre = FindTheatre(m_Theatre);
	if (country == nullptr || theatre == nullptr || m_Country.IsRebel())
		return;
	// Only a theatre of this country's list goes; the list marks the node when it is
	// being walked and drops it afterwards.
	CTheatreList& theatres = country->GetTheatres();
	if (!theatres.Contains(theatre))
		return;
	// The theatre leaves the list before it is deleted, so the list does not go on pointing at
	// freed memory.
	theatres.Remove(theatre);
	delete theatre;
}

// Division templates ------------------------------------------------------------------------------

CChangeTemplateCommand::CChangeTemplateCommand() : TCommand(CCountryTag())
{
}

// The index is stored as given; its range is tested in Execute against the templates the country
// has at that moment.
CChangeTemplateCommand::CChangeTemplateCommand(const CCountryTag& country, int index,
                                               const CDivisionTemplate& divisionTemplate)
	: TCommand(country), m_Index(index)
{
	m_Template.CopyFrom(divisionTemplate);
}

void CChangeTemplateCommand::Write(CWriter& writer) const
{
	CCountryCommand::Write(writer);
	writer.WriteInt(GetOrAddKeywordId("index"), m_Index);
	writer.WriteKeyedObject(GetOrAddKeywordId("which"), m_Template);
}

void CChangeTemplateCommand::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "index"))
		reader.ReadInt(m_Index);
	else if (reader.IsKey(key, "which"))
		reader.ReadObject(m_Template);
	else
		CCountryCommand::ReadToken(reader, key);
}

bool CChangeTemplateCommand::IsValid() const
{
	return IsSentFor(*this, m_Country);
}

void CChangeTemplateCommand::Execute()
{
	const CCountry* country = FindGameCountry(m_Country);
	if (country == nullptr)
		return;
	const std::vector<CDivisionTemplate*>& templates = country->GetSavedTemplates();
	// The tests run left to right: the range must hold before the entry is looked at, and a
	// negative index must be caught before the cast turns it into a huge one. With two templates,
	// 0 and 1 pass and 2 changes nothing.
	if (m_Index < 0 || m_Index >= static_cast<int>(templates.size()) || templates[static_cast<size_t>(m_Index)] == nullptr)
		return;
	templates[static_cast<size_t>(m_Index)]->CopyFrom(m_Template);
}

void RegisterTheatreCommandPrototypes()
{
	for (const char* text : {"alter_theatre_command", "add_theatre_command", "remove_theatre_command",
	                         "change_template", "id", "theatre", "country", "index", "which"})
		GetOrAddKeywordId(text);
	RegisterCommandPrototype(new CAlterTheatreCommand());
	RegisterCommandPrototype(new CAddTheatreCommand());
	RegisterCommandPrototype(new CRemoveTheatreCommand());
	RegisterCommandPrototype(new CChangeTemplateCommand());
}
