// The border strip in the quad record: kept as one piece per border pixel when the strip
// has the builder's pattern, raw otherwise, and read back to the same vertices and indices
// either way; a record whose pieces do not add up is refused.

#include "terrainfixturemap.h"

#include "graphics/primitivescontainer.h"
#include "terrain/provincemanager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
using TerrainTest::CFixtureMap;

// Land a (1) and b (2) with a diagonal border between them, c (3) below both, and a sea
// (4) on the right: straight, diagonal and corner pixels in the strip.
MapTest::SMapSpec PieceMap()
{
	MapTest::SMapSpec spec = TerrainTest::DrawnMap(16, 12, [](int x, int y) {
		if (x >= 13)
			return 'd';
		if (y < 4)
			return 'c';
		return x < y ? 'a' : 'b';
	});
	spec.seaStarts = {4};
	return spec;
}

std::string Bytes(const CBuffer* buffer)
{
	return buffer ? std::string(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetSize()) : std::string();
}

struct SStrip
{
	std::string vertices;
	std::string indices;
};

SStrip StripOf(const SMapQuad& quad)
{
	return {std::string(reinterpret_cast<const char*>(quad.borderStrip.GetVertexBuffer()->GetData()),
	                    static_cast<size_t>(quad.borderStrip.GetVertexCount()) * 12),
	        Bytes(quad.borderStrip.GetIndexBuffer())};
}

void ExpectSameStrip(const SStrip& read, const SStrip& expected, const char* what)
{
	EXPECT_EQ(read.vertices, expected.vertices) << what;
	EXPECT_EQ(read.indices, expected.indices) << what;
}

// The record of quad 0 written, then read back into the quad; the parsed view kept.
CProvinceManager::SQuadRecordView RoundTrip(CProvinceManager& manager, std::string& record)
{
	record.clear();
	const size_t size = manager.WriteQuadRecord(0, record);
	CProvinceManager::SQuadRecordView view;
	EXPECT_TRUE(CProvinceManager::ParseQuadRecord(0, manager.GetQuad(0).provinces.size(),
	                                              reinterpret_cast<const uint8_t*>(record.data()), size, view));
	EXPECT_TRUE(manager.ReadQuadRecord(0, reinterpret_cast<const uint8_t*>(record.data()), size));
	return view;
}
} // namespace

TEST(QuadRecordBorder, TheBuiltStripIsKeptAsPiecesAndReadBackTheSameOnTheNextStart)
{
	CFixtureMap fixture(PieceMap());
	fixture.Build();
	CProvinceManager& manager = fixture.Manager();
	ASSERT_TRUE(manager.GetQuad(0).borderStrip.HasIndices());
	const SStrip built = StripOf(manager.GetQuad(0));
	ASSERT_FALSE(built.vertices.empty());

	std::string record;
	const CProvinceManager::SQuadRecordView view = RoundTrip(manager, record);
	ASSERT_NE(view.borderPieces, nullptr);
	EXPECT_EQ(view.borderIndices, nullptr);
	EXPECT_EQ(view.borderVertexBytes, static_cast<int32_t>(built.vertices.size()));
	EXPECT_EQ(view.borderIndexBytes, static_cast<int32_t>(built.indices.size()));
	// 13 bytes a pixel where the raw strip takes 12 a vertex and 2 an index.
	EXPECT_LT(view.borderPieceCount * 13, static_cast<int32_t>(built.vertices.size() + built.indices.size()) / 3);
	ExpectSameStrip(StripOf(manager.GetQuad(0)), built, "read back");
	fixture.Restart();
	ExpectSameStrip(StripOf(fixture.Manager().GetQuad(0)), built, "the next start");
}

TEST(QuadRecordBorder, AStripOfAnotherPatternIsKeptRaw)
{
	CFixtureMap fixture(PieceMap());
	fixture.Build();
	CProvinceManager& manager = fixture.Manager();
	SMapQuad& quad = manager.GetQuad(0);
	ASSERT_TRUE(quad.borderStrip.HasIndices());
	// One corner moved off its pixel's square: no piece gives it.
	auto* vertices = static_cast<uint8_t*>(quad.borderStrip.LockVertices());
	ASSERT_NE(vertices, nullptr);
	int16_t x = 0;
	std::memcpy(&x, vertices + 12, 2);
	x = static_cast<int16_t>(x + 3);
	std::memcpy(vertices + 12, &x, 2);
	quad.borderStrip.UnlockVertices();
	const SStrip changed = StripOf(quad);

	std::string record;
	const CProvinceManager::SQuadRecordView view = RoundTrip(manager, record);
	EXPECT_EQ(view.borderPieces, nullptr);
	EXPECT_NE(view.borderIndices, nullptr);
	ExpectSameStrip(StripOf(manager.GetQuad(0)), changed, "read back raw");
}

TEST(QuadRecordBorder, PiecesThatDoNotMakeTheirCountsAreRefused)
{
	CFixtureMap fixture(PieceMap());
	fixture.Build();
	CProvinceManager& manager = fixture.Manager();
	std::string record;
	const CProvinceManager::SQuadRecordView view = RoundTrip(manager, record);
	ASSERT_NE(view.borderPieces, nullptr);
	const size_t first = static_cast<size_t>(view.borderPieces - reinterpret_cast<const uint8_t*>(record.data()));
	const size_t provinces = manager.GetQuad(0).provinces.size();
	auto parses = [&](const std::string& bytes) {
		CProvinceManager::SQuadRecordView parsed;
		return CProvinceManager::ParseQuadRecord(0, provinces, reinterpret_cast<const uint8_t*>(bytes.data()),
		                                         bytes.size(), parsed);
	};
	ASSERT_TRUE(parses(record));
	struct SDamage
	{
		const char* what;
		size_t at;
		char value;
	};
	// The form and counts stand before the pieces: form at -16, vertices at -12, indices at -8.
	const SDamage damages[] = {
	    {"an order past the five", first + 4, 5},
	    {"another order: other counts", first + 4, static_cast<char>(record[first + 4] == 0 ? 1 : 0)},
	    {"a vertex count one more", first - 12, static_cast<char>(record[first - 12] + 1)},
	    {"an index count one less", first - 8, static_cast<char>(record[first - 8] - 1)},
	    {"an unknown form", first - 16, 2},
	    {"a corner past the packed range", first + 1, 0x7f},
	};
	for (const SDamage& damage : damages)
	{
		std::string broken = record;
		broken[damage.at] = damage.value;
		EXPECT_FALSE(parses(broken)) << damage.what;
	}
}
