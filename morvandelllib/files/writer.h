#pragma once
// CWriter: writes the token format to a file, in the text form or the binary form
// that the lexers read back. Objects write themselves through it (CPersistent::Write)
// as key = value statements and nested blocks; the writer takes care of the form.
//
// Text form: one statement per line, indented with tabs, no spaces around "=", quotes
// only around strings. A block value starts on the next line with its "{" at the
// indentation of its key, and its "}" is on a line of its own:
//
//     size=5
//     child=
//     {
//     	name="abc"
//     }
//     }                      <- the "}" every top-level write ends with
//
// Binary form: the same statements as records {16-bit id, payload} without white space
// (files/lexer.h lists the records).
//
// Whatever is written reads back to the same value:
//   - strings keep at most 255 characters (the token limit), and a double quote inside
//     a quoted string is written twice ("a""b"), so a string never loses its end;
//   - a CFixedPoint64 travels in binary with its whole 64-bit value (id 399);
//   - a float travels in binary as its exact 32-bit pattern (id 13); the binary lexer
//     presents it with three decimals;
//   - keywords added at run time (and "long_float", whose bare id is a value) travel in
//     binary by their text, since their ids differ between machines;
//   - a text key given as a string (WriteNamedObject ...) is written bare when it reads
//     back as that word with a string's (or number's) id, else quoted: a flag named
//     like a keyword stays a name.
//
// Write failures of the file throw CFileException; the writer does not catch them.

#include "core/string.h"
#include "files/token.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CFile;
class CMemoryFile;
class CFixedPoint;
class CFixedPoint64;
class CPersistent;
struct CID;
template <class T>
class CList;

class CWriter
{
public:
	// Chunk size of WriteLongString.
	static constexpr int LONG_STRING_CHUNK = 254;

	// Creates and owns a disc file opened for writing: binary, else wide text, else
	// text. depth is the start depth (0 for an ordinary file).
	CWriter(const CString& fileName, bool wide, bool binary, int depth = 0);
	// Writes into an existing file (a disc or memory file); binary when the file was
	// opened binary. The file is deleted with the writer when owned.
	CWriter(CFile* file, bool ownsFile);
	virtual ~CWriter();
	CWriter(const CWriter&) = delete;
	CWriter& operator=(const CWriter&) = delete;

	bool IsBinary() const { return m_Binary; }
	CFile* GetFile() const { return m_pFile; }
	int GetDepth() const { return m_Depth; }

	// Token level -----------------------------------------------------------------------

	// One token in the writer's form. Text: its text (a 64-bit fixed-point value as a
	// decimal). Binary: its record; white space writes nothing.
	void PutToken(const CToken& token);
	void PutTokens(const CToken& token, int count);
	// The fixed token of an id: "=" for 1, "{" 3, "}" 4, a newline 16, a keyword.
	void WriteToken(int id);
	void WriteTokenRepeated(int id, int count);
	// Text only: depth - 1 tabs.
	void WriteIndent();

	// Blocks and keys -------------------------------------------------------------------

	// At depth -1 only sets depth 1; otherwise a newline, the indentation, "{" and a
	// newline, then one level deeper.
	void BeginBlock();
	// One level up, the indentation, then "}" and a newline unless the depth is now -1.
	void EndBlock();
	// The indentation, the keyword, "=".
	void WriteKey(int key);
	// The same with a text as the key (a string token in binary).
	void WriteNamedKey(const CString& key);
	void WriteObject(const CPersistent& object);
	void WriteKeyedObject(int key, const CPersistent& object);
	void WriteNamedObject(const CString& key, const CPersistent& object);
	// A whole file: the object's statements without an opening "{" line, ended by a
	// "}" line.
	void WriteTopLevel(const CPersistent& object);

	// Keyed values: key, "=", the value, a newline ----------------------------------------

	void WriteInt(int key, int value);
	void WriteUInt(int key, unsigned value);
	void WriteBool(int key, bool value);
	void WriteFloat(int key, float value);
	// Text: "%d.%03d"; binary: the raw thousandths as an integer.
	void WriteFixedPoint(int key, const CFixedPoint& value);
	// Text: a decimal with five places; binary: the raw 64-bit value.
	void WriteFixedPoint64(int key, const CFixedPoint64& value);
	// A keyword as the value.
	void WriteKeyword(int key, int keyword);
	void WriteString(int key, const CString& value);

