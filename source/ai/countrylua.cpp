// The scripts' view of countries: the country database's tag lookup, the country itself
// with its province lists, relations, resources and politics, and the
// diplomatic status one country holds toward another. Countries and their statuses live
// as long as the loaded game, so they cross as references. Every entry reads the game;
// none changes it (the scripts change the game through the commands their CAI posts).
// Lists cross as snapshot iterators: a loop walks the list as it was when it started.

#include "ai/luabinding.h"
#include "ai/luavaluetypes.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "defs/flags.h"
#include "defs/modifier.h"
#include "defs/rule.h"
#include "diplomacy/diplomacystatus.h"
#include "politics/government.h"
#include "politics/ideology.h"
#include "politics/laws.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <string>
#include <vector>

namespace
{
// The country of a tag; a script error for a tag that names none (the null tag's slot
// holds no real country).
const CCountry& CountryOf(const CCountryTag& tag, const char* function)
{
	// The index is tested before the lookup, so a tag with index 0 or below never reaches
	// GetCountry; it ends in the same script error as a tag whose lookup gives null. Callers can
	// therefore use the returned reference without a test of their own.
	const CCountry* country = tag.GetIndex() > 0 ? tag.GetCountry() : nullptr;
	if (country == nullptr)
		throw CScriptError(std::string("CCountry:") + function + ": no country " + tag.GetTag());
	return *country;
}

// A Lua iterator over the values the push function leaves on the stack.
template <class List, class Push>
luabind::object IterateOver(lua_State* L, const List& list, Push push)
{
	// The elements are counted by walking the list, so the template asks nothing of it but
	// iteration. The count has to be known before the first push, because the stack space is
	// reserved for the whole list at once.
	int count = 0;
	for (const auto& element : list)
	{
		(void)element;
		++count;
	}
	// Lua does not grow its stack on a push, and writing past the reserved slots corrupts it. A
	// list of 300 ids asks for 304 slots: one for each value and four spare. The test comes before
	// the first push, so a refusal leaves the stack as it was.
	if (lua_checkstack(L, count + 4) == 0)
		throw CScriptError("a list too long for the script's stack");
	// The push function must leave exactly one value for each element. The iterator is told the
	// count taken above, so an extra or a missing value would shift what it takes from the stack.
	for (const auto& element : list)
		push(L, element);
	PushSnapshotIterator(L, count);
	// The luabind object keeps its own reference to the iterator, so it must be made before the
	// pop: once popped, nothing else here would keep the iterator from Lua's garbage collector.
	luabind::object iterator(luabind::from_stack(L, -1));
	lua_pop(L, 1);
	return iterator;
}

// Shared by the lists of tags, so that each element reaches the script as a tag and not as a
// country; the script looks the country up itself if it needs one.
luabind::object IterateTags(lua_State* L, const CList<CCountryTag>& tags)
{
	return IterateOver(L, tags, [](lua_State* state, const CCountryTag& tag) { PushScriptValue(state, tag); });
}

luabind::object IterateProvinceIds(lua_State* L, const CList<int>& ids)
{
	// Ids cross as plain Lua integers, so a loop over provinces yields numbers, not province
	// objects.
	return IterateOver(L, ids, [](lua_State* state, int id) { lua_pushinteger(state, id); });
}

// The country's lists: tags and province ids.
luabind::object GetOwnedProvinces(lua_State* L, CCountry& country)
{
	return IterateProvinceIds(L, country.GetOwnedProvinces());
}

luabind::object GetControlledProvinces(lua_State* L, CCountry& country)
{
	return IterateProvinceIds(L, country.GetControlledProvinces());
}

luabind::object GetCoreProvinces(lua_State* L, CCountry& country)
{
	return IterateProvinceIds(L, country.GetCoreProvinces());
}

luabind::object GetNeighbours(lua_State* L, const CCountry& country)
{
	return IterateTags(L, country.GetNeighbours());
}

luabind::object GetCurrentAtWarWith(lua_State* L, const CCountry& country)
{
	return IterateTags(L, country.GetCurrentAtWarWith());
}

luabind::object GetSpyingOnUs(lua_State* L, const CCountry& country)
{
	return IterateTags(L, country.GetSpyingOnUs());
}

luabind::object GetAllies(lua_State* L, const CCountry& country)
{
	return IterateTags(L, country.GetAllies());
}

luabind::object GetVassals(lua_State* L, const CCountry& country)
{
	return IterateTags(L, country.GetVassals());
}

// One status per country index; the missing ones end the loop as a null element does.
luabind::object GetDiplomacy(lua_State* L, const CCountry& country)
{
	// A null status still pushes a nil, which keeps one value for each element and so agrees with
	// the count. With the list A, B, null, D the count is 4, but a script's loop sees A and B and
	// stops at the nil.
	return IterateOver(L, country.GetDiplomacy(), [](lua_State* state, CDiplomacyStatus* status) {
		if (status == nullptr)
			lua_pushnil(state);
		else
			luabind::object(state, status).push(state);
	});
}

// The entries that take a tag where the country keeps a table by index.
bool IsNeighbour(const CCountry& country, const CCountryTag& tag)
{
	// A tag with index 0 answers false here, where the entries that go through CountryOf raise a
	// script error for it.
	return tag.GetIndex() > 0 && country.IsNeighbour(tag.GetIndex());
}

// The status crosses as a pointer, and luabind turns a null pointer into nil, so a script has to
// test the result before it calls a method on it.
CDiplomacyStatus* GetRelation(const CCountry& country, const CCountryTag& tag)
{
	return country.GetRelation(tag.GetIndex());
}

CFixedPoint GetDiplomaticDistance(const CCountry& country, const CCountryTag& tag)
{
	// The function's name is passed along only for the error text, so that a script's author can
	// see which call was given the bad tag.
	return country.GetDiplomaticDistance(CountryOf(tag, "GetDiplomaticDistance"));
}

bool GetAreActingCapitalsOnSameContinent(const CCountry& country, const CCountry& other)
{
	return country.GetAreActingCapitalsOnSameContinent(other);
}

CRule* GetRules(CCountry& country)
{
	// The const is cast away only to hand luabind a plain pointer; nothing is written here. The
	// script gets the very object the getter refers to, not a copy, so values it reads later
	// follow the game.
	return const_cast<CRule*>(&country.GetRules());
}

CModifier* GetGlobalModifier(CCountry& country)
{
	return const_cast<CModifier*>(&country.GetGlobalModifier());
}

// The getter gives a pointer, so a country without a government would reach the script as nil and
// not as an error.
CGovernment* GetGovernment(const CCountry& country)
{
	return const_cast<CGovernment*>(country.GetGovernment());
}

CLaw* GetLaw(const CCountry& country, const CLawGroup& group)
{
	// The law is looked up by its group's index: the script passes the group object and gets back
	// the country's law for that group.
	return const_cast<CLaw*>(country.GetLaw(group.GetIndex()));
}

CFlags* GetFlags(CCountry& country)
{
	return &country.GetFlags();
}

CVariables* GetVariables(CCountry& country)
{
	return &country.GetVariables();
}

// Scripts know this as AccessIdeologyPopularity, the name it is registered under below. It gives a
// pointer to the country's live data, as the entry for the organization does.
CIdeologyData* GetPopularity(CCountry& country)
{
	return &country.AccessIdeologyPopularity();
}

CIdeologyData* GetOrganization(CCountry& country)
{
	return &country.AccessIdeologyOrganization();
}

CCountryTag GetCountryTag(const CCountry& country)
{
	return country.GetTag();
}

// Tags are returned by value, so the script holds its own copy: a tag it has read stays the same
// even if the country's overlord changes afterwards.
CCountryTag GetOverlord(const CCountry& country)
{
	return country.GetOverlord();
}

CCountryTag GetHighestThreat(const CCountry& country)
{
	return country.GetHighestThreat();
}

// The goods categories are the pool's seven.
int GoodsOf(int goods, const char* function)
{
	// Valid categories run from 0 to 6. A script asking for 7 gets the error
	// "CCountry:GetDailyNeed: no goods category 7" instead of a read with an index out of range.
	// The number is returned unchanged so that the check can sit inside the call's argument.
	if (goods < 0 || goods >= 7)
		throw CScriptError(std::string("CCountry:") + function + ": no goods category " + std::to_string(goods));
	return goods;
}

CFixedPoint GetDailyNeed(const CCountry& country, int goods)
{
	return country.GetDailyNeed(GoodsOf(goods, "GetDailyNeed"));
}

CFixedPoint GetDailyExpense(const CCountry& country, int goods)
{
	return country.GetDailyExpense(GoodsOf(goods, "GetDailyExpense"));
}

CFixedPoint GetDailyIncome(const CCountry& country, int goods)
{
	return country.GetDailyIncome(GoodsOf(goods, "GetDailyIncome"));
}

CFixedPoint GetDailyBalance(const CCountry& country, int goods)
{
	return country.GetDailyBalance(GoodsOf(goods, "GetDailyBalance"));
}

CFixedPoint GetICPart(const CCountry& country, int category)
{
	// The production categories have a range of their own, 0 to 4, so the goods check above cannot
	// serve here: it would let 5 and 6 through.
	if (category < 0 || category >= 5)
		throw CScriptError("CCountry:GetICPart: no production category " + std::to_string(category));
	return country.GetICPart(category);
}

// The tag of the first three letters; the null tag when no country bears them. Letters
// outside ASCII cannot be a tag's.
CCountryTag GetTagOfText(const char* text)
{
	// This test has to come first, because building a std::string from a null pointer is
	// undefined. A null text gives the null tag, not an error.
	if (text == nullptr)
		return CCountryTag();
	std::string letters(text);
	// Longer text is cut, so "GERMANY" is looked up as "GER". Shorter text goes on to the lookup
	// as it is.
	if (letters.size() > 3)
		letters.resize(3);
	// The check runs after the cut, so only the first three bytes count. The cast matters where
	// char is signed: the byte 0xC4 would be -60 there and would never compare as 0x80 or more.
	for (const char letter : letters)
		if (static_cast<unsigned char>(letter) >= 0x80)
			throw CScriptError("CCountryDataBase.GetTag: a tag is three ASCII letters");
	return CCountryDataBase::GetInstance().FindTag(CString(letters.c_str()));
}

// A status's threat, as a copy (the status can change it after the call).
CFixedPoint GetThreat(const CDiplomacyStatus& status)
{
	return status.GetThreat();
}

// Gives the script a plain Lua number it can calculate with at once, while GetValue hands over the
// value in the status's own type.
float GetFloatValue(const CDiplomacyStatus& status)
{
	return status.GetValue().Get();
}

CCountryTag GetTarget(const CDiplomacyStatus& status)
{
	return status.GetTarget();
}
}  // namespace

