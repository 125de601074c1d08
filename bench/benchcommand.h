#pragma once
// The command the network benchmarks send: a number as its payload, counted when it is
// executed, so that a benchmark knows when every command it posted has arrived.

#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "net/command.h"

// Commands executed since the benchmark last set it to 0.
inline int g_BenchCommandsExecuted = 0;

class CBenchCommand : public CCommand
{
public:
	explicit CBenchCommand(int payload) : CCommand(KW_move_order, false, 0, 0), m_Payload(payload) {}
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
	void Execute() override { ++g_BenchCommandsExecuted; }
	int GetType() const override { return KW_move_order; }
	bool IsKept() const override { return false; }
	std::unique_ptr<CCommand> Clone(const CString&) const override { return std::make_unique<CBenchCommand>(*this); }
	bool IsValid() const override { return true; }

private:
	int m_Payload;
};
