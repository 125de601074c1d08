#pragma once
// CAIAgent: one node of a country AI's tree of agents. An agent has an hourly update,
// an optional periodic tick (the countdown of CAISubscriber), an active flag, a parent
// and a list of children; the ministers, the sea invasions and the military AI units
// are agents. Every agent is also an event subscriber (ai/aisubscriber.h), and the
// agent that controls a unit hears of that unit's events before anyone else.
//
// Life: an agent is made inactive with no parent; its owner adds it to a parent's
// children (or to a list of its own) and activates it. Deactivation releases the whole
// subtree: active children are released, inactive ones removed. Release and detach mark
// the agent, deactivate it and let the parent remove it; deleting is the owner's
// (DeleteChild, or the parent's destructor, which deletes every child). A deleted agent
// has left every event list (the subscriber's destructor) and every unit it controlled.
//
// The children list tolerates removal while it is walked: a child removed during an
// update of the tree is only marked and unlinked when the walk is over.

#include "messages/aisubscriber.h"
#include "core/list.h"
#include "country/countrytag.h"

class CCountry;
class CProvince;
class CUnit;

class CAIAgent : public CAISubscriber
{
public:
	explicit CAIAgent(const CCountryTag& tag = CCountryTag());
	CAIAgent(const CAIAgent&) = delete;
	CAIAgent& operator=(const CAIAgent&) = delete;
	// Deletes every child, lets go of every unit of its country that names it as agent.
	~CAIAgent() override;

	// The agents alive at the moment (made and not yet destroyed).
	static int GetLiveCount();

	// An agent ticks only while it is active.
	bool WantTicks() const override { return IsActive(); }
	// Its own countdown step, then the update of every child in list order (children
	// are updated whatever this agent's active flag).
	void Update() override;

	// Stores the parent and gives the agent a fresh run-time id.
	virtual void Attach(CAIAgent* parent);
	// Clears the active flag and empties the children: each active child is released,
	// each inactive one removed (RemoveAndNotify), until the list is empty.
	virtual void Deactivate();
	// Called on the agent after its parent removed it; nothing here.
	virtual void OnRemoved() {}
	// The same as Release.
	virtual void Dismiss();
	// Sets the active flag.
	virtual void Activate();
	// Sets the detached flag, deactivates, then the parent forgets this agent.
	virtual void Detach();
	// Sets the released flag, deactivates, then the parent drops this agent, or, with no
	// parent, its own OnRemoved.
	virtual void Release();
	virtual const char* GetTypeName() const { return "Agent"; }

	// Appends the child to the children list (its parent pointer is left alone).
	virtual void AddChild(CAIAgent* child);
	// Unlinks the child's node without deleting the child; true when it was found.
	virtual bool RemoveChild(CAIAgent* child);
	// RemoveChild, then, when the child names this agent as parent, its OnRemoved.
	virtual void RemoveAndNotify(CAIAgent* child);
	// Unlinks the child and deletes it.
	virtual void DeleteChild(CAIAgent* child);
	// Both forward to RemoveAndNotify.
	virtual void ForgetChild(CAIAgent* child);
	virtual void DropChild(CAIAgent* child);

	// The unit lists of an agent that has them (a sea invasion); null here.
	virtual CList<CUnit*>* GetArmies() { return nullptr; }
	virtual CList<CUnit*>* GetFleets() { return nullptr; }
	virtual CList<CUnit*>* GetAirGroups() { return nullptr; }
	// Hands a unit to the agent; false here. Also called first when a unit this agent
	// controls is created.
	virtual bool AddUnit(CUnit& unit);
	// The agent lets a unit go: when the unit is deleted (after its agent was cleared),
	// and when another agent takes it. Nothing here.
	virtual void RemoveUnit(CUnit& unit) { (void)unit; }
	virtual bool IsAIUnit() const { return false; }
	virtual bool IsInvasion() const { return false; }

	// A fleet took an army aboard / let it go into a province; nothing here.
	virtual void OnArmyLoaded(CUnit& army) { (void)army; }
	virtual void OnArmyUnloaded(CUnit& army, CProvince& province)
	{
		(void)army;
		(void)province;
	}
	// A unit below this agent's unit left the chain of command: a military command
	// recounts its forces (MarkForRecalculation) and drops the unit from them
	// (RemoveFromForces). Nothing here.
	virtual void MarkForRecalculation() {}
	virtual void RemoveFromForces(const CUnit* unit) { (void)unit; }

	// Moves the agent under a new parent: stores it, the new parent adds it, the old
	// parent (if any) drops it. Nothing when the parent does not change.
	void MoveTo(CAIAgent* newParent);
	// Takes control of the unit: the unit's previous agent lets it go, then, unless this
	// agent is released or detached, the unit names this agent.
	void TakeUnit(CUnit& unit);

	bool IsActive() const { return m_Active; }
	bool IsReleased() const { return m_Released; }
	bool IsDetached() const { return m_Detached; }
	CAIAgent* GetParent() const { return m_pParent; }
	// The children in order; removed children still marked in a walk are skipped by
	// range-for.
	const CList<CAIAgent*>& GetChildren() const { return m_Children; }
	const CCountryTag& GetCountryTag() const { return m_Tag; }
	void SetCountryTag(const CCountryTag& tag) { m_Tag = tag; }
	// The country of the tag (the database's null country for the null tag); null
	// outside the database.
	CCountry* GetCountry() const;

protected:
	// Unlinks the child's node (marks it while the children are walked).
	bool UnlinkChild(CAIAgent* child);

private:
	CCountryTag m_Tag;
	bool m_Active = false;
	bool m_Released = false;
	bool m_Detached = false;
	CAIAgent* m_pParent = nullptr;
	CList<CAIAgent*> m_Children;
	// Nesting depth of walks over the children; removals are only marked while above 0.
	int m_ChildWalks = 0;
};
