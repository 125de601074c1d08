#pragma once
// Test support for code that reads files by relative path: a scratch folder that is the
// working folder while it lives, and a system interface whose file test and listing look
// at the disc (the default interface knows no files). The listing answers the names in
// reverse order, so that code relying on an order must make it itself.

#include "core/string.h"
#include "platform/systeminterface.h"

#include "../common/tempfolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class CDiscTestSystemInterface : public CDefaultSystemInterface
{
public:
	CDiscTestSystemInterface() { SetSystemInterface(this); }

	bool FileExists(const CString& name) override
	{
		struct stat status;
		return ::stat(name.GetCharPtr(), &status) == 0;
	}

	CList<CString> ListFiles(const CString& folder, CString extension, bool) override
	{
		std::vector<std::string> names;
		std::error_code error;
		for (const auto& entry : std::filesystem::directory_iterator(folder.GetStdString(), error))
		{
			std::string name = entry.path().filename().string();
			if (entry.is_regular_file() && name.ends_with(extension.GetStdString()))
				names.push_back(name);
		}
		std::sort(names.rbegin(), names.rend());
		CList<CString> list;
		for (const std::string& name : names)
			list.AddTail(CString(name));
		return list;
	}
};

class CScratchWorkingFolder
{
public:
	CScratchWorkingFolder() : m_Previous(std::filesystem::current_path())
	{
		std::filesystem::current_path(m_Folder.GetPath());
	}
	~CScratchWorkingFolder() { std::filesystem::current_path(m_Previous); }
	CScratchWorkingFolder(const CScratchWorkingFolder&) = delete;
	CScratchWorkingFolder& operator=(const CScratchWorkingFolder&) = delete;

	// Writes a file under the folder, making its folders.
	void Write(const std::string& relativePath, const std::string& content) const { m_Folder.WriteFile(relativePath, content); }

private:
	CTempFolder m_Folder{"zorv-scripts"};
	std::filesystem::path m_Previous;
};
