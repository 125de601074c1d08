/*
 * Holds the Direct3D steps that flat map drawings have in common, as free functions that keep no
 * state of their own: the caller owns the declaration, handles, texture slot and container passed
 * in. An Init makes the declaration, effect and texture; a rebuild fills the buffers; a draw puts
 * CMapLineDepthStates around BeginMapLineEffect and its passes.
 */
#include "markers/maplines.h"

#include "defs/datafiles.h"
#include "defs/directorysettings.h"
#include "graphics/camera.h"
#include "graphics/device.h"
#include "graphics/effecthandler.h"
#include "graphics/kyvgraphics.h"
#include "graphics/primitivescontainer.h"
#include "graphics/texturehandler.h"
#include "graphics/vertexdeclaration.h"
#include "log/logstream.h"
#include "platform/posixsysteminterface.h"

#include <cstdlib>
#include <cstring>

bool CreateMapLineDeclaration(CDevice& device, const SVertexElement* elements, bool refuse, CUnknown*& declaration)
{
	SafeRelease(declaration);
	// A separate pointer of the exact type, since a CUnknown*& can't be passed where a
	// CVertexDeclaration** is wanted. The caller's pointer is set only on success.
	CVertexDeclaration* made = nullptr;
	if (refuse || Failed(CreateVertexDeclaration(&device, elements, &made)))
		return false;
	declaration = made;
	return true;
}

CEffect* LoadMapLineEffect(CKyvGraphics& graphics, const char* file, const char* name,
                           D3DXHANDLE& worldViewProjection, D3DXHANDLE& cameraPosition)
{
	CDevice* device = graphics.GetDevice();
	CEffectHandler& effects = graphics.GetEffectHandler();
	effects.ReloadEffect(name, device);
	CEffect* effect = effects.GetEffect(effects.LoadEffect(ResolveDataFile(FOLDER_GFX, file), name, device));
	// A missing effect overwrites the handles of an earlier load with 0, so none outlives its
	// effect.
	worldViewProjection = effect != nullptr ? effect->GetParameterByName(0, "WorldViewProjectionMatrix") : 0;
	cameraPosition = effect != nullptr ? effect->GetParameterByName(0, "CameraPosition") : 0;
	return effect;
}

uint32_t BeginMapLineEffect(CEffect& effect, D3DXHANDLE technique, D3DXHANDLE worldViewProjection,
                            const CCamera& camera)
{
	effect.SetTechnique(technique);
	// Starts at 0, so a Begin that writes no count leaves the caller's pass loop empty. The caller
	// has to call End after its passes.
	uint32_t passes = 0;
	effect.Begin(&passes, 0);
	CMatrix4x4 viewProjection;
	// The result goes into the middle argument.
	CMatrix4x4::Multiply(camera.GetViewMatrix(), viewProjection, camera.GetProjectionMatrix());
	effect.SetMatrix(worldViewProjection, viewProjection);
	return passes;
}

void ReloadMapLineTexture(CTextureHandler& textures, int& slot, int none, const char* file)
{
	// The slot must come from this same texture handler.
	if (slot > none)
		textures.ReleaseTexture(slot);
	slot = textures.LoadTexture(ResolveDataFile(FOLDER_GFX, file), true);
}

void FillMapLineBuffers(CPrimitivesContainer& container, CDevice& device, CUnknown* declaration,
                        const void* vertices, int vertexCount, int vertexSize, const uint16_t* indices,
                        int indexCount)
{
	container.SetManaged(true);
	// The container gets a reference of its own, so that releasing it at the next rebuild doesn't
	// use up the one the caller holds.
	if (declaration != nullptr)
		declaration->AddRef();
	container.CreateVertices(declaration, device, vertexCount, vertexSize, 0, false, false);
	if (void* data = container.LockVertices())
	{
		// Three hierarchy lines, for example, copy 12 x 24 = 288 bytes here and 18 x 2 = 36 bytes
		// of indices below.
		std::memcpy(data, vertices, static_cast<size_t>(vertexCount) * static_cast<size_t>(vertexSize));
		container.UnlockVertices();
	}
	container.CreateIndices(device, indexCount, true);
	if (void* data = container.LockIndices())
	{
		std::memcpy(data, indices, static_cast<size_t>(indexCount) * sizeof(uint16_t));
		container.UnlockIndices();
	}
}

CMapLineDepthStates::CMapLineDepthStates(CDevice& device) : m_Device(device)
{
	// Both states are read before either is changed. The destructor uses the device again, so the
	// device must outlive this object.
	m_Device.GetRenderState(D3DRS_ZENABLE, &m_DepthTest);
	m_Device.GetRenderState(D3DRS_ZWRITEENABLE, &m_DepthWrite);
	m_Device.SetRenderState(D3DRS_ZWRITEENABLE, 0);
	m_Device.SetRenderState(D3DRS_ZENABLE, 0);
}

CMapLineDepthStates::~CMapLineDepthStates()
{
	m_Device.SetRenderState(D3DRS_ZENABLE, m_DepthTest);
	m_Device.SetRenderState(D3DRS_ZWRITEENABLE, m_DepthWrite);
}

void ShowMapLineFatalAndExit(const char* text)
{
	LOG_STREAM(LOG_ERROR) << text << "\n";
	ShowMessageBox("ERROR", text);
	// Doesn't return, so what follows a fatal call runs only under a replaced handler.
	std::exit(1);
}
