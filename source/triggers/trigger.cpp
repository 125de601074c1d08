#include "triggers/trigger.h"

#include "effects/eventscope.h"
#include "files/reader.h"
#include "log/logstream.h"

#include <cctype>
#include <string>

CTrigger::CTrigger() = default;

CTrigger::~CTrigger()
{
	for (CTrigger* child : *this)
		delete child;
	RemoveAll();
}

void CTrigger::ReadToken(CReader& reader, int)
{
	const CString key = reader.GetKey().GetString();
	if (key.GetStdString() == "always")
	{
		bool value = false;
		if (reader.ReadBool(value))
			AddTail(new CAlwaysTrigger(value));
		return;
	}
	if (key.GetStdString() == "tag")
	{
		CString text;
		if (reader.ReadString(text))
		{
			std::string lower = text.GetStdString();
			for (char& c : lower)
				c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
			AddTail(new CTagTrigger(CCountryDataBase::GetInstance().FindTag(text), lower == "this", lower == "from"));
		}
		return;
	}
	MakeLogStream(__FILE__, __LINE__, LOG_ERROR)
		<< "Unknown trigger-type " << reader.GetKey().GetString() << " in " << reader.GetFileName() << "\n";
	reader.SkipBlock();
}

void CTrigger::ReadValue(CToken)
{
}

bool CAndTrigger::Evaluate(CEventScope& scope) const
{
	for (CTrigger* child : *this)
		if (!child->Evaluate(scope))
			return false;
	return true;
}

bool CAlwaysTrigger::Evaluate(CEventScope&) const
{
	return m_bValue;
}

bool CTagTrigger::Evaluate(CEventScope& scope) const
{
	const CCountryTag& tag = m_bThis ? scope._Country : m_bFrom ? scope._FromCountry : m_Tag;
	return scope._Country.GetIndex() == tag.GetIndex();
}
