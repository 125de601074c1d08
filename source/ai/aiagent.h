#pragma once
// CAIAgent: an AI object with an hourly update, a periodic tick and an active flag,
// subscribed to the AI's game events. (The country AI's ministers build on it.)

#include "ai/aisubscriber.h"
#include "country/countrytag.h"

class CCountry;

class CAIAgent : public CAISubscriber
{
public:
	explicit CAIAgent(const CCountryTag& tag) : m_Tag(tag) {}
	~CAIAgent() override
	{
		for (int event : m_Subscriptions)
			UnregisterAISubscriber(event, this);
	}
	CAIAgent(const CAIAgent&) = delete;
	CAIAgent& operator=(const CAIAgent&) = delete;

	const CCountryTag& GetCountryTag() const { return m_Tag; }
	CCountry* GetCountry() const { return m_Tag.GetCountry(); }
	bool IsActive() const { return m_Active; }
	virtual void Activate() { m_Active = true; }
	virtual void Deactivate() { m_Active = false; }
	void Release() { Deactivate(); }

	// Counts down to the next tick: the tick comes on the update at which the countdown
	// was 1.
	virtual void Update()
	{
		if (!IsActive())
			return;
		if (m_TickCountdown-- == 1)
			Tick();
	}
	virtual void Tick() {}
	int GetTickCountdown() const { return m_TickCountdown; }
	void SetTickCountdown(int countdown) { m_TickCountdown = countdown; }

	void Subscribe(int event)
	{
		RegisterAISubscriber(event, this);
		m_Subscriptions.push_back(event);
	}
	void Unsubscribe(int event)
	{
		UnregisterAISubscriber(event, this);
		for (size_t index = 0; index < m_Subscriptions.size(); ++index)
			if (m_Subscriptions[index] == event)
			{
				m_Subscriptions.erase(m_Subscriptions.begin() + static_cast<long>(index));
				break;
			}
	}

	virtual void OnWar(CCountry& first, CCountry& second)
	{
		(void)first;
		(void)second;
	}
	void OnTechnologyResearched(CCountry& country, const CTechnology& technology) override
	{
		(void)country;
		(void)technology;
	}
	void OnWarStarted(CCountry& first, CCountry& second) override { OnWar(first, second); }

private:
	CCountryTag m_Tag;
	bool m_Active = false;
	int m_TickCountdown = 0;
	std::vector<int> m_Subscriptions;
};
