/*
 * Prints, country by country, how the triggered modifiers' conditions stand. FormatConditionDump
 * makes one scope for a country and hands it with each modifier's two blocks to AppendBlock, which
 * adds the result, the count of true conditions and the tooltip lines.
 */
#include "triggers/conditiondump.h"

#include "country/countrytag.h"
#include "defs/modifierdatabase.h"
#include "defs/modifierkinds.h"
#include "triggers/leaflines.h"
#include "triggers/eventscope.h"
#include "triggers/trigger.h"
#include "triggers/triggeredmodifier.h"

namespace
{
// One condition block: whether it holds, then its lines indented under it.
void AppendBlock(CString& text, const char* name, const CTrigger& block, const CEventScope& scope)
{
	// Evaluate takes a scope it may change, so it works on a copy; the count, the tooltip and the
	// next block still see the caller's scope.
	CEventScope copy(scope);
	const bool holds = block.Evaluate(copy);
	int count = 0;
	int total = 0;
	block.CountTrueIn(scope, count, total);
	text += CString("  ") + name + " = " + (holds ? "yes" : "no") + " (" + CString(count) + " / " + CString(total) +
	        ")\n";
	const CString lines = block.GetToolTipText(scope);
	for (const CString& line : lines.Split('\n'))
		if (!line.IsEmpty())
			text += "    " + line + "\n";
}
}  // namespace

CString FormatConditionDump()
{
	CString text;
	const CCountryDataBase& countries = CCountryDataBase::GetInstance();
	// Index 0 is passed over: it stands for no country.
	for (int index = 1; index < countries.GetCount(); ++index)
	{
		const CCountryTag tag = countries.GetTag(index);
		text += CString(tag.GetTag()) + "\n";
		CEventScope scope(0);
		scope._Country = tag;
		for (const CTriggeredModifier* modifier : CTriggeredModifierDataBase::GetInstance().GetModifiers())
		{
			text += " " + modifier->GetKey() + "\n";
			AppendBlock(text, "potential", modifier->GetPotential(), scope);
			AppendBlock(text, "trigger", modifier->GetTrigger(), scope);
		}
	}
	return text;
}
