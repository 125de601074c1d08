#pragma once
// Effects on the scope country's politics: party organisation and popularity, its
// ministers (a government position's name as the key replaces that minister), a
// government in exile, and its AI's strategy. Factions and ideologies are read by the
// value and block kinds (valueeffects.h, blockeffects.h); the politics effects of those
// kinds run here too (politicseffects.cpp). Each acts on the scope country.

#include "effects/blockeffects.h"
#include "effects/valueeffects.h"

class CGovernmentPosition;

class COrganisationEffect : public CValueEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

class CPopularityEffect : public CValueEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

class CRemoveMinisterEffect : public CIntEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

class CFixedAIStrategyEffect : public CBoolEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
};

class CFormGovernmentInExileAction : public CBoolEffect
{
public:
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;
};

// A government position's name as the key; the value names the new minister.
class CReplaceMinisterEffect : public CIntEffect
{
public:
	explicit CReplaceMinisterEffect(const CGovernmentPosition* position) : m_pPosition(position) {}
	const CGovernmentPosition* GetPosition() const { return m_pPosition; }
	int Execute(CEventScope& scope, int flag) const override;
	CString GetOwnText(const CEventScope& scope, CString prefix, int pass) const override;

protected:
	const CGovernmentPosition* m_pPosition;
};
