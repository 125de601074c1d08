#pragma once
// The animation catalogue: one replaceable service of the graphics layer. A full
// catalogue turns a folder of animation files (".wuka") into "animatedType" object types
// of a graphics object, and keeps a table from lower-case skin names to the ".dds"
// textures of a folder, which moving avatars use to change their skin by name. The
// default catalogue (CNullAnimationCatalogue) builds nothing, so its table stays empty.
//
//     SetAnimationCatalogue(new CAnimationCatalogue);
//     GetAnimationCatalogue()->BuildObjectTypes("gfx\\anims", graphics);
//     GetAnimationCatalogue()->ScanTextures("gfx\\skins", 0);
//     CString file = GetAnimationCatalogue()->LookupTexture("Infantry");

#include "core/string.h"
#include "files/blob.h"

#include <map>
#include <memory>

class CPersistent;

class CAnimationCatalogue
{
public:
	CAnimationCatalogue();
	virtual ~CAnimationCatalogue();
	CAnimationCatalogue(const CAnimationCatalogue&) = delete;
	CAnimationCatalogue& operator=(const CAnimationCatalogue&) = delete;

	// Lets the target read one "animatedType" block per ".wuka" file of the folder,
	// named by the file's stem, with the folder, "\" and the file name as its "xfile".
	virtual void BuildObjectTypes(const CString& folder, CPersistent& target);
	// Maps the lower-case stem of every ".dds" file of the folder to its path; keeps the
	// value.
	virtual void ScanTextures(const CString& folder, int value);
	// The texture of the skin name (any case), or an empty text.
	CString LookupTexture(const CString& name);
	int GetValue() const { return m_Value; }
	// The text BuildObjectTypes read last (empty before).
	CString GetBuiltText() const;

protected:
	std::unique_ptr<CBlob> m_pText;
	int m_Value = 0;
	std::map<CString, CString> m_Skins;
};

class CNullAnimationCatalogue : public CAnimationCatalogue
{
public:
	void BuildObjectTypes(const CString& folder, CPersistent& target) override;
	void ScanTextures(const CString& folder, int value) override;
};

// The installed catalogue; a CNullAnimationCatalogue is made on first use.
CAnimationCatalogue* GetAnimationCatalogue();
// Deletes the installed catalogue (when it is another) and installs the new one.
void SetAnimationCatalogue(CAnimationCatalogue* catalogue);
// Deletes the installed catalogue; the next GetAnimationCatalogue makes a default one.
void DeleteAnimationCatalogue();
