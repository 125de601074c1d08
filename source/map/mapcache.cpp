// The map's cache files under the map folder's "cache" directory: the time marker, the
// province id bitmap, the adjacency lists, the climate values and the naval distance
// table.
//
// Each cache file starts with a header of 56 bytes: "ZMAPCACH", int32 format version,
// int32 0, int64 payload size, the digest of every source the caches are built from
// (the map's files and the building types, see ComputeSourceDigest) and the digest of
// the payload; the payload follows. The digests are XXH3's 128 bits in their canonical
// (big-endian) byte order: every start digests all the sources and every payload, some
// 18 MB on a large map, which XXH3 does in about a millisecond. A file whose header,
// size or payload digest does not match, or that was built from other sources, is
// reported as a file exception and rebuilt, so that a cache can never change the world
// the sources give.
// Every reader also checks the payload's size and value ranges against the map.

#include "map/map.h"

#include "defs/directorysettings.h"
#include "log/logstream.h"
#include "map/buildingaccess.h"
#include "map/cachebytes.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

// The state's layout, for a digest state on the stack.
#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

namespace
{
namespace fs = std::filesystem;

bool GetModificationTime(const CString& path, fs::file_time_type& time)
{
	std::error_code error;
	time = fs::last_write_time(fs::path(path.GetStdString()), error);
	return !error;
}

void LogFileException(const CString& message)
{
	MakeLogStream(__FILE__, __LINE__, LOG_ERROR) << "File exception:\n" << message;
}

// The whole file; false when it cannot be opened or read.
bool ReadWholeFile(const CString& path, std::string& bytes)
{
	std::ifstream in(path.GetStdString(), std::ios::binary);
	if (!in)
		return false;
	// One read of the size the file has, where a copy through the stream's iterator took
	// the bytes one call at a time; then whatever is left (all of it where the file's size
	// cannot be told, and what the file gained since).
	bytes.clear();
	in.seekg(0, std::ios::end);
	const std::streamoff size = in.tellg();
	in.seekg(0, std::ios::beg);
	if (size > 0 && in)
	{
		bytes.resize(static_cast<size_t>(size));
		in.read(bytes.data(), size);
		bytes.resize(static_cast<size_t>(in.gcount()));
	}
	in.clear(in.rdstate() & std::ios::badbit);
	bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	return !in.bad();
}

// Writes the bytes to the file, making its folder first; false (logged) on failure. The
// file is written under a temporary name and renamed, so that a failed write never
// leaves a half-written cache behind.
bool WriteWholeFile(const CString& path, const void* data, size_t size)
{
	const fs::path target(path.GetStdString());
	const fs::path temporary = fs::path(target).concat(".tmp");
	std::error_code error;
	if (target.has_parent_path())
		fs::create_directories(target.parent_path(), error);
	{
		std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
		if (out)
			out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
		if (!out || !out.good())
		{
			out.close();
			fs::remove(temporary, error);
			LogFileException("Could not open file: " + path);
			return false;
		}
	}
	fs::rename(temporary, target, error);
	if (error)
	{
		fs::remove(temporary, error);
		LogFileException("Error while writing data: " + path);
		return false;
	}
	return true;
}

constexpr char CACHE_MAGIC[8] = {'Z', 'M', 'A', 'P', 'C', 'A', 'C', 'H'};
// Raised whenever what a cache holds or how it is derived changes (2: XXH3 digests,
// where 1 had MD5).
constexpr int32_t CACHE_VERSION = 2;
constexpr size_t CACHE_HEADER_SIZE = 8 + 4 + 4 + 8 + 16 + 16;

CMap::TDigest CanonicalDigest(XXH128_hash_t hash)
{
	XXH128_canonical_t canonical;
	XXH128_canonicalFromHash(&canonical, hash);
	CMap::TDigest result{};
	static_assert(sizeof(canonical.digest) == std::tuple_size_v<CMap::TDigest>);
	std::memcpy(result.data(), canonical.digest, result.size());
	return result;
}

}  // namespace

CMap::TDigest CMap::ComputeContentDigest(const void* data, size_t size)
{
	return CanonicalDigest(XXH3_128bits(data, size));
}

