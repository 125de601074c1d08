#pragma once
// The base of the player commands that act for one country: the country's tag, written
// under "country" as its three letters right after the base fields, and read back
// through the country database (an unknown text gives the empty tag). The country is
// what the sender check tests (GetActingCountry).

#include "country/countrytag.h"
#include "net/command.h"

class CCountry;

class CCountryCommand : public CCommand
{
public:
	CCountryCommand(int typeId, const CCountryTag& country) : CCommand(typeId, false, 0, 0), m_Country(country) {}

	// The base fields, then "country".
	void Write(CWriter& writer) const override;
	// "country"; any other key goes to the base.
	void ReadToken(CReader& reader, int key) override;
	bool IsKept() const override { return false; }

	const CCountryTag& GetActingCountry() const { return m_Country; }
	const CCountryTag& GetCountryTag() const { return m_Country; }

protected:
	CCountryCommand(const CCountryCommand& other) = default;

	// The country of a tag that names one (not the empty tag), else null.
	CCountry* GetCountry() const;
	// A country names a country of the game, and the sender may act for it.
	bool IsCountryValid() const;

	CCountryTag m_Country;
};

// Whether a province id names a province of the running game (0, "no province", does).
bool IsProvinceIdInRange(int province);
