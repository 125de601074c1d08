#pragma once
// CMessageScreenHooks: what the message handler asks of the playing screen: whether there
// is one to show messages, a message's pop-up, its line in the message log, a text on the
// map, the map centred on a province, and the pause of a pausing pop-up, which goes out
// through the screen's session. The screen installs them (SetMessageScreenHooks); without
// a screen no message is shown and nothing is posted.

#include <functional>

class CMessage;
class CMessageType;
class CString;

class CMessageScreenHooks
{
public:
	// The owner's function of a message, bound to its owner: called with a copy of the
	// message, it answers false when its owner is gone.
	using Function = std::function<bool(CMessage*)>;

	virtual ~CMessageScreenHooks() = default;

	// Whether the running game has a screen that shows messages.
	virtual bool HasScreen() const { return false; }
	// Opens the message's pop-up from the window definition; the function, when given, is
	// what the pop-up's decline button calls.
	virtual void ShowPopup(const CMessage& message, Function function, const CString& window)
	{
		(void)message;
		(void)function;
		(void)window;
	}
	// A pop-up of the type opens: a pausing type pauses a single-player game that runs.
	virtual void PauseForPopup(const CMessageType& type) { (void)type; }
	// The message goes into the screen's message log, which owns it.
	virtual void AddToLog(CMessage* message);
	// Shows the text on the map at the province.
	virtual void ShowMapText(int province, const CString& text)
	{
		(void)province;
		(void)text;
	}
	// Centres the map on the province.
	virtual void CenterOnProvince(int province) { (void)province; }
};

// The hooks in use (the default ones until the screen installs its own; null puts the
// default ones back).
CMessageScreenHooks& GetMessageScreenHooks();
void SetMessageScreenHooks(CMessageScreenHooks* hooks);
