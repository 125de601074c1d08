#pragma once
// An AI strategy of a country, as far as countries need it until the AI subsystem is
// built: it knows its country and keeps its block as read.

#include "country/countrytag.h"
#include "files/opaqueblock.h"

class CAIStrategy : public COpaqueBlock
{
public:
	void SetTag(const CCountryTag& tag) { m_Tag = tag; }
	const CCountryTag& GetTag() const { return m_Tag; }
	void Reset() { Clear(); }

private:
	CCountryTag m_Tag;
};
