"""A level's walkthrough steps (from the level facts the build exports) as a
script for `latchkey run-script`: it plays every step in order, checks that
each one did what the facts say, and takes the pictures of the pages."""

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
        # Uses left of each item that comes back after a use.
        self.uses_left = {}
        for s in facts["walkthrough"]["steps"]:
            if s["keepsItem"]:
                for n in s["items"]:
                    self.uses_left[n] = self.uses_left.get(n, 0) + 1

    def emit(self, *lines):
        self.lines.extend(lines)

    def start(self):
        n = self.level
        self.emit("# ads: simulated",
                  "# Level %d's walkthrough, made from the level's facts: every step," % n,
                  "# checked, with the pictures of its page.",
                  "ad refuse banner", "ad refuse interstitial",
                  "settle", "tap play_btn", "settle", "tap next_btns", "settle")
        if n > 1:
            self.emit("tap L%d" % n, "settle", "tap levelYes", "settle", "ad close", "settle")
        self.emit("tap L%d" % n, "settle", "tap play_btn", "settle",
                  "expect label MainGameMc%d a1" % n)

    def close(self):
        if self.open_place == "window":
            self.emit("tap CloseBtn", "settle")
        elif self.open_place == "spot":
            self.emit("tap DownBtn", "settle")
        self.open_place = None

    def go_to(self, room):
        if room == 0 or room == self.room:
            return
        self.close()
        for arrow in room_path(self.facts, self.room, room):
            self.emit("tap %s" % arrow, "settle")
        self.room = room
        self.emit("expect label MainGameMc%d a%d" % (self.level, room))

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
            return
        self.close()

    def used(self, item, keeps):
        if keeps:
            self.uses_left[item] -= 1
            if self.uses_left[item] > 0:
                return
        self.selected = None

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
        for n in step["takes"]:
            self.emit("tap %s" % here("obj%d_0" % n), "settle", "expect taken %d 1" % n)
        # The level-complete page starts the tables afresh.
        ends = step["exit"] or any(t["exit"] for t in step.get("then", []))
        checks = [] if ends else list(step["sets"]) + [f for t in step.get("then", []) for f in t["sets"]]
        for f in checks:
            self.emit("expect flag %d 1" % f)
        self.expect_sounds(step, ends)
        if step["closesItself"]:
            self.open_place = None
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
        self.emit("", "expect label MainGameMc%d FinalPage" % self.level, "expect played fanfare 1")
        return steps, pictures


def script_for(facts):
    """(script text, player steps, pictures per step)."""
    player = Player(facts)
    steps, pictures = player.play()
    return "\n".join(player.lines) + "\n", steps, pictures
