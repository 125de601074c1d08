#pragma once
// The commands that edit the theatres a country's computer strategy divides the map
// into, and the one that replaces the brigade list of a division template. Like every
// command they go through the session, so that every machine carries them out at the
// same point of the stream; a command stamped by a host as sent by a machine that does
// not play the country is refused.
//
// The three theatre commands write their own fields first and the base fields last:
//
//     alter_theatre_command = { id = { id = 3 type = 45 } theatre = { id = ... provinces = { 10 11 } ... }
//                               tickstamp = 0 istargetasynchronous = no identity = 0 }
//     add_theatre_command = { country = "GER" theatre = { ... } tickstamp = 0 ... }
//     remove_theatre_command = { id = { id = 3 type = 45 } country = "GER" tickstamp = 0 ... }
//     change_template = { tickstamp = 0 ... country = "GER" index = 2 which = { infantry_brigade armor_brigade } }
//
// A theatre a command carries is detached (CTheatre::DETACHED): reading it stamps no
// province, so a command that is refused leaves the map as it was.

#include "commands/commandauthority.h"
#include "commands/countrycommand.h"
#include "core/id.h"
#include "country/countrytag.h"
#include "map/theatre.h"
#include "net/command.h"
#include "units/divisiontemplate.h"

#include <memory>

// "alter_theatre_command": the theatre with the target identity takes over the carried
// theatre's lists, hot flag and fronts; it keeps its identity, HQ unit and country.
class CAlterTheatreCommand : public TCommand<CAlterTheatreCommand, "alter_theatre_command">
{
public:
	// The copy that Clone makes.
	CAlterTheatreCommand(const CAlterTheatreCommand& other);
	CAlterTheatreCommand();
	// Copies the theatre.
	CAlterTheatreCommand(const CID& target, const CTheatre& theatre);
	CAlterTheatreCommand& operator=(const CAlterTheatreCommand&) = delete;

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	bool IsKept() const override { return false; }
	// The identity is not the empty one and names a theatre; the sender plays that
	// theatre's country.
	bool IsValid() const override;
	void Execute() override;

	// The country of the target theatre; the empty tag when the identity names none.
	CCountryTag GetActingCountry() const;
	const CID& GetTarget() const { return m_Target; }
	const CTheatre& GetTheatre() const { return m_Theatre; }

private:
	CTheatre* FindTarget() const;

	CID m_Target;
	CTheatre m_Theatre{CTheatre::DETACHED};
};

// "add_theatre_command": a new theatre joins the end of the country's theatre list. The
// command owns the theatre it made or read until Execute hands it to the country.
class CAddTheatreCommand : public TCommand<CAddTheatreCommand, "add_theatre_command">
{
public:
	CAddTheatreCommand();
	// Takes the theatre (detached, or made with the DETACHED constructor).
	CAddTheatreCommand(const CCountryTag& country, std::unique_ptr<CTheatre> theatre);
	// A copy with a copy of the theatre, so that each command owns its own (Clone).
	CAddTheatreCommand(const CAddTheatreCommand& other);
	CAddTheatreCommand& operator=(const CAddTheatreCommand&) = delete;
	~CAddTheatreCommand() override;

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	bool IsKept() const override { return false; }
	// A theatre is held, the country is a country of the game other than the rebels, and
	// the sender plays it.
	bool IsValid() const override;
	// The theatre registers under the identity it carries, or under a fresh one when that
	// identity is empty or taken, and the country's list owns it from then on.
	void Execute() override;
	const CCountryTag& GetActingCountry() const { return m_Country; }
	// Null when none is held; after Execute, the theatre the country now owns.
	const CTheatre* GetTheatre() const { return m_pTheatre; }

private:
	CCountryTag m_Country;
	CTheatre* m_pTheatre = nullptr;
	bool m_Owned = false;
};

// "remove_theatre_command": the country's theatre with the identity leaves its list and is
// destroyed. An identity that names no theatre of that country changes nothing.
class CRemoveTheatreCommand : public TCommand<CRemoveTheatreCommand, "remove_theatre_command">
{
public:
	CRemoveTheatreCommand();
	CRemoveTheatreCommand(const CCountryTag& country, const CID& theatre);

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	bool IsKept() const override { return false; }
	// The identity names a registered object, the country is not the rebels', and the
	// sender plays the country.
	bool IsValid() const override;
	void Execute() override;

	const CCountryTag& GetActingCountry() const { return m_Country; }
	const CID& GetTheatreId() const { return m_Theatre; }

private:
	CCountryTag m_Country;
	CID m_Theatre;
};

// "change_template": the country's division template at the index takes over the carried
// template's brigade list, and its name when the carried name is longer than one
// character (a read command carries no name, so on every machine only the list changes).
class CChangeTemplateCommand : public TCommand<CChangeTemplateCommand, "change_template", CCountryCommand>
{
public:
	CChangeTemplateCommand();
	// Copies the template's name and list.
	CChangeTemplateCommand(const CCountryTag& country, int index, const CDivisionTemplate& divisionTemplate);

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// A command made here always passes; a stamped one must come from the country's
	// machine. An index outside the country's templates changes nothing.
	bool IsValid() const override;
	void Execute() override;

	int GetIndex() const { return m_Index; }
	const CDivisionTemplate& GetTemplate() const { return m_Template; }

private:
	int m_Index = 0;
	CDivisionTemplate m_Template;
};

// Registers one prototype of each command above (RegisterCommandPrototypes calls it).
void RegisterTheatreCommandPrototypes();
