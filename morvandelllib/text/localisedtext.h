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
// lookup takes the first.
class CTextArguments
{
public:
	CTextArguments() = default;
	CTextArguments(const CTextArguments& other);
	CTextArguments& operator=(const CTextArguments& other);
	CTextArguments(CTextArguments&&) noexcept = default;
	CTextArguments& operator=(CTextArguments&&) noexcept = default;
	~CTextArguments();

	void Add(const CString& name, std::unique_ptr<CTextArgument> argument);
	// The first argument of that name (compared byte for byte), or null.
	const CTextArgument* Find(const CString& name) const;
	int GetCount() const { return static_cast<int>(m_Arguments.size()); }
	// Room for that many arguments, so that adding them grows the list once.
	void Reserve(int count) { m_Arguments.reserve(count > 0 ? static_cast<size_t>(count) : 0); }

private:
	struct SNamedArgument
	{
		CString name;
		std::unique_ptr<CTextArgument> argument;
	};

	std::vector<SNamedArgument> m_Arguments;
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
	// Room for that many arguments (a caller that knows how many it adds).
	void ReserveArguments(int count) { m_Arguments.Reserve(count); }

	// The display text for the settings; a result of exactly "*" gives the empty text.
	CString Format(SGrammar settings) const;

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
