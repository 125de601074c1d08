#pragma once
// The commands of a country's production queue: a building ("constructbuilding"), a
// division of one or more brigades ("buildunit"), a single brigade, ship or wing
// ("construct_single_unit"), transport or escort ships ("construct_convoy"), and the
// cancel ("cancel_unit") and reorder ("priority") of a queued item. Each acts for the
// country whose queue it changes; a command from a machine that does not play that
// country is refused.
//
//     constructbuilding = { tickstamp = 65535 istargetasynchronous = no identity = 0
//         country = "GER" building = 3 id = { id = 12 type = 4713 } amount = 1 province = 7 }
//
// Ids the command gives to what it creates are drawn on the posting machine, so that
// every machine makes the same objects.

#include "commands/countrycommand.h"
#include "core/id.h"

#include <vector>

class CBrigadeConstructionDefinition;
class CBuilding;
class CConstruction;
class CMilitaryConstruction;
class CSubUnitDefinition;

class CConstructBuildingCommand : public TCommand<CConstructBuildingCommand, "constructbuilding", CCountryCommand>
{
public:
	CConstructBuildingCommand();
	// amount levels; the id is the first of 3 x amount + 1 new ids. Province 0: a
	// building with no province (placed later from the deployment queue).
	CConstructBuildingCommand(const CCountryTag& country, const CBuilding* building, int province, int amount);

	// Base, "country", "building" (its index), "id", "amount", "province".
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// A known building, a province of the game, at least one level, and the country may
	// build it there (without a province only a building that waits for placement).
	bool IsValid() const override;
	// Adds to the last queued item of the building in the province, within its
	// "max_level", or queues a new item.
	void Execute() override;

	const CBuilding* GetBuilding() const { return m_pBuilding; }
	int GetProvince() const { return m_Province; }
	int GetAmount() const { return m_Amount; }
	const CID& GetId() const { return m_Id; }

private:
	const CBuilding* m_pBuilding = nullptr;
	int m_Province = -1;
	CID m_Id;
	int m_Amount = 0;
};

// The brigades of a unit order, owned by the command.
class CBrigadeList
{
public:
	CBrigadeList() = default;
	CBrigadeList(const CBrigadeList& other);
	CBrigadeList& operator=(const CBrigadeList&) = delete;
	~CBrigadeList();

	void Add(CBrigadeConstructionDefinition* brigade) { m_Brigades.push_back(brigade); }
	void Replace(CBrigadeConstructionDefinition* brigade);
	const std::vector<CBrigadeConstructionDefinition*>& Get() const { return m_Brigades; }
	bool IsEmpty() const { return m_Brigades.empty(); }
	// Every brigade as a block under its type's key.
	void Write(CWriter& writer) const;

private:
	std::vector<CBrigadeConstructionDefinition*> m_Brigades;
};

// What a division and a single brigade order share: the province the order carries, the
// construction's id, the first id of the block kept for the units it produces, the
// number ordered, the unit it is meant for, and its brigades.
class CUnitOrderCommand : public CCountryCommand
{
public:
	// At least one brigade, at least one item, a province of the game (or none).
	bool IsValid() const override;

	const std::vector<CBrigadeConstructionDefinition*>& GetBrigades() const { return m_Brigades.Get(); }
	const CID& GetConstructionId() const { return m_ConstructionId; }
	int GetAmount() const { return m_Amount; }

protected:
	explicit CUnitOrderCommand(int typeId) : CCountryCommand(typeId, CCountryTag()) {}
	// The construction id is one new id, the unit id the first of 2 x amount + 1.
	CUnitOrderCommand(int typeId, const CCountryTag& country, int province, int amount, const CID& target);
	CUnitOrderCommand(const CUnitOrderCommand& other) = default;

	// After the base fields: "country", "province", "id", "target", "buildunit", "amount".
	void WriteOrder(CWriter& writer) const;
	// Those keys; false for any other.
	bool ReadOrderToken(CReader& reader, int key);
	// A brigade of the sub-unit type that the key names, its block read; null (nothing
	// read) when the key names no type.
	CBrigadeConstructionDefinition* ReadBrigade(CReader& reader) const;
	// A new military construction with the order's ids, owner, size and target.
	CMilitaryConstruction* MakeConstruction() const;

