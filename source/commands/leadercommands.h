#pragma once
// Commands about a country's leaders, run on every machine of the session.
//
//     create_leader = { country = "GER" type = 1 ... }
//
// "create_leader": the country gets a new leader of the type (0 land, 1 sea, 2 air) with
// rank 1, skill 1 of at most 5, loyalty 1.000 and the name "Mr Generic". Only the host
// or the machine that plays the country may send it; a tag of no country or a type
// outside 0..2 makes it do nothing.

#include "core/string.h"
#include "country/countrytag.h"
#include "net/command.h"

class CCreateLeaderCommand : public CCommand
{
public:
	CCreateLeaderCommand();
	CCreateLeaderCommand(const CCountryTag& country, int type);
	static int GetTypeId();

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	bool IsKept() const override { return false; }
	bool IsValid() const override;
	void Execute() override;
	int GetType() const override { return GetTypeId(); }
	CCommand* Clone(const CString& issuer) const override;

	const CString& GetCountry() const { return m_Country; }
	int GetLeaderType() const { return m_LeaderType; }

private:
	CCreateLeaderCommand(const CCreateLeaderCommand& other) = default;

	CString m_Country;
	int m_LeaderType = 0;
};

// Registers the leader commands' prototypes with the session's command table.
void RegisterLeaderCommandPrototypes();
