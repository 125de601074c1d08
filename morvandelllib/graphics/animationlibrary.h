#pragma once
// CAnimationLibrary: the animations of a folder of ".x" files, one animation controller per
// file, handed out by the file's key (its name without the folder). The graphics object
// owns one; the animated mesh types look animation sources up in it by name and merge
// their animation sets into their own controllers.
//
// Only the animation sets of a file are kept (files of motions alone have no frames):
// the kept controller drives no frame (it has no outputs).

#include "core/string.h"

#include <map>
#include <string>
#include <vector>

class CAnimationController;
class CDevice;
class CGraphicsSettings;

class CAnimationLibrary
{
public:
	CAnimationLibrary() = default;
	~CAnimationLibrary();
	CAnimationLibrary(const CAnimationLibrary&) = delete;
	CAnimationLibrary& operator=(const CAnimationLibrary&) = delete;

	void SetDevice(CDevice* device, CGraphicsSettings* settings = nullptr)
	{
		m_pDevice = device;
		m_pSettings = settings;
	}
	// Loads the ".x" files of the folder; with prefixes given, only the files whose names
	// begin with one of them.
	void LoadFolder(const CString& folder, const std::vector<CString>& prefixes);
	// The file's id (1-based, in load order), or 0 when it cannot be read or has no
	// animation sets. A key loaded before keeps its first id.
	int LoadAnimationFile(const CString& path);
	// The controller loaded under that key, or null.
	CAnimationController* GetAnimationController(const CString& name) const;
	// The key at the 0-based index, or "Animation doesn't exist".
	CString GetAnimationName(int index) const;
	int GetCount() const { return static_cast<int>(m_Controllers.size()); }
	// The key of a path: the text after its last backslash, else after its last slash.
	static CString KeyOf(const CString& path);

private:
	CDevice* m_pDevice = nullptr;
	CGraphicsSettings* m_pSettings = nullptr;
	std::vector<CAnimationController*> m_Controllers;
	std::vector<CString> m_Names;
	std::map<std::string, int> m_Ids;
	std::vector<CString> m_Prefixes;
};
