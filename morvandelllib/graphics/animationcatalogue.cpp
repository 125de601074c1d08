#include "graphics/animationcatalogue.h"

#include "files/lexer.h"
#include "files/memoryfile.h"
#include "files/persistent.h"
#include "files/reader.h"
#include "platform/systeminterface.h"

namespace
{
CAnimationCatalogue* s_pCatalogue = nullptr;
} // namespace

CAnimationCatalogue::CAnimationCatalogue() = default;
CAnimationCatalogue::~CAnimationCatalogue() = default;

void CAnimationCatalogue::BuildObjectTypes(const CString& folder, CPersistent& target)
{
	const CList<CString> files = GetSystemInterface()->ListFiles(folder, ".wuka", false);
	CString text = "\nobjectTypes = {\n";
	for (const CString& file : files)
	{
		if (file.GetLength() < 5)
			continue;
		text += "\nanimatedType ={ \n";
		text += "\nname = \"" + file.Mid(0, file.GetLength() - 5) + "\"";
		text += "\nxfile = \"" + folder + "\\" + file + "\"";
		text += "\n}\n";
	}
	text += "\n}\n";
	m_pText = std::make_unique<CBlob>();
	m_pText->Append(text.GetCharPtr(), static_cast<size_t>(text.GetLength()));
	CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(m_pText.get(), false, CFile::MODE_TEXT)),
	               "UNNAMED_SESSION");
	target.ReadBlock(reader);
}

void CAnimationCatalogue::ScanTextures(const CString& folder, int value)
{
	const CList<CString> files = GetSystemInterface()->ListFiles(folder, ".dds", false);
	const bool separated = !folder.IsEmpty() && folder.GetAt(folder.GetLength() - 1) == '\\';
	for (const CString& file : files)
	{
		if (file.GetLength() < 4)
			continue;
		CString key = file.Mid(0, file.GetLength() - 4);
		key.ToLower();
		m_Skins[key] = folder + (separated ? "" : "\\") + file;
	}
	m_Value = value;
}

CString CAnimationCatalogue::LookupTexture(const CString& name)
{
	CString key = name;
	key.ToLower();
	return m_Skins[key];
}

CString CAnimationCatalogue::GetBuiltText() const
{
	if (!m_pText)
		return CString();
	return CString(reinterpret_cast<const char*>(m_pText->GetData()), static_cast<int>(m_pText->GetSize()));
}

void CNullAnimationCatalogue::BuildObjectTypes(const CString&, CPersistent&)
{
}

void CNullAnimationCatalogue::ScanTextures(const CString&, int)
{
}

CAnimationCatalogue* GetAnimationCatalogue()
{
	if (!s_pCatalogue)
		s_pCatalogue = new CNullAnimationCatalogue();
	return s_pCatalogue;
}

void SetAnimationCatalogue(CAnimationCatalogue* catalogue)
{
	if (s_pCatalogue != catalogue)
		delete s_pCatalogue;
	s_pCatalogue = catalogue;
}

void DeleteAnimationCatalogue()
{
	delete s_pCatalogue;
	s_pCatalogue = nullptr;
}
