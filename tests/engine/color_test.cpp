#include "core/color.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"

#include "../common/memorysource.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// An object with a colour and a number after it: shows whether reading the colour
// leaves the statements after it intact.
class CColorHolder : public CPersistent
{
public:
	void Write(CWriter& writer) const override
	{
		writer.WriteKeyedObject(KW_color, color);
		writer.WriteInt(KW_size, size);
	}
	void ReadToken(CReader& reader, int key) override
	{
		switch (key)
		{
		case KW_color: reader.ReadObject(color); break;
		case KW_size: reader.ReadInt(size); break;
		default: CPersistent::ReadToken(reader, key);
		}
	}

	CColor color;
	int size = 0;
};

struct SReadResult
{
	CColorHolder holder;
	std::vector<CReaderError> errors;
};

SReadResult ReadText(const std::string& text, const CColor& start = CColor())
{
	CMemorySource source(text, false, "colours.txt");
	CReader& reader = source.Reader();
	SReadResult result;
	result.holder.color = start;
	// Read statement by statement, as the block loop does, so that the errors can be
	// inspected afterwards. A written file ends with a "}".
	while (!reader.PeekToken().Is(TOKEN_CLOSE_BRACE) && reader.ReadNext())
		result.holder.ReadToken(reader, reader.GetKey().GetId());
	result.errors = reader.GetErrors();
	return result;
}

CBlob Write(const CPersistent& object, int type)
{
	return BlobOf(Written(type == CFile::MODE_BINARY, [&](CWriter& writer) { writer.WriteTopLevel(object); }));
}

void ReadBinary(const CBlob& source, CPersistent& object)
{
	CMemorySource bytes(source, true, "command");
	object.ReadBlock(bytes.Reader());
}

void ExpectComponents(const CColor& color, float r, float g, float b, float a)
{
	EXPECT_FLOAT_EQ(color.GetRed(), r);
	EXPECT_FLOAT_EQ(color.GetGreen(), g);
	EXPECT_FLOAT_EQ(color.GetBlue(), b);
	EXPECT_FLOAT_EQ(color.GetAlpha(), a);
}
} // namespace

TEST(ColorValue, OpaqueWhiteFlagFollowsEveryChange)
{
	CColor color;
	EXPECT_TRUE(color.IsOpaqueWhite());
	ExpectComponents(color, 1, 1, 1, 1);

	EXPECT_FALSE(CColor(1, 1, 1, 0.999f).IsOpaqueWhite());
	EXPECT_TRUE(CColor(1, 1, 1, 0.9995f).IsOpaqueWhite());

	color.SetAlpha(0.5f);
	EXPECT_FALSE(color.IsOpaqueWhite());
	color.Set(1, 1, 1, 1);
	EXPECT_TRUE(color.IsOpaqueWhite());
	color.SetARGB(0x80FF0000u);
	EXPECT_FALSE(color.IsOpaqueWhite());
	color.SetARGB(0xFFFFFFFFu);
	EXPECT_TRUE(color.IsOpaqueWhite());
}

TEST(ColorValue, PackedForms)
{
	EXPECT_EQ(CColor(1, 0.5f, 0, 1).GetARGB(), 0xFFFF7F00u);
	EXPECT_EQ(CColor(0, 0, 0, 0).GetARGB(), 0u);

	CColor color;
	color.SetARGB(0x80FF0000u);
	ExpectComponents(color, 1, 0, 0, 128.0f / 255.0f);
	// Bytes go through unchanged both ways.
	for (uint32_t packed : {0x80FF0000u, 0x12345678u, 0xFFFFFFFFu, 0u, 0x7F01FE80u})
	{
		color.SetARGB(packed);
		EXPECT_EQ(color.GetARGB(), packed) << std::hex << packed;
	}

	// 5-6-5 without alpha: red 31 at bit 11, green 31 at bit 5, blue 0.
	EXPECT_EQ(CColor(1, 0.5f, 0, 1).GetPacked(5, 6, 5, 0), (31u << 11) | (31u << 5));
	// 8 bits each is the ARGB layout.
	const CColor sample(0.25f, 0.5f, 0.75f, 1);
	EXPECT_EQ(sample.GetPacked(8, 8, 8, 8), sample.GetARGB());
	// 4-4-4-4.
	EXPECT_EQ(CColor(1, 0, 1, 0.5f).GetPacked(4, 4, 4, 4), (7u << 12) | (15u << 8) | 15u);

	// Values far outside 0..1 (read from data) still pack to a defined result.
	EXPECT_EQ(CColor(1e30f, -1e30f, 0, 1).GetARGB(), 0xFFFF0000u);
}

TEST(ColorValue, ScaleBrightensAndDarkens)
{
	const CColor grey(0.5f, 0.2f, 1.0f, 0.4f);
	ExpectComponents(grey.Scale(2), 0.75f, 0.6f, 1.0f, 0.4f);
	ExpectComponents(grey.Scale(0.5f), 0.25f, 0.1f, 0.5f, 0.4f);
	ExpectComponents(grey.Scale(1), 0.5f, 0.2f, 1.0f, 0.4f);
	EXPECT_TRUE(CColor(1, 1, 1, 1).Scale(3).IsOpaqueWhite());
	EXPECT_FALSE(CColor(1, 1, 1, 1).Scale(0.5f).IsOpaqueWhite());
}

