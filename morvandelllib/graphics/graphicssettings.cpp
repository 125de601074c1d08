/*
 * Holds the display settings: reads and writes them as keyed values, then fits them to what the
 * graphics hardware can do. Reading corrects only the window size and the shadow size;
 * multisampling, anisotropy and the adapter number are checked later by DetectHardware, which
 * creates a throwaway device and lowers the settings to its limits. The multisample results live
 * in a table shared by all settings objects, so the latest detection counts for everyone. Display
 * modes are a separate path: EnumerateDisplayModes must fill the list before ChooseResolution or
 * SettleRefreshRate can find a mode in it.
 */
#include "graphics/graphicssettings.h"

#include "core/exception.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/token.h"
#include "files/writer.h"
#include "graphics/device.h"
#include "graphics/glbackend.h"
#include "graphics/mathtypes.h"
#include "log/logstream.h"
#include "platform/posixsysteminterface.h"

#include <SDL.h>

#include <algorithm>
#include <sstream>

namespace
{
// The entry at index i stands for i + 2 samples, from 2 at index 0 to 16 at index 14.
// DetectMultiSampling overwrites the support and quality of each entry, so the table must stay
// writable.
SMultiSampleLevel g_MultiSamples[15] = {{2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, {10}, {11}, {12}, {13}, {14}, {15}, {16}};

// The keys read and ignored that the keyword list has no entry for.
bool IsIgnoredKey(const char* text)
{
	// ReadToken decides how the value of each of these is read: "multisampling" as a number, the
	// others as a flag. A key added here whose value is not a flag needs its own case there.
	static const char* const KEYS[] = {"anti_alias_geometry", "dynamic_lights", "multisampling"};
	for (const char* key : KEYS)
		if (CString(text).EqualsNoCase(key))
			return true;
	return false;
}

// The presentation of the probe device: a small window with a 16-bit depth buffer,
// presented at once.
SPresentParameters ProbePresentParameters()
{
	SPresentParameters parameters;
	parameters.windowed = true;
	parameters.swapEffect = D3DSWAPEFFECT_DISCARD;
	parameters.enableAutoDepthStencil = true;
	parameters.autoDepthStencilFormat = D3DFMT_D16;
	parameters.presentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
	parameters.backBufferWidth = 128;
	parameters.backBufferHeight = 128;
	return parameters;
}

void LogAdapters(CDirect3D& direct3D, uint32_t adapterCount)
{
	std::ostringstream text;
	text << "Graphic Adapters: \n";
	for (uint32_t i = 0; i < adapterCount; ++i)
	{
		SAdapterIdentifier identifier;
		direct3D.GetAdapterIdentifier(i, 0, identifier);
		text << "\t" << i << ": " << identifier.description << "\n";
	}
	LOG_STREAM(LOG_KERNEL_RELEASE) << text.str();
}

// When no probe device could be made: the log and the message box, which names a second
// adapter when there is one.
void ReportNoDevice(uint32_t adapterCount)
{
	// The advice to set adapter=1 is given only with two or more adapters, since with one adapter
	// that number would be out of range.
	LOG_STREAM(LOG_KERNEL_RELEASE) << "Failed to create a device.\n";
	if (adapterCount < 2)
		ShowMessageBox("Error", "Failed to create a graphics device.\nExiting.");
	else
	{
		LOG_STREAM(LOG_KERNEL_RELEASE)
		    << "This might be because you have more than one screen/graphics card.\nYou could try to write "
		       "adapter=1 in the settings.txt file.\n";
		ShowMessageBox("Error", "Failed to create a graphics device.\nThis might be because you have more "
		                        "than one screen/graphics card.\nYou could try to write adapter=1 in the "
		                        "settings.txt file.");
	}
}

// The identity of adapter 0: its device, driver and version, and the whole identifier.
void LogAdapterIdentity(CDirect3D& direct3D)
{
	SAdapterIdentifier identifier;
	direct3D.GetAdapterIdentifier(0, 0, identifier);
	LOG_STREAM(LOG_KERNEL_RELEASE) << "Graphics device: " << identifier.description << "\n";
	LOG_STREAM(LOG_KERNEL_RELEASE) << "Graphics driver: " << identifier.driver << "\n";
	// Only the low 16 bits of the low version word are shown here: 0x000A0FA0 is logged as 4000.
	// The full words follow in the dump below.
	LOG_STREAM(LOG_KERNEL_RELEASE) << " Driver version: " << (identifier.driverVersionLow & 0xFFFF) << "\n";
	std::ostringstream text;
	text << "\n\n\nDumping all gfx info:\n"
	     << "DeviceIdentifier:\t" << identifier.deviceIdentifier << "\n"
	     << "VendorId:\t" << identifier.vendorId << "\n"
	     << "DeviceId:\t" << identifier.deviceId << "\n"
	     << "SubSysId:\t" << identifier.subSysId << "\n"
	     << "Revision:\t" << identifier.revision << "\n"
	     << "DriverVersion.HighPart:\t" << identifier.driverVersionHigh << "\n"
	     << "DriverVersion.LowPart:\t" << identifier.driverVersionLow << "\n\n";
	LOG_STREAM(LOG_KERNEL_RELEASE) << text.str();
}
} // namespace

SMultiSampleLevel* GetMultiSampleSupport(int samples)
{
	// Counts outside 2 to 16, among them 0 and 1 for no multisampling, have no entry and give
	// null. The pointer leads into the shared table, so writing through it changes the result for
	// all users.
	if (samples < 2 || samples > 16)
		return nullptr;
	return &g_MultiSamples[samples - 2];
}

void ClearMultiSampleSupport()
{
	// Puts every entry back to unsupported with quality 0, keeping the rule that index i means i +
	// 2 samples.
	for (int i = 0; i < 15; ++i)
		g_MultiSamples[i] = SMultiSampleLevel{i + 2, false, 0};
}

const SMultiSampleLevel& GetMultiSampleLevelAt(int index)
{
	// Takes a table index, not a sample count, and accepts any value: -3 gives the entry for 2
	// samples, 20 the one for 16.
	return g_MultiSamples[std::clamp(index, 0, 14)];
}

int CGraphicsSettings::GetMultiSampleType() const
{
	// Returns the configured count only if the table marks it as supported, otherwise 0. The
	// answer thus depends on the table's state and is meaningful once detection has run.
	const SMultiSampleLevel* entry = GetMultiSampleSupport(m_MultiSampling);
	return entry && entry->supported ? entry->sampleCount : 0;
}

const SMultiSampleLevel& CGraphicsSettings::GetMultiSampleLevel() const
{
	// Always gives an entry: 4 samples lead to index 2, while 0 or 1 give the entry for 2 samples.
	// The result alone does not tell whether multisampling is on; GetMultiSampleType does.
	return GetMultiSampleLevelAt(m_MultiSampling >= 2 ? m_MultiSampling - 2 : 0);
}

CGraphicsSettings::CGraphicsSettings() = default;

void CGraphicsSettings::Write(CWriter& writer) const
{
	writer.WriteIntPoint(KW_size, m_Width, m_Height);
	writer.WriteInt(KW_refreshrate, m_RefreshRate);
	writer.WriteBool(KW_fullscreen, m_FullScreen);
	writer.WriteBool(KW_shadows, m_Shadows);
	writer.WriteInt(KW_shadowsize, m_ShadowSize);
	writer.WriteInt(KW_multi_sampling, m_MultiSampling);
	writer.WriteInt(KW_anisotropic_filtering, m_AnisotropicFiltering);
	writer.WriteFloat(KW_gamma, m_Gamma);
	// The last three settings are written only when they differ from the usual case: adapter 0,
	// vsync on, no debug monitor. Reading a file without these keys leaves the members as they
	// were. The debug monitor is written only together with adapter 0.
	if (m_Adapter != 0)
		writer.WriteInt(KW_adapter, m_Adapter);
	if (!m_Vsync)
		writer.WriteBool(KW_vsync, m_Vsync);
	if (m_DebugMonitor && m_Adapter == 0)
		writer.WriteBool(KW_debugmonitor, m_DebugMonitor);
}

void CGraphicsSettings::ReadToken(CReader& reader, int key)
{
	// Receive the values of keys that are accepted but have no effect. The value still has to be
	// read, or the reader would take it for the next key.
	bool ignoredFlag = false;
	int ignoredNumber = 0;
	switch (key)
	{
	case KW_size:
		reader.ReadIntPoint(m_Width, m_Height);
		// Checked straight after reading, so a size from the file cannot stay below the minimum.
		RaiseToMinimum();
		break;
	case KW_fullscreen:
		reader.ReadBool(m_FullScreen);
		break;
	case KW_refreshrate:
		reader.ReadInt(m_RefreshRate);
		break;
	case KW_adapter:
		reader.ReadInt(m_Adapter);
		break;
	case KW_vsync:
		reader.ReadBool(m_Vsync);
		break;
	case KW_debugmonitor:
		reader.ReadBool(m_DebugMonitor);
		break;
	case KW_multi_sampling:
		// Stored unchecked, like the anisotropy below. The supported range is not known until
		// DetectHardware has asked the device.
		reader.ReadInt(m_MultiSampling);
		break;
	case KW_anisotropic_filtering:
		reader.ReadInt(m_AnisotropicFiltering);
		break;
	case KW_shadows:
		reader.ReadBool(m_Shadows);
		break;
	case KW_shadowsize:
		reader.ReadInt(m_ShadowSize);
		SettleShadowSize();
		break;
	case KW_gamma:
		reader.ReadFloat(m_Gamma);
		break;
	case KW_firstrun:
		reader.ReadBool(ignoredFlag);
		break;
	// These two keys are read and dropped. The one that takes effect is KW_anisotropic_filtering
	// above, which differs from the second only by an underscore.
	case KW_useranisotropy:
	case KW_anisotropicfiltering:
		reader.ReadInt(ignoredNumber);
		break;
	default:
		// These keys have no number of their own in the keyword list, so they arrive in the
		// default case and are told apart by their text. Anything else goes to the base class.
		if (IsIgnoredKey(reader.GetKey().GetText()))
		{
			const CString text = reader.GetKey().GetText();
			if (text.EqualsNoCase("multisampling"))
				reader.ReadInt(ignoredNumber);
			else
				reader.ReadBool(ignoredFlag);
			break;
		}
		CPersistent::ReadToken(reader, key);
		break;
	}
}

void CGraphicsSettings::SetSize(int32_t width, int32_t height)
{
	// Stores the size as given. Unlike reading from a file, this does not apply the minimum.
	m_Width = width;
	m_Height = height;
}

void CGraphicsSettings::RaiseToMinimum()
{
	// Width and height are raised independently, so correcting only one of them changes the aspect
	// ratio.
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

void CGraphicsSettings::SettleShadowSize()
{
	// The range is settled before the cast to unsigned, where a negative size would become a huge
	// number. A size of 0 or -5 becomes 256 and 5000 becomes 4096; the result then goes through
	// NextPowerOfTwo.
	if (m_ShadowSize < 1)
		m_ShadowSize = 256;
	else if (m_ShadowSize > 4096)
		m_ShadowSize = 4096;
	m_ShadowSize = static_cast<int>(NextPowerOfTwo(static_cast<uint32_t>(m_ShadowSize)));
}

bool CGraphicsSettings::DetectHardware()
{
	// Sets up what the probe needs, runs the overload below and takes everything down again. SDL
	// and the window are used only for the OpenGL renderer; with another renderer the probe gets a
	// null window.
	const ERenderer renderer = ResolveRenderer();
	bool videoStarted = false;
	SDL_Window* window = nullptr;
	if (renderer == ERenderer::OpenGl)
	{
		PrepareOpenGlDriver();
		// SDL counts the starts of a subsystem, so the success is remembered and matched by
		// exactly one quit. Quitting after a failed start could close the video that other code
		// has opened.
		videoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
		// The probe window: never shown. A driver without OpenGL cannot make it, and the
		// probe device then fails as on a machine without a graphics card.
		if (videoStarted)
			window = SDL_CreateWindow("ZorvDetectWindow", 0, 0, 128, 128, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
	}
	CDirect3D* direct3D = CDirect3D::Create(renderer);
	if (!direct3D)
	{
		// The window and the video subsystem are plain handles without destructors, so they must
		// be given back by hand before the throw.
		if (window)
			SDL_DestroyWindow(window);
		if (videoStarted)
			SDL_QuitSubSystem(SDL_INIT_VIDEO);
		throw CException(__LINE__, __FILE__, "Couldn't create DirectDraw surface!");
	}
	const bool result = DetectHardware(*direct3D, window);
	// Taken down in reverse order of creation: the Direct3D object first, then the window its
	// probe device was made for, then SDL video.
	direct3D->Release();
	if (window)
		SDL_DestroyWindow(window);
	if (videoStarted)
		SDL_QuitSubSystem(SDL_INIT_VIDEO);
	return result;
}

bool CGraphicsSettings::DetectHardware(CDirect3D& direct3D, SDL_Window* probeWindow)
{
	// 1. Video memory.
	uint64_t videoBytes = direct3D.GetAvailableVideoMemory();
	// A report of 0 is taken as unknown and replaced by 134217728 bytes. The division below is by
	// a million, so this shows as 134 MB and not 128.
	if (videoBytes == 0)
		videoBytes = 134217728;
	m_VideoMemoryMB = static_cast<int>(videoBytes / 1000000);

	// 3. The probe device's presentation.
	SPresentParameters parameters = ProbePresentParameters();

	// 4. Adapters.
	const uint32_t adapterCount = direct3D.GetAdapterCount();
	LogAdapters(direct3D, adapterCount);

	// 5. The adapter setting.
	if (m_Adapter < 0 || static_cast<uint32_t>(m_Adapter) >= adapterCount)
	{
		// A bad adapter number is corrected in the member itself, so a later Write saves the
		// corrected value.
		LOG_STREAM(LOG_MORVANDELL_ERROR)
		    << "Error in settings.txt. \"adapter\" has an invalid value. Setting it to 0.\n";
		m_Adapter = 0;
	}
	// The debug monitor setting overrides the adapter setting and picks adapter 1. The multisample
	// check, the probe device and the capability query all use this same adapter.
	const uint32_t probeAdapter = m_DebugMonitor ? 1 : static_cast<uint32_t>(m_Adapter);

	// 6. Multisampling.
	DetectMultiSampling(direct3D, probeAdapter);

	// 7. The probe device.
	CDevice* device = MakeProbeDevice(direct3D, probeAdapter, probeWindow, parameters);
	// On this early return the adapter and multisample settings may already have been changed,
	// while the instancing flag and the capability members keep their earlier values.
	if (!device)
	{
		ReportNoDevice(adapterCount);
		return false;
	}

	// 8. Capabilities and the adapter's identity.
	SCaps caps;
	direct3D.GetDeviceCaps(probeAdapter, D3DDEVTYPE_HAL, caps);
	LogAdapterIdentity(direct3D);

	// 9. Instancing: shader model 3 has it.
	m_SupportsInstancing = (caps.vertexShaderVersion & 0xFFFF) >= 0x0300;
	if (m_SupportsInstancing)
		LOG_STREAM(LOG_KERNEL_RELEASE) << "Instancing supported.\n";

	// 10. The probe device goes.
	SafeRelease(device);

	// 11.-12. What the capabilities say.
	ReadCapabilities(caps);
	// 13. The probe does not touch the cursor: the game sets its own.
	return true;
}

void CGraphicsSettings::DetectMultiSampling(CDirect3D& direct3D, uint32_t probeAdapter)
{
	// Asks the adapter about each count from 2 to 16 and records the answers in the shared table.
	// As a side effect it lowers m_MultiSampling when the configured count is not available.
	LOG_STREAM(LOG_KERNEL_RELEASE) << "Checking for multi-sampling support:\n";
	int highest = 0;
	for (int n = 2; n <= 16; ++n)
	{
		SMultiSampleLevel* entry = GetMultiSampleSupport(n);
		uint32_t levels = 0;
		// Support can differ between windowed and full screen, so the question is put for the mode
		// that is configured.
		if (!Failed(direct3D.CheckDeviceMultiSampleType(probeAdapter, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, !m_FullScreen,
		                                               static_cast<uint32_t>(entry->sampleCount), &levels)))
		{
			entry->supported = true;
			// The driver reports how many quality levels there are, and levels count from 0: with
			// 4 levels the highest usable one is 3.
			entry->maxQuality = static_cast<int>(levels) - 1;
			highest = n;
			LOG_STREAM(LOG_KERNEL_RELEASE) << "\t" << n << " samples supported.\n";
		}
		else
		{
			entry->supported = false;
			entry->maxQuality = 0;
			// An unsupported choice drops to 2, not to the next lower supported count: with 8
			// configured and only 2 and 4 available, the result is 2.
			if (n == m_MultiSampling)
			{
				LOG_STREAM(LOG_MORVANDELL_ERROR)
				    << "\t" << n << " samples NOT supported, yet set as option. Changing to 2 samples.\n";
				m_MultiSampling = 2;
			}
		}
	}
	// Catches what the loop cannot: with nothing supported, highest is 0 and multisampling is
	// turned off; a configured 20 matches no n and becomes the highest supported count.
	if (highest < m_MultiSampling)
		m_MultiSampling = highest;
}

CDevice* CGraphicsSettings::MakeProbeDevice(CDirect3D& direct3D, uint32_t probeAdapter, SDL_Window* probeWindow,
                                            SPresentParameters& parameters)
{
	// Tries hardware vertex processing first and software second, and keeps the one that worked in
	// m_VertexProcessing. The caller owns the returned device and must release it. If both fail,
	// the result is null and m_VertexProcessing stays unchanged.
	LOG_STREAM(LOG_KERNEL_RELEASE) << "Using Adapter [" << probeAdapter << "]:\n";
	CDevice* device = nullptr;
	if (!Failed(direct3D.CreateDevice(probeAdapter, D3DDEVTYPE_HAL, probeWindow, D3DCREATE_HARDWARE_VERTEXPROCESSING,
	                                  parameters, &device)))
	{
		LOG_STREAM(LOG_KERNEL_RELEASE) << "Succeeded to create a device [D3DCREATE_HARDWARE_VERTEXPROCESSING].\n";
		m_VertexProcessing = D3DCREATE_HARDWARE_VERTEXPROCESSING;
		return device;
	}
	LOG_STREAM(LOG_KERNEL_RELEASE)
	    << "Failed to create a device [D3DCREATE_HARDWARE_VERTEXPROCESSING]... trying software.\n";
	if (!Failed(direct3D.CreateDevice(probeAdapter, D3DDEVTYPE_HAL, probeWindow, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
	                                  parameters, &device)))
	{
		LOG_STREAM(LOG_KERNEL_RELEASE) << "Succeeded to create a device [D3DCREATE_SOFTWARE_VERTEXPROCESSING].\n";
		m_VertexProcessing = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
		return device;
	}
	return nullptr;
}

void CGraphicsSettings::ReadCapabilities(const SCaps& caps)
{
	m_HasHardwareTnL = (caps.devCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0;
	m_MaxAnisotropy = static_cast<int>(caps.maxAnisotropy);
	// Brings the setting into the range 0 to the device's maximum: 16 on a device that allows 8
	// becomes 8, and a device without anisotropic filtering forces 0.
	if (m_AnisotropicFiltering > m_MaxAnisotropy)
		m_AnisotropicFiltering = m_MaxAnisotropy;
	if (m_AnisotropicFiltering < 0)
		m_AnisotropicFiltering = 0;
	// Direct3D puts a marker in the upper 16 bits of a shader version and the version itself in
	// the lower: 0xFFFE0300 becomes 0x0300, major 3 in the high byte and minor 0 in the low one.
	// Without the mask the marker would spoil every comparison.
	m_VertexShaderVersion = static_cast<int>(caps.vertexShaderVersion & 0xFFFF);
	m_PixelShaderVersion = static_cast<int>(caps.pixelShaderVersion & 0xFFFF);
	// The amount was stored by DetectHardware before this call; it does not come from caps.
	LOG_STREAM(LOG_KERNEL_RELEASE) << "Video memory amount: " << m_VideoMemoryMB << "MB\n";
	if (m_HasHardwareTnL)
		LOG_STREAM(LOG_KERNEL_RELEASE) << "Support for T&L found.\n";
	else
		LOG_STREAM(LOG_KERNEL_RELEASE) << "No support for T&L!  This will have a huge impact on performance...\n";
	LOG_STREAM(LOG_KERNEL_RELEASE) << "MaxSimultaneousTextures: " << caps.maxSimultaneousTextures << "\n";
	LOG_STREAM(LOG_KERNEL_RELEASE) << "MaxVertexBlendMatrices: " << caps.maxVertexBlendMatrices << "\n";
	LOG_STREAM(LOG_KERNEL_RELEASE) << "MaxVertexBlendMatrixIndex: " << caps.maxVertexBlendMatrixIndex << "\n";
	LOG_STREAM(LOG_KERNEL_RELEASE) << "MaxSimultaneousTextures: " << caps.maxSimultaneousTextures << "\n";
	LOG_STREAM(LOG_KERNEL_RELEASE) << "MaxTextureBlendStages: " << caps.maxTextureBlendStages << "\n";
	if (m_MaxAnisotropy != 0)
	{
		LOG_STREAM(LOG_KERNEL_RELEASE) << "Support for Anisotropic filtering found.\n";
		LOG_STREAM(LOG_KERNEL_RELEASE) << "\tMax Anisotropic filtering: " << m_MaxAnisotropy << "\n";
		LOG_STREAM(LOG_KERNEL_RELEASE) << "\tAnisotropic filtering set to: " << m_AnisotropicFiltering << "\n";
	}
	else
		LOG_STREAM(LOG_KERNEL_RELEASE) << "Support for Anisotropic filtering  not found.\n";
	// Version 0 means no shader support. Otherwise the two bytes are printed apart, so 0x0201
	// appears as 2.1.
	if (m_VertexShaderVersion)
		LOG_STREAM(LOG_KERNEL_RELEASE) << "Vertex Shader version: " << (m_VertexShaderVersion >> 8) << "."
		                               << (m_VertexShaderVersion & 0xFF) << "\n";
	else
		LOG_STREAM(LOG_KERNEL_RELEASE) << "Vertex Shader not supported!\n";
	if (m_PixelShaderVersion)
		LOG_STREAM(LOG_KERNEL_RELEASE) << "Pixel Shader version: " << (m_PixelShaderVersion >> 8) << "."
		                               << (m_PixelShaderVersion & 0xFF) << "\n";
	else
		LOG_STREAM(LOG_KERNEL_RELEASE) << "Pixel Shader not supported!\n";
}

void CGraphicsSettings::EnumerateDisplayModes(CDirect3D& direct3D)
{
	// Only modes of adapter 0 in the X8R8G8B8 format are listed. m_DisplayModes is not cleared
	// first, so a second call would add the same refresh rates again.
	const uint32_t count = direct3D.GetAdapterModeCount(0, D3DFMT_X8R8G8B8);
	for (uint32_t i = 0; i < count; ++i)
	{
		SDisplayModeDx mode;
		if (Failed(direct3D.EnumAdapterModes(0, D3DFMT_X8R8G8B8, i, mode)))
			continue;
		// Keeps modes of at least 1024 by 768 at 50 Hz or more. All three limits must be met.
		if (mode.refreshRate <= 49 || mode.width <= 1023 || mode.height <= 767)
			continue;
		LOG_STREAM(LOG_KERNEL_RELEASE) << "Usable res: " << mode.width << " " << mode.height << " "
		                               << mode.refreshRate << "\n";
		AddDisplayMode(static_cast<int>(mode.width), static_cast<int>(mode.height),
		               static_cast<int>(mode.refreshRate));
	}
}

void CGraphicsSettings::AddDisplayMode(int width, int height, int refreshRate)
{
	// Modes are grouped by size, with the rates in the order they are reported: 1920x1080 at 60
	// and then at 144 gives one mode holding 60, 144. Each mode therefore has at least one rate.
	for (SDisplayMode& mode : m_DisplayModes)
	{
		if (mode.width == width && mode.height == height)
		{
			mode.refreshRates.push_back(refreshRate);
			return;
		}
	}
	m_DisplayModes.push_back(SDisplayMode{width, height, {refreshRate}});
}

const SDisplayMode* CGraphicsSettings::FindMode(int width, int height) const
{
	// The pointer leads into m_DisplayModes and is good only until the next AddDisplayMode, which
	// may move the elements.
	for (const SDisplayMode& mode : m_DisplayModes)
		if (mode.width == width && mode.height == height)
			return &mode;
	return nullptr;
}

std::pair<int, int> CGraphicsSettings::ChooseResolution(int width, int height, bool preferLowestRefresh)
{
	// Choosing a size also settles m_RefreshRate for that mode. The size itself is only returned;
	// m_Width and m_Height are not changed here.
	auto settle = [&](const SDisplayMode& mode) {
		if (preferLowestRefresh)
			PickLowestRefreshRate(mode);
		else
			PickClosestRefreshRate(mode);
		return std::make_pair(mode.width, mode.height);
	};
	if (const SDisplayMode* exact = FindMode(width, height))
		return settle(*exact);
	// The same height with the nearest width, else the same width with the nearest height.
	for (int pass = 0; pass < 2; ++pass)
	{
		// The second pass runs only if no mode has the wanted height. Asked for 1900x1080 with
		// 1920x1080 and 1680x1050 available, the first pass already settles on 1920x1080.
		const SDisplayMode* best = nullptr;
		int bestDistance = 1000;
		for (const SDisplayMode& mode : m_DisplayModes)
		{
			if (pass == 0 ? mode.height != height : mode.width != width)
				continue;
			const int distance = pass == 0 ? std::abs(mode.width - width) : std::abs(mode.height - height);
			// The first matching mode is taken at any distance, and later ones must be strictly
			// nearer, so of two equally near modes the earlier one stays.
			if (!best || distance < bestDistance)
			{
				// Distances of 1000 or more are never better than the first mode.
				if (best && distance >= 1000)
					continue;
				best = &mode;
				bestDistance = distance;
			}
		}
		if (best)
			return settle(*best);
	}
	// Reached when no mode shares either the height or the width, which includes an empty list.
	// The requested size is returned as it came, and the refresh rate is left alone.
	LOG_STREAM(LOG_MORVANDELL_ERROR) << "The resolution \"" << width << "x" << height
	                                 << "\" (or something similar) isn't supported by your screen. Please change "
	                                    "resolution in settings.txt.\n";
	return {width, height};
}

void CGraphicsSettings::SettleRefreshRate()
{
	// A rate of 0 stands for not chosen. It is replaced by the first rate listed for the current
	// size, which need not be the highest, or by 60 if the size is not in the list.
	if (m_RefreshRate != 0)
		return;
	const SDisplayMode* mode = FindMode(m_Width, m_Height);
	m_RefreshRate = mode && !mode->refreshRates.empty() ? mode->refreshRates.front() : 60;
}

void CGraphicsSettings::PickClosestRefreshRate(const SDisplayMode& mode)
{
	// A rate of 0 is left for SettleRefreshRate to decide.
	if (m_RefreshRate == 0)
		return;
	int best = m_RefreshRate;
	int bestDistance = 100000;
	for (int rate : mode.refreshRates)
	{
		// With 75 wanted and 60, 144, 70 on offer the distances are 15, 69 and 5, so 70 is chosen.
		// On a tie the rate listed first stays, and an empty list leaves the setting unchanged.
		const int distance = std::abs(rate - m_RefreshRate);
		if (distance < bestDistance)
		{
			best = rate;
			bestDistance = distance;
		}
	}
	m_RefreshRate = best;
}

void CGraphicsSettings::PickLowestRefreshRate(const SDisplayMode& mode)
{
	// Replaces the configured rate without regard to its value: 144, 75 gives 75. The start value
	// of 1000 doubles as the sign that no rate was found, and then 60 is used.
	int lowest = 1000;
	for (int rate : mode.refreshRates)
		if (rate < lowest)
			lowest = rate;
	m_RefreshRate = lowest < 1000 ? lowest : 60;
}
