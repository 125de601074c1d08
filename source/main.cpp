// The game's entry point: the start-up (startup/startup.h), with a last handler so
// that no exception ends the process unreported.
#include "core/exception.h"
#include "startup/startup.h"

#include <exception>

int main(int argc, char** argv)
{
	try
	{
		return RunGame(argc, argv);
	}
	catch (const CException& exception)
	{
		ReportUnhandledException(exception.GetMessage());
	}
	catch (const std::exception& exception)
	{
		ReportUnhandledException(exception.what());
	}
	catch (...)
	{
		ReportUnhandledException("an exception of unknown type");
	}
	return 1;
}
