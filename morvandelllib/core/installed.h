#pragma once
// TInstalled: the one object of an interface that a higher layer installs for a lower one
// (an environment that answers the lower layer's questions, hooks that it calls). Until one
// is installed, and after null is installed, the interface's own default object answers, as
// a program without the higher layer would.

template <class T>
class TInstalled
{
public:
	static T& Get()
	{
		static T none;
		return s_pInstalled != nullptr ? *s_pInstalled : none;
	}
	static void Set(T* installed) { s_pInstalled = installed; }

private:
	static inline T* s_pInstalled = nullptr;
};
