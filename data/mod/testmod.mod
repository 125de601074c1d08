# A small mod that adds texts to the game and starts England with another order of battle.
name = "Test Mod"
extend = localisation
extend = history
