#pragma once
// Keyed animation of frame hierarchies.
//
// CAnimationSet: the keys of one named motion (rotation, scale and translation, or
// whole matrices, per frame name), looping over its period.
//
// CAnimationController: tracks that each play an animation set at a position, speed
// and weight, and outputs (frame matrices registered by frame name). AdvanceTime moves
// the global time and every enabled track's position, runs the track events that are
// due (enable, speed and weight changes, the last two over a transition), and writes
// into each output the weighted blend of the enabled tracks' poses of its frame
// (rotations blended as unit quaternions). Outputs no enabled track animates keep
// their matrices. AdvanceTime allocates nothing.
//
// A clone shares the animation sets and the outputs (the frames it writes), with
// tracks and events of its own: many instances of one model each keep a clone and
// advance it before they draw.

#include "core/string.h"
#include "graphics/device.h"
#include "graphics/mathtypes.h"
#include "graphics/xfile.h"

#include <cstdint>
#include <vector>

// The matrix of scale, then rotation (a unit quaternion turning row vectors), then
// translation.
CMatrix4x4 MatrixFromScaleRotationTranslation(const CVector3& scale, const CQuaternion& rotation,
                                              const CVector3& translation);
// The spherical blend of two unit quaternions (the shorter way round).
CQuaternion QuaternionSlerp(const CQuaternion& a, const CQuaternion& b, float t);

class CAnimationSet : public CUnknown
{
public:
	CAnimationSet(const SXAnimationSet& keys, uint32_t ticksPerSecond);

	const CString& GetName() const { return m_Name; }
	// Seconds of one loop: the last key's time (at least one tick).
	double GetPeriod() const { return m_Period; }
	// The position within the loop.
	double GetPeriodicPosition(double position) const;
	uint32_t GetNumAnimations() const { return static_cast<uint32_t>(m_Animations.size()); }
	const CString& GetAnimationName(uint32_t animation) const { return m_Animations[animation].frameName; }
	// The pose of one animation at a periodic position: scale, rotation, translation, or
	// with matrix keys a matrix (answers true then).
	bool GetPose(uint32_t animation, double periodicPosition, CVector3& scale, CQuaternion& rotation,
	             CVector3& translation, CMatrix4x4& matrix) const;

private:
	~CAnimationSet() override = default;

	CString m_Name;
	double m_TicksPerSecond;
	double m_Period = 0.0;
	std::vector<SXAnimation> m_Animations;
};

struct STrackDesc
{
	float weight = 1.0f;
	float speed = 1.0f;
	double position = 0.0;
	bool enable = false;
};

class CAnimationController : public CUnknown
{
public:
	CAnimationController(uint32_t maxOutputs, uint32_t maxSets, uint32_t maxTracks, uint32_t maxEvents);

	uint32_t GetMaxNumTracks() const { return static_cast<uint32_t>(m_Tracks.size()); }
	uint32_t GetMaxNumEvents() const { return m_MaxEvents; }
	uint32_t GetMaxNumAnimationOutputs() const { return m_MaxOutputs; }
	uint32_t GetMaxNumAnimationSets() const { return m_MaxSets; }

	// The frame matrix that the animations of that frame name drive.
	HRESULT RegisterAnimationOutput(const CString& name, CMatrix4x4* matrix);
	HRESULT RegisterAnimationSet(CAnimationSet* set);
	uint32_t GetNumAnimationSets() const { return static_cast<uint32_t>(m_Sets.size()); }
	// A reference to the set (released by the caller).
	HRESULT GetAnimationSet(uint32_t index, CAnimationSet** set) const;
	HRESULT GetAnimationSetByName(const CString& name, CAnimationSet** set) const;

	HRESULT SetTrackAnimationSet(uint32_t track, CAnimationSet* set);
	HRESULT GetTrackAnimationSet(uint32_t track, CAnimationSet** set) const;
	HRESULT SetTrackEnable(uint32_t track, bool enable);
	HRESULT SetTrackSpeed(uint32_t track, float speed);
	HRESULT SetTrackWeight(uint32_t track, float weight);
	HRESULT SetTrackPosition(uint32_t track, double position);
	HRESULT GetTrackDesc(uint32_t track, STrackDesc& desc) const;

	// Events at global times: the enable flag at the start time; the speed or weight
	// moving linearly to the value from the start time over the duration.
	HRESULT KeyTrackEnable(uint32_t track, bool enable, double startTime);
	HRESULT KeyTrackSpeed(uint32_t track, float speed, double startTime, double duration);
	HRESULT KeyTrackWeight(uint32_t track, float weight, double startTime, double duration);
	HRESULT UnkeyAllTrackEvents(uint32_t track);
	uint32_t GetPendingEventCount() const;

	HRESULT AdvanceTime(double seconds);
	double GetTime() const { return m_Time; }
	// Global time back to 0 (track positions stay).
	HRESULT ResetTime();

	HRESULT CloneAnimationController(uint32_t maxOutputs, uint32_t maxSets, uint32_t maxTracks, uint32_t maxEvents,
	                                 CAnimationController** clone) const;

private:
	~CAnimationController() override;

	enum class EEvent
	{
		Enable,
		Speed,
		Weight,
	};
	struct SEvent
	{
		EEvent kind;
		uint32_t track;
		double start;
		double duration;
		float value;
		float from = 0.0f;
		bool started = false;
		bool done = false;
	};
	struct STrack
	{
		CAnimationSet* set = nullptr;
		// Per animation of the set, the output it drives (-1: none).
		std::vector<int> outputs;
		STrackDesc desc;
	};
	struct SOutput
	{
		CString name;
		CMatrix4x4* matrix;
		// Blend accumulators of the current advance.
		CVector3 scale;
		CVector3 translation;
		CQuaternion rotation;
		CMatrix4x4 keyMatrix;
		float weight;
		bool byMatrix;
	};
	void MapTrack(STrack& track) const;
	HRESULT AddEvent(const SEvent& event);

	std::vector<SOutput> m_Outputs;
	std::vector<CAnimationSet*> m_Sets;
	std::vector<STrack> m_Tracks;
	std::vector<SEvent> m_Events;
	uint32_t m_MaxOutputs;
	uint32_t m_MaxSets;
	uint32_t m_MaxEvents;
	double m_Time = 0.0;
};
