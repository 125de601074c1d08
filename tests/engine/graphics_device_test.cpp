/*
 * Drives the graphics object through its device front on a null back end, which keeps a frame
 * buffer in memory, so results are read as pixels, state values, log text and files. A test first
 * changes the settings or the profile, then calls MakeGraphics, because the device is created from
 * both. Later calls go through m_pGraphics or straight to its device, and the test reads back what
 * they left. The drawing tests at the end use mesh parts and objects that write their names into a
 * shared list, so that the order of drawing can be compared as text.
 */
#include "core/exception.h"
#include "graphics/bitmap.h"
#include "graphics/dxnames.h"
#include "files/discfile.h"
#include "graphics/effect.h"
#include "graphics/effecthandler.h"
#include "objects/objecttype.h"
#include "log/logsinks.h"

#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{
// Binary mode keeps line ends as they are on disk, so a comparison is byte for byte. A file that
// cannot be opened gives an empty string rather than an error, so a caller that compares two files
// must also check for some content.
std::string ReadText(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	std::ostringstream text;
	text << file.rdbuf();
	return text.str();
}
} // namespace

// The empty class only gives these tests a suite name of their own; m_Settings, m_pGraphics,
// MakeGraphics and Backend come from the base.
class GfxDeviceNull : public CNullGraphicsTest
{
};

TEST_F(GfxDeviceNull, MultisamplingFollowsVideoMemoryAndSupport)
{
	struct SCase
	{
		int wanted;
		int width;
		int height;
		uint64_t memory;
		const char* line;
		uint32_t type;
	};
	// Wishes of 0 and 1 both mean no multisampling, and the present parameters then hold 0, not 1.
	// The two cases of 8 samples at 1920 x 1200 differ in memory alone: 64000000 turns
	// multisampling off, 100000000 still allows 2.
	const SCase cases[] = {
	    {4, 1024, 768, 128000000, "Using multisampling: 4", 4},
	    {8, 1920, 1200, 64000000, "Multisampling disabled because your graphics card doesn't have enough memory.", 0},
	    {0, 1024, 768, 128000000, "Not using multisampling.", 0},
	    {1, 1024, 768, 128000000, "Not using multisampling.", 0},
	    // Only 2 samples fit the memory: lowered.
	    {8, 1920, 1200, 100000000, "Multisampling level was lowered because your graphics card doesn't have enough memory.", 2},
	};
	for (const SCase& entry : cases)
	{
		// A new capture for each case: the cases for 0 and 1 expect the same line, so a shared one
		// would let the second pass on the text of the first.
		CLogCapture log;
		m_Settings.SetMultiSampling(entry.wanted);
		MakeGraphics(MakeProfile(entry.memory), false, entry.width, entry.height);
		EXPECT_TRUE(log.Contains(entry.line)) << entry.wanted << ": " << log.GetAllText();
		EXPECT_EQ(m_pGraphics->GetPresentParameters().multiSampleType, entry.type) << entry.wanted;
		EXPECT_TRUE(log.Contains("Direct3D Created"));
		// The text stops at "Resolution=" because the size changes from case to case.
		EXPECT_TRUE(log.Contains("Creating device with: D3DCREATE_HARDWARE_VERTEXPROCESSING\n\tFullscreen=no\n"
		                         "\tResolution="));
		EXPECT_TRUE(log.Contains("Done creating device.\n"));
		// Drops this case's graphics object before the next is made. GoogleTest calls TearDown
		// once more after the body, so it has to bear a second call with nothing left to drop.
		TearDown();
	}
}

TEST_F(GfxDeviceNull, AFullScreenDeviceThatFailsFallsBackToTheDesktop)
{
	SNullProfile profile = MakeProfile();
	profile.failFullScreen = true;
	CLogCapture log;
	// The fallback too is full screen: with no device at all the game stops.
	EXPECT_THROW(MakeGraphics(profile, true, 1280, 960), CException);
	// Two retries are logged before the exception leaves: the wish for 1280x960 gives way to the
	// desktop's 1920x1200, and then comes a last attempt.
	EXPECT_TRUE(log.Contains("Failed!  Trying desktop resolution: 1920x1200  and default refresh."));
	EXPECT_TRUE(log.Contains("Failed!  Trying desktop resolution and default refresh!"));
	// A creation that throws must not leave the global instance pointing at a half-made object.
	EXPECT_EQ(CGraphics::GetInstance(), nullptr);
}

