#include "graphics/animationcontroller.h"

#include <algorithm>
#include <cmath>

CMatrix4x4 MatrixFromScaleRotationTranslation(const CVector3& scale, const CQuaternion& q, const CVector3& translation)
{
	const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
	const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
	const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
	CMatrix4x4 m;
	m.m[0][0] = scale.x * (1.0f - 2.0f * (yy + zz));
	m.m[0][1] = scale.x * (2.0f * (xy + wz));
	m.m[0][2] = scale.x * (2.0f * (xz - wy));
	m.m[1][0] = scale.y * (2.0f * (xy - wz));
	m.m[1][1] = scale.y * (1.0f - 2.0f * (xx + zz));
	m.m[1][2] = scale.y * (2.0f * (yz + wx));
	m.m[2][0] = scale.z * (2.0f * (xz + wy));
	m.m[2][1] = scale.z * (2.0f * (yz - wx));
	m.m[2][2] = scale.z * (1.0f - 2.0f * (xx + yy));
	m.m[3][0] = translation.x;
	m.m[3][1] = translation.y;
	m.m[3][2] = translation.z;
	m.m[3][3] = 1.0f;
	return m;
}

CQuaternion QuaternionSlerp(const CQuaternion& a, const CQuaternion& b, float t)
{
	double cosine = static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y + static_cast<double>(a.z) * b.z +
	                static_cast<double>(a.w) * b.w;
	double sign = 1.0;
	if (cosine < 0.0)
	{
		cosine = -cosine;
		sign = -1.0;
	}
	double wa = 1.0 - t;
	double wb = t;
	if (cosine < 0.9999)
	{
		const double angle = std::acos(cosine);
		const double sine = std::sin(angle);
		wa = std::sin((1.0 - t) * angle) / sine;
		wb = std::sin(t * angle) / sine;
	}
	wb *= sign;
	CQuaternion out;
	out.x = static_cast<float>(wa * a.x + wb * b.x);
	out.y = static_cast<float>(wa * a.y + wb * b.y);
	out.z = static_cast<float>(wa * a.z + wb * b.z);
	out.w = static_cast<float>(wa * a.w + wb * b.w);
	return out;
}

// ---------------------------------------------------------------------------------------
// CAnimationSet

CAnimationSet::CAnimationSet(const SXAnimationSet& keys, uint32_t ticksPerSecond)
    : m_Name(keys.name), m_TicksPerSecond(ticksPerSecond == 0 ? 4800.0 : ticksPerSecond), m_Animations(keys.animations)
{
	uint32_t last = 1;
	for (const SXAnimation& animation : m_Animations)
	{
		for (const auto& key : animation.rotations)
			last = std::max(last, key.time);
		for (const auto& key : animation.scales)
			last = std::max(last, key.time);
		for (const auto& key : animation.translations)
			last = std::max(last, key.time);
		for (const auto& key : animation.matrices)
			last = std::max(last, key.time);
	}
	m_Period = last / m_TicksPerSecond;
}

double CAnimationSet::GetPeriodicPosition(double position) const
{
	const double wrapped = std::fmod(position, m_Period);
	return wrapped < 0.0 ? wrapped + m_Period : wrapped;
}

