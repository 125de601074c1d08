#include "net/chatbuffer.h"

#include "files/keywords.h"
#include "files/reader.h"
#include "files/token.h"
#include "files/writer.h"
#include "log/logstream.h"

namespace
{
ChatSenderNameSource g_NameSource = nullptr;
}

CChatBuffer::CChatBuffer(const CID& id, bool hasTextBox) : CReferenceObject(id), m_HasTextBox(hasTextBox)
{
}

CChatBuffer::~CChatBuffer() = default;

void CChatBuffer::AddLine(const CString& text)
{
	if (!m_HasTextBox)
		return;
	if (m_Written)
		m_Text += "\n";
	m_Text += text;
	m_Written = true;
}

void SetChatSenderNameSource(ChatSenderNameSource source)
{
	g_NameSource = source;
}

CChatBuffer::CWriteToChatBuffer::CWriteToChatBuffer() : CCommand(GetTypeId(), false, 0, 0)
{
}

int CChatBuffer::CWriteToChatBuffer::GetTypeId()
{
	return GetOrAddKeywordId("writetochatbuffer");
}

void CChatBuffer::CWriteToChatBuffer::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	writer.WriteId(GetOrAddKeywordId("chatbuffer"), m_Buffer);
	writer.WriteToken(TOKEN_NEWLINE);
	writer.WriteString(GetOrAddKeywordId("chattext"), m_Text);
	writer.WriteString(GetOrAddKeywordId("user"), m_User);
}

void CChatBuffer::CWriteToChatBuffer::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "chatbuffer"))
		reader.ReadId(m_Buffer);
	else if (reader.IsKey(key, "chattext"))
		reader.ReadString(m_Text);
	else if (reader.IsKey(key, "user"))
		reader.ReadString(m_User);
	else
		CCommand::ReadToken(reader, key);
}

CString CChatBuffer::CWriteToChatBuffer::GetUser() const
{
	if (GetSenderMachine() >= 0)
		return g_NameSource ? g_NameSource(GetSenderMachine()) : CString();
	return m_User;
}

bool CChatBuffer::CWriteToChatBuffer::IsValid() const
{
	if (dynamic_cast<CChatBuffer*>(FindObjectById(m_Buffer)) == nullptr)
		return false;
	if (GetSenderMachine() >= 0 && GetUser().IsEmpty())
	{
		LOG_STREAM(LOG_ERROR) << "Command writetochatbuffer refused: machine " << GetSenderMachine()
		                      << " has no player\n";
		return false;
	}
	return true;
}

void CChatBuffer::CWriteToChatBuffer::Execute()
{
	if (auto* buffer = dynamic_cast<CChatBuffer*>(FindObjectById(m_Buffer)))
		buffer->AddLine(GetUser() + "> " + m_Text);
}

CCommand* CChatBuffer::CWriteToChatBuffer::Clone(const CString& issuer) const
{
	auto* copy = new CWriteToChatBuffer(*this);
	copy->SetIssuer(issuer);
	return copy;
}
