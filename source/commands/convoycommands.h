#pragma once
// The commands of a country's convoys: open a route ("create_convoy"), dissolve one
// ("cancel_convoy"), move escorts or transports between a convoy and the owner's free
// ships ("modify_escorts", "modify_transports"), set what a convoy carries
// ("change_resources_in_convoy"), and switch the automatic convoy handling
// ("auto_supply_convoy", "auto_resource_convoy", "auto_maintain_convoy").
//
//     modify_escorts = { tickstamp = 65535 istargetasynchronous = no identity = 0
//         convoy = { id = 3 type = 42 } amount = -1 }
//
// A convoy command acts for the convoy's owner; a create command for the controller of
// the start province. The convoy is looked up by its id every time: the command keeps
// no hold on it.

#include "commands/countrycommand.h"
#include "core/id.h"
#include "net/command.h"

#include <vector>

class CConvoy;

// A convoy named by its id; only the id is written.
class CConvoyReference
{
public:
	CConvoyReference() = default;
	explicit CConvoyReference(const CConvoy& convoy);

	// The convoy registered under the id, or null.
	CConvoy* Find() const;
	const CID& GetId() const { return m_Id; }
	void SetId(const CID& id) { m_Id = id; }

private:
	CID m_Id;
};

class CCreateConvoyCommand : public TCommand<CCreateConvoyCommand, "create_convoy">
{
public:
	CCreateConvoyCommand();
	CCreateConvoyCommand(int from, int to, bool supply);

	// Base, "from", "to", "supply".
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// Both ends provinces of the game, the start held by a country, and the sender may
	// act for it.
	bool IsValid() const override;
	// The start's controller opens the convoy under a new reference id.
	void Execute() override;
	bool IsKept() const override { return false; }

	// The controller of the start province (the empty tag when there is none).
	CCountryTag GetActingCountry() const;

private:
	int m_From = 0;
	int m_To = 0;
	bool m_Supply = false;
};

// The base of the commands on one convoy.
class CConvoyCommand : public CCommand
{
public:
	// Base, "convoy".
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// The convoy exists and the sender may act for its owner.
	bool IsValid() const override;
	bool IsKept() const override { return false; }

	// The convoy's owner (the empty tag when the convoy is gone).
	CCountryTag GetActingCountry() const;
	const CConvoyReference& GetConvoy() const { return m_Convoy; }

protected:
	CConvoyCommand(int typeId, const CConvoyReference& convoy) : CCommand(typeId, false, 0, 0), m_Convoy(convoy) {}
	CConvoyCommand(const CConvoyCommand& other) = default;

	CConvoyReference m_Convoy;
};

class CCancelConvoyCommand : public TCommand<CCancelConvoyCommand, "cancel_convoy", CConvoyCommand>
{
public:
	CCancelConvoyCommand();
	explicit CCancelConvoyCommand(const CConvoy& convoy);
	// The convoy's ships go back to the owner's free ships; the convoy is destroyed.
	void Execute() override;
};

// Escorts (escorts true) or transports moved between the owner's free ships and a convoy.
class CChangeShipsInConvoyCommand : public CConvoyCommand
{
public:
	// Base, "convoy", "amount".
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// Adding: the owner has that many free ships; removing: the convoy has that many.
	bool IsValid() const override;
	void Execute() override;

	int GetAmount() const { return m_Amount; }

protected:
	CChangeShipsInConvoyCommand(int typeId, const CConvoyReference& convoy, int amount, bool escorts)
		: CConvoyCommand(typeId, convoy), m_Amount(amount), m_Escorts(escorts)
	{
	}
	CChangeShipsInConvoyCommand(const CChangeShipsInConvoyCommand& other) = default;

	int m_Amount;
	bool m_Escorts;
};

class CChangeEscortsInConvoyCommand : public TCommand<CChangeEscortsInConvoyCommand, "modify_escorts", CChangeShipsInConvoyCommand>
{
public:
	CChangeEscortsInConvoyCommand();
	CChangeEscortsInConvoyCommand(const CConvoy& convoy, int amount);
};

class CChangeTransportsInConvoyCommand : public TCommand<CChangeTransportsInConvoyCommand, "modify_transports", CChangeShipsInConvoyCommand>
{
public:
	CChangeTransportsInConvoyCommand();
	CChangeTransportsInConvoyCommand(const CConvoy& convoy, int amount);
};

class CChangeResourcesInConvoyCommand : public TCommand<CChangeResourcesInConvoyCommand, "change_resources_in_convoy", CConvoyCommand>
{
public:
	static constexpr int GOODS_COUNT = 7;

	CChangeResourcesInConvoyCommand();
	// One flag per goods category (1 carried, 0 not).
	CChangeResourcesInConvoyCommand(const CConvoy& convoy, const std::vector<int>& goods);

	// Base, "convoy", "status" (the seven flags).
	void Write(CWriter& writer) const override;
	// "status" fills the flags in order: values beyond the seventh are dropped, missing
	// ones keep theirs.
	void ReadToken(CReader& reader, int key) override;
	void Execute() override;

	const std::vector<int>& GetGoods() const { return m_Goods; }

private:
	std::vector<int> m_Goods;
};

// The three switches of the automatic convoy handling: each execution inverts one flag.
class CToggleAutoConvoysCommand : public CCountryCommand
{
public:
	enum EFlag
	{
		SUPPLY,
		RESOURCE,
		MAINTAIN
	};
	bool IsValid() const override { return IsCountryValid(); }
	void Execute() override;

protected:
	CToggleAutoConvoysCommand(int typeId, const CCountryTag& country, EFlag flag)
		: CCountryCommand(typeId, country), m_Flag(flag)
	{
	}
	CToggleAutoConvoysCommand(const CToggleAutoConvoysCommand& other) = default;

	EFlag m_Flag;
};

class CToggleAutoSupplyConvoysCommand : public TCommand<CToggleAutoSupplyConvoysCommand, "auto_supply_convoy", CToggleAutoConvoysCommand>
{
public:
	explicit CToggleAutoSupplyConvoysCommand(const CCountryTag& country = CCountryTag());
};

class CToggleAutoResourceConvoysCommand : public TCommand<CToggleAutoResourceConvoysCommand, "auto_resource_convoy", CToggleAutoConvoysCommand>
{
public:
	explicit CToggleAutoResourceConvoysCommand(const CCountryTag& country = CCountryTag());
};

class CToggleAutoMaintainConvoysCommand : public TCommand<CToggleAutoMaintainConvoysCommand, "auto_maintain_convoy", CToggleAutoConvoysCommand>
{
public:
	explicit CToggleAutoMaintainConvoysCommand(const CCountryTag& country = CCountryTag());
};

// Registers the prototypes (RegisterCommandPrototypes calls it).
void RegisterConvoyCommandPrototypes();
