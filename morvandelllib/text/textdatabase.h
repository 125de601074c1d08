#pragma once
// The text database: every text the player reads, looked up by key. It is built once
// from the joined localisation files (one key per line, one column per language), of
// which only the player's language column is loaded. A cell holds one or more variants
// separated by "~", each optionally tagged with grammar words after the byte 189; each
// variant is parsed once, at load, into pieces (literal text, grammar-tagged words,
// named arguments and agreement references), so that formatting only walks pieces.
// CLocalisedText (localisedtext.h) turns an entry into display text.

#include "core/string.h"

#include <deque>
#include <memory>
#include <vector>

class CCsvTable;
class CTextArguments;
class CTextDatabase;

// Language indexes: the file column of a language. 0 is the key column.
inline constexpr int LANGUAGE_CODE = 0;
inline constexpr int LANGUAGE_ENGLISH = 1;
inline constexpr int LANGUAGE_COUNT = 14;

// "CODE", "ENGLISH", ... "FINNISH"; the empty text for any other index.
CString GetLanguageName(int index);

// Grammatical features of a text, and also the player's text settings. All 0 is neutral.
struct SGrammar
{
	int Language = 0; // language index; 0 = any
	int Number = 0;   // 0 singular, 1 plural
	int Case = 0;     // 0 subject, 1 direct object, 2 indirect object
	int Gender = 0;   // 0 masculine, 1 feminine, 2 neuter

	// Applies one tag word ("PLURAL", "FEMININE", ...); other words change nothing.
	void SetTag(const CString& word);

	bool operator==(const SGrammar&) const = default;
};

// A grammar made from tag words separated by "|", starting from all 0.
SGrammar ParseGrammarTags(const CString& tags);

// One piece of a parsed text. Render appends the piece's display text to `out`.
class CTextPiece
{
public:
	virtual ~CTextPiece();
	virtual std::unique_ptr<CTextPiece> Clone() const = 0;
	virtual void Render(CTextDatabase& database, const CTextArguments& arguments, SGrammar grammar, int depth,
	                    CString& out) const = 0;
	virtual SGrammar GetGrammar() const { return SGrammar(); }
};

class CLiteralPiece : public CTextPiece
{
public:
	explicit CLiteralPiece(const CString& text) : m_Text(text) {}
	std::unique_ptr<CTextPiece> Clone() const override;
	void Render(CTextDatabase& database, const CTextArguments& arguments, SGrammar grammar, int depth,
	            CString& out) const override;
	const CString& GetText() const { return m_Text; }

private:
	CString m_Text;
};

// A word written between two word marks, with the grammar of its tags.
class CGrammarWordPiece : public CTextPiece
{
public:
	CGrammarWordPiece(const CString& word, SGrammar grammar) : m_Word(word), m_Grammar(grammar) {}
	std::unique_ptr<CTextPiece> Clone() const override;
	void Render(CTextDatabase& database, const CTextArguments& arguments, SGrammar grammar, int depth,
	            CString& out) const override;
	SGrammar GetGrammar() const override { return m_Grammar; }
	const CString& GetWord() const { return m_Word; }

private:
	CString m_Word;
	SGrammar m_Grammar;
};

// "$name$": the argument of that name.
class CArgumentPiece : public CTextPiece
{
public:
	explicit CArgumentPiece(const CString& name) : m_Name(name) {}
	std::unique_ptr<CTextPiece> Clone() const override;
	void Render(CTextDatabase& database, const CTextArguments& arguments, SGrammar grammar, int depth,
	            CString& out) const override;
	const CString& GetName() const { return m_Name; }

private:
	CString m_Name;
};

// "$name:format$": the argument of that name through a "%d" or "%s" format.
class CFormattedArgumentPiece : public CTextPiece
{
public:
	CFormattedArgumentPiece(const CString& name, const CString& format) : m_Name(name), m_Format(format) {}
	std::unique_ptr<CTextPiece> Clone() const override;
	void Render(CTextDatabase& database, const CTextArguments& arguments, SGrammar grammar, int depth,
	            CString& out) const override;
	const CString& GetName() const { return m_Name; }
	const CString& GetFormat() const { return m_Format; }

private:
	CString m_Name;
	CString m_Format;
};

// "$key#argument$": the text of another key in the form that agrees with an argument.
class CAgreementPiece : public CTextPiece
{
public:
	CAgreementPiece(const CString& key, const CString& argument) : m_Key(key), m_Argument(argument) {}
	std::unique_ptr<CTextPiece> Clone() const override;
	void Render(CTextDatabase& database, const CTextArguments& arguments, SGrammar grammar, int depth,
	            CString& out) const override;
	const CString& GetKey() const { return m_Key; }
	const CString& GetArgument() const { return m_Argument; }

	// Agreement references nest (a key's text may refer to further keys); a chain deeper
	// than this, which only a key referring to itself can build, renders nothing more.
	static constexpr int MAX_DEPTH = 16;

private:
	CString m_Key;
	CString m_Argument;
};

// A text cut into pieces. Copying clones every piece.
class CParsedText
{
public:
	// Parses the text (literal text, word marks, "$" references).
	CParsedText(CTextDatabase& database, const CString& text);
	CParsedText(const CParsedText& other);
	CParsedText& operator=(const CParsedText& other);
	CParsedText(CParsedText&&) noexcept = default;
	CParsedText& operator=(CParsedText&&) noexcept = default;
	~CParsedText();

