#pragma once
// CChatBuffer: one chat conversation on one machine (the game setup, the game and the
// lobby each own one), registered under a fixed id that is the same on every machine,
// so that a chat command naming that id finds the local buffer everywhere. Two commands
// write into it:
//
//   CChatMessageCommand ("chatmessage": "chatbuffer" the buffer's id, then the message
//   as a keyed block): the buffer keeps a copy of the message and hands it to its chat
//   message observers, first registered first;
//   CChatBuffer::CWriteToChatBuffer ("writetochatbuffer": "chatbuffer", "chattext",
//   "user"): the buffer appends "user> text" as one line to its text.
//
// The conversation text lives in a text buffer of at most 250 characters, which the
// chat view observes. A full buffer drops its oldest lines to make room for a new one,
// so that the newest line always shows; the message list keeps every message.
//
// The sender's name is never the stream's: a command that went through the host shows
// the name of the player of the machine that sent it, as the game answers it
// (SetChatSenderNameSource), whatever name the command carries; a command made on this
// machine keeps the name it was built or read with.

#include "core/id.h"
#include "core/observable.h"
#include "core/string.h"
#include "net/command.h"

#include <cstdint>
#include <memory>
#include <vector>

class CChatMessage;
class CTextBuffer;
class CTextBufferObserver;

// The chat buffer of the game setup screen and of the game screen (one at a time), and
// the lobby's; beside the lobby handlers' fixed ids in net/lobbyhandlers.h.
inline constexpr CID GAME_CHAT_BUFFER_ID{22, 26};
inline constexpr CID LOBBY_CHAT_BUFFER_ID{44, 40};

class CChatMessageObserver
{
public:
	virtual ~CChatMessageObserver();
	// A new message; the buffer keeps it.
	virtual void OnChatMessage(const CChatMessage& message) = 0;
};

class CChatMessageClassObservable
{
};
using CChatMessageObservable = CObservable<CChatMessageObserver, CChatMessageClassObservable>;

class CChatBuffer : public CReferenceObject, public CChatMessageObservable
{
public:
	class CWriteToChatBuffer;
	static constexpr uint16_t DEFAULT_VISIBLE_LINES = 5;
	static constexpr int MAXIMUM_TEXT_LENGTH = 250;

	// Takes the text buffer (may be null: then lines go nowhere) and sets its maximum
	// length; registered under the id. The text is not kept.
	CChatBuffer(CTextBuffer* textBuffer, const CString& text, const CID& id);
	~CChatBuffer() override;
	CChatBuffer(const CChatBuffer&) = delete;
	CChatBuffer& operator=(const CChatBuffer&) = delete;

	void SetVisibleLines(uint16_t lines) { m_VisibleLines = lines; }
	uint16_t GetVisibleLines() const { return m_VisibleLines; }
	// Registers an observer of the text, so that the chat view redraws on new lines.
	void AddTextObserver(CTextBufferObserver* observer);
	// Keeps a copy of the message and tells the observers about the copy.
	void AddMessage(const CChatMessage& message);
	// A line break first unless nothing was written yet, then the text; the oldest lines
	// go when the text would pass its maximum length.
	void AddLine(const CString& text);

	bool HasTextBox() const { return m_pTextBuffer != nullptr; }
	CTextBuffer* GetTextBuffer() const { return m_pTextBuffer.get(); }
	// The conversation text; empty without a text buffer.
	CString GetText() const;
	const std::vector<std::unique_ptr<CChatMessage>>& GetMessages() const { return m_Messages; }

private:
	std::unique_ptr<CTextBuffer> m_pTextBuffer;
	uint16_t m_VisibleLines = DEFAULT_VISIBLE_LINES;
	bool m_AtFirstLine = true;
	std::vector<std::unique_ptr<CChatMessage>> m_Messages;
};

// The name of the player of a machine, as the game knows it; empty when it knows none.
using ChatSenderNameSource = CString (*)(int machineId);
void SetChatSenderNameSource(ChatSenderNameSource source);

// The chat buffer a command names: the object registered under the id when it is a
// chat buffer, cached with the id and the name of the input it was read from.
struct SChatBufferReference
{
	CChatBuffer* Resolve() const;

	CID id;
	CString name;
	mutable CChatBuffer* buffer = nullptr;
};

class CChatBuffer::CWriteToChatBuffer : public TCommand<CChatBuffer::CWriteToChatBuffer, "writetochatbuffer">
{
public:
	CWriteToChatBuffer();
	CWriteToChatBuffer(CChatBuffer* buffer, const CString& text, const CString& user);

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// Appends user + "> " + text to the buffer found by its id.
	void Execute() override;
	bool IsKept() const override { return true; }
	// The copy's issuer is the name given (the reader's).
	std::unique_ptr<CCommand> Clone(const CString& issuer) const override;
	// The buffer resolves; a stamped command needs a player behind its machine.
	bool IsValid() const override;

	const CID& GetBufferId() const { return m_Buffer.id; }
	const CString& GetText() const { return m_Text; }
	// The writer shown: the sending machine's player for a stamped command.
	CString GetUser() const;

private:
	SChatBufferReference m_Buffer;
	CString m_Text;
	CString m_User;
};

class CChatMessageCommand : public TCommand<CChatMessageCommand, "chatmessage">
{
public:
	// The prototype: target asynchronous, no buffer, no message.
	CChatMessageCommand();
	// Takes the message; aimed at the buffer (its id and name).
	CChatMessageCommand(CChatMessage* message, CChatBuffer* buffer, const CString& defaultName);
	// The copy holds a copy of the message.
	CChatMessageCommand(const CChatMessageCommand& other);
	~CChatMessageCommand() override;

	void Write(CWriter& writer) const override;
	// "chatbuffer" reads the id; a chat message kind reads the message; other keys go
	// to the base.
	void ReadToken(CReader& reader, int key) override;
	// Hands the message to the buffer found by the id, under the stamped sender's name.
	void Execute() override;
	bool IsKept() const override { return false; }
	// The buffer exists on this machine; a stamped message with a sender needs a player
	// behind its machine.
	bool IsValid() const override;

	const CID& GetBufferId() const { return m_Buffer.id; }
	const CString& GetBufferName() const { return m_Buffer.name; }
	const CChatMessage* GetMessage() const { return m_pMessage.get(); }

private:
	// The message as this machine shows it: a stamped command's sender replaced by the
	// name of the player of the sending machine.
	std::unique_ptr<CChatMessage> MakeShownMessage() const;

	SChatBufferReference m_Buffer;
	std::unique_ptr<CChatMessage> m_pMessage;
};