CMap::TDigest CMap::ComputeSourceDigest() const
{
	// Every file the map is read from, in a fixed order, each with its size so that
	// bytes cannot move from one file to the next unnoticed; a file that cannot be
	// read counts as missing (the pass then fails on it anyway).
	std::string text = "map caches " + std::to_string(CACHE_VERSION) + "\n";
	const CString* sources[] = {&m_DefaultMapPath,        &m_DefinitionsFile, &m_ProvincesFile,
	                            &m_TerrainFile,           &m_RiversFile,      &m_ClimateFile,
	                            &m_TerrainDefinitionFile, &m_TreeDefinitionFile, &m_ContinentFile,
	                            &m_RegionFile,            &m_AdjacenciesFile, &m_PositionsFile};
	XXH3_state_t digest;
	XXH3_INITSTATE(&digest);
	XXH3_128bits_reset(&digest);
	XXH3_128bits_update(&digest, text.data(), text.size());
	// Each file is read in pieces into its own digest (the same as that of its whole
	// bytes), so that ten megabytes of bitmaps are never held at once.
	std::vector<char> piece(1 << 18);
	XXH3_state_t content;
	XXH3_INITSTATE(&content);
	for (const CString* source : sources)
	{
		XXH3_128bits_reset(&content);
		int64_t size = 0;
		std::ifstream in(source->GetStdString(), std::ios::binary);
		while (in)
		{
			in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
			XXH3_128bits_update(&content, piece.data(), static_cast<size_t>(in.gcount()));
			size += in.gcount();
		}
		std::string entry;
		AppendInt64(entry, in.bad() || !in.is_open() ? -1 : size);
		XXH3_128bits_update(&digest, entry.data(), entry.size());
		const TDigest contentDigest = CanonicalDigest(XXH3_128bits_digest(&content));
		XXH3_128bits_update(&digest, contentDigest.data(), contentDigest.size());
	}
	// The building types: positions are read by their keys, and the naval base's
	// position decides ports, naval nodes and the cost of every coast crossing.
	std::string keys;
	for (int index = 0; index < MapBuildings::GetCount(); ++index)
		keys += MapBuildings::GetKey(index).GetStdString() + "\n";
	keys += "naval base ";
	if (const CBuilding* navalBase = MapBuildings::GetNavalBase())
		keys += std::to_string(MapBuildings::GetIndex(*navalBase));
	keys += "\n";
	XXH3_128bits_update(&digest, keys.data(), keys.size());
	return CanonicalDigest(XXH3_128bits_digest(&digest));
}

namespace
{
// The source digest a cache of the layout carries: the map's own for layout 0, else
// the digest of the map's and the layout number.
CMap::TDigest DigestForLayout(const CMap::TDigest& source, uint32_t layout)
{
	if (layout == 0)
		return source;
	std::string text(reinterpret_cast<const char*>(source.data()), source.size());
	text += "layout ";
	text += std::to_string(layout);
	return CMap::ComputeContentDigest(text.data(), text.size());
}
} // namespace

bool CMap::ReadCacheFile(const CString& path, std::string& payload, uint32_t layout) const
{
	std::string bytes;
	if (!ReadWholeFile(path, bytes))
	{
		LogFileException("Could not open file: " + path);
		return false;
	}
	return ParseCacheBytes(path, std::move(bytes), payload, layout);
}

bool CMap::ParseCacheBytes(const CString& path, std::string bytes, std::string& payload, uint32_t layout) const
{
	if (bytes.size() < CACHE_HEADER_SIZE || std::memcmp(bytes.data(), CACHE_MAGIC, sizeof(CACHE_MAGIC)) != 0
	    || ReadInt32(bytes.data() + 8) != CACHE_VERSION
	    || ReadInt64(bytes.data() + 16) != static_cast<int64_t>(bytes.size() - CACHE_HEADER_SIZE))
	{
		LogFileException("Error reading datafile: " + path);
		return false;
	}
	const char* payloadData = bytes.data() + CACHE_HEADER_SIZE;
	const size_t payloadSize = bytes.size() - CACHE_HEADER_SIZE;
	const TDigest stored = ComputeContentDigest(payloadData, payloadSize);
	if (std::memcmp(stored.data(), bytes.data() + 40, 16) != 0)
	{
		LogFileException("Error reading datafile: " + path + " (its contents do not match their digest)");
		return false;
	}
	const TDigest source = DigestForLayout(m_SourceDigest, layout);
	if (std::memcmp(source.data(), bytes.data() + 24, 16) != 0)
	{
		LogFileException("Error reading datafile: " + path + " (built from other map files)");
		return false;
	}
	// The payload moves to the front of the bytes read, so that a cache of megabytes is
	// not held twice.
	payload = std::move(bytes);
	payload.erase(0, CACHE_HEADER_SIZE);
	return true;
}

