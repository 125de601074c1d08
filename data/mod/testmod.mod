# A small mod that adds texts to the game.
name = "Test Mod"
extend = localisation
