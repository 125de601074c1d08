// The AI's agents: the tick countdown, the tree's release and removal, and the event
// registry with its deferred removal and its subscribers leaving on destruction.

#include "../samplecountries.h"

#include "ai/aiagent.h"
#include "messages/aisubscriber.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "map/province.h"
#include "units/unit.h"
#include "units/unitaievents.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// An agent that writes what happens to it into a shared journal.
class CJournalAgent : public CAIAgent
{
public:
	CJournalAgent(std::string name, std::vector<std::string>& journal) : m_Name(std::move(name)), m_Journal(journal) {}
	~CJournalAgent() override { m_Journal.push_back(m_Name + " deleted"); }

	void Tick() override
	{
		m_Journal.push_back(m_Name + " tick");
		if (m_RearmTo != 0)
			SetTickCountdown(m_RearmTo);
	}
	void OnRemoved() override { m_Journal.push_back(m_Name + " removed"); }
	bool AddUnit(CUnit&) override
	{
		m_Journal.push_back(m_Name + " add unit");
		return true;
	}
	void RemoveUnit(CUnit&) override { m_Journal.push_back(m_Name + " remove unit"); }
	void OnArmyCreated(CUnit&) override { m_Journal.push_back(m_Name + " army created"); }
	void OnArmyAdded(CUnit&) override { m_Journal.push_back(m_Name + " army added"); }
	void OnArmyDeleted(CUnit&) override { m_Journal.push_back(m_Name + " army deleted"); }
	void OnProvinceControllerChanged(const CCountryTag&, CProvince&) override
	{
		m_Journal.push_back(m_Name + " controller");
		if (m_OnRaise)
			m_OnRaise();
	}

	int m_RearmTo = 0;
	std::function<void()> m_OnRaise;

private:
	std::string m_Name;
	std::vector<std::string>& m_Journal;
};

// Adds the child below the parent the way an owner does.
void Adopt(CAIAgent& parent, CAIAgent& child, bool active)
{
	child.MoveTo(&parent);
	if (active)
		child.Activate();
}

// The handlers only pass the province on: a province of no map serves.
CProvince& AnyProvince()
{
	static CProvince province(1, CString("Nowhere"));
	return province;
}

class AIAgents : public ::testing::Test
{
protected:
	// The event lists are the process's: a game that an earlier test left running keeps
	// its computer players subscribed. Each test starts and ends with empty lists.
	void SetUp() override { ClearAIEventRegistry(); }
	void TearDown() override { ClearAIEventRegistry(); }
	std::vector<std::string> m_Journal;
};

TEST_F(AIAgents, ACountdownOfThreeTicksOnTheThirdUpdateThenOnEveryUpdateOnceRearmedToOne)
{
	CJournalAgent agent("a", m_Journal);
	agent.m_RearmTo = 1;
	agent.SetTickCountdown(3);
	agent.Update();
	agent.Update();
	agent.Update();  // no tick while inactive
	EXPECT_TRUE(m_Journal.empty());
	agent.Activate();
	agent.Update();
	agent.Update();
	EXPECT_TRUE(m_Journal.empty()) << "two updates counted down from 3";
	agent.Update();
	EXPECT_EQ(m_Journal, (std::vector<std::string>{"a tick"}));
	agent.Update();
	agent.Update();
	EXPECT_EQ(m_Journal.size(), 3u) << "every update once the tick arms 1 again";

	// A countdown of 0 never ticks: it only goes negative.
	CJournalAgent idle("idle", m_Journal);
	idle.Activate();
	for (int update = 0; update < 5; ++update)
		idle.Update();
	EXPECT_EQ(idle.GetTickCountdown(), -5);
	EXPECT_EQ(m_Journal.size(), 3u);
}

TEST_F(AIAgents, ChildrenAreUpdatedWhateverTheParentsActiveFlag)
{
	CJournalAgent parent("parent", m_Journal);
	auto* child = new CJournalAgent("child", m_Journal);
	Adopt(parent, *child, true);
	child->SetTickCountdown(1);
	parent.Update();
	EXPECT_EQ(m_Journal, (std::vector<std::string>{"child tick"}));
}

