#include "graphics/kyvgraphics.h"

#include "app/application.h"
#include "defs/settings.h"
#include "graphics/graphicssettings.h"
#include "files/reader.h"
#include "log/logstream.h"
#include "platform/posixsysteminterface.h"
#include "text/localisedtext.h"

#include <optional>

namespace
{
std::optional<SGraphicsHardware> g_Override;
} // namespace

SGraphicsHardware QueryGraphicsHardware()
{
	if (g_Override)
		return *g_Override;
	CGraphicsSettings defaults;
	CGraphicsSettings& settings = GetApplication() ? GetApplication()->GetGraphicsSettings() : defaults;
	SGraphicsHardware hardware;
	if (!settings.DetectHardware())
	{
		hardware.m_DeviceFailed = true;
		return hardware;
	}
	hardware.m_VideoMemoryMB = settings.GetVideoMemoryMB();
	hardware.m_PixelShaderVersion = settings.GetPixelShaderVersion();
	return hardware;
}

void SetGraphicsHardwareOverride(const SGraphicsHardware* hardware)
{
	if (hardware)
		g_Override = *hardware;
	else
		g_Override.reset();
}

bool CheckGraphicsHardware(const SGraphicsHardware& hardware)
{
	if (hardware.m_DeviceFailed)
		return false;
	if (hardware.m_VideoMemoryMB < 50)
	{
		LOG_STREAM(LOG_KERNEL_RELEASE) << "ERROR, 128MB of video memory is required, you have "
		                               << hardware.m_VideoMemoryMB << ".\n";
		ShowMessageBox("Warning", "128MB of video memory is required to run this game!\n However the game will start "
		                          "but this may cause instability and reduced graphics preformance.");
	}
	if (hardware.m_PixelShaderVersion < 0x200)
	{
		LOG_STREAM(LOG_KERNEL_RELEASE) << "ERROR, this game require PixelShader 2.0 or higher to run.\n";
		ShowMessageBox("Error", "This game require PixelShader 2.0 or higher to run.");
		return false;
	}
	return true;
}

void CKyvGraphics::ReadDefinitionFile(CReader& reader)
{
	while (reader.ReadNext())
	{
		m_ObjectTypes.push_back(reader.GetKey().GetText());
		reader.SkipBlock();
	}
}

bool CKyvGraphics::HasObjectType(const CString& name) const
{
	for (const CString& type : m_ObjectTypes)
		if (type == name)
			return true;
	return false;
}

void CKyvGraphics::DrawLoadingScreen(const CString& key)
{
	m_LoadingTexts.push_back(CLocalisedText(key).Format(CSettings::GetTextSettings()));
}
