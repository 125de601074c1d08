#pragma once
// The session commands of the large-file transfer and the pieces around them:
//
//   "starttransfer"  announces a transfer to the receiving machine, which creates (or
//                    reuses) its large file under the sender's id and tells the handler;
//   "sendchunk"      carries one chunk of an in-session transfer to the receiver;
//   "chunkreceived"  reports a machine's progress to every machine, in the session's
//                    order, so that every screen shows the same percentages.
//
// The two targeted commands travel as direct (target asynchronous) commands to one
// machine; "chunkreceived" is ordered.
//
// Each checks its sender (the hosting machine's stamp, CCommand::GetSenderMachine; a
// command made here passes): a transfer over TCP is announced by the hosting machine
// only (its server sends the data), a file announced by one machine is not announced
// again by another, only the machine that announced a file sends its chunks, and a
// machine reports only its own progress. The checks are in IsValid, which the session
// asks before it carries a command out; a refusal is logged in the error log. "starttransfer" and "chunkreceived" run through
// the one transfer handler registered under the fixed id {26, 27} (the game setup
// screen), "sendchunk" through the large file registered under the id it names; when
// that object is missing (or is of another kind) they do nothing.
//
// CTransferCommandHook connects a large file to a real CSession: the session answers the
// machine questions and these commands are posted to it.
//
// The Base64 helpers at the end give a byte block its form in the token format: a
// block of quoted strings of at most 254 characters holding the standard Base64 text.

#include "core/fixedpoint.h"
#include "core/id.h"
#include "core/string.h"
#include "files/blob.h"
#include "net/command.h"
#include "net/filetransfer.h"
#include "net/session.h"

#include <cstdint>

class CReader;
class CWriter;

// The fixed id under which the transfer handler registers.
inline constexpr CID LARGE_FILE_HANDLER_ID{26, 27};

// How a command names a large file: a cached pointer (sending side), the id that both
// machines share, and a name (the reader's source when read).
class CLargeFileReference
{
public:
	CLargeFileReference() = default;
	explicit CLargeFileReference(CLargeFile& file);
	CLargeFileReference(const CID& id, const CString& name) : m_Id(id), m_Name(name) {}
	explicit CLargeFileReference(const CString& name) : m_Name(name) {}

	const CID& GetId() const { return m_Id; }
	const CString& GetName() const { return m_Name; }
	// The large file registered under the id on this machine; null when there is none
	// or the id names an object of another kind.
	CLargeFile* Resolve() const;

	// key = { id = N type = T }
	void Write(CWriter& writer, int key) const;
	// The id block of the current statement; the pointer is dropped and the name
	// becomes the reader's source name.
	bool Read(CReader& reader);

private:
	CLargeFile* m_pFile = nullptr;
	CID m_Id;
	CString m_Name;
};

// The object that follows transfers on this machine (the game setup screen). Its
// constructor registers it under LARGE_FILE_HANDLER_ID.
class CLargefileHandlerInterface : public CReferenceObject
{
public:
	CLargefileHandlerInterface();
	~CLargefileHandlerInterface() override;

	// A machine's progress (0 to 1); done is true with the last report. On the hosting
	// machine the handler marks the machine's large file complete when done and asks it
	// for its next chunk in any case, which drives an in-session transfer.
	virtual void OnProgress(int32_t machine, float progress, bool done) = 0;
	// A transfer to this machine was announced. The handler owns every large file it is
	// given; a reused file comes again and is not to be taken twice.
	virtual void OnTransferStarted(CLargeFile* file) = 0;
	// The session to which new receiving large files attach.
	virtual CLargeFileSessionHook* GetSession() = 0;
};

// The registered transfer handler; null when none is registered.
CLargefileHandlerInterface* FindLargeFileHandler();

class CStartFileTransferCommand : public TCommand<CStartFileTransferCommand, "starttransfer">
{
public:
	// The registry's prototype: size -1, user value -1, null id.
	CStartFileTransferCommand();
	// Aimed at the target machine: its address and port come from the caller.
	CStartFileTransferCommand(CLargeFile& file, int32_t kind, int32_t address, uint16_t port);

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	void Execute() override;
	bool IsKept() const override { return true; }
	// A size of 0 or more, and a sender that may announce it (above).
	bool IsValid() const override;

	int32_t GetSize() const { return m_Size; }
	const CLargeFileReference& GetHandler() const { return m_Handler; }
	int32_t GetUserValue() const { return m_UserValue; }
	const CString& GetName() const { return m_Name; }
	int32_t GetKind() const { return m_Kind; }
	int32_t GetTargetMachine() const { return m_TargetMachine; }

private:
	int32_t m_Size = -1;
	CLargeFileReference m_Handler;
	int32_t m_UserValue = -1;
	CString m_Name;
	int32_t m_Kind = 0;
	// The receiver's machine id on the sending side; not part of the saved form.
	int32_t m_TargetMachine = -1;
};

class CSendChunkCommand : public TCommand<CSendChunkCommand, "sendchunk">
{
public:
	// The registry's prototype: an empty chunk.
	CSendChunkCommand();
	CSendChunkCommand(CLargeFile& file, const CBlob& chunk, int32_t address, uint16_t port);

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	void Execute() override;
	bool IsKept() const override { return true; }
	// A chunk, sent by the machine that announced the file it names.
	bool IsValid() const override;

	const CBlob& GetChunk() const { return m_Chunk; }
	const CLargeFileReference& GetHandler() const { return m_Handler; }

private:
	CBlob m_Chunk;
	CLargeFileReference m_Handler;
};

class CChunkReceivedCommand : public TCommand<CChunkReceivedCommand, "chunkreceived">
{
public:
	// The registry's prototype: machine -1, progress 0.
	CChunkReceivedCommand();
	// progress 0 to 1, kept in thousandths: floor((progress + 0.0005) * 1000).
	CChunkReceivedCommand(int32_t machine, float progress, bool done);

	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;
	void Execute() override;
	bool IsKept() const override { return true; }
	// A machine, and the report sent by that machine.
	bool IsValid() const override;

	int32_t GetMachine() const { return m_Machine; }
	const CFixedPoint& GetProgress() const { return m_Progress; }
	bool IsDone() const { return m_Done; }

private:
	int32_t m_Machine = -1;
	CFixedPoint m_Progress;
	bool m_Done = false;
};

// Registers one prototype of each transfer command.
void RegisterFileTransferCommands();

// The session's large-file hook completed with the transfer commands: the session
// answers the machine questions, and the announcement, the chunks and the progress
// reports are posted to it as the commands above.
class CTransferCommandHook : public CSessionLargeFileHook
{
public:
	explicit CTransferCommandHook(CSession& session) : CSessionLargeFileHook(session) {}

	void PostStartTransfer(CLargeFile& file, int32_t kind) override;
	void PostSendChunk(CLargeFile& file, const CBlob& chunk) override;
	void PostChunkReceived(int32_t machine, float progress, bool done) override;
};

// Standard Base64 (RFC 4648 alphabet, with padding).
CString EncodeBase64(const CBlob& data);
// False for a text that is not Base64 (a foreign character, bad padding or length);
// the target is then left unchanged.
bool DecodeBase64(const CString& text, CBlob& target);
// key = { "..." "..." }: the Base64 text in strings of at most 254 characters.
void WriteBlobValue(CWriter& writer, int key, const CBlob& data);
// The block of the current statement, decoded; a value that is not Base64 is reported
// as malformed and leaves the target unchanged.
bool ReadBlobValue(CReader& reader, CBlob& target);