TEST_F(GfxDeviceNull, AFullScreenDeviceTakesTheChosenModeAndRefreshRate)
{
	m_Settings.SetRefreshRate(70);
	CLogCapture log;
	MakeGraphics(MakeProfile(), true, 1024, 768);
	EXPECT_TRUE(log.Contains("\tFullscreen=yes\n\tRefreshRate=75\n\tResolution=1024x768\n"));
	EXPECT_EQ(m_pGraphics->GetResolution(), std::make_pair(1024, 768));
	// The rate in use is written back: the wish was 70, the device runs at 75, and the settings
	// now say 75 as the log does.
	EXPECT_EQ(m_Settings.GetRefreshRate(), 75);
}

TEST_F(GfxDeviceNull, AWindowNeedsNoDisplayModeOfItsSizeWhileItFitsTheDesktop)
{
	// A screen of 1280 x 1024 that offers that mode alone.
	SNullProfile profile = MakeProfile();
	profile.modes = {{1280, 1024, 60, D3DFMT_X8R8G8B8}};
	// The desktop size is the limit for windows: 1024x768 fits into 1280x1024 without a mode of
	// its own, while 1600x1200 exceeds it both ways.
	profile.desktop = {1280, 1024, 60, D3DFMT_X8R8G8B8};
	const char* unsupported = "\"1024x768\" (or something similar) isn't supported by your screen";
	{
		CLogCapture log;
		MakeGraphics(profile, false, 1024, 768);
		EXPECT_FALSE(log.Contains(unsupported)) << log.GetAllText();
		EXPECT_TRUE(log.Contains("\tFullscreen=no\n\tResolution=1024x768\n"));
		TearDown();
	}
	{
		// Full screen needs the mode.
		CLogCapture log;
		MakeGraphics(profile, true, 1024, 768);
		EXPECT_TRUE(log.Contains(unsupported)) << log.GetAllText();
		TearDown();
	}
	{
		// So does a window larger than the desktop.
		CLogCapture log;
		MakeGraphics(profile, false, 1600, 1200);
		EXPECT_TRUE(log.Contains("\"1600x1200\" (or something similar) isn't supported by your screen"));
	}
}

TEST_F(GfxDeviceNull, TheRenderStateDumpMatchesTheGoldenFile)
{
	MakeGraphics(MakeProfile());
	// DumpRenderStates writes to a relative path, so the working folder is switched to a scratch
	// one first and the dump does not land among the sources.
	CScratchWorkingFolder folder;
	m_pGraphics->SetDefaultRenderStates();
	// With every bit set the value shows how numbers are printed: as signed ones, so the dump says
	// -1 and not 4294967295.
	m_pGraphics->GetDevice()->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFFu);
	m_pGraphics->DumpRenderStates(true);
	const std::string dump = ReadText("d3d_states.txt");
	EXPECT_EQ(dump, ReadText(GraphicsFixture("d3d_states.txt")));
	// A search from the end limited to position 0 finds a match only at the very start. It also
	// fails for an empty dump, which two unreadable files would otherwise pass as equal.
	EXPECT_EQ(dump.rfind("D3DRS_ZENABLE:\t\t1\n", 0), 0u);
	EXPECT_NE(dump.find("D3DRS_AMBIENT:\t\t-1\n"), std::string::npos);
	EXPECT_EQ(dump.find("D3DRS_ENABLEADAPTIVETESSELLATION"), std::string::npos);
	int samplerLines = 0;
	int stageLines = 0;
	std::istringstream lines(dump);
	for (std::string line; std::getline(lines, line);)
	{
		samplerLines += line.rfind("D3DSAMP_", 0) == 0;
		// The name has to begin at the second character, after a single-character stage, as in "0
		// D3DTSS_COLOROP". The comparison gives 0 or 1, which is added to the count.
		stageLines += line.find(" D3DTSS_") == 1;
	}
	EXPECT_EQ(samplerLines, 13);
	EXPECT_EQ(stageLines, 9);
}

