#pragma once
// The two commands that steer a country's spies in another country (or at home, for
// counter-espionage, when actor and target are the same country): how much of its
// espionage effort the actor gives to the target, and what its spies there do.
//
//     spy_priority = { tickstamp = 3 istargetasynchronous = no identity = 4 priority = 2 actor = "GER" target = "FRA" }
//     spy_mission = { tickstamp = 3 istargetasynchronous = no identity = 5 id = 3 actor = "GER" target = "FRA" }
//
// Both are refused for an empty tag (an unknown text reads as one), a value out of range
// (priorities 0 to 3, missions 0 to 13), and when the machine that sent them does not
// play the actor.

#include "country/countrytag.h"
#include "net/command.h"

class CSpyPresence;

class CSpyCommand : public CCommand
{
public:
	// The value written first: "priority" or "id", then "actor" and "target".
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	bool IsValid() const override;
	bool IsKept() const override { return false; }

	const CCountryTag& GetActingCountry() const { return m_Actor; }
	const CCountryTag& GetActor() const { return m_Actor; }
	const CCountryTag& GetTarget() const { return m_Target; }
	int GetValue() const { return m_Value; }

protected:
	CSpyCommand(int typeId, const CCountryTag& actor, const CCountryTag& target, int value);
	CSpyCommand(const CSpyCommand& other) = default;

	// The key of the value, and the highest value taken.
	virtual const char* GetValueKey() const = 0;
	virtual int GetMaximum() const = 0;
	// The actor's record of its spies in the target (null when the target is outside it).
	CSpyPresence* FindPresence() const;

	CCountryTag m_Actor;
	CCountryTag m_Target;
	int m_Value = 0;
};

class CChangeSpyPriority : public TCommand<CChangeSpyPriority, "spy_priority", CSpyCommand>
{
public:
	CChangeSpyPriority();
	CChangeSpyPriority(const CCountryTag& actor, const CCountryTag& target, int priority);
	// The actor's record for the target takes the priority.
	void Execute() override;

private:
	const char* GetValueKey() const override { return "priority"; }
	int GetMaximum() const override;
};

class CChangeSpyMission : public TCommand<CChangeSpyMission, "spy_mission", CSpyCommand>
{
public:
	CChangeSpyMission();
	CChangeSpyMission(const CCountryTag& actor, const CCountryTag& target, int mission);
	// The actor's record for the target takes the mission, changed today (the same
	// mission again still moves the date).
	void Execute() override;

private:
	const char* GetValueKey() const override { return "id"; }
	int GetMaximum() const override;
};

// Registers both prototypes (RegisterCommandPrototypes calls it).
void RegisterEspionageCommandPrototypes();