	// The string between double quotes (binary: a string token), then a newline.
	void WriteQuotedString(const CString& text);
	// "a"="b" and a newline, without indentation.
	void WriteStringPair(const CString& first, const CString& second);
	// The keyed forms with a text as the key.
	void WriteNamedFixedPoint(const CString& key, const CFixedPoint& value);
	void WriteNamedFixedPoint64(const CString& key, const CFixedPoint64& value);
	void WriteNamedKeyword(const CString& key, int keyword);

	// key = { x = a y = b }, then one extra newline.
	void WriteIntPoint(int key, int x, int y);
	void WriteFloatPoint(int key, float x, float y);
	void WriteFixedPointPoint(int key, const CFixedPoint& x, const CFixedPoint& y);

	// A block with id = N and type = T, both unsigned. WriteId writes the key first.
	void WriteIdBlock(const CID& id);
	void WriteId(int key, const CID& id);

	// key = { "..." "..." }: the string in chunks of at most 254 characters, one per
	// line; CReader::ReadConcatenatedStrings reads it back.
	void WriteLongString(int key, const CString& text);

	// key = { a b c } for a list of integers, each followed by a blank in text; nothing
	// at all (not even the key) when the list is empty. WriteIntList also indents the
	// first value. CReader::ReadIntList reads both back.
	void WriteIntVector(int key, const std::vector<int>& values);
	void WriteIntList(int key, const CList<int>& values);
	// key = { f f ... } the same way, each number with nine significant digits, so that
	// CReader::ReadFloatList reads back the same floats; nothing when the list is empty.
	void WriteFloatVector(int key, const std::vector<float>& values);
	// The key, "=" and a brace list of the values (decimals separated by blanks in text,
	// raw 64-bit records in binary); nothing at all when the list is empty.
	void WriteFixedPoint64List(int key, const std::vector<CFixedPoint64>& values);

private:
	// The values of an int list, written inside a block opened by the caller.
	template <class TRange>
	void WriteIntValues(const TRange& values);
	// The bytes of the text form (mapped to UTF-16 in a wide file), or of a record.
	void Emit(const char* data, size_t length);
	void EmitText(const char* text);
	void PutNewline();
	void PutEquals();
	// A keyword in the writer's form: its text, or its id (or text record) in binary.
	void PutKeyword(int id);
	// A text as a key or value word: bare when it reads back as one word, else quoted.
	void PutName(const CString& text);
	// A text between double quotes, quotes doubled; binary: a string token.
	void PutQuoted(const char* text, size_t length);
	void PutBinaryToken(const CToken& token);
	void PutTextToken(const CToken& token);
	// Binary records.
	void PutRecord(int id, const void* payload, size_t length);
	void PutCountedRecord(int id, const char* text, size_t length);
	void PutInt32Record(int id, uint32_t value);
	void PutFixedPoint64Value(int64_t raw);

	// Bytes to the file: appended in place when it is a memory file, the usual target
	// of commands, without a virtual call per record.
	void Put(const void* data, size_t length);

	// Text into a memory file, written in place: a save's statements are millions of
	// short pieces, and each line (its tabs, key, "=", value and newline) goes in as one
	// piece with one test for room. StartLine gives room for the line's indentation and
	// room more bytes, with the indentation written (after a newline when asked);
	// StartKeyLine the same with a built-in key and its "=" written too (null where the
	// writer writes no text in place or the key has no text of its own: the general way
	// writes it). EndLine ends the file's content at end.
	char* StartLine(size_t room, bool newlineFirst = false);
	char* StartKeyLine(int key, size_t room);
	void EndLine(const char* end);
	// WriteKey's text in place; false where StartKeyLine gives no room.
	bool WriteKeyInPlace(int key);
	// The whole line key=value in place, fill writing the value into room bytes at most
	// and answering its end; false where StartKeyLine gives no room.
	template <class TFill>
	bool WriteLineInPlace(int key, size_t room, const TFill& fill);
	// A brace and a newline after the indentation, itself after a newline when asked;
	// the indentation alone.
	void PutBraceLine(char brace, bool newlineFirst);
	void PutIndentInPlace();

	int m_Depth;
	CFile* m_pFile;
	CMemoryFile* m_pMemory = nullptr;  // the file when it is a memory file, else null
	bool m_Binary;
	bool m_OwnsFile;
	bool m_Direct = false;  // text into m_pMemory, not wide: lines are written in place
};
