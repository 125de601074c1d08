/*
 * Reads government positions, minister types and ministers, and answers lookups on them. Both
 * definition databases fill their tables through one shared loader and keep a static null object
 * as entry 0. A minister's block ties the two together: a key that is no field is looked up as a
 * position and its value as a type, and the pair is stored as raw pointers. So technology
 * categories must be loaded before minister types, and both databases before the ministers.
 */
#include "politics/ministers.h"

#include "defs/countrytag.h"
#include "defs/playertext.h"
#include "defs/settings.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "files/token.h"
#include "log/logstream.h"
#include "messages/message.h"
#include "politics/ideology.h"
#include "politics/politicsenvironment.h"
#include "technology/technologydatabase.h"
#include "text/localisedtext.h"

#include <algorithm>

namespace
{
using PlayerText::Localise;
// The largest minister id read so far; new ministers are numbered above it.
unsigned g_IdCounter = 0;

class CNullMinister : public CMinister
{
public:
	CNullMinister() : CMinister(SNullTag{})
	{
		SetName(CLocalisedText(CString("NO_Minister")).Format(CSettings::GetTextSettings()));
	}
	bool IsValid() const override { return false; }
};

// The error lines of a minister block: the source "minister", the reader's file last.
void ReportMinisterError(const CString& text, const CReader& reader)
{
	MakeLogStream("minister", __LINE__, LOG_ERROR) << text << reader.GetFileName() << "\n";
}

CKyvDate NoDeathDate()
{
	CKyvDate date;
	date.SetYear(9999);
	return date;
}
}  // namespace

// The ideology pointer starts at the null ideology and ReadToken replaces it only with one that
// was found, so it can be dereferenced without a check.
CMinister::CMinister(unsigned id)
    : CReferenceObject(CID(ID_TYPE, static_cast<int32_t>(id))), m_DeathDate(NoDeathDate()),
      m_Ideology(&CIdeologyDataBase::GetInstance().GetNull())
{
}

CMinister::CMinister(SNullTag) : m_DeathDate(NoDeathDate()), m_Ideology(&CIdeologyDataBase::GetInstance().GetNull())
{
}

// Field names are tested first and what is left over is taken for a government position, so a
// position whose key equals a field name could not be given to a minister. The value of "type" is
// skipped without effect.
void CMinister::ReadToken(CReader& reader, int key)
{
	const CString keyText = reader.GetKey().GetString();
	if (reader.IsKey(key, "name"))
		reader.ReadString(m_Name);
	else if (reader.IsKey(key, "start_date") || reader.IsKey(key, "death_date"))
	{
		CString text;
		reader.ReadString(text);
		(reader.IsKey(key, "start_date") ? m_StartDate : m_DeathDate) = CKyvDate(text);
	}
	else if (reader.IsKey(key, "ideology"))
	{
		CString value;
		reader.ReadString(value);
		if (CIdeology* ideology = CIdeologyDataBase::GetInstance().FindIdeology(value))
			m_Ideology = ideology;
		else
			ReportMinisterError("unknown Ideology '" + value + "' in file ", reader);
	}
	else if (reader.IsKey(key, "loyalty"))
		reader.ReadFixedPoint(m_Loyalty);
	else if (reader.IsKey(key, "picture"))
		reader.ReadString(m_Picture);
	else if (reader.IsKey(key, "type"))
		reader.SkipBlock();
	else if (const CGovernmentPosition* position = CGovernmentPositionDataBase::GetInstance().Find(keyText))
	{
		CString value;
		reader.ReadString(value);
		if (const CMinisterType* type = CMinisterTypeDataBase::GetInstance().Find(value))
			m_Personalities.push_back({position, type});
		else
			ReportMinisterError("unknown Ministertype '" + value + "' in file ", reader);
	}
	else
	{
		ReportMinisterError("unknown government position '" + keyText + "' in file ", reader);
		// Unlike an unknown type, whose name was already read, this value is still ahead of the
		// reader and has to be passed over before the next key.
		reader.SkipBlock();
	}
}

