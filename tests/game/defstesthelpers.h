#pragma once
// Helpers of the definitions tests: the statements an object writes and reading
// statements into an object, over the shared readers and writers in memory.

#include "../common/memorysource.h"

#include "files/persistent.h"

#include <string>

namespace DefsTest
{
// The statements an object writes (its Write, without braces).
inline std::string WrittenFields(const CPersistent& object, bool binary = false)
{
	return Written(binary, [&](CWriter& writer) { object.Write(writer); });
}

// Reads the bytes as the statements of one block into the object.
inline void ReadFields(CPersistent& object, const std::string& bytes, bool binary = false)
{
	CMemorySource source(bytes, binary);
	object.ReadBlock(source.Reader());
}
}  // namespace DefsTest
