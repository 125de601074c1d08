#pragma once
// A convoy, as far as countries need it until the economy subsystem is built: it
// knows its owner and keeps its block as read.

#include "country/countrytag.h"
#include "files/opaqueblock.h"

class CConvoy : public COpaqueBlock
{
public:
	explicit CConvoy(const CCountryTag& owner) : m_Owner(owner) {}
	const CCountryTag& GetOwner() const { return m_Owner; }

private:
	CCountryTag m_Owner;
};
