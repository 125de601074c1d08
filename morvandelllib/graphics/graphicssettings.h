#pragma once
// CGraphicsSettings: the "graphics" block of settings.txt and what the hardware probe
// found out about the machine.
//
//     graphics=
//     {
//     size=
//     {
//     	x=1280
//     	y=1024
//     }
//
//     refreshrate=60
//     fullscreen=yes
//     shadows=no
//     shadowsize=2048
//     multi_sampling=0
//     anisotropic_filtering=0
//     gamma=50.000000
//     }
//
// "adapter" is written when not 0, "vsync" only when off, "debugmonitor" only when on
// (and "adapter" is 0). "firstRun", "anti_alias_geometry", "dynamic_lights",
// "userAnisotropy", "multisampling" and "anisotropicFiltering" are read and ignored.
// A resolution below 1024 x 768 is raised to it with a message; "shadowSize" is kept
// within 256 ... 4096 and rounded up to a power of two.
//
// DetectHardware probes the machine once at start-up, through the graphics device
// layer of the back end the program uses: adapters, multisampling, video memory,
// capabilities. It corrects "adapter", "multi_sampling" and "anisotropic_filtering".
// The graphics object then lists the display modes and picks the resolution.

#include "core/string.h"
#include "files/persistent.h"

#include <cstdint>
#include <utility>
#include <vector>

class CDevice;
class CDirect3D;
struct SCaps;
struct SPresentParameters;
struct SDL_Window;

struct SDisplayMode
{
	int width = 0;
	int height = 0;
	std::vector<int> refreshRates;
};

// Support of one sample count (2 ... 16) found by the probe: the count (also the
// device's multi-sample type), whether the adapter offers it and its highest quality.
struct SMultiSampleLevel
{
	int32_t sampleCount = 0;
	bool supported = false;
	int maxQuality = 0;
};

// The process-wide table for the sample count n (2 ... 16); null for other counts.
SMultiSampleLevel* GetMultiSampleSupport(int samples);
// The table's entry at the index (the count less 2), clamped to 0 ... 14.
const SMultiSampleLevel& GetMultiSampleLevelAt(int index);
// Marks every count unsupported (tests).
void ClearMultiSampleSupport();

class CGraphicsSettings : public CPersistent
{
public:
	static constexpr int32_t MIN_WIDTH = 1024;
	static constexpr int32_t MIN_HEIGHT = 768;

	CGraphicsSettings();

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

	// The probe through the back end the program uses (ResolveRenderer). False when no
	// device could be made: the message box has been shown and the game must end.
	// Throws CException("Couldn't create DirectDraw surface!") when no device layer
	// can be had at all.
	virtual bool DetectHardware();
	// The probe on a given device layer and probe window (null: none needed).
	bool DetectHardware(CDirect3D& direct3D, SDL_Window* probeWindow);
	// Lists the usable modes of adapter 0 (at least 1024 x 768 at 50 Hz).
	void EnumerateDisplayModes(CDirect3D& direct3D);
	void AddDisplayMode(int width, int height, int refreshRate);
	// The supported size nearest the request; also settles "refreshRate".
	std::pair<int, int> ChooseResolution(int width, int height, bool preferLowestRefresh);
	// A refresh rate of 0 becomes the matching mode's first rate, else 60.
	void SettleRefreshRate();
	void PickClosestRefreshRate(const SDisplayMode& mode);
	void PickLowestRefreshRate(const SDisplayMode& mode);

	void SetSize(int32_t width, int32_t height);
	std::pair<int32_t, int32_t> GetSize() const { return {m_Width, m_Height}; }
	int32_t GetWidth() const { return m_Width; }
	int32_t GetHeight() const { return m_Height; }
	void SetFullScreen(bool fullScreen) { m_FullScreen = fullScreen; }
	bool IsFullScreen() const { return m_FullScreen; }
	int GetRefreshRate() const { return m_RefreshRate; }
	void SetRefreshRate(int rate) { m_RefreshRate = rate; }
	int GetAdapter() const { return m_Adapter; }
	void SetAdapter(int adapter) { m_Adapter = adapter; }
	bool IsVsync() const { return m_Vsync; }
	void SetVsync(bool vsync) { m_Vsync = vsync; }
	bool IsDebugMonitor() const { return m_DebugMonitor; }
	int GetMultiSampling() const { return m_MultiSampling; }
	void SetMultiSampling(int samples) { m_MultiSampling = samples; }
	// The sample count when it is at least 2 and the adapter offers it, else 0 (off).
	int GetMultiSampleType() const;
	// The table's entry of the sample count (of 2 samples below 2, of 16 above 16).
	const SMultiSampleLevel& GetMultiSampleLevel() const;
	int GetAnisotropicFiltering() const { return m_AnisotropicFiltering; }
	void SetAnisotropicFiltering(int level) { m_AnisotropicFiltering = level; }
	bool HasShadows() const { return m_Shadows; }
	void SetShadows(bool shadows) { m_Shadows = shadows; }
	int GetShadowSize() const { return m_ShadowSize; }
	void SetShadowSize(int size) { m_ShadowSize = size; }
	float GetGamma() const { return m_Gamma; }
	void SetGamma(float gamma) { m_Gamma = gamma; }

	int GetVideoMemoryMB() const { return m_VideoMemoryMB; }
	void SetVideoMemoryMB(int megabytes) { m_VideoMemoryMB = megabytes; }
	const std::vector<SDisplayMode>& GetDisplayModes() const { return m_DisplayModes; }
	uint32_t GetVertexProcessing() const { return m_VertexProcessing; }
	bool HasHardwareTnL() const { return m_HasHardwareTnL; }
	void SetHardwareTnL(bool hardware) { m_HasHardwareTnL = hardware; }
	int GetMaxAnisotropy() const { return m_MaxAnisotropy; }
	int GetVertexShaderVersion() const { return m_VertexShaderVersion; }
	int GetPixelShaderVersion() const { return m_PixelShaderVersion; }
	bool SupportsInstancing() const { return m_SupportsInstancing; }

private:
	void RaiseToMinimum();
	void SettleShadowSize();
	// The phases of DetectHardware. Notes which sample counts the adapter supports and
	// lowers "multi_sampling" to what it has.
	void DetectMultiSampling(CDirect3D& direct3D, uint32_t probeAdapter);
	// The probe device, with hardware vertex processing else software (noted in
	// m_VertexProcessing); null when neither can be made.
	CDevice* MakeProbeDevice(CDirect3D& direct3D, uint32_t probeAdapter, SDL_Window* probeWindow,
	                         SPresentParameters& parameters);
	// Notes and logs what the capabilities say and keeps "anisotropic_filtering" within them.
	void ReadCapabilities(const SCaps& caps);
	const SDisplayMode* FindMode(int width, int height) const;

	int32_t m_Width = MIN_WIDTH;
	int32_t m_Height = MIN_HEIGHT;
	bool m_FullScreen = true;
	int m_RefreshRate = 60;
	int m_Adapter = 0;
	bool m_Vsync = true;
	bool m_DebugMonitor = false;
	int m_MultiSampling = 0;
	int m_AnisotropicFiltering = 0;
	bool m_Shadows = false;
	int m_ShadowSize = 2048;
	float m_Gamma = 50.0f;

	int m_VideoMemoryMB = 0;
	std::vector<SDisplayMode> m_DisplayModes;
	uint32_t m_VertexProcessing = 0x40;
	bool m_HasHardwareTnL = false;
	int m_MaxAnisotropy = 0;
	int m_VertexShaderVersion = 0;
	int m_PixelShaderVersion = 0;
	bool m_SupportsInstancing = false;
};
