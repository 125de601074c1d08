#pragma once
// The observers through which gadgets report what the user did to them: buttons,
// check boxes, radio button groups and scroll bars each keep an observer list of their
// own family. The owner of a gadget (a window, a dialog, a list entry) registers an
// observer, as a rule a glue object that forwards each notification to a member
// function of the owner:
//
//     CButtonObserverGlue<CMainMenu> m_QuitGlue{this, &CMainMenu::OnQuit};
//     quitButton->Attach(&m_QuitGlue);
//
// Every family notifies through CObservable, which moves to the next observer before
// it calls the current one: an observer may remove itself (or another) from the list
// while it is being told, in every family. An observer added during a notification is
// first told by the next one. Observers are never deleted by the lists; the owner
// detaches its glue before destroying it, or destroys the gadget first.

#include "core/observable.h"

class CButtonObserver;
class CCheckBoxObserver;
class CRadioButtonGroupObserver;
class CScrollbarObserver;

// The class-wide observables of the four families (none is made by the framework).
class CButtonClassObservable {};
class CCheckBoxClassObservable {};
class CRadioButtonGroupClassObservable {};
class CScrollbarClassObservable {};

using CButtonObservable = CObservable<CButtonObserver, CButtonClassObservable>;
using CCheckBoxObservable = CObservable<CCheckBoxObserver, CCheckBoxClassObservable>;
using CRadioButtonGroupObservable = CObservable<CRadioButtonGroupObserver, CRadioButtonGroupClassObservable>;
using CScrollbarObservable = CObservable<CScrollbarObserver, CScrollbarClassObservable>;

// Told by buttons. OnClick comes just before OnButtonClick when a left click
// completes (or the shortcut key is pressed); OnPress when the left button goes down
// on the button; OnRelease after a completed click and when the pointer leaves it;
// OnHold and OnHover from the repeating button kinds; OnDoubleClick then
// OnButtonDoubleClick on a left double click; OnButtonRightClick on a right click.
class CButtonObserver
{
public:
	virtual ~CButtonObserver();
	virtual void OnButtonClick(void* button) { (void)button; }
	virtual void OnClick() = 0;
	virtual void OnHold() = 0;
	virtual void OnPress() = 0;
	virtual void OnRelease() = 0;
	virtual void OnHover() = 0;
	virtual void OnButtonDoubleClick(void* button) { (void)button; }
	virtual void OnDoubleClick() {}
	virtual void OnButtonRightClick(void* button) { (void)button; }
};

// Told by check boxes: OnCheckClick then OnChecked when a click checks the box,
// OnChecked / OnUnchecked on every change (by click or by code), each followed by
// OnCheckChanged; OnBoxRightClick when the right button goes down on the box.
// OnRefresh is never sent by the boxes themselves.
class CCheckBoxObserver
{
public:
	virtual ~CCheckBoxObserver();
	virtual void OnRefresh() = 0;
	virtual void OnChecked() = 0;
	virtual void OnUnchecked() = 0;
	virtual void OnCheckClick(void* box) = 0;
	virtual void OnBoxRightClick(void* box) = 0;
	virtual void OnCheckChanged(void* box) = 0;
};

// Told by a radio button group after the user checked one of its boxes and the group
// unchecked the others.
class CRadioButtonGroupObserver
{
public:
	virtual ~CRadioButtonGroupObserver();
	virtual void OnSelectionChanged() = 0;
};

// Told by scroll bars after every change of the value: OnScrollValue (with the bar's
// observable and the value in thousandths), then OnScroll. OnScrollStart and
// OnScrollEnd are declared for the game's use; the framework sends neither.
class CScrollbarObserver
{
public:
	virtual ~CScrollbarObserver();
	virtual void OnScroll() = 0;
	virtual void OnScrollValue(void* observable, int valueThousandths)
	{
		(void)observable;
		(void)valueThousandths;
	}
	virtual void OnScrollStart(int first, int second)
	{
		(void)first;
		(void)second;
	}
	virtual void OnScrollEnd(int first, int second)
	{
		(void)first;
		(void)second;
	}
};

// Glue: one member-function callback per notification, null to ignore it. The
// constructor takes the callbacks in the order the gadgets' owners usually need them:
// click, press, release, hold, hover, double click, then the three that are told the
// button (click, right click, double click).
template <class T>
class CButtonObserverGlue : public CButtonObserver
{
public:
	using CCall = void (T::*)();
	using CButtonCall = void (T::*)(void*);

	explicit CButtonObserverGlue(T* owner, CCall click = nullptr, CCall press = nullptr, CCall release = nullptr,
	                             CCall hold = nullptr, CCall hover = nullptr, CCall doubleClick = nullptr,
	                             CButtonCall buttonClick = nullptr, CButtonCall buttonRightClick = nullptr,
	                             CButtonCall buttonDoubleClick = nullptr)
	    : m_pOwner(owner), m_Click(click), m_Press(press), m_Release(release), m_Hold(hold), m_Hover(hover),
	      m_DoubleClick(doubleClick), m_ButtonClick(buttonClick), m_ButtonRightClick(buttonRightClick),
	      m_ButtonDoubleClick(buttonDoubleClick)
	{
	}

