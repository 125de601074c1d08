#pragma once
// The commands that change a country's chain of command: attach a unit below a higher
// one, detach it, put a new headquarters above a unit, build a headquarters from
// nothing (the computer player's way of building its command structure) and change a
// unit's command level. Levels: 0 theatre, 1 army group, 2 army, 3 corps, 4 division,
// 5 fleet, 6 air unit; a unit sits only below a unit of a smaller level.
//
//     attach_unit = { unit = { id = 812 type = 41 } parent = { id = 800 type = 41 } ... }
//     create_higher = { unit = { id = 812 type = 41 } parent = { id = 17 type = 4713 } ... }
//     create_new_hq = { owner = "GER" level = 2 location = 14 unit = { id = 20 type = 4713 } ... }
//     set_command_level = { unit = { id = 812 type = 41 } level = 3 ... }
//
// New headquarters are registered under ids the posting machine reserved and the
// command carries, so every machine makes them under the same ids.

#include "commands/unitcommands.h"
#include "core/id.h"
#include "country/countrytag.h"

class CCountry;
class CProvince;
class CSubUnitDefinition;

// "attach_unit": the unit goes below the parent ("parent"), when both belong to one
// country and the parent's level is smaller.
class CAttachUnitCommand : public TCommand<CAttachUnitCommand, "attach_unit", CUnitCommand>
{
public:
	CAttachUnitCommand();
	CAttachUnitCommand(const CUnit* unit, const CUnit* parent);
	void ReadToken(CReader& reader, int key) override;
	// Both units exist, the parent's level is smaller, and the sender acts for the unit.
	bool IsValid() const override;
	void Execute() override;
	const CUnitReference& GetParentReference() const { return m_Parent; }

protected:
	void WriteFields(CWriter& writer) const override;

private:
	CUnitReference m_Parent;
};

// "detach_unit": the unit leaves its parent and stands at the top of its own chain.
class CDetachUnitCommand : public TCommand<CDetachUnitCommand, "detach_unit", CUnitCommand>
{
public:
	CDetachUnitCommand();
	explicit CDetachUnitCommand(const CUnit* unit);
	bool IsValid() const override { return IsUnitValid(); }
	void Execute() override;
};

// "create_higher": a new headquarters one level above the unit takes it under its
// command, with a headquarters regiment at a twentieth of its strength that costs a
// twentieth of its manpower. The id reserved for it ("parent") and the next one (the
// regiment's) come from the posting machine.
class CCreateHigherCommand : public TCommand<CCreateHigherCommand, "create_higher", CUnitCommand>
{
public:
	CCreateHigherCommand();
	// Reserves three run-time ids of this machine.
	explicit CCreateHigherCommand(const CUnit* unit);
	void ReadToken(CReader& reader, int key) override;
	// The unit exists and is below a theatre command (level above 0), the sender acts
	// for its owner, the owner can pay the headquarters regiment, and neither reserved
	// id is taken.
	bool IsValid() const override;
	void Execute() override;
	// The reserved id; after execution its number is the regiment's.
	const CID& GetReservedId() const { return m_Reserved; }

protected:
	void WriteFields(CWriter& writer) const override;

private:
	CID m_Reserved;
};

// "create_new_hq": a new headquarters of the level at the location for the owner, with
// a headquarters regiment at a fifth of its strength; no manpower is spent.
class CCreateNewHQCommand : public TCommand<CCreateNewHQCommand, "create_new_hq">
{
public:
	CCreateNewHQCommand();
	CCreateNewHQCommand(const CString& ownerTag, int ownerIndex, int location, int level, int idType, int idNumber);
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	bool IsKept() const override { return false; }
	// The owner is a country of the game the sender acts for, the location a province
	// of the game, the level one of an army (0..4), and neither id is taken.
	bool IsValid() const override;
	void Execute() override;

	CCountryTag GetActingCountry() const { return m_Owner; }
	int GetLocation() const { return m_Location; }
	int GetLevel() const { return m_Level; }
	const CID& GetHQId() const { return m_Id; }

private:
	CCountryTag m_Owner;
	int m_Location = 0;
	int m_Level = 0;
	CID m_Id;
};

// "set_command_level": the unit takes the level ("level") and a name that fits it. An
// army takes levels 0 to 4, a fleet only 5, an air unit only 6.
class CSetCommandLevel : public TCommand<CSetCommandLevel, "set_command_level", CUnitCommand>
{
public:
	CSetCommandLevel();
	CSetCommandLevel(const CUnit* unit, int level);
	void ReadToken(CReader& reader, int key) override;
	bool IsValid() const override;
	void Execute() override;
	int GetLevel() const { return m_Level; }

protected:
	void WriteFields(CWriter& writer) const override;

private:
	int m_Level = 0;
};

// Whether a command of the sender may use the id for a new object: it is not the null
// id, and neither it nor the id after it names an object already.
bool IsFreeNewObjectId(const CID& id);

// Registers one prototype of each command above (RegisterCommandPrototypes calls it).
void RegisterHierarchyCommandPrototypes();
