#include "objects/animatedmaptexttype.h"

#include "files/rangecheck.h"
#include "files/reader.h"
#include "log/logstream.h"

void CAnimatedMapTextType::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "name") || reader.IsKey(key, "loadType") || reader.IsKey(key, "norefcount"))
		CObjectType::ReadToken(reader, key);
	else if (reader.IsKey(key, "position"))
	{
		float values[3] = {m_Position.x, m_Position.y, m_Position.z};
		if (reader.ReadVector3(values))
			m_Position = CVector3{values[0], values[1], values[2]};
	}
	else if (reader.IsKey(key, "scale"))
		reader.ReadFloat(m_Scale);
	else if (reader.IsKey(key, "speed"))
		reader.ReadFloat(m_Speed);
	else if (reader.IsKey(key, "textblock"))
	{
		// The block's own read logs and clears the reader's errors; it is whole only when
		// the reader was in a good state at its end.
		reader.ReadObject(m_TextBlock);
		if (!m_TextBlock.IsReadWhole())
			MakeLogStream("animatedmaptexttype", __LINE__, LOG_KERNEL_DEBUG)
			    << "Error reading textblock in file " << reader.GetFileName() << "\n";
	}
	else if (reader.IsKey(key, "textureFile"))
		reader.ReadString(m_DefaultBackground);
	else if (reader.IsKey(key, "noOfFrames"))
	{
		int frames = 1;
		if (reader.ReadInt(frames))
			m_FrameCount = ClampToRange(reader, frames, 1, MAX_INTERFACE_FRAMES);
	}
	else
		reader.SkipBlock();
}
