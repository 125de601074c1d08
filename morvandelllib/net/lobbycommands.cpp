/*
 * Gives the lobby commands their text form and their effect on arrival. A constructor copies the
 * values in, Write puts them out key by key, and on the other side ReadToken is handed one key at
 * a time, takes those of its own class and passes the rest up to its base. Execute then acts: a
 * request goes to the one executor installed for the process, while a server command goes to a
 * client handler, found either by a fixed id or by an id carried in the command. Write and
 * ReadToken of a class form a pair, so a key or value kind changed in one must change in the
 * other. A request has no effect until SetLobbyRequestExecutor has been called.
 */
#include "net/lobbycommands.h"

#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "log/logstream.h"
#include "net/filetransfercommands.h"
#include "net/lobbyhandlers.h"

namespace
{
// One pointer for the whole process, not owned here. ExecuteAsRequest and
// CMetaserverCommand::IsSenderVerified both go through it, so an executor has to be taken out with
// SetLobbyRequestExecutor(nullptr) before it is destroyed; otherwise the next request would call
// through a dangling pointer.
CLobbyRequestExecutor* s_pRequestExecutor = nullptr;

// A digit value: exactly one decimal digit. A longer value ("12") would otherwise read
// as its first digit, a plainly wrong number.
bool ReadDigitValue(CReader& reader, int& target)
{
	// The length is tested only for a plain value. A missing value or an opening brace goes on to
	// ReadDigit, whose failure is handled below. An empty value has length 0 and is turned down
	// here just as "12" with length 2 is.
	if (reader.HasValue() && !reader.GetValue().Is(TOKEN_OPEN_BRACE) && reader.GetValue().GetLength() != 1)
	{
		reader.ReportMalformed();
		reader.SkipBlock();
		return false;
	}
	// Read into a local first, so that target changes only on success. After a failure the field
	// keeps what it held, for instance the default from the constructor.
	char digit = 0;
	if (!reader.ReadDigit(digit))
		return false;
	// The char is assigned as a number. The comparisons of m_Kind with 0, 1 and 2 in the Execute
	// methods rely on ReadDigit delivering the digit's value, not its character code.
	target = digit;
	return true;
}

// Calls the handler registered under the id when it implements T.
template <class T, class TCall>
void CallHandler(const CID& id, TCall call)
{
	// A null result means that no handler of this interface is there, for example because its
	// window is not open; the call is then skipped and the command has no effect. The callable
	// runs at once, inside this function, so the lambdas below may capture this without outliving
	// the command.
	if (T* handler = FindLobbyHandler<T>(id))
		call(*handler);
}
} // namespace

CLobbyRequestExecutor::~CLobbyRequestExecutor() = default;

// Replaces the earlier executor without deleting it; there is no chain, so one executor at a time
// receives the requests.
void SetLobbyRequestExecutor(CLobbyRequestExecutor* executor) { s_pRequestExecutor = executor; }

CLobbyRequestExecutor* GetLobbyRequestExecutor() { return s_pRequestExecutor; }

void CLobbyCommand::ExecuteAsRequest()
{
	// The executor gets the command as a plain CCommand and has to find out its concrete type
	// itself. Without an executor the request ends here, with no answer and no log entry.
	if (s_pRequestExecutor != nullptr)
		s_pRequestExecutor->ExecuteRequest(*this);
}

// Both sides get their version from this one function, so its three values must be changed here
// and not at a caller. If one side set its own, the match between a client and a server of the
// same build would be lost.
CVersion MakeLobbyVersion()
{
	CVersion version("zorv 1.0");
	version.SetData(667);
	version.SetExecutable(668);
	return version;
}

bool IsLobbyRequest(const CCommand& command)
{
	// The first cast covers every class derived from CMetaserverCommand, at whatever depth: a
	// launch request matches through CMetaserverGameDataCommand. The login and the ban derive from
	// CLobbyCommand directly and need tests of their own. A login response matches none of the
	// three and gives false. A new request without credentials has to be added here, or it would
	// count as a server command.
	return dynamic_cast<const CMetaserverCommand*>(&command) != nullptr ||
	       dynamic_cast<const CMetaserverRequestLoginCommand*>(&command) != nullptr ||
	       dynamic_cast<const CMetaserverBanUserCommand*>(&command) != nullptr;
}

// --- CMetaserverCommand ------------------------------------------------------------

bool CMetaserverCommand::IsSenderVerified() const
{
	// The null test comes first, so without an executor nothing is dereferenced and the answer is
	// a refusal. ExecuteAsRequest hands a request over without asking this, so the check belongs
	// to the code that carries the request out.
	return s_pRequestExecutor != nullptr && s_pRequestExecutor->IsSenderVerified(*this);
}

// User and token are copied when the command is built. If the credentials change afterwards, a
// command that already exists still carries the old pair. The default arguments of the derived
// classes give empty credentials, which is enough for a prototype that is later filled by
// ReadToken.
CMetaserverCommand::CMetaserverCommand(int typeId, const CLobbyCredentials& credentials)
	: CLobbyCommand(typeId), m_VerifiedUser(credentials.GetUser()), m_VerifiedToken(credentials.GetToken())
{
}

