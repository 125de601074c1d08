/*
 * Turns localisation csv text into a keyed store of parsed texts and renders them for display.
 * JoinLocalisationFiles produces one string, CreateTextDatabase reads it as a table, and the
 * database cuts each cell into variants, which CTextParser breaks into pieces. Rendering picks the
 * variant whose grammar scores highest and lets its pieces append to one output string; an
 * agreement piece goes back to the database for another entry and renders that in turn. Parsed
 * texts and entries hold plain pointers to their database, so none of them may be used after
 * SetTextDatabase has replaced it. A shared generation number tells holders of finished texts when
 * to make them again.
 */
#include "text/textdatabase.h"

#include "core/exception.h"
#include "files/discfile.h"
#include "log/logstream.h"
#include "platform/systeminterface.h"
#include "text/csvtable.h"
#include "text/localisedtext.h"

#include <algorithm>
#include <atomic>
#include <string_view>

namespace
{
// The position of a name is its language index, so the order has to match the file columns. A list
// shorter than LANGUAGE_COUNT would leave null pointers at its end.
const char* const LANGUAGE_NAMES[LANGUAGE_COUNT] = {
	"CODE",  "ENGLISH", "FRENCH",    "GERMAN", "POLISH",    "SPANISH", "ITALIAN",
	"SWEDISH", "CZECH", "HUNGARIAN", "DUTCH",  "PORTUGESE", "RUSSIAN", "FINNISH",
};

// Stretches between "$" or byte 128 (either opens, either closes) are not split.
const CString ENCLOSERS("$\x80");
constexpr char VARIANT_SEPARATOR = '~';
constexpr char TAG_MARK = '\xBD';    // byte 189: grammar tags follow
constexpr char WORD_MARK_A = '\x80'; // byte 128
constexpr char TAG_SEPARATOR = '|';

bool IsWordMark(char c)
{
	return c == WORD_MARK_A || c == TAG_MARK;
}

// The row text with each backslash-n made one line break; other backslashes stay.
CString ConvertLineBreaks(const CString& text)
{
	// Works on pairs from the left: two backslashes followed by n give one backslash and a line
	// break, since the first is not followed by n and stays.
	const std::string& bytes = text.GetStdString();
	if (bytes.find('\\') == std::string::npos)
		return text;
	std::string converted;
	converted.reserve(bytes.size());
	for (size_t i = 0; i < bytes.size(); ++i)
	{
		if (bytes[i] == '\\' && i + 1 < bytes.size() && bytes[i + 1] == 'n')
		{
			converted += '\n';
			++i;
		}
		else
			converted += bytes[i];
	}
	return CString(std::move(converted));
}

// Being a local static, the holder is made on the first call, so code running during program start
// can already use it.
std::unique_ptr<CTextDatabase>& InstalledDatabase()
{
	static std::unique_ptr<CTextDatabase> database;
	return database;
}

// Starts at 1, so a holder that begins with 0 counts as out of date until the counter wraps round.
std::atomic<unsigned> g_TextGeneration{1};

void TextsChanged()
{
	// Relaxed order makes only the number itself atomic. It does not make changes to the database
	// visible to another thread.
	g_TextGeneration.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

CString GetLanguageName(int index)
{
	if (index < 0 || index >= LANGUAGE_COUNT)
		return CString();
	return CString(LANGUAGE_NAMES[index]);
}

// Each word sets one feature, so tags combine in any order, and of two tags for the same feature
// the later one wins.
void SGrammar::SetTag(const CString& word)
{
	if (word == "SINGULAR")
		Number = 0;
	else if (word == "PLURAL")
		Number = 1;
	else if (word == "MASCULINE")
		Gender = 0;
	else if (word == "FEMININE")
		Gender = 1;
	else if (word == "NEUTER")
		Gender = 2;
	else if (word == "SUBJECT")
		Case = 0;
	else if (word == "DIRECT_OBJECT")
		Case = 1;
	else if (word == "INDIRECT_OBJECT")
		Case = 2;
}

// For example "PLURAL|FEMININE" gives Number 1 and Gender 1, with Case left at 0. No tag sets
// Language, so the caller fills it in afterwards.
SGrammar ParseGrammarTags(const CString& tags)
{
	SGrammar grammar;
	for (const CString& word : tags.Split(TAG_SEPARATOR))
		grammar.SetTag(word);
	return grammar;
}

// --- Parsing a text into pieces -------------------------------------------------------

namespace
{
// A one-pass state machine over the bytes of a text. An object serves for a single Run, because
// the state is not reset at its end.
class CTextParser
{
public:
	CTextParser(const CString& text, std::vector<std::unique_ptr<CTextPiece>>& pieces)
	    : m_Text(text.GetStdString()), m_Pieces(pieces)
	{
	}

	void Run();

private:
	// Word moves to Tags at "|", and Name to Format at ":"; a closing mark leads back to Plain. A
	// "$" inside a word and a word mark inside a reference are ordinary bytes, so the two
	// constructs do not nest.
	enum class EState { Plain, Word, Tags, Name, Format };

	CString Stretch(size_t end) const { return CString(m_Text.substr(m_Start, end - m_Start)); }
	bool StretchEmpty(size_t end) const { return end == m_Start; }
	void EmitLiteral(size_t end)
	{
		if (!StretchEmpty(end))
			m_Pieces.push_back(std::make_unique<CLiteralPiece>(Stretch(end)));
	}
	void EmitReference(size_t end);
	void Step(size_t& i);

	// A view and not a copy: the text given to the constructor has to outlive the parser.
	std::string_view m_Text;
	std::vector<std::unique_ptr<CTextPiece>>& m_Pieces;
	EState m_State = EState::Plain;
	// First byte of the stretch being read. Each change of state moves it past the mark just seen,
	// which keeps marks out of the pieces.
	size_t m_Start = 0;
	SGrammar m_Grammar;
	CString m_Word;
	// The part before ":" or "#": an argument's name for a format, but the key of another text for
	// an agreement.
	CString m_Name;
	// Set by "#" and cleared when the reference closes. It is separate from the state because "#"
	// may come in Name or in Format.
	bool m_Agreement = false;
};

void CTextParser::Run()
{
	for (size_t i = 0; i < m_Text.size(); ++i)
		Step(i);
	// What is left after the last mark becomes a literal. "Cost $gold" gives the literals "Cost "
	// and "gold", and logs an error because the reference was never closed.
	if (m_Start < m_Text.size())
	{
		CString rest = Stretch(m_Text.size());
		m_Pieces.push_back(std::make_unique<CLiteralPiece>(rest));
		if (m_State != EState::Plain)
			MakeLogStream(__FILE__, __LINE__, LOG_MORVANDELL_ERROR) << "TEXT ERROR: " << rest;
	}
}

// The closing "$" of a name or format: an agreement piece after "#", else the argument.
void CTextParser::EmitReference(size_t end)
{
	// An empty stretch makes no piece, so "$$" renders nothing. The check also guarantees that the
	// byte at m_Start can be read below.
	if (!StretchEmpty(end))
	{
		// Tested before the state, since an agreement can close in Name as well as in Format.
		if (m_Agreement)
			m_Pieces.push_back(std::make_unique<CAgreementPiece>(m_Name, Stretch(end)));
		else if (m_State == EState::Name)
			m_Pieces.push_back(std::make_unique<CArgumentPiece>(Stretch(end)));
		else if (m_Text[m_Start] == '%')
			m_Pieces.push_back(std::make_unique<CFormattedArgumentPiece>(m_Name, Stretch(end)));
		else
			m_Pieces.push_back(std::make_unique<CLiteralPiece>("UNKNOWN TEXT FORMAT"));
	}
	m_Agreement = false;
}

// Handles one byte; the index is a reference so that an escape can skip the byte after it. "Pay
// $gold:%d$ now" emits the literal "Pay " at the first "$", stores "gold" at ":", emits the
// formatted argument at the second "$", and leaves " now" to Run.
void CTextParser::Step(size_t& i)
{
	char c = m_Text[i];
	size_t next = i + 1;
	switch (m_State)
	{
	case EState::Plain:
		if (c == '\\')
			++i; // the escaped byte stays in the stretch unexamined
		else if (c == '$' || IsWordMark(c))
		{
			EmitLiteral(i);
			m_Start = next;
			m_State = c == '$' ? EState::Name : EState::Word;
		}
		break;
	case EState::Word:
		if (c == TAG_SEPARATOR)
		{
			if (!StretchEmpty(i))
				m_Word = Stretch(i);
			m_Start = next;
			m_State = EState::Tags;
		}
		else if (IsWordMark(c))
		{
			if (!StretchEmpty(i))
				m_Pieces.push_back(std::make_unique<CGrammarWordPiece>(Stretch(i), m_Grammar));
			// Tags belong to one word only; without this reset the next word would inherit them.
			m_Grammar = SGrammar();
			m_Start = next;
			m_State = EState::Plain;
		}
		break;
	case EState::Tags:
		if (c == TAG_SEPARATOR)
		{
			if (!StretchEmpty(i))
				m_Grammar.SetTag(Stretch(i));
			m_Start = next;
		}
		else if (IsWordMark(c))
		{
			// A word closed right after "|" is dropped.
			if (!StretchEmpty(i))
			{
				m_Grammar.SetTag(Stretch(i));
				m_Pieces.push_back(std::make_unique<CGrammarWordPiece>(m_Word, m_Grammar));
			}
			m_Grammar = SGrammar();
			m_Start = next;
			m_State = EState::Plain;
		}
		break;
	case EState::Name:
		// After "#" a colon is just part of the argument's name.
		if (c == ':' && !m_Agreement)
		{
			m_Name = Stretch(i);
			m_Start = next;
			m_State = EState::Format;
		}
		else if (c == '#')
		{
			m_Name = Stretch(i);
			m_Agreement = true;
			m_Start = next;
		}
		else if (c == '$')
		{
			EmitReference(i);
			m_Start = next;
			m_State = EState::Plain;
		}
		break;
	case EState::Format:
		if (c == '#')
		{
			// m_Name still holds the part before ":", so "$a:%d#b$" becomes an agreement of key
			// "a" with argument "b".
			m_Agreement = true; // the format so far is dropped
			m_Start = next;
		}
		else if (c == '$')
		{
			EmitReference(i);
			m_Start = next;
			m_State = EState::Plain;
		}
		break;
	}
}
} // namespace

// --- Pieces ---------------------------------------------------------------------------

CTextPiece::~CTextPiece() = default;

std::unique_ptr<CTextPiece> CLiteralPiece::Clone() const
{
	return std::make_unique<CLiteralPiece>(*this);
}

void CLiteralPiece::Render(CTextDatabase&, const CTextArguments&, SGrammar, int, CString& out) const
{
	out += m_Text;
}

std::unique_ptr<CTextPiece> CGrammarWordPiece::Clone() const
{
	return std::make_unique<CGrammarWordPiece>(*this);
}

void CGrammarWordPiece::Render(CTextDatabase&, const CTextArguments&, SGrammar, int, CString& out) const
{
	// The word is written the same whatever grammar is wanted. Its own tags are only reported,
	// through GetGrammar.
	out += m_Word;
}

namespace
{
// Puts the missing name into the displayed text, for example "NO_TEXT_FOR_KEY gold", so the rest
// of the text still renders.
void RenderMissingArgument(const CString& name, CString& out)
{
	MakeLogStream(__FILE__, __LINE__, LOG_KERNEL_DEBUG) << "Failed to find text key " << name;
	out += "NO_TEXT_FOR_KEY ";
	out += name;
}
} // namespace

std::unique_ptr<CTextPiece> CArgumentPiece::Clone() const
{
	return std::make_unique<CArgumentPiece>(*this);
}

void CArgumentPiece::Render(CTextDatabase&, const CTextArguments& arguments, SGrammar grammar, int,
                            CString& out) const
{
	const CTextArgument* argument = arguments.Find(m_Name);
	if (argument)
		out += argument->GetText(grammar);
	else
		RenderMissingArgument(m_Name, out);
}

std::unique_ptr<CTextPiece> CFormattedArgumentPiece::Clone() const
{
	return std::make_unique<CFormattedArgumentPiece>(*this);
}

void CFormattedArgumentPiece::Render(CTextDatabase&, const CTextArguments& arguments, SGrammar grammar, int,
                                     CString& out) const
{
	const CTextArgument* argument = arguments.Find(m_Name);
	if (!argument)
	{
		RenderMissingArgument(m_Name, out);
		return;
	}
	// Only the second byte decides how the argument is read. "%5d" has '5' there and so renders as
	// "Unknown format: %5d".
	char kind = m_Format.GetLength() > 1 ? m_Format.GetAt(1) : '\0';
	if (kind == 'd')
		out += FormatTextValue(m_Format, argument->GetInt());
	else if (kind == 's')
		out += FormatTextValue(m_Format, argument->GetText(grammar));
	else
	{
		out += "Unknown format: ";
		out += m_Format;
	}
}

std::unique_ptr<CTextPiece> CAgreementPiece::Clone() const
{
	return std::make_unique<CAgreementPiece>(*this);
}

void CAgreementPiece::Render(CTextDatabase& database, const CTextArguments& arguments, SGrammar grammar,
                             int depth, CString& out) const
{
	// The depth grows by one with each nested text. If key "k" has the text "x$k#a$", rendering it
	// from depth 0 writes "x" at depths 0 to 16, 17 times, and then stops.
	if (depth >= MAX_DEPTH)
		return;
	// Rendering can therefore add an entry to the database. A key that is not there gets one
	// without variants, which renders as the empty default text.
	CTextEntry& entry = database.FindOrCreateEntry(m_Key);
	// An argument that is missing agrees as the neutral grammar.
	const CTextArgument* argument = arguments.Find(m_Argument);
	SGrammar agreeing = argument ? argument->GetGrammar(grammar) : SGrammar();
	// Number, case and gender come from the argument, but the language has to stay that of the
	// text being rendered.
	agreeing.Language = grammar.Language;
	entry.SelectVariant(agreeing).Render(arguments, agreeing, out, depth + 1);
}

// --- Parsed texts, entries ------------------------------------------------------------

CParsedText::CParsedText(CTextDatabase& database, const CString& text) : m_pDatabase(&database)
{
	// The database is only stored at this point, not used, which lets the database's own
	// constructor pass itself while it is still being built.
	Parse(text);
}

CParsedText::CParsedText(const CParsedText& other) : m_pDatabase(other.m_pDatabase)
{
	m_Pieces.reserve(other.m_Pieces.size());
	for (const auto& piece : other.m_Pieces)
		m_Pieces.push_back(piece->Clone());
}

CParsedText& CParsedText::operator=(const CParsedText& other)
{
	// The copy is made in full before it is moved in, so a failure while cloning leaves this text
	// as it was.
	if (this != &other)
		*this = CParsedText(other);
	return *this;
}

CParsedText::~CParsedText() = default;

void CParsedText::Parse(const CString& text)
{
	CTextParser(text, m_Pieces).Run();
}

void CParsedText::Render(const CTextArguments& arguments, SGrammar grammar, CString& out, int depth) const
{
	for (const auto& piece : m_Pieces)
		piece->Render(*m_pDatabase, arguments, grammar, depth, out);
}

void CTextEntry::AddFirstVariantOfNewEntry(const CString& text, SGrammar grammar)
{
	m_Variants.push_back(std::make_unique<CTextVariant>(grammar, CParsedText(*m_pDatabase, text)));
}

void CTextEntry::AddVariant(const CString& text, SGrammar grammar)
{
	// The generation changes only after the variant is in place, because texts already made from
	// this entry may now choose differently.
	AddFirstVariantOfNewEntry(text, grammar);
	TextsChanged();
}

namespace
{
// The weights rank the features: number (100) outweighs case and gender together (12), and
// variants of another known language reach at most 112, below the 999 of a neutral language.
// Wanting a plural masculine subject, a plural feminine subject in the right language scores 1110
// and a singular masculine one 1012, so the plural wins.
int ScoreVariant(SGrammar variant, SGrammar wanted)
{
	int score = 0;
	if (variant.Language == 0 || wanted.Language == 0)
		score += 999;
	if (variant.Language == wanted.Language)
		score += 1000;
	if (variant.Number == wanted.Number)
		score += 100;
	if (variant.Case == wanted.Case)
		score += 10;
	if (variant.Gender == wanted.Gender)
		score += 2;
	return score;
}
} // namespace

const CParsedText& CTextEntry::SelectVariant(SGrammar wanted) const
{
	if (m_Variants.empty())
		return m_pDatabase->GetDefaultText();
	const CTextVariant* choice = m_Variants.front().get();
	if (m_Variants.size() > 1)
	{
		int best = 0;
		for (const auto& variant : m_Variants)
		{
			int score = ScoreVariant(variant->grammar, wanted);
			// Strictly greater, so among equal scores the variant added first is kept. A lone
			// variant is used without scoring, whatever its grammar.
			if (score > best)
			{
				best = score;
				choice = variant.get();
			}
		}
	}
	return choice->text;
}

// --- The database ---------------------------------------------------------------------

CTextDatabase::CTextDatabase()
    : m_pDefaultText(std::make_unique<CParsedText>(*this, CString())),
      m_pEmptyKeyEntry(std::make_unique<CTextEntry>(*this))
{
}

CTextDatabase::CTextDatabase(const CCsvTable& table, int language) : CTextDatabase()
{
	MakeLogStream(__FILE__, __LINE__, LOG_TEXT_WARNINGS)
	    << "Text-log for language: " << GetLanguageName(language) << "\n\n";
	for (int row = 0; row < table.GetRowCount(); ++row)
		AddRow(table.GetCell(0, row), table.GetCell(1, row), language);
	MakeLogStream(__FILE__, __LINE__, LOG_TEXT_WARNINGS) << "\n\n" << std::string(59, '*') << "\n\n\n";
}

CTextDatabase::~CTextDatabase() = default;

void CTextDatabase::AddRow(const CString& key, const CString& text, int language)
{
	if (!key.IsEmpty() && key.GetAt(0) == '#')
		return;
	// The entry is made even when the text turns out empty. AddMissingTexts depends on this, as it
	// fills only keys that already have an entry.
	CTextEntry& entry = FindOrCreateEntry(key);
	// The first row with a text wins. A row with an empty text adds no variant, so a later row can
	// still define the key.
	for (int i = 0; i < entry.GetVariantCount(); ++i)
	{
		if (entry.GetVariant(i).grammar.Language > 0)
		{
			MakeLogStream(__FILE__, __LINE__, LOG_TEXT_WARNINGS) << "Duplicate text-key \"" << key << "\".\n";
			return;
		}
	}
	CString converted = ConvertLineBreaks(text);
	if (converted.IsEmpty())
		MakeLogStream(__FILE__, __LINE__, LOG_TEXT_WARNINGS) << "Empty key \"" << key << "\" found.\n";
	else
		AddTexts(entry, converted, language);
}

void CTextDatabase::AddMissingTexts(const CCsvTable& table, int language)
{
	for (int row = 0; row < table.GetRowCount(); ++row)
	{
		const CString& key = table.GetCell(0, row);
		if (key.IsEmpty() || key.GetAt(0) == '#')
			continue;
		CTextEntry* entry = FindEntry(key);
		// Once a row has filled the entry, its variant count makes later rows for the same key
		// skip it.
		if (entry == nullptr || entry->GetVariantCount() > 0)
			continue;
		const CString converted = ConvertLineBreaks(table.GetCell(1, row));
		if (!converted.IsEmpty())
			AddTexts(*entry, converted, language);
	}
}

CTextEntry* CTextDatabase::FindEntry(const CString& key) const
{
	if (key.IsEmpty())
		return nullptr;
	for (SRecord* record = m_Buckets[key.GetHash() % BUCKET_COUNT]; record; record = record->next)
		if (record->key == key)
			return &record->entry;
	return nullptr;
}

bool CTextDatabase::HasKey(const CString& key) const
{
	return FindEntry(key) != nullptr;
}

CTextEntry& CTextDatabase::FindOrCreateEntry(const CString& key)
{
	if (key.IsEmpty())
		return *m_pEmptyKeyEntry;
	if (CTextEntry* entry = FindEntry(key))
		return *entry;
	// Buckets and callers keep pointers into the records, so the container must not move them as
	// it grows; a vector would break every chain.
	SRecord& record = m_Records.emplace_back(key, *this);
	SRecord*& head = m_Buckets[key.GetHash() % BUCKET_COUNT];
	record.next = head;
	head = &record;
	return record.entry;
}

void CTextDatabase::AddTexts(CTextEntry& entry, const CString& cell, int language)
{
	if (cell.IsEmpty())
		return;
	// Most cells hold neither a variant separator nor a tag mark, inside references or
	// out: such a cell is its one variant whole, with no grammar tags, which is what the
	// split below would give after two walks over it.
	if (cell.FindChar(VARIANT_SEPARATOR) < 0 && cell.FindChar(TAG_MARK) < 0)
	{
		SGrammar grammar;
		grammar.Language = language;
		entry.AddVariant(cell, grammar);
		return;
	}
	// A separator inside a reference or a marked word does not split. "horse~horses" with byte 189
	// and "PLURAL" after it gives "horse" with neutral grammar and "horses" with Number 1.
	for (const CString& variant : cell.SplitOutside(VARIANT_SEPARATOR, ENCLOSERS, ENCLOSERS))
	{
		int tags = variant.FindOutside(TAG_MARK, 0, ENCLOSERS, ENCLOSERS);
		SGrammar grammar;
		CString text = variant;
		if (tags >= 0)
		{
			text = variant.Mid(0, tags);
			grammar = ParseGrammarTags(variant.Mid(tags + 1, variant.GetLength()));
		}
		// Must follow the tag parsing, which replaces the whole grammar and would set the language
		// back to 0.
		grammar.Language = language;
		entry.AddVariant(text, grammar);
	}
}

CTextDatabase& GetTextDatabase()
{
	std::unique_ptr<CTextDatabase>& database = InstalledDatabase();
	if (!database)
		database = std::make_unique<CTextDatabase>();
	return *database;
}

void SetTextDatabase(CTextDatabase* database)
{
	std::unique_ptr<CTextDatabase>& installed = InstalledDatabase();
	// Resetting the holder to the pointer it already owns would delete the database and keep a
	// dangling pointer.
	if (installed.get() == database)
		return;
	installed.reset(database);
	TextsChanged();
}

unsigned GetTextDatabaseGeneration()
{
	return g_TextGeneration.load(std::memory_order_relaxed);
}

void CreateTextDatabase(const CString& joinedText, int language)
{
	MakeLogStream(__FILE__, __LINE__, LOG_KERNEL_RELEASE) << "Create table";
	CCsvTable table(joinedText, language);
	MakeLogStream(__FILE__, __LINE__, LOG_KERNEL_RELEASE) << "Create text database";
	// Filled completely before it is installed, so GetTextDatabase keeps returning the former
	// database in the meantime.
	auto* database = new CTextDatabase(table, language);
	// A text not yet translated into the language is shown in English, not as nothing. A
	// later row of the language (a translation in a mod's file) still wins over it.
	if (language != LANGUAGE_ENGLISH)
		database->AddMissingTexts(CCsvTable(joinedText, LANGUAGE_ENGLISH), language);
	SetTextDatabase(database);
}

namespace
{
// The csv files of a folder in a fixed order: without regard to case, then byte for byte.
std::vector<CString> ListLocalisationFiles(const CString& folder)
{
	std::vector<CString> names;
	for (const CString& name : GetSystemInterface()->ListFiles(folder, ".csv", false))
		names.push_back(name);
	std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) {
		// The second comparison orders names that differ only in case; without it their order
		// after sorting would be unspecified.
		int order = a.CompareNoCase(b);
		return order != 0 ? order < 0 : a < b;
	});
	return names;
}

void AppendFile(const CString& path, std::string& joined)
{
	// A file that throws is logged and left out, and joining goes on with the others. One that is
	// empty or cannot be read in full is skipped without a message.
	try
	{
		CDiscFile file(path, CFile::MODE_BINARY, false);
		CBlob bytes;
		if (!file.ReadAll(bytes) || bytes.IsEmpty())
			return;
		joined.append(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize());
		if (joined.back() != '\n')
			joined += '\n';
	}
	catch (const CFileException& exception)
	{
		MakeLogStream(__FILE__, __LINE__, LOG_MORVANDELL_ERROR) << exception.GetMessage();
	}
}
} // namespace

CString JoinLocalisationFiles(const CString& gameFolder, const CString& modFolder, int mode)
{
	std::vector<CString> gameFiles;
	std::vector<CString> modFiles;
	if (mode != LOCALISATION_MOD_REPLACES)
		gameFiles = ListLocalisationFiles(gameFolder);
	if (mode == LOCALISATION_MOD_REPLACES || mode == LOCALISATION_MOD_EXTENDS)
		modFiles = ListLocalisationFiles(modFolder);

	std::string joined;
	// Game files come first and the first text of a key wins, so a mod changes an existing text by
	// supplying a file of the same name, not by repeating the key in a new file.
	for (const CString& name : gameFiles)
		if (std::find(modFiles.begin(), modFiles.end(), name) == modFiles.end())
			AppendFile(gameFolder + "/" + name, joined);
	for (const CString& name : modFiles)
		AppendFile(modFolder + "/" + name, joined);
	return CString(std::move(joined));
}
