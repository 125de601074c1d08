/*
 * Starts the animation kit, drives its actor instances and links them to the graphical objects
 * that own them. Update hands a time step to the actor manager and Render starts the drawing;
 * CKitObjectCallback, installed in the manager by the constructor, passes the work for an instance
 * on to its owner. The owner is read from the instance's user object, and an instance without one
 * is hidden and not drawn.
 */
#include "graphics/animationsystem.h"

#include "graphics/graphics.h"
#include "objects/objecttype.h"
#include "platform/clock.h"
#include "platform/systeminterface.h"

#include <atomic>

namespace
{
CAnimationSystem* s_pInstance = nullptr;
std::atomic<bool> s_AnimationEnabled{true};

CGraphicalObject* OwnerOf(const CKitActorInstance& instance)
{
	return static_cast<CGraphicalObject*>(instance.GetUserObject());
}
} // namespace

void CKitObjectCallback::OnUpdateVisibilityFlags(CKitActorInstance& instance, double)
{
	const CGraphicalObject* owner = OwnerOf(instance);
	instance.SetIsVisible(owner && owner->IsVisible() && owner->IsShownAndActive());
}

void CKitObjectCallback::OnUpdate(CKitActorInstance& instance, double timeStep)
{
	if (CGraphicalObject* owner = OwnerOf(instance))
		owner->PrepareKitUpdate();
	instance.Update(timeStep, instance.GetIsVisible());
	// The owner is looked up afresh, so a change made during the update is respected.
	if (CGraphicalObject* owner = OwnerOf(instance))
		owner->OnKitUpdated();
}

void CKitObjectCallback::OnRender(CKitActorInstance& instance)
{
	CGraphicalObject* owner = OwnerOf(instance);
	if (!owner)
		return;
	if (m_pGraphics && m_pGraphics->GetDevice())
		owner->Render(*m_pGraphics, *m_pGraphics->GetDevice(), owner->GetMatrix(), 0.0f);
	if (owner->HasPendingFlag())
	{
		owner->OnPendingFlag();
		owner->SetPendingFlag(false);
	}
}

CAnimationSystem::CAnimationSystem(const CString& logFile, CClock* clock)
{
	StartKitCore(logFile);
	StartKit();
	CKitActorManager& manager = GetKitManager()->GetActorManager();
	auto callback = std::make_unique<CKitObjectCallback>();
	// The raw pointer is taken before the move, which leaves callback empty; SetGraphics uses it
	// later, so the manager must keep this callback.
	m_pCallback = callback.get();
	manager.SetCallback(std::move(callback));
	manager.SetScheduler(std::make_unique<CKitUpdateSchedule>());
	m_pClock.reset(clock ? clock : GetSystemInterface()->CreateClock());
	m_pClock->Start();
	m_LastTime = m_pClock->GetTime();
	s_pInstance = this;
}

CAnimationSystem::~CAnimationSystem()
{
	if (s_pInstance == this)
		s_pInstance = nullptr;
	// Stops in the reverse order of the constructor: the kit before its core.
	StopKit();
	StopKitCore();
	m_pClock.reset();
}

CAnimationSystem* CAnimationSystem::GetInstance()
{
	return s_pInstance;
}

void CAnimationSystem::SetAnimationEnabled(bool enabled)
{
	s_AnimationEnabled = enabled;
}

bool CAnimationSystem::IsAnimationEnabled()
{
	return s_AnimationEnabled;
}

void CAnimationSystem::Update()
{
	if (!s_AnimationEnabled)
		return;
	if (m_FixedStep > 0.0)
	{
		GetKitManager()->GetActorManager().UpdateActorInstances(m_FixedStep);
		return;
	}
	const double now = m_pClock->GetTime();
	if (!m_HasTime)
	{
		// The first step is 0, so the time between construction and the first update does not
		// enter the animation.
		m_LastTime = now;
		m_HasTime = true;
	}
	GetKitManager()->GetActorManager().UpdateActorInstances(now - m_LastTime);
	m_LastTime = now;
}

void CAnimationSystem::Render()
{
	GetKitManager()->GetActorManager().RenderActorInstances();
}

void CAnimationSystem::SetGraphics(CGraphics* graphics)
{
	m_pCallback->SetGraphics(graphics);
}
