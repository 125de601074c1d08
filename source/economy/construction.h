#pragma once
// Entries of a country's production queue, as far as countries need them until the
// production subsystem is built: each kind answers its keyword and keeps its block.

#include "core/fixedpoint.h"
#include "country/countrytag.h"
#include "files/keywords.h"
#include "files/opaqueblock.h"

class CConstruction : public COpaqueBlock
{
public:
	// "military_construction", "building_construction" or "convoy_construction".
	virtual int GetKeyword() const = 0;
	// True for a construction that builds a building.
	virtual bool BuildsBuilding() const { return false; }
	// The IC a day the construction takes while it is built: its "cost" (0 without one).
	CFixedPoint GetCost() const;
	// The country whose production queue holds the construction.
	const CCountryTag& GetCountry() const { return m_Country; }
	void SetCountry(const CCountryTag& country) { m_Country = country; }
	// The construction of a keyword, or null when it names none.
	static CConstruction* Create(int keyword);

private:
	CCountryTag m_Country;
};

class CMilitaryConstruction : public CConstruction
{
public:
	int GetKeyword() const override { return GetKeywordId("military_construction"); }
};

class CBuildingConstruction : public CConstruction
{
public:
	int GetKeyword() const override { return GetKeywordId("building_construction"); }
	bool BuildsBuilding() const override { return true; }
	// The province of "location", 0 when the block names none.
	int GetProvince() const;
	// The building type index of "building" in the building database, -1 when unknown.
	int GetBuilding() const;
};

class CConvoyConstruction : public CConstruction
{
public:
	int GetKeyword() const override { return GetKeywordId("convoy_construction"); }
};

inline CConstruction* CConstruction::Create(int keyword)
{
	if (keyword == GetKeywordId("military_construction"))
		return new CMilitaryConstruction;
	if (keyword == GetKeywordId("building_construction"))
		return new CBuildingConstruction;
	if (keyword == GetKeywordId("convoy_construction"))
		return new CConvoyConstruction;
	return nullptr;
}
