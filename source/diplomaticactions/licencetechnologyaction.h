#pragma once
// CLicenceTechnologyAction: the actor asks the recipient for a production licence, the
// right to build one sub-unit design as the recipient builds it, on "parallel"
// production lines of "serial" units each, at "money" a unit. The request costs
// LICENCE_INFLUENCE_COST and needs the answer. Accepted, the lines start at once in the
// actor's capital and the actor pays money x serial x parallel to the recipient, or owes
// it when the two allow debts and the actor is at war; a buyer who can do neither gets a
// refusal instead. Written after the base fields, once a design is set:
//
//     licence_technology = { ... definition = "armor_brigade" serial = 3 parallel = 2 money = 2.500 }
//
// The fields come from the request screen and from other machines: a request is valid
// only with a design, serial and parallel from 0 to 99, money not below 0 and a price
// that a fixed-point amount can hold.

#include "diplomacy/diplomaticaction.h"

class CSubUnitDefinition;

class CLicenceTechnologyAction : public TDiplomaticAction<CLicenceTechnologyAction, "licence_technology">
{
public:
	using TDiplomaticAction::TDiplomaticAction;

	void Execute() override;
	CString GetTooltip() const override;
	bool IsValid() const override;
	bool IsSelectable() const override;
	int GetAIAcceptance() const override;
	bool NeedsAcceptance() const override { return true; }
	void AskRecipient(CKyvIdler& idler) override;
	CString GetCommandKey() const override { return CString(GetValue() != 0 ? "BUYLICENCE" : "SELLLICENCE"); }
	CFixedPoint GetProposalCost() const override;

	const CSubUnitDefinition* GetSubunit() const { return m_pDefinition; }
	int GetSerial() const { return m_Serial; }
	int GetParalell() const { return m_Parallel; }
	const CFixedPoint& GetMoney() const { return m_Money; }
	void SetSubunit(const CSubUnitDefinition* definition) { m_pDefinition = definition; }
	void SetSerial(int serial) { m_Serial = serial; }
	void SetParallel(int parallel) { m_Parallel = parallel; }
	void SetMoney(const CFixedPoint& money) { m_Money = money; }

	// money x serial x parallel in fixed point, each product cut toward zero; false when
	// it does not fit a fixed-point amount.
	bool GetPrice(CFixedPoint& price) const;

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

	static constexpr int REQUEST_KIND = 10;
	// The most units and lines the licence screen offers.
	static constexpr int MAX_COUNT = 99;

private:
	const CSubUnitDefinition* m_pDefinition = nullptr;
	int m_Serial = 0;
	int m_Parallel = 0;
	CFixedPoint m_Money;
};
