#pragma once
// Options and choices: what a list box is underneath.
//
// An option (COption) can be selected and deselected and tells its observers when that
// happens. A choice (CChoice<T>) holds an ordered list of options of one type T (a class
// derived from COption), watches each of them, keeps at most one selected when it is a
// single choice, and tells its own observers whenever the selection changes:
//
//     CChoice<CStandardlistboxItem> choice;
//     choice.Attach(&m_ChoiceGlue);          // OnChoiceChanged(&choice) from now on
//     choice.AddOption(item);
//     item->Select();                          // the choice applies its rule, then tells
//
// Options belong to whoever made them: removing one from a choice never deletes it.
// The choice's destructor does not detach it from its options either (list boxes delete
// their items first), so an option that outlives its choice must not be selected again
// until it has been removed from that choice.

#include "core/exception.h"
#include "core/list.h"
#include "core/observable.h"

class COption;

// Told by an option after its selection changed by Select or Deselect.
class COptionObserver
{
public:
	virtual ~COptionObserver();
	virtual void OnSelected(COption* option) = 0;
	virtual void OnDeselected(COption* option) = 0;
};

class COptionClassObservable
{
};
using COptionObservable = CObservable<COptionObserver, COptionClassObservable>;

class COption : public COptionObservable
{
public:
	COption() = default;
	~COption() override;

	// Sets the selected flag, then tells every observer in attachment order.
	virtual void Select();
	// Clears the selected flag, then tells every observer.
	virtual void Deselect();
	virtual bool IsSelected() const { return m_Selected != 0; }
	// Stores the flag and tells no one.
	virtual void SetSelected(bool selected) { m_Selected = selected ? 1 : 0; }
	// List entries redraw their row here; a plain option has nothing to redraw.
	virtual void Refresh() {}
	// Entries that act when clicked (the right-click menu's) answer whether they were,
	// and bring their row up to date once a frame in Update.
	virtual bool WasClicked() const { return false; }
	virtual void Update() {}

private:
	uint8_t m_Selected = 0;
};

template <class T>
class TChoice;

// Told by a choice after the selection of one of its options changed.
template <class T>
class CChoiceObserver
{
public:
	virtual ~CChoiceObserver() = default;
	virtual void OnChoiceChanged(TChoice<T>* choice) = 0;
};

template <class T>
class CChoiceClassObservable
{
};

template <class T>
using CChoiceObservable = CObservable<CChoiceObserver<T>, CChoiceClassObservable<T>>;

// The operations of a choice; Attach, Detach and GetClassObservable come from the
// observable interface.
template <class T>
class TChoice : public TObservable<CChoiceObserver<T>, CChoiceClassObservable<T>>
{
public:
	using COptionList = CList<T*>;
	using CPosition = typename COptionList::CNode*;

	virtual void AddOption(T* option) = 0;
	virtual void AddOptionFront(T* option) = 0;
	// Before the position (at the head when the position is the head or null).
	virtual void InsertOption(T* option, CPosition position) = 0;
	// After the position (at the tail when the position is null or the tail).
	virtual void InsertOptionAfter(T* option, CPosition position) = 0;
	virtual void RemoveOption(T* option) = 0;
	virtual void RemoveAllOptions() = 0;
	// The nodes of the option list, those marked removed while it is locked included.
	virtual int GetCount() const = 0;
	virtual COptionList& GetOptions() = 0;
	virtual COptionList& GetOptionList() = 0;
	// The selected options in list order (rebuilt at every call).
	virtual const COptionList& GetSelected() = 0;
	// Throws CChoiceException when two or more options are selected, whatever the value.
	virtual void SetSingleChoice(bool single) = 0;
	virtual bool IsSingleChoice() const = 0;
};

// Where and how a single choice is refused.
inline constexpr int CHOICE_EXCEPTION_LINE = 250;
inline constexpr const char* CHOICE_EXCEPTION_FILE = "choice";
inline constexpr const char* CHOICE_EXCEPTION_TEXT = "Error: Single Choice set while multiple choices selected.";

template <class T>
class CChoice : public TChoice<T>, public COptionObserver
{
public:
	using typename TChoice<T>::COptionList;
	using typename TChoice<T>::CPosition;

	CChoice() = default;
	// Frees the nodes; the options are neither deleted nor told.
	~CChoice() override = default;
	CChoice(const CChoice&) = delete;
	CChoice& operator=(const CChoice&) = delete;

	void Attach(CChoiceObserver<T>* observer) override { m_Observers.Attach(observer); }
	bool Detach(CChoiceObserver<T>* observer) override { return m_Observers.Detach(observer); }
	CChoiceClassObservable<T>* GetClassObservable() override { return m_Observers.GetClassObservable(); }

	void AddOption(T* option) override
	{
		m_Options.AddTail(option);
		option->Attach(this);
	}

	void AddOptionFront(T* option) override
	{
		m_Options.AddHead(option);
		option->Attach(this);
	}

	void InsertOption(T* option, CPosition position) override
	{
		m_Options.InsertAfter(position ? position->GetPrev() : nullptr, option);
		option->Attach(this);
	}

	void InsertOptionAfter(T* option, CPosition position) override
	{
		if (position)
			m_Options.InsertAfter(position, option);
		else
			m_Options.AddTail(option);
		option->Attach(this);
	}

	void RemoveOption(T* option) override
	{
		if (m_Options.Remove(option))
			option->Detach(this);
	}

	void RemoveAllOptions() override { RemoveOptionsFrom(m_Options.GetHead()); }

	// Stops watching every option from the position to the tail and drops their nodes.
	virtual void RemoveOptionsFrom(CPosition position)
	{
		while (position)
		{
			CPosition next = position->GetNext();
			if (!position->IsRemoved())
				position->GetData()->Detach(this);
			m_Options.RemoveNode(position);
			position = next;
		}
	}

	int GetCount() const override { return m_Options.GetSize(); }
	COptionList& GetOptions() override { return m_Options; }
	COptionList& GetOptionList() override { return m_Options; }

	const COptionList& GetSelected() override
	{
		m_Selected.RemoveAll();
		for (T* option : m_Options)
			if (option->IsSelected())
				m_Selected.AddTail(option);
		return m_Selected;
	}

	void SetSingleChoice(bool single) override
	{
		if (GetSelected().GetSize() > 1)
			throw CChoiceException(CHOICE_EXCEPTION_LINE, CHOICE_EXCEPTION_FILE, CHOICE_EXCEPTION_TEXT);
		m_SingleChoice = single ? 1 : 0;
	}

	bool IsSingleChoice() const override { return m_SingleChoice != 0; }

	// A single choice clears every other option silently and sets this one again; then
	// the choice's observers are told once.
	void OnSelected(COption* selected) override
	{
		if (m_SingleChoice)
		{
			for (T* option : m_Options)
				if (static_cast<COption*>(option) != selected)
					option->SetSelected(false);
			selected->SetSelected(true);
		}
		TellChanged();
	}

	void OnDeselected(COption*) override { TellChanged(); }

	int GetObserverCount() const { return m_Observers.GetObserverCount(); }
	// Whether the node is one of this choice's option list.
	bool HoldsNode(CPosition position) const
	{
		for (CPosition node = m_Options.GetHead(); node; node = node->GetNext())
			if (node == position)
				return true;
		return false;
	}

private:
	void TellChanged() { m_Observers.NotifyObservers(&CChoiceObserver<T>::OnChoiceChanged, this); }

	COptionList m_Options;
	COptionList m_Selected;
	uint8_t m_SingleChoice = 0;
	CChoiceObservable<T> m_Observers;
};
