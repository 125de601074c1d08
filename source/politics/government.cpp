/*
 * Reads the governments file into CGovernment objects and answers questions about them. Load makes
 * one object per top-level key and hands it to the reader, whose entries arrive in ReadToken;
 * there ideology and position keys are looked up in their own databases, so both must be loaded
 * first. The text methods derive a key from the government's own key and localise it at each call.
 * Entry 0 of the table is the null government, shared by the whole program, so that a bad index
 * still yields an object.
 */
#include "politics/government.h"

#include "defs/countrytag.h"
#include "defs/playertext.h"
#include "defs/settings.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "log/logstream.h"
#include "politics/ideology.h"
#include "politics/ministers.h"
#include "politics/politicsenvironment.h"
#include "text/localisedtext.h"

namespace
{
using PlayerText::Localise;
const char* const NULL_GOVERNMENT_KEY = "nogovernment";

// For a subject, the text of key + "_vassal" when the texts have one; else the key itself.
CString VassalVariant(const CString& key, bool vassal)
{
	if (!vassal)
		return key;
	// Localise gives the key back when no text has it. Returning the plain key in that case tells
	// the callers to fall back to the ordinary text.
	const CString vassalKey = key + "_vassal";
	const CString text = Localise(vassalKey);
	return text == vassalKey ? key : text;
}
}  // namespace

// m_KeywordId is declared before m_Key and so is initialised first: it has to be computed from the
// parameter, not from the member. An empty key registers no keyword and gets id 0.
CGovernment::CGovernment(const CString& key, int index)
    : m_KeywordId(key.IsEmpty() ? 0 : GetOrAddKeywordId(key)), m_Key(key), m_Index(index)
{
}

bool CGovernment::IsIdeologyAllowed(const CIdeology* ideology) const
{
	for (const CIdeology* allowed : m_AllowedIdeologies)
		if (allowed == ideology)
			return true;
	return false;
}

bool CGovernment::HasPosition(const CGovernmentPosition& position) const
{
	const int index = position.GetIndex();
	// A block that named no position leaves m_Positions empty, so the range test alone answers
	// false.
	return index >= 0 && index < static_cast<int>(m_Positions.size()) && m_Positions[static_cast<size_t>(index)];
}

CString CGovernment::GetName() const
{
	return Localise(m_Key);
}

CString CGovernment::GetDescriptionText() const
{
	return Localise(m_Key + "_desc");
}

CString CGovernment::GetDisplayName(bool vassal) const
{
	const CString variant = VassalVariant(m_Key, vassal);
	return variant == m_Key ? GetName() : variant;
}

CString CGovernment::GetRulerTitle(bool female, bool vassal) const
{
	CString key = m_Key + "_ruler";
	if (female)
		key += "_female";
	// For a female ruler of a subject with key "monarchy" this tries
	// "monarchy_ruler_female_vassal", then "monarchy_ruler_female"; it does not go on to the male
	// title.
	const CString variant = VassalVariant(key, vassal);
	return variant == key ? Localise(key) : variant;
}

CString CGovernment::GetTooltip(const CCountryTag& tag) const
{
	const SGrammar settings = CSettings::GetTextSettings();
	CString text;
	if (m_Duration != 0)
	{
		// "YEARS" holds the months as read; the texts say months.
		CLocalisedText term(CString("TERM_DURATION"));
		term.AddIntArgument(CString("YEARS"), m_Duration);
		text += term.Format(settings) + "\n";
		if (m_Election)
		{
			CKyvDate next;
			if (tag.GetCountry() != nullptr)
				next = GetPoliticsEnvironment().GetLastElection(tag);
			// The term is added to the last election: with a duration of 48 the date shown is four
			// years later. Without a country the count starts from a default date.
			next.AddMonths(m_Duration);
			text += Localise(CString("NEXT_ELECTION")) + ": \xA7Y" + next.GetMonthName(false).Format(settings) + " " +
			        CString(next.GetDayOfMonth() + 1) + ", " + CString(next.GetYear());
		}
	}
	else
		text += Localise(CString("TERM_FOR_LIFE")) + "\n";
	text += GetDescription();
	return text;
}

