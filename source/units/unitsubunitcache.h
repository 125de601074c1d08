#pragma once
// CUnitSubUnitCache: what a unit keeps of its sub-unit list between changes of it, so
// that the walks which ask every hour need not read each sub-unit: the number of land
// sub-units and the officers all of them need, and the composition class with the marks of the built-in types the
// computer player looks for and, for a unit of a few sub-units, their type indices.
// Each answer holds for the list's change count and size it was worked out at; the
// unit works them out and hands them in.

#include <cstdint>

class CUnitSubUnitCache
{
public:
	// The most sub-units whose type indices are kept.
	static constexpr int TYPES = 6;

	// The land sub-units kept for a list of that change count and size; -1 when none are
	// kept for it. The officers need (raw fixed point) is kept with the count.
	int GetLandCount(uint16_t changes, int size) const
	{
		return m_LandSubUnits >= 0 && m_LandListChanges == changes && m_LandListSize == size ? m_LandSubUnits : -1;
	}
	int32_t GetOfficersNeededRaw() const { return m_OfficersNeeded; }
	void KeepLandCount(int count, int32_t officersNeeded, uint16_t changes, int size)
	{
		m_LandSubUnits = count;
		m_OfficersNeeded = officersNeeded;
		m_LandListChanges = changes;
		m_LandListSize = size;
	}
	// Asks for the memory of the land count and the change count it was kept at.
	void PrefetchLandCount() const
	{
		__builtin_prefetch(&m_LandSubUnits);
		__builtin_prefetch(&m_LandListChanges);
	}

	// Whether a composition is kept for a list of that change count and size.
	bool HasComposition(uint16_t changes, int size) const
	{
		return m_Composition >= 0 && m_CompositionListChanges == changes && m_CompositionListSize == size;
	}
	// A sub-unit's type changed: the composition and the officers needed are worked out
	// again when next asked.
	void ForgetComposition()
	{
		m_Composition = -1;
		m_LandSubUnits = -1;
	}
	int GetComposition() const { return m_Composition; }
	uint8_t GetKeyMarks() const { return m_KeyMarks; }
	// The class, the marks and the type indices of the list's sub-units in order (kept
	// -1: more than TYPES of them, or an index out of range; none are kept then).
	void KeepComposition(int composition, uint8_t marks, const int16_t (&types)[TYPES], int kept, uint16_t changes,
	                     int size);
	// Calls add(index) for each kept type index, in list order; false, with no call, when
	// the types are not kept.
	template <class Add>
	bool ForEachKeptType(Add&& add) const
	{
		if (m_KeptTypes < 0)
			return false;
		for (int8_t at = 0; at < m_KeptTypes; ++at)
			add(static_cast<int>(m_Types[at]));
		return true;
	}

private:
	int32_t m_LandSubUnits = -1;
	int32_t m_OfficersNeeded = 0;
	int32_t m_LandListSize = 0;
	uint16_t m_LandListChanges = 0;
	int8_t m_Composition = -1;
	uint8_t m_KeyMarks = 0;
	uint16_t m_CompositionListChanges = 0;
	int16_t m_CompositionListSize = 0;
	int8_t m_KeptTypes = -1;
	int16_t m_Types[TYPES] = {};
};
