/*
 * Turns a key and its named arguments into display text. A text object holds a pointer to the
 * key's entry in the text database; formatting selects the entry's variant for the settings and
 * renders it with the arguments. Each argument supplies its own text and grammar, and key and text
 * arguments get theirs by selecting and rendering another entry the same way. Clearing an argument
 * list only resets its count, so later additions refill the old records. The value formatter at
 * the end works on its own, putting one number or text into a percent-style format.
 */
#include "text/localisedtext.h"

#include <climits>
#include <cstdint>

// --- Arguments ------------------------------------------------------------------------

CTextArgument::~CTextArgument() = default;

std::unique_ptr<CTextArgument> CStringArgument::Clone() const
{
	return std::make_unique<CStringArgument>(*this);
}

// A plain string carries no grammar of its own, so the settings are ignored and the default record
// is returned.
SGrammar CStringArgument::GetGrammar(SGrammar) const
{
	return SGrammar();
}

CString CStringArgument::GetText(SGrammar) const
{
	return m_Value;
}

int CStringArgument::GetInt() const
{
	const std::string& text = m_Value.GetStdString();
	size_t i = 0;
	while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
		++i;
	bool negative = false;
	if (i < text.size() && (text[i] == '+' || text[i] == '-'))
		negative = text[i++] == '-';
	// Accumulate wide and saturate, so that a long digit run cannot overflow.
	int64_t value = 0;
	for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
	{
		value = value * 10 + (text[i] - '0');
		// The cap is one above INT_MAX because the sign is applied later: "-2147483648" must still
		// reach INT_MIN. A positive value left at the cap is brought down to INT_MAX below.
		if (value > static_cast<int64_t>(INT_MAX) + 1)
			value = static_cast<int64_t>(INT_MAX) + 1;
	}
	if (negative)
		value = -value;
	if (value > INT_MAX)
		value = INT_MAX;
	return static_cast<int>(value);
}

std::unique_ptr<CTextArgument> CIntArgument::Clone() const
{
	return std::make_unique<CIntArgument>(*this);
}

SGrammar CIntArgument::GetGrammar(SGrammar) const
{
	SGrammar grammar;
	// Only exactly 1 is singular, so 0 and -1 both agree as plural.
	grammar.Number = m_Value == 1 ? 0 : 1;
	return grammar;
}

CString CIntArgument::GetText(SGrammar) const
{
	return CString(m_Value);
}

namespace
{
// The number a text agrees as when it reads as a whole number ("12", "-3"): 0 singular for
// "1", 1 plural for any other; -1 when it is not a number.
int CountTextNumber(const CParsedText& text)
{
	static const CTextArguments noArguments;
	CString rendered;
	text.Render(noArguments, SGrammar(), rendered);
	const std::string& digits = rendered.GetStdString();
	size_t first = !digits.empty() && digits[0] == '-' ? 1 : 0;
	// Rejects the empty text, a lone "-" and more than nine digits; a ten-digit text therefore
	// counts as words, not as a number.
	if (digits.size() <= first || digits.size() - first > 9)
		return -1;
	for (size_t i = first; i < digits.size(); ++i)
		if (digits[i] < '0' || digits[i] > '9')
			return -1;
	// The whole text is compared, sign and leading zeros included, so "-1" and "01" are plural.
	return digits == "1" ? 0 : 1;
}

// A key's entry; a key that no localisation file defines gets an entry showing itself.
CTextEntry* EntryForKey(const CString& key)
{
	CTextDatabase& database = GetTextDatabase();
	// The check has to come before FindOrCreateEntry, which would make the entry and hide that the
	// key was undefined.
	if (database.HasKey(key))
		return database.FindEntry(key);
	CTextEntry* entry = &database.FindOrCreateEntry(key);
	// A key with no entry until now: the entry is new, so no text read it before (a new
	// month's name, first shown, changes no text kept from before).
	if (!key.IsEmpty())
		entry->AddFirstVariantOfNewEntry(key, SGrammar());
	else if (entry->GetVariantCount() == 0)
		entry->AddVariant(key, SGrammar());
	return entry;
}
} // namespace