TEST_F(GfxDeviceNull, GammaRampsFollowTheFactor)
{
	MakeGraphics(MakeProfile());
	SGammaRamp ramp;
	m_pGraphics->SetGamma(0.0f);
	m_pGraphics->GetDevice()->GetGammaRamp(0, ramp);
	// A factor of 0 does not give a black ramp: the top entry is a tenth of 65535, cut down to
	// 6553.
	EXPECT_EQ(ramp.red[255], 6553);
	EXPECT_EQ(ramp.blue[255], 6553);
	m_pGraphics->SetGamma(2.5f);
	m_pGraphics->GetDevice()->GetGammaRamp(0, ramp);
	// The numbers fit a factor held at 1.9 instead of 2.5: 65535 * 1.9 is cut to 124516, and
	// 124516 * 134 / 255 gives 65431. Entry 135 would be 65920, so from there on the ramp stays at
	// 65535 instead of wrapping round in 16 bits.
	EXPECT_EQ(ramp.green[134], 65431);
	for (int i = 135; i < 256; ++i)
		EXPECT_EQ(ramp.red[i], 65535) << i;
	m_pGraphics->SetGamma(1.0f);
	m_pGraphics->GetDevice()->GetGammaRamp(0, ramp);
	// Factor 1 is the straight ramp: 257 * 255 is exactly 65535.
	for (int i = 0; i < 256; ++i)
		EXPECT_EQ(ramp.red[i], 257 * i) << i;
}

TEST_F(GfxDeviceNull, ClearsFillTheViewportAndTheScissorRectangleOnly)
{
	MakeGraphics(MakeProfile());
	CDevice* device = m_pGraphics->GetDevice();
	m_pGraphics->BeginScene(false);
	m_pGraphics->ClearToColor(255, 0, 0);
	// Covers columns 10 to 109 and rows 20 to 69, so (109, 69) is its last pixel and (110, 69)
	// keeps the red.
	device->SetViewport(SViewport{10, 20, 100, 50, 0.0f, 1.0f});
	device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0);
	device->SetRenderState(D3DRS_SCISSORTESTENABLE, 1);
	// The rectangle reaches far below the viewport, but a clear fills only what both share: (55,
	// 30) turns blue, while (55, 70), one row under the viewport, stays red.
	device->SetScissorRect(SRect{50, 0, 60, 1000});
	device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0);
	m_pGraphics->EndScene();
	const std::vector<uint32_t>& pixels = Backend().GetFramebuffer();
	// Reads through the reference, not a copy, so the same lambda sees the second scene's clear
	// further down. Rows are 1024 pixels wide.
	auto at = [&](int x, int y) { return pixels[size_t(y) * 1024 + size_t(x)]; };
	EXPECT_EQ(at(0, 0), 0xFFFF0000u);
	EXPECT_EQ(at(10, 20), 0xFF00FF00u);
	EXPECT_EQ(at(109, 69), 0xFF00FF00u);
	EXPECT_EQ(at(110, 69), 0xFFFF0000u);
	EXPECT_EQ(at(55, 30), 0xFF0000FFu);
	EXPECT_EQ(at(55, 70), 0xFFFF0000u);
	// A clear of the whole buffer after them leaves nothing of them, read either way.
	m_pGraphics->BeginScene(false);
	// Scissor test and viewport are device state that outlives the scene; without both resets the
	// next clear would again fill only the small rectangle.
	device->SetRenderState(D3DRS_SCISSORTESTENABLE, 0);
	device->SetViewport(SViewport{0, 0, 1024, 768, 0.0f, 1.0f});
	device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF101010u, 1.0f, 0);
	m_pGraphics->EndScene();
	std::vector<uint32_t> read;
	Backend().ReadBackBuffer(read);
	EXPECT_EQ(std::count(read.begin(), read.end(), 0xFF101010u), 1024 * 768);
	EXPECT_EQ(at(55, 30), 0xFF101010u);
	// Depth without a depth buffer, or rectangles without their count, are refused.
	EXPECT_EQ(device->Clear(1, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3DERR_INVALIDCALL);
}

