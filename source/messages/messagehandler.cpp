/*
 * Reads, looks up and saves the message types, and sends messages to the screen hooks as their
 * type says. Types come in through ReadMessageTypes, defaults first and the custom file over them,
 * and stay at the same address while their settings change. A message passes CanRoute, then
 * ShowOnScreen for pop-up and map, then goes to the log. Plain messages no longer needed wait in
 * m_Spares, from which TakeMessage hands them out again.
 */
#include "messages/messagehandler.h"

#include "defs/datafilecheck.h"

#include "core/exception.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "files/writer.h"
#include "log/logstream.h"
#include "messages/messageenvironment.h"
#include "messages/messagescreenhooks.h"
#include "messages/messagetype.h"

#include <filesystem>
#include <typeinfo>

namespace
{
CMessageHandler* g_pMessageHandler = nullptr;

const char* const ATTACK_TYPES[] = {"ATTACKTHEM",      "ATTACKUS",       "AIRATTACKTHEM",
                                    "AIRATTACKUS",     "NAVALATTACKTHEM", "NAVALATTACKUS"};
} // namespace

CMessageHandler* GetMessageHandler()
{
	if (!g_pMessageHandler)
		g_pMessageHandler = new CMessageHandler();
	return g_pMessageHandler;
}

// Clearing the pointer matters: the next GetMessageHandler then makes a new handler, without types
// until they are loaded, instead of answering the deleted one.
void DestroyMessageHandler()
{
	delete g_pMessageHandler;
	g_pMessageHandler = nullptr;
}

CMessageHandler::CMessageHandler() = default;
CMessageHandler::~CMessageHandler() = default;

// Each block is read into a fresh type first, so a block with errors never touches the settings of
// a type already known. A known type is changed in place through CopySettings, which keeps
// pointers held by messages and by m_TypeList valid.
void CMessageHandler::ReadMessageTypes(CReader& reader)
{
	while (reader.ReadNext())
	{
		const CString name = reader.GetKey().GetText();
		auto type = std::make_unique<CMessageType>(name);
		reader.ReadObject(*type);
		// The block logs and clears its own errors; only a clean block calls FinishRead.
		if (!type->WasReadWithoutErrors() || !reader.IsOk())
		{
			LOG_STREAM(LOG_ERROR) << "Failed to read message types\n";
			return;
		}
		if (CMessageType* existing = FindMessageType(name))
			existing->CopySettings(*type);
		else
		{
			// The list takes the raw pointer before the map takes ownership; after the move
			// type.get() would be null.
			m_TypeList.push_back(type.get());
			m_Types[name.GetStdString()] = std::move(type);
		}
	}
}

// The custom file is read second so that its settings win. The default read stands outside the
// try, so a file exception from it reaches the caller.
void CMessageHandler::LoadMessageTypes(const CString& defaultPath, const CString& customPath)
{
	{
		ReportBlankDataFile(defaultPath);
		CReader reader(std::make_unique<CTextLexer>(defaultPath), defaultPath);
		ReadMessageTypes(reader);
	}
	// With an error code the check does not throw for a file system error; it answers false and
	// the custom file is skipped.
	std::error_code error;
	if (std::filesystem::exists(customPath.GetStdString(), error))
	{
		try
		{
			CReader reader(std::make_unique<CTextLexer>(customPath), customPath);
			ReadMessageTypes(reader);
		}
		catch (const CFileException& exception)
		{
			// The player's own settings are a convenience: the defaults stay.
			LOG_STREAM(LOG_ERROR) << "File exception: " << exception.GetMessage() << "\n";
		}
	}
}

