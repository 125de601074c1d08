#pragma once
// Which chat lines of the game a machine shows, and in which form.
//
// Every chat command travels to every machine with the command stream; a line that is
// not addressed to all is shown only on the sender's machine and on the machines of its
// recipients. The sender's name on the message is the host's stamp (the name of the
// player of the machine that sent it, never the name the sender wrote), and each name
// (sender's and recipients') stands for the machine of the player that bears it in the
// game's player list: a name that no player bears reaches no machine. Hiding private
// lines is the interface's doing only: the lines are not secret.

#include "core/string.h"
#include "net/chatbuffer.h"
#include "net/textbuffer.h"

#include <functional>
#include <utility>
#include <vector>

class CChatMessage;
class CHuman;

// Whether the machine localMachine shows the message: always for a line to all or for a
// message without recipients' list (system and standard lines); for a private line,
// when the machine is the machine of a player named as its sender or as a recipient.
bool IsChatLineForMachine(const CChatMessage& message, const std::vector<CHuman>& players, int localMachine);

// The line the machine shows: "name(TAG): text" for a line to all, "name(TAG)*: text"
// for a private one, the plain form for a line without a country; empty when the
// machine does not show the message.
CString GetChatLineForMachine(const CChatMessage& message, const std::vector<CHuman>& players, int localMachine);

// When the rows of the chat list go: each frame the oldest row goes when the list holds
// more rows than its limit, or when more than ROW_SECONDS whole seconds passed since the
// list last changed; the clock then starts again. The rows therefore leave one by one:
// the oldest 11 seconds after the last new line, then one more every further 11 seconds.
class CChatListExpiry
{
public:
	static constexpr int ROW_SECONDS = 10;
	static constexpr int ROW_LIMIT = 10;

	// A row was added at now (seconds of the application clock).
	void Changed(double now) { m_LastChange = now; }
	// Whether the oldest of rows goes at now; an empty list only restarts the clock.
	bool TakeExpired(int rows, double now);
	double GetLastChange() const { return m_LastChange; }

private:
	double m_LastChange = 0.0;
};

// What the playing screen hears of its chat: every message its chat buffer delivers, and
// Enter in the chat's input line.
class CChatMessageCall : public CChatMessageObserver
{
public:
	explicit CChatMessageCall(std::function<void(const CChatMessage&)> call) : m_Call(std::move(call)) {}
	void OnChatMessage(const CChatMessage& message) override { m_Call(message); }

private:
	std::function<void(const CChatMessage&)> m_Call;
};

class CChatLineEnterCall : public CTextBufferObserver
{
public:
	explicit CChatLineEnterCall(std::function<void()> call) : m_Call(std::move(call)) {}
	void OnTextChanged(CTextBuffer&) override {}
	void OnEnter(CTextBuffer&) override { m_Call(); }

private:
	std::function<void()> m_Call;
};
