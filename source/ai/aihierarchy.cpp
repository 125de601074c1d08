// The country AI keeps its agents and the unit hierarchy in order for the military AI:
// one agent per theatre of its strategy, agents for the local player's planned units,
// stray units attached to the right headquarters (or disbanded when nothing fits), and
// the parent headquarters of new units. The AI changes the hierarchy only by posting
// commands (PostCommand).

#include "ai/kyvai.h"

#include "commands/ordercommands.h"
#include "gamestate/currentgamestate.h"
#include "gui/kyvidler.h"
#include "files/keywords.h"
#include "log/logstream.h"
#include "net/command.h"

void CKyvAI::PostCommand(CCommand* command)
{
	if (command == nullptr)
		return;
	CCurrentGameState* state = CCurrentGameState::GetInstance();
	CKyvIdler* idler = state != nullptr ? state->GetIdler() : nullptr;
	if (idler == nullptr)
	{
		delete command;
		return;
	}
	{
		auto line = LOG_STREAM(LOG_AI);
		line << state->GetCurrentDate().ToString() << " " << m_Tag.GetTag() << " posts "
		     << GetKeywordChars(command->GetType());
		if (const auto* order = dynamic_cast<const CSetOrderCommand*>(command))
			line << " " << GetKeywordChars(order->GetOrderType());
		line << "\n";
	}
	idler->PostCommand(command);
}
