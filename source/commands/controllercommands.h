#pragma once
// Who plays which country, the same on every machine:
//
//   "set_controller"        machineid, country, other (the country given up, when any)
//   "clear_all_controllers" (no fields): every country to the computer
//
// Each machine works out for itself whether the player is local (controller kind 1) or
// remote (kind 2). Both are kept, so that a machine that joins later replays them.
// A country is taken by the host for anyone, or by a machine for its own player; only
// the host clears every controller.

#include "country/countrytag.h"
#include "net/command.h"

class CSetCountryControllerCommand : public CCommand
{
public:
	CSetCountryControllerCommand(const CCountryTag& country = CCountryTag(), const CCountryTag& previous = CCountryTag(),
	                             int machineId = -1);
	static int GetTypeId();
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	void Execute() override;
	int GetType() const override { return GetTypeId(); }
	bool IsKept() const override { return true; }
	CCommand* Clone(const CString& issuer) const override;
	// A country, a player record for the machine ("Attempted to assign " ... otherwise,
	// before anything changes), from the host or from that machine.
	bool IsValid() const override;

	CCountryTag GetActingCountry() const { return m_Country; }
	const CCountryTag& GetPrevious() const { return m_Previous; }
	int GetMachineId() const { return m_MachineId; }

private:
	CSetCountryControllerCommand(const CSetCountryControllerCommand&) = default;
	CCountryTag m_Country;
	CCountryTag m_Previous;
	int m_MachineId;
};

class CClearAllControllersCommand : public CCommand
{
public:
	CClearAllControllersCommand();
	static int GetTypeId();
	void Execute() override;
	int GetType() const override { return GetTypeId(); }
	bool IsKept() const override { return true; }
	CCommand* Clone(const CString& issuer) const override;
	bool IsValid() const override;

private:
	CClearAllControllersCommand(const CClearAllControllersCommand&) = default;
};

void RegisterControllerCommandPrototypes();
