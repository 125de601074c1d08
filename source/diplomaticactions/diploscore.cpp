/*
 * Hands every score request to one replaceable scorer and passes its number on unchanged, with no
 * clamp to 0 to 100. The CallDiploScore forms differ in what they add: nothing, the action, or the
 * action with both goods lists. The two forms that carry the action ask about the yes-men switch
 * first, and a favoured actor gets 100 before any score is worked out.
 */
#include "diplomaticactions/diploscore.h"

#include "country/countrytag.h"

namespace
{
// Borrowed, never deleted here: the installed scorer must outlive its use, or be replaced through
// SetDiploScorer first.
const CDiploScorer* g_pScorer = nullptr;

int Score(const CCountryTag& scoring, const char* function, const CCountryTag& actor, const CCountryTag& recipient,
          const CCountryTag& third, const CDiplomaticAction* action, bool withAction,
          const CGoodsValues* sent = nullptr, const CGoodsValues* received = nullptr)
{
	return GetDiploScorer().Score(scoring, function, actor, recipient, third, action, withAction, sent, received);
}

bool YesMenApplies(const CCountryTag& actor)
{
	return !actor.IsNull() && GetDiploScorer().IsYesMenCountry(actor);
}
}  // namespace

int CDiploScorer::Score(const CCountryTag&, const char*, const CCountryTag&, const CCountryTag&, const CCountryTag&,
                        const CDiplomaticAction*, bool, const CGoodsValues*, const CGoodsValues*) const
{
	return 0;
}

const CDiploScorer& GetDiploScorer()
{
	static const CDiploScorer none;
	return g_pScorer != nullptr ? *g_pScorer : none;
}

void SetDiploScorer(const CDiploScorer* scorer)
{
	g_pScorer = scorer;
}

int CallDiploScore(const CCountryTag& scoring, const char* function, const CCountryTag& actor,
                   const CCountryTag& recipient, const CCountryTag& third)
{
	// The false tells the scorer that no action belongs to the call, which differs from a null
	// action passed by the next form.
	return Score(scoring, function, actor, recipient, third, nullptr, false);
}

int CallDiploScore(const CCountryTag& scoring, const char* function, const CCountryTag& actor,
                   const CCountryTag& recipient, const CCountryTag& third, const CDiplomaticAction* action,
                   bool yesMen)
{
	if (yesMen && YesMenApplies(actor))
		return 100;
	return Score(scoring, function, actor, recipient, third, action, true);
}

int CallDiploScore(const CCountryTag& scoring, const char* function, const CCountryTag& actor,
                   const CCountryTag& recipient, const CCountryTag& third, const CDiplomaticAction* action,
                   const CGoodsValues& sent, const CGoodsValues& received)
{
	if (YesMenApplies(actor))
		return 100;
	return Score(scoring, function, actor, recipient, third, action, true, &sent, &received);
}

bool IsDiplomacyYesMen()
{
	return GetDiploScorer().IsYesMenOn();
}
