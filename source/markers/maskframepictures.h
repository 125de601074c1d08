#pragma once
// The two pictures a masked marker is drawn with, as its type reads them from a ".gfx"
// block: "textureFile1" is the frame picture the marker is set in, "textureFile2" the mask
// that cuts the flag to shape. The holder loads each picture once (keeping its size) and
// lets both go when it is destroyed.

#include "core/string.h"

#include <utility>

class CKyvGraphics;
class CReader;
class CTextureHandler;

class CMaskFramePictures
{
public:
	explicit CMaskFramePictures(CKyvGraphics* graphics) : m_pGraphics(graphics) {}
	~CMaskFramePictures();
	CMaskFramePictures(const CMaskFramePictures&) = delete;
	CMaskFramePictures& operator=(const CMaskFramePictures&) = delete;

	// Reads the key when it names one of the two pictures; false for any other key.
	bool ReadToken(CReader& reader, int key);
	// Loads each named picture not loaded yet.
	void Load(CTextureHandler& textures);

	const CString& GetMaskFile() const { return m_MaskFile; }
	const CString& GetFrameFile() const { return m_FrameFile; }
	// The texture handler's slots, -1 before the load or for a picture not named.
	int GetMaskTexture() const { return m_MaskTexture; }
	int GetFrameTexture() const { return m_FrameTexture; }
	// In texels, (0, 0) before the load.
	std::pair<int, int> GetMaskSize() const { return m_MaskSize; }
	std::pair<int, int> GetFrameSize() const { return m_FrameSize; }

private:
	CKyvGraphics* m_pGraphics;
	CString m_MaskFile;
	CString m_FrameFile;
	int m_MaskTexture = -1;
	int m_FrameTexture = -1;
	std::pair<int, int> m_MaskSize{0, 0};
	std::pair<int, int> m_FrameSize{0, 0};
};
