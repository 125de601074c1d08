#include "graphics/graphicssettings.h"

#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "log/logstream.h"

CGraphicsSettings::CGraphicsSettings() = default;

void CGraphicsSettings::Write(CWriter& writer) const
{
	writer.WriteIntPoint(KW_size, m_Width, m_Height);
	writer.WriteBool(KW_fullscreen, m_FullScreen);
}

void CGraphicsSettings::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_size:
		reader.ReadIntPoint(m_Width, m_Height);
		RaiseToMinimum();
		break;
	case KW_fullscreen:
		reader.ReadBool(m_FullScreen);
		break;
	default:
		CPersistent::ReadToken(reader, key);
		break;
	}
}

void CGraphicsSettings::DetectHardware()
{
}

void CGraphicsSettings::SetSize(int32_t width, int32_t height)
{
	m_Width = width;
	m_Height = height;
}

void CGraphicsSettings::RaiseToMinimum()
{
	if (m_Width < MIN_WIDTH)
	{
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "Resolution width to low. Setting it to " << MIN_WIDTH << ".\n";
		m_Width = MIN_WIDTH;
	}
	if (m_Height < MIN_HEIGHT)
	{
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "Resolution height to low. Setting it to " << MIN_HEIGHT << ".\n";
		m_Height = MIN_HEIGHT;
	}
}
