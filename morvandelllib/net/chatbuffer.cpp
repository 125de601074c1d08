/*
 * Carries chat from a command to the buffer on this machine. Building or reading a command fills
 * in a buffer id; IsValid and Execute each look that id up afresh, and Execute ends in AddLine or
 * AddMessage. The two paths stay apart: AddLine changes only the text, AddMessage only the message
 * list. Both commands ask one process-wide name source for the sender's name, so it has to be set
 * before stamped commands are checked.
 */
#include "net/chatbuffer.h"

#include "files/keywords.h"
#include "files/reader.h"
#include "files/token.h"
#include "files/writer.h"
#include "log/logstream.h"
#include "net/chatmessage.h"
#include "net/textbuffer.h"

namespace
{
// While this is null every stamped name comes out empty, and IsValid then refuses stamped commands
// that show a sender.
ChatSenderNameSource g_NameSource = nullptr;

// The name the host knows for the machine that sent a stamped command.
CString GetStampedName(const CCommand& command)
{
	return g_NameSource ? g_NameSource(command.GetSenderMachine()) : CString();
}
} // namespace

CChatMessageObserver::~CChatMessageObserver() = default;

CChatBuffer::CChatBuffer(CTextBuffer* textBuffer, const CString&, const CID& id)
    : CReferenceObject(id), m_pTextBuffer(textBuffer)
{
	if (m_pTextBuffer)
		m_pTextBuffer->SetMaximumLength(MAXIMUM_TEXT_LENGTH);
}

CChatBuffer::~CChatBuffer()
{
	m_Messages.clear();
	m_pTextBuffer.reset();
	Unregister();
}

void CChatBuffer::AddTextObserver(CTextBufferObserver* observer)
{
	if (m_pTextBuffer && observer)
		m_pTextBuffer->Attach(observer);
}

void CChatBuffer::AddMessage(const CChatMessage& message)
{
	// The clone lets the caller's message die right after the call, as the temporary one in
	// CChatMessageCommand::Execute does.
	m_Messages.emplace_back(message.Clone());
	// Refers to the message itself, not to the vector's slot, so it stays good if an observer adds
	// another message and the vector grows.
	const CChatMessage& stored = *m_Messages.back();
	NotifyObservers(&CChatMessageObserver::OnChatMessage, stored);
}

void CChatBuffer::AddLine(const CString& text)
{
	if (!m_pTextBuffer)
		return;
	// A flag and not a test for empty text: after an empty first line the next line still gets its
	// line break.
	const bool first = m_AtFirstLine;
	m_AtFirstLine = false;
	const CString& current = m_pTextBuffer->GetTextRef();
	const int maximum = m_pTextBuffer->GetMaximumLength();
	// Counts the line break that goes before every line but the first.
	const int needed = text.GetLength() + (first ? 0 : 1);
	m_pTextBuffer->MoveToTextEnd();
	if (current.GetLength() + needed <= maximum)
	{
		if (!first)
			m_pTextBuffer->InsertText("\n");
		m_pTextBuffer->InsertText(text);
		return;
	}
	// Full: the oldest lines go until the new one fits (a line longer than the whole
	// text is cut at the maximum).
	std::string kept = current.GetStdString();
	// With a maximum of 250, 240 characters kept and a new line of 20, needed is 21 and 261 is too
	// long. Dropping a first line of 30 and its break leaves 209, and 209 + 21 = 230 fits.
	while (!kept.empty() && static_cast<int>(kept.size()) + needed > maximum)
	{
		const size_t newline = kept.find('\n');
		// Without a line break only one old line is left; it goes whole, and the empty string ends
		// the loop.
		kept = newline == std::string::npos ? std::string() : kept.substr(newline + 1);
	}
	if (!kept.empty())
		kept += '\n';
	kept += text.GetStdString();
	if (static_cast<int>(kept.size()) > maximum)
		kept.resize(static_cast<size_t>(maximum));
	m_pTextBuffer->SetText(CString(std::move(kept)));
}

CString CChatBuffer::GetText() const
{
	return m_pTextBuffer ? m_pTextBuffer->GetText() : CString();
}

void SetChatSenderNameSource(ChatSenderNameSource source)
{
	g_NameSource = source;
}

CChatBuffer* SChatBufferReference::Resolve() const
{
	// Looks the id up on every call and overwrites the cached pointer, so a buffer destroyed since
	// the last call gives null and not a stale pointer. An object of another class under the id
	// gives null too.
	buffer = dynamic_cast<CChatBuffer*>(FindObjectById(id));
	return buffer;
}

// ---------------------------------------------------------------------------------------
// CWriteToChatBuffer

CChatBuffer::CWriteToChatBuffer::CWriteToChatBuffer() : TCommand(false, 0, 0)
{
}

CChatBuffer::CWriteToChatBuffer::CWriteToChatBuffer(CChatBuffer* buffer, const CString& text, const CString& user)
    : TCommand(false, 0, 0), m_Text(text), m_User(user)
{
	if (buffer)
	{
		m_Buffer.id = buffer->GetId();
		m_Buffer.buffer = buffer;
	}
}

void CChatBuffer::CWriteToChatBuffer::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	writer.WriteId(GetOrAddKeywordId("chatbuffer"), m_Buffer.id);
	writer.WriteToken(TOKEN_NEWLINE);
	writer.WriteString(GetOrAddKeywordId("chattext"), m_Text);
	writer.WriteString(GetOrAddKeywordId("user"), m_User);
}

