#pragma once
// "cancel_mission_command": the country gives up its active mission. On every machine
// the country records the mission as its last and its last cancelled one (not chosen
// again for five years) and is left without a mission until its next daily step; the
// machine whose player plays the country is told ("MISSIONCANCELUS"). A host-stamped
// command from a machine that does not play the country is refused.
//
//     cancel_mission_command = { tickstamp = 12 istargetasynchronous = no identity = 3 country = "GER" }

#include "country/countrytag.h"
#include "net/command.h"

class CCancelMissionCommand : public TCommand<CCancelMissionCommand, "cancel_mission_command">
{
public:
	// The empty tag: the prototype the factory clones.
	CCancelMissionCommand();
	explicit CCancelMissionCommand(const CCountryTag& country);

	// The base fields, then "country" (the tag's letters).
	void Write(CWriter& writer) const override;
	// "country": a tag text (an unknown one gives the empty tag).
	void ReadToken(CReader& reader, int key) override;
	// The country's mission is active, and the sender plays the country (or is the host,
	// or the command was made here).
	bool IsValid() const override;
	void Execute() override;
	bool IsKept() const override { return false; }

	const CCountryTag& GetCountry() const { return m_Country; }

private:
	CCountryTag m_Country;
};

// Registers the command's prototype (RegisterCommandPrototypes calls it).
void RegisterMissionCommandPrototypes();
