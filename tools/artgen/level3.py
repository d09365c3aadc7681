"""Level 3, the cellar: four rooms, starting shut in the first."""
from level_common import LevelSpec, build_level

SPEC = LevelSpec(
    number=3, name="The Cellar", tagline="Shut in under the house, with\nonly a lantern and your wits.",
    rooms=4, items=30, windows=4, door_colour="#5b4a6e",
    theme=[dict(wall="#4a4458", trim="#3a3440", floor="#55504a"),
           dict(wall="#51485a", trim="#3a3440", floor="#4e4a44"),
           dict(wall="#44485a", trim="#34303a", floor="#55504a"),
           dict(wall="#584454", trim="#3a3440", floor="#4e4a44")],
    room_furniture=[
        [("barrel", 150), ("barrel", 236), ("crate", 330), ("door", 460, 100, 210, "#5b4a6e"), ("lantern", 410),
         ("chest", 620)],
        [("stairs", 140, 140, 150), ("shelf_jars", 370, 150), ("table", 360, 290, 180, "#5a4030"), ("safe", 620)],
        [("pipes", 110, 20, 200), ("cabinet", 300), ("painting", 480, 70, 110, 84, "#5a4a6a"), ("crate", 600),
         ("barrel", 690)],
        [("chest", 160), ("lantern", 330), ("door", 400, 110, 230, "#6b3a5a"), ("lantern", 560), ("barrel", 620)],
    ])


def build(pkg):
    return build_level(pkg, SPEC)