TEST_F(GfxDeviceNull, PresentCountsFramesAndSkipsWhileTheDeviceIsLost)
{
	MakeGraphics(MakeProfile());
	// Only the difference is checked, so presents made while the device was created do not matter.
	const uint32_t before = Backend().GetPresentCount();
	m_pGraphics->BeginScene(true);
	m_pGraphics->EndScene();
	EXPECT_EQ(m_pGraphics->Present(), D3D_OK);
	m_pGraphics->GetDevice()->SimulateDeviceLoss(5);
	EXPECT_EQ(m_pGraphics->Present(), D3DERR_DEVICELOST);
	EXPECT_FALSE(m_pGraphics->IsDeviceReady());
	// The loss is reported once. The next call answers D3D_OK although the device is still not
	// ready and nothing is shown.
	EXPECT_EQ(m_pGraphics->Present(), D3D_OK);
	// The frame count goes up with every Present call, three here, while the back end saw only the
	// first.
	EXPECT_EQ(m_pGraphics->GetFrameCount(), 3);
	EXPECT_EQ(Backend().GetPresentCount(), before + 1);
}

TEST_F(GfxDeviceNull, PutPixelWritesInsideTheBackBufferAndClipsOutside)
{
	MakeGraphics(MakeProfile());
	// Four points lie one step beyond an edge, one for each side. Without clipping, (1024, 0)
	// would land on index 1024, which is pixel (0, 1); the count of 1 below rules that out.
	const std::pair<int, int> points[] = {{-1, 0}, {0, -1}, {1024, 0}, {0, 768}, {5, 7}};
	for (const auto& [x, y] : points)
		m_pGraphics->PutPixel(0xFF123456u, x, y);
	const std::vector<uint32_t>& pixels = Backend().GetFramebuffer();
	EXPECT_EQ(pixels[7 * 1024 + 5], 0xFF123456u);
	EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0xFF123456u), 1);
}

TEST_F(GfxDeviceNull, PresetsSetTheStagesAndTheAmbientColourIsRedGreenBlueAlpha)
{
	MakeGraphics(MakeProfile());
	CDevice* device = m_pGraphics->GetDevice();
	uint32_t value = 0;
	m_pGraphics->SetColorFactor(0x80FF0000u, false, false, false);
	device->GetTextureStageState(0, D3DTSS_COLOROP, &value);
	EXPECT_EQ(value, D3DTOP_ADD);
	device->GetTextureStageState(0, D3DTSS_COLORARG2, &value);
	EXPECT_EQ(value, D3DTA_TFACTOR);
	m_pGraphics->SetColorFactor(0x80FF0000u, true, true, false);
	device->GetTextureStageState(1, D3DTSS_COLOROP, &value);
	EXPECT_EQ(value, D3DTOP_MODULATE);
	m_pGraphics->ResetColorFactor();
	device->GetRenderState(D3DRS_TEXTUREFACTOR, &value);
	// Opaque white is the neutral factor: modulating by it changes nothing. The second stage,
	// switched on by the call before, has to be off again too.
	EXPECT_EQ(value, 0xFFFFFFFFu);
	device->GetTextureStageState(1, D3DTSS_COLOROP, &value);
	EXPECT_EQ(value, D3DTOP_DISABLE);

	m_pGraphics->SetAmbientColor(0.1f, 0.2f, 0.3f, 0.4f);
	EXPECT_EQ(m_pGraphics->GetAmbientColor()[1], 0.2f);
	EXPECT_EQ(m_pGraphics->GetAmbientColor()[2], 0.3f);

	m_pGraphics->SetWireframe(true);
	// Wireframe is a setting of the graphics object, so restoring the default states must apply it
	// again rather than go back to solid filling.
	m_pGraphics->SetDefaultRenderStates();
	device->GetRenderState(D3DRS_FILLMODE, &value);
	EXPECT_EQ(value, D3DFILL_WIREFRAME);

	m_pGraphics->SetFog(0xFF808080u, D3DFOG_LINEAR, true, 0.5f, 10.0f, 100.0f);
	device->GetRenderState(D3DRS_FOGEND, &value);
	// Direct3D takes float states as their raw bits in a 32-bit integer: 100.0f is stored as
	// 0x42C80000, not as 100.
	EXPECT_EQ(value, __builtin_bit_cast(uint32_t, 100.0f));
	device->GetRenderState(D3DRS_RANGEFOGENABLE, &value);
	EXPECT_EQ(value, 1u);
}

