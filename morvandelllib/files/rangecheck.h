#pragma once
// Keeps a size, count, coordinate, index or duration read from a data file within what
// its use allows (a texture's size, the screen, a sensible maximum): a value outside
// [low, high] is reported with the file and line, as a reader error of the data
// ("Morvandell Error"):
//
//     Error: out of range: size = 2147483647 (0 to 8192), clamped, file: interface/frontend.gfx line: 52
//
// and answered clamped into the range, or refused (the caller keeps what it had, or
// drops the entry) where no value of the range would stand for it.
//
//     m_Width = ClampToRange(reader, width, 0, MAX_SIZE);
//     if (IsInRange(reader, "province", id, 1, provinces - 1)) ...
//
// The value is named by the reader's current key, or by the name given. Readers that
// have no CReader (a font file, a table) give their file and line.

class CFixedPoint;
class CReader;

int ClampToRange(CReader& reader, int value, int low, int high);
int ClampToRange(CReader& reader, const char* what, int value, int low, int high);
double ClampToRange(CReader& reader, const char* what, double value, double low, double high);
double ClampToRange(const char* file, int line, const char* what, double value, double low, double high);

// Reads the point "{ x = i y = i }" of the current key with both values clamped into
// [low, high]; false when it was not read whole (the part read is kept, as ReadIntPoint
// keeps it).
bool ReadIntPointInRange(CReader& reader, int& x, int& y, int low, int high);

// Reads the fixed-point value of the current key clamped into [low, high]; false, and the
// value unchanged, when it was not read.
bool ReadFixedPointInRange(CReader& reader, CFixedPoint& value, double low, double high);
// The fixed-point value read from the current key's value token, clamped the same way.
CFixedPoint ClampFixedPointToRange(CReader& reader, CFixedPoint read, double low, double high);

// False, after the report, for a value outside [low, high].
bool IsInRange(CReader& reader, const char* what, double value, double low, double high);
bool IsInRange(const char* file, int line, const char* what, double value, double low, double high);

// Sensible bounds of the interface's numbers, for every reader of ".gfx" and ".gui" files:
// a size (of a box, a sprite, a window, a texture: at most a texture's largest side), a
// position (either way from what it is placed by), a border inside a box (either way),
// and a count of frames.
constexpr int MAX_INTERFACE_SIZE = 16384;
constexpr int MAX_INTERFACE_POSITION = 16384;
constexpr int MAX_INTERFACE_BORDER = 4096;
constexpr int MAX_INTERFACE_FRAMES = 0x7FFF;
