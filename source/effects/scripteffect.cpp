#include "effects/scripteffect.h"

#include "country/country.h"
#include "effects/effectfactory.h"
#include "files/keywords.h"
#include "triggers/eventscope.h"

const char* const CScriptEffect::RUN_SEPARATOR = "\xA7W,\xA7Y ";

CScriptEffect::CScriptEffect() = default;

CScriptEffect::~CScriptEffect()
{
	for (CScriptEffect* child : *this)
		delete child;
	RemoveAll();
}

void CScriptEffect::ReadToken(CReader& reader, int key)
{
	ReadEffectStatement(*this, reader, key);
}

void CScriptEffect::ReadValue(CToken)
{
}

int CScriptEffect::Execute(CEventScope& scope, int flag) const
{
	int result = 0;
	for (const CScriptEffect* child : *this)
		result = child->Execute(scope, flag);
	return result;
}

CString CScriptEffect::Indent(int depth)
{
	CString indent;
	for (int i = 0; i < depth; ++i)
		indent += "   ";
	return indent;
}

CString CScriptEffect::GetDescription(const CEventScope& scope, int depth, CString prefix, int pass) const
{
	const CString own = GetOwnText(scope, prefix, pass);
	CString result;
	if (own.GetLength() > 1)
		result = Indent(depth) + own;
	return result + GetChildrenDescription(scope, depth, pass);
}

CString CScriptEffect::GetChildrenDescription(const CEventScope& scope, int depth, int pass) const
{
	const CString indent = Indent(depth);
	CString result;
	CString pending;
	for (const CNode* node = GetHead(); node != nullptr; node = node->GetNext())
	{
		const CScriptEffect* child = node->GetData();
		const CNode* next = node->GetNext();
		const CString extra = child->GetExtraText(scope);
		if (next != nullptr && next->GetData()->GetType() == child->GetType() && !extra.IsEmpty())
		{
			pending += extra;
			pending += RUN_SEPARATOR;
			continue;
		}
		// A child that shows nothing adds no indent either, so the next line stays aligned.
		const CString text = child->GetDescription(scope, depth, pending, pass);
		if (!text.IsEmpty())
			result += indent + text;
		pending = CString();
	}
	return result;
}

CString CScriptEffect::GetOwnText(const CEventScope&, CString, int) const
{
	return CString();
}

CString CScriptEffect::GetExtraText(const CEventScope&) const
{
	return CString();
}

bool CScriptEffect::ReadThisOrFrom(const CToken& value)
{
	if (value.Is(KW_this))
		m_bThis = true;
	else if (value.Is(KW_from))
		m_bFrom = true;
	else
		return false;
	return true;
}

CCountry& ScopeCountryOf(const CEventScope& scope)
{
	CCountry* country = scope._Country.GetCountry();
	if (country == nullptr)
		country = CCountryTag().GetCountry();
	return *country;
}