CMinister* CMinister::Find(unsigned id)
{
	return dynamic_cast<CMinister*>(FindObjectById(CID(ID_TYPE, static_cast<int32_t>(id))));
}

CMinister& CMinister::GetNull()
{
	return GetNullMinister();
}

CMinister& GetNullMinister()
{
	static CNullMinister instance;
	return instance;
}

unsigned CMinister::GetIdCounter()
{
	return g_IdCounter;
}

void CMinister::RaiseIdCounter(unsigned id)
{
	// The counter only grows: at 1001, a call with 900 changes nothing. Constructing a minister
	// does not move it.
	if (id > g_IdCounter)
		g_IdCounter = id;
}

bool CMinister::CanTakePosition(const CGovernmentPosition& position) const
{
	// Positions are compared by address. After the definitions are loaded again, records read
	// earlier still point at the old objects and match no newly loaded position.
	for (const SMinisterPersonality& record : m_Personalities)
		if (record.m_Position == &position)
			return true;
	return false;
}

const CMinisterType& CMinister::GetPersonality(const CGovernmentPosition& position) const
{
	// The first record wins: with head_of_state given twice, the first type is returned, while in
	// the definition databases the later of two equal keys wins.
	for (const SMinisterPersonality& record : m_Personalities)
		if (record.m_Position == &position)
			return *record.m_Type;
	return GetNullMinisterType();
}

const CMinisterType& CMinister::GetPersonality(int position) const
{
	return GetPersonality(CGovernmentPositionDataBase::GetInstance().Get(position));
}

void CMinister::Remove(const CCountryTag& tag)
{
	if (tag.GetCountry() == nullptr)
		return;
	// 1, 2. Out of every seat it holds and out of the available list (the country's).
	CPoliticsEnvironment& environment = GetPoliticsEnvironment();
	// The name and id are still read below for the message, so this call must not destroy the
	// minister.
	environment.RemoveMinister(tag, *this);
	// 3, 4. The news, for the country's own player only.
	if (!IsValid() || tag.IsNull())
		return;
	if (environment.GetLocalPlayerTag() != tag)
		return;
	const CMessageTokens values{{CString("NAME"), m_Name}};
	// The qualified call passes the full CID; the class's own GetId hides it and returns the bare
	// number.
	environment.PostMessage(CMessage(environment.GetMessageType(CString("MINISTER_DEATH")), values, tag, 0, CCountryTag(),
	                                 CString(), CReferenceObject::GetId()));
}

// ---------------------------------------------------------------------------------------
// Government positions and minister types

namespace
{
const char* const NULL_POSITION_KEY = "noGovernmentPosition";
const char* const NULL_TYPE_KEY = "noMinisterType";

class CNullGovernmentPosition : public CGovernmentPosition
{
public:
	CNullGovernmentPosition() : CGovernmentPosition(CString(NULL_POSITION_KEY), 0) {}
	bool IsValid() const override { return false; }
};

class CNullMinisterType : public CMinisterType
{
public:
	CNullMinisterType() : CMinisterType(CString(NULL_TYPE_KEY), 0) {}
	bool IsValid() const override { return false; }
};

// The loading both databases share: the null object as entry 0, then one object per
// top-level block with the next index, then one setup line per object.
template <class T>
void LoadDefinitions(CReader& reader, T& null, const char* word, std::vector<T*>& list,
                     std::vector<std::unique_ptr<T>>& owned, std::unordered_map<std::string, T*>& byKey)
{
	// The owned vector is not cleared, as ministers may hold raw pointers to definitions of an
	// earlier load.
	list.clear();
	byKey.clear();
	null.EnsureAllTypes();
	list.push_back(&null);
	byKey[null.GetKey().GetStdString()] = &null;
	int index = 1;
	while (reader.ReadNext())
	{
		// The index equals the object's place in the list because entry 0 is already there: the
		// third block gets index 3 and lands at list[3].
		owned.push_back(std::make_unique<T>(reader.GetKey().GetString(), index++));
		T* object = owned.back().get();
		// A key given twice: the later definition answers the lookups.
		byKey[object->GetKey().GetStdString()] = object;
		list.push_back(object);
		reader.ReadObject(*object);
	}
	for (size_t at = 0; at < list.size(); ++at)
		LOG_STREAM(LOG_SETUP) << word << static_cast<int>(at) << " tag = " << list[at]->GetKey() << " name = " << list[at]->GetName()
		                      << "\n";
}
}  // namespace

