#pragma once
// The two commands that make a subject country, both acting for the country in "to":
//
// "createvassal" releases the country "from", which does not exist yet, on its core
// provinces that "to" owns and controls (or the rebels control), the capital of "to"
// excepted, and makes it the vassal of "to".
//
// "liberate_country" gives the government in exile "from" back its provinces held by the
// side of "to" (the liberator) and, unless the two are in one faction, makes it the vassal
// of "to". The liberator's player hears "WE_RETURN_EXILE", everyone else "RETURN_EXILE".
//
//     createvassal = { tickstamp = 1 istargetasynchronous = no identity = 2 from = "FRA" to = "GER" }
//     liberate_country = { tickstamp = 1 istargetasynchronous = no identity = 3 from = "FRA" to = "ENG" }

#include "country/countrytag.h"
#include "net/command.h"

#include <vector>

class CCountry;

class CSubjectCommand : public CCommand
{
public:
	// The base fields, then "from" and "to" (each a tag's letters).
	void Write(CWriter& writer) const override;
	// "from" and "to": tag texts (an unknown one gives the empty tag).
	void ReadToken(CReader& reader, int key) override;
	bool IsKept() const override { return false; }

	// The overlord or the liberator acts.
	const CCountryTag& GetActingCountry() const { return m_To; }
	const CCountryTag& GetFrom() const { return m_From; }
	const CCountryTag& GetTo() const { return m_To; }

protected:
	CSubjectCommand(int typeId, const CCountryTag& from, const CCountryTag& to);
	CSubjectCommand(const CSubjectCommand& other) = default;

	// Both tags name countries other than the rebels, and not the same one, and the
	// sender plays "to".
	bool AreTagsValid() const;

	CCountryTag m_From;
	CCountryTag m_To;
};

class CCreateVassalCommand : public TCommand<CCreateVassalCommand, "createvassal", CSubjectCommand>
{
public:
	CCreateVassalCommand();
	CCreateVassalCommand(const CCountryTag& from, const CCountryTag& to);
	// The tags are valid and the country to release does not exist.
	bool IsValid() const override;
	void Execute() override;

	// The core provinces of the vassal that the overlord would release, in core-list order.
	static std::vector<int> CollectReleasedProvinces(const CCountry& overlord, const CCountry& vassal);
};

class CLiberateCountryCommand : public TCommand<CLiberateCountryCommand, "liberate_country", CSubjectCommand>
{
public:
	CLiberateCountryCommand();
	CLiberateCountryCommand(const CCountryTag& from, const CCountryTag& to);
	// The tags are valid and "from" is a government in exile.
	bool IsValid() const override;
	void Execute() override;
};

// Registers both prototypes (RegisterCommandPrototypes calls it).
void RegisterVassalCommandPrototypes();
