"""What every level clip carries: the start page, the rooms' frames with the
HUD, the arrows, the inventory panel, the flying item, the close-up window and
the in-level menu, and the level-complete page."""
from core import STAGE_H, STAGE_W, alpha, circle, darker, ellipse, lighter, lin, line, path, poly, rad, rect
from draw import (BRASS, BRASS_D, BRASS_L, CREAM, DIM, INK, NIGHT1, WOOD, WOOD_D, arrow_shapes, big_star,
                  brass_plate, chevron, dark_plaque, gem, icon_again, icon_cross, icon_house, icon_next,
                  icon_note, icon_play, icon_question, icon_speaker, icon_star, make_button, make_dialog,
                  make_round_button, night_sky, parchment, vignette, wood_panel)
import check_layout
import facts
import fit
import pictures
from ads import BANNER_H
from rooms import draw_room_view
from spots import Kit

UI = "ui.json"

# The inventory strip: anchor nn0 sits where a picked-up item lands, and one
# scroll step (340) shows the next four places.
SLOT_X, SLOT_Y0, SLOT_STEP = 45, 95, 85
# The strip's visible window, in PAN_MC's coordinates: the four places whole
# (y 61..384), and below it room for the lower arrow above an ad banner.
WINDOW = (5, 53, 80, 334)
BANNER_TOP = STAGE_H - BANNER_H   # the top of an ad banner along the bottom edge
ARROW_W, ARROW_H = 72, 28
OFF_X = 1500               # slots wait here until their item is first taken
CALLED_REST = (1000, 800)

ITEM_COLOURS = ["#d64545", "#3f7fd6", "#48b04f", "#e0b133", "#9a52d6", "#e07a2f", "#35b5b0", "#d64f9a",
                "#8a8f96", "#6f4b2a"]


class LevelSpec:
    def __init__(self, number, name, tagline, theme, room_furniture, door_colour, item_art=None, closeups=None):
        self.number = number
        self.item_art = item_art        # item number -> picture name (pictures.py); None: numbered gems
        self.closeups = closeups        # window -> function drawing its contents; None: a placeholder note
        self.name = name
        self.tagline = tagline
        self.theme = theme              # per room: dict(wall, trim, floor)
        self.room_furniture = room_furniture
        self.door_colour = door_colour

    # The level's sizes are its facts.
    @property
    def rooms(self):
        return len(facts.level(self.number)["rooms"])

    @property
    def items(self):
        return facts.level(self.number)["items"]

    @property
    def windows(self):
        return len(facts.level(self.number)["windows"])

    @property
    def file(self):
        return "level%d.json" % self.number

    def sym(self, what):
        return "L%d%s" % (self.number, what)


# ---------------------------------------------------------------- shared symbols

def shared(pkg):
    if pkg.has("ArrowLeftBtn"):
        return
    for d in ("left", "right", "up", "down"):
        s = pkg.symbol(UI, "Arrow%sBtn" % d.capitalize())
        s.shape([circle(0, 0, 34, fill=alpha("#0b0f1c", 0.35), stroke=alpha(BRASS_L, 0.35), width=2)])
        s.shape(arrow_shapes(d, 0.9))
    make_round_button(pkg, UI, "MenuSoundButton", lambda cx, cy, sz, c: icon_speaker(cx, cy, sz, c), 46)
    make_round_button(pkg, UI, "MenuHintButton", icon_question, 46)
    make_round_button(pkg, UI, "MenuHomeButton", icon_house, 46)
    make_round_button(pkg, UI, "CloseButton", icon_cross, 46, style="red")
    make_button(pkg, UI, "NewGameButton", "New game", 220, 60, "brass", size=26, icon=icon_play)
    cont = pkg.symbol(UI, "ContinueButton", frames=2, stopped=True)
    on = make_button(pkg, UI, "ContinueButtonOn", "Continue", 220, 60, "teal", size=26, icon=icon_next)
    off = make_button(pkg, UI, "ContinueButtonOff", "Continue", 220, 60, "grey", size=26, icon=icon_next)
    cont.clip(on, to=1)
    cont.clip(off, frm=2, alpha=0.6)
    # the slots' empty wells; they also mark the places (anchors) in the strip
    well = pkg.symbol(UI, "SlotWell")
    well.shape([rect(-34, -34, 68, 68, 12, fill=lin(0, -34, 0, 34, "#120c07", "#2a1c10"),
                     stroke=alpha(BRASS_D, 0.5), width=1.5)])
    sound_panel(pkg)
    make_dialog(pkg, UI, "HintDialog", "Need a hint?",
                "Watch a short video, then see how\nthis level is solved, step by step.",
                [("vid_Btn", "Watch", "green"), ("vidNo_Btn", "No thanks", "red")],
                icon=lambda cx, cy, s, c: [circle(cx, cy, s / 2, fill=lin(0, cy - s / 2, 0, cy + s / 2, BRASS_L, BRASS),
                                                  stroke=INK, width=2)] + icon_question(cx, cy, s * 0.7, INK))
    make_dialog(pkg, UI, "NoConnectionDialog", "No connection",
                "Latchkey needs a network connection.\nPlease connect and start again.",
                [("okBtn", "OK", "brass")])


