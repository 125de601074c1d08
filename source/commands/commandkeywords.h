#pragma once
// The vocabulary of the command stream: the type keyword of every command class of the
// game (one entry each, grouped by family) and the field keywords the commands write.
// RegisterCommandPrototypes puts all of them into the keyword table before any command
// is read, so that a command or field arriving from another machine by text maps to the
// same id there as here.

#include "files/builtinkey.h"

#include <span>

// The type keywords of every command class the game knows, in a fixed order.
std::span<const char* const> GetCommandTypeKeywords();
// The field keywords the commands write.
std::span<const char* const> GetCommandFieldKeywords();
// Adds both lists to the keyword table (texts already there keep their ids).
void AddCommandKeywords();

// Whether the statement key of a command's ReadToken (key, the reader's current key) is
// the built-in keyword: the answer of reader.IsKey(key, text) for that keyword's text,
// without looking the text up. The key a command wrote itself is the keyword's id.
inline bool IsCommandKey(const CReader& reader, int key, int keyword)
{
	return key == keyword || GetBuiltInKey(reader, key) == keyword;
}
