#pragma once
// COpaqueBlock: a block of the token format kept as it was read, so that an object
// whose real reader does not exist (or does not care about the contents) can still
// carry its block through a load and a save. It reads every token up to the "}" that
// closes its block, keeping the structure (statements, bare values, nested blocks),
// and writes the same tokens back in the writer's form. Writing what was read, reading
// that back and writing again gives the same bytes.
//
//     leader=                      COpaqueBlock leader;
//     {                            reader.ReadObject(leader);    // after "leader="
//         id=12                    ...
//         traits={ 1 2 3 }         writer.WriteKeyedObject(KW_leader, leader);
//     }
//
// Strings are written quoted, keywords bare, numbers as their text. A block that the
// input leaves open (the file ends inside it) is closed when written. Nothing is
// reported: the contents are not this object's to judge.

#include "core/string.h"
#include "files/persistent.h"

#include <vector>

class CToken;

class COpaqueBlock : public CPersistent
{
public:
	// One stored token: its id and text as the lexer gave them.
	struct SToken
	{
		int m_Id = 0;
		CString m_Text;
	};

	COpaqueBlock();
	COpaqueBlock(const COpaqueBlock&) = default;
	COpaqueBlock& operator=(const COpaqueBlock&) = default;
	~COpaqueBlock() override;

	// Replaces the contents with the tokens of the block, up to and including its "}"
	// (or the end of the input). The lexer must stand just after the block's "{".
	void ReadBlock(CReader& reader) override;
	// The stored statements and values, in the writer's form.
	void Write(CWriter& writer) const override;

	void Clear() { m_Tokens.clear(); }
	bool IsEmpty() const { return m_Tokens.empty(); }
	// The stored tokens: punctuation ("=", "{", "}") included, the closing "}" of the
	// block itself not.
	const std::vector<SToken>& GetTokens() const { return m_Tokens; }

	// The value token of the first statement of the block's own level whose key has
	// that token id; null when there is none or its value is a block.
	const SToken* FindValue(int key) const;
	// The same for a key given by text (compared exactly).
	const SToken* FindNamedValue(const CString& key) const;

	// Appends "key=value" at the block's own level (stand-ins that make a block rather
	// than read one).
	void AddStatement(int key, const CToken& value);
	// Replaces the value of the first statement of the block's own level whose key is
	// that keyword (by id, or by its text when the key was read before the keyword
	// existed) and whose value is no block; appends "key=value" when there is none.
	void SetStatement(int key, const CToken& value);
	// Appends the statements and values of another block after this block's own.
	void Append(const COpaqueBlock& other) { m_Tokens.insert(m_Tokens.end(), other.m_Tokens.begin(), other.m_Tokens.end()); }

	friend bool operator==(const COpaqueBlock& a, const COpaqueBlock& b);

private:
	// The index of the value token of a top-level statement for which match(key token)
	// holds, or -1.
	template <class TMatch>
	int FindTopLevelValue(TMatch match) const;

	std::vector<SToken> m_Tokens;
};
