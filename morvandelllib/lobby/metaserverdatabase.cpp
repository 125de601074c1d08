/*
 * Holds the parts of the database layer that both back ends share: the in-memory query result, the
 * scoped transaction, the choice of back end and the splitting of a schema text. A result's rows
 * are written as "row" blocks and read back through two small helpers, each borrowing one row by
 * reference. A transaction begins in its constructor and ends in Commit or in the destructor's
 * rollback.
 */
#include "lobby/metaserverdatabase.h"

#include "files/keywords.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "files/writer.h"

#include <cstdlib>
#include <ostream>

namespace
{
// GetValue returns a reference, so its miss case needs an object that outlives the call.
const CString EMPTY_TEXT;

// Reads the quoted texts of a "row" block.
class CRowReader : public CPersistent
{
public:
	explicit CRowReader(CQueryResult::Row& row) : m_Row(row) {}
	// The opening brace must be consumed already, as a token that is neither a text nor an end is
	// reported malformed; the loop then goes on, so later texts are still taken.
	void ReadBlock(CReader& reader) override
	{
		CLexer& lexer = reader.GetLexer();
		for (;;)
		{
			if (!lexer.ReadToken())
				return;
			const CToken& token = lexer.GetToken();
			if (token.Is(TOKEN_CLOSE_BRACE) || token.Is(TOKEN_END_OF_FILE))
				return;
			if (token.Is(TOKEN_STRING))
				m_Row.emplace_back(token.GetText(), static_cast<int>(token.GetLength()));
			else
				reader.ReportMalformed();
		}
	}

private:
	CQueryResult::Row& m_Row;
};

class CRowWriter : public CPersistent
{
public:
	explicit CRowWriter(const CQueryResult::Row& row) : m_Row(row) {}
	void WriteBlock(CWriter& writer) const override
	{
		writer.BeginBlock();
		for (const CString& text : m_Row)
		{
			writer.WriteIndent();
			writer.WriteQuotedString(text);
		}
		writer.EndBlock();
	}

private:
	const CQueryResult::Row& m_Row;
};
} // namespace

const CString& CQueryResult::GetValue(int row, int column) const
{
	if (row < 0 || column < 0 || row >= RowCount())
		return EMPTY_TEXT;
	const Row& values = m_Rows[static_cast<size_t>(row)];
	if (column >= static_cast<int>(values.size()))
		return EMPTY_TEXT;
	return values[static_cast<size_t>(column)];
}

int64_t CQueryResult::GetInteger(int row, int column) const
{
	// strtoll stops at the first non-digit, so "12ab" gives 12, and it clamps a number beyond 64
	// bits to the nearest limit.
	return std::strtoll(GetValue(row, column).GetCharPtr(), nullptr, 10);
}

CQueryResult::Row CQueryResult::GetRow(int row) const
{
	if (row < 0 || row >= RowCount())
		return {};
	return m_Rows[static_cast<size_t>(row)];
}

void CQueryResult::Print(std::ostream& stream) const
{
	for (const Row& row : m_Rows)
	{
		for (size_t column = 0; column < row.size(); ++column)
		{
			if (column > 0)
				stream << ' ';
			stream << row[column].GetStdString();
		}
		stream << '\n';
	}
}

void CQueryResult::Write(CWriter& writer) const
{
	for (const Row& row : m_Rows)
	{
		// A row without columns leaves no trace, so after reading back, the rows behind it have
		// moved up by one index.
		if (row.empty())
			continue;
		writer.WriteNamedKey("row");
		CRowWriter(row).WriteBlock(writer);
	}
}

void CQueryResult::ReadToken(CReader& reader, int key)
{
	const CToken& keyToken = reader.GetKey();
	if (CString(keyToken.GetText(), static_cast<int>(keyToken.GetLength())) == "row")
	{
		Row row;
		CRowReader rowReader(row);
		reader.ReadObject(rowReader);
		m_Rows.push_back(std::move(row));
		return;
	}
	CPersistent::ReadToken(reader, key);
}

CMetaserverDatabase::~CMetaserverDatabase() = default;

CDbTransaction::CDbTransaction(CMetaserverDatabase& database) : m_Database(database)
{
	m_Database.Begin();
}

CDbTransaction::~CDbTransaction()
{
	if (m_Done)
		return;
	try
	{
		m_Database.Rollback();
	}
	catch (const CDatabaseException&)
	{
		// A lost connection has ended the transaction already.
	}
}

void CDbTransaction::Commit()
{
	m_Database.Commit();
	// Set only after the commit has returned: if it throws, the destructor still tries a rollback.
	m_Done = true;
}

std::unique_ptr<CMetaserverDatabase> CreateMetaserverDatabase(const CString& backend)
{
	if (backend == "sqlite")
		return CreateSqliteDatabase();
	if (backend == "postgresql")
		return CreatePostgresDatabase();
	return nullptr;
}

std::vector<CString> SplitSchemaStatements(const char* schema)
{
	std::vector<CString> statements;
	std::string current;
	const std::string text(schema);
	size_t start = 0;
	while (start < text.size())
	{
		size_t end = text.find('\n', start);
		if (end == std::string::npos)
			end = text.size();
		const std::string line = text.substr(start, end - start);
		start = end + 1;
		// Tested before the ";" check, so a comment line ending in ";" closes nothing; "--" counts
		// only at the very start of a line.
		if (line.rfind("--", 0) == 0)
			continue;
		current += line;
		current += '\n';
		// A ";" inside a line does not split: "a; b;" stays one statement. Text after the last
		// closing line is not returned.
		if (!line.empty() && line.back() == ';')
		{
			statements.emplace_back(current);
			current.clear();
		}
	}
	return statements;
}
