/*
 * Turns a large file's requests into session commands and, where they are carried out, back into
 * calls on the large file and the transfer handler. CTransferCommandHook builds and posts the
 * commands, Write and ReadToken give them their token form, IsValid checks the sender and Execute
 * acts. The announcement has to be executed before any chunk from another machine, because it
 * records the source machine against which chunks are checked. Chunk data crosses as Base64 text
 * through the helpers at the end.
 */
#include "net/filetransfercommands.h"

#include "core/codecs.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "log/logstream.h"
#include "net/session.h"

#include <array>
#include <cmath>
#include <stdexcept>

namespace
{
#define LARGE_FILE_LOG() MakeLogStream("largefile", __LINE__, LOG_MESSAGING_DEBUG)

// The hosting machine's id: the one machine whose server sends the data of a transfer
// over TCP.
constexpr int32_t HOSTING_MACHINE = 1;

// Logs a refused transfer command in the error log; answers false.
bool Refuse(const CCommand& command, const char* reason)
{
	// Returns false so that an IsValid check can log and reject in one statement.
	LOG_STREAM(LOG_ERROR) << "Command " << GetKeywordText(command.GetType()) << " refused: machine "
	                      << command.GetSenderMachine() << " " << reason << "\n";
	return false;
}
} // namespace

// --- CLargeFileReference ----------------------------------------------------------

CLargeFileReference::CLargeFileReference(CLargeFile& file) : m_pFile(&file), m_Id(file.GetId()) {}

CLargeFile* CLargeFileReference::Resolve() const
{
	// The lookup goes by id on each call, so a command read from another machine, which carries no
	// usable pointer, resolves in the same way as one made here.
	if (m_Id.IsNull())
		return nullptr;
	// The id comes from another machine: it may name any object, or none.
	return dynamic_cast<CLargeFile*>(FindObjectById(m_Id));
}

void CLargeFileReference::Write(CWriter& writer, int key) const
{
	writer.WriteId(key, m_Id);
}

bool CLargeFileReference::Read(CReader& reader)
{
	m_pFile = nullptr;
	m_Name = reader.GetFileName();
	return reader.ReadId(m_Id);
}

// --- handler ----------------------------------------------------------------------

CLargefileHandlerInterface::CLargefileHandlerInterface() : CReferenceObject(LARGE_FILE_HANDLER_ID) {}

CLargefileHandlerInterface::~CLargefileHandlerInterface() = default;

CLargefileHandlerInterface* FindLargeFileHandler()
{
	// Also null when the object under the fixed id is not a transfer handler.
	return dynamic_cast<CLargefileHandlerInterface*>(FindObjectById(LARGE_FILE_HANDLER_ID));
}

// --- CStartFileTransferCommand -----------------------------------------------------

CStartFileTransferCommand::CStartFileTransferCommand() : TCommand(true, 0, 0) {}

// Copies total, user value and name out of the file, so these must be set before the command is
// made; later changes to the file do not reach it. The size is a chunk count for kind 0 and a byte
// count for a TCP transfer.
CStartFileTransferCommand::CStartFileTransferCommand(CLargeFile& file, int32_t kind, int32_t address,
                                                     uint16_t port)
	: TCommand(true, address, port), m_Size(file.GetTotal()), m_Handler(file),
	  m_UserValue(file.GetUserValue()), m_Name(file.GetName()), m_Kind(kind),
	  m_TargetMachine(file.GetTargetMachine())
{
}

void CStartFileTransferCommand::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	writer.WriteInt(KW_size, m_Size);
	m_Handler.Write(writer, KW_handler);
	writer.WriteInt(KW_data, m_UserValue);
	writer.WriteString(KW_name, m_Name);
	writer.WriteInt(KW_type, m_Kind);
}

// The keys must match those in Write. A key that is absent leaves its field as it was: in a
// default-made command the size then stays -1, which IsValid rejects.
void CStartFileTransferCommand::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_size: reader.ReadInt(m_Size); break;
	case KW_handler: m_Handler.Read(reader); break;
	case KW_data: reader.ReadInt(m_UserValue); break;
	case KW_name: reader.ReadString(m_Name); break;
	case KW_type: reader.ReadInt(m_Kind); break;
	default: CCommand::ReadToken(reader, key); break;
	}
}

