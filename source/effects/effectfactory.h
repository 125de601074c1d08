#pragma once
// The effect factory: turns one statement of an effect block into a child effect.
//
// The key is looked up, first to last:
//   1. the fixed keywords of the effect language ("capital", "war", "set_country_flag",
//      "random_list" ...), each bound to its class;
//   2. the names of definitions: a government position, a building, an ideology, a
//      technology, a rebel type, a region of the map, a sub-unit type; the first that
//      has the name decides;
//   3. with a block value, a scope to enter ("owner = { ... }", "GER = { ... }",
//      "123 = { ... }").
// Anything else with a single value is logged in the Error category as
// "Unknown effect-type '<key>' in <file>" and dropped. A block under a key that names
// no scope either is read as a scope effect whose target is unknown, which never runs;
// a warning line in the setup log names key and file, so a misspelt keyword is found.
//
// The new child is appended before it reads its value (a single token through
// ReadValue, a block through ReadBlock), and keeps the key's token id as its type.

class CReader;
class CScriptEffect;

void ReadEffectStatement(CScriptEffect& parent, CReader& reader, int key);

// The number of fixed keywords of the effect language.
int GetEffectKeywordCount();
// Whether the text is a fixed keyword of the effect language (without regard to case).
bool IsEffectKeyword(const char* text);
