#pragma once
// "conquercommand": hands a province to a country, owner and controller at once, with
// every consequence of a change of hands in the running game (history, owner areas and
// groups, supply). A console and debug command: only the host issues it, so a host drops
// one that a client sends, and every machine refuses one stamped with another sender.
//
//     conquercommand = { tickstamp = 65535 istargetasynchronous = no identity = 0
//                        province = 12 owner = "GER" }

#include "country/countrytag.h"
#include "net/command.h"

class CConquerProvinceCommand : public TCommand<CConquerProvinceCommand, "conquercommand">
{
public:
	// Province 0 and the null owner: the prototype the factory clones.
	CConquerProvinceCommand();
	CConquerProvinceCommand(int province, const CCountryTag& owner);

	// The base fields, then "province" and "owner" (the tag's letters).
	void Write(CWriter& writer) const override;
	// "owner": a tag text (an unknown one gives the null tag); "province": a decimal
	// number (a text that is none reads as 0).
	void ReadToken(CReader& reader, int key) override;
	// The province's owner and controller become the owner, dated today.
	void Execute() override;
	bool IsKept() const override { return false; }
	bool IsAuthorityOnly() const override { return true; }
	// A real owner, a province id of the map (1 .. count - 1), and not stamped as sent
	// by a machine other than the host.
	bool IsValid() const override;

	int GetProvince() const { return m_Province; }
	const CCountryTag& GetOwner() const { return m_Owner; }

private:
	int m_Province = 0;
	CCountryTag m_Owner;
};

// Registers the conquer command's prototype (RegisterCommandPrototypes calls it).
void RegisterConquerCommandPrototype();
