#pragma once
// The base of the player commands that act for one country: the country's tag, written
// under "country" as its three letters right after the base fields, and read back
// through the country database (an unknown text gives the empty tag). The country is
// what the sender check tests (GetActingCountry).

#include "core/list.h"
#include "country/countrytag.h"
#include "net/command.h"

class CCountry;
class CKyvDate;
class CProvince;
class CReader;

class CCountryCommand : public CCommand
{
public:
	CCountryCommand(int typeId, const CCountryTag& country) : CCommand(typeId, false, 0, 0), m_Country(country) {}

	// The base fields, then "country".
	void Write(CWriter& writer) const override;
	// "country"; any other key goes to the base.
	void ReadToken(CReader& reader, int key) override;
	bool IsKept() const override { return false; }

	const CCountryTag& GetActingCountry() const { return m_Country; }
	const CCountryTag& GetCountryTag() const { return m_Country; }

protected:
	CCountryCommand(const CCountryCommand& other) = default;

	// The country of a tag that names one (not the empty tag), else null.
	CCountry* GetCountry() const;
	// A country names a country of the game, and the sender may act for it.
	bool IsCountryValid() const;

	CCountryTag m_Country;
};

// Whether a province id names a province of the running game (0, "no province", does).
bool IsProvinceIdInRange(int province);

// Helpers the command families share.
// A tag's text read through the country database (an unknown text gives the empty tag);
// when no text can be read the tag is left as it was and the answer is false.
bool ReadCountryTag(CReader& reader, CCountryTag& tag);
// The same, with the empty tag when no text can be read.
CCountryTag ReadCountryTag(CReader& reader);
// The country of a tag that names one (not the empty tag), else null.
CCountry* CountryOfTag(const CCountryTag& tag);
// The running game's country of the tag; null for the empty tag, without a game, or for an
// index beyond the game's country list.
CCountry* FindGameCountry(const CCountryTag& tag);
// The running game's province of the id; null for ids below 1, beyond the table, or
// without a game.
CProvince* FindGameProvince(int id);
// The running game's date; the default date without a game.
CKyvDate GetGameDate();

// Moves the list's entry of a value as the reorder buttons do: direction below -1 to the
// head, -1 before its predecessor, 1 after its successor, above 1 to the tail, 0 not at
// all. The first entry moved up and the last moved down stay where they are.
template <class T>
void MoveListEntry(CList<T>& list, const T& value, int direction)
{
	typename CList<T>::CNode* node = list.Find(value);
	if (node == nullptr || direction == 0)
		return;
	if (direction == -1 || direction == 1)
	{
		typename CList<T>::CNode* neighbour = direction < 0 ? node->GetPrev() : node->GetNext();
		if (neighbour == nullptr)
			return;
		// The node to insert after: the predecessor's predecessor, or the successor.
		typename CList<T>::CNode* after = direction < 0 ? neighbour->GetPrev() : neighbour;
		list.RemoveNode(node);
		list.InsertAfter(after, value);
		return;
	}
	list.RemoveNode(node);
	if (direction < 0)
		list.AddHead(value);
	else
		list.AddTail(value);
}
