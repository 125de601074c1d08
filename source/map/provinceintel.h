#pragma once
// CProvinceIntel: what the countries know of a province. One level a country (by tag
// index): 0 none, 9 and above full sight, stored as bytes (a level above 255 is kept as
// 255); and the level the local player is shown on the map, with a flag that tells the map
// to draw the province again. The province owns one; it counts the changes the screen
// watches (CProvince::TrackIntelOf) from what these operations answer.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class CProvinceIntel
{
public:
	// The number of countries with a level.
	size_t GetCount() const { return m_Levels.size(); }
	// A country's level; 0 beyond the array.
	int GetLevel(int countryIndex) const
	{
		if (countryIndex < 0 || countryIndex >= static_cast<int>(m_Levels.size()))
			return 0;
		return m_Levels[static_cast<size_t>(countryIndex)];
	}
	// The level set, cut to 0 .. 255; true when the stored level changed. Nothing for an
	// index beyond the array.
	bool SetLevel(int countryIndex, int level)
	{
		if (countryIndex < 0 || countryIndex >= static_cast<int>(m_Levels.size()))
			return false;
		uint8_t& stored = m_Levels[static_cast<size_t>(countryIndex)];
		const auto value = static_cast<uint8_t>(std::clamp(level, 0, 255));
		const bool changed = stored != value;
		stored = value;
		return changed;
	}
	// The level becomes the larger of its value and the given one (a level above 255 as
	// 255); true when it grew. Nothing for an index beyond the array.
	bool RaiseLevel(int countryIndex, int level)
	{
		if (countryIndex < 0 || countryIndex >= static_cast<int>(m_Levels.size()))
			return false;
		uint8_t& stored = m_Levels[static_cast<size_t>(countryIndex)];
		const int clamped = level > 255 ? 255 : level;
		if (clamped <= stored)
			return false;
		stored = static_cast<uint8_t>(clamped);
		return true;
	}
	// Every country's level set to the value (cut to 0 .. 255), the array sized to the
	// countries first; true when the array's size or the level of the watched country
	// changed.
	bool Fill(size_t count, int level, size_t watched)
	{
		const auto value = static_cast<uint8_t>(std::clamp(level, 0, 255));
		const bool changed = m_Levels.size() != count || (watched < count && m_Levels[watched] != value);
		if (m_Levels.size() != count)
			m_Levels.assign(count, value);
		else
			std::fill(m_Levels.begin(), m_Levels.end(), value);
		return changed;
	}
	// Every one of that many countries at the level, whatever the array held.
	void Assign(size_t count, uint8_t level) { m_Levels.assign(count, level); }

	// The level the local player is shown, raised (never lowered) by what the intel
	// computation shows it; the dirty flag tells the map to refresh the province.
	int GetDisplayed() const { return m_Displayed; }
	void ResetDisplayed()
	{
		m_Displayed = 0;
		m_DisplayedDirty = true;
	}
	void RaiseDisplayed(int level)
	{
		if (level > m_Displayed)
		{
			m_Displayed = level > 255 ? 255 : level;
			m_DisplayedDirty = true;
		}
	}
	bool IsDisplayedDirty() const { return m_DisplayedDirty; }
	void ClearDisplayedDirty() { m_DisplayedDirty = false; }

private:
	std::vector<uint8_t> m_Levels;
	int m_Displayed = 0;
	bool m_DisplayedDirty = false;
};
