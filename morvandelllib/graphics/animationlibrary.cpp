/*
 * Loads the animation sets of ".x" files into one controller per file and hands the controllers
 * out by key. LoadFolder picks files by suffix and prefix and passes them to LoadAnimationFile,
 * which fills m_Controllers, m_Names and m_Ids together. An id is the position in the two vectors
 * plus one, so the three must grow in step and no single entry may be removed.
 */
#include "graphics/animationlibrary.h"

#include "graphics/animationcontroller.h"
#include "graphics/xfile.h"
#include "platform/systeminterface.h"

#include <string>

namespace
{
constexpr uint32_t LIBRARY_TRACKS = 2;
constexpr uint32_t LIBRARY_EVENTS = 30;
} // namespace

CAnimationLibrary::~CAnimationLibrary()
{
	for (CAnimationController*& controller : m_Controllers)
		SafeRelease(controller);
	m_Controllers.clear();
	m_Names.clear();
	m_Ids.clear();
}

CString CAnimationLibrary::KeyOf(const CString& path)
{
	const std::string text = path.GetCharPtr();
	size_t cut = text.rfind('\\');
	if (cut == std::string::npos)
		cut = text.rfind('/');
	return cut == std::string::npos ? path : CString(text.substr(cut + 1).c_str());
}

void CAnimationLibrary::LoadFolder(const CString& folder, const std::vector<CString>& prefixes)
{
	m_Prefixes = prefixes;
	CSystemInterface* system = GetSystemInterface();
	if (!system)
		return;
	for (const CString& name : system->ListFiles(folder, CString(), false))
	{
		const std::string file = name.GetCharPtr();
		// The suffix test is case-sensitive, so "walk.X" is skipped; the size test keeps the
		// subtraction from wrapping on one-letter names.
		if (file.size() < 2 || file.compare(file.size() - 2, 2, ".x") != 0)
			continue;
		bool wanted = m_Prefixes.empty();
		for (const CString& prefix : m_Prefixes)
			if (file.compare(0, prefix.GetLength(), prefix.GetCharPtr()) == 0)
			{
				wanted = true;
				break;
			}
		if (wanted)
			LoadAnimationFile(folder + "/" + name);
	}
}

int CAnimationLibrary::LoadAnimationFile(const CString& path)
{
	const CString key = KeyOf(path);
	// A key leaves out the folder, so a second file of the same name in another folder gets the
	// first file's id and is not read.
	const auto known = m_Ids.find(key.GetCharPtr());
	if (known != m_Ids.end())
		return known->second;
	// Only the animation sets are kept (a file of motions alone has no frames): a
	// controller of them that drives no frame.
	SXFile file;
	CString error;
	if (!ReadXFileFromDisc(path, file, error) || file.animationSets.empty())
		return 0;
	const uint32_t sets = static_cast<uint32_t>(file.animationSets.size());
	CAnimationController* kept = new CAnimationController(0, sets, LIBRARY_TRACKS, LIBRARY_EVENTS);
	for (const SXAnimationSet& keys : file.animationSets)
	{
		CAnimationSet* set = new CAnimationSet(keys, file.ticksPerSecond);
		kept->RegisterAnimationSet(set);
		// Gives up the reference held since new, once the controller has the set.
		set->Release();
	}
	m_Controllers.push_back(kept);
	m_Names.push_back(key);
	const int id = static_cast<int>(m_Controllers.size());
	m_Ids[key.GetCharPtr()] = id;
	return id;
}

CAnimationController* CAnimationLibrary::GetAnimationController(const CString& name) const
{
	const auto found = m_Ids.find(name.GetCharPtr());
	// Id 1 is element 0, hence the minus one.
	return found == m_Ids.end() ? nullptr : m_Controllers[static_cast<size_t>(found->second - 1)];
}

CString CAnimationLibrary::GetAnimationName(int index) const
{
	if (index < 0 || index >= static_cast<int>(m_Names.size()))
		return CString("Animation doesn't exist");
	return m_Names[static_cast<size_t>(index)];
}
