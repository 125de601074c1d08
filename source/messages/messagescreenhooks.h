#pragma once
// CMessageScreenHooks: what the message handler asks of the playing screen beyond showing
// a message: a pop-up that pauses the game posts the pause through the screen's session.
// The screen installs them (SetMessageScreenHooks); without a screen nothing is posted.

class CMessageType;

class CMessageScreenHooks
{
public:
	virtual ~CMessageScreenHooks() = default;

	// A pop-up of the type opens: a pausing type pauses a single-player game that runs.
	virtual void PauseForPopup(const CMessageType& type) { (void)type; }
};

// The hooks in use (the default ones until the screen installs its own; null puts the
// default ones back).
CMessageScreenHooks& GetMessageScreenHooks();
void SetMessageScreenHooks(CMessageScreenHooks* hooks);
