/*
 * Writes and reads one message type's settings as keyword and value pairs, and maps category names
 * to indexes and back. A type holds its category as an index, while the file holds it by name.
 * Both lookups fall back to the last category, so an unknown name or index is not refused.
 */
#include "messages/messagetype.h"

#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "log/logstream.h"

namespace
{
// A name's position is its category index, so reordering the table changes what an index held by a
// type means.
const char* const CATEGORY_NAMES[MESSAGE_CATEGORY_COUNT] = {"cat_combat", "cat_diplomacy", "cat_units",
                                                            "cat_province", "cat_events", "cat_other"};
} // namespace

const char* GetMessageCategoryName(int index)
{
	if (index < 0 || index >= MESSAGE_CATEGORY_COUNT)
		return CATEGORY_NAMES[MESSAGE_CATEGORY_OTHER];
	return CATEGORY_NAMES[index];
}

int FindMessageCategory(const CString& name)
{
	for (int index = 0; index < MESSAGE_CATEGORY_COUNT; ++index)
		if (name == CATEGORY_NAMES[index])
			return index;
	return MESSAGE_CATEGORY_OTHER;
}

CMessageType::CMessageType(const CString& name) : m_Name(name)
{
}

CMessageType::~CMessageType() = default;

// The name and the read-without-errors mark stay this type's own.
void CMessageType::CopySettings(const CMessageType& other)
{
	m_Category = other.m_Category;
	m_OnMap = other.m_OnMap;
	m_Log = other.m_Log;
	m_Popup = other.m_Popup;
	m_Idle = other.m_Idle;
	m_PausePopup = other.m_PausePopup;
	m_PopupLayout = other.m_PopupLayout;
	m_Option = other.m_Option;
}

// The pop-up layout is not written, so a type read back keeps the layout it had before the read.
void CMessageType::Write(CWriter& writer) const
{
	writer.WriteBool(GetOrAddKeywordId("log"), m_Log);
	writer.WriteBool(GetOrAddKeywordId("onmap"), m_OnMap);
	writer.WriteBool(GetOrAddKeywordId("popup"), m_Popup);
	writer.WriteBool(GetOrAddKeywordId("idle"), m_Idle);
	writer.WriteBool(GetOrAddKeywordId("option"), m_Option);
	writer.WriteBool(GetOrAddKeywordId("pausepopup"), m_PausePopup);
	writer.WriteString(GetOrAddKeywordId("categories"), GetMessageCategoryName(m_Category));
}

void CMessageType::ReadToken(CReader& reader, int key)
{
	if (key == GetOrAddKeywordId("log"))
		reader.ReadBool(m_Log);
	else if (key == GetOrAddKeywordId("onmap"))
		reader.ReadBool(m_OnMap);
	else if (key == GetOrAddKeywordId("popup"))
		reader.ReadBool(m_Popup);
	else if (key == GetOrAddKeywordId("idle"))
		reader.ReadBool(m_Idle);
	else if (key == GetOrAddKeywordId("option"))
		reader.ReadBool(m_Option);
	else if (key == GetOrAddKeywordId("pausepopup"))
		reader.ReadBool(m_PausePopup);
	else if (key == GetOrAddKeywordId("categories"))
	{
		CString name;
		if (reader.ReadString(name))
		{
			// "cat_units" gives 2; "cat_unit" matches nothing and gives 5, as does "cat_other"
			// itself, which is why the error test compares the name too.
			m_Category = FindMessageCategory(name);
			// An unknown name files the message under "other"; the modder is told.
			if (m_Category == MESSAGE_CATEGORY_OTHER && name != CATEGORY_NAMES[MESSAGE_CATEGORY_OTHER])
				LOG_STREAM(LOG_ERROR) << "Error: unknown message category '" << name << "' of message type '" << m_Name
				                      << "'," << reader.GetLocation() << "\n";
		}
	}
	else
		CPersistent::ReadToken(reader, key);
}

CMessageType* GetNullMessageType()
{
	// Callers share this object through a non-const pointer, so a setter called on it changes the
	// type for all of them.
	static CNullMessageType type;
	return &type;
}
