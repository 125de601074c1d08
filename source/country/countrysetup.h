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

// The steps of the start-up's database load that the country list needs, each reading
// from the common folder (commonFolder when given: tools and tests):
// the technologies' first phase (their categories), the sub-unit types, the
// technologies' second phase (the technologies themselves), the traits, and the
// countries (graphical cultures, the country list with each country's file, the
// colours and the factions' definitions).
void LoadTechnologyPhase1(const CString& commonFolder = CString());
void LoadSubUnitTypes(const CString& commonFolder = CString());
void LoadTechnologyPhase2(const CString& commonFolder = CString());
void LoadTraits(const CString& commonFolder = CString());
void LoadCountries(const CString& commonFolder = CString());

// Everything the countries are built from, without the map (queries, tools and tests):
// ideologies, the technologies' first phase, minister types, government positions,
// governments, sub-unit types, the technologies' second phase, laws, the countries and
// the occupation policies, with the start-up's "Initialized" lines for those steps.
void LoadCountryData(const CString& commonFolder = CString());
// The whole country database as "--list-countries" prints it (not a list text of the
// game screens): "countries: N" (the null country included),
// then one line per index: index, tag, name, adjective and colour 1 as r,g,b (0..255).
CString FormatCountryDatabase();
