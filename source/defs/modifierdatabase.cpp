#include "defs/modifierdatabase.h"

#include "files/lexer.h"
#include "files/reader.h"
#include "log/logstream.h"

#include <memory>

namespace
{
const char* const NAMED_MODIFIER_NAMES[NAMED_STATIC_MODIFIER_COUNT] = {
#define ZORV_NAMED_TEXT(accessor, id, name) name,
	ZORV_NAMED_STATIC_MODIFIERS(ZORV_NAMED_TEXT)
#undef ZORV_NAMED_TEXT
};

// Errors of the file's own level (a name without a block ...) are logged as soon as
// the statement is done, so that they are not charged to the next modifier's block.
void LogStatementErrors(CReader& reader)
{
	if (reader.IsOk())
		return;
	MakeLogStream(__FILE__, __LINE__, LOG_MORVANDELL_ERROR)
		<< "Error: \"" << reader.GetErrorText() << "\" in file: \"" << reader.GetFileName() << "\"." << "\n";
	reader.ClearErrors();
}

// Reads the statements "name = { ... }" of a modifier file up to its end. For each one
// make(name) creates the modifier, which then reads its block. A statement whose value
// is no block is recorded as malformed and passed over, so that it cannot take the
// statements after it for its own.
template <class TMake>
void ReadModifierStatements(CReader& reader, TMake make)
{
	while (!reader.PeekToken().Is(TOKEN_END_OF_FILE))
	{
		if (!reader.ReadNext())
			break;
		const CToken& key = reader.GetKey();
		if (key.Is(TOKEN_OPEN_BRACE))
		{
			// A block without a name.
			reader.ReportMalformed();
			reader.SkipBlock();
		}
		else if (reader.HasValue() && reader.GetValue().Is(TOKEN_OPEN_BRACE))
		{
			reader.ReadObject(*make(key.GetString()));
		}
		else if (reader.HasValue())
		{
			reader.ReportMalformed();
		}
		LogStatementErrors(reader);
	}
}

// One "Setup" line per modifier: kind + " #" + n + " tag = " + name + " name = " + the
// localised name.
template <class TModifier>
void LogModifiers(const char* kind, const std::vector<TModifier*>& modifiers)
{
	int number = 0;
	for (const TModifier* modifier : modifiers)
		MakeLogStream(__FILE__, __LINE__, LOG_SETUP)
			<< kind << " #" << number++ << " tag = " << modifier->GetKey() << " name = " << modifier->GetName();
}
}  // namespace

// CModifierNameIndex ------------------------------------------------------------------

template <class TModifier>
uint32_t CModifierNameIndex<TModifier>::GetBucket(const CString& name)
{
	// CString's hash is this very sum.
	return name.GetHash() % BUCKET_COUNT;
}

template <class TModifier>
void CModifierNameIndex<TModifier>::Add(TModifier* modifier)
{
	m_Buckets[GetBucket(modifier->GetKey())].push_back(modifier);
}

template <class TModifier>
TModifier* CModifierNameIndex<TModifier>::Find(const CString& name) const
{
	const std::vector<TModifier*>& chain = m_Buckets[GetBucket(name)];
	for (auto it = chain.rbegin(); it != chain.rend(); ++it)
		if ((*it)->GetKey() == name)
			return *it;
	return nullptr;
}

template <class TModifier>
void CModifierNameIndex<TModifier>::Clear()
{
	for (std::vector<TModifier*>& chain : m_Buckets)
		chain.clear();
}

template class CModifierNameIndex<CStaticModifier>;
template class CModifierNameIndex<CTriggeredModifier>;

// CStaticModifierDataBase -------------------------------------------------------------

CStaticModifierDataBase::CStaticModifierDataBase() = default;

CStaticModifierDataBase::~CStaticModifierDataBase()
{
	Clear();
}

CStaticModifierDataBase& CStaticModifierDataBase::GetInstance()
{
	static CStaticModifierDataBase instance;
	return instance;
}

void CStaticModifierDataBase::Load(CReader& reader)
{
	ReadModifierStatements(reader, [this](const CString& name) {
		auto* modifier = new CStaticModifier(name);
		m_Index.Add(modifier);
		m_Modifiers.push_back(modifier);
		return modifier;
	});

	LogModifiers("StaticModifier", m_Modifiers);

	for (int which = 0; which < NAMED_STATIC_MODIFIER_COUNT; ++which)
		m_Named[static_cast<size_t>(which)] = GetModifier(NAMED_MODIFIER_NAMES[which]);
}

CStaticModifier* CStaticModifierDataBase::GetModifier(const CString& name) const
{
	return m_Index.Find(name);
}

const char* CStaticModifierDataBase::GetNamedModifierName(ENamedStaticModifier which)
{
	if (which < 0 || which >= NAMED_STATIC_MODIFIER_COUNT)
		return "";
	return NAMED_MODIFIER_NAMES[which];
}

void CStaticModifierDataBase::Clear()
{
	m_Index.Clear();
	for (CStaticModifier* modifier : m_Modifiers)
		delete modifier;
	m_Modifiers.clear();
	m_Named.fill(nullptr);
}

// CTriggeredModifierDataBase ----------------------------------------------------------

CTriggeredModifierDataBase::CTriggeredModifierDataBase() = default;

CTriggeredModifierDataBase::~CTriggeredModifierDataBase()
{
	Clear();
}

CTriggeredModifierDataBase& CTriggeredModifierDataBase::GetInstance()
{
	static CTriggeredModifierDataBase instance;
	return instance;
}

void CTriggeredModifierDataBase::Load(CReader& reader)
{
	Clear();
	ReadModifierStatements(reader, [this](const CString& name) {
		auto* modifier = new CTriggeredModifier(name);
		m_Index.Add(modifier);
		m_Modifiers.push_back(modifier);
		return modifier;
	});

	LogModifiers("TriggeredModifier", m_Modifiers);
}

void CTriggeredModifierDataBase::Clear()
{
	m_Index.Clear();
	for (CTriggeredModifier* modifier : m_Modifiers)
		delete modifier;
	m_Modifiers.clear();
}