TEST_F(GfxDeviceNull, AScreenshotIsABitmapOfTheBackBufferAndAFailedOneIsLogged)
{
	MakeGraphics(MakeProfile());
	CScratchWorkingFolder folder;
	m_pGraphics->BeginScene(false);
	m_pGraphics->ClearToColor(0x20, 0x30, 0x40);
	m_pGraphics->EndScene();
	m_pGraphics->Present();
	CSurface* backBuffer = nullptr;
	m_pGraphics->GetDevice()->GetBackBuffer(0, 0, 0, &backBuffer);
	// GetBackBuffer has added a reference for this test. SaveScreenshot must give back any it
	// takes, so the count is the same before and after; the test's own goes with SafeRelease.
	const uint32_t references = backBuffer->GetReferenceCount();
	EXPECT_TRUE(m_pGraphics->SaveScreenshot("shot.bmp"));
	EXPECT_EQ(backBuffer->GetReferenceCount(), references);
	SafeRelease(backBuffer);
	CDiscFile file("shot.bmp", CFile::MODE_BINARY, false);
	CBitmap bitmap(file);
	EXPECT_EQ(bitmap.GetWidth(), 1024);
	EXPECT_EQ(bitmap.GetHeight(), 768);
	// The bitmap's pixel is 0xRRGGBB without alpha, so the clear colour 0x20, 0x30, 0x40 reads as
	// 0x203040.
	EXPECT_EQ(bitmap.GetPixel(512, 300), 0x203040u);

	CLogCapture log;
	// A folder of that name keeps the file from being opened for writing, which forces the failure
	// without touching access rights.
	std::filesystem::create_directory("blocked.bmp");
	EXPECT_FALSE(m_pGraphics->SaveScreenshot("blocked.bmp"));
	EXPECT_TRUE(log.Contains("Failed taking screenshot: blocked.bmp"));
}

TEST_F(GfxDeviceNull, OneScriptOfCallsIsAnsweredTheSameByTheFrontAlways)
{
	// State is kept by the front: every Get answers what the last Set gave.
	MakeGraphics(MakeProfile());
	CDevice* device = m_pGraphics->GetDevice();
	EXPECT_EQ(device->SetRenderState(184, 1), D3DERR_INVALIDCALL);
	EXPECT_EQ(device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA), D3D_OK);
	EXPECT_EQ(device->SetSamplerState(3, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP), D3D_OK);
	// Texture stages run from 0 to 7, so 8 is the first one refused.
	EXPECT_EQ(device->SetTextureStageState(8, D3DTSS_COLOROP, D3DTOP_ADD), D3DERR_INVALIDCALL);
	const CMatrix4x4 moved = CMatrix4x4::Translation(1, 2, 3);
	EXPECT_EQ(device->SetTransform(D3DTS_WORLDMATRIX(2), moved), D3D_OK);
	uint32_t value = 0;
	device->GetRenderState(D3DRS_SRCBLEND, &value);
	EXPECT_EQ(value, D3DBLEND_SRCALPHA);
	device->GetSamplerState(3, D3DSAMP_ADDRESSU, &value);
	EXPECT_EQ(value, D3DTADDRESS_CLAMP);
	CMatrix4x4 read;
	device->GetTransform(D3DTS_WORLDMATRIX(2), read);
	EXPECT_EQ(read, moved);
	// A viewport of 2000 columns does not fit the target of 1024 and is refused.
	EXPECT_EQ(device->SetViewport(SViewport{0, 0, 2000, 10, 0.0f, 1.0f}), D3DERR_INVALIDCALL);
}

