/*
 * Turns the command line into one settings record and supplies the usage text. The parser walks
 * the arguments once from left to right, then checks the words that allow only certain values. It
 * prints nothing and does not throw on bad input: a problem is left as text in m_Error, which the
 * caller must test before using the other fields.
 */
#include "options.h"

#include <cstdlib>

const char* MetaserverUsage()
{
	return "usage: metaserver [--workdir DIR] [--settings FILE] [--backend sqlite|postgresql]\n"
	       "                  [--database NAME|CONNINFO] [--listen ADDRESS] [--port N] [--hash-cost N]\n"
	       "                  [--no-legacy-passwords] [--init-db]\n"
	       "                  [--add-user NAME [--type normal|staff|admin]] [--set-password NAME]\n"
	       "--add-user and --set-password read the password from the standard input.\n";
}

SMetaserverCommandLine ParseMetaserverCommandLine(const std::vector<std::string>& arguments)
{
	SMetaserverCommandLine line;
	for (size_t i = 0; i < arguments.size(); ++i)
	{
		const std::string& option = arguments[i];
		// Moves the loop's own index, so call it once per option that takes a value. With "--port
		// 1638" at 0 and 1, i becomes 1 here and the loop goes on at 2. A following word is taken
		// even if it starts with dashes.
		const auto value = [&]() -> std::string {
			if (i + 1 >= arguments.size())
			{
				line.m_Error = option + " needs a value";
				return {};
			}
			return arguments[++i];
		};
		if (option == "--help" || option == "-h")
			line.m_Help = true;
		else if (option == "--workdir")
			line.m_WorkDir = value();
		else if (option == "--settings")
			line.m_Settings = value();
		else if (option == "--backend")
			line.m_Backend = value();
		else if (option == "--database")
			line.m_Database = value();
		else if (option == "--listen")
			line.m_Listen = value();
		else if (option == "--port" || option == "--hash-cost")
		{
			const std::string text = value();
			char* end = nullptr;
			const long number = std::strtol(text.c_str(), &end, 10);
			const long limit = option == "--port" ? 65535 : 11;
			// strtol also ends at the terminator for an empty text, hence the separate test. "80x"
			// stops at the x, and an overflowing number comes back as the largest or smallest
			// long, outside the range.
			if (text.empty() || *end != '\0' || number < 0 || number > limit)
				line.m_Error = option + " takes a number from 0 to " + std::to_string(limit);
			else if (option == "--port")
				line.m_Port = static_cast<int>(number);
			else
				line.m_HashCost = static_cast<int>(number);
		}
		else if (option == "--init-db")
			line.m_InitDb = true;
		else if (option == "--add-user")
			line.m_AddUser = value();
		else if (option == "--type")
			line.m_UserType = value();
		else if (option == "--set-password")
			line.m_SetPassword = value();
		else if (option == "--no-legacy-passwords")
			line.m_NoLegacyPasswords = true;
		else
			line.m_Error = "unknown option " + option;
		if (!line.m_Error.empty())
			break;
	}
	// Checked after the loop, so an earlier error keeps its message.
	if (line.m_Error.empty() && line.m_Backend != "sqlite" && line.m_Backend != "postgresql")
		line.m_Error = "--backend is sqlite or postgresql";
	if (line.m_Error.empty() && line.m_UserType != "normal" && line.m_UserType != "staff" &&
	    line.m_UserType != "admin")
		line.m_Error = "--type is normal, staff or admin";
	return line;
}
