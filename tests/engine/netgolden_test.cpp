// The wire form is shared with other machines, so its bytes are fixed: a command, the
// game-state message (header {15, 0} plus the "commandlist" block), the "version" block
// and the control header. The expected bytes are spelled out token by token (16-bit
// little-endian token ids, then the value's bytes).

#include "commandtesthelpers.h"

#include "files/lexer.h"
#include "files/memoryfile.h"
#include "files/token.h"
#include "net/enettransport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace CommandTest;

namespace
{
// Builds the expected bytes without calling the serialiser under test. Each method appends to the
// same vector and returns the object, so calls chain in wire order.
class CBytes
{
public:
	// Writes the low 16 bits, low byte first: 0x0123 becomes 23 01.
	CBytes& Id(int id)
	{
		m_Bytes.push_back(static_cast<uint8_t>(id & 0xFF));
		m_Bytes.push_back(static_cast<uint8_t>((id >> 8) & 0xFF));
		return *this;
	}
	// Shifting fixes the byte order whatever the host's own: 15 becomes 0F 00 00 00.
	CBytes& Word(uint32_t value)
	{
		for (int i = 0; i < 4; ++i)
			m_Bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
		return *this;
	}
	CBytes& Key(int keyword) { return Id(keyword).Id(TOKEN_EQUALS); }
	// Ten bytes in all: keyword, equals and type take two each, the value four. The cast keeps the
	// two's complement bits, so -3 is written as FD FF FF FF.
	CBytes& Int(int keyword, int32_t value) { return Key(keyword).Id(TOKEN_INT).Word(static_cast<uint32_t>(value)); }
	CBytes& UInt(int keyword, uint32_t value) { return Key(keyword).Id(TOKEN_UINT).Word(value); }
	// The value takes a single byte, not a 16-bit id or a word.
	CBytes& Bool(int keyword, bool value)
	{
		Key(keyword).Id(TOKEN_BOOL);
		m_Bytes.push_back(value ? 1 : 0);
		return *this;
	}
	// The length comes as 16 bits before the characters, and no terminating zero follows: "v1"
	// gives 02 00 76 31.
	CBytes& String(int keyword, const char* text)
	{
		const std::string value(text);
		Key(keyword).Id(TOKEN_STRING).Id(static_cast<int>(value.size()));
		m_Bytes.insert(m_Bytes.end(), value.begin(), value.end());
		return *this;
	}
	// Opens a named block, which a later Close must end; nothing here checks that they pair up.
	CBytes& Open(int keyword) { return Key(keyword).Id(TOKEN_OPEN_BRACE); }
	CBytes& Close() { return Id(TOKEN_CLOSE_BRACE); }
	CBytes& Append(const CBytes& other)
	{
		m_Bytes.insert(m_Bytes.end(), other.m_Bytes.begin(), other.m_Bytes.end());
		return *this;
	}
	const std::vector<uint8_t>& Get() const { return m_Bytes; }

private:
	std::vector<uint8_t> m_Bytes;
};

// A vector lets gtest compare length and content at once and print both sides when they differ.
std::vector<uint8_t> ToVector(const CBlob& blob)
{
	return std::vector<uint8_t>(blob.GetData(), blob.GetData() + blob.GetSize());
}

// move_order = { tickstamp = 12 istargetasynchronous = no identity = 7 amount = -3 }
CBytes ExpectedCommand()
{
	CBytes bytes;
	bytes.Open(KW_move_order)
		.Int(KW_tickstamp, 12)
		.Bool(KW_istargetasynchronous, false)
		.UInt(KW_identity, 7)
		.Int(KW_amount, -3)
		.Close();
	return bytes;
}

// Its values must stay in step with ExpectedCommand, which spells out the same -3, 7 and 12.
std::unique_ptr<CCommand> MakeGoldenCommand()
{
	std::unique_ptr<CCommand> command(MakeOrdered(-3));
	command->SetIdentity(7);
	command->SetTickstamp(12);
	return command;
}
} // namespace

TEST(NetGolden, CommandBytes)
{
	CPrototypeScope scope;
	CBlob blob;
	MakeGoldenCommand()->Serialise(blob);
	EXPECT_EQ(ToVector(blob), ExpectedCommand().Get());

	// A new command carries the "no tick" stamp and identity 0.
	CBlob fresh;
	// The temporary pointer deletes the command at the end of this statement, after its bytes are
	// in the blob.
	std::unique_ptr<CCommand>(new CTestCommand(KW_order, true, false, 0))->Serialise(fresh);
	CBytes expected;
	expected.Open(KW_order)
		.Int(KW_tickstamp, 65535)
		.Bool(KW_istargetasynchronous, true)
		.UInt(KW_identity, 0)
		.Int(KW_amount, 0)
		.Close();
	EXPECT_EQ(ToVector(fresh), expected.Get());
}