namespace
{
// A mesh part that records its draws.
class CRecordingPart : public CMeshMaterial
{
public:
	// The list is held by reference and shared with the other parts and objects of a test, so it
	// must outlive them all.
	CRecordingPart(std::vector<std::string>& log, std::string name, int index, int slot)
	    : m_Log(log), m_Name(std::move(name)), m_Index(index), m_Slot(slot)
	{
	}
	int GetIndex() const override { return m_Index; }
	int GetTextureSlot() const override { return m_Slot; }
	int GetEffectId() const override { return -1; }
	void DrawSubset() override { m_Log.push_back(m_Name); }

private:
	std::vector<std::string>& m_Log;
	std::string m_Name;
	int m_Index;
	int m_Slot;
};

// Stands for a scene object of either kind: with parts it is drawn through them, without parts it
// draws itself and records "self" and its name.
class CRecordingObject : public CGraphicalObject
{
public:
	CRecordingObject(std::vector<std::string>& log, std::string name) : m_Log(log), m_Name(std::move(name)) {}
	// Null, not an empty list, tells the renderer that there are no parts and leads it to
	// RenderSecondary.
	const std::vector<CMeshMaterial*>* GetMeshParts() const override { return m_Parts.empty() ? nullptr : &m_Parts; }
	bool IsAlphaBlended() const override { return m_Alpha; }
	void RenderSecondary(CGraphics&, bool) override { m_Log.push_back("self " + m_Name); }
	// Borrowed pointers: the test's own vector of unique_ptr owns the parts.
	std::vector<CMeshMaterial*> m_Parts;
	bool m_Alpha = false;

private:
	std::vector<std::string>& m_Log;
	std::string m_Name;
};
} // namespace

TEST_F(GfxDeviceNull, SceneObjectsDrawByTextureSlotThenAlphaThenDepthless)
{
	MakeGraphics(MakeProfile());
	std::vector<std::string> log;
	std::vector<std::unique_ptr<CRecordingPart>> parts;
	// Creates a part and registers it with the graphics object, which gets a bare pointer. The
	// index is taken before the push, so it equals the part's place in parts: 0 for "B slot 5", 1
	// for "C slot 2".
	auto part = [&](const std::string& name, int slot) {
		parts.push_back(std::make_unique<CRecordingPart>(log, name, int(parts.size()), slot));
		m_pGraphics->GetMeshShaders().push_back(parts.back().get());
		return parts.back().get();
	};
	CRecordingObject self(log, "A"), five(log, "B"), two(log, "C"), alpha(log, "D"), both(log, "E"), depthless(log, "F"),
	    hidden(log, "H"), untextured(log, "G");
	five.m_Parts = {part("B slot 5", 5)};
	two.m_Parts = {part("C slot 2", 2), part("C slot 5", 5)};
	alpha.m_Parts = {part("D alpha", 1)};
	alpha.m_Alpha = true;
	both.m_Parts = {part("E alpha and depthless", 1)};
	both.m_Alpha = true;
	both.SetSecondFlag(true);
	depthless.m_Parts = {part("F depthless", 1)};
	depthless.SetSecondFlag(true);
	hidden.m_Parts = {part("H hidden", 1)};
	hidden.m_Alpha = true;
	hidden.Hide();
	untextured.m_Parts = {part("G untextured", -1)};
	untextured.SetMatrix(CMatrix4x4::Translation(7, 8, 9));
	CScene scene;
	// The order here is mixed on purpose. E stands before D and keeps that place among the blended
	// objects, although D's part has the lower index; B stands before C, and at slot 5 their parts
	// keep that order.
	scene.GetObjects() = {&both, &self, &five, &depthless, &two, &alpha, &hidden, &untextured};

	const CMatrix4x4 view = CMatrix4x4::Translation(0, 0, 10);
	const CMatrix4x4 projection = CMatrix4x4::OrthoRH(1024, 768, 0, 1);
	m_pGraphics->RenderObjects(scene, view, projection, nullptr, false);
	// A draws itself at once, then the opaque parts follow by rising slot, with -1 for no texture
	// first. Blended objects come next and depthless ones last; E is both and goes with the
	// blended ones. H is hidden and leaves no entry.
	EXPECT_EQ(log, (std::vector<std::string>{"self A", "G untextured", "C slot 2", "B slot 5", "C slot 5", "E alpha and depthless",
	                                         "D alpha", "F depthless"}));

	// With an effect: the projection, and each object's world times the view.
	const int id = m_pGraphics->GetEffectHandler().LoadEffect(GraphicsFixture("fx/scene.fx").c_str(), "scene",
	                                                         m_pGraphics->GetDevice());
	CEffect* effect = m_pGraphics->GetEffectHandler().GetEffect(id);
	ASSERT_NE(effect, nullptr);
	scene.GetObjects() = {&untextured};
	m_pGraphics->RenderObjects(scene, view, projection, effect, false);
	CMatrix4x4 read;
	effect->GetMatrix(effect->GetParameterByName(0, "ProjectionMatrix"), read);
	EXPECT_EQ(read, projection);
	effect->GetMatrix(effect->GetParameterByName(0, "WorldViewMatrix"), read);
	// The object at (7, 8, 9) under a view that moves by 10 along z ends at 9 + 10 = 19. The
	// device's own world transform stays the plain object matrix.
	EXPECT_EQ(read, CMatrix4x4::Translation(7, 8, 19));
	m_pGraphics->GetDevice()->GetTransform(D3DTS_WORLD, read);
	EXPECT_EQ(read, CMatrix4x4::Translation(7, 8, 9));
	// The graphics object outlives this body, while parts dies with it; clearing the list keeps it
	// from holding pointers to deleted parts.
	m_pGraphics->GetMeshShaders().clear();
}

