/*
 * Drives the graphics object through device loss, reset and the reports that go with them, on the
 * null back end. A loss is simulated on the device, and HandleLostDevice is then polled as a frame
 * loop would do it; its answer says whether drawing may go on. Recorders and counting object types
 * note what reaches them and in which order, and a replaced sleep function notes the waits. The
 * remaining tests check references, refresh rate, memory figures and the phases in which object
 * types load.
 */
#include "graphics/effecthandler.h"
#include "log/logsinks.h"
#include "objects/objecttype.h"

#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Records the order in which the device's loss and reset reach it.
class CRecorder : public CLostDeviceInterface
{
public:
	// The list is held by reference and shared between recorders, which makes their relative order
	// visible. It must outlive them.
	CRecorder(std::vector<std::string>& calls, std::string name) : m_Calls(calls), m_Name(std::move(name)) {}
	void OnLostDevice() override { m_Calls.push_back("lost " + m_Name); }
	void OnResetDevice() override { m_Calls.push_back("reset " + m_Name); }

private:
	std::vector<std::string>& m_Calls;
	std::string m_Name;
};

// An object type that counts what the graphics object asks of it.
class CCountingType : public CObjectType
{
public:
	explicit CCountingType(const CString& name) : CObjectType(name) {}
	void OnLostDevice() override { ++m_Lost; }
	void OnResetDevice() override { ++m_Reset; }
	void ReleaseResources(CGraphics&) override { ++m_Released; }
	void CollectMaterials(std::vector<CMeshMaterial*>&) override { ++m_Collected; }
	int m_Lost = 0;
	int m_Reset = 0;
	int m_Released = 0;
	int m_Collected = 0;
};
} // namespace

class GfxLossReset : public CNullGraphicsTest
{
protected:
	void SetUp() override
	{
		// The replacement notes the requested milliseconds and returns at once, so a test can
		// check the wait without spending it. It is set before the graphics object is made.
		CGraphics::SetSleepFunction([this](int milliseconds) { m_Sleeps.push_back(milliseconds); });
		MakeGraphics(MakeProfile());
	}
	std::vector<int> m_Sleeps;
};

TEST_F(GfxLossReset, ALostDeviceWaitsOnceThenResetsInRegistrationOrder)
{
	std::vector<std::string> calls;
	CRecorder first(calls, "first");
	CRecorder second(calls, "second");
	CRecorder never(calls, "never");
	m_pGraphics->RegisterLostDeviceInterface(&first);
	m_pGraphics->RegisterLostDeviceInterface(&never);
	m_pGraphics->RegisterLostDeviceInterface(&second);
	// The recorder in the middle is taken out again, so the later list also shows that removal
	// leaves its neighbours in order. The second removal finds nothing and must do no harm.
	m_pGraphics->UnregisterLostDeviceInterface(&never);
	m_pGraphics->UnregisterLostDeviceInterface(&never);
	auto* type = new CCountingType("MapType");
	m_pGraphics->AddObjectType(type);
	// Clears the flag first, so that finding it set at the end proves that the reset of this test
	// set it.
	m_pGraphics->SetResetOccurred(false);

	EXPECT_TRUE(m_pGraphics->HandleLostDevice());
	m_pGraphics->GetDevice()->SimulateDeviceLoss(3);
	CLogCapture log;
	// The first poll waits a second; polls while the device stays lost do nothing.
	EXPECT_FALSE(m_pGraphics->HandleLostDevice());
	EXPECT_EQ(m_Sleeps, std::vector<int>{1000});
	EXPECT_FALSE(m_pGraphics->HandleLostDevice());
	EXPECT_TRUE(calls.empty());
	// Not reset yet: release, reset, restore.
	EXPECT_FALSE(m_pGraphics->HandleLostDevice());
	// Both "lost" calls come before the first "reset" call: everyone has to let go before the
	// device is reset, and nobody may rebuild before that. The poll that does this work still
	// answers false; the next one answers true.
	EXPECT_EQ(calls, (std::vector<std::string>{"lost first", "lost second", "reset first", "reset second"}));
	EXPECT_EQ(type->m_Lost, 1);
	EXPECT_EQ(type->m_Reset, 1);
	EXPECT_TRUE(m_pGraphics->HasResetOccurred());
	EXPECT_TRUE(log.Contains("Used video memory before alt tab: \n\t[Video Memory usage]\n"));
	EXPECT_TRUE(log.Contains("Used video memory after alt tab: "));
	EXPECT_TRUE(log.Contains("\tVolumeTexture  : 0 KB\n"));
	EXPECT_TRUE(m_pGraphics->HandleLostDevice());
	EXPECT_EQ(m_Sleeps.size(), 1u);
}

TEST_F(GfxLossReset, AResetFailsWhileADefaultPoolResourceIsAliveAndIsRetried)
{
	// A render target in the default pool has to be released before a Direct3D 9 device can be
	// reset, so holding this one makes the reset fail.
	CTexture* leaked = nullptr;
	ASSERT_EQ(m_pGraphics->GetDevice()->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
	                                                  D3DPOOL_DEFAULT, &leaked),
	          D3D_OK);
	CLogCapture log;
	m_pGraphics->Reset({1024, 768}, 75, false);
	// The code is printed as a signed number: D3DERR_INVALIDCALL is 0x8876086C, which reads as
	// -2005530516 in 32 bits.
	EXPECT_TRUE(log.Contains("Reset failed.  HRESULT: -2005530516   D3DERR_INVALIDCALL"));
	EXPECT_FALSE(log.Contains("Reset occurred."));
	// The device stays unusable for the frame loop until the protocol succeeds.
	m_pGraphics->GetDevice()->SimulateDeviceLoss(1);
	EXPECT_FALSE(m_pGraphics->HandleLostDevice());
	EXPECT_FALSE(m_pGraphics->HandleLostDevice());
	EXPECT_FALSE(m_pGraphics->HandleLostDevice());
	SafeRelease(leaked);
	// The first call drops the reference and leaves the pointer null, so the repeated call has
	// nothing to release.
	SafeRelease(leaked);
	// With the texture gone this poll can reset the device, yet it still answers false as the
	// resetting poll does. The next poll reports the device as usable.
	EXPECT_FALSE(m_pGraphics->HandleLostDevice());
	EXPECT_TRUE(m_pGraphics->HandleLostDevice());
}

