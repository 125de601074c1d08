/*
 * Turns the kept history files into one byte string and back. Formatting writes a count and then
 * one record per file; parsing walks the same layout with a moving position, notes each record in
 * a SStoredFile, and hands the files to CKeptTextFiles only once the walk has ended exactly at the
 * payload's end.
 */
#include "history/historyfilestore.h"

#include "map/cachebytes.h"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
// Reads the int32 (size 4) or int64 (size 8) at position, moving it on; false past the end.
bool ReadNumber(const std::string& bytes, size_t& position, int size, uint64_t& value)
{
	// Position never passes the end, so the subtraction cannot wrap; adding size to position
	// instead could overflow.
	if (bytes.size() - position < static_cast<size_t>(size))
		return false;
	const char* data = bytes.data() + position;
	// Going through uint32_t stops sign extension: four FF bytes give 4294967295, not a full
	// 64-bit value.
	value = size == 4 ? static_cast<uint32_t>(ReadInt32(data)) : static_cast<uint64_t>(ReadInt64(data));
	position += static_cast<size_t>(size);
	return true;
}

struct SStoredFile
{
	std::string path;
	CKeptTextFiles::SStamp stamp;
	// Where the file's bytes start in the payload, so that they are copied only after the checks.
	size_t offset = 0;
};
} // namespace

std::string FormatHistoryFileStore(const CKeptTextFiles& files)
{
	const std::vector<CKeptTextFiles::SFileView> views = files.GetFiles();
	// A 10-byte path with 100 bytes of content adds 4 + 10 + 56 + 100 = 170 to these 4.
	size_t size = 4;
	for (const CKeptTextFiles::SFileView& view : views)
		size += 4 + view.path->size() + 7 * 8 + view.bytes->GetSize();
	std::string bytes;
	bytes.reserve(size);
	AppendInt32(bytes, static_cast<int32_t>(views.size()));
	for (const CKeptTextFiles::SFileView& view : views)
	{
		AppendInt32(bytes, static_cast<int32_t>(view.path->size()));
		bytes += *view.path;
		const CKeptTextFiles::SStamp& stamp = view.stamp;
		// ParseHistoryFileStore takes these seven by position, so both orders must change
		// together.
		for (const int64_t number : {static_cast<int64_t>(stamp.device), static_cast<int64_t>(stamp.inode), stamp.size,
		                             stamp.modifiedSeconds, stamp.modifiedNanoseconds, stamp.changedSeconds,
		                             stamp.changedNanoseconds})
			AppendInt64(bytes, number);
		// Parsing finds the end of these bytes by stamp.size, so the two sizes must agree.
		bytes.append(reinterpret_cast<const char*>(view.bytes->GetData()), view.bytes->GetSize());
	}
	return bytes;
}

bool ParseHistoryFileStore(const std::string& payload, CKeptTextFiles& files)
{
	// The whole payload is checked before anything is kept.
	size_t position = 0;
	uint64_t count = 0;
	if (!ReadNumber(payload, position, 4, count))
		return false;
	std::vector<SStoredFile> stored;
	for (uint64_t i = 0; i < count; ++i)
	{
		SStoredFile file;
		uint64_t length = 0;
		if (!ReadNumber(payload, position, 4, length) || length == 0 || payload.size() - position < length)
			return false;
		file.path.assign(payload, position, length);
		position += length;
		uint64_t numbers[7];
		for (uint64_t& number : numbers)
			if (!ReadNumber(payload, position, 8, number))
				return false;
		file.stamp.device = numbers[0];
		file.stamp.inode = numbers[1];
		file.stamp.size = static_cast<int64_t>(numbers[2]);
		file.stamp.modifiedSeconds = static_cast<int64_t>(numbers[3]);
		file.stamp.modifiedNanoseconds = static_cast<int64_t>(numbers[4]);
		file.stamp.changedSeconds = static_cast<int64_t>(numbers[5]);
		file.stamp.changedNanoseconds = static_cast<int64_t>(numbers[6]);
		// The sign is tested first, as a negative size would become a huge unsigned one.
		if (file.stamp.size < 0 || payload.size() - position < static_cast<uint64_t>(file.stamp.size))
			return false;
		file.offset = position;
		position += static_cast<size_t>(file.stamp.size);
		stored.push_back(std::move(file));
	}
	// Bytes left over after the last record also reject the payload.
	if (position != payload.size())
		return false;
	for (SStoredFile& file : stored)
	{
		CBlob bytes;
		bytes.Resize(static_cast<size_t>(file.stamp.size));
		if (file.stamp.size > 0)
			std::memcpy(bytes.GetData(), payload.data() + file.offset, static_cast<size_t>(file.stamp.size));
		files.Keep(file.path, file.stamp, std::move(bytes));
	}
	return true;
}
