#pragma once
// CAnimatedMeshInstance: one figure of an animated mesh type. It plays the type's
// animation sets on its own clone of the type's controller: a looping set cross-fades
// into itself on the other of two tracks 0.2 s before its end, a set can be played once
// (fading out over its period), the sets of another animation file can be merged in and
// cross-faded to over one second, and a phase (0 to 3) holds the animation at a quarter
// of its period. Before it draws, the instance advances its controller by the time added
// since the last draw and lets the type combine the shared frames from its world matrix.

#include "objects/object3d.h"

#include <cstdint>
#include <vector>

class CAnimatedMeshType;
class CAnimationController;
class CAnimationSet;
class CTexture;
class CTextureHandler;

class CAnimatedMeshInstance : public C3dVisibleObject
{
public:
	// Seconds before the end of a looping set at which it cross-fades into itself, and
	// the length of that cross-fade.
	static constexpr double LOOP_FADE_SECONDS = 0.2;
	// The cross-fade into the sets of an added animation file.
	static constexpr double ADDED_FADE_SECONDS = 1.0;

	CAnimatedMeshInstance(CAnimatedMeshType* type, CTextureHandler* textureHandler);
	~CAnimatedMeshInstance() override;

	// The absolute time: the first call only records it, later calls add the difference.
	void SetTime(float time);
	float GetTime() const { return m_Time; }
	// Adds to the time and to what the next update advances; a looping set is checked
	// for its cross-fade.
	void AddTime(float delta);
	float GetPendingDelta() const { return m_PendingDelta; }
	// The quarter of the period the animation is held at (-1: none).
	void SetPhase(int16_t phase) { m_Phase = phase; }
	int16_t GetPhase() const { return m_Phase; }
	// The state value is the phase.
	void SetState(int state) override { SetPhase(static_cast<int16_t>(state)); }
	int GetState() const override { return m_Phase; }
	void SetLooping(bool looping) { m_Looping = looping; }
	bool IsLooping() const { return m_Looping; }
	int GetCurrentTrack() const { return m_CurrentTrack; }
	CAnimationController* GetController() const { return m_pController; }
	CAnimatedMeshType* GetMeshType() const { return m_pMeshType; }

	// Jumps to the phase, advances the controller by the pending time, hands the type
	// the instance's texture and lets it combine the frames from the world matrix.
	void UpdateBeforeRender() override;
	void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4& world, float value) override;

	// Loads the texture the instance draws with in place of the type's; true.
	bool SetTexture(const CString& fileName);
	CTexture* GetOwnTexture() const { return m_pOwnTexture; }
	const CString& GetOwnTextureName() const { return m_OwnTextureName; }
	// Plays the set once from its start, fading out over its period.
	void PlayOnce(uint32_t set);
	// Merges the sets of the named animation source of the type and cross-fades into the
	// set at the index of the number of sources merged; false for an unknown source or
	// when a set cannot be registered (the sets registered so far stay).
	bool AddAnimationsFrom(const CString& name);
	int GetAddedControllerCount() const { return m_AddedControllerCount; }
	// The names of the controller's sets (sets without a name left out).
	std::vector<CString> GetAnimationNames() const;

private:
	void CheckLoop();
	// Puts the set on the other track and cross-fades into it over the seconds given.
	void CrossFadeTo(CAnimationSet* set, double seconds);
	// The period of the set on the current track (0 without one).
	double GetCurrentPeriod() const;

	CAnimatedMeshType* m_pMeshType;
	CAnimationController* m_pController = nullptr;
	CTextureHandler* m_pTextureHandler;
	CTexture* m_pOwnTexture = nullptr;
	CString m_OwnTextureName;
	const CAnimationController* m_pLastAddedSource = nullptr;
	int m_AddedControllerCount = 0;
	int m_CurrentTrack = 0;
	float m_Time = -1.0f;
	float m_LastSetTime = 0.0f;
	float m_PendingDelta = 0.0f;
	int16_t m_Phase = -1;
	bool m_Looping = false;
	bool m_TimeSet = false;
};