TEST(NetGolden, GameStateMessageBytes)
{
	CPrototypeScope scope;
	CCommandQueue kept;
	kept.AddTail(MakeGoldenCommand());
	CBlob block;
	ASSERT_TRUE(WriteGameStateBlock(kept, block));

	// The blob starts with room for the header alone, which is filled in place before the block is
	// appended behind it.
	CBlob message(CONTROL_HEADER_SIZE);
	EncodeControlHeader(message.GetData(), MSG_GAME_STATE, 0);
	message.Append(block);
	CBytes expected;
	// The header is two bare words without token ids. The list has no count: its commands simply
	// stand between the braces.
	expected.Word(15).Word(0).Open(KW_commandlist).Append(ExpectedCommand()).Close();
	EXPECT_EQ(ToVector(message), expected.Get());

	// The block reads back into the same command list.
	CList<CCommand*> read;
	{
		// Reads the block, not the message, since the control header is not made of tokens. The
		// inner scope ends the reader and factory before the commands are checked.
		CMemoryFile file(&block, false, CFile::MODE_BINARY);
		CBinaryLexer lexer(file);
		CReader reader(lexer, "Joiner");
		CCommandFactory factory;
		ReadCommandList(reader, factory, read);
	}
	ASSERT_EQ(read.GetSize(), 1);
	EXPECT_EQ(read.GetHeadData()->GetIdentity(), 7);
	// The cast is unchecked and relies on the factory having made a CTestCommand for this keyword.
	EXPECT_EQ(static_cast<CTestCommand*>(read.GetHeadData())->GetPayload(), -3);
	// The list holds plain pointers, so the commands read are deleted explicitly.
	read.RemoveAndDeleteAll();
}

TEST(NetGolden, VersionBlockBytes)
{
	CVersion version("v1");
	version.SetExecutable(5);
	version.SetData(-2);
	CBlob plain;
	WriteVersionBlock(version, plain);
	CBytes expected;
	expected.Open(KW_version).Int(KW_executable, 5).Int(KW_data, -2).String(KW_name, "v1").Close();
	EXPECT_EQ(ToVector(plain), expected.Get());

	// "minValue" comes last, and only when positive.
	version.SetMinValue(3);
	// At this point the least value is 3, so the block gains one entry; the block above, written
	// before it was set, has none.
	CBlob withLeast;
	WriteVersionBlock(version, withLeast);
	CBytes expectedWithLeast;
	expectedWithLeast.Open(KW_version)
		.Int(KW_executable, 5)
		.Int(KW_data, -2)
		.String(KW_name, "v1")
		.Int(KW_minvalue, 3)
		.Close();
	EXPECT_EQ(ToVector(withLeast), expectedWithLeast.Get());

	CVersion read;
	ASSERT_TRUE(ReadVersionBlock(withLeast.GetData(), withLeast.GetSize(), read));
	EXPECT_TRUE(read.IsSameVersion(version));
	// Checked apart from IsSameVersion, so that the least value is tested in its own right.
	EXPECT_EQ(read.GetMinValue(), 3);
	// One complete token id that does not open a version block, so the read must report failure.
	const uint8_t noVersion[] = {0x04, 0x00};
	EXPECT_FALSE(ReadVersionBlock(noVersion, sizeof(noVersion), read));
}

TEST(NetGolden, ControlHeaderIsLittleEndian)
{
	struct SCase
	{
		uint32_t type;
		int32_t value;
		std::vector<uint8_t> bytes;
	};
	// The type comes first, then the value. The four bytes of the third type all differ, so any
	// swap would show, and -2 covers the sign.
	const SCase cases[] = {
		{15, 0, {15, 0, 0, 0, 0, 0, 0, 0}},
		{5, 0x01020304, {5, 0, 0, 0, 4, 3, 2, 1}},
		{0x0A0B0C0D, -2, {0x0D, 0x0C, 0x0B, 0x0A, 0xFE, 0xFF, 0xFF, 0xFF}},
	};
	for (const SCase& testCase : cases)
	{
		uint8_t header[CONTROL_HEADER_SIZE];
		EncodeControlHeader(header, testCase.type, testCase.value);
		EXPECT_EQ(std::vector<uint8_t>(header, header + CONTROL_HEADER_SIZE), testCase.bytes);
		uint32_t type = 0;
		int32_t value = 0;
		ASSERT_TRUE(DecodeControlHeader(header, sizeof(header), type, value));
		EXPECT_EQ(type, testCase.type);
		EXPECT_EQ(value, testCase.value);
		// Seven of the eight bytes are too few, and the decoder must refuse them.
		EXPECT_FALSE(DecodeControlHeader(header, CONTROL_HEADER_SIZE - 1, type, value));
	}
}
