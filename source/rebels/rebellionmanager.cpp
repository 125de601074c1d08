/*
 * Turns revolt risk into rebel armies and hands provinces over to other countries. The daily roll
 * and a direct Revolt both end in SpawnRebels, which strengthens a matching faction or has the
 * politics environment create one. DefectProvince and GrantIndependence change owner and
 * controller first and post their message to the local player afterwards. The manager holds no
 * data of its own: the id counter lives in the politics environment, and country code reaches the
 * manager through a hook object installed during static initialisation.
 */
#include "rebels/rebellionmanager.h"

#include "core/random.h"
#include "country/country.h"
#include "country/countryenvironment.h"
#include "country/countryhooks.h"
#include "country/provincebatch.h"
#include "defs/modifierdefinition.h"
#include "defs/settings.h"
#include "map/areagroup.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "messages/message.h"
#include "messages/messagehandler.h"
#include "politics/politicsenvironment.h"
#include "rebels/rebelfaction.h"
#include "rebels/rebeltype.h"
#include "technology/subunitdefinitions.h"
#include "technology/technologydatabase.h"
#include "technology/technologystatus.h"
#include "text/localisedtext.h"
#include "units/subunit.h"
#include "units/unit.h"
#include "units/unitenvironment.h"

#include <algorithm>

namespace
{
// Where the revolt roll's draws come from, for the random log.
constexpr int RANDOM_WHERE_REVOLT = 1111;

// A province without an owner area counts as invalid, so callers need no null test of their own.
bool InValidArea(const CProvince& province)
{
	const COwnerArea* area = province.GetOwnerArea();
	return area != nullptr && area->IsValid();
}

CKyvDate RebellionManagerNow()
{
	return GetUnitEnvironment().GetCurrentDate();
}

CCountryTag LocalPlayer()
{
	return GetUnitEnvironment().GetPlayerTag();
}

// Does nothing when no message handler is installed. The recipient may be null; the message then
// goes out without shared text values.
void Post(const char* type, CCountry* recipient, CMessageTokens tokens, const CCountryTag& actor, int province,
          const CCountryTag& target)
{
	CMessageHandler* handler = GetMessageHandler();
	if (handler == nullptr)
		return;
	CMessage message(handler->GetMessageType(type), tokens, actor, province, target);
	// The recipient's values first, shared with its kept list.
	if (recipient != nullptr)
		message.ShareValues(recipient->GetSharedTextValues());
	handler->PostMessage(std::move(message));
}
}  // namespace

namespace
{
// The countries' daily routine rolls its revolts, and their naming asks which rebel
// regiments' names are taken, through these.
class CRebellionCountryRebelHooks final : public CCountryRebelHooks
{
public:
	void CheckCountryRevolts(CCountry& country) override { CRebellionManager::GetInstance().CheckCountryRevolts(country); }
	bool IsRebelNameUsed(const CRebelFaction& rebels, const CString& name) const override
	{
		return rebels.HasSubUnitNamed(name);
	}
};

// The comma expression installs the hooks while the variable is initialised and then yields true.
// The variable is never read, hence maybe_unused; only its initialisation matters.
[[maybe_unused]] const bool g_CountryRebelHooksInstalled =
    (TInstalled<CCountryRebelHooks>::Set(new CRebellionCountryRebelHooks), true);
}  // namespace

CRebellionManager& CRebellionManager::GetInstance()
{
	static CRebellionManager manager;
	return manager;
}

// Reads the counter and stores it one higher: with the counter at 3 the id is {39, 3} and the next
// call gives {39, 4}. Factions and units draw from the same sequence, so their numbers interleave.
CID CRebellionManager::NewRebelId()
{
	const int number = GetRebelIdCounter();
	SetRebelIdCounter(number + 1);
	return CID(REBEL_ID_TYPE, number);
}

int CRebellionManager::GetRebelIdCounter() const
{
	return GetPoliticsEnvironment().GetRebelFactionCounter();
}

void CRebellionManager::SetRebelIdCounter(int value)
{
	GetPoliticsEnvironment().SetRebelFactionCounter(value);
}

