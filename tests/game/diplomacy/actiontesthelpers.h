#pragma once
// What the tests of the diplomatic actions share: the messages posted, recorded by
// their type's name; a screen controller whose posted commands wait until Flush carries
// them out; and the diplomacy defines set from a few values, every other one 0.
#include "../../common/memorysource.h"

#include "country/countrymessages.h"
#include "defs/defines.h"
#include "ingame/kyvidler.h"
#include "messages/message.h"
#include "messages/messagetype.h"
#include "net/command.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ActionTest
{
class CRecordedMessages : public CCountryMessages
{
public:
	CRecordedMessages() { SetCountryMessages(this); }
	~CRecordedMessages() override { SetCountryMessages(nullptr); }
	CRecordedMessages(const CRecordedMessages&) = delete;
	CRecordedMessages& operator=(const CRecordedMessages&) = delete;

	CMessageType* GetMessageType(const CString& name) override
	{
		m_Types.push_back(std::make_unique<CMessageType>(name));
		return m_Types.back().get();
	}
	bool IsSeen(const CMessageType&) override { return true; }
	void PostMessage(CMessage message) override
	{
		m_Posted.push_back(message.GetType()->GetName().GetStdString());
		m_Messages.push_back(message);
	}

	std::vector<std::string> m_Posted;
	std::vector<CMessage> m_Messages;

private:
	std::vector<std::unique_ptr<CMessageType>> m_Types;
};

class CRecordingIdler : public CKyvIdler
{
public:
	void PostCommand(std::unique_ptr<CCommand> command) override { m_Posted.push_back(std::move(command)); }
	void Flush()
	{
		std::vector<std::unique_ptr<CCommand>> posted;
		posted.swap(m_Posted);
		for (const std::unique_ptr<CCommand>& command : posted)
			if (command->IsValid())
				command->Execute();
	}
private:
	std::vector<std::unique_ptr<CCommand>> m_Posted;
};

// The diplomacy group of the defines: the given values by position, 0 for the rest.
inline void SetDiplomacyDefines(const std::map<int, const char*>& values)
{
	std::string text;
	for (int position = 0; position < CDefines::GetGroupSize(CDefines::GROUP_DIPLOMACY); ++position)
	{
		const auto found = values.find(position);
		text += std::string(found != values.end() ? found->second : "0") + " ";
	}
	CDefines::DestroyInstance();
	CMemorySource source("diplomacy = { " + text + "}", false);
	CDefines::GetInstance()->ReadBlock(source.Reader());
}
}  // namespace ActionTest