// A reset lets go of what the device held bound, so a texture still set on a stage or
// a buffer still set as a stream is kept alive only by its owner.
TEST_F(GfxLossReset, AResetDropsTheDevicesReferencesToBoundResources)
{
	CDevice* device = m_pGraphics->GetDevice();
	CTexture* texture = nullptr;
	ASSERT_EQ(device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
	ASSERT_EQ(device->SetTexture(0, texture), D3D_OK);
	// One reference belongs to the test and one to the device, which holds the texture bound on
	// stage 0. After the reset the test's own is left and the stage is empty.
	ASSERT_EQ(texture->GetReferenceCount(), 2u);
	m_pGraphics->Reset({1024, 768}, 75, false);
	EXPECT_EQ(texture->GetReferenceCount(), 1u);
	CTexture* bound = nullptr;
	ASSERT_EQ(device->GetTexture(0, &bound), D3D_OK);
	EXPECT_EQ(bound, nullptr);
	SafeRelease(texture);
}

TEST_F(GfxLossReset, SwitchingToAWindowDropsTheRefreshRate)
{
	CLogCapture log;
	m_pGraphics->Reset({1024, 768}, 75, true);
	EXPECT_EQ(m_pGraphics->GetPresentParameters().fullScreenRefreshRateInHz, 75u);
	EXPECT_FALSE(m_pGraphics->GetPresentParameters().windowed);
	m_pGraphics->Reset({1024, 768}, 75, false);
	// A windowed Direct3D 9 device takes its refresh rate from the desktop and needs 0 here, so
	// the 75 passed in must not get through.
	EXPECT_EQ(m_pGraphics->GetPresentParameters().fullScreenRefreshRateInHz, 0u);
	EXPECT_TRUE(m_pGraphics->GetPresentParameters().windowed);
	EXPECT_TRUE(log.Contains("Reset occurred."));
	// A reset leaves the resolution as it was.
	EXPECT_EQ(m_pGraphics->GetResolution(), std::make_pair(1024, 768));
}

TEST_F(GfxLossReset, TheMemoryReportNeedsTheResourceQuery)
{
	// SetUp has already made a graphics object with the usual profile. It is taken down first so
	// that the one used here is created without the resource query.
	TearDown();
	SNullProfile profile = MakeProfile();
	profile.supportsResourceQuery = false;
	MakeGraphics(profile);
	EXPECT_EQ(m_pGraphics->GetVideoMemoryReport(),
	          CString("\n\tNeed to select debug runtime to be able to see used memory.\n"));
	EXPECT_EQ(m_pGraphics->GetManagedMemoryKB(), -1);
}

TEST_F(GfxLossReset, TheReportSumsTheRoundedKilobytesOfManagedResources)
{
	CTexture* texture = nullptr;
	CBuffer* buffer = nullptr;
	m_pGraphics->GetDevice()->CreateTexture(32, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
	m_pGraphics->GetDevice()->CreateVertexBuffer(3000, 0, 0, D3DPOOL_MANAGED, &buffer);
	const CString report = m_pGraphics->GetVideoMemoryReport();
	// The texture takes 32 * 32 * 4 = 4096 bytes, exactly 4 KB. The buffer's 3000 bytes are 2.9 KB
	// and count as 2, so the total is 6.
	EXPECT_NE(report.Find("\tTexture        : 4 KB\n"), -1) << report;
	EXPECT_NE(report.Find("\tVertexBuffer   : 2 KB\n"), -1) << report;
	EXPECT_NE(report.Find("\t          Total: 6 KB\n"), -1) << report;
	EXPECT_EQ(m_pGraphics->GetManagedMemoryKB(), 6);
	SafeRelease(texture);
	SafeRelease(buffer);
}

TEST_F(GfxLossReset, ObjectTypesLoadForTheirPhaseOnce)
{
	struct SCase
	{
		int typeLoad;
		int callLoad;
		bool loads;
	};
	// A type with load type 0 loads in whichever phase is asked for; with another value the phase
	// must match. Phase 0 is no wildcard on the caller's side: type 3 does not load for it.
	const SCase cases[] = {{0, 0, true}, {0, 3, true}, {1, 1, true}, {1, 3, false}, {3, 0, false}};
	for (const SCase& entry : cases)
	{
		CCountingType type("Counter");
		type.SetLoadType(entry.typeLoad);
		CGraphics& graphics = *m_pGraphics;
		EXPECT_EQ(type.LoadForPhase(graphics, entry.callLoad), entry.loads);
		// The second call loads nothing in either case: the type is already loaded or the phase
		// does not fit. Unloading mirrors this, and ReleaseResources runs once for a loaded type
		// and not at all for the others.
		EXPECT_FALSE(type.LoadForPhase(graphics, entry.callLoad));
		EXPECT_EQ(type.IsLoaded(), entry.loads);
		EXPECT_EQ(type.UnloadForPhase(graphics, entry.callLoad), entry.loads);
		EXPECT_EQ(type.m_Released, entry.loads ? 1 : 0);
		EXPECT_FALSE(type.UnloadForPhase(graphics, entry.callLoad));
	}
}
