#pragma once
// What the lines drawn flat over the map (fronts, hierarchy lines) share: the vertex
// declaration and effect their Init makes (the masked 3D flags make theirs alike), their
// buffers filled once per rebuild, the depth states turned off for their draw and back on
// after it, and the default answer to a vertex declaration the device refuses.

#include "graphics/effect.h"

#include <cstdint>

class CCamera;
class CDevice;
class CKyvGraphics;
class CPrimitivesContainer;
class CTextureHandler;
class CUnknown;
struct SVertexElement;

// Releases the declaration held and makes one of the elements in its place; false (and
// none held) when the device refuses it or `refuse` asks to act as if it did (a test's
// switch): the caller then reports its own text.
bool CreateMapLineDeclaration(CDevice& device, const SVertexElement* elements, bool refuse, CUnknown*& declaration);

// The effect of the file under the data's gfx/ folder, reloaded under its name first (so
// that an Init after a device reset gets it anew) and loaded, with the handles of its
// "WorldViewProjectionMatrix" and "CameraPosition"; null (and the handles 0) when it is
// missing.
CEffect* LoadMapLineEffect(CKyvGraphics& graphics, const char* file, const char* name,
                           D3DXHANDLE& worldViewProjection, D3DXHANDLE& cameraPosition);

// Starts the technique of the effect for a line draw and sets its world-view-projection
// to the camera's view times projection (the lines' vertices are relative to the camera's
// place); returns the count of passes.
uint32_t BeginMapLineEffect(CEffect& effect, D3DXHANDLE technique, D3DXHANDLE worldViewProjection,
                            const CCamera& camera);

// Loads the texture of the file under the data's gfx/ folder into the slot, letting go of
// the reference the slot held before (any slot above `none`, the value that means none).
void ReloadMapLineTexture(CTextureHandler& textures, int& slot, int none, const char* file);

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
