#include "politics/ministers.h"

#include "files/reader.h"
#include "files/lexer.h"
#include "files/token.h"
#include "politics/ideology.h"
#include "technology/technologydatabase.h"

#include <cstdlib>

namespace
{
// The largest minister id read so far; new ministers are numbered above it.
unsigned g_IdCounter = 0;

class CNullMinister : public CMinister
{
public:
	CNullMinister() : CMinister(SNullTag{}) {}
	bool IsValid() const override { return false; }
};
}  // namespace

CGovernmentPositionDataBase& CGovernmentPositionDataBase::GetInstance()
{
	static CGovernmentPositionDataBase instance;
	return instance;
}

void CGovernmentPositionDataBase::Load(CReader& reader)
{
	m_Registry.ReadNames(reader, [](CGovernmentPosition&, CReader&) {});
}

void CMinister::ReadBlock(CReader& reader)
{
	m_Block.ReadBlock(reader);
	const COpaqueBlock::SToken* start = m_Block.FindNamedValue(CString("start_date"));
	const COpaqueBlock::SToken* end = m_Block.FindNamedValue(CString("end_date"));
	m_StartDate = start != nullptr ? CKyvDate(start->m_Text) : CKyvDate();
	m_EndDate = end != nullptr ? CKyvDate(end->m_Text) : CKyvDate::GetFarFuture();
}

CMinister::CMinister(unsigned id) : CReferenceObject(CID(ID_TYPE, static_cast<int32_t>(id)))
{
}

CMinister* CMinister::Find(unsigned id)
{
	return dynamic_cast<CMinister*>(FindObjectById(CID(ID_TYPE, static_cast<int32_t>(id))));
}

CMinister& CMinister::GetNull()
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
	if (id > g_IdCounter)
		g_IdCounter = id;
}

CIdeology* CMinister::GetIdeology() const
{
	const COpaqueBlock::SToken* value = m_Block.FindValue(GetKeywordId("ideology"));
	return value == nullptr ? nullptr : CIdeologyDataBase::GetInstance().Find(value->m_Text);
}

bool CMinister::CanTakePosition(const CGovernmentPosition& position) const
{
	const COpaqueBlock::SToken* value = m_Block.FindValue(GetKeywordId("position"));
	return value != nullptr && position.IsValid() && value->m_Text == position.GetKey();
}

const CMinisterType& CMinister::GetPersonality(int) const
{
	const COpaqueBlock::SToken* value = m_Block.FindValue(GetKeywordId("personality"));
	CMinisterTypeDataBase& types = CMinisterTypeDataBase::GetInstance();
	const CMinisterType* type = value == nullptr ? nullptr : types.Find(value->m_Text);
	return type != nullptr ? *type : types.GetNull();
}

int CMinisterType::GetDecay(int category) const
{
	return category >= 0 && category < static_cast<int>(m_Decay.size()) ? m_Decay[static_cast<size_t>(category)] : 0;
}

void CMinisterType::SetDecay(int category, int decay)
{
	if (category < 0)
		return;
	if (category >= static_cast<int>(m_Decay.size()))
		m_Decay.resize(static_cast<size_t>(category) + 1, 0);
	m_Decay[static_cast<size_t>(category)] = decay;
}

void CMinisterType::ReadToken(CReader& reader, int key)
{
	if (!reader.IsKey(key, "research_decay"))
	{
		CModifier::ReadToken(reader, key);
		return;
	}
	if (!reader.EnterBlock())
		return;
	for (;;)
	{
		const CToken& next = reader.PeekToken();
		if (next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_FILE))
			break;
		if (!reader.ReadNext())
			break;
		const CTechnologyCategory* category = CTechnologyDataBase::GetInstance().FindCategoryByKeyword(reader.GetKey().GetId());
		int decay = 0;
		if (reader.ReadInt(decay) && category != nullptr)
			SetDecay(category->GetIndex(), decay);
	}
	reader.GetLexer().ReadToken();
}

CMinisterTypeDataBase& CMinisterTypeDataBase::GetInstance()
{
	static CMinisterTypeDataBase instance;
	return instance;
}

void CMinisterTypeDataBase::Load(CReader& reader)
{
	while (reader.ReadNext())
	{
		auto type = std::make_unique<CMinisterType>(reader.GetKey().GetString());
		reader.ReadObject(*type);
		m_Types[type->GetKey().GetStdString()] = std::move(type);
	}
}

CMinisterType* CMinisterTypeDataBase::Find(const CString& name) const
{
	const auto it = m_Types.find(name.GetStdString());
	return it == m_Types.end() ? nullptr : it->second.get();
}

CMinisterType& CMinisterTypeDataBase::GetNull() const
{
	static CMinisterType null{CString()};
	return null;
}
