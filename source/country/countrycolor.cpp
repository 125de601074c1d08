// The cost of the influence a country exerts, and the colour save of the console: the
// country's map colour written back into its country file.
//
// The colour save replaces only the file's top-level "color = { ... }" statement, so
// that "color2", nested colours and comments stay as they are. It writes the new text to
// a temporary file beside the original, reads it back to check it, and only then renames
// it over the original: a failure at any step leaves the original file untouched.

#include "country/country.h"

#include "country/countrytag.h"
#include "defs/defines.h"
#include "diplomacy/diplomacystatus.h"
#include "log/logstream.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>

namespace
{
bool IsNameChar(char c)
{
	return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.';
}

// The span of the top-level "color = { ... }" statement (from the key to its closing
// brace); false when the text has none. Comments ("#" to the end of the line) and quoted
// texts are skipped; "color" must be a whole word.
bool FindTopLevelColor(const std::string& text, size_t& begin, size_t& end)
{
	int depth = 0;
	size_t i = 0;
	while (i < text.size())
	{
		const char c = text[i];
		if (c == '#')
		{
			while (i < text.size() && text[i] != '\n')
				++i;
			continue;
		}
		if (c == '"')
		{
			++i;
			while (i < text.size() && text[i] != '"' && text[i] != '\n')
				++i;
			++i;
			continue;
		}
		if (c == '{')
		{
			++depth;
			++i;
			continue;
		}
		if (c == '}')
		{
			--depth;
			++i;
			continue;
		}
		if (!IsNameChar(c))
		{
			++i;
			continue;
		}
		const size_t wordBegin = i;
		while (i < text.size() && IsNameChar(text[i]))
			++i;
		if (depth != 0 || text.compare(wordBegin, i - wordBegin, "color") != 0)
			continue;
		size_t at = i;
		while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
			++at;
		if (at >= text.size() || text[at] != '=')
			continue;
		++at;
		while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
			++at;
		if (at >= text.size() || text[at] != '{')
			continue;
		const size_t close = text.find('}', at);
		if (close == std::string::npos)
			return false;
		begin = wordBegin;
		end = close + 1;
		return true;
	}
	return false;
}

bool ReadWholeFile(const std::string& path, std::string& text)
{
	std::ifstream file(path, std::ios::binary);
	if (!file)
		return false;
	text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
	return !file.bad();
}
}  // namespace

int CCountry::CalculateNumberOfActiveInfluences() const
{
	const CCountryDataBase& database = CCountryDataBase::GetInstance();
	int count = 0;
	for (int index = 0; index < database.GetCount(); ++index)
	{
		const CCountry* country = database.GetCountry(index);
		const CDiplomacyStatus* status = country != nullptr ? country->GetRelation(GetTag().GetIndex()) : nullptr;
		if (status != nullptr && status->IsBeingInfluenced())
			++count;
	}
	return count;
}

CFixedPoint CCountry::GetInfluenceUpkeep() const
{
	const CFixedPoint upkeep = CDefines::GetInstance()->GetDiplomacyValue(CDefines::INFLUENCE_UPKEEP);
	return CFixedPoint::FromRaw(static_cast<int32_t>(int64_t{CalculateNumberOfActiveInfluences()} * upkeep.GetRaw()));
}

bool CCountry::SaveColorToFile() const
{
	return SaveColorToFile(CCountryDataBase::GetInstance().GetCountryFileName(GetTag().GetIndex()));
}

bool CCountry::SaveColorToFile(const CString& path) const
{
	const std::string original = path.GetStdString();
	auto fail = [&](const char* why) {
		LOG_STREAM(LOG_ERROR) << "Cannot save the colour of " << GetTag().GetTag() << " to '" << original << "': " << why
		                      << "\n";
		return false;
	};
	if (original.empty())
		return fail("the country has no file");
	std::string text;
	if (!ReadWholeFile(original, text))
		return fail("the file cannot be read");

	const CColor& color = GetColor();
	std::ostringstream line;
	line << "color = {" << double(color.GetRed()) * 255 << " " << double(color.GetGreen()) * 255 << " "
	     << double(color.GetBlue()) * 255 << " }";
	size_t begin = 0;
	size_t end = 0;
	if (FindTopLevelColor(text, begin, end))
		text.replace(begin, end - begin, line.str());

	const std::string temporary = original + "_tmp";
	{
		std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
		if (file)
			file.write(text.data(), static_cast<std::streamsize>(text.size()));
		file.close();
		std::string written;
		if (!file || !ReadWholeFile(temporary, written) || written != text)
		{
			std::error_code ignored;
			std::filesystem::remove(temporary, ignored);
			return fail("the temporary file cannot be written");
		}
	}
	std::error_code error;
	std::filesystem::rename(temporary, original, error);
	if (error)
	{
		std::error_code ignored;
		std::filesystem::remove(temporary, ignored);
		return fail("the temporary file cannot replace it");
	}
	return true;
}
