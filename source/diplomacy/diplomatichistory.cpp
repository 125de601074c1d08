/*
 * Turns relations read from history data into dated entries, and plays those entries into or out
 * of the game's diplomacy. ReadDiplomacyFile makes a beginning and perhaps an ending entry from
 * one block, while ReadEntry makes a single entry from the saved form. Executing an entry leads to
 * Apply, which adds a copy of the template, or to Withdraw, which looks for such a copy and ends
 * it. Entries from a diplomacy file share their template, so code that changes it for a moment
 * must put it back.
 */
#include "diplomacy/diplomatichistory.h"

#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacyenvironment.h"
#include "diplomacy/relation.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "log/logstream.h"

namespace
{
// A relation of the five kinds a diplomatic history holds; null for any other key.
CRelation* CreateRelation(int key)
{
	// Checked first so that CRelation::Create is asked only for the five kinds that CopyRelation
	// and the entry factory also handle.
	if (!CDiplomaticHistory::IsRelationKey(key))
		return nullptr;
	// A guarantee of history is no faction guarantee.
	if (key == CGuarantee::GetTypeId())
		return new CGuarantee(false);
	return CRelation::Create(key);
}

// A copy of the relation for the game's diplomacy, which owns it.
CRelation* CopyRelation(const CRelation& relation)
{
	// The type id is compared before each cast, so the static cast goes to the class the relation
	// reports. A kind added to IsRelationKey needs a branch here as well, or Apply would silently
	// do nothing for it.
	const int type = relation.GetType();
	if (type == CAlliance::GetTypeId())
		return new CAlliance(static_cast<const CAlliance&>(relation));
	if (type == CNap::GetTypeId())
		return new CNap(static_cast<const CNap&>(relation));
	if (type == CVassal::GetTypeId())
		return new CVassal(static_cast<const CVassal&>(relation));
	if (type == CGuarantee::GetTypeId())
		return new CGuarantee(static_cast<const CGuarantee&>(relation));
	if (type == CCasusBelli::GetTypeId())
		return new CCasusBelli(static_cast<const CCasusBelli&>(relation));
	return nullptr;
}

// The game's diplomacy; the game state is made when there is none yet.
CDiplomacy& GameDiplomacy()
{
	if (CDiplomacy* active = CDiplomacy::GetActive())
		return *active;
	return GetDiplomacyEnvironment().GetDiplomacy();
}

// The end date of a relation read from a diplomacy file ("end_date"), which the relation
// itself does not keep.
class CRelationBlock : public CPersistent
{
public:
	// Keeps only a reference: the relation must outlive the block, as it does in
	// ReadDiplomacyFile, where both belong to one turn of the loop.
	explicit CRelationBlock(CRelation& relation) : m_Relation(relation) {}
	const CKyvDate& GetEndDate() const { return m_End; }
	void ReadToken(CReader& reader, int key) override
	{
		static const int endDate = GetOrAddKeywordId("end_date");
		if (key == endDate)
		{
			m_End = CKyvDate(reader.GetValue().GetString());
			return;
		}
		// Every other key fills the relation directly, so one pass over the block yields both the
		// relation and its end date.
		m_Relation.ReadToken(reader, key);
	}
	// The block serves reading only, so there is nothing to write.
	void Write(CWriter&) const override {}

private:
	CRelation& m_Relation;
	CKyvDate m_End;
};
}  // namespace

// CDiplomaticHistory -----------------------------------------------------------------------

int CDiplomaticHistory::GetEntryType()
{
	static const int type = GetOrAddKeywordId("diplomacy");
	return type;
}

bool CDiplomaticHistory::IsRelationKey(int key)
{
	return key == CAlliance::GetTypeId() || key == CNap::GetTypeId() || key == CVassal::GetTypeId() ||
	       key == CGuarantee::GetTypeId() || key == CCasusBelli::GetTypeId();
}

void CDiplomaticHistory::ReadDiplomacyFile(CReader& reader)
{
	while (reader.ReadNextBeforeBlockEnd())
	{
		const int key = reader.GetKey().GetId();
		std::shared_ptr<CRelation> relation(CreateRelation(key));
		if (!relation || !reader.GetValue().Is(TOKEN_OPEN_BRACE))
		{
			// Any other statement goes whole, its block included.
			reader.SkipBlock();
			continue;
		}
		CRelationBlock block(*relation);
		reader.ReadObject(block);
		// Both entries hold the same shared template. An alliance from 1939.5.22 to 1943.9.8 gives
		// a beginning on the first date and an ending on the second.
		CHistoryEntry* begin = CDiplomaticHistoryEntry::Create(relation, false);
		SetDate(relation->GetStartDate());
		begin->SetDate(relation->GetStartDate());
		AddEntry(begin);
		// Without an "end_date" the block's date keeps its default, and the relation gets a
		// beginning entry only.
		if (!CHistoryEntry::IsUndated(block.GetEndDate()))
		{
			CHistoryEntry* end = CDiplomaticHistoryEntry::Create(relation, true);
			end->SetDate(block.GetEndDate());
			SetDate(block.GetEndDate());
			AddEntry(end);
		}
	}
}