void CMessageHandler::SaveCustomMessageTypes(const CString& path) const
{
	// Written beside the old file and renamed over it, so that a failed write never
	// leaves the player's settings half written.
	const CString temporary = path + ".tmp";
	{
		// The inner block destroys the writer before the rename, so it no longer holds the
		// temporary file when that is moved.
		CWriter writer(temporary, false, false);
		for (const CMessageType* type : m_TypeList)
			writer.WriteNamedObject(type->GetName(), *type);
	}
	std::error_code error;
	std::filesystem::rename(temporary.GetStdString(), path.GetStdString(), error);
	if (error)
	{
		LOG_STREAM(LOG_ERROR) << "Could not save " << path << ": " << error.message().c_str() << "\n";
		// Reuses error, which is why the rename's message is logged first.
		std::filesystem::remove(temporary.GetStdString(), error);
	}
}

void CMessageHandler::ResetToDefaults(const CString& defaultPath, const CString& customPath)
{
	std::error_code error;
	std::filesystem::remove(customPath.GetStdString(), error);
	CReader reader(std::make_unique<CTextLexer>(defaultPath), defaultPath);
	ReadMessageTypes(reader);
}

CMessageType* CMessageHandler::FindMessageType(const CString& name) const
{
	return FindByName(std::string_view(name.GetStdString()));
}

// The name must not be null, since the string view measures it.
CMessageType* CMessageHandler::FindMessageType(const char* name) const
{
	return FindByName(std::string_view(name));
}

CMessageType* CMessageHandler::FindByName(std::string_view name) const
{
	const auto found = m_Types.find(name);
	return found == m_Types.end() ? nullptr : found->second.get();
}

CMessageType* CMessageHandler::GetMessageType(const CString& name) const
{
	return GetMessageType(std::string_view(name.GetStdString()));
}

CMessageType* CMessageHandler::GetMessageType(const char* name) const
{
	return GetMessageType(std::string_view(name));
}

CMessageType* CMessageHandler::GetMessageType(std::string_view name) const
{
	if (CMessageType* type = FindByName(name))
		return type;
	// A string is made of the name only here, on the failing path.
	LOG_STREAM(LOG_ERROR) << "Failed to find message type: " << CString(name) << "\n";
	return GetNullMessageType();
}

std::vector<CMessageType*> CMessageHandler::GetMessageTypes() const
{
	return m_TypeList;
}

int CMessageHandler::NextPopupOffset()
{
	++m_PopupCascade;
	if (m_PopupCascade > POPUP_CASCADE_LIMIT)
		m_PopupCascade = 0;
	return m_PopupCascade;
}

// A new message has no type and a spare still holds its former contents, so the caller must call
// Remake before posting either.
std::unique_ptr<CMessage> CMessageHandler::TakeMessage()
{
	if (m_Spares.empty())
		return std::make_unique<CMessage>(nullptr, CMessageTokens(), CCountryTag(), 0, CCountryTag());
	std::unique_ptr<CMessage> message = std::move(m_Spares.back());
	m_Spares.pop_back();
	return message;
}

void CMessageHandler::PostMade(std::unique_ptr<CMessage> message)
{
	if (message == nullptr)
		return;
	if (!CanRoute(*message))
	{
		GiveBack(std::move(message));
		return;
	}
	ShowOnScreen(*message, nullptr);
	// release gives the message up to the log; otherwise it returns to the spares here.
	if (message->GetType()->IsLog())
		GetMessageScreenHooks().AddToLog(message.release());
	else
		GiveBack(std::move(message));
}

void CMessageHandler::GiveBack(std::unique_ptr<CMessage> message)
{
	// A message refused here is deleted when the parameter goes out of scope. Derived classes are
	// refused because Remake resets only the plain part.
	if (message == nullptr || typeid(*message) != typeid(CMessage) || m_Spares.size() >= SPARE_LIMIT)
		return;
	if (m_Spares.capacity() == 0)
		m_Spares.reserve(SPARE_LIMIT);
	m_Spares.push_back(std::move(message));
}

bool CMessageHandler::CanRoute(const CMessage& message) const
{
	if (!GetMessageScreenHooks().HasScreen() || !m_PopupsEnabled)
		return false;
	if (!message.GetType())
	{
		LOG_STREAM(LOG_ERROR) << "Bad messagetype\n";
		return false;
	}
	return true;
}