void CRebellionManager::CheckCountryRevolts(CCountry& country)
{
	CCountryEnvironment& environment = GetCountryEnvironment();
	if (country.GetTag().IsRebel() || !country.Exists() || !environment.IsGameRunning() ||
	    !GetUnitEnvironment().HasGame())
		return;
	const int chances = environment.IsAIControlled(country.GetTag()) ? 20000 : 10000;
	// A rising changes no owner, so the list stays as it was gathered; the walk asks for
	// the provinces' memory a batch ahead.
	ForEachProvinceBatched(country.GetOwnedProvinces(), [this, chances](CProvince& province, int id) {
		// Provinces without a valid area are passed over before any draw, so they take nothing
		// from the random sequence.
		if (!InValidArea(province))
			return;
		// The risk times 20, rounded to the nearest whole number.
		const int64_t scaled = int64_t{province.GetRevoltRisk().GetRaw()} * 20;
		// The raw risk counts thousandths, and halves round away from zero. A risk of 5 is raw
		// 5000, scaled 100000, weight 100: 1 in 100 passes the first draw at 10000 chances, 1 in
		// 200 at 20000. Raw 25 gives weight 1, raw 24 gives 0.
		const int64_t weight = scaled >= 0 ? (scaled + 500) / 1000 : -((-scaled + 500) / 1000);
		// The mask clears the sign bit, so the remainder is never negative and a weight of 0 or
		// less can't pass. The draw is made even then; skipping it for quiet provinces would shift
		// every later draw of the game random.
		if ((GetRandomInteger(RANDOM_WHERE_REVOLT, id) & 0x7fffffff) % chances >= weight)
			return;
		// The second draw spreads the risings over a year, as only a remainder of 0 out of 365
		// goes on.
		if ((GetRandomInteger(RANDOM_WHERE_REVOLT, id) & 0x7fffffff) % 365 != 0)
			return;
		SpawnRebels(province, CRebelTypeDataBase::GetInstance().SelectRebelType(province), 3);
	});
}

// The area is tested here as well as in SpawnRebels, so that no type is selected for a province
// that can't revolt.
void CRebellionManager::Revolt(CProvince& province, int size)
{
	if (InValidArea(province))
		SpawnRebels(province, CRebelTypeDataBase::GetInstance().SelectRebelType(province), size);
}

// A null type is an accepted input and gives the empty id, so callers pass on the result of
// SelectRebelType untested.
CID CRebellionManager::SpawnRebels(CProvince& province, CRebelType* type, int size)
{
	CPoliticsEnvironment& game = GetPoliticsEnvironment();
	if (!InValidArea(province) || type == nullptr || !GetUnitEnvironment().HasGame())
		return CID();
	size = std::max(size, 1);
	CRebelFaction* faction = game.FindRebelFaction(province.GetId(), type);
	// The risk drops to zero before the rising, for an existing faction and a new one alike, and
	// stays there even if no army comes of it.
	province.SetRevoltRisk(CFixedPoint(), false);
	if (faction != nullptr)
	{
		// A faction that already exists also takes up the fight against whoever controls the
		// province now. Rebel control adds no target, or the faction would list the rebels as its
		// enemy.
		if (!province.GetController().IsRebel())
			faction->AddTarget(province.GetController());
		return faction->Revolt(province, size);
	}
	CRebelFaction* created = game.CreateRebelFaction(province.GetId(), type, size, CString());
	if (created == nullptr || created->GetArmies().IsEmpty())
		return CID();
	// The faction was created just now, so the tail of its army list is the army raised with it.
	return created->GetArmies().GetTailData();
}

void CRebellionManager::DefectProvince(CCountry& country, CProvince& province)
{
	if (country.GetTag().IsNull() || !country.Exists())
		return;
	// Copied before SetOwner, because the casus belli and the message both need the country that
	// lost the province.
	const CCountryTag oldOwner = province.GetOwner();
	const CKyvDate now = RebellionManagerNow();
	if (CCountry* owner = oldOwner.GetCountry())
		owner->AddCasusBelliAgainst(country.GetTag());
	province.SetOwner(country.GetTag(), now, true, false);
	province.SetController(country.GetTag(), now, true, true, false);
	const CCountryTag local = LocalPlayer();
	// The receiving country is tested first, then the old owner; anyone else gets the neutral
	// text. Without a local player the key stays null and nothing is posted.
	const char* key = local.IsNull()                             ? nullptr
	                  : local.GetIndex() == country.GetTag().GetIndex() ? "THEYDEFECT"
	                  : local.GetIndex() == oldOwner.GetIndex()         ? "WEDEFECT"
	                                                                    : "OTHERDEFECT";
	if (key != nullptr)
		Post(key, local.GetCountry(),
		     {{CString("COUNTRY"), country.GetTagString()}, {CString("PROV"), province.GetSelectableName()}}, oldOwner,
		     province.GetId(), country.GetTag());
}

