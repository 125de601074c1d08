#pragma once
// Test-local command prototypes: an ordered command with an int payload ("move_order",
// key "amount"), a kept command ("daily_tick") and an asynchronous command ("order").
// Executed commands are recorded in order; a payload below 0 makes a command invalid.

#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "net/command.h"
#include "net/session.h"

#include <functional>
#include <memory>
#include <vector>

namespace CommandTest
{
struct SExecuted
{
	int m_Type;
	int m_Identity;
	int m_Payload;
	CString m_Issuer;
};

inline std::vector<SExecuted>& Executed()
{
	static std::vector<SExecuted> executed;
	return executed;
}

// Called from inside Execute when set (re-entrance tests).
inline std::function<void()>& OnExecute()
{
	static std::function<void()> hook;
	return hook;
}

class CTestCommand : public CCommand
{
public:
	CTestCommand(int type, bool asynchronous, bool kept, int payload, int32_t address = 0, uint16_t port = 0)
		: CCommand(type, asynchronous, address, port), m_Kept(kept), m_Payload(payload)
	{
	}
	void Write(CWriter& writer) const override
	{
		CCommand::Write(writer);
		writer.WriteInt(KW_amount, m_Payload);
	}
	void ReadToken(CReader& reader, int key) override
	{
		if (key == KW_amount)
			reader.ReadInt(m_Payload);
		else
			CCommand::ReadToken(reader, key);
	}
	void Execute() override
	{
		Executed().push_back({GetType(), GetIdentity(), m_Payload, GetIssuer()});
		if (OnExecute())
			OnExecute()();
	}
	int GetType() const override { return GetRegistryKey(); }
	bool IsKept() const override { return m_Kept; }
	std::unique_ptr<CCommand> Clone(const CString&) const override { return std::make_unique<CTestCommand>(*this); }
	bool IsValid() const override { return m_Payload >= 0; }
	int GetPayload() const { return m_Payload; }

private:
	bool m_Kept;
	int m_Payload;
};

inline std::unique_ptr<CTestCommand> MakeOrdered(int payload)
{
	return std::make_unique<CTestCommand>(KW_move_order, false, false, payload);
}
inline std::unique_ptr<CTestCommand> MakeKept(int payload)
{
	return std::make_unique<CTestCommand>(KW_daily_tick, false, true, payload);
}
inline std::unique_ptr<CTestCommand> MakeAsynchronous(int payload, int32_t address = 0, uint16_t port = 0)
{
	return std::make_unique<CTestCommand>(KW_order, true, false, payload, address, port);
}

// Registers the three prototypes and clears the record; removes them again at the end.
class CPrototypeScope
{
public:
	CPrototypeScope()
	{
		DeleteCommandPrototypes();
		RegisterCommandPrototype(MakeOrdered(0).release());
		RegisterCommandPrototype(MakeKept(0).release());
		RegisterCommandPrototype(MakeAsynchronous(0).release());
		Executed().clear();
		OnExecute() = nullptr;
	}
	~CPrototypeScope()
	{
		DeleteCommandPrototypes();
		Executed().clear();
		OnExecute() = nullptr;
	}
	CPrototypeScope(const CPrototypeScope&) = delete;
	CPrototypeScope& operator=(const CPrototypeScope&) = delete;
};
}
