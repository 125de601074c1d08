// The masked 3D flags over the null back end: the type's keys and quad, the shared
// effect, and a flag's draw.

#include "../../common/currentfolder.h"
#include "../graphics/testflagatlas.h"
#include "../terrain/terraintesthelpers.h"

#include "country/countrytag.h"
#include "graphics/cameraview.h"
#include "graphics/device.h"
#include "graphics/effect.h"
#include "graphics/nullbackend.h"
#include "graphics/texturehandler.h"
#include "markers/masked3dflag.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#ifndef ZORV_DATA
#define ZORV_DATA "data"
#endif

namespace
{
// The fatal handler is passed as a plain function pointer and can't carry state, so the text it
// receives is kept in this global. A test that reads it must clear it first.
CString g_FatalText;
void Masked3DFlagRecordFatal(const CString& text)
{
	g_FatalText = text;
}

class Masked3dFlagTest : public ::testing::Test
{
protected:
	// The order matters: the atlas texture is loaded through the graphics object, and the test
	// atlas wraps the loaded texture, so both follow Make().
	void SetUp() override
	{
		RegisterMasked3dFlagTypes();
		m_Graphics.Make();
		CTextureHandler& textures = m_Graphics.Get()->GetTextureHandler();
		m_AtlasSlot = textures.LoadTexture("gfx/interface/icon_flag.tga", true);
		m_pAtlas = std::make_unique<CTestFlagAtlas>(textures.GetTexture(m_AtlasSlot));
		m_Graphics.Get()->SetFlagAtlas(m_pAtlas.get());
		InitMasked3dFlagEffect(*m_Graphics.Get());
		m_Graphics.Get()->SetCurrentCameraView(&m_View);
		Backend().EnableDrawLog(true);
	}
	void TearDown() override
	{
		// The view and the atlas were handed over as raw pointers to fixture members, so they are
		// taken back while the graphics object still exists. Its Release() comes last because the
		// calls before it go through that object.
		m_Graphics.Get()->SetCurrentCameraView(nullptr);
		m_Graphics.Get()->SetFlagAtlas(nullptr);
		ReleaseMasked3dFlagEffect();
		m_Graphics.Get()->GetTextureHandler().ReleaseTexture(m_AtlasSlot);
		m_Graphics.Release();
	}
	CNullBackend& Backend() { return m_Graphics.Backend(); }
	CDevice& Device() { return *m_Graphics.Get()->GetDevice(); }
	// The type of a definition read from a file of the text, loaded.
	CMasked3dFlagType* Read(const char* text, const char* name)
	{
		const std::filesystem::path file = std::filesystem::temp_directory_path() / "zorv_masked3dflag_test.gfx";
		// The stream is a temporary, destroyed at the end of this statement, so the text is
		// flushed and the file closed before ReadDefinitionFile opens it.
		std::ofstream(file) << "objectTypes = { " << text << " }\n";
		m_Graphics.Get()->ReadDefinitionFile(file.c_str());
		std::filesystem::remove(file);
		// The cast gives null both for a name that was not found and for a type of another class.
		// Callers must check the result before using it.
		auto* type = dynamic_cast<CMasked3dFlagType*>(m_Graphics.Get()->FindObjectType(name));
		if (type)
			type->Load(*m_Graphics.Get());
		return type;
	}
	void Draw(CMasked3dFlag& flag)
	{
		// Clearing first means the log afterwards holds this draw alone, so tests can compare its
		// whole size.
		Backend().ClearDrawLog();
		Device().BeginScene();
		flag.Render(*m_Graphics.Get(), Device(), CMatrix4x4::Translation(5.0f, 0.5f, 7.0f), 0.0f);
		Device().EndScene();
	}

