#pragma once
// Effects on the scope country's politics: party organisation and popularity, its
// ministers (a government position's name as the key replaces that minister), a
// government in exile, and its AI's strategy. Factions and ideologies are read by the
// value and block kinds. Carrying them out joins with the politics effects; until then
// running one changes nothing.

#include "effects/blockeffects.h"
#include "effects/valueeffects.h"

class CGovernmentPosition;

class COrganisationEffect : public CValueEffect
{
};

class CPopularityEffect : public CValueEffect
{
};

class CRemoveMinisterEffect : public CIntEffect
{
};

class CFixedAIStrategyEffect : public CBoolEffect
{
};

class CFormGovernmentInExileAction : public CBoolEffect
{
};

// A government position's name as the key; the value names the new minister.
class CReplaceMinisterEffect : public CIntEffect
{
public:
	explicit CReplaceMinisterEffect(const CGovernmentPosition* position) : m_pPosition(position) {}
	const CGovernmentPosition* GetPosition() const { return m_pPosition; }

protected:
	const CGovernmentPosition* m_pPosition;
};
