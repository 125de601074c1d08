#pragma once
// Moving one brigade, ship or air wing from its unit into another, and merging several
// units of one kind that stand together into the first of them.
//
//     transfer_subunit = { unit = { id = 812 type = 41 } sub_unit = { id = 815 type = 41 } ... }
//     merge_units = { unit = { id = 812 type = 41 } unit = { id = 820 type = 41 } ... }
//
// "client_only" (a key no maker of the command sets) would have the hosting machine skip
// a transfer that every other machine carries out: a transfer carrying it is refused on
// every machine instead.

#include "commands/unitcommands.h"
#include "core/id.h"
#include "core/list.h"

// "transfer_subunit": the sub-unit ("sub_unit") leaves its unit for the unit "unit".
class CTransferSubUnitCommand : public TCommand<CTransferSubUnitCommand, "transfer_subunit", CSubUnitCommand>
{
public:
	CTransferSubUnitCommand();
	CTransferSubUnitCommand(int targetIdType, int targetIdNumber, const CSubUnit* subUnit, bool clientOnly);
	// "unit", "sub_unit" and a line break, "client_only" = yes when set, then the base.
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// The sub-unit exists, the sender acts for its owner, and "client_only" is not set;
	// the target is judged when the command runs.
	bool IsValid() const override;
	void Execute() override;

	const CID& GetTargetId() const { return m_Target; }
	bool IsClientOnly() const { return m_ClientOnly; }

private:
	CID m_Target;
	bool m_ClientOnly = false;
};

// "merge_units": every later unit of the list goes into the first.
class CMergeCommand : public TCommand<CMergeCommand, "merge_units">
{
public:
	CMergeCommand();
	explicit CMergeCommand(const CList<CUnit*>& units);
	// One "unit" id block and a line break per unit, in list order, then the base.
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	bool IsKept() const override { return false; }
	// Every unit exists, none is named twice, all belong to the country the sender acts
	// for, and that country may merge them (two or more idle divisions, fleets or air
	// units of one level in one place; divisions within the brigade limit).
	bool IsValid() const override;
	void Execute() override;

	const std::vector<CUnitReference>& GetUnits() const { return m_Units; }
	// The owner of the last unit of the list (the empty tag when it is gone).
	CCountryTag GetActingCountry() const;

private:
	std::vector<CUnitReference> m_Units;
};

// Registers one prototype of each command above (RegisterCommandPrototypes calls it).
void RegisterTransferCommandPrototypes();
