-- The scripts' surface, checked from inside the AI's Lua state of a started sample game
-- (data/, Germany played on this machine, every other country the computer's). The
-- test that runs it (LuaSurfaceScript) hands in:
--   SurfaceClassOrder  the names of the classes in the order they reached Lua;
--   SurfaceFixture     objects the test made for the cases below (each section says
--                      which it reads).
-- It calls SurfaceRunSections(), lets the session carry out what the sections posted,
-- then calls SurfaceRunLater() for the checks the sections left with SurfaceLater.
--
-- Each section is one function: a failed check adds a line to SurfaceFailures and the
-- section goes on; an error ends only its own section (and is a failure too). A section
-- skips the cases of classes not registered yet (SkipUnless) and says so in SurfaceNotes.
--
-- Sections, one per area, each appended to by the area's own cases:
--   1. registration and binding conventions
--   2. game state, random numbers, goods, decisions, sliders, unit lists, intelligence,
--      espionage, strategic warfare, buildings, construction entries, theatres, strategy
--   3. countries, relations, wars, provinces, units, sub-unit definitions, constructions
--   4. the country AI object, diplomatic actions, trade routes, convoys, commands
--   5. ministers, positions, laws, ideologies, factions, technology and research

SurfaceFailures = {}
SurfaceNotes = {}
SurfaceChecks = 0

local sections = {}
local later = {}
local current = "(none)"

local function Fail(text)
	SurfaceFailures[#SurfaceFailures + 1] = current .. ": " .. text
end

function Note(text)
	SurfaceNotes[#SurfaceNotes + 1] = current .. ": " .. text
end

function Check(condition, text)
	SurfaceChecks = SurfaceChecks + 1
	if not condition then
		Fail(text)
	end
	return condition
end

function CheckEqual(actual, expected, text)
	SurfaceChecks = SurfaceChecks + 1
	if actual ~= expected then
		Fail(text .. ": got " .. tostring(actual) .. ", expected " .. tostring(expected))
		return false
	end
	return true
end

-- Numbers that went through single precision or thousandths.
function CheckNear(actual, expected, text, tolerance)
	SurfaceChecks = SurfaceChecks + 1
	if type(actual) ~= "number" or math.abs(actual - expected) > (tolerance or 1e-6) then
		Fail(text .. ": got " .. tostring(actual) .. ", expected " .. tostring(expected))
		return false
	end
	return true
end

-- The call must raise a Lua error.
function CheckError(call, text)
	SurfaceChecks = SurfaceChecks + 1
	local ok = pcall(call)
	if ok then
		Fail(text .. ": no error")
	end
	return not ok
end

-- The call must run through.
function CheckRuns(call, text)
	SurfaceChecks = SurfaceChecks + 1
	local ok, message = pcall(call)
	if not ok then
		Fail(text .. ": " .. tostring(message))
	end
	return ok
end

-- True when every named class is a global; else notes the section's cases as skipped.
function SkipUnless(what, ...)
	for _, name in ipairs({...}) do
		if _G[name] == nil then
			Note("skipped " .. what .. " (no " .. name .. " yet)")
			return false
		end
	end
	return true
end

function Section(name, body)
	sections[#sections + 1] = {name = name, body = body}
end

-- A check to run after the session has carried out what the section posted.
function SurfaceLater(body)
	later[#later + 1] = {name = current, body = body}
end

local function RunEach(list)
	for _, entry in ipairs(list) do
		current = entry.name
		local ok, message = pcall(entry.body)
		if not ok then
			Fail("stopped by an error: " .. tostring(message))
		end
	end
	current = "(none)"
end

function SurfaceRunSections()
	RunEach(sections)
end

-- Runs the checks left so far; true when they left more for after the next commands.
function SurfaceRunLater()
	local list = later
	later = {}
	RunEach(list)
	return #later > 0
end

local F = SurfaceFixture or {}

---------------------------------------------------------------------------------------
-- 1. Registration and binding conventions
---------------------------------------------------------------------------------------

-- The 118 classes in their registration order.
local CLASSES = {
	"CID", "CArrayFloat", "CArrayFix", "CArrayFix64", "CArrayInt", "CList_CSubUnitConstructionEntry",
	"CResourceValues", "CGoodsValues",
	"CAI",
	"CFixedPoint", "CFixedPoint64", "CString", "CKyvDate", "CCountryTag", "CNullTag",
	"CCountryDataBase", "CCountry",
	"CConstruction", "CMilitaryConstruction", "CBrigadeConstructionDefinition",
	"CVariables", "CFlags", "CLawGroup", "CLaw", "CIdeologyData", "CGovernment", "CModifier", "CRule",
	"CCountryTagList",
	"CCountryList",
	"CAIStrategy",
	"CSubUnitDataBase", "CSubUnitDefinition", "CUnit", "CContinent", "CProvince",
	"CDiplomacyStatus", "CWar",
	"CIdeologyGroup", "CIdeology", "CFaction", "CAlignment",
	"CGoodsPool", "CCurrentGameState",
	"CTradeRoute", "CDiplomaticAction", "CTradeAction", "CDeclareWarAction", "CGuaranteeAction", "CInfluenceNation",
	"CMilitaryAccessAction", "CAllianceAction", "COfferMilitaryAccessAction", "CCallAllyAction", "CNapAction",
	"CInfluenceAllianceLeader", "CEmbargoAction", "CFactionAction",
	"CAISubscriber", "CAIAgent",
	"CAIForeignMinister", "CAIProductionMinister", "CAIEspionageMinister", "CAITechMinister", "CAIPoliticsMinister",
	"CEventScope", "CDecision", "CSimpleRandom", "CAIIntel", "CUnitList", "CDistributionSetting",
	"CCommand", "CConstructSingleUnitCommand", "CConstructUnitCommand", "CCancelUnitConstructionCommand",
	"CChangePriorityCommand", "CUpgradeRegimentCommand", "SubUnitList", "CSetFlagCommand", "CSetVariableCommand",
	"CChangeInvestmentCommand", "CChangeLeadershipCommand",
	"CSubUnitConstructionEntry", "CBuilding", "CProvinceBuilding",
	"CConstructBuildingCommand",
	"CBuildingDataBase", "CStrategicWarfare",
	"CChangeSpyPriority", "CChangeSpyMission",
	"SpyMission", "CSpyPresence",
	"CTechnologyCategory", "CTechnologyStatus", "CResearchBonus", "CTechnologyFolder", "CTechnology",
	"CNullTechnology", "CTechnologyDataBase",
	"CStartResearchCommand",
	"CLawDataBase",
	"CChangeLawCommand",
	"CMinisterType", "CGovernmentPosition", "CGovernmentPositionDataBase", "CMinisterTypeDataBase", "CMinister",
	"CChangeMinisterCommand", "CLiberateCountryCommand", "CCreateVassalCommand", "CToggleMobilizationCommand",
	"CConstructConvoyCommand",
	"CConvoy", "CPeaceAction", "CSendExpeditionaryForceAction", "CLicenceTechnologyAction", "CDebtAction",
	"CTheatre",
}

-- Classes still registered away from their place in the order, each until its group
-- registers it in place: the order check passes over them and notes them. Delete a
-- name here when its class moves.
local ORDER_PENDING = {
}

Section("registration", function()
	CheckEqual(#CLASSES, 118, "the list of classes")
	local pending = {}
	for _, name in ipairs(ORDER_PENDING) do
		pending[name] = true
	end
	if #ORDER_PENDING > 0 then
		Note("order not checked yet for " .. table.concat(ORDER_PENDING, " "))
	end
	local position = {}
	for index, name in ipairs(CLASSES) do
		position[name] = index
	end
	-- The recorded order, as far as it names listed classes, follows the list.
	local last, lastName = 0, "(start)"
	local recorded = {}
	local extras = {}
	for _, name in ipairs(SurfaceClassOrder or {}) do
		local index = position[name]
		if index == nil then
			extras[#extras + 1] = name
		else
			recorded[name] = true
			if not pending[name] then
				Check(index > last, name .. " reached Lua after " .. lastName)
				if index > last then
					last, lastName = index, name
				end
			end
		end
	end
	local absent = {}
	for _, name in ipairs(CLASSES) do
		if _G[name] == nil then
			absent[#absent + 1] = name
		else
			Check(recorded[name], name .. " is a global but was not recorded as registered")
		end
	end
	if #absent > 0 then
		Note(#absent .. " of the 118 classes not registered yet: " .. table.concat(absent, " "))
		if #extras > 0 then
			Note("registered besides the 118: " .. table.concat(extras, " "))
		end
	else
		Check(#extras == 0, "registered besides the 118: " .. table.concat(extras, " "))
	end

	-- A base class's methods through a derived instance.
	CheckEqual(CNullTag():GetIndex(), 0, "a new CNullTag's index")
	-- Equality and ordering between an object and a number.
	Check(not (CFixedPoint(1) == 1), "CFixedPoint(1) == 1 is false")
	CheckError(function() return CFixedPoint(1) < 2 end, "CFixedPoint(1) < 2")
	-- A boolean where a number is expected matches no signature.
	CheckError(function() return CFixedPoint(true) end, "CFixedPoint(true)")
	-- A method called on nil.
	CheckError(function() return CFixedPoint.Get(nil) end, "CFixedPoint.Get(nil)")
end)

---------------------------------------------------------------------------------------
-- 2. Game state, random numbers, goods, decisions, sliders, unit lists, intelligence,
--    espionage, strategic warfare, buildings, construction entries, theatres, strategy
--    Fixtures: units, landSubUnit, pool, warfare, spies, strategy, slider,
--    sliderPercentage, scope, decision, decisionPotential, decisionAllowed,
--    provinceBuilding, provinceBuildingCurrent, provinceBuildingMax.
---------------------------------------------------------------------------------------

Section("game state", function()
	Check(CCurrentGameState.GetInstance() ~= nil, "a started game has a game state")
	CheckEqual(CCurrentGameState.GetPlayer():GetTag(), "GER", "the local player's country")
	Check(not CCurrentGameState.IsGlobalFlagSet("surface_never_set"), "a flag never set")
	local date = CCurrentGameState.GetCurrentDate()
	Check(date:GetYear() >= 1936, "the current date's year " .. tostring(date:GetYear()))
	local countries = 0
	for country in CCurrentGameState.GetCountries() do
		countries = countries + 1
	end
	Check(countries >= 6, "the game's countries: " .. countries)
	CheckEqual(type(CCurrentGameState.GetAIRand()), "number", "an AI draw")
	-- A province id outside the table is a script error.
	CheckError(function() return CCurrentGameState.GetProvince(-1) end, "GetProvince(-1)")
	CheckError(function() return CCurrentGameState.GetProvince(100000000) end, "GetProvince(100000000)")
	if SkipUnless("the province and faction lookups", "CProvince", "CFaction") then
		Check(CCurrentGameState.GetProvince(1) ~= nil, "province 1")
		local none = CCurrentGameState.GetFaction("surface_no_faction")
		Check(none ~= nil and not none:IsValid(), "an unknown faction is the null faction")
		local factions = 0
		for faction in CCurrentGameState.GetFactions() do
			factions = factions + 1
		end
		Check(factions >= 1, "the game's factions")
	end
end)

Section("random numbers", function()
	-- Two generators seeded alike draw alike; the fixed-point draw is the integer draw's
	-- signed remainder by 1000, in thousandths.
	local a, b, c = CSimpleRandom(), CSimpleRandom(), CSimpleRandom()
	a:Seed(12345)
	b:Seed(12345)
	c:Seed(12345)
	local negative, positive = 0, 0
	for draw = 1, 200 do
		local i = a:GetInteger()
		local f = b:GetFixedPoint()
		local n = c:GetNumber()
		local remainder = math.fmod(i, 1000)
		if not CheckNear(f:Get(), remainder / 1000, "fixed-point draw " .. draw .. " of " .. i, 1e-6) then
			break
		end
		Check(n >= 0 and n <= 1, "a number draw in 0..1: " .. n)
		if i < 0 then negative = negative + 1 else positive = positive + 1 end
	end
	Check(negative > 0 and positive > 0, "the draws take both signs")
	local d = CSimpleRandom()
	d:Seed(4294967295)
	local e = CSimpleRandom()
	e:Seed(-1)
	CheckEqual(d:GetInteger(), e:GetInteger(), "seeds taken modulo 2^32")
end)

Section("goods pools", function()
	local pool = F.pool
	CheckNear(pool:Get(CGoodsPool._MONEY_):Get(), 1.5, "Get(_MONEY_) of raw 1500")
	CheckNear(pool:GetFloat(CGoodsPool._MONEY_), 1.5, "GetFloat(_MONEY_) of raw 1500")
	CheckNear(pool:GetFloat(CGoodsPool._SUPPLIES_), 0, "an empty category")
	CheckEqual(CGoodsPool._GC_NUMOF_, 7, "the goods categories")
	CheckEqual(CGoodsPool._RARE_MATERIALS_, 6, "the last goods category")
	CheckError(function() return pool:Get(CGoodsPool._GC_NUMOF_) end, "Get(7)")
	CheckError(function() return pool:GetFloat(-1) end, "GetFloat(-1)")
end)

Section("decisions and scopes", function()
	local scope = F.scope
	CheckEqual(scope._Country:GetTag(), "FRA", "the scope's country")
	scope._nProvince = 7
	CheckEqual(scope._nProvince, 7, "the scope's province written and read")
	scope._nProvince = 0
	if F.decision ~= nil then
		CheckEqual(type(F.decision:GetKey():GetString()), "string", "a decision's key")
		CheckEqual(F.decision:IsPotential(scope), F.decisionPotential, "IsPotential in the scope")
		CheckEqual(F.decision:IsAllowed(scope), F.decisionAllowed, "IsAllowed in the scope")
	else
		Note("no decision in the sample data")
	end
end)

Section("distribution settings", function()
	CheckEqual(CDistributionSetting._PRODUCTION_numof_, 5, "the production sliders")
	CheckEqual(CDistributionSetting._LEADERSHIP_numof_, 4, "the leadership sliders")
	CheckEqual(CDistributionSetting._LEADERSHIP_RESEARCH_, 3, "the research slider")
	CheckNear(F.slider:GetPercentage():Get(), F.sliderPercentage, "the officers' share", 1e-6)
	CheckNear(F.slider:GetNeeded():Get(), 0, "the officers' slider computes no need")
end)

Section("unit lists", function()
	local units = F.units
	CheckEqual(units:GetTotalAmountOfDivisions(), 1, "divisions of a 1 and a 3 sub-unit army")
	CheckEqual(units:GetTotalAmountOfArmies(), 2, "armies")
	CheckEqual(units:GetTotalAmountOfFightingArmies(), 2, "armies that are no headquarters")
	CheckEqual(units:GetTotalNumOfRegiments(), 4, "regiments")
	CheckEqual(units:GetTotalNumOfShips(), 0, "ships")
	CheckEqual(units:GetTotalNumOfPlanes(), 0, "planes")
	CheckNear(units:GetTotalStrength():Get(), 8, "strength of four sub-units of 2")
	if SkipUnless("GetCount", "CSubUnitDefinition") then
		CheckEqual(units:GetCount(F.landSubUnit), 4, "sub-units of the one definition")
	end
end)

Section("intelligence", function()
	local france = CCountryDataBase.GetTag("FRA")
	local rows = {{"ITA", 1.0, true}, {"ENG", 0.7, false}, {"SOV", 0.2, false}}
	for _, row in ipairs(rows) do
		local intel = CAIIntel(france, CCountryDataBase.GetTag(row[1]))
		CheckNear(intel:GetUncertaintyFactor(), row[2], "uncertainty towards " .. row[1], 1e-5)
		CheckEqual(intel:HasNoIntel(), row[3], "no intel in " .. row[1])
		Check(intel:CalculateTheirPercievedMilitaryStrengh() >= 0, "a perceived strength")
	end
	Check(CAIIntel(france, france):CalculateOurMilitaryStrength() >= 0, "our strength")
end)

Section("espionage", function()
	CheckEqual(CSpyPresence.MAX_SPY_LEVEL, 10, "MAX_SPY_LEVEL")
	CheckEqual(SpyMission.SPYMISSION_MAX, 14, "SPYMISSION_MAX")
	local home, abroad = CCountryDataBase.GetTag("FRA"), CCountryDataBase.GetTag("ITA")
	-- mission, at home, abroad
	local rows = {
		{SpyMission.SPYMISSION_NONE, false, true},
		{SpyMission.SPYMISSION_COUNTER_ESPIONAGE, true, true},
		{SpyMission.SPYMISSION_MILITARY, false, true},
		{SpyMission.SPYMISSION_TECH, false, true},
		{SpyMission.SPYMISSION_BOOST_RULING_PARTY, true, true},
		{SpyMission.SPYMISSION_LOWER_NEUTRALITY, true, false},
		{SpyMission.SPYMISSION_INCREASE_THREAT, false, true},
		{SpyMission.SPYMISSION_RAISE_NATIONAL_UNITY, true, false},
		{SpyMission.SPYMISSION_MAX, true, true},
	}
	for _, row in ipairs(rows) do
		CheckEqual(CSpyPresence.MissionAllowed(row[1], home, home), row[2], "mission " .. row[1] .. " at home")
		CheckEqual(CSpyPresence.MissionAllowed(row[1], home, abroad), row[3], "mission " .. row[1] .. " abroad")
	end
	CheckNear(F.spies:GetLevel():Get(), 5, "France's spy level in England")
	CheckEqual(type(F.spies:GetMission()), "number", "a mission crosses as a number")
	CheckEqual(type(F.spies:GetLastMissionChangeDate():GetYear()), "number", "the mission change date")
end)

Section("strategic warfare", function()
	CheckNear(F.warfare:GetConvoyImpact():Get(), 2, "convoy incidents summing to 3.5")
	CheckNear(F.warfare:GetAlliesImpact():Get(), -2, "alliance incidents summing to -2.5")
	CheckNear(F.warfare:GetBombingImpact():Get(), 0, "no bombing")
end)

Section("buildings", function()
	local industry = CBuildingDataBase.GetBuilding("industry")
	if Check(industry ~= nil, "the sample building \"industry\"") then
		CheckEqual(CBuildingDataBase.GetBuildingFromIndex(industry:GetIndex()):GetIndex(), industry:GetIndex(),
			"the same building by its index")
		CheckEqual(type(industry:GetName():GetString()), "string", "its name")
	end
	Check(CBuildingDataBase.GetBuilding("Industry") == nil, "a key differing in case only gives nil")
	Check(CBuildingDataBase.GetBuilding("surface_no_such_building") == nil, "an unknown key gives nil")
	CheckError(function() return CBuildingDataBase.GetBuildingFromIndex(-1) end, "GetBuildingFromIndex(-1)")
	CheckError(function() return CBuildingDataBase.GetBuildingFromIndex(100000) end, "GetBuildingFromIndex(100000)")
	if F.provinceBuilding ~= nil then
		CheckNear(F.provinceBuilding:GetCurrent():Get(), F.provinceBuildingCurrent, "a province building's level")
		CheckNear(F.provinceBuilding:GetMax():Get(), F.provinceBuildingMax, "its maximum")
	else
		Note("no building in France's capital")
	end
end)

Section("construction entries", function()
	local entry = CSubUnitConstructionEntry(nil, 2.9, -1.5)
	CheckEqual(entry.pUnit, nil, "a nil definition")
	CheckEqual(entry.nPrio, 2, "priority 2.9 truncated")
	CheckEqual(entry.nSequence, -1, "sequence -1.5 truncated")
	CheckError(function() entry.nPrio = 5 end, "the entry's fields are read only")
	if SkipUnless("an entry of a definition", "CSubUnitDefinition") then
		CheckEqual(CSubUnitConstructionEntry(F.landSubUnit, 1, 2).pUnit:GetKey(), F.landSubUnit:GetKey(),
			"the entry's definition")
	end
end)

Section("strategy and theatres", function()
	local strategy = F.strategy
	local italy = CCountryDataBase.GetTag("ITA")
	CheckEqual(strategy:GetCountryTag():GetTag(), "FRA", "the strategy's country")
	CheckEqual(strategy:GetThreat(CNullTag()), 0, "the threat of a tag it does not score")
	CheckEqual(strategy:GetWarScoreWith(italy), -1, "no planned war")
	Check(strategy:GetWarTarget(italy) == nil, "no war record")
	CheckEqual(CAIStrategy._AI_BALANCED_, 4, "the balanced personality")
	local personality = strategy:GetPersonality()
	CheckEqual(strategy:IsMilitarist(), personality == CAIStrategy._AI_MILITARIST_, "IsMilitarist")
	CheckEqual(strategy:IsDiplomat(), personality == CAIStrategy._AI_DIPLOMAT_, "IsDiplomat")
	local theatres, priorities = 0, 0
	for theatre in strategy:GetTheatres() do
		theatres = theatres + 1
		priorities = priorities + theatre:GetPriority():Get()
	end
	Check(theatres >= 1, "France's theatres")
	CheckNear(priorities, 1, "the theatres' shares", 0.01 * theatres)
	-- The changes go out as commands: nothing changes before the session carries them out.
	strategy:PrepareWar(italy, 10)
	strategy:PrepareWar(italy, 25.5)
	CheckEqual(strategy:GetWarScoreWith(italy), -1, "the war is planned only once the command runs")
	local wanted = nil
	if SkipUnless("the wanted sub-units", "CSubUnitDefinition") then
		wanted = strategy:GetWantedSubUnits(F.landSubUnit)
		strategy:AddSubUnit(F.landSubUnit, 3.9)
	end
	SurfaceLater(function()
		CheckNear(strategy:GetWarScoreWith(italy), 25.5, "planned twice: the second score")
		local records = 0
		for record in strategy:GetWarTargets() do
			records = records + 1
			CheckEqual(record.target:GetTag(), "ITA", "the record's target")
			CheckEqual(record.limited, false, "not limited")
		end
		CheckEqual(records, 1, "planned twice: one record")
		Check(strategy:IsPreparingWarWith(italy), "preparing war with Italy")
		if wanted ~= nil then
			CheckEqual(strategy:GetWantedSubUnits(F.landSubUnit), wanted + 3, "3.9 sub-units more wanted")
		end
		strategy:CancelPrepareWar(italy)
		SurfaceLater(function()
			CheckEqual(strategy:GetWarScoreWith(italy), -1, "the war dropped")
		end)
	end)
end)

---------------------------------------------------------------------------------------
-- 3. Countries, relations, wars, provinces, units, sub-unit definitions, constructions
---------------------------------------------------------------------------------------

Section("countries and provinces", function()
	local germany = CCountryDataBase.GetTag("GER"):GetCountry()
	local ger = germany:GetCountryTag()
	local sov = CCountryDataBase.GetTag("SOV")
	CheckEqual(ger:GetTag(), "GER", "the tag lookup finds the stored letters")
	CheckEqual(CCountryDataBase.GetTag("XYZ"):GetIndex(), 0, "three letters no country bears give the null tag")
	Check(not germany:IsEnemy(ger), "a country is no enemy of itself")
	Check(germany:IsEnemy(CCountryDataBase.GetTag("REB")), "the rebels are everyone's enemy")
	CheckEqual(germany:IsPuppet(), germany:IsSubject(), "IsPuppet and IsSubject agree")
	-- Indexes outside the tables, and text that cannot be a tag, are script errors.
	CheckError(function() return germany:GetLawFromIndex(-1) end, "GetLawFromIndex(-1)")
	CheckError(function() return germany:GetProductionDistributionAt(5) end, "GetProductionDistributionAt(5)")
	CheckError(function() return germany:GetLeadershipDistributionAt(-1) end, "GetLeadershipDistributionAt(-1)")
	CheckError(function() return germany:GetLeadershipDistributionAt(4) end, "GetLeadershipDistributionAt(4)")
	CheckError(function() return CCountryDataBase.GetTag("\196BC") end, "a tag outside ASCII")
	CheckError(function() return germany:GetDailyBalance(7) end, "goods category 7")

	-- Provinces and their continents.
	local capital = germany:GetActingCapitalLocation()
	CheckEqual(capital:GetProvinceID(), germany:GetCapital(), "the acting capital's province")
	CheckEqual(capital:GetOwner():GetTag(), "GER", "the capital's owner")
	Check(capital:GetContinent() == germany:GetCapitalLocation():GetContinent(), "one continent, two references")
	local infrastructure = capital:GetInfrastructure():Get()
	Check(infrastructure >= 0.01 and infrastructure <= 1, "infrastructure within 0.010..1.000: " .. infrastructure)
	CheckEqual(capital:GetIntelLevel(CNullTag()), 0, "no intelligence for the null tag")
	local units, named = 0, 0
	for unit in capital:GetUnits() do
		units = units + 1
		if tostring(unit:GetName()) ~= "" then
			named = named + 1
		end
	end
	CheckEqual(units, capital:GetNumberOfUnits(), "the capital's units")
	CheckEqual(named, units, "every unit has a name")
	local all = 0
	for unit in germany:GetUnitsIterator() do
		all = all + 1
		for child in unit:GetChildren() do
			Check(child ~= nil, "a child unit")
		end
	end
	Check(all >= units, "the country's units include those in its capital")
	local bases = 0
	for base in germany:GetNavalBases() do
		bases = bases + 1
		Check(base:GetProvinceID() > 0, "a naval base province")
	end

	-- Sub-unit definitions: exact keys, indexes inside the database.
	local count = CSubUnitDataBase.GetNumberOfSubUnits()
	local listed = 0
	for definition in CSubUnitDataBase.GetSubUnitList() do
		listed = listed + 1
		CheckEqual(CSubUnitDataBase.GetSubUnitByIndex(definition:GetIndex()):GetIndex(), definition:GetIndex(),
			"a definition found again by its index")
	end
	CheckEqual(listed, count, "the definition list")
	local infantry = CSubUnitDataBase.GetSubUnit("infantry_brigade")
	Check(infantry ~= nil and infantry:IsRegiment() and not infantry:IsShip(), "the infantry brigade")
	CheckEqual(CSubUnitDataBase.GetSubUnit("INFANTRY_BRIGADE"), nil, "a key in other letter case")
	CheckEqual(CSubUnitDataBase.GetSubUnit("surface_no_brigade"), nil, "an unknown key")
	Check(not CSubUnitDataBase.GetSubUnitByIndex(0):IsValid(), "index 0 is the null definition")
	CheckError(function() return CSubUnitDataBase.GetSubUnitByIndex(-1) end, "GetSubUnitByIndex(-1)")
	CheckError(function() return CSubUnitDataBase.GetSubUnitByIndex(count + 1) end, "GetSubUnitByIndex(count + 1)")

	-- The division in Germany's queue on the first day.
	local military = 0
	for construction in germany:GetConstructions() do
		if construction:IsMilitary() then
			military = military + 1
			local division = construction:GetMilitary()
			Check(division:IsLand() and not division:IsNaval() and not division:IsAir(), "a land construction")
			for brigade in division:GetBrigades() do
				CheckEqual(tostring(brigade:GetType():GetKey()), "infantry_brigade", "the brigades' type")
			end
		else
			CheckEqual(construction:GetMilitary(), nil, "another kind has no military side")
		end
	end
	CheckEqual(military, 1, "military constructions in the queue")

	-- The war with the Soviet Union, and a country at peace.
	local status = germany:GetRelation(sov)
	local war = status:GetWar()
	if Check(war ~= nil, "the war with the Soviet Union") then
		Check(war:IsPartOfWar(ger) and war:IsPartOfWar(sov), "both countries take part")
		Check(not war:IsPartOfWar(CCountryDataBase.GetTag("USA")), "the United States do not")
		Check(war:GetAttackers():IsEnemy(sov) and war:GetDefenders():IsEnemy(ger), "the sides are enemies")
		Check(not status:HasTruce(), "no truce while at war")
		local start = war:GetStartDate()
		local today = CCurrentGameState.GetCurrentDate()
		local months = 0
		if start:GetYear() > 1 then
			months = (today:GetYear() - start:GetYear()) * 12 + today:GetMonthOfYear() - start:GetMonthOfYear()
		end
		CheckEqual(war:GetCurrentRunningTimeInMonths(), months, "the war's months")
	end
	CheckEqual(germany:GetRelation(CCountryDataBase.GetTag("USA")):GetWar(), nil, "no war at peace")
	Check(CAI.IsAIControlledForPlayer(99) == false, "an automation area outside the settings")
end)

---------------------------------------------------------------------------------------
-- 4. The country AI object, diplomatic actions, trade routes, convoys, commands
---------------------------------------------------------------------------------------

-- Fixtures: ai (France's country AI), landSubUnit, slider (France's first leadership
-- slider).
Section("diplomacy and commands", function()
	local ai = F.ai
	if not Check(ai ~= nil, "France has its country AI") then
		return
	end
	local FRA, ITA, GER = CCountryDataBase.GetTag("FRA"), CCountryDataBase.GetTag("ITA"), CCountryDataBase.GetTag("GER")
	Check(ai:GetCountry():GetCountryTag() == FRA, "the AI's country")

	-- Requests: the highest priority first, equal ones in request order.
	if SkipUnless("the production requests", "CSubUnitDefinition") then
		local queue = ai:GetReqProdQueue()
		local before = queue:GetSize()
		ai:RequestSubUnit(F.landSubUnit, 5, 9001)
		ai:RequestSubUnit(F.landSubUnit, 7, 9002)
		ai:RequestSubUnit(F.landSubUnit, 5, 9003)
		local order = {}
		for entry in ai:GetReqProdQueueIter() do
			if entry.nSequence > 9000 then
				order[#order + 1] = entry.nSequence
			end
		end
		CheckEqual(table.concat(order, " "), "9002 9001 9003", "requests 5, 7, 5")
		CheckEqual(queue:GetSize(), before + 3, "three requests queued")
		while queue:GetSize() > before do
			queue:RemoveHead()
		end
	end

	-- The spam penalty: nothing against a computer's country, tens of points against a
	-- human's for the 24 days after a diplomat.
	CheckEqual(ai:GetSpamPenalty(ITA), 0, "the penalty against the computer's Italy")
	local human = ai:GetSpamPenalty(GER)
	Check(human >= 0 and human <= 240 and human % 10 == 0, "the penalty against Germany: " .. tostring(human))
	CheckEqual(ai:IsAIControlled(ITA), true, "the computer runs Italy")
	CheckEqual(ai:IsAIControlled(GER), false, "a player runs Germany")
	CheckEqual(ai:IsAIControlled(CNullTag()), false, "no country")

	-- The possible sellers: what the scripts' own walk over the relations finds, in the
	-- same order, for every goods and for amounts that every, some and no surplus covers.
	local buyer = ai:GetCountryTag()
	local buyerCountry = ai:GetCountry()
	-- Without days a seller needs a daily surplus of the amount; with them, a stock that
	-- pays what the deal takes beyond its balance for that many days does as well.
	local anySeller, anyFromStock = false, false
	for goods = 0, 6 do
		for _, amount in ipairs({-1000000, 0, 1, 5, 1000000}) do
			for _, days in ipairs({0, 180}) do
				local expected = {}
				for status in buyerCountry:GetDiplomacy() do
					local other = status:GetTarget()
					local seller = other:GetCountry()
					if not (other == buyer) and other:IsReal() and seller ~= nil and seller:Exists()
						and not status:HasWar() and not status:HasEmbargo()
						and not buyerCountry:HasDiplomatEnroute(other) and not seller:HasIncomingTradeOffer()
						and ai:GetSpamPenalty(other) <= 0
						and ai:GetAmountTradedFrom(goods, buyer, other):Get() <= 0 then
						local balance = seller:GetDailyBalance(goods):Get()
						local fromStock = days > 0 and seller:GetPool():Get(goods):Get() >= days * (amount - balance)
						if balance >= amount or fromStock then
							expected[#expected + 1] = other:GetTag()
							anyFromStock = anyFromStock or (fromStock and balance < amount)
						end
					end
				end
				local found = {}
				local sellers = days > 0 and ai:GetTradeSellers(goods, amount, days) or ai:GetTradeSellers(goods, amount)
				for other in sellers do
					found[#found + 1] = other:GetTag()
				end
				anySeller = anySeller or #found > 0
				CheckEqual(table.concat(found, " "), table.concat(expected, " "),
					"the sellers of goods " .. goods .. " for " .. amount .. " over " .. days .. " days")
			end
		end
	end
	Check(anySeller, "some country could sell something")
	Check(anyFromStock, "some country could sell from its stock alone")

	-- The offers: the same sellers split by who runs them, each with the price of the
	-- action a script would make and whether the seller's computer would be asked.
	local anyAsked = false
	for goods = 0, 6 do
		local offers = ai:GetTradeOffers(goods, 180)
		for _, amount in ipairs({0, 1, 5, 1000000, 5}) do
			local sellers = {}
			for other in ai:GetTradeSellers(goods, amount, 180) do
				sellers[#sellers + 1] = other
			end
			for _, computerRun in ipairs({true, false}) do
				local expected, found = {}, {}
				for _, other in ipairs(sellers) do
					if ai:IsAIControlled(other) == computerRun then
						expected[#expected + 1] = other:GetTag()
					end
				end
				for other, price, asked in offers(amount, computerRun) do
					found[#found + 1] = other:GetTag()
					local action = CTradeAction(buyer, other)
					action:SetTrading(CFixedPoint(-amount), goods)
					CheckEqual(price, action:GetTrading(CGoodsPool._MONEY_, buyer):Get(),
						"the price of " .. amount .. " of goods " .. goods .. " from " .. other:GetTag())
					if asked then
						Check(action:IsValid() and action:IsConvoyPossible(), "an offer asked is valid and can go")
					else
						CheckEqual(action:GetAIAcceptance(), 0, "an offer not asked is refused")
					end
					anyAsked = anyAsked or asked
				end
				CheckEqual(table.concat(found, " "), table.concat(expected, " "),
					"the offers of goods " .. goods .. " for " .. amount .. (computerRun and " by computers" or " by players"))
			end
		end
	end
	Check(anyAsked, "some offer is asked")
	CheckError(function() return ai:GetTradeOffers(7, 0) end, "goods category 7")

	-- A truce never holds while the two are at war.
	local relation = ai:GetRelation(FRA, ITA)
	Check(relation ~= nil and relation:GetTarget() == ITA, "France's relation toward Italy")
	Check(ai:GetRelation(FRA, CNullTag()) == nil, "no relation toward the empty tag")
	for tag in CCountryDataBase.GetTag("GER"):GetCountry():GetCurrentAtWarWith() do
		Check(not GER:GetCountry():GetRelation(tag):HasTruce(), "no truce while at war with " .. tag:GetTag())
	end

	-- Trade: the sign says who sends; a route moving goods one way for money is valid.
	local trade = CTradeAction(FRA, ITA)
	local route = trade:GetRoute()
	CheckEqual(route:IsValid(), ai:CanTradeFreeResources(FRA, ITA), "an empty route is valid only as a gift")
	trade:SetTrading(CFixedPoint(-5), CGoodsPool._METAL_)
	CheckNear(trade:GetTrading(CGoodsPool._METAL_, ITA):Get(), 5, "Italy sends the metal")
	CheckNear(trade:GetTrading(CGoodsPool._METAL_, FRA):Get(), 0, "France sends none")
	Check(route:IsValid(), "metal for money")
	Check(route:GetTradedFromOf(CGoodsPool._MONEY_):Get() > 0, "France pays")
	Check(route:GetConvoyResponsible() == FRA, "the side that sends goods and pays nothing carries them")
	CheckEqual(CTradeAction(FRA, FRA):GetAIAcceptance(), 100, "a trade with oneself")
	CheckError(function() return trade:GetTrading(CGoodsPool._GC_NUMOF_, FRA) end, "goods category 7")

	-- Commands: refused constructors, and what the session carries out.
	CheckError(function() ai:Post(nil) end, "Post(nil)")
	CheckError(function() ai:PostAction(nil) end, "PostAction(nil)")
	CheckError(function() return CUpgradeRegimentCommand(nil, 1) end, "an upgrade without a sub-unit")
	CheckError(function() return CChangeLeadershipCommand(FRA, 0, 0, 0, 0) end, "no leadership weight above 0")
	local leadership = CChangeLeadershipCommand(FRA, 1, 1, 2, 0)
	Check(leadership:IsValid(), "the leadership command")
	ai:Post(leadership)
	local flag = CSetFlagCommand(FRA, "surface_flag", true)
	CheckEqual(CSetVariableCommand(CNullTag(), "surface_variable", CFixedPoint(2)):IsValid(), false,
		"a variable of no country")
	ai:Post(flag:Clone("surface"))
	SurfaceLater(function()
		CheckNear(F.slider:GetPercentage():Get(), 0.25, "the first leadership slider", 0.001)
		Check(FRA:GetCountry():GetFlags():IsFlagSet("surface_flag"), "the cloned flag command ran")
	end)
end)

---------------------------------------------------------------------------------------
-- 5. Ministers, positions, laws, ideologies, factions, technology and research
--    Fixtures: researchPlain, researchOne, researchFour, abilities, SetFactionProgress.
---------------------------------------------------------------------------------------

local function Tag(text)
	return CCountryDataBase.GetTag(text)
end

Section("ministers, positions and laws", function()
	if not SkipUnless("the cabinet", "CMinister", "CMinisterType", "CGovernmentPosition",
		"CGovernmentPositionDataBase", "CMinisterTypeDataBase", "CLawDataBase") then
		return
	end
	local head = CGovernmentPositionDataBase.GetGovernmentPosition("head_of_state")
	Check(head ~= nil and not head:IsChangeable(), "the head of state's seat is not changeable")
	Check(CGovernmentPositionDataBase.GetGovernmentPosition("Head_of_state") == nil, "a key in the wrong case")
	Check(CMinisterTypeDataBase.GetMinisterType("Iron_fisted_brute") == nil, "a type key in the wrong case")
	local count = CGovernmentPositionDataBase.GetNumberOfGovernmentPositions()
	CheckError(function() return CGovernmentPositionDataBase.GetGovernmentPositionByIndex(count) end,
		"a position index beyond the table")
	CheckError(function() return CGovernmentPositionDataBase.GetGovernmentPositionByIndex(-1) end,
		"a negative position index")
	CheckError(function() return CLawDataBase.GetLaw(CLawDataBase.GetNumberOfLaws()) end, "a law index beyond the table")
	CheckError(function() return CLawDataBase.GetLawGroup(-1) end, "a negative law group index")
	-- The seats of Britain's cabinet: a minister answers its seat's personality, and the
	-- null type (never nil) for a seat it does not list.
	local england = Tag("ENG"):GetCountry()
	local foreign = CGovernmentPositionDataBase.GetGovernmentPosition("foreign_minister")
	local president = england:GetMinister(head)
	Check(president:IsValid(), "Britain has a head of state")
	CheckEqual(president:GetPersonality(head):GetKey():GetString(), "undistinguished_suit", "the head of state's type")
	CheckEqual(president:GetPersonality(foreign):GetKey():GetString(), "noMinisterType", "a seat not listed")
	Check(not president:CanTakePosition(foreign), "the head of state cannot be foreign minister")
	Check(president == england:GetMinister(head), "one minister from two calls")
	Check(not (president == england:GetMinister(foreign)), "two ministers")
	-- Every law of the list is in its group, and the country's own law of each group may
	-- be had by it.
	for law in CLawDataBase.GetLawList() do
		if law:IsValid() then
			Check(law:GetGroup():GetIndex() > 0, "the law " .. tostring(law:GetKey()) .. " has a group")
		end
	end
	for group in CLawDataBase.GetGroups() do
		if group:GetIndex() > 0 then
			local law = england:GetLaw(group)
			Check(law ~= nil and law:ValidFor(Tag("ENG")), "Britain may have its law of " .. tostring(group:GetKey()))
		end
	end
end)

Section("ideologies, factions and alignment", function()
	if not SkipUnless("the factions", "CFaction", "CIdeologyGroup", "CAlignment") then
		return
	end
	local allies = CCurrentGameState.GetFaction("allies")
	Check(allies:IsValid(), "the allies")
	CheckEqual(allies:GetFactionLeader():GetTag(), "ENG", "the allies' leader")
	local members = {}
	for member in allies:GetMembers() do
		members[#members + 1] = member:GetTag()
	end
	CheckEqual(members[1], "ENG", "the first member")
	CheckEqual(#members, allies:GetNumberOfMembers(), "the members listed")
	Check(allies:GetIdeologyGroup():GetFaction() == allies, "a faction found again through its group")
	-- The pole crosses as a table of two values: the democracies' lies at the origin, the
	-- fascists' at (-100, 100).
	local pole = allies:GetIdeologyGroup():GetPosition()
	CheckNear(pole.x:Get(), 0, "the democracies' pole x")
	CheckNear(pole.y:Get(), 0, "the democracies' pole y")
	local fascism = CCurrentGameState.GetFaction("axis"):GetIdeologyGroup():GetPosition()
	CheckNear(fascism.x:Get(), -100, "the fascists' pole x")
	CheckNear(fascism.y:Get(), 100, "the fascists' pole y")
	Check(Tag("ENG"):GetCountry():GetAlignment():GetDistanceFrom(allies:GetIdeologyGroup()):Get() >= 0,
		"a squared distance")
	-- The progress over the best valid faction's: 0 for all while the best is below 0.010.
	local axis, comintern = CCurrentGameState.GetFaction("axis"), CCurrentGameState.GetFaction("comintern")
	local rows = {
		{ 5, 2, 0, 0, 0, 0 },
		{ 2000, 1000, 0, 1, 0.5, 0 },
	}
	for _, row in ipairs(rows) do
		F.SetFactionProgress("axis", row[1])
		F.SetFactionProgress("allies", row[2])
		F.SetFactionProgress("comintern", row[3])
		CheckNear(axis:GetNormalizedProgress():Get(), row[4], "the axis at " .. row[1], 1e-6)
		CheckNear(allies:GetNormalizedProgress():Get(), row[5], "the allies at " .. row[2], 1e-6)
		CheckNear(comintern:GetNormalizedProgress():Get(), row[6], "the comintern at " .. row[3], 1e-6)
	end
end)

Section("technology and research", function()
	if not SkipUnless("research", "CTechnology", "CTechnologyDataBase", "CTechnologyStatus") then
		return
	end
	local engines = CTechnologyDataBase.GetTechnology("tank_engines")
	Check(CTechnologyDataBase.GetTechnology("no_such_technology") == nil, "an unknown technology")
	local status = Tag("GER"):GetCountry():GetTechnologyStatus()
	CheckEqual(status:GetYear(engines, 0), 1936, "level 0's year")
	CheckEqual(status:GetYear(engines, 1), 1936, "level 1's year")
	CheckEqual(status:GetYear(engines, 2), 1938, "level 2's year")
	CheckEqual(status:GetYear(engines, 4), 1942, "level 4's year")
	CheckError(function() return CTechnologyDataBase.GetFolderIndex("no_such_folder") end, "an unknown folder")
	CheckError(function() return status:IsSubUnitAvailable(-1) end, "a negative sub-unit index")
	-- The costs of difficulty 10 by the abilities the fixture gave each country.
	local costs = {
		{ "GER", F.researchPlain, 250 }, { "GER", F.researchOne, 225 }, { "ITA", F.researchOne, 200 },
		{ "ENG", F.researchOne, 375 }, { "SOV", F.researchFour, 25 },
	}
	for _, row in ipairs(costs) do
		local country = Tag(row[1]):GetCountry():GetTechnologyStatus()
		CheckNear(country:GetCost(row[2], 1):Get(), row[3], row[1] .. " at ability " .. F.abilities[row[1]], 1e-3)
		CheckNear(country:GetCost(row[2], 5):Get(), row[3], row[1] .. ": the level asked for changes nothing", 1e-3)
	end
end)
