/*
 * Plays a figure's animation on its own controller and draws it through the shared type. AddTime
 * sets the step and may start a cross-fade; Render calls UpdateBeforeRender, which gives that step
 * to the controller, and then the type's Draw. The controller writes its pose into frames that the
 * figures of a type have in common, so update and draw of one figure must follow each other before
 * the next figure's turn. Tracks 0 and 1 take turns in a cross-fade, and m_CurrentTrack names the
 * one being faded in.
 */
#include "objects/animatedmeshinstance.h"

#include "graphics/animationcontroller.h"
#include "graphics/texturehandler.h"
#include "objects/animatedmeshtype.h"

CAnimatedMeshInstance::CAnimatedMeshInstance(CAnimatedMeshType* type, CTextureHandler* textureHandler)
    : C3dVisibleObject(type), m_pMeshType(type), m_pTextureHandler(textureHandler)
{
	SetType(type);
	m_pController = type ? type->CloneController() : nullptr;
	// A step of 0 writes the first pose into the frames without moving the clock.
	if (m_pController)
		m_pController->AdvanceTime(0.0);
}

CAnimatedMeshInstance::~CAnimatedMeshInstance()
{
	if (m_pTextureHandler && m_pOwnTexture)
		m_pTextureHandler->ReleaseTexture(m_OwnTextureName);
	if (m_pMeshType)
	{
		// The type must not draw the next figure with a texture given back here.
		m_pMeshType->SetInstanceTexture(nullptr);
		m_pMeshType->UnregisterInstance();
	}
	SafeRelease(m_pController);
}

// ---------------------------------------------------------------------------------------
// Time

void CAnimatedMeshInstance::SetTime(float time)
{
	// SetTime(10) and then SetTime(10.5) add only 0.5; the first value serves as the starting
	// point.
	if (m_TimeSet)
		AddTime(time - m_LastSetTime);
	m_TimeSet = true;
	m_LastSetTime = time;
}

void CAnimatedMeshInstance::AddTime(float delta)
{
	// Below 0 means that no time was added yet, so the first step replaces the -1.
	m_Time = m_Time < 0.0f ? delta : m_Time + delta;
	m_PendingDelta = delta;
	if (m_Looping)
		CheckLoop();
}

double CAnimatedMeshInstance::GetCurrentPeriod() const
{
	CAnimationSet* set = nullptr;
	if (!m_pController || m_pController->GetTrackAnimationSet(static_cast<uint32_t>(m_CurrentTrack), &set) != D3D_OK ||
	    !set)
		return 0.0;
	const double period = set->GetPeriod();
	set->Release();
	return period;
}

void CAnimatedMeshInstance::CheckLoop()
{
	if (!m_pController)
		return;
	const uint32_t track = static_cast<uint32_t>(m_CurrentTrack);
	STrackDesc desc;
	CAnimationSet* set = nullptr;
	if (m_pController->GetTrackDesc(track, desc) != D3D_OK ||
	    m_pController->GetTrackAnimationSet(track, &set) != D3D_OK || !set)
		return;
	// With a period of 2.0 the fade starts once the position is past 1.8. CrossFadeTo makes the
	// other track current at position 0, so the next check does not start it again.
	if (desc.position > set->GetPeriod() - LOOP_FADE_SECONDS)
		CrossFadeTo(set, LOOP_FADE_SECONDS);
	set->Release();
}

void CAnimatedMeshInstance::CrossFadeTo(CAnimationSet* set, double seconds)
{
	const uint32_t oldTrack = static_cast<uint32_t>(m_CurrentTrack);
	const uint32_t newTrack = 1 - oldTrack;
	m_pController->SetTrackAnimationSet(newTrack, set);
	// Keys left from an earlier fade could still stop the track that is now fading in.
	m_pController->UnkeyAllTrackEvents(oldTrack);
	m_pController->UnkeyAllTrackEvents(newTrack);
	const double now = m_pController->GetTime();
	// The old track stays enabled until its weight has reached 0: keyed at 5.0 for 0.2 seconds, it
	// goes off at 5.2.
	m_pController->KeyTrackEnable(oldTrack, false, now + seconds);
	m_pController->KeyTrackSpeed(oldTrack, 0.0f, now, seconds);
	m_pController->KeyTrackWeight(oldTrack, 0.0f, now, seconds);
	m_pController->SetTrackEnable(newTrack, true);
	m_pController->KeyTrackSpeed(newTrack, 1.0f, now, seconds);
	m_pController->KeyTrackWeight(newTrack, 1.0f, now, seconds);
	m_pController->SetTrackPosition(newTrack, 0.0);
	m_CurrentTrack = static_cast<int>(newTrack);
}

// ---------------------------------------------------------------------------------------
// Drawing

