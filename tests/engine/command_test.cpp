// Commands: the base fields and their keys, the binary wire form (golden bytes), the
// factory, messages and command lists.

#include "../common/logcapture.h"
#include "commandtesthelpers.h"

#include "core/list.h"
#include "files/blob.h"
#include "files/lexer.h"
#include "files/memoryfile.h"

#include <gtest/gtest.h>

#include <memory>

using namespace CommandTest;

namespace
{
std::vector<uint8_t> Bytes(const CBlob& blob)
{
	return std::vector<uint8_t>(blob.GetData(), blob.GetData() + blob.GetSize());
}

CBlob BlobOf(const std::vector<uint8_t>& bytes)
{
	return CBlob(bytes.data(), bytes.size());
}

// move_order = { tickstamp = 7 istargetasynchronous = no identity = 3 amount = 42 }
const std::vector<uint8_t> GOLDEN_MOVE_ORDER = {
	0x9C, 0x00, 0x01, 0x00, 0x03, 0x00,                          // move_order = {
	0x87, 0x00, 0x01, 0x00, 0x0C, 0x00, 0x07, 0x00, 0x00, 0x00,  // tickstamp = 7
	0x5D, 0x00, 0x01, 0x00, 0x0E, 0x00, 0x00,                    // istargetasynchronous = no
	0xF3, 0x00, 0x01, 0x00, 0x14, 0x00, 0x03, 0x00, 0x00, 0x00,  // identity = 3 (unsigned)
	0x51, 0x01, 0x01, 0x00, 0x0C, 0x00, 0x2A, 0x00, 0x00, 0x00,  // amount = 42
	0x04, 0x00,                                                  // }
};
}

TEST(Command, NewCommandHasTheInitialBaseFields)
{
	CTestCommand command(KW_move_order, true, false, 0, 0x7F000001, 1638);
	// A command has tickstamp 65535, the largest 16-bit value, until SetTickstamp gives it
	// another; the identity starts at 0 instead.
	EXPECT_EQ(command.GetTickstamp(), 65535);
	EXPECT_EQ(command.GetIdentity(), 0);
	EXPECT_TRUE(command.IsTargetAsynchronous());
	EXPECT_EQ(command.GetTargetAddress(), 0x7F000001);
	EXPECT_EQ(command.GetTargetPort(), 1638);
	EXPECT_EQ(command.GetRegistryKey(), KW_move_order);
	EXPECT_FALSE(command.IsDispatched());
	EXPECT_TRUE(command.GetIssuer().IsEmpty());
	command.MarkDispatched();
	EXPECT_TRUE(command.IsDispatched());
}

TEST(Command, WritesGoldenBytesAndReadsThemBack)
{
	CPrototypeScope scope;
	std::unique_ptr<CTestCommand> command(MakeOrdered(42));
	command->SetTickstamp(7);
	command->SetIdentity(3);
	CBlob blob;
	command->Serialise(blob);
	// Compares every byte, so a change in field order, key number or value type shows up here. The
	// payload 42, for example, must end the amount row as 2A 00 00 00, low byte first.
	EXPECT_EQ(Bytes(blob), GOLDEN_MOVE_ORDER);

	// Reads the constant and not the blob just written, so a mistake made alike in writing and
	// reading cannot cancel itself out.
	std::unique_ptr<CCommand> read(ReadCommandFromBlob(BlobOf(GOLDEN_MOVE_ORDER), "Wire"));
	ASSERT_NE(read, nullptr);
	EXPECT_EQ(read->GetType(), KW_move_order);
	EXPECT_EQ(read->GetTickstamp(), 7);
	EXPECT_EQ(read->GetIdentity(), 3);
	EXPECT_FALSE(read->IsTargetAsynchronous());
	EXPECT_EQ(static_cast<CTestCommand*>(read.get())->GetPayload(), 42);
	EXPECT_EQ(read->GetIssuer(), CString("Wire"));
}

TEST(Command, NewCommandWritesNoTickAndIdentityZero)
{
	CPrototypeScope scope;
	std::unique_ptr<CTestCommand> command(MakeAsynchronous(1));
	CBlob blob;
	command->Serialise(blob);
	std::unique_ptr<CCommand> read(ReadCommandFromBlob(blob, "x"));
	ASSERT_NE(read, nullptr);
	// Checks only what arrives after the round trip: whether the base class writes these defaults
	// or leaves them out, the reader must end up with 65535 and 0.
	EXPECT_EQ(read->GetTickstamp(), 65535);
	EXPECT_EQ(read->GetIdentity(), 0);
	EXPECT_TRUE(read->IsTargetAsynchronous());
}

TEST(Command, CopyHasEmptyIssuerAndKeepsTheFields)
{
	CPrototypeScope scope;
	CBlob blob = BlobOf(GOLDEN_MOVE_ORDER);
	std::unique_ptr<CCommand> read(ReadCommandFromBlob(blob, "Sender"));
	ASSERT_NE(read, nullptr);
	// Marks the source first; without this the check below that the copy is not dispatched would
	// pass even if the flag were copied.
	read->MarkDispatched();
	// CTestCommand::Clone ignores its argument and copy-constructs, so neither "Sender" nor
	// "Other" may appear: the empty issuer comes from copying the base class.
	std::unique_ptr<CCommand> copy(read->Clone("Other"));
	EXPECT_TRUE(copy->GetIssuer().IsEmpty());
	EXPECT_FALSE(copy->IsDispatched());
	EXPECT_EQ(copy->GetIdentity(), 3);
	EXPECT_EQ(copy->GetTickstamp(), 7);
	EXPECT_EQ(copy->GetRegistryKey(), KW_move_order);
}