CGovernmentPosition::CGovernmentPosition(const CString& key, int index)
    : m_KeywordId(key.IsEmpty() ? 0 : GetOrAddKeywordId(key)), m_Key(key), m_Index(index)
{
}

CString CGovernmentPosition::GetName() const
{
	return Localise(m_Key);
}

CString CGovernmentPosition::GetDescriptionText() const
{
	return Localise(m_Key + "_desc");
}

void CGovernmentPosition::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "changeable"))
		reader.ReadBool(m_Changeable);
	else
		CModifier::ReadToken(reader, key);
}

CGovernmentPosition& GetNullGovernmentPosition()
{
	static CNullGovernmentPosition instance;
	return instance;
}

CGovernmentPositionDataBase::CGovernmentPositionDataBase()
{
	Clear();
}

CGovernmentPositionDataBase& CGovernmentPositionDataBase::GetInstance()
{
	static CGovernmentPositionDataBase instance;
	return instance;
}

void CGovernmentPositionDataBase::Load(CReader& reader)
{
	LoadDefinitions<CGovernmentPosition>(reader, GetNullGovernmentPosition(), "GovernmentPosition #", m_Positions, m_Owned, m_ByKey);
}

void CGovernmentPositionDataBase::Clear()
{
	// Get falls back on entry 0, so the table must not be empty, even before the first load.
	m_Positions.assign(1, &GetNullGovernmentPosition());
	m_ByKey.clear();
	m_ByKey[NULL_POSITION_KEY] = &GetNullGovernmentPosition();
}

CGovernmentPosition* CGovernmentPositionDataBase::Find(const CString& key) const
{
	const auto it = m_ByKey.find(key.GetStdString());
	return it == m_ByKey.end() ? nullptr : it->second;
}

CGovernmentPosition* CGovernmentPositionDataBase::FindByKeyword(int keyword) const
{
	// Runs from the last entry down to 1, so the later of two equal keywords is met first and the
	// null position is not tested. With three entries the indices are 2 and 1; with the null entry
	// alone the loop ends at once.
	for (size_t index = m_Positions.size(); index-- > 1;)
		if (m_Positions[index]->GetKeywordId() == keyword)
			return m_Positions[index];
	return nullptr;
}

CGovernmentPosition& CGovernmentPositionDataBase::Get(int index) const
{
	return *m_Positions[index >= 0 && index < GetCount() ? static_cast<size_t>(index) : 0];
}

CMinisterType::CMinisterType(const CString& key, int index)
    : m_KeywordId(key.IsEmpty() ? 0 : GetOrAddKeywordId(key)), m_Key(key), m_Index(index)
{
	// The table gets its size here and does not grow later, so categories must exist before the
	// types are built. The lower bound of 0 keeps a negative count from turning into a huge size.
	m_Decay.assign(static_cast<size_t>(std::max(0, CTechnologyDataBase::GetInstance().GetNumberOfCategories())), CFixedPoint());
}

CFixedPoint CMinisterType::GetDecay(int category) const
{
	return category >= 0 && category < GetDecayCount() ? m_Decay[static_cast<size_t>(category)] : CFixedPoint();
}

CString CMinisterType::GetName() const
{
	return Localise(m_Key);
}

