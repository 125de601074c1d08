#pragma once
// A persistent object that reads any token stream: every statement is kept with its
// key and value, a value block becomes a child of the same kind, and some blocks go to
// the reader's block value readers instead (chosen by the key's text, so the choice is
// the same whichever form the key comes in). Scalar values also pass through every
// scalar value reader.
//
// Written back, the tree is the stream in normal form: reading that and writing again
// must give the same bytes (CheckStable), which is what the fuzz targets check besides
// the absence of crashes.

#include "../common/memorysource.h"
#include "core/fixedpoint.h"
#include "core/id.h"
#include "files/blob.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/memoryfile.h"
#include "files/persistent.h"
#include "files/reader.h"
#include "files/writer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

class CGenericNode : public CPersistent
{
public:
	enum class EValue
	{
		BLOCK,
		STRING,    // written quoted
		KEYWORD,   // written as the keyword
		BARE,      // numbers, yes/no and punctuation: written as their text
	};

	struct SEntry
	{
		bool m_KeyIsKeyword;
		int m_Key;
		CString m_KeyText;
		EValue m_Kind;
		int m_ValueId;
		CString m_Value;
		std::unique_ptr<CGenericNode> m_pChild;
	};

	std::vector<SEntry> m_Entries;

	static bool IsKeyword(int id)
	{
		return (id == KW_id || id >= 21) && GetKeywordChars(id)[0] != '\0';
	}

	// A keyword that arrived by a text holding a NUL byte is kept apart by the table
	// but written (as a C string) only up to the NUL, where it meets another keyword:
	// such statements are left out of the tree, as their written form cannot be stable.
	static bool HasCutKeywordText(const CToken& token)
	{
		return IsKeyword(token.GetId()) && std::memchr(token.GetText(), '\0', static_cast<size_t>(token.GetLength()));
	}

	void ReadToken(CReader& reader, int key) override
	{
		if (HasCutKeywordText(reader.GetKey()) || (reader.HasValue() && HasCutKeywordText(reader.GetValue())))
		{
			reader.SkipBlock();
			return;
		}
		const bool keyIsKeyword = IsKeyword(key);
		const CString keyText = keyIsKeyword ? CString(GetKeywordChars(key)) : reader.GetKey().GetString();
		if (!reader.HasValue())
			return;
		const CToken& value = reader.GetValue();
		if (value.Is(TOKEN_OPEN_BRACE))
		{
			ReadBlockValue(reader, key, keyIsKeyword, keyText);
			return;
		}
		EValue kind;
		if (!Classify(value, kind))
			return;
		SEntry entry{keyIsKeyword, key, keyText, kind, value.GetId(), value.GetString(), nullptr};
		ExerciseScalarReaders(reader);
		m_Entries.push_back(std::move(entry));
	}

	void Write(CWriter& writer) const override
	{
		for (const SEntry& entry : m_Entries)
		{
			if (entry.m_KeyIsKeyword)
				writer.WriteKey(entry.m_Key);
			else
				writer.WriteNamedKey(entry.m_KeyText);
			switch (entry.m_Kind)
			{
			case EValue::BLOCK:
				entry.m_pChild->WriteBlock(writer);
				break;
			case EValue::STRING:
				writer.WriteQuotedString(entry.m_Value);
				break;
			case EValue::KEYWORD:
				writer.WriteToken(entry.m_ValueId);
				writer.WriteToken(TOKEN_NEWLINE);
				break;
			case EValue::BARE:
			{
				CToken token;
				token.Set(entry.m_ValueId, entry.m_Value.GetCharPtr(), static_cast<size_t>(entry.m_Value.GetLength()));
				writer.PutToken(token);
				writer.WriteToken(TOKEN_NEWLINE);
				break;
			}
			}
		}
	}

private:
	static unsigned Route(const CString& keyText) { return keyText.GetHash() % 8; }

	static bool LooksLikeNumber(char first) { return (first >= '0' && first <= '9') || first == '-' || first == '.'; }

