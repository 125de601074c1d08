// The benchmark program's entry: runs the benchmarks selected on the command line as
// usual and ends with exit code 1 when any of them could not run its case (a missing
// tool, data folder or device), naming each with its reason, so that a benchmark that
// cannot run is never taken for one that ran.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
class CFailureRecordingReporter : public benchmark::ConsoleReporter
{
public:
	void ReportRuns(const std::vector<Run>& runs) override
	{
		for (const Run& run : runs)
			if (run.error_occurred)
				m_Failures.push_back(run.benchmark_name() + ": " + run.error_message);
		benchmark::ConsoleReporter::ReportRuns(runs);
	}

	const std::vector<std::string>& GetFailures() const { return m_Failures; }

private:
	std::vector<std::string> m_Failures;
};
}  // namespace

int main(int argc, char** argv)
{
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv))
		return 1;
	CFailureRecordingReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);
	benchmark::Shutdown();
	if (reporter.GetFailures().empty())
		return 0;
	std::fprintf(stderr, "%zu benchmark(s) could not run their case:\n", reporter.GetFailures().size());
	for (const std::string& failure : reporter.GetFailures())
		std::fprintf(stderr, "  %s\n", failure.c_str());
	return 1;
}
