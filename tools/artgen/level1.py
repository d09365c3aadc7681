"""Level 1, the study: four rooms in a row."""
from level_common import LevelSpec, build_level
from rooms import room_door

SPEC = LevelSpec(
    number=1, name="The Study", tagline="An old scholar's rooms, locked\nfrom the inside. Where is the key?",
    rooms=4, items=28, windows=3, door_colour="#7a4524",
    theme=[dict(wall="#6b3f3a", trim="#5a3620", floor="#7a5030"),
           dict(wall="#5d4a6b", trim="#4e3420", floor="#6e4a2c"),
           dict(wall="#3f5a5e", trim="#5a3620", floor="#7a5030"),
           dict(wall="#6b5a3a", trim="#4e3420", floor="#6e4a2c")],
    room_furniture=[
        [("window", 160, 50), ("desk", 150), ("bookshelf", 600, 90, 140), ("plant", 545), ("rug", 470)],
        [("clock", 150), ("fireplace", 300, 170, 230), ("painting", 360, 48, 110, 80, "#6a4a7a"),
         ("chair", 560), ("door", 650, 100, 210, "#6b3a20"), ("rug", 420, "#2f4a6e")],
        [("bookshelf", 140, 90, 150), ("window", 560, 76, 140, 140), ("table", 330, 290, 190, "#6e4326", "#2f6b37"),
         ("chair", 450), ("chest", 600), ("rug", 430, "#6b5a20")],
        [("safe", 150), ("cabinet", 300, 200, 150), ("painting", 500, 70, 120, 90, "#4a6a4a"), ("plant", 690),
         ("lantern", 620), ("rug", 470, "#5a2a5a")],
    ])


def room_children(pkg, spec, k, room):
    if k == 1:
        # A way out until the level's real exit is built: the foundation taps it.
        door = pkg.symbol(spec.file, "L1ExitDoor")
        door.shape(room_door(430, 100, 200, "#8a4a24"))
        room.clip(door, name="exitDoor")


def build(pkg):
    return build_level(pkg, SPEC, room_children)