namespace
{
// The keys around the time: the index of the last key at or before it (or the first)
// and the fraction towards the next.
template <typename Key>
size_t FindKey(const std::vector<Key>& keys, double ticks, float& fraction)
{
	fraction = 0.0f;
	if (keys.size() < 2 || ticks <= keys.front().time)
		return 0;
	if (ticks >= keys.back().time)
		return keys.size() - 1;
	const auto after = std::upper_bound(keys.begin(), keys.end(), ticks,
	                                    [](double t, const Key& key) { return t < key.time; });
	const size_t index = static_cast<size_t>(after - keys.begin()) - 1;
	const double span = static_cast<double>(keys[index + 1].time) - keys[index].time;
	fraction = span > 0.0 ? static_cast<float>((ticks - keys[index].time) / span) : 0.0f;
	return index;
}

CVector3 LerpKeys(const std::vector<SXAnimation::SVectorKey>& keys, double ticks, const CVector3& none)
{
	if (keys.empty())
		return none;
	float t = 0.0f;
	const size_t i = FindKey(keys, ticks, t);
	if (t == 0.0f)
		return keys[i].value;
	const CVector3& a = keys[i].value;
	const CVector3& b = keys[i + 1].value;
	return CVector3{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
} // namespace

bool CAnimationSet::GetPose(uint32_t index, double periodicPosition, CVector3& scale, CQuaternion& rotation,
                            CVector3& translation, CMatrix4x4& matrix) const
{
	const SXAnimation& animation = m_Animations[index];
	const double ticks = periodicPosition * m_TicksPerSecond;
	if (!animation.matrices.empty())
	{
		float t = 0.0f;
		const size_t i = FindKey(animation.matrices, ticks, t);
		matrix = animation.matrices[i].value;
		if (t != 0.0f)
			for (int r = 0; r < 4; ++r)
				for (int c = 0; c < 4; ++c)
					matrix.m[r][c] += (animation.matrices[i + 1].value.m[r][c] - matrix.m[r][c]) * t;
		return true;
	}
	scale = LerpKeys(animation.scales, ticks, CVector3{1.0f, 1.0f, 1.0f});
	translation = LerpKeys(animation.translations, ticks, CVector3{});
	rotation.SetIdentity();
	if (!animation.rotations.empty())
	{
		float t = 0.0f;
		const size_t i = FindKey(animation.rotations, ticks, t);
		rotation = t == 0.0f ? animation.rotations[i].value
		                     : QuaternionSlerp(animation.rotations[i].value, animation.rotations[i + 1].value, t);
	}
	return false;
}

// ---------------------------------------------------------------------------------------
// CAnimationController

CAnimationController::CAnimationController(uint32_t maxOutputs, uint32_t maxSets, uint32_t maxTracks,
                                           uint32_t maxEvents)
    : m_Tracks(std::max(1u, maxTracks)), m_MaxOutputs(maxOutputs), m_MaxSets(maxSets), m_MaxEvents(maxEvents)
{
	m_Outputs.reserve(maxOutputs);
	m_Sets.reserve(maxSets);
	m_Events.reserve(maxEvents);
}

CAnimationController::~CAnimationController()
{
	for (STrack& track : m_Tracks)
		SafeRelease(track.set);
	for (CAnimationSet*& set : m_Sets)
		SafeRelease(set);
}

void CAnimationController::MapTrack(STrack& track) const
{
	track.outputs.clear();
	if (!track.set)
		return;
	for (uint32_t a = 0; a < track.set->GetNumAnimations(); ++a)
	{
		int found = -1;
		for (size_t o = 0; o < m_Outputs.size() && found < 0; ++o)
			if (m_Outputs[o].name == track.set->GetAnimationName(a))
				found = static_cast<int>(o);
		track.outputs.push_back(found);
	}
}

HRESULT CAnimationController::RegisterAnimationOutput(const CString& name, CMatrix4x4* matrix)
{
	if (!matrix || m_Outputs.size() >= m_MaxOutputs)
		return D3DERR_INVALIDCALL;
	SOutput output{};
	output.name = name;
	output.matrix = matrix;
	m_Outputs.push_back(output);
	for (STrack& track : m_Tracks)
		MapTrack(track);
	return D3D_OK;
}

HRESULT CAnimationController::RegisterAnimationSet(CAnimationSet* set)
{
	if (!set || m_Sets.size() >= m_MaxSets || std::find(m_Sets.begin(), m_Sets.end(), set) != m_Sets.end())
		return D3DERR_INVALIDCALL;
	set->AddRef();
	m_Sets.push_back(set);
	return D3D_OK;
}

HRESULT CAnimationController::GetAnimationSet(uint32_t index, CAnimationSet** set) const
{
	if (!set || index >= m_Sets.size())
		return D3DERR_INVALIDCALL;
	*set = m_Sets[index];
	(*set)->AddRef();
	return D3D_OK;
}

HRESULT CAnimationController::GetAnimationSetByName(const CString& name, CAnimationSet** set) const
{
	if (!set)
		return D3DERR_INVALIDCALL;
	*set = nullptr;
	for (CAnimationSet* candidate : m_Sets)
		if (candidate->GetName() == name)
		{
			*set = candidate;
			candidate->AddRef();
			return D3D_OK;
		}
	return D3DERR_NOTFOUND;
}

HRESULT CAnimationController::SetTrackAnimationSet(uint32_t track, CAnimationSet* set)
{
	if (track >= m_Tracks.size())
		return D3DERR_INVALIDCALL;
	if (set)
		set->AddRef();
	SafeRelease(m_Tracks[track].set);
	m_Tracks[track].set = set;
	MapTrack(m_Tracks[track]);
	return D3D_OK;
}

HRESULT CAnimationController::GetTrackAnimationSet(uint32_t track, CAnimationSet** set) const
{
	if (!set || track >= m_Tracks.size())
		return D3DERR_INVALIDCALL;
	*set = m_Tracks[track].set;
	if (*set)
		(*set)->AddRef();
	return D3D_OK;
}

HRESULT CAnimationController::SetTrackEnable(uint32_t track, bool enable)
{
	if (track >= m_Tracks.size())
		return D3DERR_INVALIDCALL;
	m_Tracks[track].desc.enable = enable;
	return D3D_OK;
}

HRESULT CAnimationController::SetTrackSpeed(uint32_t track, float speed)
{
	if (track >= m_Tracks.size())
		return D3DERR_INVALIDCALL;
	m_Tracks[track].desc.speed = speed;
	return D3D_OK;
}

HRESULT CAnimationController::SetTrackWeight(uint32_t track, float weight)
{
	if (track >= m_Tracks.size())
		return D3DERR_INVALIDCALL;
	m_Tracks[track].desc.weight = weight;
	return D3D_OK;
}

HRESULT CAnimationController::SetTrackPosition(uint32_t track, double position)
{
	if (track >= m_Tracks.size())
		return D3DERR_INVALIDCALL;
	m_Tracks[track].desc.position = position;
	return D3D_OK;
}

HRESULT CAnimationController::GetTrackDesc(uint32_t track, STrackDesc& desc) const
{
	if (track >= m_Tracks.size())
		return D3DERR_INVALIDCALL;
	desc = m_Tracks[track].desc;
	return D3D_OK;
}

HRESULT CAnimationController::AddEvent(const SEvent& event)
{
	if (event.track >= m_Tracks.size() || m_Events.size() >= m_MaxEvents)
		return D3DERR_INVALIDCALL;
	m_Events.push_back(event);
	return D3D_OK;
}

HRESULT CAnimationController::KeyTrackEnable(uint32_t track, bool enable, double startTime)
{
	return AddEvent({EEvent::Enable, track, startTime, 0.0, enable ? 1.0f : 0.0f});
}

HRESULT CAnimationController::KeyTrackSpeed(uint32_t track, float speed, double startTime, double duration)
{
	return AddEvent({EEvent::Speed, track, startTime, duration, speed});
}

HRESULT CAnimationController::KeyTrackWeight(uint32_t track, float weight, double startTime, double duration)
{
	return AddEvent({EEvent::Weight, track, startTime, duration, weight});
}

HRESULT CAnimationController::UnkeyAllTrackEvents(uint32_t track)
{
	if (track >= m_Tracks.size())
		return D3DERR_INVALIDCALL;
	m_Events.erase(std::remove_if(m_Events.begin(), m_Events.end(),
	                              [track](const SEvent& event) { return event.track == track; }),
	               m_Events.end());
	return D3D_OK;
}

uint32_t CAnimationController::GetPendingEventCount() const
{
	return static_cast<uint32_t>(m_Events.size());
}

HRESULT CAnimationController::ResetTime()
{
	m_Time = 0.0;
	return D3D_OK;
}

HRESULT CAnimationController::AdvanceTime(double seconds)
{
	m_Time += seconds;
	for (STrack& track : m_Tracks)
		if (track.desc.enable)
			track.desc.position += seconds * track.desc.speed;

	for (SEvent& event : m_Events)
	{
		if (event.start > m_Time)
			continue;
		STrackDesc& desc = m_Tracks[event.track].desc;
		if (event.kind == EEvent::Enable)
		{
			desc.enable = event.value != 0.0f;
			event.done = true;
			continue;
		}
		float& value = event.kind == EEvent::Speed ? desc.speed : desc.weight;
		if (!event.started)
		{
			event.from = value;
			event.started = true;
		}
		const double progress = event.duration > 0.0 ? (m_Time - event.start) / event.duration : 1.0;
		if (progress >= 1.0)
		{
			value = event.value;
			event.done = true;
		}
		else
			value = event.from + (event.value - event.from) * static_cast<float>(progress);
	}
	m_Events.erase(std::remove_if(m_Events.begin(), m_Events.end(), [](const SEvent& event) { return event.done; }),
	               m_Events.end());

	for (SOutput& output : m_Outputs)
	{
		output.weight = 0.0f;
		output.byMatrix = false;
		output.scale = CVector3{};
		output.translation = CVector3{};
		output.rotation = CQuaternion{0.0f, 0.0f, 0.0f, 0.0f};
		output.keyMatrix = CMatrix4x4();
	}
	for (const STrack& track : m_Tracks)
	{
		if (!track.desc.enable || !track.set || track.desc.weight <= 0.0f)
			continue;
		const double position = track.set->GetPeriodicPosition(track.desc.position);
		const float w = track.desc.weight;
		for (size_t a = 0; a < track.outputs.size(); ++a)
		{
			if (track.outputs[a] < 0)
				continue;
			SOutput& output = m_Outputs[static_cast<size_t>(track.outputs[a])];
			CVector3 scale;
			CVector3 translation;
			CQuaternion rotation;
			CMatrix4x4 matrix;
			if (track.set->GetPose(static_cast<uint32_t>(a), position, scale, rotation, translation, matrix))
			{
				output.byMatrix = true;
				for (int r = 0; r < 4; ++r)
					for (int c = 0; c < 4; ++c)
						output.keyMatrix.m[r][c] += w * matrix.m[r][c];
			}
			else
			{
				output.scale = output.scale + w * scale;
				output.translation = output.translation + w * translation;
				// Rotations on the same side of the sphere as the first one added.
				const float dot = output.rotation.x * rotation.x + output.rotation.y * rotation.y +
				                  output.rotation.z * rotation.z + output.rotation.w * rotation.w;
				const float signed_w = dot < 0.0f ? -w : w;
				output.rotation.x += signed_w * rotation.x;
				output.rotation.y += signed_w * rotation.y;
				output.rotation.z += signed_w * rotation.z;
				output.rotation.w += signed_w * rotation.w;
			}
			output.weight += w;
		}
	}
	for (SOutput& output : m_Outputs)
	{
		if (output.weight <= 0.0f)
			continue;
		const float inverse = 1.0f / output.weight;
		if (output.byMatrix)
		{
			for (int r = 0; r < 4; ++r)
				for (int c = 0; c < 4; ++c)
					output.matrix->m[r][c] = output.keyMatrix.m[r][c] * inverse;
			continue;
		}
		CQuaternion& q = output.rotation;
		const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
		if (length > 0.0f)
		{
			q.x /= length;
			q.y /= length;
			q.z /= length;
			q.w /= length;
		}
		else
			q.SetIdentity();
		*output.matrix = MatrixFromScaleRotationTranslation(inverse * output.scale, q, inverse * output.translation);
	}
	return D3D_OK;
}

HRESULT CAnimationController::CloneAnimationController(uint32_t maxOutputs, uint32_t maxSets, uint32_t maxTracks,
                                                       uint32_t maxEvents, CAnimationController** clone) const
{
	if (!clone || maxOutputs < m_Outputs.size() || maxSets < m_Sets.size())
		return D3DERR_INVALIDCALL;
	CAnimationController* copy = new CAnimationController(maxOutputs, maxSets, maxTracks, maxEvents);
	for (const SOutput& output : m_Outputs)
		copy->RegisterAnimationOutput(output.name, output.matrix);
	for (CAnimationSet* set : m_Sets)
		copy->RegisterAnimationSet(set);
	// Each track of the copy starts as the original's (the events are not copied).
	for (size_t t = 0; t < copy->m_Tracks.size() && t < m_Tracks.size(); ++t)
	{
		copy->SetTrackAnimationSet(static_cast<uint32_t>(t), m_Tracks[t].set);
		copy->m_Tracks[t].desc = m_Tracks[t].desc;
	}
	*clone = copy;
	return D3D_OK;
}