bool CMap::WriteCacheFile(const CString& path, const std::string& payload, uint32_t layout) const
{
	std::string bytes(CACHE_MAGIC, sizeof(CACHE_MAGIC));
	AppendInt32(bytes, CACHE_VERSION);
	AppendInt32(bytes, 0);
	AppendInt64(bytes, static_cast<int64_t>(payload.size()));
	const TDigest source = DigestForLayout(m_SourceDigest, layout);
	bytes.append(reinterpret_cast<const char*>(source.data()), source.size());
	const TDigest digest = ComputeContentDigest(payload.data(), payload.size());
	bytes.append(reinterpret_cast<const char*>(digest.data()), digest.size());
	bytes += payload;
	return WriteWholeFile(path, bytes.data(), bytes.size());
}

bool CMap::IsCacheOutOfDate() const
{
	fs::file_time_type cacheTime;
	if (!GetModificationTime(m_TimeFilePath, cacheTime))
		return true;
	const CString* sources[] = {&m_DefaultMapPath,  &m_PositionsFile,   &m_TerrainDefinitionFile, &m_ProvincesFile,
	                            &m_TerrainFile,     &m_DefinitionsFile, &m_AdjacenciesFile,       &m_RiversFile,
	                            &m_ClimateFile,     &m_ContinentFile,   &m_RegionFile,            &m_TreeDefinitionFile};
	for (const CString* source : sources)
	{
		fs::file_time_type sourceTime;
		if (!GetModificationTime(*source, sourceTime) || sourceTime > cacheTime)
			return true;
	}
	// The time file names the sources the caches were last completed for: an edit
	// that keeps a file's time (or lands within its clock tick) is still seen.
	std::string bytes;
	return !ReadWholeFile(m_TimeFilePath, bytes) || bytes.size() != 4 + m_SourceDigest.size()
	       || ReadInt32(bytes.data()) != 17 || std::memcmp(bytes.data() + 4, m_SourceDigest.data(), 16) != 0;
}

CString CMap::GetMapCacheFilePath() const
{
	if (!m_Folder.IsEmpty())
		return m_Folder + "/cache/map.bin";
	const CDirectorySettings* settings = CDirectorySettings::GetInstance();
	if (!settings)
		return CString("map/cache/map.bin");
	if (settings->GetFolderMode(FOLDER_MAP) == FOLDER_MODE_GAME)
		return settings->GetFolder(FOLDER_MAP) + "/cache/map.bin";
	return settings->GetModFolder(FOLDER_MAP) + "/cache/map.bin";
}

std::vector<CString> CMap::GetMapCacheSources() const
{
	return {m_PositionsFile,   m_ProvincesFile,   m_TerrainFile,   m_DefinitionsFile,
	        m_AdjacenciesFile, m_TerrainDefinitionFile, m_ContinentFile, m_RegionFile};
}

bool CMap::WriteTimeFile() const
{
	std::string bytes;
	AppendInt32(bytes, 17);
	bytes.append(reinterpret_cast<const char*>(m_SourceDigest.data()), m_SourceDigest.size());
	std::error_code error;
	const fs::path target(m_TimeFilePath.GetStdString());
	if (target.has_parent_path())
		fs::create_directories(target.parent_path(), error);
	std::ofstream out(target, std::ios::binary | std::ios::trunc);
	if (!out)
		return false;
	out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
	return out.good();
}

