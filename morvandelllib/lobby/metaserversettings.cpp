#include "lobby/metaserversettings.h"

#include "files/discfile.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "files/writer.h"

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
	default: CPersistent::ReadToken(reader, key); break;
	}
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
	CReader reader(new CTextLexer(new CBufferedDiscFile(fileName, CFile::MODE_TEXT), true), fileName, true);
	ReadBlock(reader);
	return reader.IsOk();
}
