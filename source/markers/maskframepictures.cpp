/*
 * Reads the two picture names, turns them into texture slots and sizes on loading, and gives the
 * slots back on destruction.
 */
#include "markers/maskframepictures.h"

#include "files/reader.h"
#include "graphics/kyvgraphics.h"
#include "graphics/texturehandler.h"

CMaskFramePictures::~CMaskFramePictures()
{
	// Without a graphics object there is no texture handler to release through.
	if (m_pGraphics == nullptr)
		return;
	CTextureHandler& textures = m_pGraphics->GetTextureHandler();
	if (m_MaskTexture >= 0)
		textures.ReleaseTexture(m_MaskTexture);
	if (m_FrameTexture >= 0)
		textures.ReleaseTexture(m_FrameTexture);
}

bool CMaskFramePictures::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "textureFile1"))
		reader.ReadString(m_FrameFile);
	else if (reader.IsKey(key, "textureFile2"))
		reader.ReadString(m_MaskFile);
	else
		return false;
	return true;
}

void CMaskFramePictures::Load(CTextureHandler& textures)
{
	auto load = [&textures](const CString& file, int& slot, std::pair<int, int>& size) {
		// A filled slot is skipped, so a repeated load does not overwrite the slot the destructor
		// releases.
		if (slot >= 0 || file.IsEmpty())
			return;
		slot = textures.LoadTexture(file, true);
		size = textures.GetTextureSize(slot);
	};
	load(m_MaskFile, m_MaskTexture, m_MaskSize);
	load(m_FrameFile, m_FrameTexture, m_FrameSize);
}
