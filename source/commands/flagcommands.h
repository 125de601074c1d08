#pragma once
// The small commands that record a country flag change, set a country variable, rename a
// province and ask allies to take provinces. Like every command they go through the
// session, so that every machine carries them out at the same point of the stream. Each
// names the country it acts for (GetActingCountry), and a command stamped by a host as
// sent by a machine that does not play that country is refused (IsSentFor).
//
//     set_country_flag = { tickstamp = 0 istargetasynchronous = no identity = 0
//                          country = "GER" flagType = "rhineland" value = yes }
//     set_variable = { ... country = "GER" flagType = "steel_plan" value = 2.500 }
//     change_province_name = { ... name = "Leningrad" location = 412 }
//     set_allied_objective = { ... country = 3 requester = 5 province = 6 active = yes }
//
// The allied objective command carries its countries by their index in the country
// database, the others by their tag letters; an unknown tag or index reads as the empty
// tag, which IsValid refuses.

#include "commands/commandauthority.h"
#include "commands/countrycommand.h"
#include "core/fixedpoint.h"
#include "core/string.h"
#include "country/countrytag.h"
#include "net/command.h"

// "set_country_flag": sets ("value" = yes) or clears the country's flag and records the
// change, dated today, in the country's own history.
class CSetFlagCommand : public TCommand<CSetFlagCommand, "set_country_flag", CCountryCommand>
{
public:
	CSetFlagCommand();
	CSetFlagCommand(const CCountryTag& country, const CString& flag, bool set);

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	bool IsValid() const override;
	void Execute() override;

	const CString& GetFlag() const { return m_Flag; }
	bool IsSet() const { return m_Set; }

private:
	CString m_Flag;
	bool m_Set = false;
};

// "set_variable": the country's variable of that name takes the value (made when absent).
class CSetVariableCommand : public TCommand<CSetVariableCommand, "set_variable", CCountryCommand>
{
public:
	CSetVariableCommand();
	CSetVariableCommand(const CCountryTag& country, const CString& variable, const CFixedPoint& value);

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	bool IsValid() const override;
	void Execute() override;

	const CString& GetVariable() const { return m_Variable; }
	const CFixedPoint& GetValue() const { return m_Value; }

private:
	CString m_Variable;
	CFixedPoint m_Value;
};

// "change_province_name": the province takes the new name. It acts for the province's
// owner: only the machine of the owner's player (or the host, for a country the computer
// plays) may send it.
class CChangeProvinceNameCommand : public TCommand<CChangeProvinceNameCommand, "change_province_name">
{
public:
	CChangeProvinceNameCommand();
	CChangeProvinceNameCommand(const CString& name, int province);

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	bool IsKept() const override { return false; }
	// A command made here always passes; a stamped one must come from the owner's machine.
	// A location that names no province is not refused: it changes nothing.
	bool IsValid() const override;
	void Execute() override;

	// The owner of the named province; the empty tag when it names none.
	CCountryTag GetActingCountry() const;
	const CString& GetName() const { return m_Name; }
	int GetLocation() const { return m_Location; }

private:
	CString m_Name;
	int m_Location = 0;
};

// "set_allied_objective": the requester asks the country to take the province ("active"
// = yes) or withdraws that request ("active" = no). It acts for the requester.
class CSetAlliedObjectiveCommand : public TCommand<CSetAlliedObjectiveCommand, "set_allied_objective">
{
public:
	CSetAlliedObjectiveCommand();
	CSetAlliedObjectiveCommand(const CCountryTag& country, const CCountryTag& requester, int province, bool active);

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	bool IsKept() const override { return false; }
	// Both countries are countries of the game, the province is one of the map's, and the
	// sender plays the requester.
	bool IsValid() const override;
	void Execute() override;

	const CCountryTag& GetActingCountry() const { return m_Requester; }
	const CCountryTag& GetCountry() const { return m_Country; }
	const CCountryTag& GetRequester() const { return m_Requester; }
	int GetProvince() const { return m_Province; }
	bool IsActive() const { return m_Active; }

private:
	CCountryTag m_Country;
	CCountryTag m_Requester;
	int m_Province = -1;
	bool m_Active = false;
};

// Registers one prototype of each command above (RegisterCommandPrototypes calls it).
void RegisterFlagCommandPrototypes();