	int m_Province = -1;
	CID m_ConstructionId;
	CID m_UnitId;
	CBrigadeList m_Brigades;
	int m_Amount = 0;
	CID m_Target;
};

class CConstructUnitCommand : public TCommand<CConstructUnitCommand, "buildunit", CUnitOrderCommand>
{
public:
	CConstructUnitCommand();
	// amount divisions of the types; the brigades record the builder's technology levels
	// when a builder (a licence) is given, else the country's.
	CConstructUnitCommand(const CCountryTag& country, const std::vector<const CSubUnitDefinition*>& types,
	                      int province, int amount, bool reserve, const CCountryTag& builder, const CID& target);

	// The order's fields, "builder" (when given), "is_reserve" (when set), then each
	// brigade under its type's key.
	void Write(CWriter& writer) const override;
	// The keys above; any other key naming a sub-unit type adds a brigade of that type.
	void ReadToken(CReader& reader, int key) override;
	// Queues the order and takes amount x the brigades' manpower from the country.
	void Execute() override;

	const CCountryTag& GetBuilder() const { return m_Builder; }

private:
	CCountryTag m_Builder;
	bool m_Reserve = false;
};

class CConstructSingleUnitCommand : public TCommand<CConstructSingleUnitCommand, "construct_single_unit", CUnitOrderCommand>
{
public:
	CConstructSingleUnitCommand();
	CConstructSingleUnitCommand(const CCountryTag& country, const CSubUnitDefinition& type, int province, int amount,
	                            const std::vector<int>& levels, const CID& target);

	// The order's fields, then the brigade under its type's key.
	void Write(CWriter& writer) const override;
	// A second brigade replaces the first.
	void ReadToken(CReader& reader, int key) override;
	// Queues the order and takes amount x the brigade's manpower (not recorded on it).
	void Execute() override;
};

class CConstructConvoyCommand : public TCommand<CConstructConvoyCommand, "construct_convoy", CCountryCommand>
{
public:
	CConstructConvoyCommand();
	CConstructConvoyCommand(const CCountryTag& country, bool escort, int amount);

	// Base, "country", "id", "amount", "status" (yes: escorts).
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// At least one ship.
	bool IsValid() const override;
	void Execute() override;

	const CID& GetId() const { return m_Id; }

private:
	CID m_Id;
	bool m_Escort = false;
	int m_Amount = 0;
};

// The queued item of a command: registered, a construction, the country's, and in the
// country's queue; else null.
CConstruction* FindQueuedConstruction(const CCountryTag& country, const CID& id);

// The common part of the commands on one item of a country's production queue.
class CConstructionQueueCommand : public CCountryCommand
{
public:
	CConstructionQueueCommand(int typeId, const CCountryTag& country, const CID& construction)
		: CCountryCommand(typeId, country), m_Construction(construction)
	{
	}

	// Base, "country", "buildunit".
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// The item is in the country's queue.
	bool IsValid() const override;

protected:
	CID m_Construction;
};

class CCancelUnitConstructionCommand
	: public TCommand<CCancelUnitConstructionCommand, "cancel_unit", CConstructionQueueCommand>
{
public:
	CCancelUnitConstructionCommand();
	CCancelUnitConstructionCommand(const CCountryTag& country, const CID& construction);

	// Gives back size x the manpower of one unit of a division order, and removes the item.
	void Execute() override;
};

class CChangePriorityCommand : public TCommand<CChangePriorityCommand, "priority", CConstructionQueueCommand>
{
public:
	CChangePriorityCommand();
	// direction -2 to the top, -1 up one, 1 down one, 2 to the bottom, 0 no move.
	CChangePriorityCommand(const CCountryTag& country, const CID& construction, int direction);

	// Base, "country", "buildunit", "direction".
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	void Execute() override;

private:
	int m_Direction = 0;
};

// Registers the prototypes (RegisterCommandPrototypes calls it).
void RegisterProductionCommandPrototypes();
