#pragma once
// FirstDifference: the first line where two texts part, with its number, for a failure that
// names it; empty only when they are equal.

#include <sstream>
#include <string>

inline std::string FirstDifference(const std::string& a, const std::string& b)
{
	if (a == b)
		return std::string();
	std::istringstream left(a);
	std::istringstream right(b);
	std::string one;
	std::string two;
	for (int line = 1;; ++line)
	{
		const bool more = static_cast<bool>(std::getline(left, one));
		const bool moreToo = static_cast<bool>(std::getline(right, two));
		if (!more && !moreToo)
			return "line " + std::to_string(line) + ": one text ends in a line break, the other does not";
		if (!more || !moreToo || one != two)
			return "line " + std::to_string(line) + ": '" + one + "' / '" + two + "'";
	}
}
