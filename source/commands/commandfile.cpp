/*
 * Turns a text file into a list of dated commands without checking or executing them. The outer
 * loop takes date keys, the inner one has the factory make a command for each keyword and the
 * reader fill it. A bad entry adds an error and reading goes on, so true means only that the file
 * could be opened.
 */
#include "commands/commandfile.h"

#include "files/lexer.h"
#include "files/reader.h"
#include "net/command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace
{
// "y.m.d" or "y.m.d.h", whole numbers only.
bool IsDateText(const CString& text)
{
	// "1936.1.5" ends with three parts and a digit; "1936..5" fails at the second dot, and
	// "1936.1." ends without a digit.
	int parts = 1;
	bool digit = false;
	for (const char* c = text.GetCharPtr(); *c != '\0'; ++c)
	{
		if (*c >= '0' && *c <= '9')
			digit = true;
		else if (*c == '.' && digit)
		{
			++parts;
			digit = false;
		}
		else
			return false;
	}
	return digit && (parts == 3 || parts == 4);
}

CString Where(const CReader& reader, const CString& path)
{
	return path + ":" + CString(reader.GetLineNumber()) + ": ";
}
}  // namespace

bool ReadDatedCommandFile(const CString& path, std::vector<SDatedCommand>& commands, std::vector<CString>& errors)
{
	FILE* file = std::fopen(path.GetCharPtr(), "rb");
	if (file == nullptr)
	{
		errors.push_back(path + ": cannot read the command file: " + std::strerror(errno));
		return false;
	}
	// This handle only proved that the file opens; the lexer gets the path.
	std::fclose(file);
	CReader reader(std::make_unique<CTextLexer>(path), path);
	CCommandFactory factory;
	while (reader.ReadNext())
	{
		const CString dateText = reader.GetKey().GetString();
		if (!IsDateText(dateText))
		{
			errors.push_back(Where(reader, path) + "'" + dateText + "' is no date (year.month.day or year.month.day.hour)");
			reader.SkipBlock();
			continue;
		}
		CKyvDate date;
		date.Parse(dateText);
		if (!reader.EnterBlock())
		{
			errors.push_back(Where(reader, path) + "the date " + dateText + " needs a block of commands");
			continue;
		}
		while (reader.ReadNextInBlock())
		{
			const CString keyword = reader.GetKey().GetString();
			CPersistent* object = factory.Create(reader, reader.GetKey().GetId());
			if (object == nullptr)
			{
				errors.push_back(Where(reader, path) + "unknown command '" + keyword + "'");
				reader.SkipBlock();
				continue;
			}
			auto* command = static_cast<CCommand*>(object);
			reader.ReadObject(*command);
			// From here the list owns the command.
			commands.push_back({date, std::unique_ptr<CCommand>(command)});
		}
	}
	// The reader's own reports come last, so the errors are not in line order.
	for (const CReaderError& error : reader.GetErrors())
		errors.push_back(path + ": " + error.Format());
	return true;
}
