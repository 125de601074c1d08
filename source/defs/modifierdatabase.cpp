/*
 * Reads modifier files statement by statement into CStaticModifier objects that can be found by
 * name, by load order or by a fixed enum slot. ReadModifierStatements drives the reader and calls
 * back for an object to fill; Load's callback enters the new modifier in the index and the list
 * before its block is read. The named slots are filled once the file is done. The list owns the
 * objects, while index and slots hold plain pointers, so Clear empties all three together.
 */
#include "defs/modifierdatabase.h"

#include "files/lexer.h"
#include "files/reader.h"
#include "log/logstream.h"

#include <memory>

namespace
{
// Expanded from the same macro list as ENamedStaticModifier, so a name's position here equals its
// enum value.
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
}  // namespace

void ReadModifierStatements(CReader& reader, const std::function<CPersistent*(const CString&)>& make)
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
			// The result is dereferenced at once, so make must never return null.
			reader.ReadObject(*make(key.GetString()));
		}
		else if (reader.HasValue())
		{
			reader.ReportMalformed();
		}
		LogStatementErrors(reader);
	}
}

void LogLoadedModifier(const char* kind, int number, const CStaticModifier& modifier)
{
	MakeLogStream(__FILE__, __LINE__, LOG_SETUP)
		<< kind << " #" << number << " tag = " << modifier.GetKey() << " name = " << modifier.GetName();
}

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

	int number = 0;
	// Covers the modifiers of earlier loads too, numbered from 0 again.
	for (const CStaticModifier* modifier : m_Modifiers)
		LogLoadedModifier("StaticModifier", number++, *modifier);

	// All slots are looked up again because a later file may repeat a name, and the index answers
	// with the newest.
	for (int which = 0; which < NAMED_STATIC_MODIFIER_COUNT; ++which)
		m_Named[static_cast<size_t>(which)] = GetModifier(NAMED_MODIFIER_NAMES[which]);
}

CStaticModifier* CStaticModifierDataBase::GetModifier(const CString& name) const
{
	return m_Index.Find(name);
}

const char* CStaticModifierDataBase::GetNamedModifierName(ENamedStaticModifier which)
{
	// Guards the array against values cast from outside the enum, including the count itself.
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
