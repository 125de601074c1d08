/*
 * Checks how the observable lists of the button, check box, radio group and scrollbar tell their
 * observers, which here are glue objects forwarding to methods of an owner. RunFamily attaches the
 * glues of three owners to one list, notifies twice and returns the log they share, so the order
 * of its entries shows who was told and in which round. The first test runs this for each family;
 * the second checks which callbacks a glue forwards and what Detach answers for a stranger.
 */
#include "gui/observers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// An owner with handlers for the glue to call; a handler logs the owner's name and may
// take the owner's glue out of the gadget's list while it is being told.
template <class Observable, class Observer>
struct SOwner
{
	// Held by reference, so that several owners write into one vector and the order of their calls
	// is kept; the vector must outlive them.
	SOwner(std::vector<std::string>& log, std::string name) : m_Log(log), m_Name(std::move(name)) {}
	void Handle()
	{
		// Logged before the glue leaves, so the entry shows that the owner was told in the very
		// round in which it leaves.
		m_Log.push_back(m_Name);
		if (m_LeaveWhenTold)
			m_pObservable->Detach(m_pGlue);
	}
	void HandleWith(void*) { m_Log.push_back(m_Name + " with"); }
	// Takes the arguments of a scrollbar callback; the owner "first" told 500 logs "first 500".
	void HandleValue(void*, int value)
	{
		m_Log.push_back(m_Name + " " + std::to_string(value));
		Leave();
	}
	void Leave()
	{
		if (m_LeaveWhenTold)
			m_pObservable->Detach(m_pGlue);
	}

	std::vector<std::string>& m_Log;
	std::string m_Name;
	// Set this only together with m_pObservable and m_pGlue, because the handlers use both without
	// a null check.
	bool m_LeaveWhenTold = false;
	Observable* m_pObservable = nullptr;
	Observer* m_pGlue = nullptr;
};

// Three observers in a gadget's list, the middle one leaving while it is told, told
// twice.
template <class Owner, class Observable, class Glue, class MakeGlue, class Notify>
std::vector<std::string> RunFamily(MakeGlue makeGlue, Notify notify)
{
	std::vector<std::string> log;
	Observable observable;
	Owner first(log, "first"), middle(log, "middle"), last(log, "last");
	// The caller makes the glue, since the place of the wanted callback among the constructor
	// arguments differs from family to family.
	Glue firstGlue = makeGlue(&first), middleGlue = makeGlue(&middle), lastGlue = makeGlue(&last);
	// The middle one has a neighbour on each side, so a loop that lost its place on removal would
	// skip "last" or tell it twice, and the log would show it.
	middle.m_LeaveWhenTold = true;
	middle.m_pObservable = &observable;
	middle.m_pGlue = &middleGlue;
	for (Glue* glue : {&firstGlue, &middleGlue, &lastGlue})
		observable.Attach(glue);
	// This round logs three entries and the next one two, five in all.
	notify(observable);
	notify(observable);
	EXPECT_EQ(observable.GetObserverCount(), 2);
	return log;
}

using CButtonOwner = SOwner<CButtonObservable, CButtonObserver>;
using CCheckBoxOwner = SOwner<CCheckBoxObservable, CCheckBoxObserver>;
using CRadioOwner = SOwner<CRadioButtonGroupObservable, CRadioButtonGroupObserver>;
using CScrollOwner = SOwner<CScrollbarObservable, CScrollbarObserver>;
} // namespace

TEST(GuiObservers, AnObserverOfAnyFamilyMayLeaveWhileItIsTold)
{
	// Each is told once per notification; the one that left misses only the second.
	const std::vector<std::string> expected{"first", "middle", "last", "first", "last"};
	// The parentheses around the call keep the macro from splitting its arguments at the commas of
	// the template list.
	EXPECT_EQ((RunFamily<CButtonOwner, CButtonObservable, CButtonObserverGlue<CButtonOwner>>(
	              [](CButtonOwner* owner) { return CButtonObserverGlue<CButtonOwner>(owner, &CButtonOwner::Handle); },
	              [](CButtonObservable& o) { o.NotifyObservers(&CButtonObserver::OnClick); })),
	          expected);
	EXPECT_EQ((RunFamily<CCheckBoxOwner, CCheckBoxObservable, CCheckBoxObserverGlue<CCheckBoxOwner>>(
	              [](CCheckBoxOwner* owner) {
		              // The first callback stays unset; the second is the one that OnChecked
		              // reaches.
		              return CCheckBoxObserverGlue<CCheckBoxOwner>(owner, nullptr, &CCheckBoxOwner::Handle);
	              },
	              [](CCheckBoxObservable& o) { o.NotifyObservers(&CCheckBoxObserver::OnChecked); })),
	          expected);
	EXPECT_EQ((RunFamily<CRadioOwner, CRadioButtonGroupObservable, CRadioButtonGroupObserverGlue<CRadioOwner>>(
	              [](CRadioOwner* owner) {
		              return CRadioButtonGroupObserverGlue<CRadioOwner>(owner, &CRadioOwner::Handle);
	              },
	              [](CRadioButtonGroupObservable& o) {
		              o.NotifyObservers(&CRadioButtonGroupObserver::OnSelectionChanged);
	              })),
	          expected);
	EXPECT_EQ((RunFamily<CScrollOwner, CScrollbarObservable, CScrollbarObserverGlue<CScrollOwner>>(
	              [](CScrollOwner* owner) {
		              return CScrollbarObserverGlue<CScrollOwner>(owner, nullptr, &CScrollOwner::HandleValue);
	              },
	              [](CScrollbarObservable& o) {
		              // HandleValue ignores the bar, so a null one will do; only the 500 gets into
		              // the log.
		              void* bar = nullptr;
		              o.NotifyObservers(&CScrollbarObserver::OnScrollValue, bar, 500);
	              })),
	          (std::vector<std::string>{"first 500", "middle 500", "last 500", "first 500", "last 500"}));
}

TEST(GuiObservers, AGlueCallsOnlyTheCallbacksItWasGiven)
{
	std::vector<std::string> log;
	CButtonOwner owner(log, "click");
	CButtonObserverGlue<CButtonOwner> clickOnly(&owner, &CButtonOwner::Handle);
	CButtonObservable button;
	button.Attach(&clickOnly);
	button.NotifyObservers(&CButtonObserver::OnPress);
	button.NotifyObservers(&CButtonObserver::OnRelease);
	button.NotifyObservers(&CButtonObserver::OnHover);
	button.NotifyObservers(&CButtonObserver::OnDoubleClick);
	// clickOnly has no callback for these four events, so each notification passes it by without a
	// call.
	EXPECT_TRUE(log.empty());
	button.NotifyObservers(&CButtonObserver::OnClick);
	EXPECT_EQ(log, (std::vector<std::string>{"click"}));
	// The callbacks told the button sit after the six plain ones.
	CButtonObserverGlue<CButtonOwner> withButton(&owner, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
	                                             &CButtonOwner::HandleWith);
	button.Attach(&withButton);
	// Both glues are in the list now, but clickOnly has nothing for this event, so exactly one
	// entry is added.
	button.NotifyObservers(&CButtonObserver::OnButtonClick, static_cast<void*>(&button));
	EXPECT_EQ(log, (std::vector<std::string>{"click", "click with"}));
	// Taking out an observer that is not in the list changes nothing.
	CButtonObserverGlue<CButtonOwner> stranger(&owner);
	EXPECT_FALSE(button.Detach(&stranger));
	EXPECT_EQ(button.GetObserverCount(), 2);
}