// The order of the tests decides what a key means: fixed keys, then ideologies, then positions,
// and what is left goes to the modifier.
void CGovernment::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "duration"))
	{
		reader.ReadInt(m_Duration);
		return;
	}
	if (reader.IsKey(key, "valid_for_new_country"))
	{
		CString value;
		reader.ReadString(value);
		m_ValidForNewCountry = value == "yes";
		return;
	}
	if (reader.IsKey(key, "election"))
	{
		reader.ReadBool(m_Election);
		return;
	}
	const CString name = reader.GetKey().GetString();
	if (CIdeology* ideology = CIdeologyDataBase::GetInstance().FindIdeology(name))
	{
		CString value;
		// Only "yes" adds the ideology. Another value is consumed without effect and does not undo
		// an earlier "yes".
		if (reader.ReadString(value) && value == "yes")
			m_AllowedIdeologies.push_back(ideology);
		return;
	}
	if (const CGovernmentPosition* position = CGovernmentPositionDataBase::GetInstance().Find(name))
	{
		const CGovernmentPositionDataBase& positions = CGovernmentPositionDataBase::GetInstance();
		// The first position key sizes the table for every known position, all false, so seats the
		// block leaves out count as absent.
		if (m_Positions.empty())
			m_Positions.assign(static_cast<size_t>(positions.GetCount()), false);
		CString value;
		reader.ReadString(value);
		const int index = position->GetIndex();
		if (index >= 0 && index < static_cast<int>(m_Positions.size()))
			m_Positions[static_cast<size_t>(index)] = value == "yes";
		return;
	}
	CModifier::ReadToken(reader, key);
}

CNullGovernment::CNullGovernment() : CGovernment(CString(NULL_GOVERNMENT_KEY), 0)
{
}

CNullGovernment& CNullGovernment::GetInstance()
{
	static CNullGovernment instance;
	return instance;
}

CGovernmentDataBase::CGovernmentDataBase()
{
	// Clear fetches the null government while this constructor runs, so that static is completed
	// first and is destroyed after the database.
	Clear();
}

CGovernmentDataBase& CGovernmentDataBase::GetInstance()
{
	static CGovernmentDataBase instance;
	return instance;
}

void CGovernmentDataBase::Clear()
{
	CNullGovernment& null = CNullGovernment::GetInstance();
	m_Governments.assign(1, &null);
	m_ByKey.clear();
	m_ByKey[null.GetKey().GetStdString()] = &null;
}

void CGovernmentDataBase::Load(CReader& reader)
{
	Clear();
	CNullGovernment::GetInstance().EnsureAllTypes();
	// Starts at 1 because the null government holds place 0; one index per push keeps GetIndex
	// equal to the place in m_Governments.
	int index = 1;
	while (reader.ReadNext())
	{
		m_Owned.push_back(std::make_unique<CGovernment>(reader.GetKey().GetString(), index++));
		CGovernment* government = m_Owned.back().get();
		// A key given twice: the later definition answers the lookups.
		m_ByKey[government->GetKey().GetStdString()] = government;
		m_Governments.push_back(government);
		reader.ReadObject(*government);
	}
	for (size_t at = 0; at < m_Governments.size(); ++at)
		LOG_STREAM(LOG_SETUP) << "Government #" << static_cast<int>(at) << " tag = " << m_Governments[at]->GetKey()
		                      << " name = " << m_Governments[at]->GetName() << "\n";
}

CGovernment* CGovernmentDataBase::FindGovernment(const CString& key) const
{
	const auto it = m_ByKey.find(key.GetStdString());
	return it == m_ByKey.end() ? nullptr : it->second;
}

CGovernment& CGovernmentDataBase::Get(int index) const
{
	return *m_Governments[index >= 0 && index < GetCount() ? static_cast<size_t>(index) : 0];
}
