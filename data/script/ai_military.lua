-- The military planner's rules that a modder tunes. The planner itself is the game's
-- (it moves the divisions, weighs the odds of each attack and launches them); it reads
-- this table whenever it needs one of these numbers, so a change here counts at once.
-- An entry that is missing or no number keeps the planner's own default (the same
-- values as below).

MilitaryPlanner = MilitaryPlanner or {}

-- Stalemates. A front attacks where its estimated odds reach 1.5 (3.0 in a defend stance,
-- 1.1 in a blitz). Two equal sides dug in across a border never reach them: each brings
-- up as many divisions as it sees across the line, and terrain and works leave an
-- attacker a third of its strength. A front whose divisions have fought no land battle
-- for STALEMATE_DAYS days (0: never) is in a stalemate. It then gathers at the one
-- position from which its best attack goes: that position takes as many divisions as a
-- province holds without its stacking penalty, the front's other positions give up to
-- half of theirs and its reserve comes up. It attacks from there once the odds reach
-- STALEMATE_ODDS. The first land battle ends the stalemate.
MilitaryPlanner.STALEMATE_DAYS = 75
MilitaryPlanner.STALEMATE_ODDS = 1.0
