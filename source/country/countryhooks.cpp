/*
 * Gives the history hooks their answers for a program that installs no history. A country still
 * gets a record of its own to hold, but the recording calls and the leader activation leave the
 * country untouched, and both province date searches report failure.
 */
#include "country/countryhooks.h"

namespace
{
// What a country without the history keeps: nothing, read or written.
class CNoCountryHistory final : public CPersistent
{
};
}  // namespace

std::unique_ptr<CPersistent> CCountryHistoryHooks::CreateHistory(CCountry&) const
{
	// Each call makes a new record that the caller owns; it holds no link to the country.
	return std::make_unique<CNoCountryHistory>();
}

void CCountryHistoryHooks::RecordCapital(CCountry&, int, const CKyvDate&) {}

void CCountryHistoryHooks::RecordLeader(CCountry&, int, const CKyvDate&) {}

void CCountryHistoryHooks::RecordGovernment(CCountry&, CGovernment*, const CKyvDate&) {}

void CCountryHistoryHooks::RecordIdeology(CCountry&, CIdeology*, const CKyvDate&) {}

void CCountryHistoryHooks::RecordFactionJoin(CCountry&, CFaction*, const CKyvDate&) {}

void CCountryHistoryHooks::RecordFactionLeave(CCountry&, CFaction*, const CKyvDate&) {}

void CCountryHistoryHooks::RecordNeutrality(CCountry&, const CFixedPoint&, const CKyvDate&) {}

void CCountryHistoryHooks::RecordTechnology(CCountry&, const CTechnology&, int, const CKyvDate&) {}

void CCountryHistoryHooks::ActivateLeadersDueOn(CCountry&, const CKyvDate&) {}

// The date stays as the caller passed it, so it means something only after a true result.
bool CCountryHistoryHooks::FindFirstOwnerDate(CProvince&, const CCountryTag&, CKyvDate&) const
{
	return false;
}

bool CCountryHistoryHooks::FindFirstControllerDate(CProvince&, const CCountryTag&, CKyvDate&) const
{
	return false;
}
