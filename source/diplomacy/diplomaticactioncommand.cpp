/*
 * Wraps a private copy of a diplomatic action in a command, so that it can be written out, read
 * back and cloned along with the command's own fields. Reading starts from an empty command: when
 * ReadToken meets the keyword of a kind, it makes the action through CreateDiplomaticAction and
 * lets it read its own block.
 */
#include "diplomacy/diplomaticactioncommand.h"

#include "diplomacy/diplomaticaction.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"

CDiplomaticActionCommand::CDiplomaticActionCommand() : CCommand(GetTypeId(), false, 0, 0)
{
}

CDiplomaticActionCommand::CDiplomaticActionCommand(const CDiplomaticAction& action)
	: CCommand(GetTypeId(), false, 0, 0)
{
	// The shared null action is kept out, because the owning pointer would delete whatever it
	// holds.
	if (!IsNullDiplomaticAction(&action))
		m_pAction.reset(action.Clone());
}

CDiplomaticActionCommand::~CDiplomaticActionCommand() = default;

int CDiplomaticActionCommand::GetTypeId()
{
	return GetOrAddKeywordId("diplomaticactioncommand");
}

void CDiplomaticActionCommand::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	if (m_pAction)
		writer.WriteKeyedObject(m_pAction->GetKeyword(), *m_pAction);
}

void CDiplomaticActionCommand::ReadToken(CReader& reader, int key)
{
	if (CDiplomaticAction::IsActionKeyword(key))
	{
		CDiplomaticAction* action = CreateDiplomaticAction(key);
		if (IsNullDiplomaticAction(action))
		{
			CCommand::ReadToken(reader, key);
			return;
		}
		// A second action block in the same command replaces the first, which is deleted here.
		m_pAction.reset(action);
		reader.ReadObject(*m_pAction);
	}
	else
		CCommand::ReadToken(reader, key);
}

CCommand* CDiplomaticActionCommand::Clone(const CString& issuer) const
{
	(void)issuer;
	auto* copy = new CDiplomaticActionCommand();
	// The new command starts with default fields, so stamp and identity are carried over by hand.
	copy->SetTickstamp(GetTickstamp());
	copy->SetIdentity(GetIdentity());
	if (m_pAction)
		copy->m_pAction.reset(m_pAction->Clone());
	return copy;
}

bool CDiplomaticActionCommand::IsValid() const
{
	// An empty command, such as the prototype, is never valid.
	return m_pAction != nullptr && m_pAction->IsValid();
}

void RegisterDiplomaticActionCommandPrototype()
{
	RegisterCommandPrototype(new CDiplomaticActionCommand());
}
