/*
 * Turns the game state into text in a memory blob first and opens the disk file only afterwards,
 * through one shared routine whose result code becomes a bool or message.
 */
#include "gamestate/savefile.h"

#include "files/blob.h"
#include "files/file.h"
#include "files/memoryfile.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"

#include <cstdio>

namespace savefile
{
void WriteSave(const CCurrentGameState& state, CBlob& bytes)
{
	CWriter writer(new CMemoryFile(&bytes, true, CFile::MODE_TEXT), true);
	writer.WriteTopLevel(state);
	writer.GetFile()->Flush();
}

namespace
{
// 0 written, 1 not opened, 2 not written.
int WriteBytes(const CString& path, const CBlob& bytes)
{
	const CString temporary = path + ".tmp";
	FILE* file = std::fopen(temporary.GetCharPtr(), "wb");
	if (!file)
		return 1;
	// An empty blob skips fwrite, which would return 0 for it; otherwise the blob is one item, so
	// a partial write also returns 0.
	const bool written = bytes.GetSize() == 0 || std::fwrite(bytes.GetData(), bytes.GetSize(), 1, file) == 1;
	// fclose runs first, even after a failed write, and can itself fail on buffered bytes; only
	// then may the rename replace the target.
	if (std::fclose(file) != 0 || !written || std::rename(temporary.GetCharPtr(), path.GetCharPtr()) != 0)
	{
		std::remove(temporary.GetCharPtr());
		return 2;
	}
	return 0;
}
}  // namespace

bool WriteFile(const CString& path, const CBlob& bytes)
{
	return WriteBytes(path, bytes) == 0;
}

// On success, error keeps what the caller had in it.
bool SaveGameTo(const CCurrentGameState& state, const CString& path, CString& error)
{
	CBlob save;
	WriteSave(state, save);
	const int result = WriteBytes(path, save);
	if (result == 1)
		error = CString("Could not open file: ") + path;
	else if (result == 2)
		error = CString("Could not write file: ") + path;
	return result == 0;
}
}  // namespace savefile
