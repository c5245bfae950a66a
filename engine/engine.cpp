// The game engine.
