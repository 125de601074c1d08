#pragma once
// The history files' store: the bytes of the history files one start read, with the
// status each file had then, kept in the map's cache folder ("cache/history.bin", a map
// cache file: its header, digests and checks are the map caches'). The next start takes a
// file's bytes from the store while the file's status is unchanged (see CKeptTextFiles),
// so that it costs one status call where opening, reading and closing took four: a large
// map has thousands of history files.
//
// The payload: an int32 count of files, then for each file its native path (an int32
// length and its bytes), its device, inode, size and modification and status-change times
// (seconds, nanoseconds) as seven int64, and its size in bytes. Numbers are little-endian.

#include "files/keptfiles.h"

#include <string>

// The payload of the kept files.
std::string FormatHistoryFileStore(const CKeptTextFiles& files);
// Keeps every file of the payload in files (as not opened yet); false, keeping nothing,
// when the payload is not one FormatHistoryFileStore made.
bool ParseHistoryFileStore(const std::string& payload, CKeptTextFiles& files);
