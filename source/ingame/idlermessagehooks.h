#pragma once
// CIdlerMessageHooks: what the message handler asks of the playing screen
// (CMessageScreenHooks, messages/messagescreenhooks.h) as the screen answers it: the
// pop-ups, the log lines and the map texts go to the screen, and the pause of a pausing
// pop-up goes out through the screen's session. Each call reaches the screen that the
// running game holds at that moment (the game state's idler); the handler asks
// HasScreen before it shows a message.

#include "messages/messagescreenhooks.h"

class CIdlerMessageHooks : public CMessageScreenHooks
{
public:
	bool HasScreen() const override;
	void ShowPopup(const CMessage& message, Function function, const CString& window) override;
	void PauseForPopup(const CMessageType& type) override;
	void AddToLog(CMessage* message) override;
	void ShowMapText(int province, const CString& text) override;
	void CenterOnProvince(int province) override;

	// The one instance, which the playing screen installs.
	static CIdlerMessageHooks& Get();
};
