"""A level's walkthrough steps (from the level facts the build exports) as a
script for `latchkey run-script`: it plays every step in order, checks that
each one did what the facts say, and takes the pictures of the pages.

What the facts say, checked as the script goes: each step's flags, the items
it picks up and the sounds it plays; the inventory (newest first) and the
selected item after every step; the room arrows shown wherever the room is
in view; the spots completed once their conditions hold and they are left;
the start (the store empty, the level's item count) and the end (the
level-complete page, the level finished, nothing stored, the tables reset).
"""

ARROWS = ["LeftBtn", "RightBtn", "UpBtn", "DownBtn"]


def picture(level, index, suffix=""):
    return "level%d/step%02d%s.png" % (level, index, suffix)


def player_steps(facts):
    """The steps a player takes (numbered from 1), each with the automatic
    ones that follow it."""
    out = []
    for s in facts["walkthrough"]["steps"]:
        if s["automatic"] and out:
            out[-1].setdefault("then", []).append(s)
        elif not s["automatic"]:
            out.append(dict(s))
    return out


def room_path(facts, start, goal):
    """The arrows to tap from room start to room goal."""
    rooms = {r["room"]: r for r in facts["rooms"]}
    names = ["left", "right", "up", "down"]
    seen = {start: []}
    queue = [start]
    while queue:
        r = queue.pop(0)
        if r == goal:
            return seen[r]
        for k, name in enumerate(names):
            to = rooms[r]["arrows"][name]["leadsTo"]
            n = int(to[1:]) if to else 0
            if n and n not in seen:
                seen[n] = seen[r] + [ARROWS[k]]
                queue.append(n)
    raise ValueError("room %d cannot be reached from room %d" % (goal, start))


def place_path(step, child):
    p = step["place"]
    if p["kind"] == "spot":
        return "m%d_1/%s" % (p["at"], child)
    if p["kind"] in ("roomView", "inRoom"):
        return "Clip%d/m%d/%s" % (p["room"], p["at"], child)
    if p["kind"] == "room":
        return "Clip%d/%s" % (p["room"], child)
    return "in_%d/%s" % (p["at"], child)


