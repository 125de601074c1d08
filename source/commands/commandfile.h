#pragma once
// A file of dated commands in the command stream's text form, in the history files'
// dated-block style, for runs without a screen and for tests:
//
//     # comment
//     1936.1.1 = {
//         constructbuilding = { country = "GER" building = 2 id = { id = 1 type = 4713 } amount = 1 province = 14 }
//         change_investment = { country = "GER" data = { 0.3 0.5 0.1 0.05 0.05 } }
//     }
//     1936.1.5.12 = { ... }
//
// A three-part date is the first hour of that day, a fourth part gives the hour.

#include "core/string.h"
#include "text/kyvdate.h"

#include <memory>
#include <vector>

class CCommand;

struct SDatedCommand
{
	CKyvDate m_Date;
	std::unique_ptr<CCommand> m_pCommand;
};

// Reads the file's commands, in file order, through the command factory. A date key
// that is no date and a command keyword with no command are reported, each with the
// file and line, and their block is skipped whole; so are the reader's own reports.
// False, with the reason in the errors, when the file cannot be read.
bool ReadDatedCommandFile(const CString& path, std::vector<SDatedCommand>& commands, std::vector<CString>& errors);
