#pragma once
// The tables of the device layer's vocabulary: every render state with its name and
// its value on a fresh device, and the sampler-state names.

#include <cstdint>

struct SRenderStateInfo
{
	uint32_t id;
	const char* name;
	uint32_t defaultValue;
	// False for an id inside the list that the device refuses.
	bool valid;
};

// Every render state id from 7 to 209 that the list holds, ascending.
const SRenderStateInfo* GetRenderStateTable(int& count);
// Null for an id the device does not know.
const SRenderStateInfo* FindRenderState(uint32_t id);
// "D3DSAMP_ADDRESSU" ... "D3DSAMP_DMAPOFFSET" for 1 ... 13.
const char* GetSamplerStateName(uint32_t id);
