// Every seed of the fuzz corpora (and every crash input kept there) read as a generic
// object tree: nothing breaks, and the tree written back reads back to the same bytes.

#include "../fuzz/generictree.h"

#include "../common/keywordtable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
std::vector<std::filesystem::path> CorpusFiles(const char* target)
{
	std::vector<std::filesystem::path> files;
	for (const auto& entry : std::filesystem::directory_iterator(std::string(ZORV_FIXTURES "/../fuzz/corpus/") + target))
		if (entry.is_regular_file())
			files.push_back(entry.path());
	std::sort(files.begin(), files.end());
	return files;
}

std::string Load(const std::filesystem::path& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void CheckCorpus(const char* target, bool binary)
{
	const auto files = CorpusFiles(target);
	ASSERT_FALSE(files.empty());
	for (const auto& path : files)
	{
		SCOPED_TRACE(path.filename().string());
		const std::string bytes = Load(path);
		CGenericNode tree;
		GenericTree::Read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), binary, tree);
		GenericTree::CheckStable(tree, false);
		if (binary)
			GenericTree::CheckStable(tree, true);
		ResetRunTimeKeywords();
	}
}
}  // namespace

// Each seed starts from the built-in keywords, and the last leaves none behind.
class RoundTripCorpus : public RunTimeKeywordTest
{
};

TEST_F(RoundTripCorpus, TextSeedsReadAndWriteStably)
{
	CheckCorpus("text_reader_fuzz", false);
}

TEST_F(RoundTripCorpus, BinarySeedsReadAndWriteStably)
{
	CheckCorpus("binary_reader_fuzz", true);
}
