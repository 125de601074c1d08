#pragma once
// Entries of a country's deployment queue, as far as countries need them until the
// production subsystem is built: each kind answers its keyword and keeps its block.

#include "country/countrytag.h"
#include "files/keywords.h"
#include "files/opaqueblock.h"

class CKyvIdler;
class CProvince;
class CUnit;

class CDeployment : public COpaqueBlock
{
public:
	explicit CDeployment(const CCountryTag& owner) : m_Owner(owner) {}
	// Deletes the waiting unit it still holds.
	~CDeployment() override;
	CDeployment(const CDeployment&) = delete;
	CDeployment& operator=(const CDeployment&) = delete;
	// "unit_deployment" or "building_deployment".
	virtual int GetKeyword() const = 0;
	// The deployment of a keyword, or null when it names none.
	static CDeployment* Create(int keyword, const CCountryTag& owner);

	const CCountryTag& GetOwner() const { return m_Owner; }
	// The unit waiting to be placed (owned until it is deployed); null for none.
	CUnit* GetUnit() const { return m_pUnit; }
	void SetUnit(CUnit* unit) { m_pUnit = unit; }
	// Whether the waiting unit may be placed in the province: the unit may stand there.
	virtual bool CanDeployAt(const CProvince& province) const;
	// Places the waiting unit in the province and hands it to the owner's units.
	virtual void DeployAt(CProvince& province);
	// The screen controller, which the country hands to every entry of its queue with its
	// units; not owned; null for none.
	virtual void SetIdler(CKyvIdler* idler) { m_pIdler = idler; }
	CKyvIdler* GetIdler() const { return m_pIdler; }

private:
	CCountryTag m_Owner;
	CUnit* m_pUnit = nullptr;
	CKyvIdler* m_pIdler = nullptr;
};

class CUnitDeployment : public CDeployment
{
public:
	using CDeployment::CDeployment;
	int GetKeyword() const override { return GetKeywordId("unit_deployment"); }
};

class CBuildingDeployment : public CDeployment
{
public:
	using CDeployment::CDeployment;
	int GetKeyword() const override { return GetKeywordId("building_deployment"); }
};

inline CDeployment* CDeployment::Create(int keyword, const CCountryTag& owner)
{
	if (keyword == GetKeywordId("unit_deployment"))
		return new CUnitDeployment(owner);
	if (keyword == GetKeywordId("building_deployment"))
		return new CBuildingDeployment(owner);
	return nullptr;
}
