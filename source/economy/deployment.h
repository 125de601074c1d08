#pragma once
// Entries of a country's deployment queue, as far as countries need them until the
// production subsystem is built: each kind answers its keyword and keeps its block.

#include "country/countrytag.h"
#include "files/keywords.h"
#include "files/opaqueblock.h"

class CDeployment : public COpaqueBlock
{
public:
	explicit CDeployment(const CCountryTag& owner) : m_Owner(owner) {}
	// "unit_deployment" or "building_deployment".
	virtual int GetKeyword() const = 0;
	// The deployment of a keyword, or null when it names none.
	static CDeployment* Create(int keyword, const CCountryTag& owner);

private:
	CCountryTag m_Owner;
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
