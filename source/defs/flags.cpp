#include "defs/flags.h"

#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"

#include <vector>

namespace
{
// Visits the values of a ternary tree in key order: for each node its low subtree,
// then its own value, then its equal and its high subtree. Iterative, so that long
// chains cannot exhaust the stack.
template <class Node, class Visit>
void VisitInKeyOrder(const Node* root, Visit&& visit)
{
	struct SPending
	{
		const Node* node;
		bool expanded;
	};
	std::vector<SPending> stack;
	if (root)
		stack.push_back({root, false});
	while (!stack.empty())
	{
		const SPending top = stack.back();
		stack.pop_back();
		if (top.expanded)
		{
			if (top.node->m_Value)
				visit(top.node->m_Value);
			continue;
		}
		// Pushed in reverse: low first, then the value, then equal, then high.
		if (top.node->m_High)
			stack.push_back({top.node->m_High, false});
		if (top.node->m_Equal)
			stack.push_back({top.node->m_Equal, false});
		stack.push_back({top.node, true});
		if (top.node->m_Low)
			stack.push_back({top.node->m_Low, false});
	}
}

// A key that can name an entry: its text (name) has some (see HasKeyText), and it is not
// the "{" of a block without a key.
bool IsName(const CToken& key, const CString& name)
{
	return CTernary<CFlag*>::HasKeyText(name) && !key.Is(TOKEN_OPEN_BRACE);
}

// The value of a statement when it is one token; a block is skipped whole.
const CToken* ScalarValue(CReader& reader)
{
	if (!reader.HasValue())
		return nullptr;
	if (reader.GetValue().Is(TOKEN_OPEN_BRACE))
	{
		reader.SkipBlock();
		return nullptr;
	}
	return &reader.GetValue();
}
}  // namespace

// Flags ----------------------------------------------------------------------------------

CFlags::~CFlags()
{
	CFlags::RemoveAll();
}

bool CFlags::IsFlagSet(const CString& name) const
{
	const CFlag* flag = Find(name);
	return flag && flag->set;
}

void CFlags::SetFlag(const CString& name)
{
	if (CFlag* flag = Find(name))
	{
		flag->set = true;
		return;
	}
	if (!HasKeyText(name))
		return;
	Insert(name, new CFlag{name, true});
}

void CFlags::ClearFlag(const CString& name)
{
	if (CFlag* flag = Find(name))
		flag->set = false;
}

void CFlags::RemoveAll()
{
	std::vector<CFlag*> flags;
	VisitInKeyOrder(m_Root, [&](CFlag* flag) { flags.push_back(flag); });
	for (CFlag* flag : flags)
		delete flag;
	CTernary<CFlag*>::RemoveAll();
}

void CFlags::Write(CWriter& writer) const
{
	VisitInKeyOrder(m_Root, [&](const CFlag* flag) {
		if (flag->set)
			writer.WriteNamedKeyword(flag->name, KW_yes);
	});
}

void CFlags::ReadToken(CReader& reader, int)
{
	const CString name = reader.GetKey().GetString();
	const CToken* value = ScalarValue(reader);
	bool set = false;
	if (value && !value->GetBool(set))
		set = false;
	if (!IsName(reader.GetKey(), name))
		return;
	Replace(new CFlag{name, set});
}

void CFlags::Replace(CFlag* flag)
{
	CFlag* previous = Find(flag->name);
	Insert(flag->name, flag);
	delete previous;
}

// Variables ------------------------------------------------------------------------------

CVariables::~CVariables()
{
	CVariables::RemoveAll();
}

CFixedPoint CVariables::GetVariable(const CString& name)
{
	if (const CVariable* variable = Find(name))
		return variable->value;
	if (HasKeyText(name))
		Insert(name, new CVariable{name, CFixedPoint()});
	return CFixedPoint();
}

void CVariables::SetVariable(const CString& name, const CFixedPoint& value)
{
	if (CVariable* variable = Find(name))
	{
		variable->value = value;
		return;
	}
	if (!HasKeyText(name))
		return;
	Insert(name, new CVariable{name, value});
}

void CVariables::RemoveAll()
{
	std::vector<CVariable*> variables;
	VisitInKeyOrder(m_Root, [&](CVariable* variable) { variables.push_back(variable); });
	for (CVariable* variable : variables)
		delete variable;
	CTernary<CVariable*>::RemoveAll();
}

void CVariables::Write(CWriter& writer) const
{
	VisitInKeyOrder(m_Root, [&](const CVariable* variable) {
		if (variable->value != CFixedPoint())
			writer.WriteNamedFixedPoint(variable->name, variable->value);
	});
}

void CVariables::ReadToken(CReader& reader, int)
{
	const CString name = reader.GetKey().GetString();
	const CToken* value = ScalarValue(reader);
	CFixedPoint number;
	if (value)
	{
		// A binary stream carries the raw thousandths, as the writer puts them.
		int raw = 0;
		if (reader.IsBinary())
			number = value->ScanInt(raw) ? CFixedPoint::FromRaw(raw) : CFixedPoint();
		else
			number = value->GetFixedPoint();
	}
	if (!IsName(reader.GetKey(), name))
		return;
	Replace(new CVariable{name, number});
}

void CVariables::Replace(CVariable* variable)
{
	CVariable* previous = Find(variable->name);
	Insert(variable->name, variable);
	delete previous;
}