void CMetaserverCommand::Write(CWriter& writer) const
{
	// Calls CCommand directly, since CLobbyCommand adds no keys. The derived classes call this
	// method first in the same way, which gives the order base keys, credentials, own keys.
	CCommand::Write(writer);
	writer.WriteString(KW_verifieduser, m_VerifiedUser);
	writer.WriteString(KW_verifiedpass, m_VerifiedToken);
}

void CMetaserverCommand::ReadToken(CReader& reader, int key)
{
	// The end of the chain for requests with credentials: a derived ReadToken tries its own keys,
	// then comes here, and what is still unknown goes to CCommand. A key taken by a derived class
	// never reaches this switch, so reusing one of these two keys in a request would leave the
	// credential field unset.
	switch (key)
	{
	case KW_verifieduser: reader.ReadString(m_VerifiedUser); break;
	case KW_verifiedpass: reader.ReadString(m_VerifiedToken); break;
	default: CCommand::ReadToken(reader, key); break;
	}
}

// --- requests with credentials ------------------------------------------------------

CMetaserverLogoutCommand::CMetaserverLogoutCommand(const CLobbyCredentials& credentials, const CString& name)
	: TCommand(credentials), m_Name(name)
{
}
void CMetaserverLogoutCommand::Write(CWriter& writer) const
{
	// The name is a field of its own beside the verified user. Nothing here makes the two equal,
	// so code that acts on the name must not take it for the checked sender.
	CMetaserverCommand::Write(writer);
	writer.WriteString(KW_name, m_Name);
}
void CMetaserverLogoutCommand::ReadToken(CReader& reader, int key)
{
	if (key == KW_name)
		reader.ReadString(m_Name);
	else
		CMetaserverCommand::ReadToken(reader, key);
}

CMetaserverRequestCommand::CMetaserverRequestCommand(const CLobbyCredentials& credentials, int kind)
	: TCommand(credentials), m_Kind(kind)
{
}
void CMetaserverRequestCommand::Write(CWriter& writer) const
{
	CMetaserverCommand::Write(writer);
	writer.WriteInt(KW_type, m_Kind);
}
void CMetaserverRequestCommand::ReadToken(CReader& reader, int key)
{
	// Read with ReadInt, not as a single digit like the kind in CMetaserverFindUserCommand. Values
	// outside the documented range therefore arrive unchanged and are left to the code that
	// handles the request.
	if (key == KW_type)
		reader.ReadInt(m_Kind);
	else
		CMetaserverCommand::ReadToken(reader, key);
}

CMetaserverJoinChannelCommand::CMetaserverJoinChannelCommand(const CLobbyCredentials& credentials, unsigned user,
                                                             const CString& channel, const CID& handler,
                                                             const CString& password)
	: TCommand(credentials), m_User(user), m_Channel(channel), m_Handler(handler),
	  m_Password(password)
{
}
void CMetaserverJoinChannelCommand::Write(CWriter& writer) const
{
	CMetaserverCommand::Write(writer);
	// The same key holds different kinds of value in different commands. Here "user" is an
	// unsigned id, in CMetaserverFindUserCommand it is a name. "game" likewise may be a record, a
	// creator name, a byte block or an unsigned id. A line copied from one command to another must
	// therefore bring the matching read and write calls with it.
	writer.WriteUInt(KW_user, m_User);
	writer.WriteString(KW_channel, m_Channel);
	// The id of the client object that is to take the answer. CMetaserverChannelUserListCommand
	// carries such a reference under the same key and resolves it when it is executed on the
	// client.
	m_Handler.Write(writer, KW_handler);
	writer.WriteString(KW_password, m_Password);
}
void CMetaserverJoinChannelCommand::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_user: reader.ReadUInt(m_User); break;
	case KW_channel: reader.ReadString(m_Channel); break;
	case KW_handler: m_Handler.Read(reader); break;
	case KW_password: reader.ReadString(m_Password); break;
	default: CMetaserverCommand::ReadToken(reader, key); break;
	}
}

CMetaserverMessageCommand::CMetaserverMessageCommand(const CLobbyCredentials& credentials, const CString& text,
                                                     unsigned user)
	: TCommand(credentials), m_Text(text), m_User(user)
{
}
void CMetaserverMessageCommand::Write(CWriter& writer) const
{
	// The text comes before the user id in the output, but ReadToken goes by key, so the order of
	// these two lines does not matter to the reader. It would matter only for a key that occurs
	// twice, as "identity" does in the game data commands.
	CMetaserverCommand::Write(writer);
	writer.WriteString(KW_chattext, m_Text);
	writer.WriteUInt(KW_user, m_User);
}
void CMetaserverMessageCommand::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_chattext: reader.ReadString(m_Text); break;
	case KW_user: reader.ReadUInt(m_User); break;
	default: CMetaserverCommand::ReadToken(reader, key); break;
	}
}

