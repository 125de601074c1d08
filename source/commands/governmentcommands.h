#pragma once
// The commands that change how a country is governed:
//
// "change_minister": a minister of the country takes a government position (whoever held
// it leaves it; a minister already in another position keeps that one too). The
// country's player hears "MINISTER_APPOINTED".
//     change_minister = { tickstamp = 2 istargetasynchronous = no identity = 7 id = { type = 38 id = 1004 } position = 3 country = "GER" }
//
// "change_law": a law takes its group's slot; a player's country pays the law's cost in
// money (the pool may go below zero), a computer's country nothing. Queued orders are
// costed again and sub-units above their new maximums are cut to them, the men going
// back to the manpower. The country's player hears "LAW_APPOINTED".
//     change_law = { tickstamp = 2 istargetasynchronous = no identity = 8 law = 7 position = 2 country = "GER" }
//
// "mobilize": mobilises (which = yes) or demobilises (no) a country at peace; other
// countries feel the threat. Demobilising sends the men above the reserves' peace
// strength home: manpower gains their build manpower x "DEMOBILIZATION_FACTOR". Every
// machine hears it ("WE_MOBILIZE" / "OTHER_MOBILIZE", "WE_DEMOBILIZE" / "OTHER_DEMOBILIZE").
//     mobilize = { tickstamp = 2 istargetasynchronous = no identity = 9 country = "GER" which = yes }
//
// "change_occupation_policy": the policy the occupier applies to the provinces of the
// occupied country that it controls. An unknown policy key keeps the null policy.
//     change_occupation_policy = { tickstamp = 2 istargetasynchronous = no identity = 10 which = "GER" target = "FRA" occupation_policy = "military_government" }
//
// Every one is refused when the machine that sent it does not play the country it acts for.

#include "country/countrytag.h"
#include "net/command.h"

class CCountry;
class CGovernmentPosition;
class CLaw;
class CLawGroup;
class CMinister;
class COccupationPolicy;
class CSubUnit;

class CChangeMinisterCommand : public TCommand<CChangeMinisterCommand, "change_minister">
{
public:
	CChangeMinisterCommand();
	CChangeMinisterCommand(const CCountryTag& country, CMinister* minister, CGovernmentPosition* position);

	// The base fields, then "id" (the minister's identity block), "position" (its index)
	// and "country".
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// A country, a minister of that country and a real position are named, and the
	// sender plays the country.
	bool IsValid() const override;
	void Execute() override;
	bool IsKept() const override { return false; }

	const CCountryTag& GetActingCountry() const { return m_Country; }
	const CMinister* GetMinister() const { return m_pMinister; }
	const CGovernmentPosition* GetPosition() const { return m_pPosition; }

private:
	CCountryTag m_Country;
	CMinister* m_pMinister = nullptr;
	CGovernmentPosition* m_pPosition = nullptr;
};

class CChangeLawCommand : public TCommand<CChangeLawCommand, "change_law">
{
public:
	CChangeLawCommand();
	CChangeLawCommand(const CCountryTag& country, CLaw* law, CLawGroup* group);

	// The base fields, then "law" (its index), "position" (the group's index), "country".
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// A country, a real law and its own group are named, the sender plays the country, and
	// the law's "allow" condition holds for the country (refused with an error line).
	bool IsValid() const override;
	void Execute() override;
	bool IsKept() const override { return false; }

	const CCountryTag& GetActingCountry() const { return m_Country; }

private:
	CCountryTag m_Country;
	CLaw* m_pLaw = nullptr;
	CLawGroup* m_pGroup = nullptr;
};

class CToggleMobilizationCommand : public TCommand<CToggleMobilizationCommand, "mobilize">
{
public:
	CToggleMobilizationCommand();
	CToggleMobilizationCommand(const CCountryTag& country, bool mobilize);

	// The base fields, then "country" and "which" (yes: mobilise).
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// The country is at peace and not yet in the state asked for, and the sender plays it.
	bool IsValid() const override;
	void Execute() override;
	bool IsKept() const override { return false; }

	const CCountryTag& GetActingCountry() const { return m_Country; }
	bool IsMobilizing() const { return m_Mobilize; }

private:
	CCountryTag m_Country;
	bool m_Mobilize = false;
};

class CChangeOccupationPolicyCommand : public TCommand<CChangeOccupationPolicyCommand, "change_occupation_policy">
{
public:
	// The empty tags and the null policy.
	CChangeOccupationPolicyCommand();
	CChangeOccupationPolicyCommand(const CCountryTag& occupier, const CCountryTag& occupied, const COccupationPolicy* policy);

	// The base fields, then "which" (the occupier), "target" (the occupied country) and
	// "occupation_policy" (the policy's key).
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// Any policy is taken (the null one too); only the sender is checked.
	bool IsValid() const override;
	void Execute() override;
	bool IsKept() const override { return false; }

	const CCountryTag& GetActingCountry() const { return m_Occupier; }
	const COccupationPolicy* GetPolicy() const { return m_pPolicy; }

private:
	CCountryTag m_Occupier;
	CCountryTag m_Occupied;
	const COccupationPolicy* m_pPolicy;
};

// The manpower the men above a sub-unit's maximum give back: excess / the type's
// "max_strength" x its "build_cost_manpower", each step in thousandths.
CFixedPoint GetExcessStrengthManpower(const CSubUnit& subUnit, const CFixedPoint& excess);

// Registers the four prototypes (RegisterCommandPrototypes calls it).
void RegisterGovernmentCommandPrototypes();
