#pragma once
// CRegion and CContinent: named groups of provinces read from the region and continent
// files, one statement each: a tag and a block of province ids. Regions are found by tag
// (scripts, the AI, the sea passages); continents partition the provinces. Both carry a
// display name and a colour for their map modes, and are themselves lists of ids.

#include "core/color.h"
#include "core/list.h"
#include "core/string.h"
#include "files/persistent.h"

class CRegion : public CPersistent, public CList<int>
{
public:
	explicit CRegion(const CString& tag);
	~CRegion() override;
	CRegion(const CRegion&) = delete;
	CRegion& operator=(const CRegion&) = delete;

	// Province ids up to the closing "}" (consumed). Ids outside the current map's
	// province range are dropped, so that every id of a region names a province.
	void ReadBlock(CReader& reader) override;
	// A blank, then every id followed by a blank.
	void Write(CWriter& writer) const override;

	// The localised tag; without localisation and with provinces, "REGION_NAME" built
	// from the first province's name.
	virtual CString GetName() const;
	const CString& GetTag() const { return m_Tag; }
	CColor GetColor() const { return m_Color; }
	void SetColor(const CColor& color) { m_Color = color; }

private:
	CString m_Tag;
	CString m_Name;
	CColor m_Color;
};

class CContinent : public CPersistent, public CList<int>
{
public:
	explicit CContinent(const CString& tag);
	~CContinent() override;
	CContinent(const CContinent&) = delete;
	CContinent& operator=(const CContinent&) = delete;

	// Province ids up to the closing "}" (consumed), as written.
	void ReadBlock(CReader& reader) override;

	virtual CString GetName() const { return m_Name; }
	virtual CString GetTag() const { return m_Tag; }
	// False only for the tag "lake" exactly.
	bool IsRealContinent() const { return m_Tag != "lake"; }
	CColor GetColor() const { return m_Color; }
	void SetColor(const CColor& color) { m_Color = color; }

private:
	CString m_Tag;
	CString m_Name;
	CColor m_Color;
};
