"""Level 1, the study: the art checks of what a first player reads and sees
(check.py)."""