void CAnimatedMeshInstance::UpdateBeforeRender()
{
	if (m_pController)
	{
		// The position is set before each advance, so a held figure does not drift: period 2.0 and
		// phase 1 give 2.0 * 0.25 - 0.001 = 0.499.
		if (m_Phase >= 0)
			m_pController->SetTrackPosition(static_cast<uint32_t>(m_CurrentTrack),
			                                GetCurrentPeriod() * 0.25 * m_Phase - 0.001);
		m_pController->AdvanceTime(m_PendingDelta);
	}
	if (m_pMeshType)
	{
		// Passed on even when null, or the type would keep the texture of the figure drawn before.
		m_pMeshType->SetInstanceTexture(m_pOwnTexture);
		m_pMeshType->UpdateFrames(GetMatrix());
	}
	m_PendingDelta = 0.0f;
}

void CAnimatedMeshInstance::Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value)
{
	UpdateBeforeRender();
	if (m_pMeshType)
		m_pMeshType->Draw(graphics, device, world, value, m_Phase, 0);
}

// ---------------------------------------------------------------------------------------
// Textures and animation sets

bool CAnimatedMeshInstance::SetTexture(const CString& fileName)
{
	if (!m_pTextureHandler)
		return true;
	if (m_pOwnTexture)
		m_pTextureHandler->ReleaseTexture(m_OwnTextureName);
	const int slot = m_pTextureHandler->LoadTexture(fileName, true);
	m_OwnTextureName = fileName;
	// A failed load leaves null here, and the type's own textures are drawn.
	m_pOwnTexture = slot >= 0 ? m_pTextureHandler->GetTexture(slot) : nullptr;
	return true;
}

void CAnimatedMeshInstance::PlayOnce(uint32_t setIndex)
{
	if (!m_pController)
		return;
	CAnimationSet* set = nullptr;
	if (m_pController->GetAnimationSet(setIndex, &set) != D3D_OK)
		return;
	const uint32_t track = setIndex != 0 ? 0u : static_cast<uint32_t>(m_CurrentTrack);
	const double period = set->GetPeriod();
	m_pController->SetTrackAnimationSet(track, set);
	set->Release();
	m_pController->SetTrackEnable(track, true);
	m_pController->SetTrackWeight(track, 1.0f);
	m_pController->SetTrackSpeed(track, 1.0f);
	m_pController->UnkeyAllTrackEvents(track);
	m_pController->SetTrackPosition(track, 0.0);
	const double now = m_pController->GetTime();
	// Speed and weight run down to 0 over the whole period, and the track goes off at its end:
	// clock 4.0 and period 1.5 give 5.5.
	m_pController->KeyTrackEnable(track, false, now + period);
	m_pController->KeyTrackSpeed(track, 0.0f, now, period);
	m_pController->KeyTrackWeight(track, 0.0f, now, period);
}

bool CAnimatedMeshInstance::AddAnimationsFrom(const CString& name)
{
	CAnimationController* source = m_pMeshType ? m_pMeshType->FindAnimationSource(name) : nullptr;
	if (!source || !m_pController)
		return false;
	++m_AddedControllerCount;
	m_pLastAddedSource = source;
	const uint32_t needed = m_pController->GetNumAnimationSets() + source->GetNumAnimationSets();
	// A controller's room for sets is fixed when it is made, so more room takes a larger clone.
	if (m_pController->GetMaxNumAnimationSets() < needed)
	{
		CAnimationController* bigger = nullptr;
		if (m_pController->CloneAnimationController(m_pController->GetMaxNumAnimationOutputs(), needed,
		                                            m_pController->GetMaxNumTracks(), m_pController->GetMaxNumEvents(),
		                                            &bigger) != D3D_OK)
			return false;
		// The clone's clock starts again at 0: the cross-fade below is keyed on it.
		m_pController->Release();
		m_pController = bigger;
	}
	for (uint32_t i = 0; i < source->GetNumAnimationSets(); ++i)
	{
		CAnimationSet* set = nullptr;
		if (source->GetAnimationSet(i, &set) != D3D_OK)
			return false;
		const HRESULT registered = m_pController->RegisterAnimationSet(set);
		set->Release();
		if (registered != D3D_OK)
			return false;
	}
	CAnimationSet* next = nullptr;
	// When the model and the files hold one set each, the first source's set is at index 1, after
	// the model's at 0.
	if (m_pController->GetAnimationSet(static_cast<uint32_t>(m_AddedControllerCount), &next) == D3D_OK)
	{
		CrossFadeTo(next, ADDED_FADE_SECONDS);
		next->Release();
	}
	return true;
}

std::vector<CString> CAnimatedMeshInstance::GetAnimationNames() const
{
	std::vector<CString> names;
	if (!m_pController)
		return names;
	for (uint32_t i = 0; i < m_pController->GetNumAnimationSets(); ++i)
	{
		CAnimationSet* set = nullptr;
		if (m_pController->GetAnimationSet(i, &set) != D3D_OK)
			continue;
		if (!set->GetName().IsEmpty())
			names.push_back(set->GetName());
		set->Release();
	}
	return names;
}
