// The SQLite back end: a file beside the server (or ":memory:" for tests). Statements
// are prepared once and kept by their text; each use resets them and clears their
// bindings. Text is bound as bytes, so Windows-1252 text is stored as it is.

#include "lobby/metaserverdatabase.h"

#include "log/logstream.h"

#include <sqlite3.h>

#include <map>

namespace
{
class CSqliteDatabase : public CMetaserverDatabase
{
public:
	~CSqliteDatabase() override { Disconnect(); }

	bool Connect(const CString& name, const CString& address) override
	{
		Disconnect();
		CString path = name;
		// "lobby" opens "lobby.db", while "data/lobby" holds a slash and is opened exactly as
		// given.
		if (name != ":memory:" && name.FindChar('/') < 0)
			path += ".db";
		if (!address.IsEmpty() && address != "localhost")
			LOG_STREAM(LOG_METASERVER) << "SQLite ignores the database address " << address.GetStdString() << "\n";
		if (sqlite3_open_v2(path.GetCharPtr(), &m_pDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
		    SQLITE_OK)
		{
			LOG_STREAM(LOG_METASERVER) << "SQLite: " << (m_pDb ? sqlite3_errmsg(m_pDb) : "out of memory") << "\n";
			// SQLite usually hands back a handle even when opening fails, and it must still be
			// closed.
			Disconnect();
			return false;
		}
		// A quoted name that names no column is an error, never a string literal.
		sqlite3_db_config(m_pDb, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
		sqlite3_db_config(m_pDb, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
		// A statement that meets another connection's lock retries for up to 5000 ms before it
		// fails as busy.
		sqlite3_busy_timeout(m_pDb, 5000);
		try
		{
			// An in-memory database cannot use a write-ahead log.
			if (name != ":memory:")
				Query("PRAGMA journal_mode=WAL");
			Query("PRAGMA synchronous=NORMAL");
			Query("PRAGMA foreign_keys=OFF");
		}
		catch (const CDatabaseException& exception)
		{
			LOG_STREAM(LOG_METASERVER) << exception.GetMessage().GetStdString() << "\n";
			Disconnect();
			return false;
		}
		return true;
	}

	CQueryResult Query(const CString& statement, const BoundValues& values = {}) override
	{
		if (m_pDb == nullptr)
			throw CDatabaseException(__LINE__, __FILE__, "No database connection");
		sqlite3_stmt* prepared = Prepare(statement);
		// The guard also runs when Fail throws, so a cached statement never keeps a lock or old
		// bindings into its next use.
		struct SReset
		{
			sqlite3_stmt* m_pStatement;
			~SReset()
			{
				sqlite3_reset(m_pStatement);
				sqlite3_clear_bindings(m_pStatement);
			}
		} reset{prepared};
		if (static_cast<int>(values.size()) != sqlite3_bind_parameter_count(prepared))
			throw CDatabaseException(__LINE__, __FILE__, "Wrong number of bound values for: " + statement);
		for (size_t i = 0; i < values.size(); ++i)
		{
			// SQLite counts parameters from 1 but result columns from 0.
			const int index = static_cast<int>(i) + 1;
			const SBoundValue& value = values[i];
			const int result = value.kind == SBoundValue::EKind::Integer
			                       ? sqlite3_bind_int64(prepared, index, value.integer)
			                       : sqlite3_bind_text(prepared, index, value.text.GetCharPtr(),
			                                           value.text.GetLength(), SQLITE_TRANSIENT);
			if (result != SQLITE_OK)
				Fail();
		}
		CQueryResult result;
		for (;;)
		{
			const int step = sqlite3_step(prepared);
			if (step == SQLITE_DONE)
				break;
			if (step != SQLITE_ROW)
				Fail();
			const int columns = sqlite3_column_count(prepared);
			CQueryResult::Row row;
			row.reserve(static_cast<size_t>(columns));
			for (int column = 0; column < columns; ++column)
			{
				// The text is fetched before its length because the fetch may convert the value:
				// an integer 120 becomes "120", length 3. NULL comes back as an empty string, just
				// like empty text.
				const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(prepared, column));
				const int length = sqlite3_column_bytes(prepared, column);
				row.push_back(text != nullptr ? CString(text, length) : CString());
			}
			result.AddRow(std::move(row));
		}
		return result;
	}

	void Disconnect() override
	{
		// Statements are finalized before the close; sqlite3_close_v2 would otherwise keep the
		// connection alive behind them.
		for (auto& [text, statement] : m_Statements)
			sqlite3_finalize(statement);
		m_Statements.clear();
		if (m_pDb != nullptr)
			sqlite3_close_v2(m_pDb);
		m_pDb = nullptr;
	}

	bool IsConnected() const override { return m_pDb != nullptr; }
	// IMMEDIATE takes the write lock at the start, so a transaction that reads first cannot fail
	// later when it turns to writing.
	void Begin() override { Query("BEGIN IMMEDIATE"); }
	void Commit() override { Query("COMMIT"); }
	void Rollback() override { Query("ROLLBACK"); }
	const char* BackendName() const override { return "sqlite"; }

	void CreateSchema() override
	{
		for (const CString& statement : SplitSchemaStatements(GetSqliteSchema()))
			Query(statement);
	}

private:
	// Reads the connection's latest error, so call it before any other SQLite call on m_pDb.
	[[noreturn]] void Fail()
	{
		throw CDatabaseException(__LINE__, __FILE__, CString(sqlite3_errmsg(m_pDb)));
	}

	sqlite3_stmt* Prepare(const CString& statement)
	{
		// The key is the exact text and entries stay until Disconnect, so varying values belong in
		// bindings, not in the statement.
		const auto found = m_Statements.find(statement.GetStdString());
		if (found != m_Statements.end())
			return found->second;
		sqlite3_stmt* prepared = nullptr;
		const char* rest = nullptr;
		if (sqlite3_prepare_v3(m_pDb, statement.GetCharPtr(), statement.GetLength(), SQLITE_PREPARE_PERSISTENT,
		                       &prepared, &rest) != SQLITE_OK)
			Fail();
		// Text with only blanks or comments compiles successfully to a null statement.
		if (prepared == nullptr)
			throw CDatabaseException(__LINE__, __FILE__, "Empty statement");
		m_Statements.emplace(statement.GetStdString(), prepared);
		return prepared;
	}

	sqlite3* m_pDb = nullptr;
	std::map<std::string, sqlite3_stmt*> m_Statements;
};
} // namespace

std::unique_ptr<CMetaserverDatabase> CreateSqliteDatabase()
{
	return std::make_unique<CSqliteDatabase>();
}
