#pragma once
// The commands by which armies board fleets and transport planes and leave them again,
// made by the unit panel's buttons and by the computer player. They name their units by
// number and find them again before they are checked and carried out; only the machine
// of the player of the army's country (or the host, for a country no player plays) may
// send them.
//
//     load_unit = { unit = { id = 812 type = 41 } navy = { id = 815 type = 41 } ... }
//     unload_unit = { unit = { id = 812 type = 41 } ... }
//     load_on_plane = { unit = { id = 812 type = 41 } air = { id = 820 type = 41 } ... }
//     unload_from_plane = { unit = { id = 812 type = 41 } ... }

#include "commands/unitcommands.h"
#include "units/unitreference.h"

class CArmy;

// A unit command with a second unit (the carrying fleet or air group) under its own key,
// written after the unit and before the base fields.
class CCarrierUnitCommand : public CUnitCommand
{
public:
	CCarrierUnitCommand(int typeId, int carrierKey, const CUnit* unit, const CUnit* carrier);

	void ReadToken(CReader& reader, int key) override;
	// The carrier in the running game; null when it is gone or the id names no unit.
	CUnit* FindCarrier() const { return m_Carrier.Get(); }
	const CID& GetCarrierId() const { return m_Carrier.GetId(); }

protected:
	CCarrierUnitCommand(const CCarrierUnitCommand& other) = default;
	void WriteFields(CWriter& writer) const override;
	// The army and the carrier, both in play, and the sender may act for the army.
	bool FindBoth(CArmy*& army, CUnit*& carrier) const;

private:
	int m_CarrierKey;
	CUnitReference m_Carrier;
};

// "load_unit": the army boards the fleet. Valid when the fleet can take it: same owner,
// neither fighting, moving nor retreating, and room for the army's transport weight.
class CLoadArmyCommand : public TCommand<CLoadArmyCommand, "load_unit", CCarrierUnitCommand>
{
public:
	CLoadArmyCommand();
	CLoadArmyCommand(const CUnit* army, const CUnit* fleet);

	bool IsValid() const override;
	void Execute() override;
};

// "unload_unit": the army goes ashore where the fleet stands. Valid for an army aboard a
// fleet in a land province.
class CUnloadArmyCommand : public TCommand<CUnloadArmyCommand, "unload_unit", CUnitCommand>
{
public:
	CUnloadArmyCommand();
	explicit CUnloadArmyCommand(const CUnit* army);

	bool IsValid() const override;
	void Execute() override;
};

// "load_on_plane": paratroops board an air group standing at its airfield. Valid when the
// air group can carry the army (CUnit::CanParadrop: an air base of size 1 at least, every
// sub-unit able to jump with enough organisation, room for the army's weight).
class CLoadOnPlaneCommand : public TCommand<CLoadOnPlaneCommand, "load_on_plane", CCarrierUnitCommand>
{
public:
	CLoadOnPlaneCommand();
	CLoadOnPlaneCommand(const CUnit* army, const CUnit* air);

	bool IsValid() const override;
	void Execute() override;
};

// "unload_from_plane": the army leaves the air group that carries it, at its airfield.
class CUnloadFromPlaneCommand : public TCommand<CUnloadFromPlaneCommand, "unload_from_plane", CUnitCommand>
{
public:
	CUnloadFromPlaneCommand();
	explicit CUnloadFromPlaneCommand(const CUnit* army);

	bool IsValid() const override;
	void Execute() override;
};

// Registers one prototype of each command above (RegisterCommandPrototypes calls it).
void RegisterTransportCommandPrototypes();
