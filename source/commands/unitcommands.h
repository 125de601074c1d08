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
//     rename_sub_unit = { sub_unit = { id = 813 type = 41 } name = "Hochmeister" ... }

#include "commands/commandauthority.h"
#include "country/countrytag.h"
#include "net/command.h"
#include "units/unitreference.h"

#include <initializer_list>
#include <utility>

class CSubUnit;
class CUnit;

// The base of the unit commands: the unit's reference and the sender check. The
// reference is resolved by id through the id registry before every check and every
// execution, so a unit that is gone (or an id of another kind of object) gives null.
class CUnitCommand : public CCommand
{
public:
	CUnitCommand(int typeId, const CUnit* unit);

	// "unit" as an id block and a line break, the class's own keys, then the base fields.
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	bool IsKept() const override { return false; }

	const CUnitReference& GetUnitReference() const { return m_Unit; }
	int GetUnitNumber() const { return m_Unit.GetId().GetId(); }
	// The unit in the running game; null when it is gone.
	CUnit* FindUnit() const;
	// The country the command acts for: the unit's owner (the empty tag when the unit is
	// gone).
	CCountryTag GetActingCountry() const;

protected:
	CUnitCommand(const CUnitCommand& other) = default;
	// The keys written between the reference and the base fields.
	virtual void WriteFields(CWriter& writer) const { (void)writer; }
	// The unit exists, and a command stamped by a host came from the host itself or from
	// the machine of the player of the unit's country.
	bool IsUnitValid() const;

private:
	CUnitReference m_Unit;
};

// The base of the commands on one sub-unit ("sub_unit" in place of "unit").
class CSubUnitCommand : public CCommand
{
public:
	CSubUnitCommand(int typeId, const CSubUnit* subUnit);

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	bool IsKept() const override { return false; }

	const CSubUnitReference& GetSubUnitReference() const { return m_SubUnit; }
	int GetSubUnitNumber() const { return m_SubUnit.GetId().GetId(); }
	// The sub-unit, when it serves in a unit of the running game; null when it is gone,
	// stands in no unit, or the id names something else.
	CSubUnit* FindSubUnit() const;
	// The owner of the sub-unit's unit (the empty tag when it is gone).
	CCountryTag GetActingCountry() const;

protected:
	CSubUnitCommand(const CSubUnitCommand& other) = default;
	virtual void WriteFields(CWriter& writer) const { (void)writer; }
	// The sub-unit exists and the sender may act for the owner of its unit.
	bool IsSubUnitValid() const;

private:
	CSubUnitReference m_SubUnit;
};

// "move_order": the unit heads for the province ("province"; -1: the place it would fall
// back to). With "clear" the path starts afresh at the unit's location; otherwise the
// new leg follows the current path. "safe" and "avoid" choose the careful route finders
// ("avoid" wins). "location" is where the unit stood when the order was given.
class CMoveCommand : public TCommand<CMoveCommand, "move_order", CUnitCommand>
{
public:
	CMoveCommand();
	CMoveCommand(const CUnit* unit, int destination, bool clear, bool safe = false, bool avoid = false);

	void ReadToken(CReader& reader, int key) override;
	void Execute() override;
	// The unit exists and may be ordered by the sender; the destination is -1, or a
	// province of the game that the unit may move to.
	bool IsValid() const override;

	int GetDestination() const { return m_Destination; }
	bool IsClear() const { return m_Clear; }
	bool IsSafe() const { return m_Safe; }
	bool IsAvoid() const { return m_Avoid; }
	int GetLocation() const { return m_Location; }

protected:
	void WriteFields(CWriter& writer) const override;

private:
	int m_Destination = 0;
	bool m_Clear = false;
	bool m_Safe = false;
	bool m_Avoid = false;
	int m_Location = 0;
};

// "cancel_movement": the unit stops where it stands, with a "none" order.
class CCancelMovementCommand : public TCommand<CCancelMovementCommand, "cancel_movement", CUnitCommand>
{
public:
	CCancelMovementCommand();
	explicit CCancelMovementCommand(const CUnit* unit);
	void Execute() override;
	bool IsValid() const override { return IsUnitValid(); }
};

// "disband_unit": the unit leaves the game; its owner gets back the manpower its
// strength stands for. A unit disbanded at sea takes its leader out of the active list.
class CDisbandCommand : public TCommand<CDisbandCommand, "disband_unit", CUnitCommand>
{
public:
	CDisbandCommand();
	explicit CDisbandCommand(const CUnit* unit);
	void Execute() override;
	// The unit exists and is not fighting.
	bool IsValid() const override;
};

// "disband_regiment": the sub-unit leaves its unit and the game; nothing comes back.
class CDisbandRegimentCommand : public TCommand<CDisbandRegimentCommand, "disband_regiment", CSubUnitCommand>
{
public:
	CDisbandRegimentCommand();
	explicit CDisbandRegimentCommand(const CSubUnit* subUnit);
	void Execute() override;
	// The sub-unit exists and belongs to a unit that is not fighting.
	bool IsValid() const override;
};

// The names the rename commands give: 1 to MAX_UNIT_NAME_LENGTH characters, not all
// blanks, without '"' (names stand quoted in saves) or control characters. Judged where
// the command is carried out, so that every machine refuses the same names.
inline constexpr int MAX_UNIT_NAME_LENGTH = 64;
bool IsAcceptableUnitName(const CString& name);

// "rename_unit": the unit takes the name ("name"), when it is an acceptable one.
class CRenameUnitCommand : public TCommand<CRenameUnitCommand, "rename_unit", CUnitCommand>
{
public:
	CRenameUnitCommand();
	CRenameUnitCommand(const CUnit* unit, const CString& name);
	void ReadToken(CReader& reader, int key) override;
	void Execute() override;
	bool IsValid() const override { return IsUnitValid() && IsAcceptableUnitName(m_Name); }
	const CString& GetName() const { return m_Name; }

protected:
	void WriteFields(CWriter& writer) const override;

private:
	CString m_Name;
};

// "rename_sub_unit": the sub-unit takes the name, when it is an acceptable one.
class CRenameSubUnitCommand : public TCommand<CRenameSubUnitCommand, "rename_sub_unit", CSubUnitCommand>
{
public:
	CRenameSubUnitCommand();
	CRenameSubUnitCommand(const CSubUnit* subUnit, const CString& name);
	void ReadToken(CReader& reader, int key) override;
	void Execute() override;
	bool IsValid() const override { return IsSubUnitValid() && IsAcceptableUnitName(m_Name); }
	const CString& GetName() const { return m_Name; }

protected:
	void WriteFields(CWriter& writer) const override;

private:
	CString m_Name;
};

// The notice the unit commands give the player who owns the unit, on that player's
// machine only: a message of the type with the owner's text values and the given
// values, from the owner, at the unit's location. Nothing for another machine's unit.
void PostLocalOwnerNotice(const CUnit& unit, const char* messageType,
                          std::initializer_list<std::pair<const char*, CString>> values);
// The player of this machine owns the unit.
bool IsLocalOwner(const CUnit& unit);
// Gives the unit the name and keeps the owner's list of used names up to date.
void RenameUnit(CUnit& unit, const CString& name);


// Registers one prototype of each command above (RegisterCommandPrototypes calls it).
void RegisterUnitCommandPrototypes();
