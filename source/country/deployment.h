#pragma once
// The entries of a country's deployment queue: finished units, and levels of capital
// buildings, that wait until the player (or the AI) places them. An entry knows where it
// may be placed (CanDeployIn) and what placing it does (Deploy); the owner removes and
// deletes it afterwards.
//
//     unit_deployment=                 building_deployment=
//     {                                {
//         id={ id=13 type=41 }             id={ id=30 type=41 }
//         division= { ... }                building=7
//     }                                }

#include "core/id.h"
#include "country/countrytag.h"

class CBuilding;
class CGraphicsOwner;
class CKyvIdler;
class CProvince;
class CReader;
class CUnit;
class CWriter;

class CDeployment : public CReferenceObject
{
public:
	explicit CDeployment(const CCountryTag& owner) : m_Owner(owner) {}
	~CDeployment() override = default;
	CDeployment(const CDeployment&) = delete;
	CDeployment& operator=(const CDeployment&) = delete;

	// Registers the deployment under the id read, when one was.
	void FinishRead() override;

	// "unit_deployment" or "building_deployment".
	virtual int GetType() const = 0;
	// Places the entry in the province.
	virtual void Deploy(CProvince& province) = 0;
	// Whether the entry may be placed in the province.
	virtual bool CanDeployIn(const CProvince& province) const = 0;
	virtual CString GetName() const = 0;
	// The screen controller (not owned; null for none).
	void SetIdler(CKyvIdler* idler) { m_pIdler = idler; }
	CKyvIdler* GetIdler() const { return m_pIdler; }
	// What draws the screen's units (not owned; null when the screen draws no map): a
	// unit deployment hands it on to its unit.
	virtual void SetGraphicsOwner(CGraphicsOwner* graphics) { (void)graphics; }
	// The unit waiting to be placed; null for a building or a unit gone.
	virtual CUnit* GetUnit() const { return nullptr; }

	const CCountryTag& GetOwner() const { return m_Owner; }

	// The deployment of a save keyword, or null when it names none.
	static CDeployment* Create(int keyword, const CCountryTag& owner);

	// What a deploy command does on every machine: the entry of the id, when it still
	// exists, is in the queue of the sender's country and may be placed in the
	// province, is deployed there, taken out of the queue and deleted. False (nothing
	// done) otherwise.
	static bool DeployById(const CID& id, const CCountryTag& sender, int province);

private:
	CCountryTag m_Owner;
	CKyvIdler* m_pIdler = nullptr;
};

class CUnitDeployment : public CDeployment
{
public:
	using CDeployment::CDeployment;
	// Deletes the unit it still holds.
	~CUnitDeployment() override;

	// "id", then the unit's block under its kind's keyword.
	void Write(CWriter& writer) const override;
	// "theatre", "armygroup", "army", "corps", "division", "navy", "air": the unit.
	void ReadToken(CReader& reader, int key) override;

	int GetType() const override;
	// The owner takes the unit where it is placed: based, unorganised, announced to the
	// local player, and the province sees it arrive.
	void Deploy(CProvince& province) override;
	// A fleet needs a naval base, an air group an air base; and the province must be in
	// the area of the owner's acting capital.
	bool CanDeployIn(const CProvince& province) const override;
	// The only sub-unit's name for a unit of one, else the unit's.
	CString GetName() const override;
	void SetGraphicsOwner(CGraphicsOwner* graphics) override;

	CUnit* GetUnit() const override { return m_pUnit; }
	// Takes the unit (owned until it is deployed), which awaits its deployment meanwhile.
	void SetUnit(CUnit* unit);
	// Lets go of the unit without placing it; the caller owns it.
	CUnit* ReleaseUnit();

private:
	CUnit* m_pUnit = nullptr;
};

class CBuildingDeployment : public CDeployment
{
public:
	using CDeployment::CDeployment;

	// "id", then "building" (the type's index).
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

	int GetType() const override;
	// One level more of the building in the province.
	void Deploy(CProvince& province) override;
	// A port building needs a coast; the owner controls the province and may build
	// there; a naval or air base goes only where there is none yet.
	bool CanDeployIn(const CProvince& province) const override;
	CString GetName() const override;

	const CBuilding* GetBuilding() const { return m_pBuilding; }
	void SetBuilding(const CBuilding* building) { m_pBuilding = building; }

private:
	const CBuilding* m_pBuilding = nullptr;
};
