#pragma once
// The lobby server's SQL database: one interface with two back ends, SQLite (a file
// beside the server, the default) and PostgreSQL through libpq (for operators who run
// the database on its own host).
//
// Every statement is a fixed text written by the server, with "?" where a value goes;
// values are always bound, never pasted into the text, and identifiers are always
// double-quoted so that one text serves both back ends. Results come back as rows of
// texts in the column order of the statement; SQL NULL reads as "". A failure is thrown
// as CDatabaseException; statement logs print the statement text only, never the bound
// values.

#include "core/exception.h"
#include "core/string.h"
#include "files/persistent.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

// One bound value: a text or an integer.
struct SBoundValue
{
	enum class EKind
	{
		Text,
		Integer,
	};
	EKind kind = EKind::Text;
	CString text;
	int64_t integer = 0;

	SBoundValue(const CString& value) : kind(EKind::Text), text(value) {}
	SBoundValue(const char* value) : kind(EKind::Text), text(value) {}
	SBoundValue(int value) : kind(EKind::Integer), integer(value) {}
	SBoundValue(unsigned value) : kind(EKind::Integer), integer(value) {}
	SBoundValue(int64_t value) : kind(EKind::Integer), integer(value) {}
};
using BoundValues = std::vector<SBoundValue>;

// The rows of one statement's result, each a list of column texts.
class CQueryResult : public CPersistent
{
public:
	using Row = std::vector<CString>;

	int RowCount() const { return static_cast<int>(m_Rows.size()); }
	bool IsEmpty() const { return m_Rows.empty(); }
	// "" when the row or the column does not exist.
	const CString& GetValue(int row, int column) const;
	// The decimal value of the text at (row, column); 0 for an empty or non-numeric text.
	int64_t GetInteger(int row, int column) const;
	// A copy of the row; empty when it does not exist.
	Row GetRow(int row) const;
	void AddRow(Row row) { m_Rows.push_back(std::move(row)); }
	// One line per row, its texts separated by one space.
	void Print(std::ostream& stream) const;

	// row = { "a" "b" } per row; a row without columns writes nothing.
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

private:
	std::vector<Row> m_Rows;
};

class CMetaserverDatabase
{
public:
	virtual ~CMetaserverDatabase();
	// True when a connection to the database is open. The SQLite back end takes the name
	// as a file (":memory:" for a database in memory; a name without "/" gets ".db"
	// appended); the PostgreSQL back end takes a database name or a whole connection
	// string, and the address of its server (empty: the local socket).
	virtual bool Connect(const CString& name, const CString& address) = 0;
	// Runs one statement; rows for a query, an empty result otherwise. Throws
	// CDatabaseException.
	virtual CQueryResult Query(const CString& statement, const BoundValues& values = {}) = 0;
	virtual void Disconnect() = 0;
	virtual bool IsConnected() const = 0;

	// Transactions, for the units that must land whole or not at all.
	virtual void Begin() = 0;
	virtual void Commit() = 0;
	virtual void Rollback() = 0;

	virtual const char* BackendName() const = 0;
	// Creates every table of the schema that is missing.
	virtual void CreateSchema() = 0;
};

// Begins a transaction; rolls it back at the end of the scope unless committed.
class CDbTransaction
{
public:
	explicit CDbTransaction(CMetaserverDatabase& database);
	~CDbTransaction();
	CDbTransaction(const CDbTransaction&) = delete;
	CDbTransaction& operator=(const CDbTransaction&) = delete;
	void Commit();

private:
	CMetaserverDatabase& m_Database;
	bool m_Done = false;
};

std::unique_ptr<CMetaserverDatabase> CreateSqliteDatabase();
// Null when the engine was built without libpq.
std::unique_ptr<CMetaserverDatabase> CreatePostgresDatabase();
// "sqlite" or "postgresql"; null for any other name.
std::unique_ptr<CMetaserverDatabase> CreateMetaserverDatabase(const CString& backend);

// The schema texts, as embedded in the program.
const char* GetSqliteSchema();
const char* GetPostgresSchema();

// Splits a schema text into its statements (at ";" ending a line).
std::vector<CString> SplitSchemaStatements(const char* schema);