def switch(pkg, name, icon):
    """A two-frame switch: frame 1 on, frame 2 off."""
    s = pkg.symbol(UI, name, frames=2, stopped=True)
    s.shape([rect(3, 5, 120, 50, 25, fill=alpha("#000000", 0.35))])
    s.shape([rect(0, 0, 120, 50, 25, fill=lin(0, 0, 0, 50, "#2f6b37", "#4f9a55"), stroke=INK, width=2)], to=1)
    s.shape([rect(0, 0, 120, 50, 25, fill=lin(0, 0, 0, 50, "#3a3632", "#5c5750"), stroke=INK, width=2)], frm=2)
    s.text("On", 12, 14, 50, 22, size=18, bold=True, color="#ffffff", to=1)
    s.text("Off", 58, 14, 52, 22, size=18, bold=True, color="#cfc8bd", align="right", frm=2)
    for frm, cx in ((1, 95), (2, 25)):
        s.shape([circle(cx, 25, 21, fill=lin(0, 4, 0, 46, BRASS_L, BRASS, (1, BRASS_D)), stroke=INK, width=2)] +
                icon(cx, 25, 22, INK), frm=frm, to=frm)
    return s


def sound_panel(pkg):
    s = pkg.symbol(UI, "SoundPanel")
    s.shape([rect(0, 0, STAGE_W, STAGE_H, fill=DIM)])
    x, y, w, h = 230, 70, 340, 340
    s.shaded(wood_panel(x, y, w, h, 22), dx=6, dy=8, colour=alpha("#000000", 0.45))
    s.text("Sound", x + 20, y + 24, w - 40, size=30, bold=True, color=CREAM, align="center", shadow=alpha("#000", 0.6))
    s.shape(parchment(x + 28, y + 78, w - 56, 160, 8))
    s.text("Music", x + 50, y + 108, 120, 26, size=22, bold=True, color=INK)
    s.clip(switch(pkg, "MusicSwitch", icon_note), name="bg_snd", x=x + w - 170, y=y + 96)
    s.text("Effects", x + 50, y + 180, 120, 26, size=22, bold=True, color=INK)
    s.clip(switch(pkg, "EffectsSwitch", lambda cx, cy, sz, c: icon_speaker(cx, cy, sz, c)), name="e_snd",
           x=x + w - 170, y=y + 168)
    s.clip("RateButton", name="rateBtn", x=x + (w - 112) / 2, y=y + h - 72)
    s.clip("CloseButton", name="cls", x=x + w - 34, y=y - 12)


# ---------------------------------------------------------------- per level

