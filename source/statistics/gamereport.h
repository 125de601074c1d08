#pragma once
// The game report: what the game looks like in numbers, for every game year and for the
// whole game, in plain text tables, per country and in total. It is written from what
// the game state holds (each country's game record, CCountryGameRecord, with its yearly
// marks, and the countries as they stand), so it costs nothing while nobody asks for it;
// the headless run writes it with --report FILE.

#include "core/string.h"

#include <vector>

class CCountry;
class CKyvDate;

// The report of the game whose countries are given, as it stands on the date now.
CString FormatGameReport(const std::vector<CCountry*>& countries, const CKyvDate& now);
