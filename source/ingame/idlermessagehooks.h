#pragma once
// CIdlerMessageHooks: what the message handler asks of the playing screen
// (CMessageScreenHooks, messages/messagescreenhooks.h) as the screen answers it: the pause
// of a pausing pop-up goes out through the screen's session. It reaches the screen that
// the running game holds at that moment (the game state's idler), which the handler has
// found there before it opens a pop-up.

#include "messages/messagescreenhooks.h"

class CIdlerMessageHooks : public CMessageScreenHooks
{
public:
	void PauseForPopup(const CMessageType& type) override;

	// The one instance, which the playing screen installs.
	static CIdlerMessageHooks& Get();
};
