"""Level 2, the workshop: five rooms in a row."""
from level_common import LevelSpec, build_level

SPEC = LevelSpec(
    number=2, name="The Workshop", tagline="Gears, pipes and a clockmaker's\nsecrets. Tinker your way out.",
    rooms=5, items=24, windows=2, door_colour="#4d6b3a",
    theme=[dict(wall="#4a5a44", trim="#4a3a28", floor="#6b5a40"),
           dict(wall="#5a5a40", trim="#3f3324", floor="#6b5a40"),
           dict(wall="#44585a", trim="#4a3a28", floor="#5e5038"),
           dict(wall="#5a4a3a", trim="#3f3324", floor="#6b5a40"),
           dict(wall="#4a4a5a", trim="#4a3a28", floor="#5e5038")],
    room_furniture=[
        [("workbench", 150, 280, 260), ("shelf_jars", 460, 150), ("crate", 460), ("barrel", 570),
         ("window", 630, 50, 110)],
        [("pipes", 110, 20, 200), ("clock", 260), ("cabinet", 390), ("door", 580, 100, 210, "#4d6b3a"),
         ("plant", 700)],
        [("bookshelf", 450, 90, 150), ("table", 170, 290, 180, "#8a6a3a", "#7c2230"), ("chair", 370),
         ("safe", 640)],
        [("window", 160, 50, 120), ("barrel", 160), ("workbench", 300, 280, 260), ("door", 630, 100, 210, "#3a5a6b")],
        [("fireplace", 150, 170, 220), ("shelf_jars", 420, 150), ("chest", 420), ("crate", 580), ("lantern", 700)],
    ])


def build(pkg):
    return build_level(pkg, SPEC)
