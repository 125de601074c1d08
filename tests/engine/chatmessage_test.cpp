// The chat messages of four kinds: what each writes, how it reads back through the
// factory, its display line with the colour codes, and senders' section signs taken out.

#include "net/chatmessage.h"

#include "files/blob.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/memoryfile.h"
#include "files/reader.h"
#include "files/writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
std::string TextOf(const CChatMessage& message)
{
	CBlob written;
	{
		CWriter writer(new CMemoryFile(&written, true, CFile::MODE_TEXT), true);
		message.Write(writer);
	}
	return std::string(reinterpret_cast<const char*>(written.GetData()), written.GetSize());
}

// A message of the kind read from the statements given.
std::unique_ptr<CChatMessage> Read(int kind, const std::string& text)
{
	std::unique_ptr<CChatMessage> message(CreateChatMessage(kind));
	EXPECT_NE(message, nullptr);
	CBlob blob(text.data(), text.size());
	CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(&blob, false, CFile::MODE_TEXT)), "chat");
	message->ReadBlock(reader);
	return message;
}

size_t Occurrences(const std::string& text, const std::string& part)
{
	size_t count = 0;
	for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
		++count;
	return count;
}
} // namespace

TEST(PeripheryChatMessages, TheFactoryMakesEachKindAndNothingElse)
{
	for (int kind : {KW_systemmessage, KW_standardchatmessage, KW_personalmessage, KW_countrychat})
	{
		std::unique_ptr<CChatMessage> message(CreateChatMessage(kind));
		ASSERT_NE(message, nullptr) << kind;
		EXPECT_EQ(message->GetTypeId(), kind);
		std::unique_ptr<CChatMessage> copy(message->Clone());
		EXPECT_EQ(copy->GetTypeId(), kind);
	}
	EXPECT_EQ(CreateChatMessage(KW_message), nullptr);
	EXPECT_EQ(CreateChatMessage(-1), nullptr);
	auto* country = static_cast<CCountryChatMessage*>(CreateChatMessage(KW_countrychat));
	EXPECT_EQ(country->GetIdentity(), -1);
	delete country;
	// A system message read back is a system message with its text.
	const CSystemChatMessage system("Server restarts at noon");
	std::unique_ptr<CChatMessage> back = Read(system.GetTypeId(), TextOf(system));
	EXPECT_EQ(back->GetTypeId(), KW_systemmessage);
	EXPECT_EQ(back->GetText(), "Server restarts at noon");
}

TEST(PeripheryChatMessages, EachKindWritesItsStatementsAndReadsThemBack)
{
	// Without a user: the text only, no "user" statement.
	const CStandardChatMessage anonymous("hello", "");
	EXPECT_EQ(TextOf(anonymous).find("user"), std::string::npos) << TextOf(anonymous);
	EXPECT_EQ(anonymous.GetText(), "hello");
	const CStandardChatMessage standard("hello", "bob");
	auto readStandard = Read(KW_standardchatmessage, TextOf(standard));
	EXPECT_EQ(static_cast<CStandardChatMessage&>(*readStandard).GetUser(), "bob");
	EXPECT_EQ(readStandard->GetText(), "\xA7Y" "bob" "\xA7W: hello");

	CPersonalChatMessage personal;
	personal.SetMessageText("meet at dawn");
	personal.SetUser("anna");
	for (const char* name : {"carl", "dora", "emil"})
		personal.AddRecipient(name);
	const std::string text = TextOf(personal);
	EXPECT_EQ(Occurrences(text, "userslist"), 3u) << text;
	EXPECT_NE(text.find("alluserlist=no"), std::string::npos) << text;
	auto readPersonal = Read(KW_personalmessage, text);
	auto& back = static_cast<CPersonalChatMessage&>(*readPersonal);
	EXPECT_EQ(back.GetRecipients(), (std::vector<CString>{"carl", "dora", "emil"}));
	EXPECT_EQ(back.GetText(), "anna> meet at dawn");
	back.SetToAllUsers(true);
	EXPECT_EQ(back.GetText(), "anna*> meet at dawn");

	CCountryChatMessage country;
	country.SetMessageText("attack");
	country.SetUser("anna");
	country.SetIdentity(12);
	country.SetCountryName("France");
	auto readCountry = Read(KW_countrychat, TextOf(country));
	auto& backCountry = static_cast<CCountryChatMessage&>(*readCountry);
	EXPECT_EQ(backCountry.GetIdentity(), 12);
	EXPECT_EQ(backCountry.GetCountryName(), "France");
	EXPECT_EQ(backCountry.GetText(), "anna(France)*: attack");
	backCountry.SetToAllUsers(true);
	EXPECT_EQ(backCountry.GetText(), "anna(France): attack");
	// Without a country name it shows as a personal message.
	backCountry.SetCountryName("");
	EXPECT_EQ(backCountry.GetText(), "anna*> attack");
}

TEST(PeripheryChatMessages, SendersCannotColourTheirLines)
{
	const CStandardChatMessage forged("\xA7Rserver: you are banned", "b\xA7Wob");
	// The sign goes; the letter after it stays as plain text.
	EXPECT_EQ(forged.GetText(), "\xA7Y" "bWob" "\xA7W: Rserver: you are banned");
	CCountryChatMessage country;
	country.SetUser("\xA7Yx");
	country.SetCountryName("Fr\xA7" "ance");
	country.SetMessageText("m\xA7");
	EXPECT_EQ(country.GetText(), "Yx(France)*: m");
	// The texts themselves are kept as sent.
	EXPECT_EQ(forged.GetUser(), "b\xA7Wob");
	// The server's own system lines keep their codes.
	EXPECT_EQ(CSystemChatMessage("\xA7Rdown").GetText(), "\xA7Rdown");
}
