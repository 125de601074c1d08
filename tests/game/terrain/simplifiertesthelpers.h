#pragma once
// What the simplifier's tests share: the folder of the PLY fixtures and a text cut into its
// lines, for the dumps.

#include <sstream>
#include <string>
#include <vector>

#ifndef ZORV_FIXTURES
#define ZORV_FIXTURES "tests/fixtures"
#endif

inline const std::string SIMPLIFIER_PLY_FOLDER = std::string(ZORV_FIXTURES) + "/ply/";

inline std::vector<std::string> SplitDumpLines(const std::string& text)
{
	std::vector<std::string> lines;
	std::istringstream in(text);
	for (std::string line; std::getline(in, line);)
		lines.push_back(line);
	return lines;
}
