/*
 * Turns orientation names into anchor offsets and gives types their default reading, which takes
 * the name and skips other values.
 */
#include "gui/guitype.h"

#include "core/ternary.h"
#include "files/keywords.h"
#include "files/reader.h"

namespace
{
// The index of a name is its EOrientation value, so both must stay in the same order: "CENTER" at
// index 4 is ORIENTATION_CENTER.
const char* const ORIENTATION_NAMES[] = {"UPPER_LEFT", "UPPER_RIGHT", "LOWER_LEFT", "LOWER_RIGHT",
                                         "CENTER",     "CENTER_UP",   "CENTER_DOWN"};
} // namespace

int ParseOrientation(const CString& text)
{
	for (int value = 0; value < static_cast<int>(std::size(ORIENTATION_NAMES)); ++value)
		if (text.GetStdString() == ORIENTATION_NAMES[value])
			return value;
	return ORIENTATION_UPPER_LEFT;
}

std::pair<int, int> GetOrientationOffset(int orientation, int width, int height)
{
	switch (orientation)
	{
	case ORIENTATION_UPPER_RIGHT: return {width, 0};
	case ORIENTATION_LOWER_LEFT: return {0, height};
	case ORIENTATION_LOWER_RIGHT: return {width, height};
	// In an area of 801 by 600 this gives {400, 300}.
	case ORIENTATION_CENTER: return {width / 2, height / 2};
	case ORIENTATION_CENTER_UP: return {width / 2, 0};
	case ORIENTATION_CENTER_DOWN: return {width / 2, height};
	default: return {0, 0};
	}
}

CGuiType::~CGuiType() = default;

CGuiObject* CGuiType::CreateGuiObject(const SGuiCreation&)
{
	return nullptr;
}

void CGuiType::ReadToken(CReader& reader, int key)
{
	// Skipping an unknown value keeps its contents from being taken for keys of this type.
	if (key == KW_name)
		reader.ReadString(m_Name);
	else
		reader.SkipBlock();
}

void CPlaceholderGuiType::ReadToken(CReader& reader, int key)
{
	CGuiType::ReadToken(reader, key);
}

void CPlaceholderGuiType::ResolveInheritance(CGuiTypeTable&)
{
}
