#include "ai/aiagent.h"

#include "ai/kyvai.h"
#include "country/country.h"
#include "units/unit.h"

namespace
{
int g_LiveAgents = 0;

// What the AI does itself on the game's unit and area events: the agent that controls a
// unit hears of it first. Installed while the program starts, so that every unit and
// area event of any game reaches the agents (a program without agents links none of it
// and needs none), and never destroyed, so that units deleted while the program ends
// still leave their agents.
class CAgentEventHooks : public CAIEventHooks
{
public:
	CAISubscriber* GetUnitAgent(CUnit& unit) override { return unit.GetAIAgent(); }
	void OnUnitCreated(CUnit& unit) override
	{
		if (CAIAgent* agent = unit.GetAIAgent())
			agent->AddUnit(unit);
	}
	void OnUnitDeleted(CUnit& unit) override
	{
		if (CAIAgent* agent = unit.GetAIAgent())
		{
			unit.SetAIAgent(nullptr);
			agent->RemoveUnit(unit);
		}
	}
	void OnOwnerAreaDeleted(const COwnerArea* area) override { CKyvAI::ForgetAreaInEveryAI(area); }
	void OnUnitLeavingParent(CUnit& unit) override
	{
		if (CAIAgent* agent = unit.FindAIAgent(); agent != nullptr && agent->IsAIUnit())
		{
			agent->MarkForRecalculation();
			agent->RemoveFromForces(&unit);
		}
	}
	void OnUnitLeftParent(CUnit& unit) override
	{
		CAIAgent* agent = unit.GetAIAgent();
		if (agent == nullptr || !agent->IsAIUnit())
			return;
		const CCountry* owner = unit.GetOwner().IsNull() ? nullptr : unit.GetOwner().GetCountry();
		if (owner != nullptr && owner->GetAI() != nullptr)
			owner->GetAI()->ReleaseAgent(agent);
		unit.SetAIAgent(nullptr);
	}
};

[[maybe_unused]] const bool g_AgentEventHooksInstalled = (SetAIEventHooks(new CAgentEventHooks), true);

// Counts a walk over an agent's children: while any walk runs, removals only mark.
class CChildWalk
{
public:
	CChildWalk(CList<CAIAgent*>& children, int& walks) : m_Children(children), m_Walks(walks)
	{
		if (m_Walks++ == 0)
			m_Children.Lock();
	}
	~CChildWalk()
	{
		if (--m_Walks == 0)
			m_Children.UnlockAndPurge();
	}
	CChildWalk(const CChildWalk&) = delete;
	CChildWalk& operator=(const CChildWalk&) = delete;

private:
	CList<CAIAgent*>& m_Children;
	int& m_Walks;
};
}  // namespace

CAIAgent::CAIAgent(const CCountryTag& tag) : m_Tag(tag)
{
	++g_LiveAgents;
}

CAIAgent::~CAIAgent()
{
	// The children first: each one's destructor may still reach this agent as parent.
	while (!m_Children.IsEmpty())
	{
		CAIAgent* child = nullptr;
		for (CAIAgent* entry : m_Children)
		{
			child = entry;
			break;
		}
		if (child == nullptr)
			break;
		UnlinkChild(child);
		if (child->m_pParent == this)
			child->m_pParent = nullptr;
		delete child;
	}
	m_Children.RemoveAll();
	// No unit keeps pointing at a deleted agent.
	if (CCountry* country = GetCountry())
		for (CUnit* unit : country->GetUnits())
			if (unit != nullptr && unit->GetAIAgent() == this)
				unit->SetAIAgent(nullptr);
	--g_LiveAgents;
}

int CAIAgent::GetLiveCount()
{
	return g_LiveAgents;
}

void CAIAgent::Update()
{
	CAISubscriber::Update();
	if (m_Children.IsEmpty())
		return;
	CChildWalk walk(m_Children, m_ChildWalks);
	for (CAIAgent* child : m_Children)
		child->Update();
}

void CAIAgent::Attach(CAIAgent* parent)
{
	m_pParent = parent;
	AssignNewId();
}

void CAIAgent::Deactivate()
{
	m_Active = false;
	while (!m_Children.IsEmpty())
	{
		CAIAgent* child = nullptr;
		for (CAIAgent* entry : m_Children)
		{
			child = entry;
			break;
		}
		if (child == nullptr)
			break;
		if (child->IsActive())
			child->Release();
		else
			RemoveAndNotify(child);
		// A child that does not name this agent as parent drops out of another list (or
		// none): it leaves this one all the same, so the loop ends.
		UnlinkChild(child);
	}
}

void CAIAgent::Dismiss()
{
	Release();
}

void CAIAgent::Activate()
{
	m_Active = true;
}

void CAIAgent::Detach()
{
	m_Detached = true;
	Deactivate();
	if (m_pParent != nullptr)
		m_pParent->ForgetChild(this);
}

void CAIAgent::Release()
{
	m_Released = true;
	Deactivate();
	if (m_pParent != nullptr)
		m_pParent->DropChild(this);
	else
		OnRemoved();
}

void CAIAgent::AddChild(CAIAgent* child)
{
	if (child != nullptr)
		m_Children.AddTail(child);
}

bool CAIAgent::RemoveChild(CAIAgent* child)
{
	return UnlinkChild(child);
}

void CAIAgent::RemoveAndNotify(CAIAgent* child)
{
	if (child == nullptr)
		return;
	RemoveChild(child);
	if (child->m_pParent == this)
		child->OnRemoved();
}

void CAIAgent::DeleteChild(CAIAgent* child)
{
	if (child == nullptr || !UnlinkChild(child))
		return;
	if (child->m_pParent == this)
		child->m_pParent = nullptr;
	delete child;
}

void CAIAgent::ForgetChild(CAIAgent* child)
{
	RemoveAndNotify(child);
}

void CAIAgent::DropChild(CAIAgent* child)
{
	RemoveAndNotify(child);
}

bool CAIAgent::AddUnit(CUnit& unit)
{
	(void)unit;
	return false;
}

void CAIAgent::MoveTo(CAIAgent* newParent)
{
	if (newParent == m_pParent)
		return;
	CAIAgent* old = m_pParent;
	m_pParent = newParent;
	if (newParent != nullptr)
		newParent->AddChild(this);
	if (old != nullptr)
		old->DropChild(this);
}

void CAIAgent::TakeUnit(CUnit& unit)
{
	if (CAIAgent* previous = unit.GetAIAgent(); previous != nullptr && previous != this)
		previous->RemoveUnit(unit);
	else if (previous == nullptr && !m_Released && !m_Detached)
	{
		// A unit without an agent of its own is commanded by the military command above
		// it: that command drops it from its forces at once and recounts them, or it
		// would go on moving, splitting and loading it until its next recount.
		if (CAIAgent* commander = unit.FindAIAgent(); commander != nullptr && commander != this &&
		                                               commander->IsAIUnit())
		{
			commander->MarkForRecalculation();
			commander->RemoveFromForces(&unit);
		}
	}
	if (!m_Released && !m_Detached)
		unit.SetAIAgent(this);
}

CCountry* CAIAgent::GetCountry() const
{
	return m_Tag.GetCountry();
}

bool CAIAgent::UnlinkChild(CAIAgent* child)
{
	if (child == nullptr)
		return false;
	for (CList<CAIAgent*>::CNode* node = m_Children.GetHead(); node != nullptr; node = node->GetNext())
		if (!node->IsRemoved() && node->GetData() == child)
			return m_Children.RemoveNode(node);
	return false;
}
