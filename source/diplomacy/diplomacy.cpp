#include "diplomacy/diplomacy.h"

#include <vector>

#include "diplomacy/relation.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "log/logstream.h"

namespace
{
CDiplomacy* g_pActiveDiplomacy = nullptr;
}

CDiplomacy::~CDiplomacy()
{
	ClearRelationList();
	if (g_pActiveDiplomacy == this)
		g_pActiveDiplomacy = nullptr;
}

void CDiplomacy::Clear()
{
	ClearRelationList();
	ClearHistory();
	m_Proposals.Clear();
}

void CDiplomacy::AddRelation(CRelation* relation)
{
	if (relation != nullptr)
		m_Relations.AddTail(relation);
}

void CDiplomacy::RemoveRelation(CRelation* relation)
{
	for (CList<CRelation*>::CNode* node = m_Relations.GetHead(); node != nullptr; node = node->GetNext())
		if (!node->IsRemoved() && node->GetData() == relation)
		{
			m_Relations.RemoveNode(node);
			return;
		}
}

void CDiplomacy::ClearRelationList()
{
	for (CRelation* relation : m_Relations)
	{
		relation->Unlink();
		delete relation;
	}
	m_Relations.RemoveAll();
}

bool CDiplomacy::IsEmpty() const
{
	if (!m_Proposals.GetEntries().empty() || !m_History.IsEmpty())
		return false;
	for (const CRelation* relation : m_Relations)
		if (!relation->IsCancelled())
			return false;
	return true;
}

void CDiplomacy::Write(CWriter& writer) const
{
	for (const CRelation* relation : m_Relations)
		if (!relation->IsCancelled())
			writer.WriteKeyedObject(relation->GetType(), *relation);
	m_Proposals.Write(writer);
	// The relations' dated beginnings and ends up to now, which a loaded game keeps.
	if (!m_History.IsEmpty())
		writer.WriteKeyedObject(GetOrAddKeywordId("history"), m_History);
}

void CDiplomacy::ReadToken(CReader& reader, int key)
{
	(void)key;
	// By text: a key that was no keyword when the save was lexed comes as a plain name.
	const CString name = reader.GetKey().GetString();
	if (name == "history")
	{
		m_History.DeleteAll();
		reader.ReadObject(m_History);
		return;
	}
	if (name == "proposal")
	{
		m_Proposals.ReadEntry(reader);
		return;
	}
	if (CRelation* relation = CRelation::Create(GetOrAddKeywordId(name)))
	{
		reader.ReadObject(*relation);
		// A relation whose party is no country of the game would link into the null
		// country's statuses: it is dropped.
		if (relation->GetFirst().IsNull() || relation->GetSecond().IsNull())
		{
			MakeLogStream("Diplomacy", __LINE__, LOG_ERROR)
			    << "Unknown country tag in diplomacy field in savegame <" << name << ">\n";
			delete relation;
			return;
		}
		m_Relations.AddTail(relation);
		relation->Apply();
		return;
	}
	MakeLogStream("Diplomacy", __LINE__, LOG_ERROR) << "Unknown tag in diplomacy field in savegame <" << name
	                                                << ">\n";
	reader.SkipBlock();
}

CDiplomacy* CDiplomacy::GetActive()
{
	return g_pActiveDiplomacy;
}

void CDiplomacy::SetActive(CDiplomacy* diplomacy)
{
	g_pActiveDiplomacy = diplomacy;
}

void CDiplomacy::DailyUpdate(const CKyvDate& now)
{
	// Relations run out through the statuses' daily checks (CDiplomacyStatus::DailyCheck),
	// which end them from the side of the country concerned, with its messages.
	m_Proposals.DropExpired(now);
}

CRelation* CDiplomacy::FindRelation(int kind, const CCountryTag& first, const CCountryTag& second, bool eitherWay) const
{
	for (CRelation* relation : m_Relations)
	{
		if (relation == nullptr || relation->GetType() != kind)
			continue;
		const int a = relation->GetFirst().GetIndex();
		const int b = relation->GetSecond().GetIndex();
		if ((a == first.GetIndex() && b == second.GetIndex()) ||
		    (eitherWay && a == second.GetIndex() && b == first.GetIndex()))
			return relation;
	}
	return nullptr;
}

void CDiplomacy::EndRelation(CRelation* relation)
{
	if (relation == nullptr)
		return;
	RemoveRelation(relation);
	relation->Remove();
	delete relation;
}
