#pragma once
// CMapRenderingOptions: the switches that decide what the map draws, kept in the user
// settings under "mapRenderingOptions": trees, water, waves, hierarchy lines, unit
// names and counters, the layer masks and the current map display mode.
//
// Two flags are mirrored in the layer mask: trees in bit 0, "onmap" in bit 6. The
// layer mask, the allowed mask, the display mode and the map-mode flag are not stored;
// they start at their defaults in every run.
//
// The debug flags word ("debug_flags", 0 when missing) switches the developer panels of
// the playing screen: DEBUG_INFO the timing panel, DEBUG_PROFILING the profiler's tree on
// screen, DEBUG_PROFILING_LOG the profiler's tree written to the log once (the bit is
// cleared after). It is written back only when it is not 0.

#include "files/persistent.h"

#include <cstdint>

class CMapRenderingOptions : public CPersistent
{
public:
	static constexpr uint32_t TREES_LAYER = 0x1;
	static constexpr uint32_t ONMAP_LAYER = 0x40;
	static constexpr uint32_t ALL_LAYERS = 0xffff;
	static constexpr uint32_t DEBUG_INFO = 0x2000000;
	static constexpr uint32_t DEBUG_PROFILING = 0x800000;
	static constexpr uint32_t DEBUG_PROFILING_LOG = 0x400000;

	// All defaults; also resets the process-wide counter scale to 1.0.
	CMapRenderingOptions();

	// "renderTrees", "onmap", "simpleWater", "alwaysCounters", "counter_distance",
	// "waves", "counter_scale", "render_hierarchy", "show_unit_names", then "debug_flags"
	// when set.
	void Write(CWriter& writer) const override;
	// Reads the stored flags; unknown keys are ignored without a report.
	void ReadToken(CReader& reader, int key) override;
	// Puts the trees and "onmap" flags back into the layer mask.
	void FinishRead() override;

	bool GetRenderTrees() const { return m_RenderTrees; }
	// Also sets or clears bit 0 of the layer mask.
	void SetRenderTrees(bool render);
	// The layer mask XOR bits; the trees flag follows bit 0 of the result.
	void ToggleLayers(uint32_t bits);
	uint32_t GetLayerMask() const { return m_LayerMask; }
	void SetLayerMask(uint32_t mask) { m_LayerMask = mask; }
	uint32_t GetAllowedLayerMask() const { return m_AllowedLayerMask; }
	void SetAllowedLayerMask(uint32_t mask) { m_AllowedLayerMask = mask; }
	// The layers drawn: the layer mask AND the allowed mask.
	uint32_t GetEffectiveLayerMask() const { return m_LayerMask & m_AllowedLayerMask; }

	int32_t GetDisplayMode() const { return m_DisplayMode; }
	void SetDisplayMode(int32_t mode) { m_DisplayMode = mode; }
	// True for the display modes 16, 18 and 19, which draw an extra colour layer.
	bool IsOverlayDisplayMode() const;

	bool GetOnMap() const { return m_OnMap; }
	// Also sets or clears bit 6 of the layer mask.
	void SetOnMap(bool onMap);
	bool GetSimpleWater() const { return m_SimpleWater; }
	void SetSimpleWater(bool simple) { m_SimpleWater = simple; }
	bool GetWaves() const { return m_Waves; }
	void SetWaves(bool waves) { m_Waves = waves; }
	// The map-mode flag: set by the province-modifier mode (10) alone, it makes the
	// province manager draw that mode's extra overlay group.
	bool GetMapModeFlag() const { return m_MapModeFlag; }
	void SetMapModeFlag(bool flag) { m_MapModeFlag = flag; }
	bool GetRenderHierarchy() const { return m_RenderHierarchy; }
	void SetRenderHierarchy(bool render) { m_RenderHierarchy = render; }

	bool GetShowUnitNames() const { return m_ShowUnitNames; }
	// Raises the changed flag when the value differs from the stored one.
	void SetShowUnitNames(bool show);
	bool GetUnitNamesChanged() const { return m_UnitNamesChanged; }
	void SetUnitNamesChanged(bool changed) { m_UnitNamesChanged = changed; }

	bool GetAlwaysCounters() const { return m_AlwaysCounters; }
	void SetAlwaysCounters(bool always) { m_AlwaysCounters = always; }
	float GetCounterDistance() const { return m_CounterDistance; }
	void SetCounterDistance(float distance) { m_CounterDistance = distance; }
	float GetCounterScale() const { return m_CounterScale; }
	// Also stores the process-wide counter scale.
	void SetCounterScale(float scale);

	uint32_t GetDebugFlags() const { return m_DebugFlags; }
	void SetDebugFlags(uint32_t flags) { m_DebugFlags = flags; }
	bool HasDebugFlag(uint32_t bit) const { return (m_DebugFlags & bit) != 0; }
	void ClearDebugFlag(uint32_t bit) { m_DebugFlags &= ~bit; }

	// The counter scale that the counter drawing reads (1.0 until an options object
	// sets it).
	static float GetGlobalCounterScale();

private:
	bool m_RenderTrees = true;
	bool m_SimpleWater = false;
	bool m_Waves = true;
	bool m_MapModeFlag = false;
	bool m_RenderHierarchy = true;
	bool m_ShowUnitNames = false;
	bool m_UnitNamesChanged = false;
	uint32_t m_LayerMask = ALL_LAYERS;
	uint32_t m_AllowedLayerMask = ALL_LAYERS;
	int32_t m_DisplayMode = 0;
	bool m_OnMap = true;
	bool m_AlwaysCounters = false;
	float m_CounterDistance = 100.0f;
	float m_CounterScale = 1.0f;
	uint32_t m_DebugFlags = 0;
};
