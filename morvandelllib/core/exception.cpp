/*
 * Builds the exception texts: GetMessage joins position and description on demand, while
 * ThrowIndexOutOfRange composes its description before throwing.
 */
#include "core/exception.h"

#include <charconv>

CException::CException(int line, const CString& file, const CString& description)
	: m_Line(line), m_File(file), m_Description(description)
{
}

CException::~CException() = default;

CString CException::GetMessage() const
{
	// Room for any 32-bit int, at most 11 characters with its sign, so the conversion cannot run
	// out of space.
	char digits[16];
	const auto result = std::to_chars(digits, digits + sizeof(digits), m_Line);
	CString message("Exception in: ");
	message += m_File;
	message += ", line: ";
	message += CString(digits, static_cast<int>(result.ptr - digits));
	message += ". Description: ";
	message += m_Description;
	return message;
}

void ThrowIndexOutOfRange(int line, const char* file, long long index, long long size)
{
	char digits[24];
	CString description("Index ");
	// to_chars writes no terminating zero, so the length comes from result.ptr.
	auto result = std::to_chars(digits, digits + sizeof(digits), index);
	description += CString(digits, static_cast<int>(result.ptr - digits));
	description += " is out of range (size ";
	result = std::to_chars(digits, digits + sizeof(digits), size);
	description += CString(digits, static_cast<int>(result.ptr - digits));
	description += ")";
	throw CIndexException(line, file, description);
}
