#pragma once
// Checksums of the files that make up a build: the executable and the data files.
// Machines of one multiplayer game must run the same build over the same data, so each
// adds the checksums of those files to its version record, and the session compares
// the records.
//
// A file's checksum is the first four bytes (low byte first) of the MD5 digest of its
// content, and the running checksum chains each file in: running' = first four bytes of
// MD5(running, file checksum). Unlike a sum of bytes, it changes when bytes are swapped
// or when two files are added in another order, so every machine adds its files in the
// same (sorted) order. A file that cannot be opened counts as nothing: it leaves the
// running checksum as it was and reports no error, so two machines that both lack a
// file still agree.

#include "core/string.h"

#include <cstdint>
#include <vector>

// The checksum of the file's content; false (and checksum 0) when the file cannot be
// opened for reading. Paths may use "/" or "\"; a file not found under its exact name
// is looked up without regard to case.
bool ComputeFileChecksum(const CString& fileName, uint32_t& checksum);
// The same, answering 0 for a file that cannot be opened.
uint32_t GetFileChecksum(const CString& fileName);
// The running checksum after one more file.
uint32_t ChainFileChecksum(uint32_t running, uint32_t fileChecksum);
// The checksum of the running program: the first four bytes (low byte first) of the
// build id the linker wrote into it, itself a digest of the program's content, so that
// no start reads the whole executable; a program without one is read as a file.
uint32_t GetExecutableChecksum();

// Appends to files the paths of the files that pattern names, as
// CVersion::AddFolderChecksum takes them: pattern is a folder, a backslash or "/", and a file
// name with the wildcards "*" and "?" matched without regard to case. The entries of a
// folder come in sorted order of their lower-cased names; with recurse, matching
// sub-folders other than ".", ".." and ".svn" (any case) are listed in their place,
// each with the pattern "*.*". A folder that does not exist adds nothing.
void ListChecksumFiles(const CString& pattern, bool recurse, std::vector<CString>& files);
// True when name matches the wildcard pattern ("*" any run, "?" one character) without
// regard to case. "*.*" matches every name, a name without a dot included.
bool MatchesFilePattern(const CString& name, const CString& pattern);
