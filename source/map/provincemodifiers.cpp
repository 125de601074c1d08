// What shapes a province's figures beside its own values.

#include "map/provincemodifiers.h"

#include "defs/modifierkinds.h"
#include "text/kyvdate.h"

CProvinceModifiers::~CProvinceModifiers()
{
	ClearTimed();
}

void CProvinceModifiers::ClearTimed()
{
	m_Timed.RemoveAndDeleteAll();
}

void CProvinceModifiers::RemoveTimed(const CStaticModifier* modifier)
{
	RemoveTimedModifiers(m_Timed, modifier);
}

// Compares addresses, so an equal copy does not match; null entries are skipped.
bool CProvinceModifiers::HasTimed(const CStaticModifier* modifier) const
{
	for (const CTimedModifier* timed : m_Timed)
		if (timed != nullptr && timed->GetModifier() == modifier)
			return true;
	return false;
}

void CProvinceModifiers::RemoveExpired(const CKyvDate& today)
{
	for (CList<CTimedModifier*>::CNode* node = m_Timed.GetHead(); node;)
	{
		// Read before the removal, which can free the node.
		CList<CTimedModifier*>::CNode* next = node->GetNext();
		CTimedModifier* timed = node->GetData();
		// A node already marked removed is not taken out twice.
		if (!node->IsRemoved() && timed->HasExpiredBy(today))
		{
			// While a walk holds the list, the node is only marked and still points to the
			// modifier, so deletion is skipped.
			const bool locked = m_Timed.IsLocked();
			m_Timed.RemoveNode(node);
			if (!locked)
				delete timed;
		}
		node = next;
	}
}
