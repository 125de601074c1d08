/*
 * Makes flat map labels and draws them. The type chooses a font height from the text, keeps one
 * font per height and passes the graphics and texture manager on to each object it creates. The
 * object's constructor does the costly work: it looks the texture up by name, draws the text just
 * when that name is new, and builds the quad. Render then draws that quad, and the destructor
 * gives back the quad and the texture reference.
 */
#include "objects/maptext.h"

#include "graphics/geometrybuffers.h"
#include "graphics/graphics.h"
#include "graphics/texturehandler.h"
#include "log/logstream.h"
#include "objects/windowsfont.h"

#include <cstring>

namespace
{
// The quad's corners in units of the half width and half depth, and their texture
// coordinates: two triangles in the map plane.
constexpr float QUAD[6][4] = {
    {-1.0f, -1.0f, 0.0f, 1.0f}, {-1.0f, 1.0f, 0.0f, 0.0f}, {1.0f, -1.0f, 1.0f, 1.0f},
    {1.0f, -1.0f, 1.0f, 1.0f},  {-1.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 0.0f},
};
// Compared with the whole text first and then with each word: a text of 12 characters or fewer is
// not scanned at all.
constexpr int LONG_WORD = 12;

// Draws the text into the managed texture through a render target made for the drawing
// and read back at once, so that no default-pool resource outlives it (a device with
// one alive cannot be reset).
bool DrawText(CDevice& device, CWindowsFont& font, CTexture& texture, const CString& text, uint32_t color)
{
	constexpr int width = CMapTextType::TEXTURE_WIDTH;
	constexpr int height = CMapTextType::TEXTURE_HEIGHT;
	CTexture* target = nullptr;
	CSurface* targetSurface = nullptr;
	CSurface* copy = nullptr;
	// Each step runs only if those before it succeeded, so the pointers of steps not reached stay
	// null. The pixels pass through a system-memory surface because a default-pool render target
	// cannot be locked; GetRenderTargetData needs that surface to have the target's size and
	// format.
	bool drawn = device.CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
	                                  &target) == D3D_OK &&
	             target && font.DrawIntoTexture(target, width, height, text, color) &&
	             target->GetSurfaceLevel(0, &targetSurface) == D3D_OK && targetSurface &&
	             device.CreateOffscreenPlainSurface(width, height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy) ==
	                 D3D_OK &&
	             copy && device.GetRenderTargetData(targetSurface, copy) == D3D_OK;
	SLockedRect locked{};
	if (drawn && texture.LockRect(0, locked, nullptr, 0) == D3D_OK)
	{
		const std::vector<uint32_t>& pixels = copy->GetPixels();
		// Copied row by row because the locked pitch is in bytes and may exceed the 128 x 4 = 512
		// bytes of a row, while the source rows follow each other without gaps (row 2 starts at
		// pixel 256).
		for (int row = 0; row < height; ++row)
			std::memcpy(static_cast<uint8_t*>(locked.bits) + row * locked.pitch, pixels.data() + row * width,
			            width * sizeof(uint32_t));
		texture.UnlockRect(0);
	}
	else
		drawn = false;
	SafeRelease(copy);
	SafeRelease(targetSurface);
	SafeRelease(target);
	if (!drawn)
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error: the map text \"" << text << "\" cannot be drawn into its texture\n";
	return drawn;
}
} // namespace

CMapTextType::CMapTextType(CGraphics* graphics) : m_pGraphics(graphics)
{
}

CMapTextType::~CMapTextType() = default;

void CMapTextType::Load(CGraphics& graphics)
{
	m_pTextureManager = &graphics.GetTextureHandler();
}

// Frees nothing: the fonts live until the type is destroyed, and each object returns its own
// texture reference.
void CMapTextType::Unload(CGraphics&)
{
}

void CMapTextType::Draw(CGraphics&, CDevice&, const CMatrix4x4&, float, int16_t, int)
{
}

void CMapTextType::CollectMaterials(std::vector<CMeshMaterial*>&)
{
}

int CMapTextType::GetFontHeight(const CString& text, int textureWidth)
{
	// Integer division rounds down at each step: width 128 gives 12800 / 512 = 25, one long word
	// makes it 2500 / 102 = 24, a second one 2400 / 102 = 23.
	int height = textureWidth * 100 / 512;
	if (text.GetLength() <= LONG_WORD)
		return height;
	const std::string& characters = text.GetStdString();
	size_t start = 0;
	// With "<=" a text that ends in a space gets one last, empty word, which changes nothing. The
	// loop ends because the last word sets end to the size and start to one past it.
	while (start <= characters.size())
	{
		size_t end = characters.find(' ', start);
		if (end == std::string::npos)
			end = characters.size();
		if (end - start > static_cast<size_t>(LONG_WORD))
			height = height * 100 / 102;
		start = end + 1;
	}
	return height;
}

CWindowsFont* CMapTextType::GetFont(int height)
{
	for (auto& [fontHeight, font] : m_Fonts)
		if (fontHeight == height)
			return font.get();
	if (!m_pGraphics)
		return nullptr;
	auto font = std::make_unique<CWindowsFont>(*m_pGraphics);
	font->SetName(GetName() + " " + CString(height));
	font->SetFace(FACE_NAME, static_cast<unsigned>(height));
	font->FinishRead();
	// The vector may move its entries as it grows, but each font stays where it is behind its
	// unique_ptr, so pointers handed out earlier remain valid.
	m_Fonts.emplace_back(height, std::move(font));
	return m_Fonts.back().second.get();
}

