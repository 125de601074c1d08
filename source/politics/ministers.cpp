#include "politics/ministers.h"

namespace
{
std::map<unsigned, CMinister*>& Registry()
{
	// Made once and never destroyed: countries are destroyed at exit after function
	// statics made later than the country database, and their ministers and leaders
	// still unregister themselves then.
	static auto* registry = new std::map<unsigned, CMinister*>();
	return *registry;
}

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

CMinister::CMinister(unsigned id) : m_Id(id)
{
	Registry()[id] = this;
}

CMinister::~CMinister()
{
	if (!m_Registered)
		return;
	auto it = Registry().find(m_Id);
	if (it != Registry().end() && it->second == this)
		Registry().erase(it);
}

CMinister* CMinister::Find(unsigned id)
{
	const auto it = Registry().find(id);
	return it == Registry().end() ? nullptr : it->second;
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
