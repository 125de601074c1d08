#pragma once
// CFunctionMessage<T>: a message that calls a member function of its owner when the
// player activates it in the message log (go to the place, open the war, ...).
//
// The owner is kept by id and looked up when the message is activated, so that a kept
// message whose owner has gone away does nothing instead of calling into freed memory.
// COwnerLookup<T> says how an owner of type T is named and found again: by default
// through its CID in the id registry; the handler and the screen are found as the
// singletons they are.

#include "core/id.h"
#include "messages/message.h"

template <class T>
struct COwnerLookup
{
	static CID GetId(const T* owner) { return owner ? owner->GetId() : CID(); }
	static T* Find(const CID& id) { return id.IsNull() ? nullptr : dynamic_cast<T*>(FindObjectById(id)); }
};

template <class T>
class CFunctionMessage : public CMessage
{
public:
	using Function = bool (T::*)(CMessage*);

	CFunctionMessage(T* owner, Function function, CMessageType* type, const CMessageTokens& values, CCountryTag actor,
	                 int provinceId, CCountryTag target, CID object)
		: CMessage(type, values, actor, provinceId, target, CString(), object),
		  m_OwnerId(COwnerLookup<T>::GetId(owner)), m_Function(function)
	{
	}

	CMessage* Clone() const override { return new CFunctionMessage<T>(*this); }
	// Calls the function on the owner, when both are still there; the result is not used.
	void Execute() override
	{
		T* owner = COwnerLookup<T>::Find(m_OwnerId);
		if (owner && m_Function)
			(owner->*m_Function)(this);
	}

	const CID& GetOwnerId() const { return m_OwnerId; }

private:
	CID m_OwnerId;
	Function m_Function;
};