CGraphicalObject* CMapTextType::CreateMapText(const CMatrix4x4& placement, const CString& text, uint32_t color,
                                              float size)
{
	if (!m_pGraphics)
		return nullptr;
	// Covers a text that is made before Load has run.
	if (!m_pTextureManager)
		m_pTextureManager = &m_pGraphics->GetTextureHandler();
	return new CMapTextObject(this, m_pGraphics, m_pTextureManager, placement, text, color, size);
}

CMapTextObject::CMapTextObject(CMapTextType* type, CGraphics* graphics, CTextureHandler* textures,
                               const CMatrix4x4& placement, const CString& text, uint32_t color, float size)
    : C3dVisibleObject(type), m_pGraphics(graphics), m_pTextureManager(textures), m_Text(text),
      m_TextureName(text + "_MapText")
{
	SetType(type);
	// 1.
	SetLocalMatrix(placement);
	SetMatrix(placement);
	// 2. A text drawn before: its texture, one reference more.
	if (m_pTextureManager->FindTexture(m_TextureName))
		m_TextureSlot = m_pTextureManager->LoadTexture(m_TextureName, false);
	else if (CDevice* device = m_pGraphics->GetDevice())
	{
		// 3. A managed texture of the map text's size, which survives a reset of the device.
		CTexture* texture = nullptr;
		if (device->CreateTexture(CMapTextType::TEXTURE_WIDTH, CMapTextType::TEXTURE_HEIGHT, 1, 0, D3DFMT_A8R8G8B8,
		                          D3DPOOL_MANAGED, &texture) == D3D_OK &&
		    texture)
		{
			// A slot of 0 or more stands for the reference that the destructor gives back. If the
			// manager takes no texture, the texture is released here and no text is drawn.
			m_TextureSlot = m_pTextureManager->AddTexture(
			    m_TextureName, texture, {CMapTextType::TEXTURE_WIDTH, CMapTextType::TEXTURE_HEIGHT});
			if (m_TextureSlot < 0)
				texture->Release();
			else if (CWindowsFont* font = type->GetFont(CMapTextType::GetFontHeight(text, CMapTextType::TEXTURE_WIDTH)))
				m_DrewTexture = DrawText(*device, *font, *texture, text, color);
		}
		else
			LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error: no texture for the map text \"" << text << "\"\n";
	}
	// 4. The quad.
	const float halfWidth = 0.6f * size;
	// The quad has the 2 : 1 shape of the 128 x 64 texture, so letters are not stretched. Size 10
	// gives corners at x = -6 and 6 and z = -3 and 3.
	const float halfDepth = 0.3f * size;
	SMeshBufferSource quad;
	quad.transform = placement;
	quad.firstTexture = m_TextureName;
	for (const float(&corner)[4] : QUAD)
	{
		quad.positions.push_back(CVector3{corner[0] * halfWidth, 0.0f, corner[1] * halfDepth});
		quad.normals.push_back(CVector3{0.0f, 1.0f, 0.0f});
		// corner + 2 is the address of the row's texture coordinates; QUAD has static storage, so
		// it stays valid. The text's top edge (v = 0) lies towards positive z.
		quad.textureRecords.push_back(SMeshTextureRecord{0, corner + 2});
	}
	m_pPrimitive = m_pGraphics->CreateMeshBuffer(quad);
}

CMapTextObject::~CMapTextObject()
{
	if (m_pPrimitive)
	{
		m_pPrimitive->Release();
		delete m_pPrimitive;
	}
	// The texture manager came from m_pGraphics, so its pointer is used only while that graphics
	// is still the current instance.
	if (m_TextureSlot >= 0 && CGraphics::GetInstance() == m_pGraphics)
		m_pTextureManager->ReleaseTexture(m_TextureSlot);
}

void CMapTextObject::Render(CGraphics&, CDevice& device, const CMatrix4x4& world, float)
{
	if (!m_pPrimitive)
		return;
	// 1.-2.
	uint32_t depthTest = 0;
	uint32_t depthWrite = 0;
	// Just these two states are read and put back; the others changed below are set to fixed
	// values after the draw.
	device.GetRenderState(D3DRS_ZENABLE, &depthTest);
	device.GetRenderState(D3DRS_ZWRITEENABLE, &depthWrite);
	device.SetRenderState(D3DRS_ZENABLE, 0);
	device.SetRenderState(D3DRS_ZWRITEENABLE, 0);
	// 3. Textured and alpha blended, then the stage and blending back to their defaults.
	device.SetTransform(D3DTS_WORLD, world);
	device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
	device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
	device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
	device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
	device.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
	// The colour comes from the texture alone. The alpha is the texture's times D3DTA_CURRENT,
	// which at stage 0 means the diffuse colour.
	device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
	device.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
	device.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
	device.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
	m_pPrimitive->Draw(*m_pTextureManager);
	// Unbinding makes the device drop its own reference to the texture, which could otherwise
	// outlive the label.
	device.SetTexture(0, nullptr);
	device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
	device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
	device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
	// 4.
	device.SetRenderState(D3DRS_ZENABLE, depthTest);
	device.SetRenderState(D3DRS_ZWRITEENABLE, depthWrite);
}

// Ignores the ray and leaves hitPoint unwritten.
float CMapTextObject::HitTest(float, float, const CMatrix4x4&, const CVector3&, CVector3*, bool)
{
	return -1.0f;
}
