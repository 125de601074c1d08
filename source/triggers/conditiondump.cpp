#include "triggers/conditiondump.h"

#include "commands/clockcommands.h"
#include "core/exception.h"
#include "core/id.h"
#include "country/countrytag.h"
#include "defs/modifierdatabase.h"
#include "defs/modifierkinds.h"
#include "effects/eventscope.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/gamestart.h"
#include "gamestate/mapworld.h"
#include "log/logstream.h"
#include "map/map.h"
#include "triggers/trigger.h"
#include "triggers/triggeredmodifier.h"

#include <cstdio>
#include <memory>

namespace
{
// One condition block: whether it holds, then its lines indented under it.
void AppendBlock(CString& text, const char* name, const CTrigger& block, const CEventScope& scope)
{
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

int RunConditionDump()
{
	InitIdRegistry(0, 1);
	RegisterCommandPrototypes();
	std::unique_ptr<CMap> map;
	std::unique_ptr<CMapWorld> world;
	int result = 0;
	try
	{
		LoadStartupDefines();
		LoadGameDatabases(nullptr, map, world);
		if (StartNewGame(CString(), 1).IsNull())
			result = 1;
		else
			std::fputs(FormatConditionDump().GetStdString().c_str(), stdout);
	}
	catch (const CException& exception)
	{
		LOG_STREAM(LOG_ERROR) << exception.GetDescription() << "\n";
		result = 1;
	}
	ReleaseGameDatabases();
	world.reset();
	map.reset();
	DeleteCommandPrototypes();
	return result;
}
