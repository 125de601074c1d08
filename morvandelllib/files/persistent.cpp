#include "files/persistent.h"

#include "files/lexer.h"
#include "files/reader.h"
#include "files/writer.h"
#include "log/logstream.h"

void CPersistent::WriteBlock(CWriter& writer) const
{
	writer.BeginBlock();
	Write(writer);
	writer.EndBlock();
}

void CPersistent::Write(CWriter&) const
{
}

void CPersistent::ReadBlock(CReader& reader)
{
	reader.ReadStatements(*this);
	// The "}" that closes the block, or the end of the input.
	reader.GetLexer().ReadToken();

	if (reader.IsOk())
	{
		FinishRead();
		return;
	}
	// Errors are logged and cleared by the innermost block that had them, so an error
	// in a child skips only the child's FinishRead.
	MakeLogStream(__FILE__, __LINE__, LOG_MORVANDELL_ERROR)
		<< "Error: \"" << reader.GetErrorText() << "\" in file: \"" << reader.GetFileName() << "\"." << "\n";
	reader.ClearErrors();
}

void CPersistent::ReadToken(CReader& reader, int)
{
	reader.ReportUnexpected();
}

void CPersistent::FinishRead()
{
}

CFactory::~CFactory() = default;

CPersistent* CFactory::CreateFor(CReader& reader, int, void*)
{
	reader.ReportUnexpected();
	return nullptr;
}

CPersistent* CFactory::Create(CReader& reader, int)
{
	reader.ReportUnexpected();
	return nullptr;
}
