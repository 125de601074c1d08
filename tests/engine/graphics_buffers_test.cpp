// The primitives container and the geometry buffers of the graphics object, on the
// null back end (its draw log shows what reached the device).

#include "graphics/geometrybuffers.h"
#include "graphics/primitivescontainer.h"
#include "log/logstream.h"

#include "../common/logcapture.h"
#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class GfxFrameBuffers : public CNullGraphicsTest
{
protected:
	void SetUp() override
	{
		MakeGraphics(MakeProfile());
		// The tests below read what was drawn from this log, so it is switched on before any of
		// them draws.
		Backend().EnableDrawLog(true);
	}
	CDevice& Device() { return *m_pGraphics->GetDevice(); }
	static CVector3 NormalOf(const uint8_t* vertex)
	{
		CVector3 normal;
		// The normal follows the position's three 4-byte floats, hence offset 12; this holds only
		// for vertex formats that have a normal. Copying the bytes avoids reading floats through a
		// byte pointer of unknown alignment.
		std::memcpy(&normal, vertex + 12, 12);
		return normal;
	}
};

TEST_F(GfxFrameBuffers, IndicesGiveThePrimitiveCountOfTheType)
{
	struct SCase
	{
		int type;
		int primitives;
		EPrimitiveType drawn;
	};
	// Six indices make 6 / 3 = 2 triangles as a list but 6 - 2 = 4 as a strip or a fan, where each
	// index after the second adds one.
	for (const SCase& test : {SCase{0, 2, D3DPT_TRIANGLELIST}, SCase{1, 4, D3DPT_TRIANGLESTRIP},
	                          SCase{2, 4, D3DPT_TRIANGLEFAN}})
	{
		SCOPED_TRACE(test.type);
		CPrimitivesContainer container(true, test.type);
		// The 24 bytes are 12 for the position, 4 for the diffuse colour and 8 for one pair of
		// texture coordinates.
		container.CreateVertices(Device(), 6, 24, D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1, false, false);
		container.CreateIndices(Device(), 6, true);
		EXPECT_EQ(container.GetPrimitiveCount(), test.primitives);
		auto* indices = static_cast<uint16_t*>(container.LockIndices());
		ASSERT_NE(indices, nullptr);
		for (uint16_t i = 0; i < 6; ++i)
			indices[i] = i;
		container.UnlockIndices();
		// Emptied for each case, so the size of 1 checked below counts this draw alone.
		Backend().ClearDrawLog();
		Device().BeginScene();
		container.Draw(Device());
		Device().EndScene();
		ASSERT_EQ(Backend().GetDrawLog().size(), 1u);
		EXPECT_EQ(Backend().GetDrawLog()[0].primitiveType, test.drawn);
		EXPECT_EQ(Backend().GetDrawLog()[0].primitiveCount, uint32_t(test.primitives));
	}
	// Without indices: a list draws count / 3 triangles, a strip count - 2.
	CPrimitivesContainer list(true, 0), strip(false, 1);
	list.CreateVertices(Device(), 9, 12, D3DFVF_XYZ, false, false);
	strip.CreateVertices(Device(), 9, 12, D3DFVF_XYZ, true, false);
	Backend().ClearDrawLog();
	Device().BeginScene();
	list.Draw(Device());
	strip.Draw(Device());
	Device().EndScene();
	ASSERT_EQ(Backend().GetDrawLog().size(), 2u);
	EXPECT_EQ(Backend().GetDrawLog()[0].primitiveCount, 3u);
	EXPECT_EQ(Backend().GetDrawLog()[1].primitiveCount, 7u);
	// Released: empty again, drawing nothing, the managed flag and type kept.
	strip.Release();
	EXPECT_EQ(strip.GetVertexCount(), 0);
	// A container without vertices answers a lock with null, so callers have to check before
	// writing.
	EXPECT_EQ(strip.LockVertices(), nullptr);
	EXPECT_FALSE(strip.IsManaged());
	EXPECT_EQ(strip.GetPrimitiveType(), 1);
}

