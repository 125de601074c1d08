#include "objects/animatedmaptexttype.h"

#include "files/reader.h"

void CAnimatedMapTextType::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "name") || reader.IsKey(key, "loadType") || reader.IsKey(key, "norefcount"))
		CObjectType::ReadToken(reader, key);
	else if (reader.IsKey(key, "textureFile"))
		reader.ReadString(m_DefaultBackground);
	else if (reader.IsKey(key, "noOfFrames"))
	{
		unsigned frames = 1;
		if (reader.ReadUInt(frames))
			m_FrameCount = frames == 0 ? 1 : frames > 0x7FFFu ? 0x7FFF : static_cast<int>(frames);
	}
	else
		reader.SkipBlock();
}
