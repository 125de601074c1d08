#pragma once
// The two tests of one country sharing a theoretical field of knowledge with another.
// Both fail for no field, a practical field, or a target that owns no province. A new
// share needs the sharer's own level above the level the target works with now (its own,
// or the level of the country it already takes the field from); a share goes on while
// the sharer owns provinces and its own level stays above the target's own.

class CCountry;
class CTechnologyCategory;

bool CanShareTechnology(const CTechnologyCategory* category, const CCountry& actor, const CCountry& target);
bool CanKeepSharingTechnology(const CTechnologyCategory* category, const CCountry& actor, const CCountry& target);