TEST(ColorValue, HsvToRgb)
{
	struct SCase
	{
		double h, s, v;
		double r, g, b;
	};
	const SCase cases[] = {
		{0, 1, 1, 1, 0, 0},          {0.5, 1, 1, 0, 1, 1},      {1.0 / 3, 1, 1, 0, 1, 0},
		{2.0 / 3, 1, 1, 0, 0, 1},    {0.25, 0.5, 0.8, 0.6, 0.8, 0.4},
		{0.9, 0, 0.3, 0.3, 0.3, 0.3}, {0.123, 0, 0.7, 0.7, 0.7, 0.7},
	};
	for (const SCase& c : cases)
	{
		double r = -1, g = -1, b = -1;
		HsvToRgb(c.h, c.s, c.v, r, g, b);
		EXPECT_NEAR(r, c.r, 1e-9) << c.h << " " << c.s << " " << c.v;
		EXPECT_NEAR(g, c.g, 1e-9) << c.h << " " << c.s << " " << c.v;
		EXPECT_NEAR(b, c.b, 1e-9) << c.h << " " << c.s << " " << c.v;
	}
}

TEST(ColorText, WritesIntegersAndAlphaOnlyWhenNotOne)
{
	CColorHolder holder;
	holder.color.Set(1, 0.5f, 0, 1);
	std::string text = BytesOf(Write(holder, CFile::MODE_TEXT));
	EXPECT_NE(text.find(" { 255 127 0  }\n"), std::string::npos) << text;

	holder.color.SetAlpha(0.5f);
	text = BytesOf(Write(holder, CFile::MODE_TEXT));
	EXPECT_NE(text.find(" { 255 127 0 127  }\n"), std::string::npos) << text;

	SReadResult read = ReadText(text);
	EXPECT_TRUE(read.errors.empty());
	ExpectComponents(read.holder.color, 1, 127.0f / 255.0f, 0, 127.0f / 255.0f);
	EXPECT_EQ(read.holder.size, 0);
}

TEST(ColorText, ReadsBothScalesMixed)
{
	struct SCase
	{
		const char* text;
		float r, g, b, a;
	};
	const SCase cases[] = {
		{"color = { 1 0.5 0 }", 1, 0.5f, 0, 1},
		{"color = { 255 128 0 }", 1, 128.0f / 255, 0, 1},
		{"color = { 255 128 0 255 }", 1, 128.0f / 255, 0, 1},
		{"color = { 255 0.5 1 }", 1, 0.5f, 1, 1},
		{"color = { 0 0 0 0 }", 0, 0, 0, 0},
		{"color={1 1 1 }", 1, 1, 1, 1},
	};
	for (const SCase& c : cases)
	{
		SReadResult read = ReadText(std::string(c.text) + "\nsize = 7\n", CColor(0.3f, 0.3f, 0.3f, 0.3f));
		EXPECT_TRUE(read.errors.empty()) << c.text;
		ExpectComponents(read.holder.color, c.r, c.g, c.b, c.a);
		EXPECT_EQ(read.holder.size, 7) << c.text;
	}
	EXPECT_FALSE(ReadText("color = { 0 0 0 0 }").holder.color.IsOpaqueWhite());
	EXPECT_TRUE(ReadText("color = { 255 255 255 }", CColor(0, 0, 0, 0)).holder.color.IsOpaqueWhite());
}

TEST(ColorText, BadBlocksAreMalformedAndLeaveTheRestIntact)
{
	struct SCase
	{
		const char* text;
		float r, g, b, a;  // the colour starts as (0.3, 0.3, 0.3, 0.3)
		size_t errors;
	};
	const SCase cases[] = {
		// Not a block: nothing read.
		{"color = red", 0.3f, 0.3f, 0.3f, 0.3f, 1},
		// A component that does not scan keeps its value; that alone is no error.
		{"color = { 1 x 0 }", 1, 0.3f, 0, 1, 0},
		// A non-integer alpha is malformed; a text that does not scan leaves alpha at 1.
		{"color = { 1 0 0 x }", 1, 0, 0, 1, 1},
		// A missing "}": malformed, and the block still ends at its own "}".
		{"color = { 1 0 0 255 9 9 }", 1, 0, 0, 1, 1},
		{"color = { 1 0 0 255 { 2 } 9 }", 1, 0, 0, 1, 1},
		// Too few numbers: malformed, and the block ends where it closes.
		{"color = { 1 0 }", 1, 0, 0.3f, 0.3f, 1},
		{"color = { }", 0.3f, 0.3f, 0.3f, 0.3f, 1},
		// A nested block in place of a number is skipped whole.
		{"color = { 1 { 5 6 } 0 }", 1, 0.3f, 0, 1, 1},
	};
	for (const SCase& c : cases)
	{
		SReadResult read = ReadText(std::string(c.text) + "\nsize = 7\n", CColor(0.3f, 0.3f, 0.3f, 0.3f));
		ASSERT_EQ(read.errors.size(), c.errors) << c.text;
		for (const CReaderError& error : read.errors)
			EXPECT_EQ(error.GetKind(), "Malformed") << c.text;
		ExpectComponents(read.holder.color, c.r, c.g, c.b, c.a);
		EXPECT_EQ(read.holder.size, 7) << c.text;
	}
}

TEST(ColorBinary, BlockWrittenToABinaryStreamReadsBack)
{
	for (const CColor& color : {CColor(1, 0.5f, 0, 1), CColor(0.2f, 0.4f, 0.6f, 0.5f), CColor(0, 0, 0, 0)})
	{
		CColorHolder holder;
		holder.color = color;
		holder.size = 42;
		const CBlob first = Write(holder, CFile::MODE_BINARY);

		CColorHolder read;
		read.color = CColor(0.3f, 0.3f, 0.3f, 0.3f);
		ReadBinary(first, read);
		EXPECT_EQ(read.color.GetARGB(), color.GetARGB());
		EXPECT_EQ(read.size, 42);

		// Written again, the stream is the same bytes.
		EXPECT_EQ(Write(read, CFile::MODE_BINARY), first);
	}
}