// The holder is told its record kind even when game is null, as in a prototype. Read later passes
// only the reader, so the kind has to be known from construction on.
CMetaserverAnnounceCommand::CMetaserverAnnounceCommand(const CLobbyCredentials& credentials, CPersistent* game,
                                                       bool announce)
	: TCommand(credentials), m_Game(ELobbyRecord::Game, game), m_Announce(announce)
{
}
void CMetaserverAnnounceCommand::Write(CWriter& writer) const
{
	CMetaserverCommand::Write(writer);
	m_Game.Write(writer, KW_game);
	// "type" is a yes/no value in this command, although it is a number in
	// CMetaserverRequestCommand. The reading side has to use ReadBool to match.
	writer.WriteBool(KW_type, m_Announce);
}
void CMetaserverAnnounceCommand::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_game: m_Game.Read(reader); break;
	case KW_type: reader.ReadBool(m_Announce); break;
	default: CMetaserverCommand::ReadToken(reader, key); break;
	}
}

CMetaserverRemoveGameCommand::CMetaserverRemoveGameCommand(const CLobbyCredentials& credentials,
                                                           const CString& creator)
	: TCommand(credentials), m_Creator(creator)
{
}
void CMetaserverRemoveGameCommand::Write(CWriter& writer) const
{
	CMetaserverCommand::Write(writer);
	writer.WriteString(KW_game, m_Creator);
}
void CMetaserverRemoveGameCommand::ReadToken(CReader& reader, int key)
{
	// "game" is a plain string here, the name of the creator. It cannot be exchanged with the
	// record block that CMetaserverAnnounceCommand writes under the same key.
	if (key == KW_game)
		reader.ReadString(m_Creator);
	else
		CMetaserverCommand::ReadToken(reader, key);
}

CMetaserverJoinGameCommand::CMetaserverJoinGameCommand(const CLobbyCredentials& credentials, const CString& creator,
                                                       const CString& password, bool join)
	: TCommand(credentials), m_Creator(creator), m_Password(password), m_Join(join)
{
}
void CMetaserverJoinGameCommand::Write(CWriter& writer) const
{
	CMetaserverCommand::Write(writer);
	writer.WriteString(KW_game, m_Creator);
	writer.WriteString(KW_password, m_Password);
	// The one flag covers both joining and leaving. The creator name and the password are written
	// in either case, so a leave request has the same keys as a join.
	writer.WriteBool(KW_type, m_Join);
}
void CMetaserverJoinGameCommand::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_game: reader.ReadString(m_Creator); break;
	case KW_password: reader.ReadString(m_Password); break;
	case KW_type: reader.ReadBool(m_Join); break;
	default: CMetaserverCommand::ReadToken(reader, key); break;
	}
}

CMetaserverGameDataCommand::CMetaserverGameDataCommand(int typeId, const CLobbyCredentials& credentials,
                                                       const CBlob* data, int gameId)
	: CMetaserverCommand(typeId, credentials), m_GameId(gameId)
{
	// The block is assigned into the optional, so the caller's object need not outlive the
	// command. Null leaves the optional empty; a block without bytes still sets it. Write tells
	// these two cases apart, and so can the receiver through GetGameData.
	if (data != nullptr)
		m_GameData = *data;
}
void CMetaserverGameDataCommand::Write(CWriter& writer) const
{
	CMetaserverCommand::Write(writer);
	if (m_GameData)
		WriteBlobValue(writer, KW_game, *m_GameData);
	// This must stay after the base's Write. If the base writes identity 5 and the game's id is
	// 42, ReadToken first stores 5 in m_GameId and then overwrites it with 42. In the opposite
	// order the command would arrive with game id 5.
	writer.WriteInt(KW_identity, m_GameId);
}
void CMetaserverGameDataCommand::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_game:
	{
		// The block is read into a local and moved over only when the read succeeds, so a broken
		// block leaves m_GameData as it was instead of half filled. The braces around the case
		// keep the local out of the scope of the cases below.
		CBlob data;
		if (ReadBlobValue(reader, data))
			m_GameData = std::move(data);
		break;
	}
	case KW_identity: reader.ReadInt(m_GameId); break;
	default: CMetaserverCommand::ReadToken(reader, key); break;
	}
}

// The base constructor expects a type id as its first argument; TCommand supplies it and passes on
// the three given here. CMetaserverUpdateGameCommand is built the same way, so the two share their
// keys and differ in their type keyword.
CMetaserverLaunchCommand::CMetaserverLaunchCommand(const CLobbyCredentials& credentials, const CBlob* data,
                                                   int gameId)
	: TCommand(credentials, data, gameId)
{
}

CMetaserverUpdateGameCommand::CMetaserverUpdateGameCommand(const CLobbyCredentials& credentials, const CBlob* data,
                                                           int gameId)
	: TCommand(credentials, data, gameId)
{
}