std::unique_ptr<CTextArgument> CKeyTextArgument::Clone() const
{
	// The copy points at the same database entry; no text is duplicated.
	return std::make_unique<CKeyTextArgument>(*this);
}

SGrammar CKeyTextArgument::GetGrammar(SGrammar settings) const
{
	const CParsedText& text = m_pEntry->SelectVariant(settings);
	// Several pieces give no single word to agree with, so the default grammar stands in.
	if (text.GetPieceCount() != 1)
		return SGrammar();
	// Messages hand their counts over as keys that show themselves ("NUM" = "1"): such a
	// whole number agrees as an int argument does, so that "$WING#NUM$" reads "1 wing" and
	// "3 wings".
	if (int number = CountTextNumber(text); number >= 0)
	{
		SGrammar grammar;
		grammar.Number = number;
		return grammar;
	}
	return text.GetPiece(0).GetGrammar();
}

CString CKeyTextArgument::GetText(SGrammar settings) const
{
	static const CTextArguments noArguments;
	CString text;
	m_pEntry->SelectVariant(settings).Render(noArguments, settings, text);
	// The test is made on the rendered result, so "*" marks a deliberately empty text and a longer
	// text containing "*" is kept.
	if (text == "*")
		return CString();
	return text;
}

void CKeyTextArgument::SetKey(const CString& key)
{
	m_pEntry = EntryForKey(key);
}

// Takes its own copy of the text with its arguments, so later changes to the caller's object do
// not show here.
CTextValueArgument::CTextValueArgument(const CLocalisedText& value)
    : m_pValue(std::make_unique<CLocalisedText>(value))
{
}

// Defined here because the header declares this class while CLocalisedText is still incomplete,
// and destroying the unique_ptr needs the full type.
CTextValueArgument::~CTextValueArgument() = default;

std::unique_ptr<CTextArgument> CTextValueArgument::Clone() const
{
	return std::make_unique<CTextValueArgument>(*m_pValue);
}

SGrammar CTextValueArgument::GetGrammar(SGrammar settings) const
{
	const CParsedText& text = m_pValue->GetEntry().SelectVariant(settings);
	if (text.GetPieceCount() == 1)
		return text.GetPiece(0).GetGrammar();
	return SGrammar();
}

CString CTextValueArgument::GetText(SGrammar settings) const
{
	return m_pValue->Format(settings);
}

CTextArguments::CTextArguments(const CTextArguments& other)
{
	m_Arguments.reserve(other.m_Count);
	// Copies only the arguments in use, each cloned so that the two lists share no argument
	// object. Records kept after a Clear are left behind.
	for (size_t i = 0; i < other.m_Count; ++i)
		m_Arguments.push_back({other.m_Arguments[i].name, other.m_Arguments[i].argument->Clone()});
	m_Count = other.m_Count;
}

CTextArguments::CTextArguments(CTextArguments&& other) noexcept
    : m_Arguments(std::move(other.m_Arguments)), m_Count(other.m_Count)
{
	other.m_Arguments.clear();
	// The count must drop with the records, or the emptied source would index past its end.
	other.m_Count = 0;
}

CTextArguments& CTextArguments::operator=(CTextArguments&& other) noexcept
{
	if (this != &other)
	{
		m_Arguments = std::move(other.m_Arguments);
		m_Count = other.m_Count;
		other.m_Arguments.clear();
		other.m_Count = 0;
	}
	return *this;
}

CTextArguments& CTextArguments::operator=(const CTextArguments& other)
{
	// The copy is built in full before it is moved in, so a failed clone leaves this list as it
	// was. The records kept here for reuse are replaced too.
	if (this != &other)
		*this = CTextArguments(other);
	return *this;
}

CTextArguments::~CTextArguments() = default;