	static bool Classify(const CToken& value, EValue& kind)
	{
		switch (value.GetId())
		{
		case TOKEN_STRING:
			kind = EValue::STRING;
			return true;
		case TOKEN_INT:
		case TOKEN_FLOAT:
		case TOKEN_UINT:
			// A binary float may read "nan" or "inf": written bare, that would come back
			// as a word, not a number.
			kind = EValue::BARE;
			return value.GetLength() > 0 && LooksLikeNumber(value.GetText()[0]);
		case TOKEN_FIXEDPOINT64:
		case TOKEN_BOOL:
		case TOKEN_EQUALS:
		case TOKEN_OPEN_PAREN:
		case TOKEN_CLOSE_PAREN:
		case TOKEN_COMMA:
			kind = EValue::BARE;
			return value.GetLength() > 0;
		default:
			kind = EValue::KEYWORD;
			return IsKeyword(value.GetId());
		}
	}

	void ReadBlockValue(CReader& reader, int key, bool keyIsKeyword, const CString& keyText)
	{
		switch (Route(keyText))
		{
		case 0:
		{
			CID id;
			reader.ReadId(id);
			return;
		}
		case 1:
		{
			int x = 0, y = 0;
			reader.ReadIntPoint(x, y);
			return;
		}
		case 2:
		{
			float values[3];
			reader.ReadVector3(values);
			return;
		}
		case 3:
		{
			CString text;
			reader.ReadConcatenatedStrings(text);
			return;
		}
		case 4:
			CPersistent::ReadToken(reader, key);   // unexpected: skipped
			return;
		case 5:
		{
			CFixedPoint x, y;
			reader.ReadFixedPointPoint(x, y);
			return;
		}
		default:
		{
			auto child = std::make_unique<CGenericNode>();
			reader.ReadObject(*child);
			m_Entries.push_back(SEntry{keyIsKeyword, key, keyText, EValue::BLOCK, TOKEN_OPEN_BRACE, CString(), std::move(child)});
			return;
		}
		}
	}

	static void ExerciseScalarReaders(CReader& reader)
	{
		int i = 0;
		unsigned u = 0;
		uint16_t s = 0;
		char digit = 0;
		float f = 0;
		bool b = false;
		CFixedPoint fixed;
		CFixedPoint64 fixed64;
		CString text;
		reader.ReadInt(i);
		reader.ReadUInt(u);
		reader.ReadUShort(s);
		reader.ReadHex(u);
		reader.ReadDigit(digit);
		reader.ReadFloat(f);
		reader.ReadBool(b);
		reader.ReadFixedPoint(fixed);
		reader.ReadFixedPoint64(fixed64);
		reader.ReadString(text, false);
		// The errors of one value must not pile up over a whole file.
		reader.ClearErrors();
	}
};

namespace GenericTree
{
inline void Read(const uint8_t* data, size_t size, bool binary, CGenericNode& tree)
{
	CBlob blob(data, size);
	auto file = std::make_unique<CMemoryFile>(&blob, false, binary ? CFile::MODE_BINARY : CFile::MODE_TEXT);
	std::unique_ptr<CLexer> lexer;
	if (binary)
		lexer = std::make_unique<CBinaryLexer>(std::move(file));
	else
		lexer = std::make_unique<CTextLexer>(std::move(file));
	CReader reader(std::move(lexer), "fuzz");
	tree.ReadBlock(reader);
}

inline std::string Write(const CGenericNode& tree, bool binary)
{
	CBlob blob;
	{
		CMemoryFile file(&blob, true, binary ? CFile::MODE_BINARY : CFile::MODE_TEXT);
		CWriter writer(&file, false);
		writer.WriteTopLevel(tree);
	}
	return BytesOf(blob);
}

// Writes the tree, reads that back and writes it again: the two writes must agree.
// Answers the first write; a difference is reported on stderr and aborts.
inline std::string CheckStable(const CGenericNode& tree, bool binary)
{
	const std::string first = Write(tree, binary);
	CGenericNode again;
	Read(reinterpret_cast<const uint8_t*>(first.data()), first.size(), binary, again);
	const std::string second = Write(again, binary);
	if (first != second)
	{
		std::fprintf(stderr, "%s form not stable:\n--- first (%zu bytes)\n%s\n--- second (%zu bytes)\n%s\n",
		             binary ? "binary" : "text", first.size(), first.c_str(), second.size(), second.c_str());
		std::abort();
	}
	return first;
}
}  // namespace GenericTree