TEST_F(GfxFrameBuffers, FailedCreationsAreLoggedAndDrawNothing)
{
	struct SCase
	{
		bool managed;
		bool dynamic;
		// The complete list in its order, so a missing or an extra line fails the case as well.
		std::vector<std::string> lines;
	};
	const std::string error = "Error create vertices " + std::to_string(D3DERR_INVALIDCALL);
	const SCase cases[] = {
	    {true, true, {error + " 520 0 24 2", "managed", "dynamic" + std::to_string(D3DERR_INVALIDCALL) + "520"}},
	    {false, true, {error + " 520 0 24 2", "dynamic" + std::to_string(D3DERR_INVALIDCALL) + "520"}},
	    {true, false, {error + " 8 0 24 2", "managed"}},
	};
	for (const SCase& test : cases)
	{
		// One capture for each case, so that lines from an earlier case are not counted again.
		CCapturedLog log;
		CPrimitivesContainer container(test.managed, 0);
		// Asking for 0 vertices is what makes the creation fail.
		container.CreateVertices(Device(), 0, 24, D3DFVF_XYZ, test.dynamic, false);
		EXPECT_EQ(container.GetVertexCount(), 0);
		std::vector<std::string> lines;
		for (const std::string& line : log.Lines(LOG_MORVANDELL_ERROR))
			lines.push_back(line.substr(0, line.find('\n')));
		EXPECT_EQ(lines, test.lines);
		Backend().ClearDrawLog();
		container.Draw(Device());
		EXPECT_TRUE(Backend().GetDrawLog().empty());
	}
	// "shorts" only for 16-bit indices.
	for (bool shortIndices : {true, false})
	{
		CCapturedLog log;
		CPrimitivesContainer container(false, 0);
		container.CreateIndices(Device(), 0, shortIndices);
		EXPECT_FALSE(container.HasIndices());
		EXPECT_TRUE(log.Has(LOG_MORVANDELL_ERROR, "Error create indices 0"));
		EXPECT_EQ(log.Has(LOG_MORVANDELL_ERROR, "shorts"), shortIndices);
		EXPECT_FALSE(log.Has(LOG_MORVANDELL_ERROR, "managed"));
	}
}

TEST_F(GfxFrameBuffers, StripBuffersTakeTheirFormatFromWhatWasGiven)
{
	struct SCase
	{
		bool textured;
		bool coloured;
		uint32_t fvf;
		uint16_t stride;
	};
	// Position and normal are there in all three cases, 12 bytes each; colour adds 4 and texture
	// coordinates 8. That gives 36, 32 and 28 bytes, and in the format bits 0x52 + 0x100 = 0x152
	// with both.
	for (const SCase& test : {SCase{true, true, 0x152, 36}, SCase{true, false, 0x112, 32}, SCase{false, true, 0x52, 28}})
	{
		SStripBufferSource source;
		source.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
		if (test.textured)
			source.textureCoordinates = {{0, 0}, {1, 0}, {0, 1}};
		if (test.coloured)
			source.colors = {1, 2, 3};
		SStripBuffer* strip = m_pGraphics->CreateStripBuffer(source);
		ASSERT_NE(strip, nullptr);
		EXPECT_EQ(strip->fvf, test.fvf);
		EXPECT_EQ(strip->stride, test.stride);
		EXPECT_EQ(strip->vertexCount, 3);
		for (int i = 0; i < 3; ++i)
		{
			const CVector3 normal = NormalOf(strip->buffer->GetData() + i * strip->stride);
			EXPECT_EQ(normal.x + normal.y + normal.z, 3.0f);
		}
		// Release and delete are two steps: the first gives up what the record holds, the second
		// frees the record itself, which belongs to the caller.
		strip->Release();
		delete strip;
	}
	// Neither coordinates nor colours, or no positions: no record.
	CCapturedLog log;
	SStripBufferSource bare;
	bare.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
	EXPECT_EQ(m_pGraphics->CreateStripBuffer(bare), nullptr);
	SStripBufferSource empty;
	empty.colors = {1};
	EXPECT_EQ(m_pGraphics->CreateStripBuffer(empty), nullptr);
	EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "Error: "), 2);
}

