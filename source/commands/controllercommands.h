#pragma once
// Who plays which country, the same on every machine:
//
//   "set_controller"        machineid, country, other (the country given up, when any)
//   "clear_all_controllers" (no fields): every country to the computer
//
// Each machine works out for itself whether the player is local (controller kind 1) or
// remote (kind 2). Both are kept, so that a machine that joins later replays them.
//   "share_country"         machineid: the machine whose player may join the sender's
//                           country (-2: any machine's, -1: nobody's)
//
// The host gives any player any country; only the host clears every controller. A guest
// moves only its own player, and only while the game is set up (no hour has run since it
// was entered) or paused: onto a country no human plays, or one whose human players have
// all agreed ("share_country"); the agreements naming it are spent when it moves. Every
// machine judges by the same players, so every machine refuses the same commands, each
// with an error line. All three are kept: a machine that joins later replays them.

#include "country/countrytag.h"
#include "net/command.h"

class CSetCountryControllerCommand : public TCommand<CSetCountryControllerCommand, "set_controller">
{
public:
	CSetCountryControllerCommand(const CCountryTag& country = CCountryTag(), const CCountryTag& previous = CCountryTag(),
	                             int machineId = -1);
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	void Execute() override;
	bool IsKept() const override { return true; }
	// A country, a player record for the machine ("Attempted to assign " ... otherwise,
	// before anything changes), and a sender allowed as above.
	bool IsValid() const override;

	CCountryTag GetActingCountry() const { return m_Country; }
	const CCountryTag& GetPrevious() const { return m_Previous; }
	int GetMachineId() const { return m_MachineId; }

private:
	CCountryTag m_Country;
	CCountryTag m_Previous;
	int m_MachineId;
};

class CClearAllControllersCommand : public TCommand<CClearAllControllersCommand, "clear_all_controllers">
{
public:
	CClearAllControllersCommand();
	void Execute() override;
	bool IsKept() const override { return true; }
	bool IsValid() const override;
};

// A player's agreement that another machine's player (or anyone's) joins the country it
// plays. It lasts until the player agrees otherwise, that machine's player moves, or every
// controller is cleared.
class CShareCountryCommand : public TCommand<CShareCountryCommand, "share_country">
{
public:
	explicit CShareCountryCommand(int machineId = -1);
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	void Execute() override;
	bool IsKept() const override { return true; }
	// The agreeing machine has a player, and the machine named is one (or any, or none).
	bool IsValid() const override;

	int GetMachineId() const { return m_MachineId; }
	// The machine whose player agrees: the sender, or this machine for a command made here.
	int GetAgreeingMachine() const;

private:
	int m_MachineId;
};

void RegisterControllerCommandPrototypes();
