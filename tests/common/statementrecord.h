#pragma once
// What a reader makes of a text, written out: every statement with its key, value and
// line, what the block readers (objects, ids, bare lists, Unexpected, skipped blocks)
// make of block values and the token they leave next, and every logged line. The tests
// and the text reader's fuzz target compare it between the reader over the text lexer,
// which reads a statement in one step, and the reader over the plain lexer, which
// peeks at and reads each token in turn.

#include "core/id.h"
#include "files/lexer.h"
#include "files/persistent.h"
#include "files/reader.h"

#include "logcapture.h"

#include <string>

namespace StatementRecord
{
// Records every statement and what the block readers make of its value. Which block
// reader a block goes to depends on the key's text, so both readers choose alike.
class CRecorder : public CPersistent
{
public:
	explicit CRecorder(std::string& out) : m_Out(out) {}

	void ReadToken(CReader& reader, int key) override
	{
		const CToken& value = reader.GetValue();
		m_Out += std::to_string(key) + "|" + reader.GetKey().GetString().GetStdString() + "|" +
		         (reader.HasValue() ? std::to_string(value.GetId()) + "|" + value.GetString().GetStdString() : "-") +
		         "|" + std::to_string(reader.GetLineNumber()) + "\n";
		if (!reader.HasValue())
			return;
		if (!value.Is(TOKEN_OPEN_BRACE))
		{
			int number = 0;
			if (reader.ReadInt(number))
				m_Out += "int " + std::to_string(number) + "\n";
			return;
		}
		switch (reader.GetKey().GetLength() % 5)
		{
		case 0:
		{
			CRecorder child(m_Out);
			reader.ReadObject(child);
			break;
		}
		case 1:
		{
			CID id;
			reader.ReadId(id);
			m_Out += "id " + std::to_string(id.type) + "." + std::to_string(id.id) + "\n";
			break;
		}
		case 2:
			if (reader.EnterBlock())
				while (reader.ReadNextInBlock())
					m_Out += "in block " + reader.GetKey().GetString().GetStdString() + "\n";
			break;
		case 3:
			reader.ReportUnexpected();
			break;
		default:
			reader.SkipBlock();
			break;
		}
		// What the block reader leaves as the current statement, which the object may
		// still look at.
		m_Out += "then " + std::to_string(reader.GetKey().GetId()) + "|" + reader.GetKey().GetString().GetStdString() + "|" +
		         (reader.HasValue() ? std::to_string(reader.GetValue().GetId()) + "|" + reader.GetValue().GetString().GetStdString()
		                            : "-") +
		         "\n";
		m_Out += "next " + std::to_string(reader.PeekToken().GetId()) + " line " + std::to_string(reader.GetLineNumber()) + "\n";
	}

private:
	std::string& m_Out;
};

// The statements, the token left last (its id and text) and the logged lines, reading
// the whole input as one block; the reader owns the lexer.
inline std::string ReadAll(std::unique_ptr<CLexer> lexer)
{
	std::string out;
	CCapturedLog log;
	{
		CReader reader(std::move(lexer), "equivalence.txt");
		CRecorder root(out);
		root.ReadBlock(reader);
		const CToken& last = reader.GetLexer().GetToken();
		out += "after " + std::to_string(last.GetId()) + "|" + last.GetString().GetStdString() + "\n";
	}
	for (const CCapturedLog::SLine& line : log.Lines())
		out += "log " + line.m_Text + "\n";
	return out;
}
}  // namespace StatementRecord
