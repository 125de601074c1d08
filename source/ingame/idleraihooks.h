#pragma once
// CIdlerAIHooks: the computer players' screen hooks (ai/aiscreenhooks.h) as every screen
// answers them: the screen's own command posting.

#include "ai/aiscreenhooks.h"

class CIdlerAIHooks : public CAIScreenHooks
{
public:
	void PostCommand(CKyvIdler& screen, std::unique_ptr<CCommand> command) override;

	// The one instance, which the screens install.
	static CIdlerAIHooks& Get();
};