def item_icon(pkg, spec, n):
    """Item n's picture, centred on its origin, about 56 px."""
    name = spec.sym("Item%d" % n)
    if pkg.has(name):
        return name
    s = pkg.symbol(spec.file, name)
    # An all but invisible pad under the picture: a tap anywhere on the item
    # takes it, also between the parts of an open shape (a crank, pliers).
    s.shape([circle(0, 0, 27, fill="#ffffff01")])
    if spec.item_art:
        s.shape(pictures.picture(spec.item_art[n]))
        return name
    c = ITEM_COLOURS[(n - 1) % len(ITEM_COLOURS)]
    s.shape(gem(0, -4, 50, c))
    s.shape([circle(17, 17, 11, fill=lin(0, 6, 0, 28, BRASS_L, BRASS), stroke=INK, width=1.5)])
    s.text(str(n), 6, 9, 22, 18, size=14 if n < 10 else 12, bold=True, color=INK, align="center")
    return name


def slot_scale(spec, n):
    """The item's scale in its slot: 0.95, less for a picture that would
    overhang the slot (with half a pixel to spare: the check measures
    strokes a little wider)."""
    if not spec.item_art:
        return 0.95
    box = None
    for sh in pictures.picture(spec.item_art[n]):
        box = check_layout.unite(box, check_layout.shape_box(sh))
    return min(0.95, (check_layout.SLOT_REACH - 0.5) / max(abs(v) for v in box)) if box else 0.95


def slot(pkg, spec, n):
    s = pkg.symbol(spec.file, spec.sym("Slot%d" % n), frames=2, stopped=True)
    s.shape([rect(-34, -34, 68, 68, 12, fill=lin(0, -34, 0, 34, "#5a3a22", "#2e1d10"), stroke=BRASS, width=2),
             rect(-30, -31, 60, 24, 9, fill=alpha("#ffffff", 0.1))], to=1)
    s.shape([rect(-38, -38, 76, 76, 15, fill=rad(0, 0, 48, alpha("#fff1b0", 0.9), alpha("#ffc94a", 0))),
             rect(-34, -34, 68, 68, 12, fill=lin(0, -34, 0, 34, "#8a6a2a", "#4a3212"), stroke="#fff1b0", width=3.5),
             rect(-30, -31, 60, 24, 9, fill=alpha("#ffffff", 0.18))], frm=2)
    s.clip(item_icon(pkg, spec, n), scale=slot_scale(spec, n))
    return s


def panel(pkg, spec):
    strip = pkg.symbol(spec.file, spec.sym("Strip"))
    for i in range(spec.items):
        strip.clip("SlotWell", name="nn%d" % i, x=SLOT_X, y=SLOT_Y0 + SLOT_STEP * i)
    for n in range(1, spec.items + 1):
        strip.clip(slot(pkg, spec, n), name="md%d" % n, x=OFF_X, y=SLOT_Y0 + SLOT_STEP * (n - 1))
    p = pkg.symbol(spec.file, spec.sym("Panel"))
    p.shape([rect(0, 0, 90, 480, fill=lin(0, 0, 90, 0, "#7a4a28", "#5a3620", (0.85, "#4a2c18"), (1, "#22130a"))),
             line([88, 0, 88, 480], stroke=BRASS_D, width=3)])
    for i in range(1, 9):
        p.shape([line([6, i * 58, 82, i * 58 + 3], stroke=alpha("#000000", 0.15), width=1.2)])
    x, y, w, h = WINDOW
    p.shape([rect(x - 2, y - 2, w + 4, h + 4, 10, fill="#120c07", stroke=INK, width=2)])
    p.clip(strip, name="CONT_MC", mask=rect(x, y, w, h, 8))
    p.shape([rect(x - 2, y - 2, w + 4, h + 4, 10, stroke=BRASS, width=2.5)])
    # Down_Arr brings earlier items back (the strip moves down), so it sits on
    # top; Up_Arr sits under the window and clear of a banner
    w, h = ARROW_W, ARROW_H
    for inst, yy, d in (("Down_Arr", 14, "up"), ("Up_Arr", BANNER_TOP - h - 5, "down")):
        b = spec.sym(inst.replace("_", ""))
        bs = pkg.symbol(spec.file, b)
        bs.shape([rect(2, 3, w, h, 10, fill=alpha("#000000", 0.4))])
        bs.shape([rect(0, 0, w, h, 10, fill=lin(0, 0, 0, h, BRASS_L, BRASS, (1, BRASS_D)), stroke=INK, width=2),
                  rect(4, 3, w - 8, h * 0.36, 6, fill=alpha("#ffffff", 0.35))])
        bs.shape(chevron(w / 2, h / 2, 9, d, INK))
        p.clip(bs, name=inst, x=9, y=yy)
    p.shape(brass_plate(9, 448, 72, 24, 6))
    p.text("Items", 9, 451, 72, 20, size=14, bold=True, color=INK, align="center")
    return p