// Members are bound directly where their signature suits a script, and through the functions above
// where an argument needs a check or a result needs converting. Luabind passes the object as the
// first argument and fills in the lua_State itself, so country:GetNeighbours() in a script takes
// no argument but calls GetNeighbours(L, country).
void RegisterCountryScriptClasses(lua_State* L)
{
	using luabind::class_;
	// A module without a name registers its classes in Lua's global table. GetTag sits in the
	// class's scope, so scripts call it with a dot and without an object. The inner parentheses
	// make the classes, joined by commas, one subscript argument; newer C++ standards no longer
	// read a bare comma there that way.
	luabind::module(L)[(
		class_<CCountryDataBase>("CCountryDataBase")
			.scope[luabind::def("GetTag", &GetTagOfText)],
		class_<CCountry>("CCountry")
			.def("Exists", &CCountry::Exists)
			.def("GetCountryTag", &GetCountryTag)
			.def("GetOwnedProvinces", &GetOwnedProvinces)
			.def("GetControlledProvinces", &GetControlledProvinces)
			.def("GetCoreProvinces", &GetCoreProvinces)
			.def("GetDissent", &CCountry::GetDissent)
			.def("GetNationalUnity", &CCountry::GetNationalUnity)
			.def("GetDailyNeed", &GetDailyNeed)
			.def("GetDailyExpense", &GetDailyExpense)
			.def("GetDailyIncome", &GetDailyIncome)
			.def("GetDailyBalance", &GetDailyBalance)
			.def("GetOfficerRatio", &CCountry::GetOfficerRatio)
			.def("GetDiplomaticInfluence", &CCountry::GetDiplomaticInfluence)
			.def("IsNeighbour", &IsNeighbour)
			.def("GetNeighbours", &GetNeighbours)
			.def("GetCurrentAtWarWith", &GetCurrentAtWarWith)
			.def("GetSpyingOnUs", &GetSpyingOnUs)
			.def("IsAtWar", &CCountry::IsAtWar)
			.def("IsEnemy", &CCountry::IsEnemy)
			.def("IsFriend", &CCountry::IsFriend)
			.def("GetManpower", &CCountry::GetManpower)
			.def("GetDiplomaticDistance", &GetDiplomaticDistance)
			.def("GetNumOfAllies", &CCountry::GetNumOfAllies)
			.def("GetAllies", &GetAllies)
			.def("GetCapital", &CCountry::GetCapital)
			.def("GetRules", &GetRules)
			.def("GetNumberOfControlledProvinces", &CCountry::GetNumberOfControlledProvinces)
			.def("GetNumberOfOwnedProvinces", &CCountry::GetNumberOfOwnedProvinces)
			.def("HasDiplomatEnroute", &CCountry::HasDiplomatEnroute)
			.def("GetRelation", &GetRelation)
			.def("HasFaction", &CCountry::HasFaction)
			.def("IsFactionLeader", &CCountry::IsFactionLeader)
			.def("GetGovernment", &GetGovernment)
			.def("IsMajor", &CCountry::IsMajor)
			.def("HasConstruction", &CCountry::HasConstruction)
			.def("GetTotalIC", &CCountry::GetTotalIC)
			.def("CalculateIsAllied", &CCountry::CalculateIsAllied)
			.def("GetAvailableIC", &CCountry::GetAvailableIC)
			.def("GetUsedIC", &CCountry::GetUsedIC)
			.def("GetICPart", &GetICPart)
			.def("GetNumberOfFreeSpies", &CCountry::GetNumberOfFreeSpies)
			.def("AccessIdeologyPopularity", &GetPopularity)
			.def("AccessIdeologyOrganization", &GetOrganization)
			.def("IsGovernmentInExile", &CCountry::IsGovernmentInExile)
			.def("GetSurrenderLevel", &CCountry::GetSurrenderLevel)
			.def("GetGlobalModifier", &GetGlobalModifier)
			.def("GetLaw", &GetLaw)
			.def("IsMobilized", &CCountry::IsMobilized)
			.def("CanBreakNAPWith", &CCountry::CanBreakNAPWith)
			.def("GetTotalLeadership", &CCountry::GetTotalLeadership)
			.def("NeedConvoyToTradeWith", &CCountry::NeedConvoyToTradeWith)
			.def("GetMaxNeutralityForWarWith", &CCountry::GetMaxNeutralityForWarWith)
			.def("GetNumOfPorts", &CCountry::GetNumOfPorts)
			.def("GetNumOfAirfields", &CCountry::GetNumOfAirfields)
			.def("GetDiplomacy", &GetDiplomacy)
			.def("GetOverlord", &GetOverlord)
			.def("GetVassals", &GetVassals)
			.def("GetMaxIC", &CCountry::GetMaxIC)
			.def("GetNeutrality", &CCountry::GetNeutrality)
			.def("GetEffectiveNeutrality", &CCountry::GetEffectiveNeutrality)
			.def("GetHighestThreat", &GetHighestThreat)
			.def("IsSubject", &CCountry::IsSubject)
			.def("IsPuppet", &CCountry::IsPuppet)
			.def("CalcDesperation", &CCountry::CalcDesperation)
			.def("CalculateReinforcementMultiplier", &CCountry::CalculateReinforcementMultiplier)
			.def("CalculateNumberOfActiveInfluences", &CCountry::CalculateNumberOfActiveInfluences)
			.def("GetFlags", &GetFlags)
			.def("GetVariables", &GetVariables)
			.def("HasIncomingTradeOffer", &CCountry::HasIncomingTradeOffer)
			.def("GetAreActingCapitalsOnSameContinent", &GetAreActingCapitalsOnSameContinent),
		class_<CDiplomacyStatus>("CDiplomacyStatus")
			.def("GetValue", &CDiplomacyStatus::GetValue)
			.def("GetFloatValue", &GetFloatValue)
			.def("GetTarget", &GetTarget)
			.def("HasAlliance", &CDiplomacyStatus::HasAlliance)
			.def("IsGuaranting", &CDiplomacyStatus::IsGuaranting)
			.def("IsGuaranteed", &CDiplomacyStatus::IsGuaranteed)
			.def("HasNap", &CDiplomacyStatus::HasNap)
			.def("HasEmbargo", &CDiplomacyStatus::HasEmbargo)
			.def("IsBeingInfluenced", &CDiplomacyStatus::IsBeingInfluenced)
			.def("GetThreat", &GetThreat)
			.def("HasMilitaryAccess", &CDiplomacyStatus::HasMilitaryAccess)
			.def("IsFightingWarTogether", &CDiplomacyStatus::IsFightingWarTogether)
			.def("HasWar", &CDiplomacyStatus::HasWar)
			.def("HasTruce", &CDiplomacyStatus::HasTruce)
			.def("AllowDebts", &CDiplomacyStatus::AllowDebts)
			.def("HasFriendlyAgreement", &CDiplomacyStatus::HasFriendlyAgreement)
			.def("HasAnyAgreement", &CDiplomacyStatus::HasAnyAgreement)
			.def("HasHostileAgreement", &CDiplomacyStatus::HasHostileAgreement))];
}