class Player:
    def __init__(self, facts):
        self.facts = facts
        self.level = facts["level"]
        self.lines = []
        self.room = 1
        self.selected = None
        self.open_place = None  # the close view or close-up left open
        windows = {w["window"]: w["item"] for w in facts["windows"]}
        self.window_item = windows
        # The item lying in a close-up: taking it uses up the close-up's item.
        self.window_of_contents = {w["contents"]: w["item"] for w in facts["windows"] if w["contents"]}
        self.spots = {(s["room"], s["spot"]): s for s in facts["spots"]}
        self.rooms = {r["room"]: r for r in facts["rooms"]}
        self.room_needs = {int(r): needs for r, needs in facts["walkthrough"]["roomNeeds"].items()}
        self.inventory = []  # newest first, as the game lists it
        self.flags = set()
        self.taken = set()
        self.open_spot = None  # (room, spot) of the close view open
        self.exit_flags = []
        self.seen = {}  # the expectations made since the room came into view
        # Uses left of each item that comes back after a use.
        self.uses_left = {}
        for s in facts["walkthrough"]["steps"]:
            if s["keepsItem"]:
                for n in s["items"]:
                    self.uses_left[n] = self.uses_left.get(n, 0) + 1

    def emit(self, *lines):
        self.lines.extend(lines)

    def holds(self, condition):
        if "item" in condition:
            return condition["item"] in self.taken
        return condition["flag"] == 0 or condition["flag"] in self.flags

    def expect_state(self, key, line):
        """One expectation, unless the same one stands since the room came
        into view (what the player sees there changes only with the step)."""
        if self.seen.get(key) != line:
            self.seen[key] = line
            self.emit(line)

    def expect_arrows(self):
        """The room's arrows as the facts have them: shown from the start, or
        once the flags that open the way to the room they lead to are set."""
        for k, name in enumerate(["left", "right", "up", "down"]):
            arrow = self.rooms[self.room]["arrows"][name]
            to = int(arrow["leadsTo"][1:]) if arrow["leadsTo"] else 0
            shown = arrow["shown"] or (to and all(self.holds(c) for c in self.room_needs.get(to, [])))
            self.expect_state(ARROWS[k], "expect %s %s" % ("visible" if shown else "hidden", ARROWS[k]))

    def expect_complete(self, spots):
        """Spots shown in the room: complete once their conditions hold."""
        for room, spot in spots:
            done = all(self.holds(c) for c in self.spots[(room, spot)]["completes"])
            self.expect_state((room, spot), "expect complete %d %d %d" % (room, spot, 1 if done else 0))

    def room_spots(self):
        return sorted(k for k in self.spots if k[0] == self.room and k != self.open_spot)

    def expect_inventory(self):
        self.emit("expect inventory %s" % (" ".join(str(n) for n in self.inventory) or "empty"))
        self.emit("expect selected %s" % (self.selected or "none"))

    def take(self, n):
        self.inventory.insert(0, n)
        self.taken.add(n)
        if n in self.window_of_contents:
            self.lose(self.window_of_contents[n])

    def lose(self, n):
        if n in self.inventory:
            self.inventory.remove(n)
        if self.selected == n:
            self.selected = None

    def start(self):
        n = self.level
        self.emit("# ads: simulated",
                  "# Level %d's walkthrough, made from the level's facts: every step," % n,
                  "# checked, with the pictures of its page.",
                  "ad refuse banner", "ad refuse interstitial",
                  "settle", "tap play_btn", "settle", "tap next_btns", "settle")
        if n > 1:
            self.emit("tap L%d" % n, "settle", "tap levelYes", "settle", "ad close", "settle")
        self.emit("tap L%d" % n, "settle",
                  "expect store %s empty" % self.facts["store"],
                  "expect level GAME_Total %d" % self.facts["items"],
                  "tap play_btn", "settle",
                  "expect label MainGameMc%d a1" % n)
        self.expect_inventory()
        self.expect_arrows()
        self.expect_complete(self.room_spots())

    def close(self):
        if self.open_place == "window":
            self.emit("tap CloseBtn", "settle", "expect label InWind empty")
        elif self.open_place == "spot":
            self.emit("tap DownBtn", "settle", "expect level GME_TOPCOUNT 0")
            left, self.open_spot = self.open_spot, None
            self.expect_complete([left])
        self.open_place = None
        self.open_spot = None

    def go_to(self, room):
        if room == 0 or room == self.room:
            return
        self.close()
        for arrow in room_path(self.facts, self.room, room):
            self.emit("tap %s" % arrow, "settle")
        self.room = room
        self.seen = {}
        self.emit("expect label MainGameMc%d a%d" % (self.level, room))
        self.expect_arrows()
        self.expect_complete(self.room_spots())

    def select(self, item):
        if self.selected != item:
            self.emit("select %d" % item, "settle")
        self.selected = item
        self.emit("expect selected %d" % item)

    def open(self, step, same_place, index, shots):
        p = step["place"]
        if p["kind"] == "closeUp":
            if same_place:
                return
            self.close()
            # Pressing the slot of a close-up's item opens the close-up.
            self.emit("select %d" % self.window_item[p["at"]], "settle")
            self.selected = None
            self.emit("expect label InWind a%d" % p["at"])
            self.open_place = "window"
            return
        if p["kind"] == "spot":
            if same_place:
                return
            self.close()
            # The spot pointed at in its room.
            shots["room"] = picture(self.level, index, "_room")
            self.emit("screenshot %s ring Clip%d/m%d" % (shots["room"], p["room"], p["at"]))
            self.emit("tap Clip%d/m%d" % (p["room"], p["at"]), "settle")
            if step["panel"]:
                self.emit("tap m%d_1/clickmc" % p["at"], "settle")
            self.open_place = "spot"
            self.open_spot = (p["room"], p["at"])
            return
        self.close()

    def used(self, item, keeps):
        if keeps:
            self.uses_left[item] -= 1
            if self.uses_left[item] > 0:
                return
        self.lose(item)

    def act(self, step, index, shots):
        kind = step["do"]
        here = lambda child: place_path(step, child)
        shots["where"] = picture(self.level, index)
        if kind == "use":
            self.select(step["items"][0])
        # Where to tap or what to take, pointed at; for a code its first dial,
        # for an order the first button to press.
        target = here(step["area"]) if kind in ("use", "tap") else \
            here("obj%d_0" % step["takes"][0]) if kind == "take" and step["takes"] else \
            here("c1") if kind == "dials" else \
            here("c%d" % step["code"][0]) if kind in ("buttons", "wheel") else None
        self.emit("screenshot %s%s" % (shots["where"], " ring " + target if target else ""))
        if kind == "use":
            for n in step["items"]:
                self.select(n)
                self.emit("tap %s" % here(step["area"]), "settle")
                self.used(n, step["keepsItem"])
                self.emit("expect selected %s" % (self.selected or "none"))
        elif kind == "tap":
            self.emit("tap %s" % here(step["area"]), "settle")
        elif kind == "dials":
            for k, face in enumerate(step["code"], start=1):
                if face > 1:
                    self.emit("tap %s x%d" % (here("c%d" % k), face - 1))
            if step["button"]:
                self.emit("tap %s" % here(step["button"]))
        elif kind == "buttons" or kind == "wheel":
            for b in step["code"]:
                self.emit("tap %s" % here("c%d" % b), "settle")
        elif kind == "tiles":
            for a, b in step["swaps"]:
                self.emit("tap %s" % here("m%d" % a), "tap %s" % here("m%d" % b), "settle")
        if kind in ("dials", "tiles"):
            # The code or the board as it stands at the solving tap.
            shots["what"] = picture(self.level, index, "_done")
            self.emit("screenshot %s" % shots["what"])
        self.emit("settle")
        for then in step.get("then", []):
            self.emit("settle")
        if kind in ("buttons", "wheel"):
            # The order's end: what the presses open.
            shots["what"] = picture(self.level, index, "_done")
            self.emit("screenshot %s" % shots["what"])
        # A lock that takes an item at its solving tap.
        p = step["place"]
        spot = self.spots.get((p["room"], p["at"])) if p["kind"] == "spot" else None
        if spot and kind in ("dials", "buttons") and spot["pattern"].get("usesUp"):
            self.lose(spot["pattern"]["usesUp"])
        for n in step["takes"]:
            self.emit("tap %s" % here("obj%d_0" % n), "settle", "expect taken %d 1" % n)
            self.take(n)
        # The level-complete page starts the tables afresh.
        ends = step["exit"] or any(t["exit"] for t in step.get("then", []))
        sets = list(step["sets"]) + [f for t in step.get("then", []) for f in t["sets"]]
        self.flags.update(sets)
        for f in [] if ends else sets:
            self.emit("expect flag %d 1" % f)
        self.expect_sounds(step, ends)
        if ends:
            self.exit_flags = sets
            return shots
        self.expect_inventory()
        if step["closesItself"]:
            self.open_place = None
            self.open_spot = None
        if self.open_place is None:
            # The room in view: its arrows, and the spots the step finished.
            self.expect_arrows()
            self.expect_complete(self.room_spots())
        return shots

    def expect_sounds(self, step, ends):
        """What the step must have played, from what it does."""
        kind = step["do"]
        ticks = 0
        if kind == "dials":
            ticks = sum(f - 1 for f in step["code"]) + (1 if step["button"] else 0)
        elif kind in ("buttons", "wheel"):
            ticks = len(step["code"])
        solves = len(step["items"]) if kind == "use" else 1 if kind in ("dials", "buttons", "tiles", "wheel") else 0
        opening = set(f["flag"] for needs in self.facts["walkthrough"]["roomNeeds"].values()
                       for f in needs if "flag" in f)
        sets = list(step["sets"]) + [f for t in step.get("then", []) for f in t["sets"]]
        doors = len(opening.intersection(sets)) + (1 if ends else 0)
        for name, n in (("tick", ticks), ("solve", solves), ("pickup", len(step["takes"])), ("door", doors),
                        ("no", 0)):
            self.emit("expect played %s %d" % (name, n))

    def play(self):
        self.start()
        steps = player_steps(self.facts)
        pictures = []
        previous = None
        for index, step in enumerate(steps, start=1):
            p = step["place"]
            self.emit("", "# step %d" % index)
            self.go_to(p["room"])
            same = previous is not None and previous["place"] == p and self.open_place is not None
            step["continues"] = same
            shots = {}
            self.open(step, same, index, shots)
            pictures.append(self.act(step, index, shots))
            previous = step
        n = self.level
        self.emit("", "# The level-complete page: the level finished, nothing stored, the tables reset.",
                  "expect label MainGameMc%d FinalPage" % n, "expect played fanfare 1",
                  "expect input unlocked",
                  "expect shell GAME_LEVEL%d_END true" % n,
                  "expect shell GAME_STARTED false",
                  "expect store %s empty" % self.facts["store"],
                  "expect inventory empty")
        for f in self.exit_flags:
            self.emit("expect flag %d 0" % f)
        return steps, pictures


def script_for(facts):
    """(script text, player steps, pictures per step)."""
    player = Player(facts)
    steps, pictures = player.play()
    return "\n".join(player.lines) + "\n", steps, pictures
