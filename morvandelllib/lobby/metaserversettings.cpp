#include "lobby/metaserversettings.h"

#include "files/discfile.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "files/writer.h"

#include <iterator>

namespace
{
// The block of "channellist": one "channel" entry per channel.
class CChannelListReader : public CPersistent
{
public:
	explicit CChannelListReader(std::vector<CMetaserverChannelRecord>& channels) : m_Channels(channels) {}
	void ReadToken(CReader& reader, int key) override
	{
		if (key != KW_channel)
		{
			CPersistent::ReadToken(reader, key);
			return;
		}
		CMetaserverChannelRecord channel;
		reader.ReadObject(channel);
		m_Channels.push_back(channel);
	}
	void Write(CWriter& writer) const override
	{
		for (const CMetaserverChannelRecord& channel : m_Channels)
			writer.WriteKeyedObject(KW_channel, channel);
	}

private:
	std::vector<CMetaserverChannelRecord>& m_Channels;
};

// The keys of the limits, each with the whole number it sets and the largest value that
// makes sense (a larger one is refused as malformed, as a negative one is).
struct SLimitKey
{
	const char* m_Text;
	int SMetaserverLimits::*m_pValue;
	int m_Maximum;
};
constexpr SLimitKey LIMIT_KEYS[] = {
	{"connections_per_address", &SMetaserverLimits::m_ConnectionsPerAddress, 4095},
	{"login_timeout", &SMetaserverLimits::m_LoginTimeout, 3600},
	{"chat_rate", &SMetaserverLimits::m_ChatRate, 1000},
	{"chat_burst", &SMetaserverLimits::m_ChatBurst, 100000},
	{"send_backlog", &SMetaserverLimits::m_SendBacklog, 10000000},
};

// The throttle's keys; its times are whole seconds in the file.
struct SThrottleKey
{
	const char* m_Text;
	int m_Maximum;
};
constexpr SThrottleKey THROTTLE_KEYS[] = {
	{"login_failures", 100000}, {"login_failures_per_address", 100000}, {"login_failure_window", 86400},
	{"login_block", 86400}};

int GetThrottleValue(const SLoginThrottleLimits& limits, int index)
{
	switch (index)
	{
	case 0: return limits.m_Failures;
	case 1: return limits.m_AddressFailures;
	case 2: return static_cast<int>(limits.m_WindowSeconds);
	default: return static_cast<int>(limits.m_BlockSeconds);
	}
}

void SetThrottleValue(SLoginThrottleLimits& limits, int index, int value)
{
	switch (index)
	{
	case 0: limits.m_Failures = value; break;
	case 1: limits.m_AddressFailures = value; break;
	case 2: limits.m_WindowSeconds = value; break;
	default: limits.m_BlockSeconds = value; break;
	}
}

// Reads a limit's whole number; one outside 0..maximum is reported and not taken.
bool ReadLimit(CReader& reader, int maximum, int& target)
{
	int value = 0;
	if (!reader.ReadInt(value))
		return false;
	if (value < 0 || value > maximum)
	{
		reader.ReportMalformed();
		return false;
	}
	target = value;
	return true;
}

// Reads the statement when its key is one of the limits; false when it is not.
bool ReadLimitStatement(CReader& reader, int key, SMetaserverLimits& limits)
{
	for (const SLimitKey& entry : LIMIT_KEYS)
		if (reader.IsKey(key, entry.m_Text))
		{
			ReadLimit(reader, entry.m_Maximum, limits.*entry.m_pValue);
			return true;
		}
	for (int index = 0; index < static_cast<int>(std::size(THROTTLE_KEYS)); ++index)
		if (reader.IsKey(key, THROTTLE_KEYS[index].m_Text))
		{
			int value = GetThrottleValue(limits.m_LoginThrottle, index);
			if (ReadLimit(reader, THROTTLE_KEYS[index].m_Maximum, value))
				SetThrottleValue(limits.m_LoginThrottle, index, value);
			return true;
		}
	return false;
}
} // namespace

void CMetaserverSettings::Write(CWriter& writer) const
{
	auto& channels = const_cast<std::vector<CMetaserverChannelRecord>&>(m_Channels);
	writer.WriteKeyedObject(KW_channellist, CChannelListReader(channels));
	writer.WriteString(KW_name, m_Name);
	writer.WriteString(KW_address, m_Address);
	writer.WriteString(KW_game, m_Game);
	writer.WriteString(KW_version, m_VersionText);
	writer.WriteInt(KW_port, m_Port);
	for (const SLimitKey& entry : LIMIT_KEYS)
		writer.WriteInt(GetOrAddKeywordId(entry.m_Text), m_Limits.*entry.m_pValue);
	for (int index = 0; index < static_cast<int>(std::size(THROTTLE_KEYS)); ++index)
		writer.WriteInt(GetOrAddKeywordId(THROTTLE_KEYS[index].m_Text), GetThrottleValue(m_Limits.m_LoginThrottle, index));
}

void CMetaserverSettings::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_channellist:
	{
		CChannelListReader list(m_Channels);
		reader.ReadObject(list);
		break;
	}
	case KW_name: reader.ReadString(m_Name); break;
	case KW_address: reader.ReadString(m_Address); break;
	case KW_game: reader.ReadString(m_Game); break;
	case KW_port: reader.ReadInt(m_Port); break;
	case KW_version:
		if (reader.HasValue() && reader.GetValue().Is(TOKEN_OPEN_BRACE))
			reader.ReadObject(m_Version);
		else
			reader.ReadString(m_VersionText);
		break;
	default:
		if (!ReadLimitStatement(reader, key, m_Limits))
			CPersistent::ReadToken(reader, key);
		break;
	}
	// Seen here, after the statement: a block read later (the channel list) would log
	// and clear the error as if it were its own.
	if (!reader.IsOk())
		m_HadErrors = true;
}

bool CMetaserverSettings::IsValidGameIdentifier(const CString& game)
{
	if (game.IsEmpty() || game.GetLength() > 32)
		return false;
	for (char c : game.GetStdString())
		if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
			return false;
	return true;
}

bool CMetaserverSettings::ReadFile(const CString& fileName)
{
	CReader reader(std::make_unique<CTextLexer>(std::make_unique<CBufferedDiscFile>(fileName, CFile::MODE_TEXT)),
	               fileName);
	// The block's reading logs and clears its errors, and finishes only when it had none.
	m_ReadCleanly = false;
	m_HadErrors = false;
	ReadBlock(reader);
	return m_ReadCleanly && !m_HadErrors;
}
