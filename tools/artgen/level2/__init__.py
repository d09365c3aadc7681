"""Level 2, the workshop: its rooms and spots (level.py), its things
(props.py), its item pictures (items.py) and the inner clips of its own
patterns (spots.py)."""
