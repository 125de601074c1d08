-- Runs once when the game starts, before the defines are read.
dofile("common/defines.lua")