CString CMinisterType::GetDescriptionText() const
{
	return Localise(m_Key + "_desc");
}

CString CMinisterType::GetDescription() const
{
	CString text = CModifier::GetDescription();
	const CTechnologyDataBase& technologies = CTechnologyDataBase::GetInstance();
	bool first = true;
	for (int category = 0; category < GetDecayCount(); ++category)
	{
		const CFixedPoint decay = m_Decay[static_cast<size_t>(category)];
		if (decay.GetRaw() == 0)
			continue;
		if (first && !text.IsEmpty())
			text += "\n";
		first = false;
		// The category table may have become smaller since this type was built; the name is then
		// empty.
		const CString name = category < technologies.GetNumberOfCategories() ? technologies.GetCategoryByIndex(category).GetName() : CString();
		// The product is formed in 64 bits. A decay of 0.1 becomes 10 and is shown red with a plus
		// sign; a negative one brings its own minus sign.
		const CFixedPoint percent = CFixedPoint::FromRaw(static_cast<int32_t>(int64_t{decay.GetRaw()} * 100));
		text += name + " " + Localise(CString("DECAY")) + ": " + (decay.GetRaw() < 0 ? "\xA7G" : "\xA7R+") + CString(percent, 1) + "%\xA7W\n";
	}
	return text;
}

void CMinisterType::ReadToken(CReader& reader, int key)
{
	if (!reader.IsKey(key, "decay"))
	{
		CModifier::ReadToken(reader, key);
		return;
	}
	if (!reader.EnterBlock())
		return;
	for (;;)
	{
		// The closing brace is only peeked at, so that the read after the loop consumes it. The
		// end-of-file test ends the loop for a block that is not closed.
		const CToken& next = reader.PeekToken();
		if (next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_FILE))
			break;
		if (!reader.ReadNext())
			break;
		// A key that names no category is skipped without a word.
		const CTechnologyCategory* category = CTechnologyDataBase::GetInstance().FindCategoryByKeyword(reader.GetKey().GetId());
		CFixedPoint decay;
		// The value is read first in the condition so that it is consumed even for an unknown
		// category; tested later, it would stay in the stream and be taken for a key. An index
		// beyond this type's table is ignored.
		if (reader.ReadFixedPoint(decay) && category != nullptr && category->GetIndex() >= 0 && category->GetIndex() < GetDecayCount())
			m_Decay[static_cast<size_t>(category->GetIndex())] = decay;
	}
	reader.GetLexer().ReadToken();
}

CMinisterType& GetNullMinisterType()
{
	// Its decay table is sized at first use, perhaps before any category exists; GetDecay answers
	// 0 in both cases.
	static CNullMinisterType instance;
	return instance;
}

CMinisterTypeDataBase::CMinisterTypeDataBase()
{
	Clear();
}

CMinisterTypeDataBase& CMinisterTypeDataBase::GetInstance()
{
	static CMinisterTypeDataBase instance;
	return instance;
}

void CMinisterTypeDataBase::Load(CReader& reader)
{
	LoadDefinitions<CMinisterType>(reader, GetNullMinisterType(), "MinisterType #", m_Types, m_Owned, m_ByKey);
}

void CMinisterTypeDataBase::Clear()
{
	m_Types.assign(1, &GetNullMinisterType());
	m_ByKey.clear();
	m_ByKey[NULL_TYPE_KEY] = &GetNullMinisterType();
}

CMinisterType* CMinisterTypeDataBase::Find(const CString& key) const
{
	const auto it = m_ByKey.find(key.GetStdString());
	// An unknown key gives null and needs a check by the caller, while Get answers a bad index
	// with the null type.
	return it == m_ByKey.end() ? nullptr : it->second;
}

CMinisterType& CMinisterTypeDataBase::Get(int index) const
{
	return *m_Types[index >= 0 && index < GetCount() ? static_cast<size_t>(index) : 0];
}