def flyer(pkg, spec):
    s = pkg.symbol(spec.file, spec.sym("ItemFly"), frames=spec.items, stopped=True)
    for n in range(1, spec.items + 1):
        s.clip(item_icon(pkg, spec, n), frm=n, to=n)
    return s


def closeup_window(pkg, spec):
    w = spec.windows
    labels = {"a%d" % i: i for i in range(1, w + 1)}
    labels["empty"] = w + 1
    s = pkg.symbol(spec.file, spec.sym("InWind"), frames=w + 1, labels=labels, stopped=True)
    # the dim covers the room but not the panel, so items stay usable (a
    # level with no close-ups has the empty frame alone)
    if w:
        s.shape([rect(90, 0, 710, 480, fill=DIM)], to=w)
        s.shaded(wood_panel(160, 76, 570, 340, 22), dx=6, dy=8, colour=alpha("#000000", 0.45), to=w)
        s.shape([rect(182, 98, 526, 296, 10, fill=lin(0, 98, 0, 394, "#f7ead0", "#dcc59a"), stroke="#8b6a3a",
                      width=2)], to=w)
    for i in range(1, w + 1):
        c = pkg.symbol(spec.file, spec.sym("Closeup%d" % i), labels={"a1": 1})
        if spec.closeups:
            spec.closeups[i](pkg, spec, c)
        else:
            closeup_placeholder(c, spec, i)
        s.clip(c, name="in_%d" % i, frm=i, to=i)
    return s


def closeup_placeholder(c, spec, i):
    """A note pinned to the board until the level draws the real close-up."""
    c.shape([rect(330, 130, 230, 220, 4, fill="#fffaf0", stroke=alpha(INK, 0.5), width=1.5, ),
             circle(445, 142, 7, fill="#a8394a", stroke=INK, width=1.5)], rotation=0)
    for k in range(6):
        c.shape([line([350, 190 + k * 24, 540 - (k % 3) * 30, 190 + k * 24], stroke=alpha("#3b4f80", 0.45),
                      width=2)])
    c.text("Close-up %d" % i, 330, 158, 230, size=20, bold=True, color="#3b4f80", align="center")


def hud(pkg, spec, lv, frm, to):
    """Everything that stays on screen while the rooms change."""
    arrows = (("LeftBtn", "Left", 124, 240), ("RightBtn", "Right", 762, 240), ("UpBtn", "Up", 445, 42),
              ("DownBtn", "Down", 752, 380))  # the back arrow: clear of the close views and the ad banner
    for inst, d, x, y in arrows:
        lv.clip("Arrow%sBtn" % d, name=inst, x=x, y=y, frm=frm, to=to)
    lv.shaded(dark_plaque(102, 8, 232, 46, 12), dx=3, dy=4, colour=alpha("#000000", 0.4), frm=frm, to=to)
    lv.shape([circle(124, 31, 12, fill="#f8ecd2", stroke=BRASS, width=2), line([124, 31, 124, 23], stroke=INK, width=2),
              line([124, 31, 130, 33], stroke=INK, width=2)] + icon_star(230, 31, 26, BRASS_L, INK),
             frm=frm, to=to)
    lv.text("Time", 140, 12, 60, 16, size=14, color=alpha(CREAM, 0.75), frm=frm, to=to)
    lv.text("480", 140, 27, 70, 26, size=20, bold=True, color=BRASS_L, name="TimeTxt", frm=frm, to=to)
    lv.text("Score", 246, 12, 80, 16, size=14, color=alpha(CREAM, 0.75), frm=frm, to=to)
    lv.text("0", 246, 27, 84, 26, size=20, bold=True, color=BRASS_L, name="Scoretxt", frm=frm, to=to)
    lv.clip(closeup_window(pkg, spec), name="InWind", frm=frm, to=to)
    # on the close-up's corner, well clear of the menu buttons above it
    lv.clip("CloseButton", name="CloseBtn", x=705, y=67, frm=frm, to=to, visible=False)
    lv.clip(panel(pkg, spec), name="PAN_MC", frm=frm, to=to)
    for inst, sym, x in (("MUTE_BTN", "MenuSoundButton", 636), ("HINT_BTN", "MenuHintButton", 690),
                         ("HOME_BTN", "MenuHomeButton", 744)):
        lv.clip(sym, name=inst, x=x, y=8, frm=frm, to=to)
    lv.clip(flyer(pkg, spec), name="called", x=CALLED_REST[0], y=CALLED_REST[1], frm=frm, to=to)
    for inst, sym in (("MuteMc", "SoundPanel"), ("HomeMc", "HomeDialog"), ("watch_vid", "HintDialog"),
                      ("popUp", "NoConnectionDialog")):
        lv.clip(sym, name=inst, frm=frm, to=to, visible=False)


