#include "messages/message.h"

#include "defs/settings.h"
#include "messages/messageenvironment.h"
#include "messages/messagetype.h"
#include "text/localisedtext.h"

#include <optional>
#include <typeinfo>
#include <utility>

namespace
{
// The capital province id of a set tag, 0 when it has none or there is no world.
int GetCapitalOf(CCountryTag tag)
{
	if (tag.IsNull())
		return 0;
	return GetMessageEnvironment().GetCapital(tag.GetIndex());
}

// The room a message's date text takes at once: " 23:00, 30 September, 1936" and a longer
// month name of another language fit, so that a kept message written over with a later
// date (a log row's copy, a message made over) never grows its date text.
constexpr int MESSAGE_DATE_ROOM = 48;

// Gives text the room of any date text: a string keeps the room of the longest text it
// held, whatever it holds after.
void GiveDateRoom(CString& text)
{
	static const std::string blank(MESSAGE_DATE_ROOM, ' ');
	text.Assign(blank.data(), MESSAGE_DATE_ROOM);
}

// The date text of now written over text, in the room of any date.
void WriteRoomyDateText(CString& text)
{
	GiveDateRoom(text);
	GetMessageEnvironment().GetCurrentDate().WriteDisplayString(text);
}
} // namespace

CMessageTokens& CMessage::Remake(CMessageType* type, CCountryTag actor, int provinceId, CCountryTag target,
                                 size_t count)
{
	GetMessageEnvironment().GetCurrentDate().WriteDisplayString(m_DateText);
	m_pType = type;
	m_pSharedValues.reset();
	m_Values.resize(count);
	m_Joined = false;
	m_Actor = actor;
	m_Target = target;
	m_ProvinceId = provinceId;
	if (m_ProvinceId == 0)
		m_ProvinceId = !actor.IsNull() ? GetCapitalOf(actor) : GetCapitalOf(target);
	m_Text = CString();
	m_Object = CID();
	m_pData.reset();
	return m_Values;
}

CMessage::CMessage(CMessageType* type, CMessageTokens values, CCountryTag actor, int provinceId,
                   CCountryTag target, const CString& text, CID object, std::shared_ptr<const CIdeologyValues> data)
	: m_pType(type), m_Values(std::move(values)), m_Actor(actor), m_Target(target), m_ProvinceId(provinceId),
	  m_Text(text), m_Object(object), m_pData(std::move(data))
{
	WriteRoomyDateText(m_DateText);
	if (m_ProvinceId == 0)
		m_ProvinceId = !actor.IsNull() ? GetCapitalOf(actor) : GetCapitalOf(target);
}

CMessage::CMessage(const CMessage& other)
	: m_pType(other.m_pType), m_pSharedValues(other.m_pSharedValues), m_Values(other.m_Values),
	  m_Actor(other.m_Actor), m_Target(other.m_Target), m_ProvinceId(other.m_ProvinceId), m_Text(other.m_Text),
	  m_Object(other.m_Object), m_pData(other.m_pData)
{
	// The copy's date text takes the room of any date: a copy kept by the log takes later
	// messages in place (CopyInto).
	if (!other.m_DateText.IsEmpty())
	{
		GiveDateRoom(m_DateText);
		m_DateText.Assign(other.m_DateText.GetCharPtr(), other.m_DateText.GetLength());
	}
}

CMessage::~CMessage() = default;

const CMessageTokens& CMessage::GetValues() const
{
	if (m_pSharedValues == nullptr || m_pSharedValues->empty())
		return m_Values;
	if (!m_Joined)
	{
		m_JoinedValues.clear();
		m_JoinedValues.reserve(m_pSharedValues->size() + m_Values.size());
		m_JoinedValues.insert(m_JoinedValues.end(), m_pSharedValues->begin(), m_pSharedValues->end());
		m_JoinedValues.insert(m_JoinedValues.end(), m_Values.begin(), m_Values.end());
		m_Joined = true;
	}
	return m_JoinedValues;
}

void CMessage::ShareValues(std::shared_ptr<const CMessageTokens> values)
{
	m_pSharedValues = std::move(values);
	m_Joined = false;
}

bool CMessage::CopyInto(CMessage& target) const
{
	if (typeid(*this) != typeid(CMessage) || typeid(target) != typeid(CMessage))
		return false;
	if (&target == this)
		return true;
	// Member by member, each in the room the target holds; the joined list is not copied
	// (the target joins its own at its first GetValues, in the room its list kept).
	target.m_DateText = m_DateText;
	target.m_pType = m_pType;
	target.m_pSharedValues = m_pSharedValues;
	target.m_Values = m_Values;
	target.m_Joined = false;
	target.m_Actor = m_Actor;
	target.m_Target = m_Target;
	target.m_ProvinceId = m_ProvinceId;
	target.m_Text = m_Text;
	target.m_Object = m_Object;
	target.m_pData = m_pData;
	return true;
}

CProvince* CMessage::GetProvince() const
{
	return m_ProvinceId > 0 ? GetMessageEnvironment().GetProvince(m_ProvinceId) : nullptr;
}

namespace
{
// One text object kept for every message: its argument records and their names' room are
// reused, so that a message's text allocates only what the result needs. Formatting a key
// argument formats no message, so this cannot be entered again.
// The values of first (when given), then those of values.
CLocalisedText& MessageText(const CString& key, const CMessageTokens* first, const CMessageTokens& values)
{
	thread_local std::optional<CLocalisedText> kept;
	if (kept)
		kept->Reset(key);
	else
		kept.emplace(key);
	CLocalisedText& text = *kept;
	text.ReserveArguments(static_cast<int>((first != nullptr ? first->size() : 0) + values.size()));
	if (first != nullptr)
		for (const SMessageToken& token : *first)
			text.AddKeyArgument(token.m_Key, token.m_Value);
	for (const SMessageToken& token : values)
		text.AddKeyArgument(token.m_Key, token.m_Value);
	return text;
}
} // namespace

CString FormatMessageText(const CString& key, const CMessageTokens& values)
{
	return MessageText(key, nullptr, values).Format(CSettings::GetTextSettings());
}

void FormatMessageText(const CString& key, const CMessageTokens& values, CString& out)
{
	MessageText(key, nullptr, values).FormatInto(CSettings::GetTextSettings(), out);
}

CString FormatMessageText(const CString& key, const CMessage& message)
{
	return MessageText(key, message.GetSharedValues().get(), message.GetOwnValues()).Format(CSettings::GetTextSettings());
}

void FormatMessageText(const CString& key, const CMessage& message, CString& out)
{
	MessageText(key, message.GetSharedValues().get(), message.GetOwnValues()).FormatInto(CSettings::GetTextSettings(), out);
}

CString CMessage::GetLogText(bool refreshDate)
{
	CString text;
	GetLogText(refreshDate, text);
	return text;
}

void CMessage::GetLogText(bool refreshDate, CString& out)
{
	// The key and the formatted text in kept room: the log makes one for every message.
	thread_local CString key;
	thread_local CString formatted;
	static const CString none("NULL_MESSAGE");
	const CString& name = m_pType ? m_pType->GetName() : none;
	key.Assign(name.GetCharPtr(), name.GetLength());
	key += "_LOG";
	FormatMessageText(key, *this, formatted);
	if (m_DateText.IsEmpty() || refreshDate)
		WriteRoomyDateText(m_DateText);
	out.Assign(m_DateText.GetCharPtr(), m_DateText.GetLength());
	out += " ";
	out += formatted;
}
