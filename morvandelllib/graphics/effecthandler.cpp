/*
 * Compiles effects and keeps them in parallel lists of effect, name and file, where id n sits at
 * index n - 1, with a map from name to id. Slots are only appended until the destructor, so an id
 * stays valid across a reload, which compiles the stored file again and swaps the effect in its
 * slot.
 */
#include "graphics/effecthandler.h"

#include "graphics/effect.h"
#include "log/logstream.h"

CEffectHandler::~CEffectHandler()
{
	for (CEffect*& effect : m_Effects)
		SafeRelease(effect);
	m_Effects.clear();
	m_EffectNames.clear();
	m_EffectFiles.clear();
	m_Ids.clear();
}

CEffect* CEffectHandler::CompileEffect(const CString& fileName, CDevice* device)
{
	CEffect* effect = nullptr;
	CString messages;
	const HRESULT result = D3DXCreateEffectFromFile(device, fileName, m_pPool, &effect, &messages);
	if (Failed(result))
	{
		if (result == D3DERR_NOTFOUND)
			LOG_STREAM(LOG_MORVANDELL_ERROR) << "D3DXCreateEffectFromFile failed for file: " << fileName
			                                 << ". Couldn't open file.\n";
		else
			LOG_STREAM(LOG_MORVANDELL_ERROR) << "D3DXCreateEffectFromFile failed for file: " << fileName
			                                 << " with error: " << messages << "\n";
		return nullptr;
	}
	return effect;
}

int CEffectHandler::LoadEffect(const CString& fileName, const CString& effectName, CDevice* device)
{
	const auto found = m_Ids.find(effectName);
	// An id of 0 means not loaded: GetEffectByName leaves such an entry when asked for an unknown
	// name.
	if (found != m_Ids.end() && found->second != 0)
		return found->second;
	// A null from a failed compile is stored too, which keeps the lists in step and stops later
	// calls from compiling that name again.
	m_Effects.push_back(CompileEffect(fileName, device));
	++m_EffectCount;
	m_Ids[effectName] = m_EffectCount;
	m_EffectNames.push_back(effectName);
	m_EffectFiles.push_back(fileName);
	return m_EffectCount;
}

CEffect* CEffectHandler::GetEffect(int id) const
{
	if (id <= 0 || id > m_EffectCount)
		return nullptr;
	return m_Effects[static_cast<size_t>(id - 1)];
}

CEffect* CEffectHandler::GetEffectByName(const CString& name)
{
	return GetEffect(m_Ids[name]);
}

bool CEffectHandler::ReloadEffect(const CString& name, CDevice* device)
{
	const auto found = m_Ids.find(name);
	if (found == m_Ids.end() || found->second == 0)
		return false;
	const size_t index = static_cast<size_t>(found->second - 1);
	// Compiled before the old effect is released, so a file that fails leaves the old one in use.
	CEffect* effect = CompileEffect(m_EffectFiles[index], device);
	if (!effect)
		return false;
	SafeRelease(m_Effects[index]);
	m_Effects[index] = effect;
	return true;
}

CString CEffectHandler::GetEffectName(int position) const
{
	// Positions count from 0, unlike ids: position 0 names the effect with id 1.
	if (position < 0 || position >= m_EffectCount)
		return "Effect doesn't exist";
	return m_EffectNames[static_cast<size_t>(position)];
}

void CEffectHandler::OnLostDevice()
{
	for (CEffect* effect : m_Effects)
		if (effect)
			effect->OnLostDevice();
}

void CEffectHandler::OnResetDevice()
{
	for (CEffect* effect : m_Effects)
		if (effect)
			effect->OnResetDevice();
}