bool CStartFileTransferCommand::IsValid() const
{
	if (m_Size < 0)
		return false;
	const int32_t sender = GetSenderMachine();
	// A negative sender marks a command made on this machine, which needs no check of origin.
	if (sender < 0)
		return true;
	// Any kind other than 0 counts as TCP, matching the choice of class in Execute.
	if (m_Kind != 0 && sender != HOSTING_MACHINE)
		return Refuse(*this, "is not the host and cannot send a file over TCP");
	// A file this machine knows already (made here, or announced by another machine)
	// is not taken over.
	if (const CLargeFile* file = m_Handler.Resolve(); file != nullptr && file->GetSourceMachine() != sender)
		return Refuse(*this, "did not announce this file");
	return true;
}

void CStartFileTransferCommand::Execute()
{
	LARGE_FILE_LOG() << "CStartFileTransfer Name: " << m_Name << " size: " << m_Size << "\n";
	// Tested again so that Execute does not depend on IsValid having been asked.
	if (m_Size < 0)
		return;
	CLargefileHandlerInterface* handler = FindLargeFileHandler();
	if (handler == nullptr)
	{
		// Nobody follows transfers on this machine (the set-up screen is closed): a
		// file created now would never be read or freed.
		LARGE_FILE_LOG() << "Large file: No transfer handler. Skipping." << "\n";
		return;
	}
	CLargeFile* file = m_Handler.Resolve();
	if (file == nullptr)
	{
		// A null id passes this test, and the constructor below then gives the file a new one.
		if (!m_Handler.GetId().IsNull() && FindObjectById(m_Handler.GetId()) != nullptr)
		{
			// The id belongs to an object that is not a large file; it is left alone.
			LARGE_FILE_LOG() << "Large file: Id in use by another object. Skipping." << "\n";
			return;
		}
		// The target of -1 marks a receiving file. For the TCP form it also keeps the destructor
		// from closing a connection.
		if (m_Kind == 0)
			file = new CLargeFile(m_Handler.GetId(), -1);
		else
			file = new CTcpLargeFile(m_Handler.GetId(), -1);
		// CSendChunkCommand::IsValid compares this value with the sender of each chunk; without
		// it, chunks from the announcing machine would be refused.
		file->SetSourceMachine(GetSenderMachine());
		file->Attach(handler->GetSession());
	}
	// Applied to a reused file as well, and before the handler is told, so that it sees the
	// announced name, value and total.
	file->SetNameAndValue(m_Name, m_UserValue);
	file->SetTotal(m_Size);
	handler->OnTransferStarted(file);
}

// --- CSendChunkCommand -------------------------------------------------------------

CSendChunkCommand::CSendChunkCommand() : TCommand(true, 0, 0) {}

// The command holds its own blob, since CLargeFile::SendNextChunk removes the chunk from its queue
// right after posting.
CSendChunkCommand::CSendChunkCommand(CLargeFile& file, const CBlob& chunk, int32_t address, uint16_t port)
	: TCommand(true, address, port), m_Chunk(chunk), m_Handler(file)
{
}

void CSendChunkCommand::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	WriteBlobValue(writer, KW_data, m_Chunk);
	m_Handler.Write(writer, KW_handler);
}

void CSendChunkCommand::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	// Text that cannot be decoded leaves m_Chunk as it was. In a default-made command that is
	// empty, so IsValid rejects it.
	case KW_data: ReadBlobValue(reader, m_Chunk); break;
	case KW_handler: m_Handler.Read(reader); break;
	default: CCommand::ReadToken(reader, key); break;
	}
}

bool CSendChunkCommand::IsValid() const
{
	if (m_Chunk.IsEmpty())
		return false;
	const int32_t sender = GetSenderMachine();
	if (sender < 0)
		return true;
	const CLargeFile* file = m_Handler.Resolve();
	// A chunk whose file is not registered here is refused too, for instance when the announcement
	// was skipped for want of a handler.
	if (file == nullptr || file->GetSourceMachine() != sender)
		return Refuse(*this, "did not announce the file of this chunk");
	return true;
}

void CSendChunkCommand::Execute()
{
	// AppendChunk also posts this machine's progress, which is what prompts the sending side for
	// the next chunk.
	if (CLargeFile* file = m_Handler.Resolve())
		file->AppendChunk(m_Chunk);
}

// --- CChunkReceivedCommand ---------------------------------------------------------

CChunkReceivedCommand::CChunkReceivedCommand() : TCommand(false, 0, 0) {}

// Adding half a thousandth before the floor rounds to the nearest thousandth: 2 of 3 chunks give
// 0.66717 after the addition, stored as raw 667, and 1 of 3 gives raw 333.
CChunkReceivedCommand::CChunkReceivedCommand(int32_t machine, float progress, bool done)
	: TCommand(false, 0, 0), m_Machine(machine),
	  m_Progress(CFixedPoint::FromRaw(static_cast<int32_t>(std::floor((progress + 0.0005f) * 1000.0f)))),
	  m_Done(done)
{
}