// An empty password stays an empty string. The digest of an empty text would be an ordinary
// looking, non-empty value, and a receiver could no longer tell that no password was given. It
// also spares a default-built prototype the computation.
CMetaserverInGameLoginCommand::CMetaserverInGameLoginCommand(const CLobbyCredentials& credentials,
                                                             const CString& name, const CString& password)
	: TCommand(credentials), m_Name(name),
	  m_PasswordDigest(password.IsEmpty() ? CString() : MakeLobbyPasswordDigest(password))
{
}
void CMetaserverInGameLoginCommand::Write(CWriter& writer) const
{
	CMetaserverCommand::Write(writer);
	writer.WriteString(KW_name, m_Name);
	writer.WriteString(KW_password, m_PasswordDigest);
}
void CMetaserverInGameLoginCommand::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_name: reader.ReadString(m_Name); break;
	// What arrives is already a digest and is stored as it is. Digesting it again would give a
	// value that no longer matches the one the sender computed.
	case KW_password: reader.ReadString(m_PasswordDigest); break;
	default: CMetaserverCommand::ReadToken(reader, key); break;
	}
}

// Adds no keys, so Write and ReadToken of CMetaserverCommand serve unchanged: the credentials are
// the whole content.
CMetaserverKeepAliveCommand::CMetaserverKeepAliveCommand(const CLobbyCredentials& credentials)
	: TCommand(credentials)
{
}

CMetaserverFindUserCommand::CMetaserverFindUserCommand(const CLobbyCredentials& credentials, const CString& user,
                                                       int kind)
	: TCommand(credentials), m_User(user), m_Kind(kind)
{
}
void CMetaserverFindUserCommand::Write(CWriter& writer) const
{
	CMetaserverCommand::Write(writer);
	writer.WriteString(KW_user, m_User);
	writer.WriteInt(KW_type, m_Kind);
}
void CMetaserverFindUserCommand::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_user: reader.ReadString(m_User); break;
	// Write puts the kind out with WriteInt, but just one digit is accepted back, so it has to
	// stay within 0 to 9. A kind of 12 would be written as "12", refused for its length, and the
	// field would keep its earlier value.
	case KW_type: ReadDigitValue(reader, m_Kind); break;
	default: CMetaserverCommand::ReadToken(reader, key); break;
	}
}

CMetaserverUpdateGameStatusCommand::CMetaserverUpdateGameStatusCommand(const CLobbyCredentials& credentials,
                                                                       int status, int gameId,
                                                                       const CString& winner,
                                                                       const std::vector<CString>& users)
	: TCommand(credentials), m_Status(status), m_GameId(gameId), m_Winner(winner)
{
	// CLobbyStringList offers its vector by reference; the assignment copies all names into the
	// command, so the caller's vector may change or go away afterwards.
	m_Users.GetStrings() = users;
}
void CMetaserverUpdateGameStatusCommand::Write(CWriter& writer) const
{
	CMetaserverCommand::Write(writer);
	writer.WriteInt(KW_status, m_Status);
	writer.WriteInt(KW_identity, m_GameId);
	writer.WriteString(KW_winner, m_Winner);
	// With no users the list key is left out altogether. ReadList is then not called on the other
	// side and the list stays as it was built, which is empty for a default-built command.
	m_Users.WriteList(writer, KW_userslist);
}
void CMetaserverUpdateGameStatusCommand::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_status: reader.ReadInt(m_Status); break;
	// Both the base's "identity" and the game's id come here: the last one, the game's
	// id, stays.
	case KW_identity: reader.ReadInt(m_GameId); break;
	case KW_winner: reader.ReadString(m_Winner); break;
	case KW_userslist: m_Users.ReadList(reader); break;
	default: CMetaserverCommand::ReadToken(reader, key); break;
	}
}

// Shared by the requests that differ in their type keyword alone. They add no keys, so a key added
// here changes the text of both "requeststartown" and "requestgame".
CMetaserverGameRecordRequest::CMetaserverGameRecordRequest(int typeId, const CLobbyCredentials& credentials,
                                                           CPersistent* game)
	: CMetaserverCommand(typeId, credentials), m_Game(ELobbyRecord::Game, game)
{
}
void CMetaserverGameRecordRequest::Write(CWriter& writer) const
{
	CMetaserverCommand::Write(writer);
	m_Game.Write(writer, KW_game);
}
void CMetaserverGameRecordRequest::ReadToken(CReader& reader, int key)
{
	if (key == KW_game)
		m_Game.Read(reader);
	else
		CMetaserverCommand::ReadToken(reader, key);
}

CMetaserverRequestStartOwnCommand::CMetaserverRequestStartOwnCommand(const CLobbyCredentials& credentials,
                                                                     CPersistent* game)
	: TCommand(credentials, game)
{
}

CMetaserverRequestGameCommand::CMetaserverRequestGameCommand(const CLobbyCredentials& credentials,
                                                             CPersistent* game)
	: TCommand(credentials, game)
{
}

CMetaserverChangeOwnerCommand::CMetaserverChangeOwnerCommand(const CLobbyCredentials& credentials,
                                                             const CString& newOwner, unsigned gameId)
	: TCommand(credentials), m_NewOwner(newOwner), m_GameId(gameId)
{
}
void CMetaserverChangeOwnerCommand::Write(CWriter& writer) const
{
	CMetaserverCommand::Write(writer);
	writer.WriteString(KW_newowner, m_NewOwner);
	// Here "game" is the number of the game, written and read as unsigned. The game data commands
	// send theirs as a signed integer under "identity" instead.
	writer.WriteUInt(KW_game, m_GameId);
}
void CMetaserverChangeOwnerCommand::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_newowner: reader.ReadString(m_NewOwner); break;
	case KW_game: reader.ReadUInt(m_GameId); break;
	default: CMetaserverCommand::ReadToken(reader, key); break;
	}
}

