#pragma once
// "execute_rebel_acceptance_command": a country gives in to the demands of one of its
// rebel factions. The politics screen's confirmation builds it from its event scope (the
// accepting country and the rebel faction's identity) and posts it; every machine
// announces the acceptance and stamps the country's date of last acceptance. The command
// moves no province and changes no faction.
//
//     execute_rebel_acceptance_command = { tickstamp = 0 istargetasynchronous = no identity = 0
//         scope = { country = "FRA" rebel_faction = { id = 3 type = 39 } seed = 1234 } }
//
// The announcement is "REBELACCEPTANCEUS" on the machine whose player plays the country,
// "REBELACCEPTANCEOTHER" elsewhere, with "COUNTRY" (the tag) and "REBELS" (the faction's
// name). It carries no reply: no button of its pop-up calls back into the command.

#include "commands/commandauthority.h"
#include "country/countrytag.h"
#include "net/command.h"
#include "triggers/eventscope.h"

class CRebelFaction;

class CExecuteRebelAcceptanceCommand : public TCommand<CExecuteRebelAcceptanceCommand, "execute_rebel_acceptance_command">
{
public:
	// The copy that Clone makes.
	CExecuteRebelAcceptanceCommand(const CExecuteRebelAcceptanceCommand& other);
	CExecuteRebelAcceptanceCommand();
	// Copies the scope (its generator goes on from the same state).
	explicit CExecuteRebelAcceptanceCommand(const CEventScope& scope);
	CExecuteRebelAcceptanceCommand& operator=(const CExecuteRebelAcceptanceCommand&) = delete;

	// The base fields, then "scope".
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	bool IsKept() const override { return false; }
	// The scope names a country, its rebel faction identity names a rebel faction, and the
	// sender plays the country.
	bool IsValid() const override;
	void Execute() override;

	const CCountryTag& GetActingCountry() const { return m_Scope._Country; }
	const CEventScope& GetScope() const { return m_Scope; }

private:
	// The faction the scope names; null when the identity names no rebel faction.
	CRebelFaction* FindFaction() const;

	CEventScope m_Scope;
};

// Registers the command's prototype (RegisterCommandPrototypes calls it).
void RegisterRebelCommandPrototypes();