// Releasing an agent with active and inactive children releases the active ones (with
// their own subtrees) and removes the inactive ones; the list is empty afterwards.
TEST_F(AIAgents, ReleasingMixedChildrenReleasesTheActiveAndRemovesTheInactive)
{
	const int live = CAIAgent::GetLiveCount();
	{
		CJournalAgent root("root", m_Journal);
		auto* top = new CJournalAgent("top", m_Journal);
		Adopt(root, *top, true);
		auto* active = new CJournalAgent("active", m_Journal);
		auto* inactive = new CJournalAgent("inactive", m_Journal);
		auto* grandchild = new CJournalAgent("grandchild", m_Journal);
		Adopt(*top, *active, true);
		Adopt(*top, *inactive, false);
		Adopt(*active, *grandchild, true);
		EXPECT_EQ(CAIAgent::GetLiveCount(), live + 5);

		top->Release();
		EXPECT_TRUE(top->IsReleased());
		EXPECT_FALSE(top->IsActive());
		EXPECT_TRUE(top->GetChildren().IsEmpty());
		EXPECT_TRUE(active->IsReleased());
		EXPECT_TRUE(active->GetChildren().IsEmpty());
		EXPECT_TRUE(grandchild->IsReleased());
		EXPECT_FALSE(inactive->IsReleased()) << "an inactive child is only removed";
		EXPECT_EQ(m_Journal, (std::vector<std::string>{"grandchild removed", "active removed", "inactive removed",
		                                               "top removed"}));
		EXPECT_TRUE(root.GetChildren().IsEmpty()) << "the released agent left its parent";
		// Released agents belong to their owner again, who deletes them.
		delete grandchild;
		delete active;
		delete inactive;
		delete top;
	}
	EXPECT_EQ(CAIAgent::GetLiveCount(), live);
}

TEST_F(AIAgents, DetachingAndMovingKeepTheTreeConsistent)
{
	CJournalAgent first("first", m_Journal);
	CJournalAgent second("second", m_Journal);
	auto* child = new CJournalAgent("child", m_Journal);
	Adopt(first, *child, true);
	child->MoveTo(&second);
	EXPECT_EQ(child->GetParent(), &second);
	EXPECT_TRUE(first.GetChildren().IsEmpty());
	EXPECT_EQ(second.GetChildren().GetSize(), 1);
	EXPECT_TRUE(m_Journal.empty()) << "a moved agent is not removed: its parent is the new one";
	child->Detach();
	EXPECT_EQ(m_Journal, (std::vector<std::string>{"child removed"}));
	EXPECT_TRUE(child->IsDetached());
	EXPECT_TRUE(second.GetChildren().IsEmpty());
	// A detached agent takes no unit.
	CArmy army;
	child->TakeUnit(army);
	EXPECT_EQ(army.GetAIAgent(), nullptr);
	second.AddChild(child);
	m_Journal.clear();
	second.DeleteChild(child);
	EXPECT_EQ(m_Journal, (std::vector<std::string>{"child deleted"}));
}

TEST_F(AIAgents, AnAgentReleasedDuringTheTreesUpdateIsUnlinkedAfterTheWalk)
{
	CJournalAgent root("root", m_Journal);
	auto* first = new CJournalAgent("first", m_Journal);
	auto* staying = new CJournalAgent("staying", m_Journal);
	Adopt(root, *first, true);
	Adopt(root, *staying, true);
	first->SetTickCountdown(1);
	staying->SetTickCountdown(1);
	// The last child's tick releases it from the parent while the parent walks.
	class CReleasingAgent : public CJournalAgent
	{
	public:
		using CJournalAgent::CJournalAgent;
		void Tick() override { Release(); }
	};
	auto* releasing = new CReleasingAgent("releasing", m_Journal);
	Adopt(root, *releasing, true);
	releasing->SetTickCountdown(1);
	root.Update();
	EXPECT_EQ(root.GetChildren().GetSize(), 2);
	EXPECT_EQ(m_Journal, (std::vector<std::string>{"first tick", "staying tick", "releasing removed"}));
	delete releasing;
	m_Journal.clear();
	root.Update();
	EXPECT_TRUE(m_Journal.empty()) << "the countdowns went past 1";
}