	// Declared before the graphics, so it is constructed first and destroyed after them; the
	// texture paths in these tests are relative.
	CCurrentFolder m_Folder{ZORV_DATA};
	TerrainTest::CNullGraphics m_Graphics;
	CCameraView m_View;
	int m_AtlasSlot = -1;
	std::unique_ptr<CTestFlagAtlas> m_pAtlas;
};

TEST_F(Masked3dFlagTest, TheTypeReadsItsKeysAndAQuadOfItsSize)
{
	CMasked3dFlagType* sample = Read("Masked3dFlag = { name = \"sized\" size = { x = 2.0 y = 1.0 } noOfFrames = 4 "
	                                 "textureFile1 = \"gfx/interface/flag3d_frames.tga\" "
	                                 "textureFile2 = \"gfx/interface/flag3d_mask.tga\" }",
	                                 "sized");
	ASSERT_NE(sample, nullptr);
	EXPECT_FLOAT_EQ(sample->GetWidth(), 2.0f);
	EXPECT_FLOAT_EQ(sample->GetHeight(), 1.0f);
	EXPECT_EQ(sample->GetFrameCount(), 4);
	EXPECT_GE(sample->GetMaskTexture(), 0);
	EXPECT_GE(sample->GetFrameTexture(), 0);
	EXPECT_EQ(sample->GetQuad().GetVertexCount(), 4);
	EXPECT_TRUE(sample->GetQuad().HasIndices());
	// Without "size" the quad is 4 x 3: (x, y, u, v) from the lower left, counter-clockwise.
	CMasked3dFlagType* plain = Read("Masked3dFlag = { name = \"plain\" }", "plain");
	ASSERT_NE(plain, nullptr);
	EXPECT_EQ(plain->GetFrameCount(), 1);
	CMasked3dFlagType::SVertex quad[4];
	CMasked3dFlagType::BuildQuad(plain->GetWidth(), plain->GetHeight(), quad);
	// The quad is centred on the origin, so 4 x 3 gives x from -2 to 2 and y from -1.5 to 1.5. The
	// v coordinate runs downwards: 1 at the bottom edge, 0 at the top.
	const float expected[4][4] = {{-2.0f, -1.5f, 0.0f, 1.0f}, {2.0f, -1.5f, 1.0f, 1.0f}, {2.0f, 1.5f, 1.0f, 0.0f},
	                              {-2.0f, 1.5f, 0.0f, 0.0f}};
	for (int i = 0; i < 4; ++i)
	{
		EXPECT_FLOAT_EQ(quad[i].x, expected[i][0]) << i;
		EXPECT_FLOAT_EQ(quad[i].y, expected[i][1]) << i;
		EXPECT_FLOAT_EQ(quad[i].u, expected[i][2]) << i;
		EXPECT_FLOAT_EQ(quad[i].v, expected[i][3]) << i;
	}
	// Both triangles share the diagonal between corners 0 (lower left) and 2 (upper right). The
	// list is compared in order, so even a reordering that covers the same quad fails here.
	EXPECT_EQ(std::vector<uint16_t>(CMasked3dFlagType::QUAD_INDICES, CMasked3dFlagType::QUAD_INDICES + 6),
	          (std::vector<uint16_t>{2, 0, 1, 0, 3, 2}));
}

TEST_F(Masked3dFlagTest, AFlagDrawsItsCellAndFrameThroughTheSharedEffect)
{
	ASSERT_NE(GetMasked3dFlagEffect().effect, nullptr);
	ASSERT_NE(GetMasked3dFlagEffect().declaration, nullptr);
	CMasked3dFlagType* type = Read("Masked3dFlag = { name = \"framed\" noOfFrames = 4 }", "framed");
	ASSERT_NE(type, nullptr);
	std::unique_ptr<CGraphicalObject> made(type->CreateInstance(*m_Graphics.Get()));
	auto* flag = dynamic_cast<CMasked3dFlag*>(made.get());
	ASSERT_NE(flag, nullptr);
	EXPECT_FLOAT_EQ(flag->HitTest(0.0f, 0.0f, CMatrix4x4::Identity(), CVector3{0.0f, 0.0f, 1.0f}, nullptr, false),
	                1000.0f);
	const CCountryTag germany = CCountryDataBase::GetInstance().FindTag("GER");
	flag->SetCountry(germany, germany.GetIndex());
	// Setting the country makes the flag ask the atlas for that index, and the test atlas records
	// each request.
	EXPECT_EQ(m_pAtlas->m_Asked.back(), germany.GetIndex());
	const float offset[4] = {4.0f, 8.0f, 0.25f, 0.5f};
	// A byte comparison works here because all four values are exact in binary floating point.
	EXPECT_EQ(std::memcmp(flag->GetFlagOffset(), offset, sizeof(offset)), 0);
	flag->SetFrame(3);
	// Both states start at 1 so that a draw which switched one off without restoring it would show
	// up in the checks below.
	Device().SetRenderState(D3DRS_ZENABLE, 1);
	Device().SetRenderState(D3DRS_ZWRITEENABLE, 1);
	Draw(*flag);
	ASSERT_EQ(Backend().GetDrawLog().size(), 1u);
	EXPECT_EQ(Backend().GetDrawLog()[0].technique, CString("Masked3dFlag"));
	EXPECT_EQ(Backend().GetDrawLog()[0].primitiveCount, 2u);
	// Frame 3 of 4 starts at three quarters; the place is the world matrix's translation.
	CEffect* effect = GetMasked3dFlagEffect().effect;
	CVector4 value;
	ASSERT_EQ(effect->GetVector(GetMasked3dFlagEffect().frameOffset, value), D3D_OK);
	// x is the width of one frame, 1 / 4 = 0.25, and y the start of the chosen one, 3 * 0.25 =
	// 0.75.
	EXPECT_FLOAT_EQ(value.x, 0.25f);
	EXPECT_FLOAT_EQ(value.y, 0.75f);
	// Despite the parameter's name, the values expected are the 5 and 7 of the translation that
	// Draw() passes.
	ASSERT_EQ(effect->GetVector(GetMasked3dFlagEffect().cameraPosition, value), D3D_OK);
	EXPECT_FLOAT_EQ(value.x, 5.0f);
	EXPECT_FLOAT_EQ(value.z, 7.0f);
	CTexture* atlas = nullptr;
	effect->GetTexture(GetMasked3dFlagEffect().flagTexture, &atlas);
	EXPECT_EQ(atlas, m_pAtlas->GetTexture());
	// The depth states are as they were.
	uint32_t depthTest = 0;
	uint32_t depthWrite = 0;
	Device().GetRenderState(D3DRS_ZENABLE, &depthTest);
	Device().GetRenderState(D3DRS_ZWRITEENABLE, &depthWrite);
	EXPECT_EQ(depthTest, 1u);
	EXPECT_EQ(depthWrite, 1u);
	// Without a camera view nothing is drawn.
	m_Graphics.Get()->SetCurrentCameraView(nullptr);
	Draw(*flag);
	EXPECT_TRUE(Backend().GetDrawLog().empty());
}

TEST_F(Masked3dFlagTest, AFailedDeclarationIsFatalWithItsText)
{
	// SetUp has already made the effect successfully, so this second Init must also leave no
	// earlier declaration behind.
	SetMasked3dFlagFatalHandler(&Masked3DFlagRecordFatal);
	SetMasked3dFlagDeclarationFails(true);
	g_FatalText = CString();
	InitMasked3dFlagEffect(*m_Graphics.Get());
	// TearDown does not reset the switch or the handler, so both are put back here; otherwise they
	// would still be set when the next test's SetUp makes the effect.
	SetMasked3dFlagDeclarationFails(false);
	SetMasked3dFlagFatalHandler(nullptr);
	EXPECT_EQ(g_FatalText, CString("CreateVertexDeclaration failed!! (FrontVertexDecl)"));
	EXPECT_EQ(GetMasked3dFlagEffect().declaration, nullptr);
}
} // namespace
