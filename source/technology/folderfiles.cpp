/*
 * Lists the paths of a folder's text files in a repeatable order. Directory iteration promises no
 * order, so each folder's files are sorted by lower-cased name, while the path keeps the real
 * spelling for opening the file. The mod's list is built first, because the game's files are
 * checked against it.
 */
#include "technology/folderfiles.h"

#include "defs/directorysettings.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace
{
struct SListedFile
{
	std::string lowerName;
	std::string path;
};

// The "*.txt" files of one folder (the extension in any case), sorted by lower-cased
// name; none when the folder is missing.
std::vector<SListedFile> ListTextFiles(const CString& folder)
{
	std::vector<SListedFile> files;
	if (folder.IsEmpty())
		return files;
	std::error_code error;
	for (std::filesystem::directory_iterator it(folder.GetStdString(), error), end; !error && it != end;
	     it.increment(error))
	{
		// A separate error code, so that one unreadable entry is passed over without ending the
		// loop.
		std::error_code inner;
		if (!it->is_regular_file(inner))
			continue;
		std::string name = it->path().filename().string();
		std::transform(name.begin(), name.end(), name.begin(), [](char c) { return CString::LowerChar(c); });
		// A file named only ".txt" is left out.
		if (name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0)
			files.push_back({name, (folder + "/" + CString(it->path().filename().string())).GetStdString()});
	}
	std::sort(files.begin(), files.end(),
	          [](const SListedFile& a, const SListedFile& b) { return a.lowerName < b.lowerName; });
	return files;
}
}  // namespace

std::vector<CString> ListFolderTextFiles(const CString& gameFolder, const CString& modFolder, int mode)
{
	std::vector<SListedFile> modFiles;
	// In the game's mode modFiles stays empty, so no game file is dropped.
	if (mode != FOLDER_MODE_GAME)
		modFiles = ListTextFiles(modFolder);
	std::vector<CString> paths;
	if (mode != FOLDER_MODE_REPLACE)
		for (const SListedFile& file : ListTextFiles(gameFolder))
			if (std::none_of(modFiles.begin(), modFiles.end(),
			                 [&](const SListedFile& mod) { return mod.lowerName == file.lowerName; }))
				paths.emplace_back(file.path);
	for (const SListedFile& file : modFiles)
		paths.emplace_back(file.path);
	return paths;
}
