#pragma once
// "changefog": a country takes another form of government. The change is recorded in the
// country's history (dated today) and announced to every machine: "NEWFOGWE" to the
// country's own player, "NEWFOGOTHER" everywhere else. Nothing in the game builds it with
// values; it arrives only as a command read from the stream, so the sender check is what
// keeps a peer from changing a country it does not play.
//
//     changefog = { tickstamp = 5 istargetasynchronous = no identity = 9 country = "ITA" government = "fascist_republic" }

#include "country/countrytag.h"
#include "net/command.h"

class CGovernment;

class CChangeFoG : public TCommand<CChangeFoG, "changefog">
{
public:
	// The empty tag and no government: the prototype the factory clones.
	CChangeFoG();
	CChangeFoG(const CCountryTag& country, CGovernment* government);

	// The base fields, then "country" (the tag's letters) and "government" (its key).
	void Write(CWriter& writer) const override;
	// "country": a tag text (an unknown one gives the empty tag); "government": a key of
	// the government database (an unknown one leaves no government).
	void ReadToken(CReader& reader, int key) override;
	// A country and a government are named, and the sender plays the country.
	bool IsValid() const override;
	void Execute() override;
	bool IsKept() const override { return false; }

	const CCountryTag& GetActingCountry() const { return m_Country; }
	const CGovernment* GetGovernment() const { return m_pGovernment; }

private:
	CCountryTag m_Country;
	CGovernment* m_pGovernment = nullptr;
};

// Registers the prototype (RegisterCommandPrototypes calls it).
void RegisterPolicyCommandPrototypes();
