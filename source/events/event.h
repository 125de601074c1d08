#pragma once
// CEvent: a scripted event of the events folder. It may happen when its trigger holds,
// with a daily chance from its mean time to happen; when it fires its immediate effects
// run at once, and one of its options is chosen, by the player in the event window or
// by the computer by the options' weights.
//
//     country_event = {
//         id = 1001
//         trigger = { tag = GER }
//         mean_time_to_happen = { months = 2 modifier = { factor = 0.5 war = yes } }
//         title = "EVT_1001_NAME"  desc = "EVT_1001_DESC"  picture = "news"
//         immediate = { set_country_flag = crisis }
//         option = { name = "EVT_1001_A" ai_chance = { factor = 80 } set_country_flag = calm }
//         option = { name = "EVT_1001_B" ai_chance = { factor = 20 } }
//     }
//
// The event registers under the identity (40, id) when its "id" is read, so that effects,
// on-actions and commands find it by number (CEvent::Find). Keys it does not know are
// passed over whole, block and all, without a report.
//
// CEventOption: one option (or the immediate block): its name key, its weight for the
// computer ("ai_chance") and every other statement as an effect of its list.

#include "core/id.h"
#include "core/string.h"
#include "effects/scripteffect.h"
#include "triggers/meantimetohappen.h"
#include "triggers/trigger.h"

#include <vector>

class CEventScope;

class CEventOption : public CPersistent
{
public:
	CEventOption();
	~CEventOption() override;
	CEventOption(const CEventOption&) = delete;
	CEventOption& operator=(const CEventOption&) = delete;

	// "name" and "ai_chance"; every other statement goes to the effect list.
	void ReadToken(CReader& reader, int key) override;

	// The computer's weight of the option in the scope: the "ai_chance" block's modified
	// base times its float factor; 1.0 without a block.
	float GetAIChance(CEventScope& scope) const;
	const CString& GetName() const { return m_Name; }
	const CScriptEffect& GetEffect() const { return m_Effect; }
	CScriptEffect& GetEffect() { return m_Effect; }
	const CAIMTTHChance& GetAIChanceBlock() const { return m_AIChance; }

private:
	CAIMTTHChance m_AIChance;
	CScriptEffect m_Effect;
	CString m_Name;
};

class CEvent : public CReferenceObject
{
public:
	static constexpr int32_t ID_TYPE = 40;

	// Unregistered until its "id" is read.
	CEvent();
	// Registered under (40, id) at once.
	explicit CEvent(int32_t id);
	~CEvent() override;
	CEvent(const CEvent&) = delete;
	CEvent& operator=(const CEvent&) = delete;

	// The keys of an event block (above); a second "trigger", "immediate" or
	// "mean_time_to_happen" adds to the first, a second text replaces it.
	void ReadToken(CReader& reader, int key) override;

	// The number the event is known by (its id), 0 when it has none.
	int32_t GetNumber() const { return GetId().GetId(); }

	// Whether the event's trigger holds in the scope.
	bool CheckTrigger(CEventScope& scope) const { return m_Trigger.Evaluate(scope); }
	// The chance that the event happens within the days by its mean time to happen.
	float GetHappenChance(CEventScope& scope, int days) const { return m_MeanTimeToHappen.GetHappenChance(scope, days); }

	// Runs the immediate block's effects in the scope.
	void ExecuteImmediate(CEventScope& scope) const;
	// Runs the option's effects; below 0 the immediate block's; past the last option
	// nothing.
	void ExecuteOption(CEventScope& scope, int index) const;
	// The description of the option's effects (below 0: the immediate block's); an
	// index past the last option describes nothing.
	CString GetOptionDescription(const CEventScope& scope, int index) const;
	// The same without leading and trailing blanks, tabs and line breaks.
	CString GetEffectText(const CEventScope& scope, int index) const;

	CAndTrigger& GetTrigger() { return m_Trigger; }
	const CAndTrigger& GetTrigger() const { return m_Trigger; }
	CMeanTimeToHappen& GetMeanTimeToHappen() { return m_MeanTimeToHappen; }
	const CMeanTimeToHappen& GetMeanTimeToHappen() const { return m_MeanTimeToHappen; }
	const CEventOption& GetImmediate() const { return m_Immediate; }
	const std::vector<CEventOption*>& GetOptions() const { return m_Options; }
	int GetOptionCount() const { return static_cast<int>(m_Options.size()); }

	bool IsTriggeredOnly() const { return m_TriggeredOnly; }
	bool IsMajor() const { return m_Major; }
	bool IsFireOnlyOnce() const { return m_FireOnlyOnce; }
	const CString& GetTitle() const { return m_Title; }
	const CString& GetSubtitle() const { return m_Subtitle; }
	const CString& GetDesc() const { return m_Desc; }
	const CString& GetPicture() const { return m_Picture; }

	// The event registered under (40, id), or null (also when another kind of object
	// holds that identity).
	static CEvent* Find(int32_t id);
	static CEvent* Find(const CID& id);

private:
	CAndTrigger m_Trigger;
	CEventOption m_Immediate;
	std::vector<CEventOption*> m_Options;  // owned
	CMeanTimeToHappen m_MeanTimeToHappen;
	CString m_Title;
	CString m_Subtitle;
	CString m_Desc;
	CString m_Picture;
	bool m_TriggeredOnly = false;
	bool m_Major = false;
	bool m_FireOnlyOnce = false;
};
