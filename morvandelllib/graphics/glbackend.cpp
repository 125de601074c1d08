#include "graphics/glbackend.h"

std::unique_ptr<IAdapterSource> CreateGlAdapterSource()
{
	return nullptr;
}
