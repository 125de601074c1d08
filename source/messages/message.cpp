#include "messages/message.h"

#include "defs/settings.h"
#include "messages/messageenvironment.h"
#include "messages/messagetype.h"
#include "text/localisedtext.h"

#include <optional>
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

CString CurrentDateText()
{
	return GetMessageEnvironment().GetCurrentDate().ToDisplayString();
}
} // namespace

CMessage::CMessage(CMessageType* type, CMessageTokens values, CCountryTag actor, int provinceId,
                   CCountryTag target, const CString& text, CID object, std::shared_ptr<const CIdeologyValues> data)
	: m_DateText(CurrentDateText()), m_pType(type), m_Values(std::move(values)), m_Actor(actor), m_Target(target),
	  m_ProvinceId(provinceId), m_Text(text), m_Object(object), m_pData(std::move(data))
{
	if (m_ProvinceId == 0)
		m_ProvinceId = !actor.IsNull() ? GetCapitalOf(actor) : GetCapitalOf(target);
}

CMessage::~CMessage() = default;

CProvince* CMessage::GetProvince() const
{
	return m_ProvinceId > 0 ? GetMessageEnvironment().GetProvince(m_ProvinceId) : nullptr;
}

CString FormatMessageText(const CString& key, const CMessageTokens& values)
{
	// One text object kept for every message: its argument records and their names'
	// room are reused, so that a message's text allocates only what the result needs.
	// Formatting a key argument formats no message, so this cannot be entered again.
	thread_local std::optional<CLocalisedText> kept;
	if (kept)
		kept->Reset(key);
	else
		kept.emplace(key);
	CLocalisedText& text = *kept;
	text.ReserveArguments(static_cast<int>(values.size()));
	for (const SMessageToken& token : values)
		text.AddKeyArgument(token.m_Key, token.m_Value);
	return text.Format(CSettings::GetTextSettings());
}

CString CMessage::GetLogText(bool refreshDate)
{
	const CString formatted = FormatMessageText((m_pType ? m_pType->GetName() : CString("NULL_MESSAGE")) + "_LOG", m_Values);
	if (m_DateText.IsEmpty() || refreshDate)
		m_DateText = CurrentDateText();
	return m_DateText + " " + formatted;
}
