#pragma once
// CMessage: one reported event: its type, named text values, the countries and the
// province it concerns, an extra text, the game object it refers to and, for election
// results, the values per ideology. Messages are values: posting code builds one and
// hands it to the message handler, which keeps copies for the log and the pop-ups. The
// values a message shares (the player's country's kept ones) are shared by its copies.
//
// The province is kept by id (0 for none) and looked up in the current game state when
// needed, so a kept message never points at a province that has gone away.

#include "core/id.h"
#include "core/string.h"
#include "defs/countrytag.h"

#include <memory>
#include <vector>

class CMessageType;
class CProvince;

struct SMessageToken
{
	CString m_Key;
	CString m_Value;
};

using CMessageTokens = std::vector<SMessageToken>;
// Values per ideology (index 0 unused), shared by a message and all its copies.
using CIdeologyValues = std::vector<float>;

class CMessage
{
public:
	// When provinceId is 0 the place is the actor's capital when the actor is set, else
	// the target's when the target is set. The date is the current game date.
	CMessage(CMessageType* type, CMessageTokens values, CCountryTag actor, int provinceId, CCountryTag target,
	         const CString& text = CString(), CID object = CID(),
	         std::shared_ptr<const CIdeologyValues> data = nullptr);
	// A copy shares the shared values and copies the own ones (not the joined list).
	CMessage(const CMessage& other);
	// A message handed on (posting takes it by value) keeps its values' memory.
	CMessage(CMessage&& other) = default;
	virtual ~CMessage();

	virtual CMessage* Clone() const { return new CMessage(*this); }
	// Makes target a copy of this message in place: its texts and values take the new ones
	// in the memory they hold where it is large enough, so that a kept copy used again
	// allocates nothing once it has held as much. False, and target unchanged, when either
	// is a message of another class (a copy of such a message is cloned).
	bool CopyInto(CMessage& target) const;
	// Makes this plain message over as the constructor makes one of the type with count
	// values, no text, object or data: its date text and the values it holds keep their
	// room. Answers its own values (count of them, holding what they held) for the
	// caller to write over: a message the log is done with serves again without
	// allocating (CMessageHandler::MakeMessage).
	CMessageTokens& Remake(CMessageType* type, CCountryTag actor, int provinceId, CCountryTag target, size_t count);
	// Activating the message in the log; a plain message does nothing.
	virtual void Execute() {}

	CMessageType* GetType() const { return m_pType; }
	// Every value: the shared ones first, then the message's own. A message without shared
	// values answers its own list; one with them joins both lists at the first call (the
	// log's text and copies read the two parts without joining them).
	const CMessageTokens& GetValues() const;
	// Values kept elsewhere and shared by every message made from them (a country's message
	// values, made again only when what they show changes), read before the message's own:
	// a message and its copies share them without copying a text. Null for none.
	void ShareValues(std::shared_ptr<const CMessageTokens> values);
	const std::shared_ptr<const CMessageTokens>& GetSharedValues() const { return m_pSharedValues; }
	// The values given to the constructor, without the shared ones.
	const CMessageTokens& GetOwnValues() const { return m_Values; }
	CCountryTag GetActorTag() const { return m_Actor; }
	CCountryTag GetTargetTag() const { return m_Target; }
	int GetProvinceId() const { return m_ProvinceId; }
	// The province from the current game state; null when there is none.
	CProvince* GetProvince() const;
	const CString& GetText() const { return m_Text; }
	const CID& GetObjectId() const { return m_Object; }
	const CIdeologyValues* GetData() const { return m_pData.get(); }
	const CString& GetDateText() const { return m_DateText; }

	// The date text, a blank and the localised TYPE_LOG text with the values as named
	// arguments. An empty date or the refresh flag takes the current date first.
	CString GetLogText(bool refreshDate);
	// The same text written over out, in the room out already holds where it is enough.
	void GetLogText(bool refreshDate, CString& out);

private:
	CString m_DateText;
	CMessageType* m_pType;
	std::shared_ptr<const CMessageTokens> m_pSharedValues;
	CMessageTokens m_Values;
	// Both parts joined, made at the first GetValues of a message with shared values.
	mutable CMessageTokens m_JoinedValues;
	mutable bool m_Joined = false;
	CCountryTag m_Actor;
	CCountryTag m_Target;
	int m_ProvinceId;
	CString m_Text;
	CID m_Object;
	std::shared_ptr<const CIdeologyValues> m_pData;
};

// The localised text of key with every value of the message as a named argument (the
// value itself localised), formatted in the current language.
CString FormatMessageText(const CString& key, const CMessageTokens& values);
// The same text written over out, in the room out already holds where it is enough.
void FormatMessageText(const CString& key, const CMessageTokens& values, CString& out);
// The same with the values of a message: its shared values (when it has them), then its own.
CString FormatMessageText(const CString& key, const CMessage& message);
void FormatMessageText(const CString& key, const CMessage& message, CString& out);