bool CMap::ReadAdjacencyCache()
{
	const CString path = GetMapFilePath("cache/adjacencies.bin");
	std::string bytes;
	if (!ReadCacheFile(path, bytes))
		return false;
	// Check the whole file before anything is added: counts, ids, types, exact length.
	size_t position = 0;
	bool valid = true;
	for (int id = 0; id < static_cast<int>(m_Templates.size()) && valid; ++id)
	{
		if (position + 4 > bytes.size())
		{
			valid = false;
			break;
		}
		const int32_t count = ReadInt32(bytes.data() + position);
		position += 4;
		if (count < 0 || count >= m_MaxProvinces || static_cast<size_t>(count) * 20 > bytes.size() - position)
		{
			valid = false;
			break;
		}
		for (int32_t i = 0; i < count; ++i, position += 20)
		{
			const int32_t type = ReadInt32(bytes.data() + position);
			const int32_t province = ReadInt32(bytes.data() + position + 4);
			const int32_t through = ReadInt32(bytes.data() + position + 8);
			if (type < ADJACENCY_NORMAL || type > ADJACENCY_IMPASSABLE || province <= 0 || province >= m_MaxProvinces
			    || province == id || through < 0 || through >= m_MaxProvinces)
			{
				valid = false;
				break;
			}
		}
	}
	if (!valid || position != bytes.size())
	{
		LogFileException("Error reading datafile: " + path);
		return false;
	}
	position = 0;
	for (auto& provinceTemplate : m_Templates)
	{
		const int32_t count = ReadInt32(bytes.data() + position);
		position += 4;
		for (int32_t i = 0; i < count; ++i, position += 20)
		{
			SAdjacency adjacency;
			adjacency.type = ReadInt32(bytes.data() + position);
			adjacency.province = ReadInt32(bytes.data() + position + 4);
			adjacency.through = ReadInt32(bytes.data() + position + 8);
			adjacency.cost = ReadInt32(bytes.data() + position + 12);
			adjacency.angle = ReadInt32(bytes.data() + position + 16);
			provinceTemplate->AddAdjacency(adjacency);
		}
	}
	// The crossing flags come from the adjacency file, which is not read with the cache.
	for (auto& provinceTemplate : m_Templates)
		for (const SAdjacency& adjacency : provinceTemplate->GetAdjacencies())
			if (adjacency.through != 0)
				m_Templates[static_cast<size_t>(adjacency.through)]->SetCrossingZone(true);
	return true;
}

bool CMap::WriteAdjacencyCache() const
{
	std::string bytes;
	for (const auto& provinceTemplate : m_Templates)
	{
		AppendInt32(bytes, provinceTemplate->GetAdjacencyCount());
		for (const SAdjacency& adjacency : provinceTemplate->GetAdjacencies())
		{
			AppendInt32(bytes, adjacency.type);
			AppendInt32(bytes, adjacency.province);
			AppendInt32(bytes, adjacency.through);
			AppendInt32(bytes, adjacency.cost);
			AppendInt32(bytes, adjacency.angle);
		}
	}
	return WriteCacheFile(GetMapFilePath("cache/adjacencies.bin"), bytes);
}

bool CMap::ReadNavalDistanceCache()
{
	std::string bytes;
	if (!ReadCacheFile(m_NavalCachePath, bytes))
		return false;
	if (bytes.size() != m_NavalDistances.size() * 2)
	{
		LogFileException("Error reading datafile: " + m_NavalCachePath);
		return false;
	}
	for (size_t i = 0; i < m_NavalDistances.size(); ++i)
	{
		const auto low = static_cast<uint8_t>(bytes[2 * i]);
		const auto high = static_cast<uint8_t>(bytes[2 * i + 1]);
		const auto value = static_cast<int16_t>(static_cast<uint16_t>(low | high << 8));
		if (value < 0)
		{
			LogFileException("Error reading datafile: " + m_NavalCachePath);
			return false;
		}
		m_NavalDistances[i] = value;
	}
	return true;
}

bool CMap::WriteNavalDistanceCache() const
{
	// Two bytes a value, low byte first, written in place (1.5 M values on a large map).
	std::string bytes(m_NavalDistances.size() * 2, '\0');
	for (size_t i = 0; i < m_NavalDistances.size(); ++i)
	{
		const auto raw = static_cast<uint16_t>(m_NavalDistances[i]);
		bytes[2 * i] = static_cast<char>(raw & 0xFF);
		bytes[2 * i + 1] = static_cast<char>(raw >> 8);
	}
	return WriteCacheFile(m_NavalCachePath, bytes);
}

bool CMap::ReadClimateCache()
{
	std::string bytes;
	if (!ReadCacheFile(m_ClimateCachePath, bytes))
		return false;
	if (bytes.size() != static_cast<size_t>(m_MaxProvinces) * 4)
	{
		LogFileException("Error reading datafile: " + m_ClimateCachePath);
		return false;
	}
	m_ClimateValues.resize(static_cast<size_t>(m_MaxProvinces));
	for (size_t i = 0; i < m_ClimateValues.size(); ++i)
	{
		const int32_t value = ReadInt32(bytes.data() + 4 * i);
		if (value < 0 || value > 255)
		{
			LogFileException("Error reading datafile: " + m_ClimateCachePath);
			return false;
		}
		m_ClimateValues[i] = value;
	}
	return true;
}

bool CMap::WriteClimateCache() const
{
	std::string bytes;
	for (int32_t value : m_ClimateValues)
		AppendInt32(bytes, value);
	return WriteCacheFile(m_ClimateCachePath, bytes);
}
