// The PostgreSQL back end, through libpq. Statements are prepared once per connection
// and kept by their text; the "?" placeholders become $1 ... $n when a statement is
// prepared (statements hold no quoted literals, so this is a plain scan). Every value is
// sent as text with its type left to the server, and results come back as text. The
// client encoding is WIN1252: the game's text is Windows-1252 bytes.
//
// The database password never goes in the settings or on the command line: the
// connection uses peer authentication or ~/.pgpass.

#include "lobby/metaserverdatabase.h"

#include "log/logstream.h"

#ifdef ZORV_WITH_POSTGRESQL
#include <libpq-fe.h>

#include <map>

namespace
{
// Quotes a value for a conninfo text: single quotes, with \ and ' escaped.
std::string QuoteConnInfo(const CString& value)
{
	std::string quoted = "'";
	for (char c : value.GetStdString())
	{
		if (c == '\\' || c == '\'')
			quoted += '\\';
		quoted += c;
	}
	return quoted + "'";
}

std::string NumberPlaceholders(const CString& statement)
{
	std::string text;
	int number = 0;
	for (char c : statement.GetStdString())
	{
		if (c == '?')
			text += "$" + std::to_string(++number);
		else
			text += c;
	}
	return text;
}

class CPostgresDatabase : public CMetaserverDatabase
{
public:
	~CPostgresDatabase() override { Disconnect(); }

	bool Connect(const CString& name, const CString& address) override
	{
		Disconnect();
		std::string conninfo;
		if (name.FindChar('=') >= 0 || name.Find("postgresql://") == 0)
			conninfo = name.GetStdString();
		else
		{
			conninfo = "dbname=" + QuoteConnInfo(name);
			if (!address.IsEmpty())
				conninfo += " host=" + QuoteConnInfo(address);
		}
		if (conninfo.find("postgresql://") != 0)
			conninfo += " connect_timeout=5 application_name=metaserver";
		m_pConnection = PQconnectdb(conninfo.c_str());
		if (m_pConnection == nullptr || PQstatus(m_pConnection) != CONNECTION_OK)
		{
			// The message names the server, never a password.
			LOG_STREAM(LOG_METASERVER) << "PostgreSQL: "
			                           << (m_pConnection ? PQerrorMessage(m_pConnection) : "out of memory") << "\n";
			Disconnect();
			return false;
		}
		if (PQsetClientEncoding(m_pConnection, "WIN1252") != 0)
		{
			LOG_STREAM(LOG_METASERVER) << "PostgreSQL: cannot use the client encoding WIN1252\n";
			Disconnect();
			return false;
		}
		Query("SET client_min_messages TO WARNING");
		return true;
	}

	CQueryResult Query(const CString& statement, const BoundValues& values = {}) override
	{
		if (m_pConnection == nullptr)
			throw CDatabaseException(__LINE__, __FILE__, "No database connection");
		if (PQstatus(m_pConnection) == CONNECTION_BAD)
		{
			// A dropped connection: the statements prepared on it are gone.
			m_Prepared.clear();
			PQreset(m_pConnection);
			if (PQstatus(m_pConnection) != CONNECTION_OK)
				throw CDatabaseException(__LINE__, __FILE__, "Database connection lost");
		}
		const std::string& name = Prepare(statement);
		std::vector<std::string> texts;
		texts.reserve(values.size());
		for (const SBoundValue& value : values)
			texts.push_back(value.kind == SBoundValue::EKind::Integer ? std::to_string(value.integer)
			                                                          : value.text.GetStdString());
		std::vector<const char*> pointers;
		std::vector<int> lengths;
		for (const std::string& text : texts)
		{
			pointers.push_back(text.c_str());
			lengths.push_back(static_cast<int>(text.size()));
		}
		PGresult* answer = PQexecPrepared(m_pConnection, name.c_str(), static_cast<int>(values.size()),
		                                  pointers.data(), lengths.data(), nullptr, 0);
		const ExecStatusType status = PQresultStatus(answer);
		if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
		{
			const CString message(PQresultErrorMessage(answer));
			PQclear(answer);
			if (PQstatus(m_pConnection) == CONNECTION_BAD)
				m_Prepared.clear();
			throw CDatabaseException(__LINE__, __FILE__, message);
		}
		CQueryResult result;
		const int rows = PQntuples(answer);
		const int columns = PQnfields(answer);
		for (int row = 0; row < rows; ++row)
		{
			CQueryResult::Row values;
			values.reserve(static_cast<size_t>(columns));
			for (int column = 0; column < columns; ++column)
				values.emplace_back(PQgetvalue(answer, row, column), PQgetlength(answer, row, column));
			result.AddRow(std::move(values));
		}
		PQclear(answer);
		return result;
	}

	void Disconnect() override
	{
		if (m_pConnection != nullptr)
			PQfinish(m_pConnection);
		m_pConnection = nullptr;
		m_Prepared.clear();
	}

	bool IsConnected() const override { return m_pConnection != nullptr; }
	void Begin() override { Query("BEGIN"); }
	void Commit() override { Query("COMMIT"); }
	void Rollback() override { Query("ROLLBACK"); }
	const char* BackendName() const override { return "postgresql"; }

	void CreateSchema() override
	{
		for (const CString& statement : SplitSchemaStatements(GetPostgresSchema()))
			Query(statement);
	}

private:
	const std::string& Prepare(const CString& statement)
	{
		const auto found = m_Prepared.find(statement.GetStdString());
		if (found != m_Prepared.end())
			return found->second;
		const std::string name = "s" + std::to_string(++m_NextName);
		PGresult* answer =
			PQprepare(m_pConnection, name.c_str(), NumberPlaceholders(statement).c_str(), 0, nullptr);
		if (PQresultStatus(answer) != PGRES_COMMAND_OK)
		{
			const CString message(PQresultErrorMessage(answer));
			PQclear(answer);
			throw CDatabaseException(__LINE__, __FILE__, message);
		}
		PQclear(answer);
		return m_Prepared.emplace(statement.GetStdString(), name).first->second;
	}

	PGconn* m_pConnection = nullptr;
	std::map<std::string, std::string> m_Prepared;
	int m_NextName = 0;
};
} // namespace

std::unique_ptr<CMetaserverDatabase> CreatePostgresDatabase()
{
	return std::make_unique<CPostgresDatabase>();
}
#else
std::unique_ptr<CMetaserverDatabase> CreatePostgresDatabase()
{
	return nullptr;
}
#endif
