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

class CCreateConvoyCommand : public CCommand
{
public:
	CCreateConvoyCommand();
	CCreateConvoyCommand(int from, int to, bool supply);
	static int GetTypeId();

	// Base, "from", "to", "supply".
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// Both ends provinces of the game, the start held by a country, and the sender may
	// act for it.
	bool IsValid() const override;
	// The start's controller opens the convoy under a new reference id.
	void Execute() override;
	int GetType() const override { return GetTypeId(); }
	bool IsKept() const override { return false; }
	CCommand* Clone(const CString& issuer) const override;

	// The controller of the start province (the empty tag when there is none).
	CCountryTag GetActingCountry() const;

private:
	CCreateConvoyCommand(const CCreateConvoyCommand& other) = default;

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

class CCancelConvoyCommand : public CConvoyCommand
{
public:
	CCancelConvoyCommand();
	explicit CCancelConvoyCommand(const CConvoy& convoy);
	static int GetTypeId();
	// The convoy's ships go back to the owner's free ships; the convoy is destroyed.
	void Execute() override;
	int GetType() const override { return GetTypeId(); }
	CCommand* Clone(const CString& issuer) const override;

private:
	CCancelConvoyCommand(const CCancelConvoyCommand& other) = default;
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

class CChangeEscortsInConvoyCommand : public CChangeShipsInConvoyCommand
{
public:
	CChangeEscortsInConvoyCommand();
	CChangeEscortsInConvoyCommand(const CConvoy& convoy, int amount);
	static int GetTypeId();
	int GetType() const override { return GetTypeId(); }
	CCommand* Clone(const CString& issuer) const override;

private:
	CChangeEscortsInConvoyCommand(const CChangeEscortsInConvoyCommand& other) = default;
};

class CChangeTransportsInConvoyCommand : public CChangeShipsInConvoyCommand
{
public:
	CChangeTransportsInConvoyCommand();
	CChangeTransportsInConvoyCommand(const CConvoy& convoy, int amount);
	static int GetTypeId();
	int GetType() const override { return GetTypeId(); }
	CCommand* Clone(const CString& issuer) const override;

private:
	CChangeTransportsInConvoyCommand(const CChangeTransportsInConvoyCommand& other) = default;
};

class CChangeResourcesInConvoyCommand : public CConvoyCommand
{
public:
	static constexpr int GOODS_COUNT = 7;

	CChangeResourcesInConvoyCommand();
	// One flag per goods category (1 carried, 0 not).
	CChangeResourcesInConvoyCommand(const CConvoy& convoy, const std::vector<int>& goods);
	static int GetTypeId();

	// Base, "convoy", "status" (the seven flags).
	void Write(CWriter& writer) const override;
	// "status" fills the flags in order: values beyond the seventh are dropped, missing
	// ones keep theirs.
	void ReadToken(CReader& reader, int key) override;
	void Execute() override;
	int GetType() const override { return GetTypeId(); }
	CCommand* Clone(const CString& issuer) const override;

	const std::vector<int>& GetGoods() const { return m_Goods; }

private:
	CChangeResourcesInConvoyCommand(const CChangeResourcesInConvoyCommand& other) = default;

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

class CToggleAutoSupplyConvoysCommand : public CToggleAutoConvoysCommand
{
public:
	explicit CToggleAutoSupplyConvoysCommand(const CCountryTag& country = CCountryTag());
	static int GetTypeId();
	int GetType() const override { return GetTypeId(); }
	CCommand* Clone(const CString& issuer) const override;
};

class CToggleAutoResourceConvoysCommand : public CToggleAutoConvoysCommand
{
public:
	explicit CToggleAutoResourceConvoysCommand(const CCountryTag& country = CCountryTag());
	static int GetTypeId();
	int GetType() const override { return GetTypeId(); }
	CCommand* Clone(const CString& issuer) const override;
};

class CToggleAutoMaintainConvoysCommand : public CToggleAutoConvoysCommand
{
public:
	explicit CToggleAutoMaintainConvoysCommand(const CCountryTag& country = CCountryTag());
	static int GetTypeId();
	int GetType() const override { return GetTypeId(); }
	CCommand* Clone(const CString& issuer) const override;
};

// Registers the prototypes (RegisterCommandPrototypes calls it).
void RegisterConvoyCommandPrototypes();
