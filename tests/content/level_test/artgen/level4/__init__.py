"""The test level: drawn by the generator like the game's own levels, from
its facts (tests/content/level_test/)."""
