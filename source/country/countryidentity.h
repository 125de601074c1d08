#pragma once
// CCountryIdentity: who a country is and how it shows: its tag, its map colours (white
// until its file gives them) and the colour its file gave, the culture of its unit
// models and map objects, the screen controller given to it, the placeholder values of
// its messages, its dated history and the order-of-battle file the history names.

#include "core/color.h"
#include "core/list.h"
#include "core/string.h"
#include "country/countrytag.h"
#include "files/persistent.h"
#include "text/textdatabase.h"

#include <memory>
#include <utility>
#include <vector>

class CGovernment;
class CGraphicalCultureType;
class CKyvIdler;
class CMinister;

struct SMessageToken;
using CMessageTokens = std::vector<SMessageToken>;

// The placeholder values a country gives its messages: (key, text) pairs in the order
// added.
struct SMessageTokenList : public CList<std::pair<CString, CString>>
{
	// Empties the list.
	void Clear() { RemoveAll(); }
};

// A country's message values as last made, with what they were made from: the tag, the
// government, the holder of every government position, the player's text settings and
// the text database's generation. A fill whose sources are all unchanged takes the kept
// lists as they stand, so that a message allocates nothing for them.
struct SCountryTextValues
{
	struct SSources
	{
		CCountryTag tag;
		const CGovernment* government = nullptr;
		int positions = 0;
		// Each position's holder from the second position on, with its number.
		std::vector<std::pair<const CMinister*, unsigned>> ministers;
		SGrammar grammar;
		unsigned textGeneration = 0;

		bool operator==(const SSources&) const = default;
	};

	bool made = false;
	SSources sources;
	// What a fill compares with the sources, kept so that comparing allocates nothing.
	SSources current;
	// COUNTRY, MONARCHTITLE, TITLE and the ministers' entries.
	SMessageTokenList all;
	// The ministers' entries alone.
	SMessageTokenList ministers;
	// All of them as the one list the messages made from them share, made at the first
	// call after they were made (null before).
	std::shared_ptr<const CMessageTokens> shared;
};

class CCountryIdentity
{
public:
	// Back to a new game, the history aside (its hooks empty it): no screen controller
	// and no order-of-battle file.
	void Reset();

	// A country of that tag with its history (owned).
	CCountryIdentity(const CCountryTag& tag, std::unique_ptr<CPersistent> history) : m_Tag(tag), m_History(std::move(history))
	{
		for (CColor& color : m_Colors)
			color = CColor(1.0f, 1.0f, 1.0f, 1.0f);
	}

	const CCountryTag& GetTag() const { return m_Tag; }
	void SetTag(const CCountryTag& tag) { m_Tag = tag; }

	// The map colours 1 to 3 (slots 0 to 2); another slot answers the first, and
	// setting another slot does nothing.
	const CColor& GetColor(int slot) const { return m_Colors[slot >= 0 && slot < 3 ? slot : 0]; }
	void SetColor(int slot, const CColor& color)
	{
		if (slot >= 0 && slot < 3)
			m_Colors[slot] = color;
	}
	// The colour the country file gave ("color"), which becomes the first map colour.
	bool HasColor() const { return m_HasColor; }
	const CColor& GetFileColor() const { return m_FileColor; }
	void SetFileColor(const CColor& color)
	{
		m_FileColor = color;
		m_Colors[0] = color;
		m_HasColor = true;
	}

	// The culture of the unit models and map objects; null until read.
	CGraphicalCultureType* GetGraphicalCulture() const { return m_GraphicalCulture; }
	void SetGraphicalCulture(CGraphicalCultureType* culture) { m_GraphicalCulture = culture; }

	// The screen controller given to the country; commands reach the session through it.
	CKyvIdler* GetIdler() const { return m_Idler; }
	void SetIdler(CKyvIdler* idler) { m_Idler = idler; }

	// The (key, value) pairs of the country's texts for messages, refilled on request.
	SMessageTokenList& GetTextValues() { return m_TextValues; }
	const SMessageTokenList& GetTextValues() const { return m_TextValues; }
	// The message values as last made and what they were made from (CCountry fills them).
	SCountryTextValues& AccessTextValueCache() { return m_TextValueCache; }

	// The country's dated history entries, made and read by the history.
	CPersistent& GetHistory() { return *m_History; }
	const CPersistent& GetHistory() const { return *m_History; }

	// The order-of-battle file the history names; empty for none.
	const CString& GetOOBFile() const { return m_OOBFile; }
	void SetOOBFile(const CString& file) { m_OOBFile = file; }

private:
	CCountryTag m_Tag;
	CColor m_FileColor;
	bool m_HasColor = false;
	CColor m_Colors[3];
	std::unique_ptr<CPersistent> m_History;
	CGraphicalCultureType* m_GraphicalCulture = nullptr;
	CKyvIdler* m_Idler = nullptr;
	SMessageTokenList m_TextValues;
	SCountryTextValues m_TextValueCache;
	CString m_OOBFile;
};