TEST_F(GfxFrameBuffers, PolygonStripsHaveFaceNormalsAndGoByTag)
{
	const std::vector<CVector3> square = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
	m_pGraphics->AddPolygonStrip(square, 7, CMatrix4x4::Identity());
	m_pGraphics->AddPolygonStrip(square, 7, CMatrix4x4::Identity());
	m_pGraphics->AddPolygonStrip(square, 9, CMatrix4x4::Identity());
	ASSERT_EQ(m_pGraphics->GetPolygonStrips().size(), 3u);
	// A reference into the graphics object's list, so it is used only before strips are removed.
	const SPolygonStrip& strip = m_pGraphics->GetPolygonStrips()[0];
	EXPECT_EQ(strip.stride, 32);
	EXPECT_EQ(strip.fvf, 0x52u);
	for (int i = 0; i < 3; ++i)
	{
		// Vertices lie 32 bytes apart in this buffer, not the 28 that format 0x52 has in the strip
		// buffers above.
		const CVector3 normal = NormalOf(strip.buffer->GetData() + i * 32);
		EXPECT_EQ(std::make_tuple(normal.x, normal.y, normal.z), std::make_tuple(1.0f, 1.0f, 0.0f));
	}
	const CVector3 fourth = NormalOf(strip.buffer->GetData() + 3 * 32);
	// The square lies in the plane z = 0, so (0, 0, 1) is perpendicular to it.
	EXPECT_EQ(std::make_tuple(fourth.x, fourth.y, fourth.z), std::make_tuple(0.0f, 0.0f, 1.0f));
	// Drawn after the 2D tree, one strip each.
	Backend().ClearDrawLog();
	m_pGraphics->Render2d(true);
	EXPECT_EQ(Backend().GetDrawLog().size(), 3u);
	m_pGraphics->RemovePolygonStrips(8);
	EXPECT_EQ(m_pGraphics->GetPolygonStrips().size(), 3u);
	m_pGraphics->RemovePolygonStrips(7);
	// Removal takes every strip with the tag: two of the three had 7.
	ASSERT_EQ(m_pGraphics->GetPolygonStrips().size(), 1u);
	EXPECT_EQ(m_pGraphics->GetPolygonStrips()[0].tag, 9);
}

TEST_F(GfxFrameBuffers, AMeshBufferWithOnlyASecondTextureDrawsThatTexture)
{
	// Loaded first to learn its slot; the mesh buffer below must come back with the same slot for
	// the same file.
	const int second = m_pGraphics->LoadTexture(GraphicsFixture("checker.tga").c_str());
	ASSERT_GE(second, 0);
	const float pairs[3][2] = {{0, 0}, {1, 0}, {0, 1}};
	SMeshBufferSource source;
	source.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
	source.color = 0xFF804020u;
	source.secondTexture = GraphicsFixture("checker.tga").c_str();
	for (const auto& pair : pairs)
		source.textureRecords.push_back(SMeshTextureRecord{0, pair});
	SMeshBuffer* mesh = m_pGraphics->CreateMeshBuffer(source);
	ASSERT_NE(mesh, nullptr);
	EXPECT_EQ(mesh->fvf, 0x152u);
	EXPECT_EQ(mesh->stride, 36);
	// With no first texture the second one takes its place, which leaves secondSlot at -1, the
	// mark for no texture.
	EXPECT_EQ(mesh->firstSlot, second);
	EXPECT_EQ(mesh->secondSlot, -1);
	mesh->Release();
	delete mesh;
	// Without any texture name: colour only.
	source.secondTexture = CString();
	// The source still holds its three texture records; without a texture name they are ignored,
	// and the vertex shrinks from 36 to 28 bytes.
	mesh = m_pGraphics->CreateMeshBuffer(source);
	ASSERT_NE(mesh, nullptr);
	EXPECT_EQ(mesh->fvf, 0x52u);
	EXPECT_EQ(mesh->stride, 28);
	EXPECT_EQ(mesh->firstSlot, -1);
	mesh->Release();
	delete mesh;
}
} // namespace
