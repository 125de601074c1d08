#pragma once
// Commands about a country's leaders, run on every machine of the session: a new generic
// leader, a leader put in command of a unit (or a unit's leader removed), a leader's rank
// moved one step, and a country's automatic leader assignment switched. Ranks run from
// 1 to 4; a land leader needs the rank of the unit's level (division 1, corps 2, army 3,
// army group and theatre 4).
//
//     create_leader = { country = "GER" leader = { rank = 1 type = sea } ... }
//     assign_leader = { unit = { id = 812 type = 41 } leader = { id = 1002 type = 37 } value = yes ... }
//     promote_leader = { leader = { id = 1002 type = 37 } upper = no ... }
//     auto_assign_leaders = { country = "GER" ... }
//
// The new leader's type travels inside its "leader" block ("type" = land, sea or air),
// so that every machine makes the same leader.

#include "commands/unitcommands.h"
#include "core/id.h"
#include "core/string.h"
#include "country/countrytag.h"
#include "net/command.h"

#include <memory>

class CLeader;

// A leader named by its id, found again through the id registry on every Get; an id of
// another kind of object answers null.
class CLeaderReference
{
public:
	CLeaderReference() = default;
	explicit CLeaderReference(const CLeader* leader);
	CLeader* Get() const;
	const CID& GetId() const { return m_Id; }
	const CString& GetName() const { return m_Name; }
	void SetId(const CID& id, const CString& name)
	{
		m_Id = id;
		m_Name = name;
	}

private:
	CID m_Id;
	CString m_Name;
};

// "create_leader": the country gets a new leader of the template's type and rank, with
// skill 1 of at most 5, loyalty 1.000 and the name "Mr Generic".
class CCreateLeaderCommand : public TCommand<CCreateLeaderCommand, "create_leader">
{
public:
	CCreateLeaderCommand();
	// The template gets the type (0 land, 1 sea, 2 air) and rank 1.
	CCreateLeaderCommand(const CCountryTag& country, int type);
	CCreateLeaderCommand(const CCreateLeaderCommand& other);
	~CCreateLeaderCommand() override;

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	bool IsKept() const override { return false; }
	// The country is one of the game, the sender acts for it, and the template's type is
	// land, sea or air.
	bool IsValid() const override;
	void Execute() override;

	// The tag's letters.
	CString GetCountry() const { return CString(m_Country.GetTag()); }
	CCountryTag GetActingCountry() const { return m_Country; }
	int GetLeaderType() const;
	const CLeader& GetTemplate() const { return *m_pTemplate; }

private:
	CCountryTag m_Country;
	std::unique_ptr<CLeader> m_pTemplate;
};

// "assign_leader": the leader ("leader") takes command of the unit; without a leader
// that exists, the unit's leader is removed. With "value" (only if free) a leader who
// commands another unit is refused.
class CAssignLeaderCommand : public TCommand<CAssignLeaderCommand, "assign_leader", CUnitCommand>
{
public:
	CAssignLeaderCommand();
	CAssignLeaderCommand(const CUnit* unit, const CLeader* leader, bool onlyIfFree);
	void ReadToken(CReader& reader, int key) override;
	// The unit exists and the sender acts for its owner; a real leader must be of the
	// unit's country and able to lead it.
	bool IsValid() const override;
	void Execute() override;
	const CLeaderReference& GetLeaderReference() const { return m_Leader; }
	bool IsOnlyIfFree() const { return m_OnlyIfFree; }

protected:
	void WriteFields(CWriter& writer) const override;

private:
	CLeaderReference m_Leader;
	bool m_OnlyIfFree = true;
};

// "promote_leader": the leader's rank goes one step, up towards 1 with "upper", else
// down towards 4. A land leader whose rank changes leaves his command.
class CPromoteLeaderCommand : public TCommand<CPromoteLeaderCommand, "promote_leader">
{
public:
	CPromoteLeaderCommand();
	CPromoteLeaderCommand(const CLeader* leader, bool upper);
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	bool IsKept() const override { return false; }
	// A real leader, a new rank within 1..4, and a sender that acts for his country.
	bool IsValid() const override;
	void Execute() override;
	CCountryTag GetActingCountry() const;
	bool IsUpper() const { return m_Upper; }

private:
	CLeaderReference m_Leader;
	bool m_Upper = false;
};

// "auto_assign_leaders": the country's automatic leader assignment is switched.
class CToggleAutoAssignLeadersCommand : public TCommand<CToggleAutoAssignLeadersCommand, "auto_assign_leaders">
{
public:
	CToggleAutoAssignLeadersCommand();
	explicit CToggleAutoAssignLeadersCommand(const CCountryTag& country);
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	bool IsKept() const override { return false; }
	bool IsValid() const override;
	void Execute() override;
	CCountryTag GetActingCountry() const { return m_Country; }

private:
	CCountryTag m_Country;
};

// Registers the leader commands' prototypes with the session's command table.
void RegisterLeaderCommandPrototypes();
