#pragma once
// A fresh folder under the system's temporary folder, removed with its content when the
// object goes. Owner permissions are given back first, so a test may chmod what it made.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

class CTempFolder
{
public:
	// The folder is named after the prefix, followed by a unique tail.
	explicit CTempFolder(const std::string& prefix = "zorv-test")
	{
		std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
		if (!::mkdtemp(pattern.data()))
			throw std::runtime_error("mkdtemp failed for " + pattern);
		m_Path = pattern;
	}
	~CTempFolder()
	{
		RestoreOwnerPermissions(m_Path);
		std::error_code ignored;
		std::filesystem::remove_all(m_Path, ignored);
	}
	CTempFolder(const CTempFolder&) = delete;
	CTempFolder& operator=(const CTempFolder&) = delete;

	const std::filesystem::path& GetPath() const { return m_Path; }
	// The path of an entry of the folder, as text.
	std::string operator/(const std::string& relativePath) const { return (m_Path / relativePath).string(); }

	// Writes a file under the folder, making its folders; answers its path.
	std::filesystem::path WriteFile(const std::string& relativePath, const std::string& bytes) const
	{
		const std::filesystem::path path = m_Path / relativePath;
		std::filesystem::create_directories(path.parent_path());
		std::ofstream(path, std::ios::binary) << bytes;
		return path;
	}
	// The whole content of a file under the folder; empty when it cannot be read.
	std::string ReadFile(const std::string& relativePath) const
	{
		std::ifstream in(m_Path / relativePath, std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}

private:
	static void RestoreOwnerPermissions(const std::filesystem::path& path)
	{
		std::error_code ignored;
		const std::filesystem::file_status status = std::filesystem::symlink_status(path, ignored);
		if (std::filesystem::is_symlink(status) || !std::filesystem::exists(status))
			return;
		std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
		if (!std::filesystem::is_directory(status))
			return;
		for (std::filesystem::directory_iterator it(path, ignored), end; !ignored && it != end; it.increment(ignored))
			RestoreOwnerPermissions(it->path());
	}

	std::filesystem::path m_Path;
};
