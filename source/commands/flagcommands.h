#pragma once
// The commands that set a country's flags and variables, rename provinces, ask allies to
// take provinces and choose a faction's victory conditions. Like every command they go
// through the session, so that every machine carries them out at the same point of the
// stream.

#include "commands/commandauthority.h"
#include "country/countrytag.h"
#include "net/command.h"

// "set_allied_objective": the requester asks the country to take the province ("active"
// = yes) or withdraws that request ("active" = no). The requester must be played by the
// machine that sent it; a province outside the map or a tag of no country of the game
// makes the command do nothing.
//
//     set_allied_objective = { country = "FRA" requester = "ENG" province = 6 active = yes ... }
class CSetAlliedObjectiveCommand : public CCommand
{
public:
	CSetAlliedObjectiveCommand();
	CSetAlliedObjectiveCommand(const CCountryTag& country, const CCountryTag& requester, int province, bool active);
	static int GetTypeId();

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	bool IsKept() const override { return false; }
	// Both countries exist, the province is one of the game's, and the sender plays the
	// requester (or is the host, or the command was made here).
	bool IsValid() const override;
	void Execute() override;
	int GetType() const override { return GetTypeId(); }
	CCommand* Clone(const CString& issuer) const override;

	const CString& GetCountryTag() const { return m_Country; }
	const CString& GetRequesterTag() const { return m_Requester; }
	int GetProvince() const { return m_Province; }
	bool IsActive() const { return m_Active; }

private:
	CSetAlliedObjectiveCommand(const CSetAlliedObjectiveCommand& other) = default;

	CString m_Country;
	CString m_Requester;
	int m_Province = 0;
	bool m_Active = false;
};

// Registers one prototype of each command above (RegisterCommandPrototypes calls it).
void RegisterFlagCommandPrototypes();
