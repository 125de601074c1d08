/*
 * Reads named points, and layouts that own their points and find them by name.
 */
#include "gui/positiontype.h"

#include "files/rangecheck.h"
#include "files/reader.h"

void CPositionType::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "position"))
		ReadIntPointInRange(reader, m_X, m_Y, -MAX_INTERFACE_POSITION, MAX_INTERFACE_POSITION);
	else
		CGuiType::ReadToken(reader, key);
}

CLayoutType::~CLayoutType() = default;

void CLayoutType::ReadToken(CReader& reader, int key)
{
	if (!reader.IsKey(key, "positionType"))
	{
		CGuiType::ReadToken(reader, key);
		return;
	}
	auto position = std::make_unique<CPositionType>();
	reader.ReadObject(*position);
	// The name is known only after ReadObject. The index keeps a bare pointer, which stays valid
	// when ownership moves to m_Owned.
	m_Positions.Insert(position->GetName(), position.get());
	m_Owned.push_back(std::move(position));
}
