"""Level 3, the cellar: its rooms and spots (level.py), its walls and floors
(rooms.py), its things (props.py), its item pictures (items.py), the inner
clips of its puzzles (spots.py) and its art checks (check.py)."""
