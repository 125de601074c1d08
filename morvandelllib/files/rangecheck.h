#pragma once
// Keeps a size, count or coordinate read from a data file within what its use allows
// (a texture's size, the screen, a sensible maximum): a value outside [low, high] is
// reported with the file and line, as a reader error of the data ("Morvandell Error"),
// and answered clamped into the range.
//
//     m_Width = ClampToRange(reader, width, 0, MAX_SIZE);
//
// The value is named by the reader's current key, or by the name given.

class CReader;

int ClampToRange(CReader& reader, int value, int low, int high);
double ClampToRange(CReader& reader, const char* what, double value, double low, double high);
