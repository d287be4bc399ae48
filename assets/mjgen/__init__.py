"""Generator of every picture and sound of the game."""
