#pragma once
// CEffectHandler: owns every shader effect of the program. Objects ask once for an
// effect by a name of their choosing and a file, keep the id (1-based; 0 is none),
// and fetch the effect by id when they draw. One name is compiled once. A failed
// compile still gets its id, with no effect behind it; callers check for null.

#include "core/string.h"

#include <map>
#include <vector>

class CDevice;
class CEffect;
class CEffectPool;

class CEffectHandler
{
public:
	CEffectHandler() = default;
	~CEffectHandler();
	CEffectHandler(const CEffectHandler&) = delete;
	CEffectHandler& operator=(const CEffectHandler&) = delete;

	// Effects are made with this pool (not owned; may be null).
	void SetPool(CEffectPool* pool) { m_pPool = pool; }
	int LoadEffect(const CString& fileName, const CString& effectName, CDevice* device);
	// Null for 0 and for any id this handler did not return.
	CEffect* GetEffect(int id) const;
	CEffect* GetEffectByName(const CString& name);
	bool ReloadEffect(const CString& name, CDevice* device);
	CString GetEffectName(int position) const;
	std::vector<CEffect*> GetEffects() const { return m_Effects; }
	int GetEffectCount() const { return m_EffectCount; }
	void OnLostDevice();
	void OnResetDevice();
	CEffect* CompileEffect(const CString& fileName, CDevice* device);

private:
	std::vector<CEffect*> m_Effects;
	std::vector<CString> m_EffectNames;
	std::vector<CString> m_EffectFiles;
	std::map<CString, int> m_Ids;
	int m_EffectCount = 0;
	CEffectPool* m_pPool = nullptr;
};
