// The game's entry point.
#include <cstdio>

int main(int, char**)
{
	std::printf("zorv\n");
	return 0;
}