def start_page(pkg, spec, lv):
    art = pkg.symbol(spec.file, spec.sym("StartArt"))
    night_sky(art, seed=20 + spec.number)
    vignette(art, strength=0.5)
    art.shaded(wood_panel(30, 40, 330, 400, 24), dx=6, dy=8, colour=alpha("#000000", 0.45))
    art.shape(brass_plate(95, 62, 200, 46, 10))
    art.text("Level %d" % spec.number, 95, 70, 200, 34, size=28, bold=True, color=INK, align="center")
    art.text(spec.name, 40, 124, 310, size=30, bold=True, color=CREAM, align="center", shadow=alpha("#000", 0.6))
    art.text(spec.tagline, 56, 174, 278, size=16, color=alpha(CREAM, 0.9), align="center", italic=True,
             lineHeight=1.3)
    # a framed view of the first room
    sc = 0.52
    fx, fy = 392, 70
    art.shape([rect(fx - 14 + 6, fy - 14 + 8, 710 * sc + 28, 480 * sc + 28, 10, fill=alpha("#000000", 0.45)),
               rect(fx - 14, fy - 14, 710 * sc + 28, 480 * sc + 28, 10, fill=lin(0, fy, 0, fy + 260, BRASS_L, BRASS_D),
                    stroke=INK, width=2)])
    # the room the game goes on in: frame k shows room k (the level shows the
    # room Continue resumes in, or the first)
    r = spec.rooms
    view = pkg.symbol(spec.file, spec.sym("StartRoomPreview"), frames=r, stopped=True)
    for k in range(1, r + 1):
        view.clip(spec.sym("Room%dView" % k), x=fx - 90 * sc, y=fy, scale=sc, frm=k, to=k,
                  mask=rect(fx, fy, 710 * sc, 480 * sc))  # the room stays inside the frame
        view.text("Room %d of %d" % (k, r), fx, fy + 480 * sc + 22, 710 * sc, size=16, color=alpha(CREAM, 0.8),
                  align="center", italic=True, frm=k, to=k)
    view.shape([rect(fx, fy, 710 * sc, 480 * sc, 2, stroke=INK, width=2)])
    lv.clip(art, to=1)
    lv.clip(view, name="roomPreview", to=1)
    lv.clip("NewGameButton", name="play_btn", x=85, y=262, to=1)
    lv.clip("ContinueButton", name="loadbtn", x=85, y=342, to=1)
    lv.clip("RateButton", name="rateBtn", x=672, y=366, to=1)  # above a banner along the bottom
    lv.text("", 440, 440, 200, 20, size=14, color=alpha(CREAM, 0.7), name="sizetxt", to=1)


