#pragma once
// CEventScope: where a scripted condition or effect is asked. It names the scope
// country and province, the FROM side, the THIS scope in which the whole evaluation
// began, and carries its own seeded random generator, so that every draw a script
// makes is the same on every machine. A scope is a small value: made on the stack for
// one evaluation, copied when a condition enters another scope.
//
//     CEventScope scope(0);
//     scope._Country = tag;
//     bool holds = trigger.Evaluate(scope);
//
// A copy keeps the THIS scope of its source (a fresh scope is its own THIS), so "this"
// inside an entered scope still names the scope where the evaluation began. Whoever
// keeps a copy longer than its source points the copy's _pThis at the copy itself.
//
// CScopeTarget: a scope selector made from a statement key ("owner", "controller",
// "from", "ally", "this", "capital_scope", "sea_zone", "local_enemy", "overlord", a
// country tag or a province id); Resolve makes the scope it names from a parent scope.

#include "core/id.h"
#include "core/random.h"
#include "country/countrytag.h"
#include "files/persistent.h"
#include "files/token.h"

#include <cstdint>

class CEventScope : public CPersistent
{
public:
	// The generator seeded with the seed; empty tags, provinces 0; its own THIS; valid.
	explicit CEventScope(int32_t seed);
	// Copies every member, the generator's state and the THIS pointer included.
	CEventScope(const CEventScope& other);
	CEventScope& operator=(const CEventScope& other);
	~CEventScope() override;

	const CCountryTag& GetFromCountry() const { return _FromCountry; }
	int32_t GetFromProvince() const { return _nFromProvince; }
	// The THIS scope's country; when it has none but a province, that province's owner.
	CCountryTag GetThisCountry() const;

	// Seeds the generator again with _nSeed: the holder of a scope read from a file or
	// a command calls it before running anything, so every machine draws alike.
	void ReseedRandom();

	// "country", "province", "from_country", "from_province", "rebel_faction", each only
	// when set, then always "seed". The generator's state, THIS and the flags are not
	// written: a scope read back is its own THIS.
	void Write(CWriter& writer) const override;
	// The keys Write writes; any other key's value is skipped without a report. Reading
	// "seed" does not reseed the generator (see ReseedRandom).
	void ReadToken(CReader& reader, int key) override;

	CSimpleRandom _Random;
	CCountryTag _Country;
	CCountryTag _FromCountry;
	// The rebel faction whose demands are being accepted; 0/0 when none.
	CID _RebelFaction;
	int32_t _nProvince = 0;
	int32_t _nSeed;
	int32_t _nFromProvince = 0;
	// Whole days the date trigger adds to today: the monthly event pass sets the days of
	// the month, so a date condition looks at the coming month. Not written.
	int32_t _nDaysAhead = 0;
	const CEventScope* _pThis;
	bool _bValid = true;
	bool _bUnknownTarget = false;
};

class CScopeTarget
{
public:
	// An integer key names that province; a plain word of three letters that is a
	// country's tag names that country; other keys are kept for Resolve.
	explicit CScopeTarget(const CToken& key);

	// Makes child a copy of parent changed as the key says. "ally" and "local_enemy"
	// draw one number from parent's generator when there is a candidate; without one
	// child is not valid. An unknown key marks child as not valid and unknown.
	void Resolve(CEventScope& child, CEventScope& parent) const;
	// The same for a child that is already a copy of parent (spares the second copy).
	void ResolveCopy(CEventScope& child, CEventScope& parent) const;

	const CToken& GetKey() const { return _Key; }
	int32_t GetProvince() const { return _nProvince; }
	const CCountryTag& GetTag() const { return _Tag; }
	// Whether the key is one Resolve knows (tried on an empty scope).
	bool IsKnown() const;

private:
	CToken _Key;
	int32_t _nProvince = 0;
	CCountryTag _Tag;
};