CMetaserverRequestUsersGamesCommand::CMetaserverRequestUsersGamesCommand(const CLobbyCredentials& credentials,
                                                                         const CString& creator)
	: TCommand(credentials), m_Creator(creator)
{
}
void CMetaserverRequestUsersGamesCommand::Write(CWriter& writer) const
{
	CMetaserverCommand::Write(writer);
	// The creator goes under "user", not under "game" as in the remove and join requests, although
	// the field has the same name in all three classes.
	writer.WriteString(KW_user, m_Creator);
}
void CMetaserverRequestUsersGamesCommand::ReadToken(CReader& reader, int key)
{
	if (key == KW_user)
		reader.ReadString(m_Creator);
	else
		CMetaserverCommand::ReadToken(reader, key);
}

// --- requests without credentials ---------------------------------------------------

CMetaserverRequestLoginCommand::CMetaserverRequestLoginCommand(const CString& name, const CString& password,
                                                               const CID& client)
	: TCommand(), m_Name(name),
	  m_PasswordDigest(password.IsEmpty() ? CString() : MakeLobbyPasswordDigest(password)), m_Client(client)
{
}
void CMetaserverRequestLoginCommand::Write(CWriter& writer) const
{
	// Starts from CCommand::Write, so no "verifieduser" or "verifiedpass" appears: before the
	// login there is no token to send. The client reference goes along so that the answer can find
	// the object that asked.
	CCommand::Write(writer);
	writer.WriteString(KW_name, m_Name);
	writer.WriteString(KW_password, m_PasswordDigest);
	m_Client.Write(writer, KW_loginclient);
}
void CMetaserverRequestLoginCommand::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_name: reader.ReadString(m_Name); break;
	case KW_password: reader.ReadString(m_PasswordDigest); break;
	case KW_loginclient: m_Client.Read(reader); break;
	default: CCommand::ReadToken(reader, key); break;
	}
}

// The default is to lift a ban, not to set one: ban is true only when the caller or a "type" key
// with yes says so.
CMetaserverBanUserCommand::CMetaserverBanUserCommand(const CString& user, bool ban)
	: TCommand(), m_User(user), m_Ban(ban)
{
}
void CMetaserverBanUserCommand::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	writer.WriteString(KW_user, m_User);
	writer.WriteBool(KW_type, m_Ban);
}
void CMetaserverBanUserCommand::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_user: reader.ReadString(m_User); break;
	case KW_type: reader.ReadBool(m_Ban); break;
	default: CCommand::ReadToken(reader, key); break;
	}
}

// --- server to client ---------------------------------------------------------------

CMetaserverLoginResponseCommand::CMetaserverLoginResponseCommand(const CMetaserverClientRef& client, int result,
                                                                 unsigned userId, int userType, const CString& token)
	: TCommand(), m_Client(client), m_Result(result), m_UserId(userId), m_UserType(userType),
	  m_Token(token)
{
}
void CMetaserverLoginResponseCommand::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	m_Client.Write(writer, KW_loginclient);
	// The result and the user type are written as integers but read back as one digit each, so
	// both must stay within 0 to 9. A result of 10 would be refused and leave m_Result unchanged;
	// in a default-built command that is 0, which is not the success value 1.
	writer.WriteInt(KW_loginresult, m_Result);
	writer.WriteUInt(KW_user, m_UserId);
	writer.WriteInt(KW_type, m_UserType);
	writer.WriteString(KW_verifiedpass, m_Token);
}
void CMetaserverLoginResponseCommand::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_loginclient: m_Client.Read(reader); break;
	case KW_loginresult: ReadDigitValue(reader, m_Result); break;
	case KW_user: reader.ReadUInt(m_UserId); break;
	case KW_type: ReadDigitValue(reader, m_UserType); break;
	case KW_verifiedpass: reader.ReadString(m_Token); break;
	default: CCommand::ReadToken(reader, key); break;
	}
}
// Uses the reference carried in the command instead of a fixed id. The dynamic_cast gives null
// both when Resolve finds nothing and when the object found is no login handler, so one test
// covers both and the answer is dropped. Failed logins are delivered too; the handler has to look
// at the result before it uses the token.
void CMetaserverLoginResponseCommand::Execute()
{
	// The answer goes to the object that asked; a replaced login handler misses it.
	if (auto* handler = dynamic_cast<TLoginInterface*>(m_Client.Resolve()))
		handler->OnLoginResponse(m_Result, m_UserId, m_UserType, m_Token);
}

