#pragma once
// Lists that own the objects they point to.

#include "core/list.h"

#include <utility>

// Empties an owning list and deletes its objects. The list is taken over first, so the
// objects are deleted from a list no one else walks.
template <class T>
void DeleteAll(CList<T*>& list)
{
	CList<T*> taken(std::move(list));
	for (T* value : taken)
		delete value;
}
