#pragma once
// The built-in keyword a reader's current statement key stands for, so that a loader
// tests many built-in keywords with one look-up instead of one CReader::IsKey a text:
// IsKey(key, T) for the text T of a built-in keyword (11, 21 and up, below the run-time
// ones, not 399) is true just where this answers T's id. key is the statement key's id
// (the one ReadToken is given); 0 when the key is none of those keywords.

class CReader;

int GetBuiltInKey(const CReader& reader, int key);