// Built empty; the sender fills it through GetChannels before sending. KW_channel is given to the
// list here for its entries, while KW_channellist, used in Write and ReadToken, names the list as
// a whole.
CMetaserverChannelListReplyCommand::CMetaserverChannelListReplyCommand()
	: TCommand(), m_Channels(ELobbyRecord::Channel, KW_channel)
{
}
void CMetaserverChannelListReplyCommand::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	m_Channels.WriteList(writer, KW_channellist);
}
void CMetaserverChannelListReplyCommand::ReadToken(CReader& reader, int key)
{
	if (key == KW_channellist)
		m_Channels.ReadList(reader);
	else
		CCommand::ReadToken(reader, key);
}
void CMetaserverChannelListReplyCommand::Execute()
{
	// There is no test for an empty list. An empty list writes no key, yet the command still
	// arrives and the handler is called with no entries, so it can clear what it showed before.
	CallHandler<TChannelHandlerInterface>(CHANNEL_HANDLER_ID,
	                                      [this](TChannelHandlerInterface& handler) { handler.OnChannelList(m_Channels); });
}

CMetaserverDistributeChatCommand::CMetaserverDistributeChatCommand(CPersistent* message, bool notice)
	: TCommand(), m_Message(ELobbyRecord::ChatMessage, message), m_Notice(notice)
{
}
void CMetaserverDistributeChatCommand::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	m_Message.Write(writer, KW_standardchatmessage);
	writer.WriteBool(KW_type, m_Notice);
}
void CMetaserverDistributeChatCommand::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_standardchatmessage: m_Message.Read(reader); break;
	case KW_type: reader.ReadBool(m_Notice); break;
	default: CCommand::ReadToken(reader, key); break;
	}
}
void CMetaserverDistributeChatCommand::Execute()
{
	// Must come before the lambda, which dereferences the record. A command whose message key was
	// missing leaves the holder unset, and there would be nothing to point to.
	if (!m_Message.IsSet())
		return;
	CallHandler<CMessageHandlerInterface>(MESSAGE_HANDLER_ID, [this](CMessageHandlerInterface& handler) {
		handler.OnChatMessage(*m_Message.Get(), m_Notice);
	});
}

CMetaserverChannelUserListCommand::CMetaserverChannelUserListCommand(const CMetaserverClientRef& handler,
                                                                     const std::vector<CString>& users,
                                                                     const CString& channel)
	: TCommand(), m_Handler(handler), m_Channel(channel)
{
	m_Users.GetStrings() = users;
}
void CMetaserverChannelUserListCommand::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	m_Handler.Write(writer, KW_handler);
	m_Users.WriteList(writer, KW_userslist);
	writer.WriteString(KW_channel, m_Channel);
}
void CMetaserverChannelUserListCommand::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_handler: m_Handler.Read(reader); break;
	case KW_userslist: m_Users.ReadList(reader); break;
	case KW_channel: reader.ReadString(m_Channel); break;
	default: CCommand::ReadToken(reader, key); break;
	}
}
void CMetaserverChannelUserListCommand::Execute()
{
	// The list goes to the object named in the command, not to whatever is registered under
	// CHANNEL_HANDLER_ID. If that object is gone or is of another type, the list is dropped and a
	// newer handler does not get it.
	if (auto* handler = dynamic_cast<TChannelHandlerInterface*>(m_Handler.Resolve()))
		handler->OnChannelUserList(m_Users.GetStrings(), m_Channel);
}

CMetaserverChatUsersChangeCommand::CMetaserverChatUsersChangeCommand(const CString& user, bool joined,
                                                                     const CString& channel)
	: TCommand(), m_User(user), m_Joined(joined), m_Channel(channel)
{
}
void CMetaserverChatUsersChangeCommand::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	writer.WriteString(KW_user, m_User);
	writer.WriteBool(KW_type, m_Joined);
	writer.WriteString(KW_channel, m_Channel);
}
void CMetaserverChatUsersChangeCommand::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_user: reader.ReadString(m_User); break;
	case KW_type: reader.ReadBool(m_Joined); break;
	case KW_channel: reader.ReadString(m_Channel); break;
	default: CCommand::ReadToken(reader, key); break;
	}
}
void CMetaserverChatUsersChangeCommand::Execute()
{
	CallHandler<TChannelHandlerInterface>(CHANNEL_HANDLER_ID, [this](TChannelHandlerInterface& handler) {
		// The handler takes user, channel, joined, while the constructor takes user, joined,
		// channel. Unlike the full user list, this change goes to the handler registered at the
		// time of arrival.
		handler.OnChannelUsersChange(m_User, m_Channel, m_Joined);
	});
}

// The default kind 1 also decides what happens to a damaged "type": in a default-built command it
// stays 1, and the list goes to the game handler.
CMetaserverGameListCommand::CMetaserverGameListCommand(int kind)
	: TCommand(), m_Games(ELobbyRecord::Game, KW_game), m_Kind(kind)
{
}
void CMetaserverGameListCommand::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	m_Games.WriteList(writer, KW_gamelist);
	writer.WriteInt(KW_type, m_Kind);
}
void CMetaserverGameListCommand::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_gamelist: m_Games.ReadList(reader); break;
	case KW_type: ReadDigitValue(reader, m_Kind); break;
	default: CCommand::ReadToken(reader, key); break;
	}
}
void CMetaserverGameListCommand::Execute()
{
	// The kind alone selects the receiver, as all three lists have the same form. A list sent with
	// kind 2 is written as "2", read back as one digit and ends in OnUsersGames of the ladder
	// handler. Kind 3 is read just as well but matches no case, so the list is discarded.
	switch (m_Kind)
	{
	case 0:
		CallHandler<TSavedGamesHandlerInterface>(
			SAVED_GAMES_HANDLER_ID, [this](TSavedGamesHandlerInterface& handler) { handler.OnSavedGameList(m_Games); });
		break;
	case 1:
		CallHandler<CGameHandlerInterface>(GAME_HANDLER_ID,
		                                   [this](CGameHandlerInterface& handler) { handler.OnGameList(m_Games); });
		break;
	case 2:
		CallHandler<TLadderHandlerInterface>(LADDER_HANDLER_ID,
		                                     [this](TLadderHandlerInterface& handler) { handler.OnUsersGames(m_Games); });
		break;
	default: break;
	}
}

