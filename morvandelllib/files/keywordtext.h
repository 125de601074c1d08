#pragma once
// A keyword's text as a template argument, so that a class names its keyword once and
// asks for its id where it needs it (GetOrAddKeywordId adds the text when it is new).

#include <algorithm>
#include <cstddef>

template <size_t N>
struct CKeywordText
{
	constexpr CKeywordText(const char (&text)[N]) { std::copy_n(text, N, m_Text); }
	char m_Text[N];
};

// files/keywords.h: the id of a keyword text, added to the table when it is new.
int GetOrAddKeywordId(const char* text);
