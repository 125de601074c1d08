#include "effects/activemission.h"

#include "country/country.h"
#include "defs/directorysettings.h"
#include "defs/settings.h"
#include "effects/eventscope.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "files/token.h"
#include "gamestate/kyvapplication.h"
#include "log/logstream.h"
#include "text/localisedtext.h"

#include <algorithm>

namespace
{
// A scope whose country is the tag: the THIS of the mission's conditions.
bool Holds(const CAndTrigger& condition, const CCountryTag& country)
{
	CEventScope scope(0);
	scope._Country = country;
	return condition.Evaluate(scope);
}

// The statement's key is the word (keywords or not, compared by their text).
bool IsWord(const CReader& reader, const char* word)
{
	return reader.GetKey().GetString().EqualsNoCase(word);
}

void ReportErrors(CReader& reader)
{
	if (!reader.IsOk())
		LOG_STREAM(LOG_ERROR) << "Error: \"" << reader.GetErrorText() << "\" in file: \"" << reader.GetFileName() << "\".\n";
	reader.ClearErrors();
}
} // namespace

void CMission::ReadToken(CReader& reader, int key)
{
	if (IsWord(reader, "allow"))
		reader.ReadObject(m_Allow);
	else if (IsWord(reader, "success"))
		reader.ReadObject(m_Success);
	else if (IsWord(reader, "abort"))
	{
		reader.ReadObject(m_Abort);
		m_HasAbort = true;
	}
	else if (IsWord(reader, "effect"))
		ReadEffects(reader);
	else
		CPersistent::ReadToken(reader, key);
}

void CMission::ReadEffects(CReader& reader)
{
	// The effect block's statements, each "name = amount"; an unknown name is reported.
	class CEffectBlock : public CPersistent
	{
	public:
		explicit CEffectBlock(std::vector<SEffect>& effects) : m_Effects(effects) {}
		void ReadToken(CReader& inner, int key) override
		{
			static const char* const names[] = {"national_unity", "neutrality", "manpower", "dissent"};
			for (const char* name : names)
				if (IsWord(inner, name))
				{
					SEffect effect{CString(name), CFixedPoint()};
					if (inner.ReadFixedPoint(effect.m_Amount))
						m_Effects.push_back(effect);
					return;
				}
			CPersistent::ReadToken(inner, key);
		}

	private:
		std::vector<SEffect>& m_Effects;
	};
	CEffectBlock block(m_Effects);
	reader.ReadObject(block);
}

CMissionDataBase& CMissionDataBase::GetInstance()
{
	static CMissionDataBase instance;
	return instance;
}

void CMissionDataBase::Load(CReader& reader)
{
	while (reader.ReadNext())
	{
		const CString key = reader.GetKey().GetString();
		auto mission = std::make_unique<CMission>(key);
		reader.ReadObject(*mission);
		auto same = std::find_if(m_Missions.begin(), m_Missions.end(),
		                         [&key](const std::unique_ptr<CMission>& entry) { return entry->GetKey() == key; });
		if (same != m_Missions.end())
			*same = std::move(mission);
		else
			m_Missions.push_back(std::move(mission));
	}
	ReportErrors(reader);
}

void CMissionDataBase::LoadFolder()
{
	Clear();
	for (const CString& path : CKyvApplication::CollectDataFiles(FOLDER_MISSIONS, ".txt"))
	{
		CReader reader(new CTextLexer(path), path, true);
		Load(reader);
	}
	LOG_STREAM(LOG_SETUP) << "Missions Initialized (" << GetCount() << ")\n";
}

const CMission* CMissionDataBase::Find(const CString& key) const
{
	for (const std::unique_ptr<CMission>& mission : m_Missions)
		if (mission->GetKey() == key)
			return mission.get();
	return nullptr;
}

const CMission* CActiveMission::GetMission() const
{
	return IsActive() ? CMissionDataBase::GetInstance().Find(GetKey()) : nullptr;
}

CCountryTag CActiveMission::GetScope() const
{
	const SToken* value = FindNamedValue(CString("scope"));
	return value != nullptr ? CCountryDataBase::GetInstance().FindTag(value->m_Text) : CCountryTag();
}

bool CActiveMission::IsFailed() const
{
	const CCountryTag scope = GetScope();
	if (!scope.IsNull())
	{
		const CCountry* country = scope.GetCountry();
		if (country == nullptr || country->GetNumberOfOwnedProvinces() == 0)
			return true;
	}
	const CMission* mission = GetMission();
	return mission != nullptr && mission->HasAbort() && Holds(mission->GetAbort(), scope);
}

bool CActiveMission::IsSuccessful() const
{
	const CMission* mission = GetMission();
	return mission != nullptr && !mission->GetSuccess().IsEmpty() && Holds(mission->GetSuccess(), GetScope());
}

void CActiveMission::ExecuteEffect() const
{
	const CMission* mission = GetMission();
	CCountry* country = GetScope().GetCountry();
	if (mission == nullptr || country == nullptr)
		return;
	for (const CMission::SEffect& effect : mission->GetEffects())
	{
		if (effect.m_Name == "national_unity")
			country->AddNationalUnity(effect.m_Amount);
		else if (effect.m_Name == "neutrality")
			country->AddNeutrality(effect.m_Amount, false);
		else if (effect.m_Name == "manpower")
			country->m_manpower = std::max(CFixedPoint(), country->m_manpower + effect.m_Amount);
		else if (effect.m_Name == "dissent")
			country->SetDissent(std::max(CFixedPoint(), country->GetDissent() + effect.m_Amount));
	}
}

void CActiveMission::ChooseNew(const CCountryTag& country, const CString& excluded)
{
	Clear();
	const CMissionDataBase& missions = CMissionDataBase::GetInstance();
	for (int index = 0; index < missions.GetCount(); ++index)
	{
		const CMission& mission = missions.Get(index);
		if (!excluded.IsEmpty() && mission.GetKey() == excluded)
			continue;
		if (!Holds(mission.GetAllow(), country))
			continue;
		CToken key;
		key.SetString(mission.GetKey());
		SetStatement(GetOrAddKeywordId(CString("key")), key);
		CToken scope;
		scope.SetString(CString(country.GetTag()));
		SetStatement(GetOrAddKeywordId(CString("scope")), scope);
		return;
	}
}

CString CActiveMission::GetScopedText(const char* suffix) const
{
	CLocalisedText text(GetKey() + suffix);
	text.AddStringArgument("COUNTRY", GetScope().GetName());
	return text.Format(CSettings::GetTextSettings());
}

CString CActiveMission::GetTitleText() const
{
	return GetScopedText("_title");
}

CString CActiveMission::GetDescriptionText() const
{
	return GetScopedText("_desc");
}

CString CActiveMission::GetHeaderText() const
{
	return GetScopedText("_header");
}

CString CActiveMission::GetEffectText() const
{
	CString text;
	const CMission* mission = GetMission();
	if (mission == nullptr)
		return text;
	for (const CMission::SEffect& effect : mission->GetEffects())
	{
		if (!text.IsEmpty())
			text += "\n";
		CString upper = effect.m_Name;
		upper.ToUpper();
		text += CLocalisedText(upper).Format(CSettings::GetTextSettings());
		text += effect.m_Amount.GetRaw() > 0 ? " +" : " ";
		text += CString(effect.m_Amount, 3);
	}
	return text;
}
