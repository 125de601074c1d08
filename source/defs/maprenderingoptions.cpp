/*
 * Reads, writes and changes the map's drawing switches while keeping two pairs of copies in step:
 * the trees and "onmap" flags with their layer mask bits, and an object's counter scale with one
 * process-wide value. ReadToken sets just the flags, so FinishRead has to run afterwards to carry
 * them into the mask, whereas SetRenderTrees and SetOnMap update both at once. The process-wide
 * scale belongs to no object: the latest default construction, successful read or SetCounterScale
 * decides it.
 */
#include "defs/maprenderingoptions.h"

#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"

namespace
{
float g_CounterScale = 1.0f;

// The debug flags' key is no built-in keyword: its id is the run's own, and the readers
// know it from the first options object on.
int DebugFlagsKey()
{
	static const int key = GetKeywordId(CString("debug_flags"));
	return key;
}

inline uint32_t WithBit(uint32_t mask, uint32_t bit, bool on)
{
	return on ? (mask | bit) : (mask & ~bit);
}
}  // namespace

CMapRenderingOptions::CMapRenderingOptions()
{
	g_CounterScale = 1.0f;
	// Known before a file is read, so that its reader meets the word as a keyword.
	DebugFlagsKey();
}

float CMapRenderingOptions::GetGlobalCounterScale()
{
	return g_CounterScale;
}

void CMapRenderingOptions::Write(CWriter& writer) const
{
	writer.WriteBool(KW_rendertrees, m_RenderTrees);
	writer.WriteBool(KW_onmap, m_OnMap);
	writer.WriteBool(KW_simplewater, m_SimpleWater);
	writer.WriteBool(KW_alwayscounters, m_AlwaysCounters);
	writer.WriteFloat(KW_counter_distance, m_CounterDistance);
	writer.WriteBool(KW_waves, m_Waves);
	writer.WriteFloat(KW_counter_scale, m_CounterScale);
	writer.WriteBool(KW_render_hierarchy, m_RenderHierarchy);
	writer.WriteBool(KW_show_unit_names, m_ShowUnitNames);
	// Stored as a signed number: a word with bit 31 set is written negative, and the cast in
	// ReadToken gives the same bits back.
	if (m_DebugFlags != 0)
		writer.WriteInt(DebugFlagsKey(), static_cast<int>(m_DebugFlags));
}

void CMapRenderingOptions::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_rendertrees:
		reader.ReadBool(m_RenderTrees);
		break;
	case KW_onmap:
		reader.ReadBool(m_OnMap);
		break;
	case KW_simplewater:
		reader.ReadBool(m_SimpleWater);
		break;
	case KW_waves:
		reader.ReadBool(m_Waves);
		break;
	case KW_alwayscounters:
		reader.ReadBool(m_AlwaysCounters);
		break;
	case KW_render_hierarchy:
		reader.ReadBool(m_RenderHierarchy);
		break;
	case KW_show_unit_names:
		reader.ReadBool(m_ShowUnitNames);
		break;
	case KW_counter_distance:
		reader.ReadFloat(m_CounterDistance);
		break;
	case KW_counter_scale:
		// A failed read leaves the process-wide scale as it was.
		if (reader.ReadFloat(m_CounterScale))
			g_CounterScale = m_CounterScale;
		break;
	default:
		// This id is known only at run time, so it can't be a case label and is compared here.
		if (key == DebugFlagsKey())
		{
			int flags = 0;
			if (reader.ReadInt(flags))
				m_DebugFlags = static_cast<uint32_t>(flags);
			break;
		}
		// Ignored without a report; a block value is skipped whole.
		reader.SkipBlock();
		break;
	}
}

void CMapRenderingOptions::FinishRead()
{
	m_LayerMask = WithBit(m_LayerMask, TREES_LAYER, m_RenderTrees);
	m_LayerMask = WithBit(m_LayerMask, ONMAP_LAYER, m_OnMap);
}

void CMapRenderingOptions::SetRenderTrees(bool render)
{
	m_RenderTrees = render;
	m_LayerMask = WithBit(m_LayerMask, TREES_LAYER, render);
}

void CMapRenderingOptions::ToggleLayers(uint32_t bits)
{
	// XOR flips the given bits: 0xffff toggled with TREES_LAYER gives 0xfffe and trees off, and a
	// second toggle restores both.
	m_LayerMask ^= bits;
	m_RenderTrees = (m_LayerMask & TREES_LAYER) != 0;
}

bool CMapRenderingOptions::IsOverlayDisplayMode() const
{
	return m_DisplayMode == 16 || m_DisplayMode == 18 || m_DisplayMode == 19;
}

void CMapRenderingOptions::SetOnMap(bool onMap)
{
	m_OnMap = onMap;
	m_LayerMask = WithBit(m_LayerMask, ONMAP_LAYER, onMap);
}

void CMapRenderingOptions::SetShowUnitNames(bool show)
{
	// Setting the same value again must not raise the changed flag. Once raised, it stays up until
	// SetUnitNamesChanged lowers it, even if the value is switched back.
	if (show == m_ShowUnitNames)
		return;
	m_ShowUnitNames = show;
	m_UnitNamesChanged = true;
}

void CMapRenderingOptions::SetCounterScale(float scale)
{
	m_CounterScale = scale;
	g_CounterScale = scale;
}
