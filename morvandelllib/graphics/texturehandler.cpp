/*
 * Keeps loaded textures in a fixed table of slots, with a map from name to slot index beside it.
 * LoadTexture answers from the map when it can; otherwise LoadTextureFile reads the file and
 * TakeSlot enters the result, as AddTexture does for a texture handed in. The reference count
 * decides whether a slot is in use, and the index-based ReleaseTexture undoes TakeSlot's entries
 * when the count reaches 0. The device must be set before a load, since the file loaders are given
 * m_pDevice.
 */
#include "graphics/texturehandler.h"

#include "graphics/d3dxtexture.h"
#include "graphics/device.h"
#include "log/logstream.h"
#include "platform/systeminterface.h"

#include <sstream>

namespace
{
// Where the next search starts. It may equal SLOT_COUNT after the last slot was handed out;
// FindFreeSlot wraps it on its next call.
int g_NextSlotHint = 0;
} // namespace

CTextureHandler::CTextureHandler() : m_Slots(new SSlot[SLOT_COUNT])
{
}

CTextureHandler::~CTextureHandler()
{
	ReleaseAll();
	m_Names.clear();
}

void CTextureHandler::ResetSlotHint()
{
	g_NextSlotHint = 0;
}

int CTextureHandler::FindFreeSlot()
{
	if (g_NextSlotHint == SLOT_COUNT)
		g_NextSlotHint = 0;
	int index = g_NextSlotHint;
	// Looks at each slot at most once, wrapping past the end. With the hint at 9999 and that slot
	// held, slot 0 is examined next. A slot is not reserved here: it stays free until TakeSlot
	// sets its count.
	for (int examined = 0; examined < SLOT_COUNT; ++examined)
	{
		if (m_Slots[index].referenceCount == 0)
		{
			g_NextSlotHint = index + 1;
			return index;
		}
		index = index + 1 == SLOT_COUNT ? 0 : index + 1;
	}
	g_NextSlotHint = index;
	return -1;
}

CString CTextureHandler::ChooseFile(const CString& fileName)
{
	CString chosen = fileName;
	if (fileName.Find(".tga") >= 0)
	{
		CString dds = fileName;
		dds.Replace(".tga", ".dds");
		// The ".dds" name is used only if that file exists; otherwise the ".tga" name stays and
		// the caller's own existence check decides.
		if (GetSystemInterface()->FileExists(dds))
			chosen = dds;
	}
	return chosen;
}

// Returns null on failure and leaves width and height untouched, so callers must initialise them.
// Either pointer may be null. The messages give the requested name, not the ".dds" file that may
// have been tried in its place.
CTexture* CTextureHandler::LoadTextureFile(const CString& fileName, int* width, int* height, bool reportMissing)
{
	const CString chosen = ChooseFile(fileName);
	if (!GetSystemInterface()->FileExists(chosen))
	{
		if (reportMissing)
		{
			LOG_STREAM(LOG_MORVANDELL_ERROR) << "Couldn't find texture file: " << fileName << ".\n";
			LOG_STREAM(LOG_APPLICATION_DEBUG) << "Couldn't find texture: " << fileName << "\n";
		}
		return nullptr;
	}
	CTexture* texture = nullptr;
	SImageInfo info;
	HRESULT result;
	// The marker is looked for in the requested name, anywhere in it. Both branches fill the same
	// info and texture, so the code below need not know which kind was made.
	if (fileName.Find("-VOLUME") >= 0)
		result = D3DXCreateVolumeTextureFromFileEx(m_pDevice, chosen, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT,
		                                           D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
		                                           D3DX_FILTER_NONE, D3DX_DEFAULT, 0, &info, &texture);
	else
		result = D3DXCreateTextureFromFileEx(m_pDevice, chosen, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_FROM_FILE, 0,
		                                     D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_DEFAULT, 0, &info,
		                                     &texture);
	if (Failed(result))
	{
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "D3DXCreateTextureFromFileEx failed for file: " << fileName
		                                 << " with error: " << GetDxErrorName(result) << "\n";
		LOG_STREAM(LOG_APPLICATION_DEBUG) << "Failed to load texture: " << fileName << "\n";
		if (m_pDevice)
			m_pDevice->TestCooperativeLevel();
		return nullptr;
	}
	if (width)
		*width = static_cast<int>(info.width);
	if (height)
		*height = static_cast<int>(info.height);
	return texture;
}

// Takes ownership of the texture in both outcomes: the slot keeps it, or it is released when the
// table is full. A null texture is accepted and still occupies a slot with one reference.
int CTextureHandler::TakeSlot(const CString& name, CTexture* texture, int width, int height)
{
	const int index = FindFreeSlot();
	if (index < 0)
	{
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "Texture table full: " << name << " not kept\n";
		SafeRelease(texture);
		return -1;
	}
	SSlot& slot = m_Slots[index];
	slot.texture = texture;
	slot.name = name;
	slot.width = width;
	slot.height = height;
	slot.referenceCount = 1;
	++m_TextureCount;
	// Four bytes per pixel: 256 x 128 adds 131072. The cast comes first so that the product is
	// computed in 64 bits.
	m_MemoryEstimate += int64_t(width) * height * 4;
	m_Names[name] = index;
	return index;
}

int CTextureHandler::LoadTexture(const CString& fileName, bool reportMissing)
{
	const auto found = m_Names.find(fileName);
	if (found != m_Names.end())
	{
		++m_Slots[found->second].referenceCount;
		return found->second;
	}
	// These zeros remain when the load fails, so the failed entry has size 0 x 0 and adds nothing
	// to the memory estimate.
	int width = 0;
	int height = 0;
	CTexture* texture = LoadTextureFile(fileName, &width, &height, reportMissing);
	return TakeSlot(fileName, texture, width, height);
}

