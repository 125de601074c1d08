-- Runs once when the game starts, before the defines are read.
dofile("common/defines.lua")
-- The country AI's functions (trade, production sliders, starting relations).
dofile("script/ai_country.lua")
-- The foreign minister's war and peace, and the weighing of peace offers.
dofile("script/ai_foreign.lua")
-- The military planner's rules (stalemates).
dofile("script/ai_military.lua")