TEST(Command, UnknownKeyBeforeIdentityIsIgnoredWithoutReport)
{
	// CTestCommand::ReadToken handles only KW_amount and hands size and identity on to CCommand.
	// The value 5 must be consumed along with its unknown key, or the reader would not be at
	// identity next. The 9 carries type 0C here, where the golden bytes use 14 for identity, and
	// must read the same.
	CPrototypeScope scope;
	// move_order = { size = 5 identity = 9 }
	const std::vector<uint8_t> bytes = {0x9C, 0x00, 0x01, 0x00, 0x03, 0x00, 0x1E, 0x00, 0x01, 0x00, 0x0C,
	                                    0x00, 0x05, 0x00, 0x00, 0x00, 0xF3, 0x00, 0x01, 0x00, 0x0C, 0x00,
	                                    0x09, 0x00, 0x00, 0x00, 0x04, 0x00};
	CBlob blob = BlobOf(bytes);
	CMemoryFile file(&blob, false, CFile::MODE_BINARY);
	CBinaryLexer lexer(file);
	CReader reader(lexer, "Named");
	CCommandFactory factory;
	std::unique_ptr<CPersistent> object(reader.ReadFactoryObject(factory));
	ASSERT_NE(object, nullptr);
	auto* command = static_cast<CCommand*>(object.get());
	EXPECT_EQ(command->GetIdentity(), 9);
	EXPECT_EQ(command->GetIssuer(), CString("Named"));
	EXPECT_TRUE(reader.IsOk()) << reader.GetErrorText().GetCharPtr();
}

TEST(Command, FactoryClonesTheFirstPrototypeOfAKeyAndRefusesASecond)
{
	CPrototypeScope scope;
	CCapturedLog log;
	// The refused prototype carries payload 77 and the scope's own carries 0, so the payload of
	// the object made below tells which of the two was cloned.
	EXPECT_FALSE(RegisterCommandPrototype(new CTestCommand(KW_move_order, false, false, 77)));
	EXPECT_EQ(log.Count(LOG_ERROR, "registered twice"), 1);
	CBlob empty;
	CMemoryFile file(&empty, false, CFile::MODE_BINARY);
	CBinaryLexer lexer(file);
	CReader reader(lexer, "R");
	CCommandFactory factory;
	std::unique_ptr<CCommand> made(factory.CreateObject(reader, KW_move_order));
	ASSERT_NE(made, nullptr);
	EXPECT_EQ(static_cast<CTestCommand*>(made.get())->GetPayload(), 0);
	// Same bucket (key + 511), no prototype of that key.
	EXPECT_EQ(factory.CreateObject(reader, KW_move_order + COMMAND_REGISTRY_BUCKETS), nullptr);
	EXPECT_EQ(factory.CreateObject(reader, KW_size), nullptr);
}

TEST(Command, MessageBecomesCommandAimedAtItsSender)
{
	CPrototypeScope scope;
	CReceivedMessage message(new CBlob(BlobOf(GOLDEN_MOVE_ORDER)), "Lobby");
	// The golden bytes hold no address or port, so the target checked below can come only from the
	// sender set here.
	message.SetSender(0x7F000002, 4000);
	std::unique_ptr<CCommand> command(CreateCommandFromMessage(message));
	ASSERT_NE(command, nullptr);
	EXPECT_EQ(command->GetTargetAddress(), 0x7F000002);
	EXPECT_EQ(command->GetTargetPort(), 4000);
	EXPECT_EQ(command->GetIssuer(), CString("Lobby"));

	// A message naming no known command makes none.
	DeleteCommandPrototypes();
	// Same bytes as before; only the emptied registry differs. The scope's destructor deletes the
	// prototypes once more, so deleting from an empty registry must work.
	CReceivedMessage unknown(new CBlob(BlobOf(GOLDEN_MOVE_ORDER)), "Lobby");
	EXPECT_EQ(CreateCommandFromMessage(unknown), nullptr);
}

TEST(Command, ListReadGoesOnAfterAnUnknownEntry)
{
	CPrototypeScope scope;
	// commandlist = { <move_order 42> size = { identity = 1 } <daily_tick 5> }
	CBlob blob;
	{
		CMemoryFile file(&blob, true, CFile::MODE_BINARY);
		CWriter writer(&file, false);
		writer.WriteKey(KW_commandlist);
		writer.BeginBlock();
		std::unique_ptr<CTestCommand> first(MakeOrdered(42));
		// No prototype exists for KW_size, yet its object is written as a whole nested block. The
		// reader must pass over that block to its closing brace, or the daily_tick entry after it
		// would be lost.
		std::unique_ptr<CTestCommand> unknown(new CTestCommand(KW_size, false, false, 1));
		std::unique_ptr<CTestCommand> last(MakeKept(5));
		writer.WriteKeyedObject(first->GetType(), *first);
		writer.WriteKeyedObject(KW_size, *unknown);
		writer.WriteKeyedObject(last->GetType(), *last);
		writer.EndBlock();
	}
	CMemoryFile file(&blob, false, CFile::MODE_BINARY);
	CBinaryLexer lexer(file);
	CReader reader(lexer, "Session");
	CCommandFactory factory;
	CList<CCommand*> list;
	ReadCommandList(reader, factory, list);
	ASSERT_EQ(list.GetSize(), 2);
	EXPECT_EQ(list.GetHeadData()->GetType(), KW_move_order);
	EXPECT_EQ(list.GetTailData()->GetType(), KW_daily_tick);
	EXPECT_EQ(static_cast<CTestCommand*>(list.GetTailData())->GetPayload(), 5);
	// The list holds plain pointers and does not delete the commands by itself when destroyed.
	list.RemoveAndDeleteAll();
}