namespace
{
// An object whose own drawing draws another scene through the graphics object.
class CNestingObject : public CGraphicalObject
{
public:
	CNestingObject(std::vector<std::string>& log, CScene& inner) : m_Log(log), m_Inner(inner) {}
	void RenderSecondary(CGraphics& graphics, bool pass) override
	{
		m_Log.push_back("inner begins");
		// Enters RenderObjects again while the outer call is still going through its objects, so
		// whatever that call has gathered so far must survive this one.
		graphics.RenderObjects(m_Inner, CMatrix4x4::Identity(), CMatrix4x4::Identity(), nullptr, pass);
		m_Log.push_back("inner ends");
	}

private:
	std::vector<std::string>& m_Log;
	CScene& m_Inner;
};
} // namespace

// The lists RenderObjects keeps between calls: a scene drawn from inside another one's
// drawing keeps its own, and a second call draws exactly what the first did.
TEST_F(GfxDeviceNull, SceneObjectsDrawnFromInsideASceneKeepTheirOwnOrder)
{
	MakeGraphics(MakeProfile());
	std::vector<std::string> log;
	std::vector<std::unique_ptr<CRecordingPart>> parts;
	auto part = [&](const std::string& name, int slot) {
		parts.push_back(std::make_unique<CRecordingPart>(log, name, int(parts.size()), slot));
		m_pGraphics->GetMeshShaders().push_back(parts.back().get());
		return parts.back().get();
	};
	CRecordingObject innerHigh(log, "I"), innerLow(log, "J"), innerAlpha(log, "K"), outerHigh(log, "O"),
	    outerLow(log, "P"), outerAlpha(log, "Q");
	innerHigh.m_Parts = {part("I slot 9", 9)};
	innerLow.m_Parts = {part("J slot 1", 1)};
	innerAlpha.m_Parts = {part("K alpha", 3)};
	innerAlpha.m_Alpha = true;
	outerHigh.m_Parts = {part("O slot 8", 8)};
	outerLow.m_Parts = {part("P slot 0", 0)};
	outerAlpha.m_Parts = {part("Q alpha", 3)};
	outerAlpha.m_Alpha = true;
	CScene inner;
	inner.GetObjects() = {&innerAlpha, &innerHigh, &innerLow};
	CNestingObject nesting(log, inner);
	CScene outer;
	// The nesting object stands in the middle on purpose: Q and O are already met when the inner
	// scene is drawn, P comes after it.
	outer.GetObjects() = {&outerAlpha, &outerHigh, &nesting, &outerLow};
	const std::vector<std::string> expected = {"inner begins", "J slot 1", "I slot 9", "K alpha", "inner ends",
	                                           "P slot 0",     "O slot 8", "Q alpha"};
	// The second round starts with the lists the first one left: leftovers would show up as parts
	// drawn twice.
	for (int call = 0; call < 2; ++call)
	{
		log.clear();
		m_pGraphics->RenderObjects(outer, CMatrix4x4::Identity(), CMatrix4x4::Identity(), nullptr, false);
		EXPECT_EQ(log, expected) << "call " << call;
	}
	m_pGraphics->GetMeshShaders().clear();
}
