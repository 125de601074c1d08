#pragma once
// CString: the engine's string type. A thin value class over one std::string of
// Windows-1252 bytes, with the text operations the engine and the game use.

#include "core/shortcopy.h"

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

class CFixedPoint;
class CFixedPoint64;

class CString
{
public:
	CString() = default;
	CString(const char* text);
	CString(const char* text, int length);
	CString(const std::string& text) : m_Text(text) {}
	CString(std::string&& text) : m_Text(std::move(text)) {}
	explicit CString(std::string_view text) : m_Text(text) {}
	CString(const wchar_t* text, int length);  // multibyte conversion of the current locale
	explicit CString(const wchar_t* text);     // each wide character reduced to its low byte

	// Number texts (numbertext.cpp): the only number-to-text path of the interface.
	explicit CString(int value);
	explicit CString(const CFixedPoint& value);
	CString(const CFixedPoint& value, int decimals);
	explicit CString(const CFixedPoint64& value);
	CString(const CFixedPoint64& value, int decimals);
	explicit CString(float value);
	CString(float value, int decimals);
	CString(double value, int decimals);
	explicit CString(char value);
	explicit CString(unsigned short value);

	const char* GetCharPtr() const { return m_Text.c_str(); }
	std::string GetString() const { return m_Text; }
	const std::string& GetStdString() const { return m_Text; }
	int GetLength() const { return static_cast<int>(m_Text.size()); }
	bool IsEmpty() const { return m_Text.empty(); }
	char GetAt(int pos) const { return m_Text[static_cast<size_t>(pos)]; }
	const char* GetCharPtrAt(int pos) const { return m_Text.c_str() + pos; }
	unsigned int GetHash() const;

	int FindChar(char c, int start = 0) const;
	int Find(const CString& text, int start = 0) const;
	int ReverseFind(char c, int before = -1) const;
	int FindOutside(char c, int start, const CString& openers, const CString& closers) const;
	int CountChar(char c) const;
	bool IsBlank() const;

	// Replaces the text with length bytes at text (none when text is null or length is
	// not positive), reusing the storage already held, so that a string read again and
	// again allocates only when it grows. A short text no longer than the one held, the
	// common case of a string read again and again, is copied inline over the one held
	// (the library's assign is a call of its own, and its copy another).
	void Assign(const char* text, int length)
	{
		if (text && length > 0)
		{
			const size_t count = static_cast<size_t>(length);
			if (count <= SHORT_COPY && count <= m_Text.size())
			{
				short_copy::CopyUpTo32(reinterpret_cast<unsigned char*>(m_Text.data()),
				                       reinterpret_cast<const unsigned char*>(text), count);
				m_Text.erase(count);
			}
			else
				m_Text.assign(text, count);
		}
		else
			m_Text.clear();
	}

	CString& operator+=(const CString& other) { m_Text += other.m_Text; return *this; }
	CString& operator+=(const char* other) { m_Text += other; return *this; }
	CString& operator+=(char c) { m_Text += c; return *this; }

	CString Mid(int start, int end) const;
	CString Trim() const;
	CString TrimTabsAndSpaces() const;
	bool Replace(const CString& what, const CString& with);
	void ReplaceAll(const char* what, const char* with);
	void ReplaceChar(char from, char to);
	CString StripColourCodes() const;
	std::vector<CString> Split(char separator) const;
	std::vector<CString> SplitOutside(char separator, const CString& openers, const CString& closers) const;

	void ToLower();
	void ToUpper();
	void LowerFirst();
	void CapitalizeFirst();
	void CapitalizeWords();
	int ToInt() const;
	float ToFloat() const;
	double ToDouble() const;

	// Case mapping of the Windows-1252 code page, accented letters included.
	static char LowerChar(char c);
	static char UpperChar(char c);

	bool operator==(const CString& other) const { return m_Text == other.m_Text; }
	bool operator==(const char* other) const { return m_Text == other; }
	auto operator<=>(const CString& other) const { return m_Text <=> other.m_Text; }

	// Case-insensitive comparison with the code page's case mapping.
	int CompareNoCase(const CString& other) const;
	bool EqualsNoCase(const CString& other) const { return EqualsNoCase(m_Text, other.m_Text); }
	// The same equality of two texts that are no CStrings, without making any.
	static bool EqualsNoCase(std::string_view first, std::string_view second);

private:
	template <typename FindSeparator>
	std::vector<CString> SplitWith(FindSeparator find) const;

	static constexpr size_t SHORT_COPY = 32;

	std::string m_Text;
};

CString operator+(const CString& left, const CString& right);
CString operator+(const char* left, const CString& right);
CString operator+(const CString& left, const char* right);
std::ostream& operator<<(std::ostream& out, const CString& text);

struct CStringHash
{
	size_t operator()(const CString& text) const { return text.GetHash(); }
};
