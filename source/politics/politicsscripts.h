#pragma once
// The script blocks that laws, occupation policies, rebel types and victory conditions read
// from their files: conditions (CAndTrigger), mean times to happen (CMeanTimeToHappen) and
// effects (CScriptEffect). The scripts stand above the politics, so the politics hold their
// blocks by owned pointer, and the scripts make, read, evaluate and destroy them
// (effects/politicsscripts.cpp).

#include <memory>

class CAndTrigger;
class CCountryTag;
class CMeanTimeToHappen;
class CReader;
class CScriptEffect;

struct CPoliticsScriptDeleter
{
	void operator()(CAndTrigger* block) const;
	void operator()(CMeanTimeToHappen* block) const;
	void operator()(CScriptEffect* block) const;
};

template <class T>
using TPoliticsScript = std::unique_ptr<T, CPoliticsScriptDeleter>;

// An empty block of each kind: a condition that holds, no mean time, no effect.
TPoliticsScript<CAndTrigger> MakePoliticsCondition();
TPoliticsScript<CMeanTimeToHappen> MakePoliticsMeanTime();
TPoliticsScript<CScriptEffect> MakePoliticsEffect();

// Reads the block that stands at the reader's value.
void ReadPoliticsScript(CReader& reader, CAndTrigger& block);
void ReadPoliticsScript(CReader& reader, CMeanTimeToHappen& block);
void ReadPoliticsScript(CReader& reader, CScriptEffect& block);

// Whether the condition holds in a scope of the country alone.
bool HoldsForCountry(const CAndTrigger& condition, const CCountryTag& country);
