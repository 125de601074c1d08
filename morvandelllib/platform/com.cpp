/*
 * Runs the component-model set-up through an initializer and records in a token whether it must be
 * undone. EnsureComInitialized keeps one such token for the process and makes it under a lock, so
 * callers arriving together wait for the first.
 */
#include "platform/com.h"

#include "core/exception.h"
#include "log/logstream.h"

#include <cstdio>
#include <mutex>

CComInitializer::~CComInitializer() = default;

int32_t CNoComInitializer::Initialize(uint32_t)
{
	return COM_RESULT_ALREADY_DONE;
}

void CNoComInitializer::Uninitialize()
{
}

CComToken::CComToken(CComInitializer& initializer)
	: m_Initializer(initializer)
{
}

CComToken::~CComToken()
{
	if (m_OwnInitialization)
		m_Initializer.Uninitialize();
}

void CComToken::Initialize()
{
	int32_t result = m_Initializer.Initialize(COM_MULTITHREADED);
	// A changed-mode answer is tried once more; the second result goes through the same checks
	// below.
	if (result == COM_RESULT_CHANGED_MODE)
	{
		MakeLogStream(__FILE__, __LINE__, LOG_KERNEL_RELEASE) << "Multithread failed, trying apatmentthreaded...";
		result = m_Initializer.Initialize(COM_APARTMENT_THREADED);
	}
	if (result == COM_RESULT_ALREADY_DONE)
	{
		// Set up elsewhere, so the destructor must not undo it.
		m_OwnInitialization = false;
		return;
	}
	if (result == COM_RESULT_OK)
	{
		m_OwnInitialization = true;
		return;
	}
	// The code is written in hexadecimal twice: the stream stays in hexadecimal for the
	// second value.
	char hex[16];
	std::snprintf(hex, sizeof(hex), "%x", static_cast<uint32_t>(result));
	const CString text = CString("Com Initialisation failed with error code hex = 0x") + hex + " long = " + hex;
	MakeLogStream(__FILE__, __LINE__, LOG_MORVANDELL_ERROR) << text;
	MakeLogStream(__FILE__, __LINE__, LOG_KERNEL_RELEASE) << text;
	throw CComInitException(__LINE__, __FILE__, "Com initialization failed!");
}

CComToken& EnsureComInitialized()
{
	static std::mutex setUp;
	static CNoComInitializer initializer;
	// Declared after the initializer and so destroyed before it: the token's destructor may still
	// call the initializer it refers to.
	static CComTokenOwner owner;
	std::lock_guard<std::mutex> lock(setUp);
	if (!owner.Get())
	{
		owner.Reset(new CComToken(initializer));
		owner.Get()->Initialize();
	}
	return *owner.Get();
}
