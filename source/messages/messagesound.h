#pragma once
// The sounds that come with the news for the local player.

// Plays a named sound of the news ("diplomaticsuccess", "diplomaticfailure",
// "army_selected") unless it is playing already; nothing when the game defines no sound
// of that name (a headless game defines none). Sounds are this machine's own: they never
// touch the game.
void PlayActionSound(const char* name);
