#pragma once
// CArray<T>: the engine's growable array, a standard vector with the engine's
// accessors. GetAt and SetAt take 0-based int indices and check them: an index outside
// the array throws a CIndexException (arrays are reachable from scripts, whose
// mistakes must not crash the game). operator[] stays unchecked for inner loops that
// have already bounded their index.

#include "core/exception.h"

#include <vector>

template <class T>
class CArray : public std::vector<T>
{
public:
	using std::vector<T>::vector;

	const T& GetAt(int index) const
	{
		CheckIndex(index);
		return (*this)[static_cast<size_t>(index)];
	}

	T& GetAt(int index)
	{
		CheckIndex(index);
		return (*this)[static_cast<size_t>(index)];
	}

	// Stores the value at the index and answers it.
	const T& SetAt(int index, const T& value)
	{
		CheckIndex(index);
		T& element = (*this)[static_cast<size_t>(index)];
		element = value;
		return element;
	}

	int GetSize() const { return static_cast<int>(this->size()); }

	bool IsValidIndex(int index) const { return index >= 0 && static_cast<size_t>(index) < this->size(); }

private:
	void CheckIndex(int index) const
	{
		if (!IsValidIndex(index))
			ThrowIndexOutOfRange(__LINE__, __FILE__, index, static_cast<long long>(this->size()));
	}
};
