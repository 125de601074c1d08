/*
 * Holds scripted decisions and moves them from the data files to the game. Load empties the
 * database and feeds each decisions file to LoadFile, whose tables go through ReadTable, which
 * makes a decision and lets it read its own body. Screens and the AI then ask a decision for its
 * conditions, weight and texts in a scope. TakeDecision only posts the decision; Execute is what
 * runs the effect. Each decision belongs to the database, so pointers to decisions last only until
 * the next Clear or Load.
 */
#include "effects/decision.h"

#include "core/random.h"
#include "defs/datafiles.h"
#include "defs/directorysettings.h"
#include "effects/effectscreenhooks.h"
#include "effects/eventtext.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "log/logstream.h"
#include "triggers/eventscope.h"

// CDecision ---------------------------------------------------------------------------------

CDecision::CDecision(const CString& name) : m_Name(name)
{
}

CDecision::~CDecision() = default;

bool CDecision::IsPotential(const CEventScope& scope) const
{
	CEventScope copy(scope);
	return m_Potential.Evaluate(copy);
}

bool CDecision::IsAllowed(const CEventScope& scope) const
{
	CEventScope copy(scope);
	return m_Allow.Evaluate(copy);
}

CFixedPoint CDecision::GetAIWeight(const CEventScope& scope) const
{
	CEventScope copy(scope);
	// The "mean time" calculation is used here as a plain weight: the base factor times the
	// factors of the modifiers that hold, with no time involved.
	return m_AIWillDo.GetMeanTime(copy);
}

bool CDecision::IsTakenWith(CFixedPoint weight, int draw)
{
	// Fixed-point values count in thousandths, so 1000 is a weight of 1.
	constexpr int32_t WHOLE = 1000;
	if (weight.GetRaw() >= WHOLE)
		return true;
	if (weight.GetRaw() <= 0)
		return false;
	// In C++ the remainder of a negative draw is negative or zero, so it is shifted into 0..999. A
	// draw of -1 gives -1, then 999, then 999, which a weight of 0.25 (250) refuses; a draw of
	// 2100 gives 100 and is taken.
	const int32_t remainder = ((draw % WHOLE) + WHOLE) % WHOLE;
	return remainder < weight.GetRaw();
}

bool CDecision::IsTakenByAI(const CEventScope& scope, CSimpleRandom& random) const
{
	const CFixedPoint weight = GetAIWeight(scope);
	// The sure and the impossible cases draw nothing, so that a game whose decisions all
	// weigh 1 or 0 draws the same numbers as one without them.
	if (weight.GetRaw() >= 1000 || weight.GetRaw() <= 0)
		return IsTakenWith(weight, 0);
	return IsTakenWith(weight, random.GetInteger());
}

void CDecision::Execute(CEventScope& scope) const
{
	m_Effect.Execute(scope, 0);
}

// The event texts' words of the scope; a province's own owner names "OWNERNAME".
CString CDecision::GetTitle(const CEventScope& scope) const
{
	return FormatEventText(scope, GetTitleKey(), CCountryTag()).Trim();
}

CString CDecision::GetDescription(const CEventScope& scope) const
{
	return FormatEventText(scope, GetDescKey(), CCountryTag()).Trim();
}

CString CDecision::GetEffectText(const CEventScope& scope) const
{
	return m_Effect.GetDescription(scope, 0, CString(), 0).Trim();
}

void CDecision::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_potential:
		reader.ReadObject(m_Potential);
		break;
	case KW_allow:
		reader.ReadObject(m_Allow);
		break;
	case KW_effect:
		reader.ReadObject(m_Effect);
		break;
	case KW_ai_will_do:
		reader.ReadObject(m_AIWillDo);
		break;
	default:
		// Passed over silently, a block value whole, so the statements after it stay in
		// the decision.
		reader.SkipBlock();
		break;
	}
}

// CDecisionDataBase -------------------------------------------------------------------------

CDecisionDataBase::~CDecisionDataBase()
{
	Clear();
}

CDecision* CDecisionDataBase::Add(SKind& kind, const CString& name)
{
	// A name that exists already still gets a new decision. The older one stays in the list and
	// keeps its place in the load order, but the lookup no longer reaches it.
	auto* decision = new CDecision(name);
	kind.buckets[name.GetHash() % BUCKET_COUNT].push_back(decision);
	kind.list.push_back(decision);
	++kind.count;
	return decision;
}

CDecision* CDecisionDataBase::FindIn(const SKind& kind, const CString& name)
{
	const std::vector<CDecision*>& chain = kind.buckets[name.GetHash() % BUCKET_COUNT];
	for (auto entry = chain.rbegin(); entry != chain.rend(); ++entry)
		if ((*entry)->GetKey() == name)
			return *entry;
	return nullptr;
}

CDecision* CDecisionDataBase::FindPolitical(const CString& name) const
{
	return FindIn(m_Political, name);
}

CDecision* CDecisionDataBase::FindDiplomatic(const CString& name) const
{
	return FindIn(m_Diplomatic, name);
}

CDecision* CDecisionDataBase::Find(const CString& name) const
{
	CDecision* decision = FindPolitical(name);
	return decision != nullptr ? decision : FindDiplomatic(name);
}

void CDecisionDataBase::ClearKind(SKind& kind)
{
	// The list and the buckets hold the same pointers, and the list has each one once. Deleting
	// through the list alone frees every decision exactly once; the buckets are then just emptied.
	for (CDecision* decision : kind.list)
		delete decision;
	kind.list.clear();
	for (std::vector<CDecision*>& chain : kind.buckets)
		chain.clear();
	kind.count = 0;
}

void CDecisionDataBase::Clear()
{
	ClearKind(m_Diplomatic);
	ClearKind(m_Political);
}

void CDecisionDataBase::ReadTable(CReader& reader, SKind& kind, int& count)
{
	if (!reader.EnterBlock())
		return;
	while (reader.ReadNextInBlock())
	{
		// The decision is registered before its body is read, so one with an empty body is still
		// found by name.
		CDecision* decision = Add(kind, reader.GetKey().GetString());
		reader.ReadObject(*decision);
		// Counts this file's decisions of both kinds for the log line, while the count in the kind
		// runs over all files.
		++count;
	}
}

void CDecisionDataBase::LoadFile(const CString& path)
{
	CReader reader(std::make_unique<CTextLexer>(path), path);
	int count = 0;
	while (reader.ReadNextBeforeBlockEnd())
	{
		const int key = reader.GetKey().GetId();
		if (key == KW_political_decisions)
			ReadTable(reader, m_Political, count);
		else if (key == KW_diplomatic_decisions)
			ReadTable(reader, m_Diplomatic, count);
		else
		{
			LOG_STREAM(LOG_ERROR) << "Corrupt Decision Table Entry - " << reader.GetKey().GetText() << " in " << path
			                      << "\n";
			// The table is passed over whole; the tables after it are still read.
			reader.SkipBlock();
		}
	}
	LOG_STREAM(LOG_SETUP) << "Decisions loaded " << path << "' #" << count << "\n";
}

void CDecisionDataBase::Load()
{
	// Without this, a second load would add every decision again beside the first.
	Clear();
	for (const CString& path : CollectDataFiles(FOLDER_DECISIONS, ".txt"))
		LoadFile(path);
}

CDecisionDataBase* GetDecisionDataBase()
{
	static CDecisionDataBase database;
	return &database;
}

void TakeDecision(const CDecision* decision, const CEventScope& scope)
{
	if (decision == nullptr)
		return;
	GetEffectScreenHooks().PostDecision(*decision, scope);
}
