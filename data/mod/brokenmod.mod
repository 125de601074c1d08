# A mod that names a folder the game does not have.
name = "Broken Mod"
extend = localisation
replace = sounds
