#pragma once
// The start-up step that builds the countries: the definition lists that a country
// refers to (positions, laws, governments, ideologies, technology categories, sub-unit
// types, graphical cultures), then the country list and the country colours, all from
// the common data folder (the mod's where the directory settings say so). A file that
// cannot be opened throws its CFileException (the start cannot go on without it); an
// empty file and reading errors inside a file are reported and loading goes on. A
// country's own file that cannot be opened is reported by the country list, which
// goes on without that country's details.

#include "core/string.h"

// Logs "Country Definitions Initialized", "Countries Initialized" and
// "Country Colors Initialized" in the setup category. commonFolder, when given, is
// the folder to read from instead of the directory settings' (tools and tests).
void LoadCountryData(const CString& commonFolder = CString());

// The whole country database as "--list-countries" prints it (not a list text of the
// game screens): "countries: N" (the null country included),
// then one line per index: index, tag, name, adjective and colour 1 as r,g,b (0..255).
CString FormatCountryDatabase();
