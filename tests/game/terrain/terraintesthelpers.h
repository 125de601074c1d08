#pragma once
// Helpers of the 3D map's tests: a game graphics object on the null device with the
// sample interface's graphics definitions (fonts, the map light), and a digest of every
// quad's land mesh as the caches give it.

#include "core/md5.h"
#include "graphics/device.h"
#include "graphics/graphicssettings.h"
#include "graphics/kyvgraphics.h"
#include "graphics/nullbackend.h"
#include "graphics/texturehandler.h"
#include "platform/posixsysteminterface.h"
#include "terrain/provincemanager.h"

#include <filesystem>
#include <memory>
#include <string>

namespace TerrainTest
{
// The game's graphics object over the null back end, with "interface/core.gfx" read from
// the working folder when it is there.
class CNullGraphics
{
public:
	void Make(int width = 1024, int height = 768)
	{
		SetSystemInterface(&m_System);
		CTextureHandler::ResetSlotHint();
		m_Settings.SetSize(width, height);
		m_Settings.SetFullScreen(false);
		m_pDirect3D = new CDirect3D(std::make_unique<CNullAdapterSource>(SNullProfile()), ERenderer::Null);
		m_Settings.DetectHardware(*m_pDirect3D, nullptr);
		m_pGraphics = std::make_unique<CKyvGraphics>(nullptr, &m_Settings, m_pDirect3D);
		if (std::filesystem::exists("interface/core.gfx"))
			m_pGraphics->ReadDefinitionFile("interface/core.gfx");
	}
	void Release()
	{
		m_pGraphics.reset();
		SafeRelease(m_pDirect3D);
		SetSystemInterface(nullptr);
	}
	CKyvGraphics* Get() const { return m_pGraphics.get(); }
	CNullBackend& Backend() { return static_cast<CNullBackend&>(m_pGraphics->GetDevice()->GetBackend()); }

private:
	CPosixSystemInterface m_System;
	CGraphicsSettings m_Settings;
	CDirect3D* m_pDirect3D = nullptr;
	std::unique_ptr<CKyvGraphics> m_pGraphics;
};

// MD5 over every quad's land vertices, land indices and province index starts.
inline std::string MeshHash(CProvinceManager& manager)
{
	MD5 digest;
	for (int index = 0; index < manager.GetQuadCount(); ++index)
	{
		SMapQuad& quad = manager.GetQuad(index);
		digest.update(reinterpret_cast<const char*>(&index), sizeof(index));
		if (const CBuffer* vertices = quad.landVertices.GetVertexBuffer())
			digest.update(reinterpret_cast<const char*>(vertices->GetData()), vertices->GetSize());
		if (const CBuffer* indices = quad.landIndices.GetIndexBuffer())
			digest.update(reinterpret_cast<const char*>(indices->GetData()), indices->GetSize());
		for (int32_t start : quad.provinceIndexStarts)
			digest.update(reinterpret_cast<const char*>(&start), sizeof(start));
	}
	digest.finalize();
	return digest.hex_digest().GetStdString();
}
// The sides of a map cell (bits 1 toward x + 1, 2 toward x - 1, 4 toward y + 1, 8 toward
// y - 1) along which the border technique draws a cell's border code: a corner code's two
// sides, else the code's direction bits.
inline uint8_t DrawnSides(uint8_t code)
{
	switch (code)
	{
	case 3:
	case 7:
		return 1 | 4;
	case 11:
	case 12:
		return 2 | 4;
	case 13:
	case 14:
		return 1 | 8;
	case 15:
	case 19:
		return 2 | 8;
	default:
		return code & 15;
	}
}
} // namespace TerrainTest
