#pragma once
// The log as a test reads it: the engine's capture (a collecting sink installed for the
// object's lifetime, the previous sink put back after) with the views the tests ask for:
// every line with its category, the texts of one category, and lines that hold a text.

#include "log/logsinks.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

class CCapturedLog : public CLogCapture
{
public:
	struct SLine
	{
		uint32_t m_Category;
		std::string m_Text;
	};

	// Every line logged so far, in order.
	std::vector<SLine> Lines() const
	{
		std::vector<SLine> lines;
		for (const SLogRecord& record : GetRecords())
			lines.push_back({record.category, record.text.GetStdString()});
		return lines;
	}
	// The texts logged on one category, in order.
	std::vector<std::string> Lines(uint32_t category) const
	{
		std::vector<std::string> texts;
		for (const SLogRecord& record : GetRecords())
			if (record.category == category)
				texts.push_back(record.text.GetStdString());
		return texts;
	}
	// How many lines of the category hold the text.
	int Count(uint32_t category, const std::string& text) const
	{
		const std::vector<std::string> texts = Lines(category);
		return static_cast<int>(std::count_if(texts.begin(), texts.end(), [&](const std::string& line) {
			return line.find(text) != std::string::npos;
		}));
	}
	bool Has(uint32_t category, const std::string& text) const { return Count(category, text) > 0; }
	// Forgets what was logged so far.
	void Clear() { GetSink().Clear(); }
};