	void OnButtonClick(void* button) override { Call(m_ButtonClick, button); }
	void OnClick() override { Call(m_Click); }
	void OnHold() override { Call(m_Hold); }
	void OnPress() override { Call(m_Press); }
	void OnRelease() override { Call(m_Release); }
	void OnHover() override { Call(m_Hover); }
	void OnButtonDoubleClick(void* button) override { Call(m_ButtonDoubleClick, button); }
	void OnDoubleClick() override { Call(m_DoubleClick); }
	void OnButtonRightClick(void* button) override { Call(m_ButtonRightClick, button); }

private:
	void Call(CCall call)
	{
		if (call)
			(m_pOwner->*call)();
	}
	void Call(CButtonCall call, void* button)
	{
		if (call)
			(m_pOwner->*call)(button);
	}

	T* m_pOwner;
	CCall m_Click, m_Press, m_Release, m_Hold, m_Hover, m_DoubleClick;
	CButtonCall m_ButtonClick, m_ButtonRightClick, m_ButtonDoubleClick;
};

// Callbacks in slot order: refresh, checked, unchecked, then the three told the box
// (check click, right click, changed).
template <class T>
class CCheckBoxObserverGlue : public CCheckBoxObserver
{
public:
	using CCall = void (T::*)();
	using CBoxCall = void (T::*)(void*);

	explicit CCheckBoxObserverGlue(T* owner, CCall refresh = nullptr, CCall checked = nullptr,
	                               CCall unchecked = nullptr, CBoxCall checkClick = nullptr,
	                               CBoxCall rightClick = nullptr, CBoxCall changed = nullptr)
	    : m_pOwner(owner), m_Refresh(refresh), m_Checked(checked), m_Unchecked(unchecked),
	      m_CheckClick(checkClick), m_RightClick(rightClick), m_Changed(changed)
	{
	}

	void OnRefresh() override { Call(m_Refresh); }
	void OnChecked() override { Call(m_Checked); }
	void OnUnchecked() override { Call(m_Unchecked); }
	void OnCheckClick(void* box) override { Call(m_CheckClick, box); }
	void OnBoxRightClick(void* box) override { Call(m_RightClick, box); }
	void OnCheckChanged(void* box) override { Call(m_Changed, box); }

private:
	void Call(CCall call)
	{
		if (call)
			(m_pOwner->*call)();
	}
	void Call(CBoxCall call, void* box)
	{
		if (call)
			(m_pOwner->*call)(box);
	}

	T* m_pOwner;
	CCall m_Refresh, m_Checked, m_Unchecked;
	CBoxCall m_CheckClick, m_RightClick, m_Changed;
};

template <class T>
class CRadioButtonGroupObserverGlue : public CRadioButtonGroupObserver
{
public:
	using CCall = void (T::*)();

	explicit CRadioButtonGroupObserverGlue(T* owner, CCall selectionChanged = nullptr)
	    : m_pOwner(owner), m_SelectionChanged(selectionChanged)
	{
	}

	void OnSelectionChanged() override
	{
		if (m_SelectionChanged)
			(m_pOwner->*m_SelectionChanged)();
	}

private:
	T* m_pOwner;
	CCall m_SelectionChanged;
};

// Callbacks in slot order: scroll, value (observable, thousandths), start, end.
template <class T>
class CScrollbarObserverGlue : public CScrollbarObserver
{
public:
	using CCall = void (T::*)();
	using CValueCall = void (T::*)(void*, int);
	using CRangeCall = void (T::*)(int, int);

	explicit CScrollbarObserverGlue(T* owner, CCall scroll = nullptr, CValueCall value = nullptr,
	                                CRangeCall start = nullptr, CRangeCall end = nullptr)
	    : m_pOwner(owner), m_Scroll(scroll), m_Value(value), m_Start(start), m_End(end)
	{
	}

	void OnScroll() override
	{
		if (m_Scroll)
			(m_pOwner->*m_Scroll)();
	}
	void OnScrollValue(void* observable, int valueThousandths) override
	{
		if (m_Value)
			(m_pOwner->*m_Value)(observable, valueThousandths);
	}
	void OnScrollStart(int first, int second) override
	{
		if (m_Start)
			(m_pOwner->*m_Start)(first, second);
	}
	void OnScrollEnd(int first, int second) override
	{
		if (m_End)
			(m_pOwner->*m_End)(first, second);
	}

private:
	T* m_pOwner;
	CCall m_Scroll;
	CValueCall m_Value;
	CRangeCall m_Start;
	CRangeCall m_End;
};