void CTextArguments::Add(const CString& name, std::unique_ptr<CTextArgument> argument)
{
	// m_Count never exceeds the number of records. After three additions and a Clear, the next Add
	// overwrites record 0 and frees its old argument, while records 1 and 2 wait for their turn.
	if (m_Count < m_Arguments.size())
	{
		SNamedArgument& kept = m_Arguments[m_Count];
		kept.name = name;
		kept.argument = std::move(argument);
	}
	else
		m_Arguments.push_back({name, std::move(argument)});
	++m_Count;
}

template <class TArgument> TArgument* CTextArguments::ReuseKept(const CString& name)
{
	if (m_Count >= m_Arguments.size())
		return nullptr;
	SNamedArgument& kept = m_Arguments[m_Count];
	auto* argument = dynamic_cast<TArgument*>(kept.argument.get());
	// A record of another kind leaves the count untouched, so the caller's Add then replaces the
	// argument in this same slot.
	if (argument == nullptr)
		return nullptr;
	kept.name = name;
	// The record counts as in use from here on, while it still holds its old value; the caller
	// must set the new one at once.
	++m_Count;
	return argument;
}

void CTextArguments::AddKeyArgument(const CString& name, const CString& key)
{
	if (auto* kept = ReuseKept<CKeyTextArgument>(name))
		kept->SetKey(key);
	else
		Add(name, std::make_unique<CKeyTextArgument>(key));
}

void CTextArguments::AddStringArgument(const CString& name, const CString& value)
{
	if (auto* kept = ReuseKept<CStringArgument>(name))
		kept->SetValue(value);
	else
		Add(name, std::make_unique<CStringArgument>(value));
}

const CTextArgument* CTextArguments::Find(const CString& name) const
{
	// Stops at m_Count, not at the end of the vector, so that arguments left over from before a
	// Clear are not found.
	for (size_t i = 0; i < m_Count; ++i)
		if (m_Arguments[i].name == name)
			return m_Arguments[i].argument.get();
	return nullptr;
}

// --- Localised texts ------------------------------------------------------------------

CLocalisedText::CLocalisedText(const CString& key) : m_pEntry(EntryForKey(key))
{
}

void CLocalisedText::Reset(const CString& key)
{
	m_pEntry = EntryForKey(key);
	m_Arguments.Clear();
}

void CLocalisedText::AddKeyArgument(const CString& name, const CString& key)
{
	m_Arguments.AddKeyArgument(name, key);
}

CLocalisedText::~CLocalisedText() = default;

void CLocalisedText::AddStringArgument(const CString& name, const CString& value)
{
	m_Arguments.AddStringArgument(name, value);
}

void CLocalisedText::AddIntArgument(const CString& name, int value)
{
	// Makes a new argument object on every call; only the record and its name are reused.
	m_Arguments.Add(name, std::make_unique<CIntArgument>(value));
}

void CLocalisedText::AddTextArgument(const CString& name, const CLocalisedText& value)
{
	m_Arguments.Add(name, std::make_unique<CTextValueArgument>(value));
}

CString CLocalisedText::Format(SGrammar settings) const
{
	CString text;
	m_pEntry->SelectVariant(settings).Render(m_Arguments, settings, text);
	if (text == "*")
		return CString();
	return text;
}

void CLocalisedText::FormatInto(SGrammar settings, CString& out) const
{
	// Empties the target before rendering, to match the fresh string that Format starts from.
	out.Assign(nullptr, 0);
	m_pEntry->SelectVariant(settings).Render(m_Arguments, settings, out);
	if (out == "*")
		out.Assign(nullptr, 0);
}

// --- The value formatter --------------------------------------------------------------

