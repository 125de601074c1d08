#pragma once
// CTextureHandler: the one cache of textures loaded from files. Callers hold textures
// by slot index (-1: no texture): loading a name again returns its slot and counts a
// reference, releasing it as often frees the slot. A failed load takes a slot too
// (with no texture), so a missing file is tried once.
//
// A ".tga" name loads the ".dds" file of the same stem when one exists, but the slot
// keeps the ".tga" name. A name with "-VOLUME" makes a volume texture. Slots are
// handed out round-robin from a hint shared by all handlers. A release of a slot
// that is not held is ignored (and logged); with every slot taken, LoadTexture and
// AddTexture answer -1.

#include "core/string.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

class CDevice;
class CTexture;

class CTextureHandler
{
public:
	static constexpr int SLOT_COUNT = 10000;

	CTextureHandler();
	~CTextureHandler();
	CTextureHandler(const CTextureHandler&) = delete;
	CTextureHandler& operator=(const CTextureHandler&) = delete;

	void SetDevice(CDevice* device) { m_pDevice = device; }
	int LoadTexture(const CString& fileName, bool reportMissing);
	// Enters a texture made elsewhere; the handler owns it from now on.
	int AddTexture(const CString& name, CTexture* texture, std::pair<int, int> size);
	CTexture* GetTexture(int index) const;
	std::pair<int, int> GetTextureSize(int index) const;
	std::pair<int, int> GetTextureSizeByName(const CString& name) const;
	int GetTextureIndex(const CString& name) const;
	CTexture* FindTexture(const CString& name) const;
	CString GetTextureName(int index) const;
	void ReleaseTexture(int index);
	// -1 while references remain, 1 when the slot was freed, 0 for a name not loaded.
	int ReleaseTexture(const CString& name);
	bool ReloadTexture(int index);
	bool ReloadTexture(const CString& name);
	CTexture* LoadTextureFile(const CString& fileName, int* width, int* height, bool reportMissing);
	int GetTextureCount() const { return m_TextureCount; }
	int GetReferenceCount(int index) const;
	int64_t GetMemoryEstimate() const { return m_MemoryEstimate; }
	void ReleaseAll();
	void LogInfo() const;
	// The next slot after the hint whose count is 0; -1 when none is.
	int FindFreeSlot();
	// The process-wide hint (tests put it back to 0).
	static void ResetSlotHint();

private:
	struct SSlot
	{
		CTexture* texture = nullptr;
		CString name;
		int32_t width = 0;
		int32_t height = 0;
		int32_t referenceCount = 0;
	};
	static CString ChooseFile(const CString& fileName);
	int TakeSlot(const CString& name, CTexture* texture, int width, int height);

	std::unique_ptr<SSlot[]> m_Slots;
	std::map<CString, int> m_Names;
	CDevice* m_pDevice = nullptr;
	int m_TextureCount = 0;
	int64_t m_MemoryEstimate = 0;
};