// Counterpart of CMetaserverGameRecordRequest for server commands. Its m_Game is protected, not
// private, because the Execute methods of the derived classes test and dereference it directly.
CMetaserverGameRecordReply::CMetaserverGameRecordReply(int typeId, CPersistent* game)
	: CLobbyCommand(typeId), m_Game(ELobbyRecord::Game, game)
{
}
void CMetaserverGameRecordReply::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	m_Game.Write(writer, KW_game);
}
void CMetaserverGameRecordReply::ReadToken(CReader& reader, int key)
{
	if (key == KW_game)
		m_Game.Read(reader);
	else
		CCommand::ReadToken(reader, key);
}

CMetaserverAnnounceDoneCommand::CMetaserverAnnounceDoneCommand(CPersistent* game)
	: TCommand(game)
{
}
void CMetaserverAnnounceDoneCommand::Execute()
{
	// A reply without a game record ends here. The commands for starting an own game and for
	// sending a game begin with the same test, because each of them dereferences the holder in its
	// lambda.
	if (!m_Game.IsSet())
		return;
	CallHandler<CGameLaunchInterface>(GAME_LAUNCH_HANDLER_ID,
	                                  [this](CGameLaunchInterface& handler) { handler.LaunchGame(*m_Game.Get()); });
}

CMetaserverStartOwnCommand::CMetaserverStartOwnCommand(CPersistent* game)
	: TCommand(game)
{
}
void CMetaserverStartOwnCommand::Execute()
{
	if (!m_Game.IsSet())
		return;
	// Goes to the saved games handler, not to the launch handler that
	// CMetaserverAnnounceDoneCommand calls, although the content of both commands is the same game
	// record.
	CallHandler<TSavedGamesHandlerInterface>(SAVED_GAMES_HANDLER_ID, [this](TSavedGamesHandlerInterface& handler) {
		handler.OnStartOwnGame(*m_Game.Get());
	});
}

CMetaserverSendGameCommand::CMetaserverSendGameCommand(CPersistent* game)
	: TCommand(game)
{
}
void CMetaserverSendGameCommand::Execute()
{
	if (!m_Game.IsSet())
		return;
	CallHandler<TLadderHandlerInterface>(LADDER_HANDLER_ID,
	                                     [this](TLadderHandlerInterface& handler) { handler.OnGame(*m_Game.Get()); });
}

CMetaserverGameLaunchedCommand::CMetaserverGameLaunchedCommand() : TCommand() {}
void CMetaserverGameLaunchedCommand::Execute()
{
	// The arrival is the whole message, so there is nothing to read and the lambda captures
	// nothing.
	CallHandler<CLobbyInterface>(LOBBY_INTERFACE_ID, [](CLobbyInterface& handler) { handler.OnGameLaunched(); });
}

CMetaserverAllUserListCommand::CMetaserverAllUserListCommand(int kind)
	: TCommand(), m_Users(ELobbyRecord::User, KW_user), m_Kind(kind)
{
}
void CMetaserverAllUserListCommand::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	m_Users.WriteList(writer, KW_userslist);
	writer.WriteInt(KW_type, m_Kind);
}
void CMetaserverAllUserListCommand::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_userslist: m_Users.ReadList(reader); break;
	case KW_type: ReadDigitValue(reader, m_Kind); break;
	default: CCommand::ReadToken(reader, key); break;
	}
}
void CMetaserverAllUserListCommand::Execute()
{
	// The digits do not mean the same as in CMetaserverGameListCommand: the ladder is 1 here and 2
	// there. As with the other lists, an empty one is still delivered.
	if (m_Kind == 0)
		CallHandler<TAdminHandlerInterface>(ADMIN_HANDLER_ID,
		                                    [this](TAdminHandlerInterface& handler) { handler.OnUserList(m_Users); });
	else if (m_Kind == 1)
		CallHandler<TLadderHandlerInterface>(LADDER_HANDLER_ID,
		                                     [this](TLadderHandlerInterface& handler) { handler.OnLadderList(m_Users); });
}

