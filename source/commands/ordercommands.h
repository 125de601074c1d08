#pragma once
// The commands that give a unit an order or a mission, store the computer player's
// target in an army, and lend a unit to another country as an expeditionary force (or
// give a lent unit back). The orders view and the computer player make them; only the
// machine of the player of the unit's country (or the host, for a country no player
// plays) may send them.
//
//     set_order = { unit = { id = 812 type = 41 } which = ground_attack province = 14
//                   start_date = "1936.1.1.0" death_date = "1936.1.1.0"
//                   activation_date = "1936.1.1.0" end_date = "1936.2.1.0"
//                   target = { id = 0 type = 0 } objectives = 14 objectives = 15
//                   stance = 1 time = 2 stop = 0.300 ... }
//     set_ai_param_command = { unit = { ... } target = 14 staging_province = 13 ... }
//     send_expedition_command = { unit = { ... } target = "ITA" ... }

#include "commands/unitcommands.h"
#include "core/fixedpoint.h"
#include "core/id.h"
#include "text/kyvdate.h"

#include <vector>

// "set_order": the unit gets a new order of the type "which" towards the province. A
// fleet or an air group needs a base. The stop value is the command's when above 0,
// else the organisation limit of the stance (0 aggressive, 1 defensive, 2 passive); any
// other stance leaves the order's own.
class CSetOrderCommand : public TCommand<CSetOrderCommand, "set_order", CUnitCommand>
{
public:
	CSetOrderCommand();
	// The order runs from now; stance 1, time 2, stop -1.000 (the stance's limit).
	CSetOrderCommand(const CUnit* unit, int orderType, int province, const CKyvDate& unitStart,
	                 const CKyvDate& unitEnd, const CID& target);

	void ReadToken(CReader& reader, int key) override;
	// The unit exists and its sender may act for it, the order type is one, the province
	// is one of the map's (0 never is), and a fleet or air group has a base.
	bool IsValid() const override;
	void Execute() override;

	void SetStance(int stance) { m_Stance = stance; }
	void SetOrderStart(const CKyvDate& date) { m_OrderStart = date; }
	void SetOrderEnd(const CKyvDate& date) { m_OrderEnd = date; }
	void SetTime(int time) { m_Time = time; }
	void SetStop(const CFixedPoint& stop) { m_Stop = stop; }
	void AddObjective(int province) { m_Objectives.push_back(province); }

	int GetOrderType() const { return m_OrderType; }
	int GetProvince() const { return m_Province; }
	int GetStance() const { return m_Stance; }
	const CFixedPoint& GetStop() const { return m_Stop; }
	const CKyvDate& GetOrderStart() const { return m_OrderStart; }
	const CKyvDate& GetOrderEnd() const { return m_OrderEnd; }
	const std::vector<int>& GetObjectives() const { return m_Objectives; }

protected:
	void WriteFields(CWriter& writer) const override;

private:
	int m_OrderType;
	int m_Province = 0;
	CKyvDate m_UnitStart;
	CKyvDate m_UnitEnd;
	CKyvDate m_OrderStart;
	CKyvDate m_OrderEnd;
	CID m_Target;
	std::vector<int> m_Objectives;
	int m_Stance = 0;
	int m_Time = 0;
	CFixedPoint m_Stop;
};

// "set_ai_param_command": an army's target and staging province for the computer player;
// other units are left alone.
class CSetAIParamCommand : public TCommand<CSetAIParamCommand, "set_ai_param_command", CUnitCommand>
{
public:
	CSetAIParamCommand();
	CSetAIParamCommand(const CUnit* unit, int target, int stagingProvince);

	void ReadToken(CReader& reader, int key) override;
	bool IsValid() const override { return IsUnitValid(); }
	void Execute() override;

protected:
	void WriteFields(CWriter& writer) const override;

private:
	int m_Target = 0;
	int m_StagingProvince = 0;
};

// "send_expedition_command": the unit, with everything attached below it, goes to the
// target country. A unit lent by the target goes home; any other is lent, its current
// owner kept as the country it returns to at the game's end date.
class CSendExpeditionCommand : public TCommand<CSendExpeditionCommand, "send_expedition_command", CUnitCommand>
{
public:
	CSendExpeditionCommand();
	CSendExpeditionCommand(const CUnit* unit, const CCountryTag& target);

	void ReadToken(CReader& reader, int key) override;
	// The unit exists and its sender may act for it, and the target is a country of the
	// game.
	bool IsValid() const override;
	void Execute() override;

	const CCountryTag& GetTarget() const { return m_Target; }

protected:
	void WriteFields(CWriter& writer) const override;

private:
	CCountryTag m_Target;
};

// Registers one prototype of each command above (RegisterCommandPrototypes calls it).
void RegisterOrderCommandPrototypes();
