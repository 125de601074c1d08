#pragma once
// Makes a folder the working folder for the object's life and goes back to the previous one
// after: the readers of data files open their files by names relative to the game folder.

#include <filesystem>
#include <string>

class CCurrentFolder
{
public:
	explicit CCurrentFolder(const std::string& folder) : m_Previous(std::filesystem::current_path())
	{
		std::filesystem::current_path(folder);
	}
	~CCurrentFolder() { std::filesystem::current_path(m_Previous); }
	CCurrentFolder(const CCurrentFolder&) = delete;
	CCurrentFolder& operator=(const CCurrentFolder&) = delete;

private:
	std::filesystem::path m_Previous;
};
