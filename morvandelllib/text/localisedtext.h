#pragma once
// CLocalisedText: how display text is made. A text is made from a key, given named
// arguments, and formatted for the player's text settings: the best-fitting variant of
// the key's entry is selected and its pieces rendered (literal text, grammar words,
// arguments, optionally through a "%d" or "%s" format, and agreement references that
// insert another key's text in the form agreeing with an argument).
//
//     CLocalisedText text("MSG_PROVINCE_LOST");
//     text.AddStringArgument("PROV", name);
//     text.AddIntArgument("COUNT", 3);
//     CString shown = text.Format(settings);

#include "text/textdatabase.h"

#include <memory>
#include <vector>

// One named argument value.
class CTextArgument
{
public:
	virtual ~CTextArgument();
	virtual std::unique_ptr<CTextArgument> Clone() const = 0;
	virtual SGrammar GetGrammar(SGrammar settings) const = 0;
	virtual CString GetText(SGrammar settings) const = 0;
	virtual int GetInt() const = 0;
};

class CStringArgument : public CTextArgument
{
public:
	explicit CStringArgument(const CString& value) : m_Value(value) {}
	void SetValue(const CString& value) { m_Value = value; }
	std::unique_ptr<CTextArgument> Clone() const override;
	SGrammar GetGrammar(SGrammar settings) const override;
	CString GetText(SGrammar settings) const override;
	// The leading decimal number (after white space, with an optional sign), else 0.
	int GetInt() const override;

private:
	CString m_Value;
};

class CIntArgument : public CTextArgument
{
public:
	explicit CIntArgument(int value) : m_Value(value) {}
	std::unique_ptr<CTextArgument> Clone() const override;
	// Singular for exactly 1, plural otherwise.
	SGrammar GetGrammar(SGrammar settings) const override;
	CString GetText(SGrammar settings) const override;
	int GetInt() const override { return m_Value; }

private:
	int m_Value;
};

class CLocalisedText;

// The text of another key, formatted with no arguments of its own: the same text as a
// CTextValueArgument of CLocalisedText(key), without a copy of that text object. A kept
// record takes a new key in place (CTextArguments::AddKeyArgument).
class CKeyTextArgument : public CTextArgument
{
public:
	explicit CKeyTextArgument(const CString& key) { SetKey(key); }
	std::unique_ptr<CTextArgument> Clone() const override;
	SGrammar GetGrammar(SGrammar settings) const override;
	CString GetText(SGrammar settings) const override;
	int GetInt() const override { return 0; }
	void SetKey(const CString& key);

private:
	CTextEntry* m_pEntry = nullptr;
};

class CTextValueArgument : public CTextArgument
{
public:
	explicit CTextValueArgument(const CLocalisedText& value);
	~CTextValueArgument() override;
	std::unique_ptr<CTextArgument> Clone() const override;
	// The grammar of the held text's selected variant when it is a single piece.
	SGrammar GetGrammar(SGrammar settings) const override;
	CString GetText(SGrammar settings) const override;
	int GetInt() const override { return 0; }

private:
	std::unique_ptr<CLocalisedText> m_pValue;
};

// The named arguments of a text in the order they were added; names may repeat, and a
// lookup takes the first. Clearing keeps the records (with their names' room) for the
// arguments added next, so that a text object formatted again and again stops allocating.
class CTextArguments
{
public:
	CTextArguments() = default;
	CTextArguments(const CTextArguments& other);
	CTextArguments& operator=(const CTextArguments& other);
	CTextArguments(CTextArguments&& other) noexcept;
	CTextArguments& operator=(CTextArguments&& other) noexcept;
	~CTextArguments();

	void Add(const CString& name, std::unique_ptr<CTextArgument> argument);
	// Adds a CKeyTextArgument / CStringArgument, in a kept record of that kind when the
	// next one is.
	void AddKeyArgument(const CString& name, const CString& key);
	void AddStringArgument(const CString& name, const CString& value);
	// No arguments; the records stay for reuse.
	void Clear() { m_Count = 0; }
	// The first argument of that name (compared byte for byte), or null.
	const CTextArgument* Find(const CString& name) const;
	int GetCount() const { return static_cast<int>(m_Count); }
	// Room for that many arguments, so that adding them grows the list once.
	void Reserve(int count) { m_Arguments.reserve(count > 0 ? static_cast<size_t>(count) : 0); }

private:
	struct SNamedArgument
	{
		CString name;
		std::unique_ptr<CTextArgument> argument;
	};

	// The next kept record when it holds that kind of argument (its name set), else null.
	template <class TArgument> TArgument* ReuseKept(const CString& name);

	std::vector<SNamedArgument> m_Arguments;
	size_t m_Count = 0; // the arguments in use; the records after them are kept
};

class CLocalisedText
{
public:
	// A key that no localisation file defines shows itself: its entry gets the key as text.
	explicit CLocalisedText(const CString& key);
	CLocalisedText(const CLocalisedText& other) = default;
	CLocalisedText& operator=(const CLocalisedText& other) = default;
	~CLocalisedText();

	void AddStringArgument(const CString& name, const CString& value);
	void AddIntArgument(const CString& name, int value);
	void AddTextArgument(const CString& name, const CLocalisedText& value);
	// The text of that key with no arguments of its own, the same as
	// AddTextArgument(name, CLocalisedText(key)), in a kept record where there is one.
	void AddKeyArgument(const CString& name, const CString& key);
	// The text of another key, its arguments cleared (their records kept for reuse).
	void Reset(const CString& key);
	// Room for that many arguments (a caller that knows how many it adds).
	void ReserveArguments(int count) { m_Arguments.Reserve(count); }

	// The display text for the settings; a result of exactly "*" gives the empty text.
	CString Format(SGrammar settings) const;
	// The same text written over out, in the room out already holds where it is enough.
	void FormatInto(SGrammar settings, CString& out) const;

	const CTextEntry& GetEntry() const { return *m_pEntry; }

private:
	CTextEntry* m_pEntry;
	CTextArguments m_Arguments;
};

// Formats one value into a format text taken from localisation data: the first
// conversion ("%" with the flags "-", "0", "+", " " and "#", a width, then "d" or "s")
// gets the value, "%%" gives "%", and everything else, later conversions included,
// is copied as it stands. Widths are capped at 4095.
CString FormatTextValue(const CString& format, int value);
CString FormatTextValue(const CString& format, const CString& value);