// Works in a fixed order: provinces, capital, area groups, technology, armies, message, ministers.
// The armies come after the handover because they are placed in provinces the country must already
// hold. Once the opening tests pass the result is true, even if some ids in the list resolve to no
// province.
bool CRebellionManager::GrantIndependence(const CCountryTag& tag, const std::vector<int>& provinces)
{
	const CUnitEnvironment& game = GetUnitEnvironment();
	const CCountryDataBase& countries = CCountryDataBase::GetInstance();
	// Only a real country can be released: the tag may come from a command.
	if (provinces.empty() || !game.HasGame() || tag.GetIndex() <= 0 || tag.GetIndex() >= countries.GetCount() ||
	    tag.IsRebel() || countries.GetCountry(tag.GetIndex()) == nullptr)
		return false;
	// Only the index of the given tag is used; the tag itself is fetched afresh from the database.
	const CCountryTag released = countries.GetTag(tag.GetIndex());
	CCountry& country = *countries.GetCountry(tag.GetIndex());
	CProvince* first = game.GetProvince(provinces.front());
	if (first == nullptr)
		return false;
	// The owner of the first province stands for the oppressor of the whole list. It must be read
	// before the loop below, which makes the released country the owner.
	const CCountryTag oppressorTag = first->GetOwner();
	CCountry* oppressor = oppressorTag.GetCountry();
	const CKyvDate now = RebellionManagerNow();

	for (int id : provinces)
	{
		CProvince* province = game.GetProvince(id);
		if (province == nullptr)
			continue;
		province->SetOwnerAndController(released, now, true, false, true);
		if (!province->IsCore(released))
			province->AddCore(released, true);
		// The capital moves back to its historical place only if that province is among those
		// released.
		if (country.GetHistoryCapital() == id && country.GetCapitalId() != id)
			country.SetCapital(id, false);
	}
	// The seat of government goes to the capital once the country holds it: the first
	// province handed over took the seat when the country had none.
	if (const CProvince* capital = country.GetCapitalLocation();
	    capital != nullptr && capital->GetOwner().GetIndex() == released.GetIndex() &&
	    capital->GetController().GetIndex() == released.GetIndex() && country.GetCapital() != capital->GetId())
		country.SetActingCapital(capital->GetId());
	RebuildAccessAreaGroups();
	RebuildAlliedAreaGroups();

	if (oppressor != nullptr)
	{
		CTechnologyStatus& ours = country.GetTechnologyStatus();
		CTechnologyStatus& theirs = oppressor->GetTechnologyStatus();
		const CTechnologyDataBase& technologies = CTechnologyDataBase::GetInstance();
		// Levels are only ever raised: 3 against the oppressor's 5 becomes 5, while 6 against 5
		// stays 6.
		for (int index = 0; index < technologies.GetNumberOfTechnologies(); ++index)
			if (ours.GetLevel(index) < theirs.GetLevel(index))
				ours.SetLevel(index, theirs.GetLevel(index), false);
	}

	const CSubUnitDefinition* infantry = CSubUnitDataBase::GetInstance().Find(CString("infantry_brigade"));
	// Without the infantry definition the country is released with no army; the remaining steps
	// still run.
	if (infantry != nullptr && infantry->IsValid())
		for (int id : provinces)
		{
			CProvince* province = game.GetProvince(id);
			// Each province with a local IC modifier above zero gets one army of three regiments,
			// the others none.
			if (province == nullptr || province->GetLocalModifierValue(MODIFIER_IC).GetRaw() <= 0)
				continue;
			CUnit* army = new CArmy();
			army->AssignNewId();
			country.AddUnit(army);
			army->SetOwner(released);
			army->SetLocation(province);
			for (int count = 0; count < 3; ++count)
			{
				auto* regiment = new CRegiment();
				regiment->AssignNewId();
				const CString name = country.GenerateSubUnitName(*infantry, province, nullptr, 0);
				regiment->SetName(name);
				// Not in an army yet, the regiment has no country to tell its name.
				country.AddNameEntry(name);
				regiment->SetDefinition(*infantry);
				regiment->SetHome(province);
				// The definition has to be in place before the maximum strength and organisation
				// are read, so that the regiment starts full.
				regiment->UpdateDefinition(false);
				regiment->SetStrength(regiment->GetMaxStrength());
				regiment->SetOrganisation(regiment->GetMaxOrganisation());
				army->AddSubUnit(regiment);
			}
			army->SetName(country.GetUnitName(*army, province));
			army->SetDirty();
			army->SetLocation(province);
			GetPoliticsEnvironment().OccupyProvince(*army, *province);
		}

	// Only a player who is the released country gets this message.
	if (LocalPlayer().GetIndex() == released.GetIndex())
	{
		const CProvince* capital = country.GetCapitalLocation();
		Post("INDEPENDANCE", &country,
		     {{CString("MESSENGER"), CLocalisedText(CString("MESSAGE_HEAD_CHAN")).Format(CSettings::GetTextSettings())},
		      {CString("ACTOR"), country.GetTagString()},
		      {CString("OPRESSOR"), oppressorTag.IsNull() ? CString("---") : CString(oppressorTag.GetTag())}},
		     released, capital != nullptr ? capital->GetId() : 0, released);
	}
	country.AssignMinisters(true, false);
	return true;
}