def final_page(pkg, spec, lv, f):
    art = pkg.symbol(spec.file, spec.sym("FinalArt"))
    night_sky(art, seed=40 + spec.number)
    rays = pkg.get("CompleteRays")
    art.clip(rays, x=400, y=230)
    vignette(art, strength=0.5)
    art.text("Level complete!", 100, 22, 600, size=46, bold=True, color=BRASS_L, align="center",
             shadow=alpha("#000000", 0.7))
    for x, y, r in ((310, 124, 30), (400, 110, 40), (490, 124, 30)):
        art.shape(big_star(x, y, r))
    art.shaded(wood_panel(220, 170, 360, 150, 22), dx=6, dy=8, colour=alpha("#000000", 0.45))
    art.text("%s is open!" % spec.name, 240, 188, 320, size=18, color=alpha(CREAM, 0.9), align="center", italic=True)
    art.shape(dark_plaque(280, 222, 240, 80, 14))
    art.text("Score", 280, 228, 240, 20, size=16, color=alpha(CREAM, 0.75), align="center")
    lv.clip(art, frm=f, to=f)
    lv.text("0", 280, 248, 240, 48, size=40, bold=True, color=BRASS_L, align="center", name="total_txt", frm=f, to=f)
    again = make_button(pkg, UI, "AgainButton", "Again", 170, 58, "wood", size=24, icon=icon_again)
    nxt = make_button(pkg, UI, "NextLevelButton", "Next level", 220, 58, "brass", size=24, icon=icon_next)
    lv.clip(again, name="again_btn", x=190, y=350, frm=f, to=f)
    lv.clip(nxt, name="NextLevel", x=390, y=350, frm=f, to=f)
    # the bottom row stays above a banner along the bottom edge
    lv.clip("MenuHomeButton", name="HOME_BTN", x=30, y=356, frm=f, to=f)
    lv.clip("RateButton", name="rateBtn", x=660, y=364, frm=f, to=f)
    lv.clip("HomeDialogFinished", name="HomeMc", frm=f, to=f, visible=False)  # its own words (shell.py)


def room_views(pkg, spec):
    for k in range(1, spec.rooms + 1):
        v = pkg.symbol(spec.file, spec.sym("Room%dView" % k))
        own = getattr(spec, "draw_room", None)  # a level may draw its rooms itself: draw_room(sym, k)
        if own:
            own(v, k)
        else:
            draw_room_view(v, spec.theme[k - 1], spec.room_furniture[k - 1], k)


def build_level(pkg, spec, add_room_children=None):
    """The level clip LevelNClip: StartPage, rooms a1.., FinalPage."""
    if spec.item_art:
        facts.check_item_art(spec.number, spec.item_art)
    shared(pkg)
    room_views(pkg, spec)
    r = spec.rooms
    labels = {"StartPage": 1, "FinalPage": r + 2}
    for k in range(1, r + 1):
        labels["a%d" % k] = k + 1
    lv = pkg.symbol(spec.file, "Level%dClip" % spec.number, frames=r + 2, labels=labels, stopped=True)
    start_page(pkg, spec, lv)
    for k in range(1, r + 1):
        room = pkg.symbol(spec.file, spec.sym("Room%d" % k))
        # the walls end where the room area ends, wherever a view is shown (the start page's preview)
        room.clip(spec.sym("Room%dView" % k), mask=rect(90, 0, 710, 480))
        if add_room_children:
            add_room_children(pkg, spec, k, room)
        lv.clip(room, name="Clip%d" % k, frm=k + 1, to=k + 1)
    hud(pkg, spec, lv, 2, r + 1)
    final_page(pkg, spec, lv, r + 2)
    return lv


def build_spot_level(pkg, spec, order, make_spot):
    """A level whose rooms hold zoom spots, added back to front (order: room
    -> its spots, what stands behind first), each made by make_spot(kit,
    room, spot); then every close view fitted clear of the HUD."""
    def add_spots(pkg_, spec_, k, room):
        kit = Kit(pkg_, spec_, lambda n: item_icon(pkg_, spec_, n))
        for n in order[k]:
            room.clip(make_spot(kit, k, n), name="m%d" % n)
    lv = build_level(pkg, spec, add_spots)
    fit.fit_level(pkg, spec)
    return lv
