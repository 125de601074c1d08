#pragma once
// The game state's computer players (gamestate/computerplayers.h) as the AI makes them:
// the country AIs (CKyvAI) in making order, the queue of the hour and the states a loaded
// save kept until StartAI makes their players. The AI installs their maker while the
// program starts.

#include "ai/aisave.h"
#include "gamestate/computerplayers.h"

#include <deque>
#include <memory>
#include <vector>

class CKyvAI;

class CAIComputerPlayers final : public CComputerPlayers
{
public:
	CAIComputerPlayers();
	~CAIComputerPlayers() override;

	void Create(CCountry& country, bool computerControlled) override;
	bool GetSavedRandom(int& seed, uint64_t& draws) const override;
	CID GetSavedIdCounter() const override;
	void FinishStart() override;
	void UpdateUnrestored() override;
	void RunFirstMultiplayerFrame() override;
	void TakeOver(const CCountryTag& tag, CCountry* country) override;
	void Replace(int index, const CCountryTag& tag, CCountry& holder, const std::vector<CCountry*>& countries) override;
	void QueueWorking(const std::function<bool(int countryIndex)>& works) override;
	int GetQueueLength() const override { return static_cast<int>(m_Queue.size()); }
	void RunQueue(CClock* slice, double seconds) override;
	void Clear() override;
	void Write(CWriter& writer, int seed, uint64_t draws, const CID& idCounter) const override;
	void Read(CReader& reader) override;

	// The players (owned), in making order; one made elsewhere joins them.
	const std::vector<std::unique_ptr<CKyvAI>>& GetAIs() const { return m_AIs; }
	void Add(CKyvAI* ai);

private:
	std::vector<std::unique_ptr<CKyvAI>> m_AIs;
	CComputerPlayersState m_Saved;
	std::deque<CKyvAI*> m_Queue;
};