CMetaserverFindUserResponseCommand::CMetaserverFindUserResponseCommand(CPersistent* user, int kind)
	: TCommand(), m_User(ELobbyRecord::User, user), m_Kind(kind)
{
}
void CMetaserverFindUserResponseCommand::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	m_User.Write(writer, KW_user);
	writer.WriteInt(KW_type, m_Kind);
}
void CMetaserverFindUserResponseCommand::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_user: m_User.Read(reader); break;
	case KW_type: ReadDigitValue(reader, m_Kind); break;
	default: CCommand::ReadToken(reader, key); break;
	}
}
void CMetaserverFindUserResponseCommand::Execute()
{
	// A response without a user record reaches no handler, whatever its kind, so the window that
	// asked learns nothing from it.
	if (!m_User.IsSet())
		return;
	if (m_Kind == 0)
		CallHandler<TAdminHandlerInterface>(ADMIN_HANDLER_ID,
		                                    [this](TAdminHandlerInterface& handler) { handler.OnUserFound(*m_User.Get()); });
	else if (m_Kind == 1)
		CallHandler<TLadderHandlerInterface>(
			LADDER_HANDLER_ID, [this](TLadderHandlerInterface& handler) { handler.OnLadderUser(*m_User.Get()); });
}

CMetaserverNotConnectedCommand::CMetaserverNotConnectedCommand() : TCommand() {}
void CMetaserverNotConnectedCommand::Execute()
{
	// Has no keys of its own, like the launch notice; the type keyword tells the client
	// everything. It goes to the same server handler as the message of the day.
	CallHandler<CServerInterface>(SERVER_HANDLER_ID, [](CServerInterface& handler) { handler.OnNotConnected(); });
}

CMetaserverMotdCommand::CMetaserverMotdCommand(const CString& text) : TCommand(), m_Text(text) {}
void CMetaserverMotdCommand::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	writer.WriteString(KW_chattext, m_Text);
}
void CMetaserverMotdCommand::ReadToken(CReader& reader, int key)
{
	// The second argument is passed in this one place and goes with a text that may hold line
	// breaks. The chat text in CMetaserverMessageCommand uses the same key but is read without it.
	if (key == KW_chattext)
		reader.ReadString(m_Text, true);
	else
		CCommand::ReadToken(reader, key);
}
void CMetaserverMotdCommand::Execute()
{
	CallHandler<CServerInterface>(SERVER_HANDLER_ID,
	                              [this](CServerInterface& handler) { handler.OnMessageOfTheDay(m_Text); });
}

// --- registration -------------------------------------------------------------------

void RegisterLobbyCommands()
{
	// Prototypes are made without arguments, which is why each of these classes needs a
	// constructor that can be called with none. The objects are handed over and not deleted here.
	// Shared bases such as CMetaserverGameDataCommand have no type keyword and are not registered.
	// A new command class needs its own line here as well as its place in IsLobbyRequest when it
	// is a request without credentials.
	RegisterCommandPrototype(new CMetaserverRequestLoginCommand());
	RegisterCommandPrototype(new CMetaserverLoginResponseCommand());
	RegisterCommandPrototype(new CMetaserverLogoutCommand());
	RegisterCommandPrototype(new CMetaserverChannelListReplyCommand());
	RegisterCommandPrototype(new CMetaserverRequestCommand());
	RegisterCommandPrototype(new CMetaserverJoinChannelCommand());
	RegisterCommandPrototype(new CMetaserverMessageCommand());
	RegisterCommandPrototype(new CMetaserverDistributeChatCommand());
	RegisterCommandPrototype(new CMetaserverChannelUserListCommand());
	RegisterCommandPrototype(new CMetaserverChatUsersChangeCommand());
	RegisterCommandPrototype(new CMetaserverGameListCommand());
	RegisterCommandPrototype(new CMetaserverAnnounceCommand());
	RegisterCommandPrototype(new CMetaserverRemoveGameCommand());
	RegisterCommandPrototype(new CMetaserverJoinGameCommand());
	RegisterCommandPrototype(new CMetaserverAnnounceDoneCommand());
	RegisterCommandPrototype(new CMetaserverLaunchCommand());
	RegisterCommandPrototype(new CMetaserverGameLaunchedCommand());
	RegisterCommandPrototype(new CMetaserverInGameLoginCommand());
	RegisterCommandPrototype(new CMetaserverKeepAliveCommand());
	RegisterCommandPrototype(new CMetaserverUpdateGameCommand());
	RegisterCommandPrototype(new CMetaserverAllUserListCommand());
	RegisterCommandPrototype(new CMetaserverFindUserCommand());
	RegisterCommandPrototype(new CMetaserverFindUserResponseCommand());
	RegisterCommandPrototype(new CMetaserverBanUserCommand());
	RegisterCommandPrototype(new CMetaserverNotConnectedCommand());
	RegisterCommandPrototype(new CMetaserverMotdCommand());
	RegisterCommandPrototype(new CMetaserverUpdateGameStatusCommand());
	RegisterCommandPrototype(new CMetaserverRequestStartOwnCommand());
	RegisterCommandPrototype(new CMetaserverStartOwnCommand());
	RegisterCommandPrototype(new CMetaserverChangeOwnerCommand());
	RegisterCommandPrototype(new CMetaserverRequestUsersGamesCommand());
	RegisterCommandPrototype(new CMetaserverRequestGameCommand());
	RegisterCommandPrototype(new CMetaserverSendGameCommand());
}
