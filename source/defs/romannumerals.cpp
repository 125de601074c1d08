#include "defs/romannumerals.h"

namespace
{
// The value of a numeral character, 0 for any other character.
int NumeralValue(char c)
{
	switch (c)
	{
	case 'I': return 1;
	case 'V': return 5;
	case 'X': return 10;
	case 'L': return 50;
	default: return 0;
	}
}
}  // namespace

bool IsRomanNumeral(const CString& text)
{
	for (int i = 0; i < text.GetLength(); ++i)
		if (NumeralValue(text.GetAt(i)) == 0)
			return false;
	return true;
}

int RomanToInt(const CString& text)
{
	int sum = 0;
	int previous = 0;
	for (int i = 0; i < text.GetLength(); ++i)
	{
		const int value = NumeralValue(text.GetAt(i));
		if (value == 0)
			break;
		// A smaller numeral before a larger one subtracts: it was added once already.
		if (previous != 0 && previous < value)
			sum += value - 2 * previous;
		else
			sum += value;
		previous = value;
	}
	return sum;
}

CString IntToRoman(int n)
{
	CString text;
	while (n > 0)
	{
		if (n >= 50)
		{
			text += 'L';
			n -= 50;
		}
		else if (n >= 40)
		{
			text += "XL";
			n -= 40;
		}
		else if (n >= 10)
		{
			text += 'X';
			n -= 10;
		}
		else if (n == 9)
		{
			text += "IX";
			break;
		}
		else if (n < 5)
		{
			text += 'I';
			if (n == 4)
			{
				text += 'V';
				break;
			}
			n -= 1;
		}
		else
		{
			text += 'V';
			n -= 5;
		}
	}
	return text;
}
