#pragma once
// The commands that move, stop and disband units. Like every command they go through the
// session, so that every machine carries them out at the same point of the stream.
//
// A unit command names its unit by number ("unit" = { id = N type = 41 }) and looks the
// unit up again before it is checked and before it is carried out: a unit that is gone
// by then (disbanded, destroyed, merged) makes the command do nothing, so a command
// posted twice never acts twice. A command that a host stamped as sent by another
// machine is refused unless that machine's player plays the unit's country.
//
//     move_order = { unit = { id = 812 type = 41 } province = 14 location = 13 clear = yes ... }
//     cancel_movement = { unit = { id = 812 type = 41 } ... }
//     disband_unit = { unit = { id = 812 type = 41 } ... }

#include "commands/commandauthority.h"
#include "country/countrytag.h"
#include "net/command.h"

class CUnit;

// The base of the unit commands: the unit's number and the sender check.
class CUnitCommand : public CCommand
{
public:
	CUnitCommand(int typeId, const CUnit* unit);

	// The base fields, then "unit" as an id block.
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	bool IsKept() const override { return false; }

	int GetUnitNumber() const { return m_UnitNumber; }
	// The unit in the running game; null when it is gone.
	CUnit* FindUnit() const;

protected:
	CUnitCommand(const CUnitCommand& other) = default;
	// The unit exists, and a command stamped by a host came from the host itself or from
	// the machine of the player of the unit's country.
	bool IsUnitValid() const;

private:
	int m_UnitNumber = 0;
};

// "move_order": the unit heads for the province ("province"; -1: the place it would fall
// back to). With "clear" the path starts afresh at the unit's location; otherwise the
// new leg follows the current path. "safe" and "avoid" choose the careful route finders.
class CMoveCommand : public CUnitCommand
{
public:
	CMoveCommand();
	CMoveCommand(const CUnit* unit, int destination, bool clear, bool safe = false, bool avoid = false);
	static int GetTypeId();

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	void Execute() override;
	int GetType() const override { return GetTypeId(); }
	CCommand* Clone(const CString& issuer) const override;
	// The unit exists and the destination is -1 or a province of the game.
	bool IsValid() const override;

	int GetDestination() const { return m_Destination; }

private:
	CMoveCommand(const CMoveCommand& other) = default;

	int m_Destination = 0;
	bool m_Clear = false;
	bool m_Safe = false;
	bool m_Avoid = false;
	int m_Location = 0;
};

// "cancel_movement": the unit stops where it stands.
class CCancelMovementCommand : public CUnitCommand
{
public:
	CCancelMovementCommand();
	explicit CCancelMovementCommand(const CUnit* unit);
	static int GetTypeId();
	void Execute() override;
	int GetType() const override { return GetTypeId(); }
	CCommand* Clone(const CString& issuer) const override;
	bool IsValid() const override { return IsUnitValid(); }

private:
	CCancelMovementCommand(const CCancelMovementCommand& other) = default;
};

// "disband_unit": the unit leaves the game at the end of the tick.
class CDisbandCommand : public CUnitCommand
{
public:
	CDisbandCommand();
	explicit CDisbandCommand(const CUnit* unit);
	static int GetTypeId();
	void Execute() override;
	int GetType() const override { return GetTypeId(); }
	CCommand* Clone(const CString& issuer) const override;
	// The unit exists and is not fighting.
	bool IsValid() const override;

private:
	CDisbandCommand(const CDisbandCommand& other) = default;
};

// Registers one prototype of each command above (RegisterCommandPrototypes calls it).
void RegisterUnitCommandPrototypes();