namespace
{
constexpr int MAX_WIDTH = 4095;

struct SConversion
{
	bool leftAlign = false;
	bool zeroPad = false;
	bool plusSign = false;
	bool spaceSign = false;
	int width = 0;
	size_t end = 0; // position after the conversion character
};

// Reads "%" flags width ("d" | "s") at `start`; false when it is not such a conversion.
bool ReadConversion(const std::string& format, size_t start, SConversion& conversion)
{
	// "0" is a flag only before the first other digit: "%05d" gives zero padding and width 5,
	// while "%10d" gives width 10 without it. "#" is accepted and has no effect.
	size_t i = start + 1;
	for (; i < format.size(); ++i)
	{
		char c = format[i];
		if (c == '-')
			conversion.leftAlign = true;
		else if (c == '0')
			conversion.zeroPad = true;
		else if (c == '+')
			conversion.plusSign = true;
		else if (c == ' ')
			conversion.spaceSign = true;
		else if (c != '#')
			break;
	}
	for (; i < format.size() && format[i] >= '0' && format[i] <= '9'; ++i)
	{
		conversion.width = conversion.width * 10 + (format[i] - '0');
		// Capping after each digit keeps a long digit run from overflowing the int.
		if (conversion.width > MAX_WIDTH)
			conversion.width = MAX_WIDTH;
	}
	// On failure the conversion may already be partly filled, so the caller passes a fresh one for
	// each attempt. A precision such as "%.2f" ends up here as well.
	if (i >= format.size() || (format[i] != 'd' && format[i] != 's'))
		return false;
	conversion.end = i + 1;
	return true;
}

// The value padded to the conversion's width. A number takes the sign flags, and zero
// padding goes between its sign and its digits.
void AppendConverted(const SConversion& conversion, const CString& value, bool number, std::string& out)
{
	std::string sign;
	std::string body = value.GetStdString();
	if (number)
	{
		if (!body.empty() && body[0] == '-')
		{
			sign = "-";
			body.erase(0, 1);
		}
		else if (conversion.plusSign)
			sign = "+";
		else if (conversion.spaceSign)
			sign = " ";
	}
	size_t length = sign.size() + body.size();
	// The comparison guards the unsigned subtraction. A value longer than the width gets no
	// padding and is not cut.
	size_t padding = static_cast<size_t>(conversion.width) > length ? conversion.width - length : 0;
	// Left alignment wins over zero padding. With "%04d", -5 becomes "-005"; with "%-04d" it
	// becomes "-5" and two spaces.
	if (conversion.leftAlign)
	{
		out += sign;
		out += body;
		out.append(padding, ' ');
	}
	else if (conversion.zeroPad && number)
	{
		out += sign;
		out.append(padding, '0');
		out += body;
	}
	else
	{
		out.append(padding, ' ');
		out += sign;
		out += body;
	}
}

CString FormatValue(const CString& format, const CString& value, bool number)
{
	const std::string& text = format.GetStdString();
	std::string out;
	out.reserve(text.size() + value.GetLength());
	bool converted = false;
	size_t i = 0;
	while (i < text.size())
	{
		if (text[i] != '%')
		{
			out += text[i++];
			continue;
		}
		// Tested before the conversion so that "%%" still gives "%" after the value is placed:
		// "%d%% of %d" with 5 gives "5% of %d".
		if (i + 1 < text.size() && text[i + 1] == '%')
		{
			out += '%';
			i += 2;
			continue;
		}
		SConversion conversion;
		if (!converted && ReadConversion(text, i, conversion))
		{
			AppendConverted(conversion, value, number, out);
			converted = true;
			i = conversion.end;
			continue;
		}
		// Copies just the "%" and moves on by one, so the characters after it go through the loop
		// as ordinary text. A "%" at the very end lands here too.
		out += text[i++];
	}
	return CString(std::move(out));
}
} // namespace

CString FormatTextValue(const CString& format, int value)
{
	// The kind of the value, not the letter in the format, decides on number treatment, so "%+s"
	// with 5 gives "+5".
	return FormatValue(format, CString(value), true);
}

CString FormatTextValue(const CString& format, const CString& value)
{
	// Text ignores the sign flags, and "0" pads it with spaces, even when the format says "d".
	return FormatValue(format, value, false);
}
