#pragma once
// The switches of a unit (may it be reinforced, may it be upgraded, is it served first),
// the upgrade of one brigade, ship or wing to another type through production, and the
// choice of the pride of the fleet. Only the machine of the player of the unit's country
// (or the host, for a country no player plays) may send them.
//
//     toggle_reinforce = { unit = { id = 812 type = 41 } ... }
//     reinforce = { unit = { id = 812 type = 41 } unit = { id = 813 type = 41 } ... }
//     upgrade_regiment = { sub_unit = { id = 817 type = 41 } target = 3 ... }
//     make_pride = { sub_unit = { id = 830 type = 41 } ... }

#include "commands/unitcommands.h"
#include "core/fixedpoint.h"

#include <vector>

class CCountry;
class CSubUnit;
class CSubUnitDefinition;

// "toggle_reinforce", "toggle_upgrade", "toggle_prioritize": the unit's "can_reinforce",
// "can_upgrade" or "is_prioritized" flag is inverted.
class CToggleUnitFlagCommand : public CUnitCommand
{
public:
	enum EFlag
	{
		FLAG_REINFORCE,
		FLAG_UPGRADE,
		FLAG_PRIORITIZE
	};
	CToggleUnitFlagCommand(int typeId, EFlag flag, const CUnit* unit) : CUnitCommand(typeId, unit), m_Flag(flag) {}

	bool IsValid() const override { return IsUnitValid(); }
	void Execute() override;

private:
	EFlag m_Flag;
};

class CToggleReinforceCommand : public TCommand<CToggleReinforceCommand, "toggle_reinforce", CToggleUnitFlagCommand>
{
public:
	explicit CToggleReinforceCommand(const CUnit* unit = nullptr) : TCommand(FLAG_REINFORCE, unit) {}
};

class CToggleUpgradeCommand : public TCommand<CToggleUpgradeCommand, "toggle_upgrade", CToggleUnitFlagCommand>
{
public:
	explicit CToggleUpgradeCommand(const CUnit* unit = nullptr) : TCommand(FLAG_UPGRADE, unit) {}
};

class CTogglePrioritizeCommand
	: public TCommand<CTogglePrioritizeCommand, "toggle_prioritize", CToggleUnitFlagCommand>
{
public:
	explicit CTogglePrioritizeCommand(const CUnit* unit = nullptr) : TCommand(FLAG_PRIORITIZE, unit) {}
};

// "reinforce": a list of units, one "unit" statement each. Valid while the list is not
// empty and every unit exists; carrying it out changes nothing.
class CReinforceCommand : public TCommand<CReinforceCommand, "reinforce">
{
public:
	CReinforceCommand();
	explicit CReinforceCommand(const std::vector<const CUnit*>& units);

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	bool IsKept() const override { return false; }
	bool IsValid() const override;
	void Execute() override {}

	const std::vector<CID>& GetUnitIds() const { return m_Units; }

private:
	std::vector<CID> m_Units;
};

// "upgrade_regiment": the sub-unit is turned into a production entry of the type with the
// database index "target", built to join its unit again. Its old type is credited: a
// share UNIT_UPGRADE_COST of its IC and UNIT_UPGRADE_TIME of its days, and its manpower,
// each scaled by its strength over its type's maximum (at least 1).
class CUpgradeRegimentCommand : public TCommand<CUpgradeRegimentCommand, "upgrade_regiment", CSubUnitCommand>
{
public:
	CUpgradeRegimentCommand();
	CUpgradeRegimentCommand(const CSubUnit* subUnit, int typeIndex);

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// The sub-unit exists, its unit may upgrade (CanUpgradeSubUnit), the type index names
	// a type of the database available to the owner, and the owner's manpower with the
	// credit pays for the new type.
	bool IsValid() const override;
	void Execute() override;

	int GetTargetType() const { return m_Target; }

	// The credit factor of the sub-unit: its strength over its type's maximum, at least 1
	// (a zero maximum gives 1).
	static CFixedPoint GetCreditFactor(const CSubUnit& subUnit);
	// Whether the sub-unit's unit may be upgraded where it stands: out of combat, not an
	// expeditionary force, not retreating, a fleet at a naval base and an air group at an
	// air base, in the owner area of its country's acting capital.
	static bool CanUpgradeSubUnit(const CSubUnit& subUnit);

private:
	// The new type, when the index names one; null otherwise.
	const CSubUnitDefinition* FindTargetType() const;

	int m_Target = 0;
};

// "make_pride": the ship becomes the pride of its country's fleet. Choosing a new pride
// costs PRIDE_BASE_REDESIGNATION_DISSENT, less for a better equipped and a bigger ship.
class CMakePrideCommand : public TCommand<CMakePrideCommand, "make_pride", CSubUnitCommand>
{
public:
	CMakePrideCommand();
	explicit CMakePrideCommand(const CSubUnit* ship);

	// The ship exists, its type may be the pride, and the sender may act for its country.
	bool IsValid() const override;
	void Execute() override;
};

// Registers one prototype of each command above (RegisterCommandPrototypes calls it).
void RegisterUpgradeCommandPrototypes();
