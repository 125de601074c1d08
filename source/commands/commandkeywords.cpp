/*
 * Holds the command stream's vocabulary as two constant lists of text, one of command types and
 * one of fields. The getters give views of them, and AddCommandKeywords enters both into the
 * keyword table, which has to happen before commands are read by text.
 */
#include "commands/commandkeywords.h"

#include "files/keywords.h"

namespace
{
// An entry is plain text that nothing here ties to its class, so it must match the class's own
// keyword letter for letter: "daily_tick" is the one CHourlyTickCommand carries. That holds for
// spellings such as "loginresponce" too; changed here alone, the list would name a different
// keyword from the one the class uses.
constexpr const char* TYPE_KEYWORDS[] = {
	"daily_tick", "increase_game_speed", "decrease_game_speed", "set_controller", "clear_all_controllers",
	"startgame", "lobby_startgame", "quit", "selectbookmark", "clearbookmark", "resetgame",
	"setgameplayoptions", "sethistoricaldate", "addplayer", "ai_will_do", "playerconnected", "setrandom",
	"pausegame", "doautosave", "writetochatbuffer", "create_leader", "assign_leader", "promote_leader",
	"auto_assign_leaders", "cancel_mission_command", "move_order", "cancel_movement", "attach_unit",
	"detach_unit", "create_higher", "create_new_hq", "set_command_level", "transfer_subunit", "merge_units",
	"disband_unit", "disband_regiment", "rename_unit", "rename_sub_unit", "load_unit", "unload_unit",
	"load_on_plane", "unload_from_plane", "set_order", "set_ai_param_command", "send_expedition_command",
	"reinforce", "toggle_reinforce", "toggle_upgrade", "toggle_prioritize", "upgrade_regiment", "make_pride",
	"unit_plan_command", "activate_unit_plan_command", "set_plan_ops_area_command",
	"set_plan_objectives_command", "toggle_plan_objective_command", "set_plan_attributes_command",
	"set_plan_axis_command", "set_plan_forces_command", "set_plan_transport_state_command",
	"update_theatre_command", "execute_decision_command", "select_event_option", "constructbuilding",
	"buildunit", "construct_single_unit", "create_unit", "cancel_unit", "priority", "deploy_unit",
	"construct_convoy", "create_convoy", "cancel_convoy", "modify_escorts", "modify_transports",
	"change_resources_in_convoy", "auto_supply_convoy", "auto_resource_convoy", "auto_maintain_convoy",
	"createvassal", "liberate_country", "change_province_name", "change_minister", "alter_theatre_command",
	"add_theatre_command", "remove_theatre_command", "change_law", "change_occupation_policy", "mobilize",
	"change_template", "set_country_flag", "set_variable", "choose_victory_conditions", "set_allied_objective",
	"change_investment", "change_leadership", "start_research", "stop_research", "change_tech_priority",
	"spy_priority", "spy_mission", "changefog", "execute_rebel_acceptance_command", "conquercommand",
	"diplomaticactioncommand", "chatmessage", "starttransfer", "sendchunk", "chunkreceived", "requestlogin",
	"ingamelogin", "loginresponce", "logout", "request", "channellistreply", "channeluserlist", "joinchannel",
	"message", "distributechat", "chatuserschange", "gamelist", "announce", "announcedone", "removegame",
	"joingame", "launch", "gamelaunched", "keepalive", "updategame", "alluserlist", "finduser",
	"finduserresponce", "banuser", "notconnected", "motd", "updategamestatus", "requeststartown", "startown",
	"changeowner", "requestusersgames", "requestgame", "sendgame", "share_country",
};

// Fields are listed once however many commands write them: "machineid" serves both set_controller
// and share_country. A command that writes a new field needs its text added here, or the table may
// lack it when the first command is read.
constexpr const char* FIELD_KEYWORDS[] = {
	"value", "range", "machineid", "other", "clear", "setgameplayoptions", "date", "object", "seed", "count",
	"option", "start", "chatbuffer", "chattext", "user", "leader", "upper", "unit", "province", "safe", "avoid",
	"location", "parent", "owner", "level", "sub_unit", "client_only", "navy", "air", "which", "start_date",
	"death_date", "activation_date", "end_date", "target", "objectives", "stance", "time", "stop",
	"staging_province", "decision", "scope", "event", "name", "country", "bookmark", "desc", "type", "id",
};
} // namespace

std::span<const char* const> GetCommandTypeKeywords()
{
	// The span views the static array, so it stays valid for the whole run, and its length follows
	// the array when entries are added.
	return TYPE_KEYWORDS;
}

std::span<const char* const> GetCommandFieldKeywords()
{
	return FIELD_KEYWORDS;
}

void AddCommandKeywords()
{
	for (const char* text : TYPE_KEYWORDS)
		GetOrAddKeywordId(text);
	// "setgameplayoptions" stands in both lists; this second pass finds it present and it keeps
	// its one id. For the same reason a repeated call adds nothing.
	for (const char* text : FIELD_KEYWORDS)
		GetOrAddKeywordId(text);
}
