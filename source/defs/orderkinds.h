#pragma once
// The kinds of order and mission: their type keywords as saves and data files write them,
// their localised names and descriptions, by kind index 0 "none" to 32 "join_air". The
// orders and the technologies' order statistics index by the same kinds.

#include "core/string.h"

constexpr int ORDER_KIND_COUNT = 33;

// The kind index of a type keyword id: 0 "none" to 32 "join_air"; 33 for any other id.
int GetOrderKindIndex(int keyword);
// The keyword id of a kind's type keyword (kind 0 to 32).
int GetOrderKindKeywordId(int kind);
// The type keyword text of a kind (null outside 0 to 32).
const char* GetOrderKindKeyword(int kind);
// The localised name and long description of a kind; empty outside 0 to 32.
CString GetOrderKindName(int kind);
CString GetOrderKindDescription(int kind);
