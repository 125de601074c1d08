// The key-frame animation of one model of 100 frames of 1,000 vertices: reading its text
// form, and reading its binary cache as a load does it (the text's stamp checked against
// the one the cache records; the text is not hashed). Target: the cache load at most 5 ms.

#include "objects/vertexanimation.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
constexpr int KEYFRAME_BENCH_FRAMES = 100;
constexpr int VERTICES = 1000;

// A folder with the model's text file, made once for the process.
class CKeyFrameModel
{
public:
	CKeyFrameModel()
	{
		char pattern[] = "/tmp/zorv-bench-keyframes-XXXXXX";
		if (::mkdtemp(pattern))
			m_Folder = pattern;
		std::ofstream out(m_Folder + "/model.wuka");
		out << "speed = 10\ntextureFile = \"gfx/model.tga\"\n";
		for (int f = 0; f < KEYFRAME_BENCH_FRAMES; ++f)
		{
			out << "frame = {\n\tnoOfTriangles = " << VERTICES / 3 << "\n\tnoOfVertices = " << VERTICES
			    << "\n\tindices = { ";
			for (int i = 0; i < VERTICES / 3 * 3; ++i)
				out << i << ' ';
			out << "}\n\tvertices = { ";
			for (int v = 0; v < VERTICES; ++v)
				out << v * 0.01f << ' ' << f * 0.1f << ' ' << v * -0.02f << " 0 0 1 0 " << v * 0.001f << ' '
				    << f * 0.01f << ' ';
			out << "}\n\tlocatorname = \"gun\"\n\tlocatormatrix = { 1 0 0 0 0 1 0 0 0 0 1 0 " << f << " 2 0 1 }\n}\n";
		}
		out.close();
		// A data file is older than its cache: its recorded digest stands.
		std::error_code ignored;
		const std::filesystem::path path(Text());
		std::filesystem::last_write_time(path, std::filesystem::last_write_time(path, ignored) - std::chrono::hours(1),
		                                 ignored);
	}
	~CKeyFrameModel()
	{
		std::error_code ignored;
		std::filesystem::remove_all(m_Folder, ignored);
	}
	std::string Text() const { return m_Folder + "/model.wuka"; }

private:
	std::string m_Folder = "/tmp";
};

CKeyFrameModel& Model()
{
	static CKeyFrameModel model;
	return model;
}

void BM_KeyFrameTextParse(benchmark::State& state)
{
	const CString text(Model().Text().c_str());
	const CString cache = CVertexAnimation::GetCachePath(text);
	for (auto _ : state)
	{
		// Without a cache every load reads the text (and writes the cache).
		state.PauseTiming();
		std::remove(cache.GetCharPtr());
		state.ResumeTiming();
		CVertexAnimation animation;
		if (animation.Load(text) != CVertexAnimation::SOURCE_TEXT || animation.GetFrameCount() != KEYFRAME_BENCH_FRAMES)
			state.SkipWithError("the text was not read");
		benchmark::DoNotOptimize(animation.GetFrameCount());
	}
}
BENCHMARK(BM_KeyFrameTextParse)->Unit(benchmark::kMillisecond);

void BM_KeyFrameCacheLoad(benchmark::State& state)
{
	const CString text(Model().Text().c_str());
	CVertexAnimation first;
	first.Load(text);
	for (auto _ : state)
	{
		CVertexAnimation animation;
		if (animation.Load(text) != CVertexAnimation::SOURCE_CACHE || animation.GetFrameCount() != KEYFRAME_BENCH_FRAMES ||
		    animation.HashedText())
			state.SkipWithError("the cache was not read by its stamp");
		benchmark::DoNotOptimize(animation.GetFrameCount());
	}
}
BENCHMARK(BM_KeyFrameCacheLoad)->Unit(benchmark::kMillisecond);
} // namespace