int CTextureHandler::AddTexture(const CString& name, CTexture* texture, std::pair<int, int> size)
{
	return TakeSlot(name, texture, size.first, size.second);
}

CTexture* CTextureHandler::GetTexture(int index) const
{
	if (index < 0 || index >= SLOT_COUNT)
		return nullptr;
	return m_Slots[index].texture;
}

std::pair<int, int> CTextureHandler::GetTextureSize(int index) const
{
	// The unsigned comparison covers both ends of the range: -1 turns into 4294967295 and is
	// refused like an index that is too large.
	if (static_cast<unsigned>(index) >= static_cast<unsigned>(SLOT_COUNT))
		return {0, 0};
	return {m_Slots[index].width, m_Slots[index].height};
}

std::pair<int, int> CTextureHandler::GetTextureSizeByName(const CString& name) const
{
	const int index = GetTextureIndex(name);
	return index < 0 ? std::pair<int, int>{0, 0} : GetTextureSize(index);
}

int CTextureHandler::GetTextureIndex(const CString& name) const
{
	const auto found = m_Names.find(name);
	return found == m_Names.end() ? -1 : found->second;
}

CTexture* CTextureHandler::FindTexture(const CString& name) const
{
	// An unknown name becomes index -1, for which GetTexture returns null. A name whose load
	// failed also gives null, although it has a slot.
	return GetTexture(GetTextureIndex(name));
}

CString CTextureHandler::GetTextureName(int index) const
{
	if (static_cast<unsigned>(index) >= static_cast<unsigned>(SLOT_COUNT))
		return CString();
	return m_Slots[index].name;
}

int CTextureHandler::GetReferenceCount(int index) const
{
	if (static_cast<unsigned>(index) >= static_cast<unsigned>(SLOT_COUNT))
		return 0;
	return m_Slots[index].referenceCount;
}

void CTextureHandler::ReleaseTexture(int index)
{
	if (static_cast<unsigned>(index) >= static_cast<unsigned>(SLOT_COUNT) || m_Slots[index].referenceCount <= 0)
	{
		LOG_STREAM(LOG_SYSTEM_DEBUG) << "Release of texture slot " << index << " that is not held ignored\n";
		return;
	}
	SSlot& slot = m_Slots[index];
	// Two loads of one name need two releases: the first leaves the count at 1 and returns here.
	if (--slot.referenceCount > 0)
		return;
	--m_TextureCount;
	// Subtracts what TakeSlot added, so a slot's width and height must not change while it is
	// held.
	m_MemoryEstimate -= int64_t(slot.width) * slot.height * 4;
	SafeRelease(slot.texture);
	// The map entry is found through the slot's name, so it must go before the name is cleared.
	m_Names.erase(slot.name);
	slot.name = CString();
}

int CTextureHandler::ReleaseTexture(const CString& name)
{
	const int index = GetTextureIndex(name);
	if (index < 0)
		return 0;
	ReleaseTexture(index);
	// Freeing the slot removed the name from the map, so the count is read through the index saved
	// above.
	return m_Slots[index].referenceCount > 0 ? -1 : 1;
}

bool CTextureHandler::ReloadTexture(int index)
{
	if (static_cast<unsigned>(index) >= static_cast<unsigned>(SLOT_COUNT) || m_Slots[index].referenceCount <= 0)
		return false;
	SSlot& slot = m_Slots[index];
	SafeRelease(slot.texture);
	CTexture* texture = nullptr;
	const HRESULT result =
	    D3DXCreateTextureFromFileEx(m_pDevice, ChooseFile(slot.name), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_FROM_FILE, 0,
	                                D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_DEFAULT, 0, nullptr,
	                                &texture);
	if (Failed(result))
		return false;
	slot.texture = texture;
	return true;
}

bool CTextureHandler::ReloadTexture(const CString& name)
{
	int index = GetTextureIndex(name);
	if (index < 0)
	{
		// Names are matched as text, so "gfx/a.dds" does not find a texture entered as "gfx\a.dds"
		// until its slashes are turned.
		CString backslashed = name;
		backslashed.ReplaceChar('/', '\\');
		index = GetTextureIndex(backslashed);
	}
	return index >= 0 && ReloadTexture(index);
}

void CTextureHandler::ReleaseAll()
{
	for (int i = 0; i < SLOT_COUNT; ++i)
		SafeRelease(m_Slots[i].texture);
	m_TextureCount = 0;
}

void CTextureHandler::LogInfo() const
{
	std::ostringstream text;
	text << "Texture manager info:\n" << std::string(20, '-') << "\n\nNumber of textures: " << m_TextureCount
	     << "\n\nTextures:\n";
	for (int i = 0; i < SLOT_COUNT; ++i)
	{
		const SSlot& slot = m_Slots[i];
		if (slot.referenceCount == 0)
			continue;
		if (slot.texture)
			text << slot.name << " (" << slot.referenceCount << ")  [" << slot.width << "x" << slot.height << "]\n";
		else
			text << " *** ERROR *** " << slot.name << " (" << slot.referenceCount << ")  This texture wasn't loaded!\n";
	}
	text << "\nMemory (not very accurate): " << m_MemoryEstimate << "\n";
	LOG_STREAM(LOG_APPLICATION_DEBUG) << text.str();
}