TEST_F(AIAgents, AnUnsubscribedNodeIsCalledNoMoreAndUnlinkedByTheNextRaise)
{
	CJournalAgent first("first", m_Journal);
	CJournalAgent second("second", m_Journal);
	first.Subscribe(AI_EVENT_PROVINCE_CONTROLLER_CHANGED);
	second.Subscribe(AI_EVENT_PROVINCE_CONTROLLER_CHANGED);
	RaiseAIEvent(AI_EVENT_PROVINCE_CONTROLLER_CHANGED, CCountryTag(), AnyProvince());
	EXPECT_EQ(m_Journal, (std::vector<std::string>{"first controller", "second controller"}));

	first.Unsubscribe(AI_EVENT_PROVINCE_CONTROLLER_CHANGED);
	EXPECT_EQ(GetAIEventListSize(AI_EVENT_PROVINCE_CONTROLLER_CHANGED), 2) << "the node stays until the next raise";
	m_Journal.clear();
	RaiseAIEvent(AI_EVENT_PROVINCE_CONTROLLER_CHANGED, CCountryTag(), AnyProvince());
	EXPECT_EQ(m_Journal, (std::vector<std::string>{"second controller"}));
	EXPECT_EQ(GetAIEventListSize(AI_EVENT_PROVINCE_CONTROLLER_CHANGED), 1);

	// Twice subscribed, twice called; unsubscribing an absent subscriber does nothing.
	second.Subscribe(AI_EVENT_PROVINCE_CONTROLLER_CHANGED);
	first.Unsubscribe(AI_EVENT_PROVINCE_CONTROLLER_CHANGED);
	m_Journal.clear();
	RaiseAIEvent(AI_EVENT_PROVINCE_CONTROLLER_CHANGED, CCountryTag(), AnyProvince());
	EXPECT_EQ(m_Journal, (std::vector<std::string>{"second controller", "second controller"}));
	// An id outside the table is ignored.
	second.Subscribe(AI_EVENT_COUNT);
	second.Subscribe(-1);
	EXPECT_EQ(GetAIEventListSize(AI_EVENT_COUNT), 0);
}

// A subscriber deleted without unsubscribing leaves every list, even while a raise walks
// the list; subscribers appended by a handler are reached in the same raise.
TEST_F(AIAgents, ADeletedSubscriberLeavesTheListsEvenDuringARaise)
{
	auto* doomed = new CJournalAgent("doomed", m_Journal);
	doomed->Subscribe(AI_EVENT_PROVINCE_CONTROLLER_CHANGED);
	doomed->Subscribe(AI_EVENT_WAR);
	delete doomed;
	m_Journal.clear();
	RaiseAIEvent(AI_EVENT_PROVINCE_CONTROLLER_CHANGED, CCountryTag(), AnyProvince());
	EXPECT_TRUE(m_Journal.empty());
	EXPECT_EQ(GetAIEventListSize(AI_EVENT_PROVINCE_CONTROLLER_CHANGED), 0);
	EXPECT_EQ(GetAIEventListSize(AI_EVENT_WAR), 0);

	CJournalAgent killer("killer", m_Journal);
	auto* victim = new CJournalAgent("victim", m_Journal);
	CJournalAgent late("late", m_Journal);
	killer.Subscribe(AI_EVENT_PROVINCE_CONTROLLER_CHANGED);
	victim->Subscribe(AI_EVENT_PROVINCE_CONTROLLER_CHANGED);
	killer.m_OnRaise = [&] {
		delete victim;
		victim = nullptr;
		late.Subscribe(AI_EVENT_PROVINCE_CONTROLLER_CHANGED);
		killer.m_OnRaise = nullptr;
	};
	RaiseAIEvent(AI_EVENT_PROVINCE_CONTROLLER_CHANGED, CCountryTag(), AnyProvince());
	EXPECT_EQ(m_Journal, (std::vector<std::string>{"killer controller", "victim deleted", "late controller"}));
	EXPECT_EQ(GetAIEventListSize(AI_EVENT_PROVINCE_CONTROLLER_CHANGED), 2) << "the dead node was purged";
}

