"""Level 3, the cellar: its art checks (check.py)."""