// Needs a message that passed CanRoute, because the type is dereferenced unchecked. A pausing type
// still pauses when its layout has no window.
void CMessageHandler::ShowOnScreen(const CMessage& message, std::function<bool(CMessage*)> function)
{
	CMessageType& type = *message.GetType();
	if (type.IsPopup() || type.IsPausePopup())
	{
		const CString window = GetPopupWindow(type);
		if (!window.IsEmpty())
			GetMessageScreenHooks().ShowPopup(message, std::move(function), window);
		PauseForPopup(type);
	}
	if (type.IsOnMap())
		ShowMapText(message);
}

// The first test matches the one in CanRoute; change both together, or callers skip messages that
// would be shown.
bool CMessageHandler::IsSeen(const CMessageType& type) const
{
	if (!GetMessageScreenHooks().HasScreen() || !m_PopupsEnabled)
		return false;
	return type.IsPopup() || type.IsPausePopup() || type.IsOnMap() || type.IsLog();
}

// The attack names are tested before the layout, so ATTACKUS gets CombatStartPopup even with the
// election layout.
CString CMessageHandler::GetPopupWindow(const CMessageType& type)
{
	for (const char* attack : ATTACK_TYPES)
		if (type.GetName() == attack)
			return "CombatStartPopup";
	if (type.GetPopupLayout() == CMessageType::LAYOUT_STANDARD)
		return "DefaultPopup";
	if (type.GetPopupLayout() == CMessageType::LAYOUT_ELECTION_RESULT)
		return "ElectionResultPopup";
	return CString();
}

void CMessageHandler::PauseForPopup(const CMessageType& type)
{
	// The screen posts the pause: the handler only shows messages.
	GetMessageScreenHooks().PauseForPopup(type);
}

void CMessageHandler::ShowMapText(const CMessage& message)
{
	const CString text = FormatMessageText(message.GetType()->GetName() + "_MAP", message);
	const CCountryTag actor = message.GetActorTag();
	const CCountryTag target = message.GetTargetTag();
	int place = 0;
	if (!actor.IsNull() || !target.IsNull() || message.GetProvinceId() != 0)
		place = message.GetProvinceId();
	// The message looked for a capital when it was made; one still at 0 is tried again now, the
	// actor before the target. If that gives 0 too, no text is shown.
	if (place == 0)
	{
		if (!actor.IsNull())
			place = GetMessageEnvironment().GetCapital(actor.GetIndex());
		else if (!target.IsNull())
			place = GetMessageEnvironment().GetCapital(target.GetIndex());
	}
	if (place != 0)
		ShowOnMap(place, text);
}

void CMessageHandler::ShowOnMap(int provinceId, const CString& text)
{
	if (provinceId == 0)
		return;
	GetMessageScreenHooks().ShowMapText(provinceId, text);
}

// Answers true even when there is no message or no place to centre on.
bool CMessageHandler::GoToLocation(CMessage* message)
{
	if (!message)
		return true;
	int place = message->GetProvinceId();
	if (place == 0)
	{
		if (!message->GetActorTag().IsNull())
			place = GetMessageEnvironment().GetCapital(message->GetActorTag().GetIndex());
		else if (!message->GetTargetTag().IsNull())
			place = GetMessageEnvironment().GetCapital(message->GetTargetTag().GetIndex());
	}
	if (place != 0)
		GetMessageScreenHooks().CenterOnProvince(place);
	return true;
}

bool CMessageHandler::GoToUnit(CMessage* message)
{
	if (!message)
		return false;
	const CID& id = message->GetObjectId();
	if (id.IsNull() || id.GetType() == 65534)
		return false;
	// Selecting the unit and centring on it come with the units; nothing is found yet
	// that this screen could select.
	(void)FindObjectById(id);
	return false;
}
