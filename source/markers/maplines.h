#pragma once
// What the lines drawn flat over the map (fronts, hierarchy lines) share: their buffers
// filled once per rebuild, the depth states turned off for their draw and back on after
// it, and the default answer to a vertex declaration the device refuses.

#include <cstdint>

class CDevice;
class CPrimitivesContainer;
class CUnknown;

// Logs the text as an error, shows it in a message box and ends the program: what the
// lines do, unless a test sets its own handler, when their declaration is refused.
void ShowMapLineFatalAndExit(const char* text);

// Makes the container managed and fills its vertex buffer (with the declaration, whose
// reference the container takes a share of) and its 16-bit index buffer.
void FillMapLineBuffers(CPrimitivesContainer& container, CDevice& device, CUnknown* declaration,
                        const void* vertices, int vertexCount, int vertexSize, const uint16_t* indices,
                        int indexCount);

// Depth test and depth writes off while it lives; the states they had come back after.
class CMapLineDepthStates
{
public:
	explicit CMapLineDepthStates(CDevice& device);
	~CMapLineDepthStates();
	CMapLineDepthStates(const CMapLineDepthStates&) = delete;
	CMapLineDepthStates& operator=(const CMapLineDepthStates&) = delete;

private:
	CDevice& m_Device;
	uint32_t m_DepthTest = 0;
	uint32_t m_DepthWrite = 0;
};