void CDiplomaticHistory::ReadEntry(const CKyvDate& date, CReader& reader, int key)
{
	// Here each entry gets a template of its own, even when a beginning and an ending describe the
	// same relation. Withdraw still pairs them, since it compares kind, parties and start date and
	// not pointers.
	std::shared_ptr<CRelation> relation(CreateRelation(key));
	if (!relation || !reader.GetValue().Is(TOKEN_OPEN_BRACE))
	{
		MakeLogStream("diplomatichistory", __LINE__, LOG_ERROR)
			<< "Unknown History Command ==>'" << reader.GetKey().GetString() << "'<==  for diplomacy: "
			<< reader.GetFileName() << "\n";
		reader.SkipBlock();
		return;
	}
	reader.ReadObject(*relation);
	// The flag must be taken before it is cleared below, as it alone tells an ending from a
	// beginning.
	const bool remove = relation->IsCancelled();
	// The template itself is never cancelled: the flag only marked the ending entry.
	relation->SetCancelled(false);
	CHistoryEntry* entry = CDiplomaticHistoryEntry::Create(relation, remove);
	// The entry stands under the date it was saved with, which for an ending differs from the
	// relation's start date.
	entry->SetDate(date);
	AddEntry(entry);
}

// Entries ------------------------------------------------------------------------------------

CDiplomaticHistoryEntry* CDiplomaticHistoryEntry::Create(const std::shared_ptr<CRelation>& relation, bool remove)
{
	if (!relation)
		return nullptr;
	const int type = relation->GetType();
	if (type == CAlliance::GetTypeId())
		return new CAllianceChange(relation, remove);
	if (type == CNap::GetTypeId())
		return new CNAPChange(relation, remove);
	if (type == CVassal::GetTypeId())
		return new CVassalChange(relation, remove);
	if (type == CGuarantee::GetTypeId())
		return new CGuaranteeChange(relation, remove);
	if (type == CCasusBelli::GetTypeId())
		return new CCasusBelliChange(relation, remove);
	return nullptr;
}

int CDiplomaticHistoryEntry::GetType() const
{
	return CDiplomaticHistory::GetEntryType();
}

void CDiplomaticHistoryEntry::Execute(bool forward)
{
	// Going back over an ending puts the relation in again: with forward false and remove true the
	// two differ, so Apply runs. Both pointers rely on Create having refused an empty relation.
	if (forward != m_Remove)
		Apply(*m_pRelation);
	else
		Withdraw(*m_pRelation);
}

void CDiplomaticHistoryEntry::Apply(const CRelation& relation)
{
	CRelation* copy = CopyRelation(relation);
	if (copy == nullptr)
		return;
	// From here on the diplomacy owns the copy. The template stays with the entry, which can
	// therefore be executed again in either direction.
	GameDiplomacy().AddRelation(copy);
	copy->Apply();
}

void CDiplomaticHistoryEntry::Withdraw(const CRelation& relation)
{
	CDiplomacy& diplomacy = GameDiplomacy();
	// The latest copy that matches: of two equal relations the later one goes first,
	// as it came in last.
	CRelation* found = nullptr;
	// The loop runs to the end instead of stopping at the first match, and the relation is ended
	// only afterwards, so the list does not change while it is walked. The order of the parties
	// counts: GER with ITA does not match ITA with GER.
	for (CRelation* live : diplomacy.GetRelations())
		if (live != nullptr && live->GetType() == relation.GetType() &&
		    live->GetFirst().GetIndex() == relation.GetFirst().GetIndex() &&
		    live->GetSecond().GetIndex() == relation.GetSecond().GetIndex() &&
		    live->GetStartDate() == relation.GetStartDate())
			found = live;
	if (found != nullptr)
		diplomacy.EndRelation(found);
}

void CDiplomaticHistoryEntry::Write(CWriter& writer) const
{
	CRelation& relation = *m_pRelation;
	// The template may be shared with the opposite entry, so the cancel flag is set just for this
	// writing and then restored.
	const bool cancelled = relation.IsCancelled();
	relation.SetCancelled(m_Remove);
	writer.WriteKeyedObject(relation.GetType(), relation);
	relation.SetCancelled(cancelled);
}

int CAllianceChange::GetType() const
{
	// Narrows the general "diplomacy" type of the base class to the relation's own keyword id, the
	// same key under which Write saves the entry; the four methods below do likewise.
	return CAlliance::GetTypeId();
}

int CNAPChange::GetType() const
{
	return CNap::GetTypeId();
}

int CVassalChange::GetType() const
{
	return CVassal::GetTypeId();
}

int CGuaranteeChange::GetType() const
{
	return CGuarantee::GetTypeId();
}

int CCasusBelliChange::GetType() const
{
	return CCasusBelli::GetTypeId();
}
