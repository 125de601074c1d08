#pragma once
// Roman numerals for levels (a model's, a brigade's or a technology's level plus one).
// Only the numerals I, V, X and L are known: 1 to 89 come out in the usual notation,
// larger numbers with repeated L (90 is LXL, 100 is LL).

#include "core/string.h"

// True when every character is one of I, L, V and X (upper case); true for "".
bool IsRomanNumeral(const CString& text);
// The value of the leading numeral characters; 0 when the text does not start with one.
// "XIVa" is 14.
int RomanToInt(const CString& text);
// The numeral for n; empty for n of 0 or less.
CString IntToRoman(int n);
