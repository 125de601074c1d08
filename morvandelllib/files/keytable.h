#pragma once
// A table of keys and the readers of their values, for the ReadToken of an object whose
// keys are a flat list: one row a key, tested in the rows' order, so that a new key is one
// row.
//
//     using Keys = TKeyTable<CSpriteType>;
//     static constexpr Keys::Row rows[] = {
//         {"texturefile", Keys::Value<&CSpriteType::m_TextureFile>},
//         {"noOfFrames", [](CSpriteType& type, CReader& reader) { ... }},
//         {KW_name, Keys::Value<&CSpriteType::m_Name>},
//     };
//     if (!Keys::Read(reader, key, *this, rows))
//         CObjectType::ReadToken(reader, key);
//
// A row of a text matches as CReader::IsKey decides; a row of a keyword id matches the key
// id alone. The rows are tested one after another up to the first that matches, exactly
// as a chain of tests would: a text that is no keyword yet becomes one when its row is
// first tested, so keywords keep getting their ids in the same order.

#include "core/string.h"
#include "files/rangecheck.h"
#include "files/reader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Reads the current statement's value into a field of one of the kinds the readers of a
// key table take; what the reader's own value reader answers.
inline bool ReadKeyValue(CReader& reader, CString& target)
{
	return reader.ReadString(target);
}
inline bool ReadKeyValue(CReader& reader, bool& target)
{
	return reader.ReadBool(target);
}
inline bool ReadKeyValue(CReader& reader, int& target)
{
	return reader.ReadInt(target);
}
inline bool ReadKeyValue(CReader& reader, uint16_t& target)
{
	return reader.ReadUShort(target);
}
inline bool ReadKeyValue(CReader& reader, float& target)
{
	return reader.ReadFloat(target);
}
inline bool ReadKeyValue(CReader& reader, CFixedPoint& target)
{
	return reader.ReadFixedPoint(target);
}
inline bool ReadKeyValue(CReader& reader, std::vector<float>& target)
{
	return reader.ReadFloatList(target);
}
inline bool ReadKeyValue(CReader& reader, std::vector<uint16_t>& target)
{
	return reader.ReadUShortList(target);
}

template <class T>
class TKeyTable
{
public:
	using Reader = void (*)(T& object, CReader& reader);

	struct Row
	{
		// A key matched by its text.
		constexpr Row(const char* text, Reader read) : text(text), read(read) {}
		// A key matched by its keyword id alone.
		constexpr Row(int id, Reader read) : id(id), read(read) {}

		const char* text = nullptr;
		int id = 0;
		Reader read;
	};

	// The reader of a row that reads the value into the object's field.
	template <auto Field>
	static void Value(T& object, CReader& reader)
	{
		ReadKeyValue(reader, object.*Field);
	}
	// The reader of a row that lets the field (an object of the token format) read the
	// value's block.
	template <auto Field>
	static void Block(T& object, CReader& reader)
	{
		reader.ReadObject(object.*Field);
	}
	// The reader of a row that reads an int into the field, clamped into [Low, High].
	template <auto Field, int Low, int High>
	static void IntInRange(T& object, CReader& reader)
	{
		if (reader.ReadInt(object.*Field))
			object.*Field = ClampToRange(reader, object.*Field, Low, High);
	}
	// The reader of a row that reads the point "{ x = i y = i }" into two int fields, each
	// clamped into [Low, High].
	template <auto X, auto Y, int Low, int High>
	static void Point(T& object, CReader& reader)
	{
		ReadIntPointInRange(reader, object.*X, object.*Y, Low, High);
	}

	// Runs the reader of the first row that the statement's key matches; false, with
	// nothing read, when none does.
	template <size_t N>
	static bool Read(CReader& reader, int key, T& object, const Row (&rows)[N])
	{
		for (const Row& row : rows)
			if (row.text ? reader.IsKey(key, row.text) : key == row.id)
			{
				row.read(object, reader);
				return true;
			}
		return false;
	}
};
