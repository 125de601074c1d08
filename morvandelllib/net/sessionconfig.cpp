/*
 * Turns a game's configuration and the operator's hosting limits into keyword statements and reads
 * them back. Reading takes one key per ReadToken call, so statements may come in any order and a
 * missing one leaves its member as it was. Keys are either fixed KW_ ids, which a switch can
 * handle, or run-time keywords, which are registered by text and compared through the reader. A
 * key that neither class knows goes on to CPersistent.
 */
#include "net/sessionconfig.h"

#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "log/logstream.h"

namespace
{
// A run-time keyword: looked up each time, so the id stays right if the run-time keywords are reset.
int SessionNameKey()
{
	return GetOrAddKeywordId("session_name");
}
}

// The other members keep their defaults from the class: status 0, so IsAvailable is false until a
// status is set, and basic type 2.
CSessionConfiguration::CSessionConfiguration() : m_SessionName("INVALID"), m_GameName("NO_GAME")
{
}

CSessionConfiguration::CSessionConfiguration(const CString& sessionName, const CString& addressText, int port,
                                             const CString& gameName, uint32_t address, int type, int basicType,
                                             int status, const CVersion& version, bool flag)
	: m_SessionName(sessionName), m_GameName(gameName), m_AddressText(addressText), m_Address(address), m_Type(type),
	  m_Status(status), m_Port(port), m_BasicType(basicType), m_Version(version), m_Flag(flag)
{
}

// Leaves the numeric address and the type at 0. Status comes before basicType here but after it in
// the full constructor; all are ints, so a swapped pair compiles without complaint.
CSessionConfiguration::CSessionConfiguration(const CString& sessionName, const CString& addressText, int port,
                                             const CString& gameName, int status, int basicType,
                                             const CVersion& version, bool flag)
	: CSessionConfiguration(sessionName, addressText, port, gameName, 0, 0, basicType, status, version, flag)
{
}

CSessionConfiguration::~CSessionConfiguration() = default;

void CSessionConfiguration::WriteBlock(CWriter& writer) const
{
	writer.WriteInt(KW_port, m_Port);
	writer.WriteInt(KW_type, m_Type);
	writer.WriteString(KW_string_address, m_AddressText);
	writer.WriteInt(KW_status, m_Status);
	writer.WriteString(SessionNameKey(), m_SessionName);
	writer.WriteUInt(KW_address, m_Address);
	writer.WriteInt(KW_basic_type, m_BasicType);
}

void CSessionConfiguration::ReadToken(CReader& reader, int key)
{
	// By text as well: a peer's key text that this machine has not made a keyword of
	// yet arrives as a string.
	if (reader.IsKey(key, "session_name"))
	{
		reader.ReadString(m_SessionName);
		return;
	}
	// The session name is tested before the switch because its id exists only at run time and
	// cannot be a case label.
	switch (key)
	{
	case KW_port: reader.ReadInt(m_Port); break;
	case KW_type: reader.ReadInt(m_Type); break;
	case KW_string_address: reader.ReadString(m_AddressText); break;
	case KW_status: reader.ReadInt(m_Status); break;
	case KW_address:
	{
		// Read through a local, so a failed read keeps the old address.
		unsigned address = m_Address;
		if (reader.ReadUInt(address))
			m_Address = address;
		break;
	}
	case KW_basic_type: reader.ReadInt(m_BasicType); break;
	default: CPersistent::ReadToken(reader, key); break;
	}
}

bool CSessionConfiguration::IsSameHost(const CSessionConfiguration& other) const
{
	return m_AddressText == other.m_AddressText && m_Port == other.m_Port && m_Address == other.m_Address;
}

// Hosting settings -------------------------------------------------------------------

namespace
{
// Reads a whole number of the block into the value, clamped to low..high; a value out of
// range is reported with where it stands.
void ReadClamped(CReader& reader, const char* key, int low, int high, int& value)
{
	// Starts from the current setting, which stays in force when no number can be read.
	int read = value;
	if (!reader.ReadInt(read))
		return;
	if (read < low || read > high)
	{
		// With the range 1 to 600, a read 0 becomes 1 and 900 becomes 600.
		const int clamped = read < low ? low : high;
		LOG_STREAM(LOG_ERROR) << "Hosting setting " << key << " = " << read << " is outside " << low << " to " << high
		                      << ": " << clamped << " is used;" << reader.GetLocation() << "\n";
		read = clamped;
	}
	value = read;
}

// Shared by Write and ReadToken: renaming a key makes settings already saved under the old text
// unknown.
constexpr const char* CONNECTIONS_PER_ADDRESS = "connections_per_address";
constexpr const char* REQUEST_WAIT = "request_wait";
constexpr const char* PEER_TIMEOUT = "peer_timeout";
constexpr const char* TRANSFER_ID_WAIT = "transfer_id_wait";
}

// Values go out as they stand; the ranges are applied only on reading.
void CHostingSettings::Write(CWriter& writer) const
{
	writer.WriteInt(GetOrAddKeywordId(CONNECTIONS_PER_ADDRESS), m_ConnectionsPerAddress);
	writer.WriteInt(GetOrAddKeywordId(REQUEST_WAIT), m_RequestWaitSeconds);
	writer.WriteInt(GetOrAddKeywordId(PEER_TIMEOUT), m_PeerTimeoutSeconds);
	writer.WriteInt(GetOrAddKeywordId(TRANSFER_ID_WAIT), m_TransferIdWaitSeconds);
}

// Every range starts at 1, so a 0 in the settings cannot switch a limit off.
void CHostingSettings::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, CONNECTIONS_PER_ADDRESS))
		ReadClamped(reader, CONNECTIONS_PER_ADDRESS, 1, MAX_CONNECTIONS_PER_ADDRESS, m_ConnectionsPerAddress);
	else if (reader.IsKey(key, REQUEST_WAIT))
		ReadClamped(reader, REQUEST_WAIT, 1, MAX_WAIT_SECONDS, m_RequestWaitSeconds);
	else if (reader.IsKey(key, PEER_TIMEOUT))
		ReadClamped(reader, PEER_TIMEOUT, 1, MAX_WAIT_SECONDS, m_PeerTimeoutSeconds);
	else if (reader.IsKey(key, TRANSFER_ID_WAIT))
		ReadClamped(reader, TRANSFER_ID_WAIT, 1, MAX_WAIT_SECONDS, m_TransferIdWaitSeconds);
	else
		CPersistent::ReadToken(reader, key);
}
