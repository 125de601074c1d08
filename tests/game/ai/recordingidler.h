// The screen controller of the AI tests: the commands an AI posts wait in order until
// the test looks at them or carries them out.
#pragma once

#include "files/keywords.h"
#include "ingame/kyvidler.h"
#include "net/command.h"

#include <memory>
#include <string>
#include <vector>

namespace AITest
{
class CRecordingIdler : public CKyvIdler
{
public:
	void PostCommand(std::unique_ptr<CCommand> command) override { m_Posted.push_back(std::move(command)); }
	// The keywords of the commands posted so far.
	std::vector<std::string> Keywords() const
	{
		std::vector<std::string> keywords;
		for (const std::unique_ptr<CCommand>& command : m_Posted)
			keywords.emplace_back(GetKeywordChars(command->GetType()));
		return keywords;
	}
	const std::vector<std::unique_ptr<CCommand>>& Posted() const { return m_Posted; }
	void Clear() { m_Posted.clear(); }
	// Carries out the valid commands posted so far, in order.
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
}  // namespace AITest