void CChatBuffer::CWriteToChatBuffer::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "chatbuffer"))
	{
		reader.ReadId(m_Buffer.id);
		m_Buffer.name = reader.GetFileName();
	}
	else if (reader.IsKey(key, "chattext"))
		reader.ReadString(m_Text);
	else if (reader.IsKey(key, "user"))
		reader.ReadString(m_User);
	else
		CCommand::ReadToken(reader, key);
}

CString CChatBuffer::CWriteToChatBuffer::GetUser() const
{
	// Machine 0 counts as stamped; only a negative number means that the command's own m_User is
	// used.
	if (GetSenderMachine() >= 0)
		return GetStampedName(*this);
	return m_User;
}

bool CChatBuffer::CWriteToChatBuffer::IsValid() const
{
	if (!m_Buffer.Resolve())
		return false;
	// An unstamped command passes even with an empty name; its line then starts with "> ".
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
	// Looks the buffer up again and does not rely on an earlier IsValid. User "Red" and text "hi"
	// give the line "Red> hi".
	if (CChatBuffer* buffer = m_Buffer.Resolve())
		buffer->AddLine(GetUser() + "> " + m_Text);
}

std::unique_ptr<CCommand> CChatBuffer::CWriteToChatBuffer::Clone(const CString& issuer) const
{
	std::unique_ptr<CCommand> copy = TCommand::Clone(issuer);
	// TCommand::Clone ignores its argument and the base copy constructor leaves the issuer empty,
	// so the name is set here.
	copy->SetIssuer(issuer);
	return copy;
}

// ---------------------------------------------------------------------------------------
// CChatMessageCommand

CChatMessageCommand::CChatMessageCommand() : TCommand(true, 0, 0)
{
}

CChatMessageCommand::CChatMessageCommand(CChatMessage* message, CChatBuffer* buffer, const CString& defaultName)
    : TCommand(false, 0, 0), m_pMessage(message)
{
	m_Buffer.name = defaultName;
	if (buffer)
	{
		m_Buffer.id = buffer->GetId();
		m_Buffer.buffer = buffer;
	}
}

// Written out because a unique_ptr member cannot be copied; TCommand::Clone comes through here,
// and the clone must own a message of its own.
CChatMessageCommand::CChatMessageCommand(const CChatMessageCommand& other)
    : TCommand(other), m_Buffer(other.m_Buffer), m_pMessage(other.m_pMessage ? other.m_pMessage->Clone() : nullptr)
{
}

CChatMessageCommand::~CChatMessageCommand() = default;

void CChatMessageCommand::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	writer.WriteId(GetOrAddKeywordId("chatbuffer"), m_Buffer.id);
	writer.WriteToken(TOKEN_NEWLINE);
	if (m_pMessage)
		writer.WriteKeyedObject(m_pMessage->GetTypeId(), *m_pMessage);
}

void CChatMessageCommand::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "chatbuffer"))
	{
		reader.ReadId(m_Buffer.id);
		m_Buffer.name = reader.GetFileName();
		return;
	}
	// A key that names no message kind keeps the message read before.
	if (CChatMessage* message = CreateChatMessage(key))
	{
		// The command owns the new message before its block is read; a second message block
		// replaces the first.
		m_pMessage.reset(message);
		reader.ReadObject(*m_pMessage);
		return;
	}
	CCommand::ReadToken(reader, key);
}

// Null means that Execute shows the carried message as it is: the command is unstamped, has no
// message, or holds a kind without a sender.
std::unique_ptr<CChatMessage> CChatMessageCommand::MakeShownMessage() const
{
	if (!m_pMessage || GetSenderMachine() < 0)
		return nullptr;
	if (auto* standard = dynamic_cast<const CStandardChatMessage*>(m_pMessage.get()))
		return std::make_unique<CStandardChatMessage>(standard->GetMessageText(), GetStampedName(*this));
	if (dynamic_cast<const CPersonalChatMessage*>(m_pMessage.get()))
	{
		// Clone keeps the real class, so a country message, which is also a personal one, keeps
		// its country name and identity while only the user changes.
		std::unique_ptr<CChatMessage> copy(m_pMessage->Clone());
		static_cast<CPersonalChatMessage*>(copy.get())->SetUser(GetStampedName(*this));
		return copy;
	}
	return nullptr;
}

bool CChatMessageCommand::IsValid() const
{
	if (!m_Buffer.Resolve())
		return false;
	// False for a system message and for no message at all; neither needs a player behind the
	// machine.
	const bool named = dynamic_cast<const CStandardChatMessage*>(m_pMessage.get()) ||
	                   dynamic_cast<const CPersonalChatMessage*>(m_pMessage.get());
	if (named && GetSenderMachine() >= 0 && GetStampedName(*this).IsEmpty())
	{
		LOG_STREAM(LOG_ERROR) << "Command chatmessage refused: machine " << GetSenderMachine() << " has no player\n";
		return false;
	}
	return true;
}

void CChatMessageCommand::Execute()
{
	CChatBuffer* buffer = m_Buffer.Resolve();
	if (!buffer || !m_pMessage)
		return;
	// The carried message stays unchanged, so writing or cloning the command later still gives the
	// name it came with.
	const std::unique_ptr<CChatMessage> shown = MakeShownMessage();
	buffer->AddMessage(shown ? *shown : *m_pMessage);
}
