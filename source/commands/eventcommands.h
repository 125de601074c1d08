#pragma once
// The choice of an event's option, run on every machine of the session.
//
//     select_event_option = { event = { id = 1001 type = 40 } option = 1
//                             scope = { country = "GER" seed = 77 } ... }
//
// Posted by the event window (the player's choice) and by the event manager on the
// machine that runs the country's computer player. Every machine finds the event by its
// number, posts the news of the choice, reseeds the scope's generator from its seed
// and runs the option's effects, so that every machine draws the same numbers. It
// answers one firing that waits for its answer (CEventManager keeps them on every
// machine): the same event, scope and seed, answered once, and sent by the host for the
// computer or by a machine that plays the country the event fired for.

#include "net/command.h"
#include "triggers/eventscope.h"

class CEvent;

class CSelectEventOptionCommand : public TCommand<CSelectEventOptionCommand, "select_event_option">
{
public:
	// The copy that Clone makes.
	CSelectEventOptionCommand(const CSelectEventOptionCommand& other);
	// The prototype: no event, a scope with seed 0, option 0.
	CSelectEventOptionCommand();
	// The scope is copied and becomes its own THIS.
	CSelectEventOptionCommand(const CEvent& event, const CEventScope& scope, int option);
	~CSelectEventOptionCommand() override;

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	void Execute() override;
	bool IsKept() const override { return false; }
	// The event exists, the option is one of its options (0 .. n-1: no index from a
	// stream runs the immediate effect), the event fired in this scope and is not
	// answered yet (refused with an error line), and the sender is the host for the
	// computer or plays the country it fired for.
	bool IsValid() const override;

	// The event by its number; null when there is none.
	const CEvent* FindEvent() const;
	int32_t GetEventNumber() const { return m_EventNumber; }
	int GetOption() const { return m_Option; }
	const CEventScope& GetScope() const { return m_Scope; }

	// The message type of the news of the choice: "EVENTHAPPENUS" for the local player's
	// country, else by the option count and the event's "major" mark.
	static const char* GetMessageTypeName(const CEvent& event, const CEventScope& scope);

private:
	int32_t m_EventNumber = 0;
	int m_Option = 0;
	CEventScope m_Scope;
};

// Registers the event command's prototype with the session's command table.
void RegisterEventCommandPrototypes();
