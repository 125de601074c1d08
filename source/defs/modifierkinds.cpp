/*
 * Gives static modifiers their player text, and saves, loads and removes timed ones. A timed
 * modifier points at a static one: Write stores that modifier's key, and ReadToken looks the key
 * up in the static database, which must therefore be filled before saves are read.
 */
#include "defs/modifierkinds.h"

#include "core/list.h"
#include "defs/modifierdatabase.h"
#include "defs/playertext.h"
#include "defs/settings.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "text/localisedtext.h"

// CStaticModifier -----------------------------------------------------------------------

CStaticModifier::CStaticModifier(const CString& name) : m_Name(name)
{
}

CString CStaticModifier::GetName() const
{
	return PlayerText::Localise(m_Name);
}

CString CStaticModifier::GetLocalisedDescription() const
{
	return PlayerText::Localise("desc_" + m_Name);
}

// CTimedModifier ------------------------------------------------------------------------

CTimedModifier::CTimedModifier(const CKyvDate& date) : m_pModifier(nullptr), m_Date(date)
{
}

CTimedModifier::CTimedModifier(const CStaticModifier* modifier, const CKyvDate& date)
	: m_pModifier(modifier), m_Date(date)
{
}

void CTimedModifier::Write(CWriter& writer) const
{
	if (m_pModifier != nullptr)
		writer.WriteString(KW_modifier, m_pModifier->GetKey());
	// Written even without a modifier, so the expiry date survives.
	writer.WriteString(KW_date, m_Date.ToString());
}

void CTimedModifier::ReadToken(CReader& reader, int key)
{
	CString text;
	switch (key)
	{
	case KW_date:
		// A failed read leaves the constructor's date in place.
		if (reader.ReadString(text))
			m_Date.Parse(text);
		return;
	case KW_modifier:
		if (reader.ReadString(text))
			m_pModifier = CStaticModifierDataBase::GetInstance().GetModifier(text);
		return;
	default:
		CPersistent::ReadToken(reader, key);
		return;
	}
}

void RemoveTimedModifiers(CList<CTimedModifier*>& list, const CStaticModifier* modifier)
{
	for (CList<CTimedModifier*>::CNode* node = list.GetHead(); node != nullptr;)
	{
		// Taken first, since RemoveNode may free the node.
		CList<CTimedModifier*>::CNode* next = node->GetNext();
		// Marked nodes are already removed and only await the purge.
		if (!node->IsRemoved() && node->GetData()->GetModifier() == modifier)
		{
			// The data pointer is likewise fetched before the node can go.
			CTimedModifier* timed = node->GetData();
			const bool locked = list.IsLocked();
			list.RemoveNode(node);
			if (!locked)
				delete timed;
		}
		node = next;
	}
}
