#pragma once
// CMessageHandler: the one road of messages to the player. It owns the message types,
// read from "interface/messagetypes.txt" and then from "messagetypes_custom.txt" (the
// player's own settings) when that exists; and PostMessage routes each message by its
// type to a pop-up, a map text and the message log of the current screen.

#include "core/string.h"
#include "messages/message.h"
#include "messages/messagetype.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class CMessageType;
class CReader;

class CMessageHandler
{
public:
	// Pop-ups cascade this many steps before starting again at the default position.
	static constexpr int POPUP_CASCADE_LIMIT = 10;
	static constexpr const char* CUSTOM_FILE = "messagetypes_custom.txt";

	CMessageHandler();
	~CMessageHandler();
	CMessageHandler(const CMessageHandler&) = delete;
	CMessageHandler& operator=(const CMessageHandler&) = delete;

	// Reads NAME = { ... } statements until the end; a type already known takes the new
	// settings (all of them) and keeps its place. A block with errors ends the reading
	// with "Failed to read message types"; the types before it stay.
	void ReadMessageTypes(CReader& reader);
	// The default file of the interface folder, then the custom file when it exists.
	void LoadMessageTypes(const CString& defaultPath, const CString& customPath = CUSTOM_FILE);
	// Writes every type in list order to the custom file (or the given path).
	void SaveCustomMessageTypes(const CString& path = CUSTOM_FILE) const;
	// Deletes the custom file and reads the defaults again.
	void ResetToDefaults(const CString& defaultPath, const CString& customPath = CUSTOM_FILE);

	// The type of that name; logs "Failed to find message type: NAME" and answers the
	// null type when there is none. Never null. The name may be given as a literal
	// without making a string of it.
	CMessageType* GetMessageType(const CString& name) const;
	CMessageType* GetMessageType(const char* name) const;
	CMessageType* FindMessageType(const CString& name) const;
	CMessageType* FindMessageType(const char* name) const;

	// Whether a message of the type would reach the player now: a screen is up, messages
	// are enabled and the type goes to a pop-up, the map or the log. A message that would
	// not is dropped by PostMessage unseen, so posting code asks first and spares building
	// its values and texts:
	//
	//     CMessageType* type = handler->GetMessageType("UNITARRIVED_LAND");
	//     if (handler->IsSeen(*type))
	//         handler->PostMessage(CMessage(type, BuildValues(), ...));
	bool IsSeen(const CMessageType& type) const;
	std::vector<CMessageType*> GetMessageTypes() const;

	// 1, 2, ..., 10, 0, 1, ...
	int NextPopupOffset();
	void EnablePopups() { m_PopupsEnabled = true; }
	void DisablePopups() { m_PopupsEnabled = false; }
	bool ArePopupsEnabled() const { return m_PopupsEnabled; }

	// Routes the message: pop-up (and pause), map text, log. Consumes the message. The
	// owner's function, when given, is what activating the message calls.
	void PostMessage(CMessage message) { PostMessage<CMessageHandler>(std::move(message), nullptr, nullptr); }
	template <class T>
	void PostMessage(CMessage message, T* owner, bool (T::*function)(CMessage*));

	// A plain message to make over (CMessage::Remake) and hand to PostMade: one the log is
	// done with when there is one, else a new one. A message posted so costs the heap
	// nothing once the log is full:
	//
	//     std::unique_ptr<CMessage> message = handler->TakeMessage();
	//     CMessageTokens& values = message->Remake(type, actor, 0, target, 1);
	//     values[0].m_Key = "WHERE";
	//     values[0].m_Value = name;
	//     handler->PostMade(std::move(message));
	std::unique_ptr<CMessage> TakeMessage();
	// Routes a made message as PostMessage does (with no owner's function); one that is not
	// kept serves again.
	void PostMade(std::unique_ptr<CMessage> message);
	// A message the log is done with, kept for TakeMessage (a plain message, up to
	// SPARE_LIMIT of them; others are deleted).
	void GiveBack(std::unique_ptr<CMessage> message);
	static constexpr size_t SPARE_LIMIT = 16;

	// Shows a text on the map at a province (none for province 0).
	void ShowOnMap(int provinceId, const CString& text);
	// Actions a message can carry: centre the map on the event's place, or on its unit.
	bool GoToLocation(CMessage* message);
	bool GoToUnit(CMessage* message);

private:
	// The steps of the routing that do not depend on the owner's type. Answers false
	// when the message is dropped.
	bool CanRoute(const CMessage& message) const;
	// The pop-up (and the pause) and the map text of the message, as its type says; the
	// function, when given, is what the pop-up's decline button calls.
	void ShowOnScreen(const CMessage& message, std::function<bool(CMessage*)> function);
	CMessageType* GetMessageType(std::string_view name) const;
	CMessageType* FindByName(std::string_view name) const;
	// The pop-up window for the type, or empty for none.
	static CString GetPopupWindow(const CMessageType& type);
	void PauseForPopup(const CMessageType& type);
	void ShowMapText(const CMessage& message);

	// Looked up by any string view, so that a name needs no string of its own.
	struct SNameHash
	{
		using is_transparent = void;
		size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
	};
	std::unordered_map<std::string, std::unique_ptr<CMessageType>, SNameHash, std::equal_to<>> m_Types;
	std::vector<CMessageType*> m_TypeList;
	int m_PopupCascade = 0;
	bool m_PopupsEnabled = true;
	std::vector<std::unique_ptr<CMessage>> m_Spares;
};

CMessageHandler* GetMessageHandler();
void DestroyMessageHandler();

// The handler is found as the singleton it is, whatever id a message kept.
template <class T>
struct COwnerLookup;
template <>
struct COwnerLookup<CMessageHandler>
{
	static CID GetId(const CMessageHandler*) { return CID(); }
	static CMessageHandler* Find(const CID&) { return GetMessageHandler(); }
};

#include "messages/functionmessage.h"
#include "messages/messagescreenhooks.h"

template <class T>
void CMessageHandler::PostMessage(CMessage message, T* owner, bool (T::*function)(CMessage*))
{
	if (!CanRoute(message))
		return;
	// The pop-up calls the owner's function through its id, as the log's message does.
	CMessageScreenHooks::Function bound;
	if (function)
		bound = [ownerId = COwnerLookup<T>::GetId(owner), function](CMessage* copy) {
			T* found = COwnerLookup<T>::Find(ownerId);
			return found != nullptr && (found->*function)(copy);
		};
	ShowOnScreen(message, std::move(bound));
	if (message.GetType()->IsLog())
	{
		if (function)
		{
			auto* logged = new CFunctionMessage<T>(owner, function, message.GetType(), message.GetOwnValues(),
			                                       message.GetActorTag(), message.GetProvinceId(),
			                                       message.GetTargetTag(), message.GetObjectId());
			logged->ShareValues(message.GetSharedValues());
			GetMessageScreenHooks().AddToLog(logged);
		}
		else
			GetMessageScreenHooks().AddToLog(new CMessage(std::move(message)));
	}
}
