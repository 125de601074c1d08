/*
 * Turns a keyword id into a new action of the matching kind, and wraps a finished action in the
 * command that carries it. Create tries the kinds listed here first, then the base factory, then
 * the limited war keyword, and the first match wins. Both jobs belong to one factory object, which
 * is shared by the whole program.
 */
#include "diplomaticactions/diplomaticactionkinds.h"

#include "diplomacy/diplomaticaction.h"
#include "diplomaticactions/allianceaction.h"
#include "diplomaticactions/callallyaction.h"
#include "diplomaticactions/debtaction.h"
#include "diplomaticactions/declarewaraction.h"
#include "diplomaticactions/diplomaticactioncommand.h"
#include "diplomaticactions/embargoaction.h"
#include "diplomaticactions/expeditionaction.h"
#include "diplomaticactions/factionaction.h"
#include "diplomaticactions/guaranteeaction.h"
#include "diplomaticactions/influenceallianceleader.h"
#include "diplomaticactions/influencenation.h"
#include "diplomaticactions/licencetechnologyaction.h"
#include "diplomaticactions/militaryaccessaction.h"
#include "diplomaticactions/napaction.h"
#include "diplomaticactions/peaceaction.h"
#include "diplomaticactions/sharetechnologyaction.h"
#include "diplomaticactions/tradeaction.h"

namespace
{
class CDiplomaticActionKinds final : public CDiplomaticActionFactory
{
public:
	// The caller owns the result. Testing keyword > 0 first means that 0 or a negative keyword
	// never reaches GetTypeId in these tests, so it adds no ids and matches no kind.
	CDiplomaticAction* Create(int keyword) const override
	{
		// The kinds are asked in this order: a kind's keyword id is added when it is first
		// asked for, so the order keeps the run-time ids as they always were.
		if (keyword > 0 && keyword == CAllianceAction::GetTypeId())
			return new CAllianceAction();
		if (keyword > 0 && keyword == CPeaceAction::GetTypeId())
			return new CPeaceAction();
		if (keyword > 0 && keyword == CCallAllyAction::GetTypeId())
			return new CCallAllyAction();
		if (keyword > 0 && keyword == CDeclareWarAction::GetTypeId())
			return new CDeclareWarAction();
		if (keyword > 0 && keyword == CFactionAction::GetTypeId())
			return new CFactionAction();
		if (keyword > 0 && keyword == CInfluenceNation::GetTypeId())
			return new CInfluenceNation();
		if (keyword > 0 && keyword == CInfluenceAllianceLeader::GetTypeId())
			return new CInfluenceAllianceLeader();
		if (keyword > 0 && keyword == CGuaranteeAction::GetTypeId())
			return new CGuaranteeAction();
		if (keyword > 0 && keyword == CNapAction::GetTypeId())
			return new CNapAction();
		if (keyword > 0 && keyword == CMilitaryAccessAction::GetTypeId())
			return new CMilitaryAccessAction();
		if (keyword > 0 && keyword == COfferMilitaryAccessAction::GetTypeId())
			return new COfferMilitaryAccessAction();
		if (keyword > 0 && keyword == CEmbargoAction::GetTypeId())
			return new CEmbargoAction();
		if (keyword > 0 && keyword == CTradeAction::GetTypeId())
			return new CTradeAction();
		if (keyword > 0 && keyword == CDebtAction::GetTypeId())
			return new CDebtAction();
		if (keyword > 0 && keyword == CLicenceTechnologyAction::GetTypeId())
			return new CLicenceTechnologyAction();
		if (keyword > 0 && keyword == CSendExpeditionaryForceAction::GetTypeId())
			return new CSendExpeditionaryForceAction();
		if (keyword > 0 && keyword == CShareTechnologyAction::GetTypeId())
			return new CShareTechnologyAction();
		// Unlike the tests above, this one also runs for 0 and negative keywords; null from the
		// base lets the search go on.
		if (CDiplomaticAction* action = CDiplomaticActionFactory::Create(keyword))
			return action;
		if (keyword > 0 && keyword == GetLimitedWarKeyword())
		{
			// A limited war is a declaration of war whose value is 0.
			auto* action = new CDeclareWarAction();
			// The object does not remember which keyword made it, so the value has to carry the
			// difference: GetCommandKey gives "LIMWAR" for 0 and "WAR" for anything else.
			action->SetValue(0);
			return action;
		}
		return nullptr;
	}
	std::unique_ptr<CCommand> CreateCommand(const CDiplomaticAction& action) const override
	{
		// The command clones the action, so the caller keeps its own. For the null action the
		// command stays empty and its IsValid returns false.
		return std::make_unique<CDiplomaticActionCommand>(action);
	}
};
}  // namespace

CDiplomaticActionFactory& GetDiplomaticActionKinds()
{
	// Created on the first call and never deleted, so the reference stays usable while other
	// statics are destroyed at exit.
	static CDiplomaticActionKinds* kinds = new CDiplomaticActionKinds;
	return *kinds;
}
