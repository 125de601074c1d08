#pragma once
// The trigger factory: turns one statement of a condition block into a child node.
// The key is looked up in the keyword table of conditions first ("and", "or", "not",
// "tag", "always", "province_id", the "any_" sets and the catalogue of leaf
// conditions); a key outside the table is tried as a name, in this order: government
// position, building, ideology, technology, region of the map, sub-unit type, law
// group, and last as a context key (a country tag, a province id, "owner",
// "controller", "from", "ally", "this", "capital_scope", "sea_zone", "local_enemy",
// "overlord"). What fits nowhere is reported on the error log as
//
//     Unknown trigger-type <key> in <file>
//
// and its value, a braced block included, is skipped whole, so the statements after
// it stay in their own block. Leaf conditions whose classes this build does not have
// yet are reported the same way.

class CReader;
class CTrigger;

// Reads the reader's current statement (key id given) as a child of parent.
void ReadTriggerStatement(CTrigger& parent, CReader& reader, int key);

// The keyword table of conditions: its size, and whether a text is in it (without
// regard to case).
int GetTriggerKeywordCount();
bool IsTriggerKeyword(const char* text);
// Whether this build makes a node for the table's key (false for leaves still to come).
bool IsTriggerKeywordBuilt(const char* text);
