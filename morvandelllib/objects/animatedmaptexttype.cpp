#include "objects/animatedmaptexttype.h"

#include "files/reader.h"

void CAnimatedMapTextType::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "name") || reader.IsKey(key, "loadType") || reader.IsKey(key, "norefcount"))
		CObjectType::ReadToken(reader, key);
	else
		reader.SkipBlock();
}
