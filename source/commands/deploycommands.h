#pragma once
// The commands that put a unit on the map: an empty army, navy or air unit made at once
// in a province ("create_unit"), and a finished unit or building of the deployment
// queue placed in a province or next to a unit ("deploy_unit"). Both act for the
// country named; a command from a machine that does not play it is refused.
//
//     create_unit = { tickstamp = 65535 istargetasynchronous = no identity = 0
//         country = "GER" province = 7 id = { id = 40 type = 4713 } type = 0 base = -1 }

#include "commands/countrycommand.h"
#include "core/id.h"

class CDeployment;
class CUnit;

class CCreateUnitCommand : public TCommand<CCreateUnitCommand, "create_unit", CCountryCommand>
{
public:
	static constexpr int ARMY = 0;
	static constexpr int NAVY = 1;
	static constexpr int AIR = 2;

	CCreateUnitCommand();
	// base: the province whose naval (navy) or air base (air unit) the unit joins; -1 none.
	CCreateUnitCommand(const CCountryTag& country, const CID& id, int province, int type, bool clientOnly, int base);

	// Base, "country", "province", "id", "type", "client_only" (when set), "base".
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// A type of 0, 1 or 2, a province of the game, a base of the game or none, an id not
	// taken yet.
	bool IsValid() const override;
	// Makes the unit, names it and places it; a client-only creation does nothing in a
	// networked game.
	void Execute() override;

	const CID& GetId() const { return m_Id; }

private:
	int m_Province = -1;
	int m_Base = -1;
	CID m_Id;
	int m_Type = ARMY;
	bool m_ClientOnly = false;
};

class CDeployUnitCommand : public TCommand<CDeployUnitCommand, "deploy_unit", CCountryCommand>
{
public:
	CDeployUnitCommand();
	// target: a unit to deploy next to, or the null id for a placement in the location.
	CDeployUnitCommand(const CCountryTag& country, const CID& deployment, const CID& target, int location);

	// Base, "country", "id", "target", "location".
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// The deployment is in the country's queue; a target unit, when named, is the
	// country's; the location is a province of the game (not 0 without a target).
	bool IsValid() const override;
	// Next to the target unit (a unit deployment), else in the location where the entry
	// may be placed.
	void Execute() override;

	const CID& GetDeploymentId() const { return m_Deployment; }
	const CID& GetTargetId() const { return m_Target; }
	int GetLocation() const { return m_Location; }

private:
	CDeployment* FindDeployment() const;
	CUnit* FindTarget() const;

	CID m_Deployment;
	CID m_Target;
	int m_Location = 0;
};

// Registers the prototypes (RegisterCommandPrototypes calls it).
void RegisterDeployCommandPrototypes();
