#pragma once
// "yesmencommand": the console's "yesmen" switch, carried to every machine so that every
// machine scores diplomatic offers alike. While it is on, the computer accepts every
// offer that the named country makes (the player who switched it on); the null country
// switches it off. A console command: only the host issues it.
//
//     yesmencommand = { tickstamp = 65535 istargetasynchronous = no identity = 0 country = "GER" }

#include "core/string.h"
#include "country/countrytag.h"
#include "net/command.h"

class CYesMenCommand : public TCommand<CYesMenCommand, "yesmencommand">
{
public:
	// The null country (off): the prototype the factory clones.
	CYesMenCommand();
	explicit CYesMenCommand(const CCountryTag& country);

	void Write(CWriter& writer) const override;
	// "country": a tag text; an unknown one switches the switch off.
	void ReadToken(CReader& reader, int key) override;
	// Sets the game state's switch.
	void Execute() override;
	bool IsKept() const override { return false; }
	bool IsAuthorityOnly() const override { return true; }
	// Not stamped as sent by a machine other than the host.
	bool IsValid() const override;

	const CCountryTag& GetCountry() const { return m_Country; }

private:
	CCountryTag m_Country;
};

// Registers the command's prototype (RegisterCommandPrototypes calls it).
void RegisterYesMenCommandPrototype();
// The console's "yesmen": a command that turns the switch over for the local player's
// country (off when it is on), and the line the console answers with.
CYesMenCommand* MakeYesMenToggle(CString& answer);
