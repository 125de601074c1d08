#pragma once
// CException: the one exception type the engine throws. Every failure that cannot
// be handled where it happens is thrown as a subclass carrying the source line, the
// source file and a description; handlers catch one kind by reference and usually
// log GetMessage().
//
//     throw CFileException(__LINE__, __FILE__, "Could not open file: " + name);
//
// CException derives from std::exception so that generic handlers (the test runner,
// the Lua binding, which turns it into a script error) see the description.

#include "core/string.h"

#include <exception>

class CException : public std::exception
{
public:
	CException(int line, const CString& file, const CString& description);
	CException(const CException& other) = default;
	CException& operator=(const CException& other) = default;
	~CException() override;

	// "Exception in: " + file + ", line: " + line + ". Description: " + description.
	virtual CString GetMessage() const;

	int GetLine() const { return m_Line; }
	const CString& GetFile() const { return m_File; }
	const CString& GetDescription() const { return m_Description; }

	// The description, for handlers that only know std::exception.
	const char* what() const noexcept override { return m_Description.GetCharPtr(); }

private:
	int m_Line;
	CString m_File;
	CString m_Description;
};

// The subclasses add nothing; they exist so that a handler can catch one kind. Each
// can be made from the source position directly or from a base object built at the
// throw.

// Files that cannot be opened, read or written.
class CFileException : public CException
{
public:
	using CException::CException;
	explicit CFileException(const CException& base) : CException(base) {}
};

// A performance clock that is missing, has rate 0 or cannot be read.
class CClockException : public CException
{
public:
	using CException::CException;
	explicit CClockException(const CException& base) : CException(base) {}
};

// A thread that cannot be created ("Thread Creation failed!").
class CThreadException : public CException
{
public:
	using CException::CException;
	explicit CThreadException(const CException& base) : CException(base) {}
};

// COM set-up that fails ("Com initialization failed!").
class CComInitException : public CException
{
public:
	using CException::CException;
	explicit CComInitException(const CException& base) : CException(base) {}
};

// A single choice asked of a gadget with several selected.
class CChoiceException : public CException
{
public:
	using CException::CException;
	explicit CChoiceException(const CException& base) : CException(base) {}
};

// Socket errors of the network layer; the code is the errno of the failed call, or 666 for a peer that
// closed the stream.
class CTcpException : public CException
{
public:
	using CException::CException;
	explicit CTcpException(const CException& base) : CException(base) {}

	int GetCode() const { return m_Code; }
	void SetCode(int code) { m_Code = code; }

private:
	int m_Code = 0;
};

// Database errors of the lobby server.
class CDatabaseException : public CException
{
public:
	using CException::CException;
	explicit CDatabaseException(const CException& base) : CException(base) {}
};

// Sound failures.
class CSoundException : public CException
{
public:
	using CException::CException;
	explicit CSoundException(const CException& base) : CException(base) {}
};

// An index or end of a container that does not exist (CArray, CList).
class CIndexException : public CException
{
public:
	using CException::CException;
	explicit CIndexException(const CException& base) : CException(base) {}
};

// Throws a CIndexException "Index <index> is out of range (size <size>)" from the
// given source position. Kept out of line so that checked accessors stay small.
[[noreturn]] void ThrowIndexOutOfRange(int line, const char* file, long long index, long long size);