	int GetPieceCount() const { return static_cast<int>(m_Pieces.size()); }
	const CTextPiece& GetPiece(int index) const { return *m_Pieces[static_cast<size_t>(index)]; }

	// Appends the rendered pieces in order to `out`.
	void Render(const CTextArguments& arguments, SGrammar grammar, CString& out, int depth = 0) const;

private:
	void Parse(const CString& text);

	CTextDatabase* m_pDatabase;
	std::vector<std::unique_ptr<CTextPiece>> m_Pieces;
};

struct CTextVariant
{
	CTextVariant(SGrammar grammar_, CParsedText text_) : grammar(grammar_), text(std::move(text_)) {}

	SGrammar grammar;
	CParsedText text;
};

// The variants of one key, in the order they were added.
class CTextEntry
{
public:
	explicit CTextEntry(CTextDatabase& database) : m_pDatabase(&database) {}
	CTextEntry(const CTextEntry&) = delete;
	CTextEntry& operator=(const CTextEntry&) = delete;

	// Parses the text and appends it as a variant with the grammar; always appends.
	void AddVariant(const CString& text, SGrammar grammar);
	// The same for the first variant of an entry just made, which no text can have read
	// yet (a text that names a key makes its entry as it reads it): the generation stays.
	void AddFirstVariantOfNewEntry(const CString& text, SGrammar grammar);

	// The variant that best matches the wanted grammar; the database's empty default
	// text when the entry has none.
	const CParsedText& SelectVariant(SGrammar wanted) const;

	int GetVariantCount() const { return static_cast<int>(m_Variants.size()); }
	const CTextVariant& GetVariant(int index) const { return *m_Variants[static_cast<size_t>(index)]; }

private:
	CTextDatabase* m_pDatabase;
	std::vector<std::unique_ptr<CTextVariant>> m_Variants;
};

class CTextDatabase
{
public:
	static constexpr unsigned int BUCKET_COUNT = 511;

	// An empty database: no entries.
	CTextDatabase();
	// Builds the database from the rows of a table of key and text, the texts being those
	// of the given language; logs duplicates and empty texts in "Text warnings".
	CTextDatabase(const CCsvTable& table, int language);
	CTextDatabase(const CTextDatabase&) = delete;
	CTextDatabase& operator=(const CTextDatabase&) = delete;
	~CTextDatabase();

	// The entry of the key, or null; the empty key finds none.
	CTextEntry* FindEntry(const CString& key) const;
	bool HasKey(const CString& key) const;
	// The stored entry of the key, else a new one with no variant stored under it. The
	// empty key gives the empty-key entry, which is never stored.
	CTextEntry& FindOrCreateEntry(const CString& key);
	// Adds the "~"-separated variants of one cell, with their grammar tags, in the language.
	void AddTexts(CTextEntry& entry, const CString& cell, int language);
	// Gives every key that no row has defined yet (none of its rows has a text in the
	// database's language) the first text the table holds for it, in that language: the
	// English texts of a database of another language. Logs nothing.
	void AddMissingTexts(const CCsvTable& table, int language);

	const CParsedText& GetDefaultText() const { return *m_pDefaultText; }
	int GetEntryCount() const { return static_cast<int>(m_Records.size()); }

private:
	struct SRecord
	{
		SRecord(const CString& key_, CTextDatabase& database) : key(key_), entry(database) {}

		CString key;
		CTextEntry entry;
		SRecord* next = nullptr;
	};

	void AddRow(const CString& key, const CString& text, int language);

	std::unique_ptr<CParsedText> m_pDefaultText;
	std::unique_ptr<CTextEntry> m_pEmptyKeyEntry;
	std::deque<SRecord> m_Records; // owns the records; a deque keeps their addresses
	SRecord* m_Buckets[BUCKET_COUNT] = {};
};

// The process-wide database; an empty one is created on first use when none is installed.
CTextDatabase& GetTextDatabase();
// A number that changes whenever a text may read differently: a database installed, a
// text variant added to an entry that existed. Who keeps texts made from the database compares it
// with the number of their making instead of making them again.
unsigned GetTextDatabaseGeneration();
// Installs a database (taking it over) and destroys the one installed before.
void SetTextDatabase(CTextDatabase* database);
// Builds the database from the joined localisation text for a language and installs it.
// A key that no row gives a text in that language takes its first English text.
void CreateTextDatabase(const CString& joinedText, int language);

// Modes of the localisation folder (the directory settings' folder modes).
inline constexpr int LOCALISATION_GAME_ONLY = 0;
inline constexpr int LOCALISATION_MOD_REPLACES = 1;
inline constexpr int LOCALISATION_MOD_EXTENDS = 2;

// Joins the "*.csv" files of the game's localisation folder and the mod's, as the mode
// allows: the game's only, the mod's only, or both, where a mod file replaces the game's
// file of the same name. The game's files come first, then the mod's, each folder in
// name order (without regard to case, then byte for byte), so that every machine joins
// the same text and the same first definition of a key wins. A file whose last line has
// no line break gets one, so that its last row never runs into the next file's first.
CString JoinLocalisationFiles(const CString& gameFolder, const CString& modFolder, int mode);
