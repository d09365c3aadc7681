"""Level 1, the study: its rooms and spots (level.py), its things (props.py),
its item pictures (items.py) and the art checks of what a first player reads
and sees (check.py)."""
