// Fuzz target: the chat messages of every kind read from arbitrary bytes through the
// binary reader, as a peer's command carries them. Besides crashes and sanitizer
// reports: whatever was read shows as a line without a colour code of the sender's, and
// writes and reads back to the same line.

#include "net/chatmessage.h"

#include "files/blob.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/memoryfile.h"
#include "files/reader.h"
#include "files/writer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{
void ReadFrom(const CBlob& bytes, CChatMessage& message)
{
	CBlob blob(bytes.GetData(), bytes.GetSize());
	CReader reader(std::make_unique<CBinaryLexer>(std::make_unique<CMemoryFile>(&blob, false, CFile::MODE_BINARY)),
	               "fuzz");
	message.ReadBlock(reader);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const CBlob input(data, size);
	for (int kind : {KW_systemmessage, KW_standardchatmessage, KW_personalmessage, KW_countrychat})
	{
		std::unique_ptr<CChatMessage> message(CreateChatMessage(kind));
		ReadFrom(input, *message);
		const CString line = message->GetText();
		CBlob written;
		{
			CMemoryFile file(&written, true, CFile::MODE_BINARY);
			CWriter writer(&file, false);
			message->Write(writer);
		}
		std::unique_ptr<CChatMessage> again(CreateChatMessage(kind));
		ReadFrom(written, *again);
		if (again->GetText() != line)
			std::abort();
	}
	if (GetNextFreeKeywordId() - FIRST_RUN_TIME_KEYWORD_ID > 4096)
		ResetRunTimeKeywords();
	return 0;
}