void CChunkReceivedCommand::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	writer.WriteInt(KW_user, m_Machine);
	writer.WriteFixedPoint(KW_up, m_Progress);
	writer.WriteBool(KW_announcedone, m_Done);
}

void CChunkReceivedCommand::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_user: reader.ReadInt(m_Machine); break;
	case KW_up: reader.ReadFixedPoint(m_Progress); break;
	case KW_announcedone: reader.ReadBool(m_Done); break;
	default: CCommand::ReadToken(reader, key); break;
	}
}

bool CChunkReceivedCommand::IsValid() const
{
	// The default machine id, which remains when a report was read without naming its machine.
	if (m_Machine == -1)
		return false;
	const int32_t sender = GetSenderMachine();
	// Reports made here, with a negative sender, may name any machine but -1.
	if (sender >= 0 && sender != m_Machine)
		return Refuse(*this, "reports the progress of another machine");
	return true;
}

void CChunkReceivedCommand::Execute()
{
	CLargefileHandlerInterface* handler = FindLargeFileHandler();
	if (handler == nullptr)
	{
		LARGE_FILE_LOG() << "Large file: No transfer handler. Skipping." << "\n";
		return;
	}
	// Reverses the scaling of the constructor: raw 667 becomes 0.667.
	handler->OnProgress(m_Machine, static_cast<float>(m_Progress.GetRaw()) / 1000.0f, m_Done);
}

void RegisterFileTransferCommands()
{
	RegisterCommandPrototype(new CStartFileTransferCommand());
	RegisterCommandPrototype(new CSendChunkCommand());
	RegisterCommandPrototype(new CChunkReceivedCommand());
}

// --- CTransferCommandHook ---------------------------------------------------------

void CTransferCommandHook::PostStartTransfer(CLargeFile& file, int32_t kind)
{
	CSession& session = GetSession();
	// Address and port are looked up for each command, so a later one follows any change in what
	// the session knows about the machine.
	const int32_t machine = file.GetTargetMachine();
	session.PostCommand(std::make_unique<CStartFileTransferCommand>(file, kind, session.GetMachineAddress(machine),
	                                                                session.GetMachinePort(machine)));
}

void CTransferCommandHook::PostSendChunk(CLargeFile& file, const CBlob& chunk)
{
	CSession& session = GetSession();
	const int32_t machine = file.GetTargetMachine();
	session.PostCommand(std::make_unique<CSendChunkCommand>(file, chunk, session.GetMachineAddress(machine),
	                                                        session.GetMachinePort(machine)));
}

void CTransferCommandHook::PostChunkReceived(int32_t machine, float progress, bool done)
{
	// No address is looked up, as the report is not aimed at a single machine.
	GetSession().PostCommand(std::make_unique<CChunkReceivedCommand>(machine, progress, done));
}

// --- Base64 ------------------------------------------------------------------------

CString EncodeBase64(const CBlob& data)
{
	std::string text(Base64EncodedSize(data.GetSize()), '\0');
	// The buffer is allocated from the size estimate and then cut to the length the encoder
	// returns. A full chunk of 1024 bytes becomes 1368 characters: 342 groups of 4, the last one
	// padded.
	text.resize(Base64Encode(text.data(), data.GetData(), data.GetSize()));
	return CString(std::move(text));
}

bool DecodeBase64(const CString& text, CBlob& target)
{
	const std::string& input = text.GetStdString();
	try
	{
		CBlob result;
		result.Resize(Base64DecodedSize(input.size()));
		// The first Resize makes room for the estimated size and this one trims to the bytes
		// actually decoded, which padding can make fewer.
		result.Resize(Base64Decode(result.GetData(), input.data(), input.size()));
		// The target is assigned only once decoding has succeeded, so an exception on the way
		// leaves it untouched.
		target = std::move(result);
		return true;
	}
	catch (const std::runtime_error&)
	{
		return false;
	}
}

void WriteBlobValue(CWriter& writer, int key, const CBlob& data)
{
	// A full chunk's 1368 characters exceed one string's limit of 254, so they spread over at
	// least six.
	writer.WriteLongString(key, EncodeBase64(data));
}

bool ReadBlobValue(CReader& reader, CBlob& target)
{
	CString text;
	// A failed read is passed on without a report from here; only text that was read but does not
	// decode is reported as malformed.
	if (!reader.ReadConcatenatedStrings(text))
		return false;
	if (!DecodeBase64(text, target))
	{
		reader.ReportMalformed();
		return false;
	}
	return true;
}
