#pragma once
// CChatBuffer: a chat text with an id, which chat lines of the command stream are written
// into. A buffer may have a text box (the chat window's); lines reach only a buffer that
// has one.
//
// CChatBuffer::CWriteToChatBuffer ("writetochatbuffer": "chatbuffer" the buffer's id,
// "chattext" the line, "user" the writer) appends "user> text". Only the registry makes
// one. The writer's name is never the stream's text: it is the name of the player of the
// machine that sent the command, as the game answers it (SetChatSenderNameSource); a
// command made on this machine keeps the name it was read or built with.

#include "core/id.h"
#include "core/string.h"
#include "net/command.h"

class CChatBuffer : public CReferenceObject
{
public:
	class CWriteToChatBuffer;

	// Registered under the id. Without a text box the buffer takes no lines.
	explicit CChatBuffer(const CID& id, bool hasTextBox = true);
	~CChatBuffer() override;

	// A line break first unless nothing was written yet, then the text; nothing without
	// a text box.
	void AddLine(const CString& text);
	bool HasTextBox() const { return m_HasTextBox; }
	const CString& GetText() const { return m_Text; }

private:
	bool m_HasTextBox;
	bool m_Written = false;
	CString m_Text;
};

// The name of the player of a machine, as the game knows it; empty when it knows none.
using ChatSenderNameSource = CString (*)(int machineId);
void SetChatSenderNameSource(ChatSenderNameSource source);

class CChatBuffer::CWriteToChatBuffer : public CCommand
{
public:
	CWriteToChatBuffer();
	static int GetTypeId();

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	// Appends user + "> " + text to the buffer found by its id.
	void Execute() override;
	int GetType() const override { return GetTypeId(); }
	bool IsKept() const override { return true; }
	// The copy's issuer is the name given (the reader's).
	CCommand* Clone(const CString& issuer) const override;
	// The buffer resolves; a stamped command needs a player behind its machine.
	bool IsValid() const override;

	const CID& GetBufferId() const { return m_Buffer; }
	const CString& GetText() const { return m_Text; }
	// The writer shown: the sending machine's player for a stamped command.
	CString GetUser() const;

protected:
	CWriteToChatBuffer(const CWriteToChatBuffer& other) = default;

private:
	CID m_Buffer;
	CString m_Text;
	CString m_User;
};
