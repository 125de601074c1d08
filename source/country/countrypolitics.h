#pragma once
// CCountryPolitics: a country's domestic politics as it stands: the form of government and
// the ruling ideology, the minister in each government position and the law in each law
// group, the ministers of its history and those who can be appointed now, the last
// election and whether the country holds any, the parties' popularity and organisation,
// and national unity; with the unity and party figures of the country file, which a reset
// of the game puts back. Beside them the figures of the country's mood (neutrality, dissent,
// war exhaustion, and the day it last gave in to rebels) and its place on the political map
// (the alignment and the day of its next drift step).
//
// The country owns the historical ministers (it deletes them when it goes); the possible
// ministers are a view of them, and the government, ideology, ministers in office and laws
// belong to their databases.

#include "core/fixedpoint.h"
#include "core/list.h"
#include "politics/alignment.h"
#include "politics/ideology.h"
#include "text/kyvdate.h"

#include <vector>

class CGovernment;
class CLaw;
class CMinister;

class CCountryPolitics
{
public:
	// Back to a new game: the country file's neutrality, unity, popularity and
	// organisation, no government, minister or law (the null ones), no dissent or war
	// exhaustion, the alignment at the centre, and no dates.
	void Reset();

	CGovernment* GetGovernment() const { return m_Government; }
	void SetGovernment(CGovernment* government) { m_Government = government; }
	CIdeology* GetRulingIdeology() const { return m_RulingIdeology; }
	void SetRulingIdeology(CIdeology* ideology) { m_RulingIdeology = ideology; }

	// The minister in each government position, by position index; the null minister
	// where none.
	std::vector<CMinister*>& GetMinisters() { return m_Ministers; }
	const std::vector<CMinister*>& GetMinisters() const { return m_Ministers; }
	// The law in force in each law group, by group index.
	std::vector<CLaw*>& GetLaws() { return m_Laws; }
	const std::vector<CLaw*>& GetLaws() const { return m_Laws; }
	// Ministers that can be appointed now (a view of the historical ministers).
	CList<CMinister*>& GetPossibleMinisters() { return m_PossibleMinisters; }
	const CList<CMinister*>& GetPossibleMinisters() const { return m_PossibleMinisters; }
	// Every minister of the country (owned).
	CList<CMinister*>& GetHistoricalMinisters() { return m_HistoricalMinisters; }
	const CList<CMinister*>& GetHistoricalMinisters() const { return m_HistoricalMinisters; }

	const CKyvDate& GetLastElection() const { return m_LastElection; }
	void SetLastElection(const CKyvDate& date) { m_LastElection = date; }
	bool HasElections() const { return !m_NoElections; }
	void SetHasElections(bool elections) { m_NoElections = !elections; }

	// The popularity and the organisation of each ideology.
	CIdeologyData& GetPopularity() { return m_Popularity; }
	const CIdeologyData& GetPopularity() const { return m_Popularity; }
	CIdeologyData& GetOrganization() { return m_Organization; }
	const CIdeologyData& GetOrganization() const { return m_Organization; }

	CFixedPoint GetNationalUnity() const { return m_NationalUnity; }
	// Stores the value as given (the country keeps it within its bounds).
	void SetNationalUnity(const CFixedPoint& value) { m_NationalUnity = value; }

	// The national unity and the parties' figures become the starting ones; a reset puts
	// the starting ones back once they are kept (a game played before in the same process
	// leaves its own figures otherwise).
	void KeepStartingValues();
	void RestoreStartingValues();

	// Neutrality, 50 until a country file or a save gives one.
	CFixedPoint GetNeutrality() const { return m_Neutrality; }
	void SetNeutrality(const CFixedPoint& value) { m_Neutrality = value; }
	// A "neutrality" statement was read since the last keep.
	void NoteNeutralityRead() { m_NeutralityRead = true; }
	// The neutrality becomes the country file's when a statement gave it; a reset puts
	// the country file's back, else the middle of the scale.
	void KeepStartingNeutrality();
	void RestoreStartingNeutrality();
	// Dissent and war exhaustion, stored as given (the country keeps them at 0 or above).
	CFixedPoint GetDissent() const { return m_Dissent; }
	void SetDissent(const CFixedPoint& value) { m_Dissent = value; }
	CFixedPoint GetWarExhaustion() const { return m_WarExhaustion; }
	void SetWarExhaustion(const CFixedPoint& value) { m_WarExhaustion = value; }
	// The day the country last gave in to rebel demands; the null date for never.
	const CKyvDate& GetLastRebelAcceptance() const { return m_LastRebelAcceptance; }
	void SetLastRebelAcceptance(const CKyvDate& date) { m_LastRebelAcceptance = date; }

	// The place on the political map, and the day of its next drift step.
	CAlignment& GetAlignment() { return m_Alignment; }
	const CAlignment& GetAlignment() const { return m_Alignment; }
	const CKyvDate& GetNextAlignmentDate() const { return m_NextAlignmentDate; }
	void SetNextAlignmentDate(const CKyvDate& date) { m_NextAlignmentDate = date; }

private:
	CGovernment* m_Government = nullptr;
	CIdeology* m_RulingIdeology = nullptr;
	std::vector<CMinister*> m_Ministers;
	std::vector<CLaw*> m_Laws;
	CList<CMinister*> m_PossibleMinisters;
	CList<CMinister*> m_HistoricalMinisters;
	CKyvDate m_LastElection;
	bool m_NoElections = false;
	CIdeologyData m_Popularity;
	CIdeologyData m_Organization;
	CFixedPoint m_NationalUnity;
	bool m_StartKept = false;
	CFixedPoint m_StartNationalUnity;
	CIdeologyData m_StartPopularity;
	CIdeologyData m_StartOrganization;
	CFixedPoint m_Neutrality{50};
	CFixedPoint m_StartNeutrality;
	bool m_StartNeutralityGiven = false;
	bool m_NeutralityRead = false;
	CFixedPoint m_Dissent;
	CFixedPoint m_WarExhaustion;
	CKyvDate m_LastRebelAcceptance;
	CAlignment m_Alignment;
	CKyvDate m_NextAlignmentDate;
};
