// What shapes a country's figures beside its own values.

#include "country/countrymodifiers.h"

#include "text/kyvdate.h"

void CCountryModifiers::RemoveTimedModifier(const CStaticModifier* modifier)
{
	for (CList<CTimedModifier*>::CNode* node = m_TimedModifiers.GetHead(); node != nullptr;)
	{
		CList<CTimedModifier*>::CNode* next = node->GetNext();
		if (!node->IsRemoved() && node->GetData()->GetModifier() == modifier)
		{
			// The list owns its timed modifiers: one taken out is deleted, unless a walk
			// holds the list, which then only marks the node.
			CTimedModifier* timed = node->GetData();
			const bool locked = m_TimedModifiers.IsLocked();
			m_TimedModifiers.RemoveNode(node);
			if (!locked)
				delete timed;
		}
		node = next;
	}
}

bool CCountryModifiers::HasTimedModifier(const CStaticModifier* modifier) const
{
	for (const CTimedModifier* timed : m_TimedModifiers)
		if (timed->GetModifier() == modifier)
			return true;
	return false;
}

bool CCountryModifiers::HasActiveTimedModifier(const CStaticModifier* modifier, const CKyvDate& now) const
{
	for (const CTimedModifier* timed : m_TimedModifiers)
		if (timed->GetModifier() == modifier && !timed->HasExpiredBy(now))
			return true;
	return false;
}