// Unit events: the unit's own agent first (AddUnit when it is created), then the
// subscribers; an empty list calls only the unit's agent.
TEST_F(AIAgents, AUnitsOwnAgentHearsOfItFirst)
{
	CJournalAgent owner("owner", m_Journal);
	CJournalAgent listener("listener", m_Journal);
	CArmy army;
	army.SetAIAgent(&owner);
	RaiseAIEvent(AI_EVENT_ARMY_CREATED, army);
	EXPECT_EQ(m_Journal, (std::vector<std::string>{"owner army created"})) << "nobody subscribed";

	listener.Subscribe(AI_EVENT_ARMY_CREATED);
	listener.Subscribe(AI_EVENT_ARMY_ADDED);
	listener.Subscribe(AI_EVENT_ARMY_DELETED);
	m_Journal.clear();
	RaiseAIUnitCreated(army);
	EXPECT_EQ(m_Journal, (std::vector<std::string>{"owner add unit", "listener army created", "listener army added"}));

	m_Journal.clear();
	RaiseAIUnitDeleted(army);
	EXPECT_EQ(army.GetAIAgent(), nullptr) << "the deleted unit has no agent any more";
	EXPECT_EQ(m_Journal, (std::vector<std::string>{"owner remove unit", "listener army deleted"}));
}

TEST_F(AIAgents, TakingAUnitTellsItsPreviousAgentAndADeletedAgentLetsGoOfItsUnits)
{
	UseSampleCountries();
	const CCountryTag germany = CCountryDataBase::GetInstance().FindTag("GER");
	CJournalAgent first("first", m_Journal);
	auto* second = new CJournalAgent("second", m_Journal);
	second->SetCountryTag(germany);
	auto* army = new CArmy();
	germany.GetCountry()->GetUnits().AddTail(army);
	first.TakeUnit(*army);
	EXPECT_EQ(army->GetAIAgent(), &first);
	second->TakeUnit(*army);
	EXPECT_EQ(army->GetAIAgent(), second);
	EXPECT_EQ(m_Journal, (std::vector<std::string>{"first remove unit"}));
	delete second;
	EXPECT_EQ(army->GetAIAgent(), nullptr) << "no unit points at a deleted agent";
	germany.GetCountry()->GetUnits().Remove(army);
	delete army;
}

// A military command: it hears when a unit of its chain is taken from it.
class CJournalCommand : public CJournalAgent
{
public:
	CJournalCommand(std::string name, std::vector<std::string>& journal, bool aiUnit)
		: CJournalAgent(name, journal), m_Name(std::move(name)), m_Journal(journal), m_AIUnit(aiUnit)
	{
	}
	bool IsAIUnit() const override { return m_AIUnit; }
	void MarkForRecalculation() override { m_Journal.push_back(m_Name + " recount"); }
	void RemoveFromForces(const CUnit* unit) override
	{
		m_Journal.push_back(m_Name + (unit != nullptr ? " drop " + std::to_string(unit->GetId().GetId()) : " drop none"));
	}

private:
	std::string m_Name;
	std::vector<std::string>& m_Journal;
	bool m_AIUnit;
};

// A division below a headquarters that a military command controls has no agent of its
// own: an agent that takes it has the command drop it from its forces and recount them,
// so that the command no longer moves, splits or loads it.
TEST_F(AIAgents, TakingAUnitFromAMilitaryCommandsChainDropsItFromTheCommandsForces)
{
	for (const bool aiUnit : {true, false})
	{
		m_Journal.clear();
		CJournalCommand command("command", m_Journal, aiUnit);
		CJournalAgent invasion("invasion", m_Journal);
		CArmy hq;
		CArmy division;
		hq.SetCommandLevel(CUnit::LEVEL_CORPS);
		division.SetId(CID(hq.GetId().GetType(), 4711));
		command.TakeUnit(hq);
		division.AttachTo(&hq);
		ASSERT_EQ(division.FindAIAgent(), &command);
		invasion.TakeUnit(division);
		EXPECT_EQ(division.GetAIAgent(), &invasion) << aiUnit;
		EXPECT_EQ(division.FindAIAgent(), &invasion) << aiUnit;
		const std::vector<std::string> told =
			aiUnit ? std::vector<std::string>{"command recount", "command drop 4711"} : std::vector<std::string>{};
		EXPECT_EQ(m_Journal, told) << aiUnit;
		// Taken again by the same agent: nobody is told twice.
		m_Journal.clear();
		invasion.TakeUnit(division);
		EXPECT_TRUE(m_Journal.empty()) << aiUnit;
		division.SetAIAgent(nullptr);
		hq.SetAIAgent(nullptr);
		division.DetachFromParent();
	}
}
}  // namespace
