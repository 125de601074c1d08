#include "markers/maplines.h"

#include "graphics/device.h"
#include "graphics/primitivescontainer.h"
#include "log/logstream.h"
#include "platform/posixsysteminterface.h"

#include <cstdlib>
#include <cstring>

void FillMapLineBuffers(CPrimitivesContainer& container, CDevice& device, CUnknown* declaration,
                        const void* vertices, int vertexCount, int vertexSize, const uint16_t* indices,
                        int indexCount)
{
	container.SetManaged(true);
	if (declaration != nullptr)
		declaration->AddRef();
	container.CreateVertices(declaration, device, vertexCount, vertexSize, 0, false, false);
	if (void* data = container.LockVertices())
	{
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
	std::exit(1);
}
