"""The root clip GAME_MC and its screens: loader, play page, instructions,
level select, game screen, and the dialogs the shell shows."""
import card_record
import facts
import level_art
import level_end_door
from core import STAGE_H, STAGE_W, alpha, circle, darker, ellipse, lighter, lin, line, path, poly, rad, rect
from draw import (BRASS, BRASS_D, BRASS_L, CREAM, DIM, INK, NIGHT1, WOOD, WOOD_D, big_star, brass_plate,
                  dark_plaque, door_shapes, floorboards, icon_again, icon_cross, icon_film, icon_key,
                  icon_next, icon_padlock, icon_play, icon_question, icon_star, key_shapes, make_button,
                  make_dialog, make_round_button, night_sky, parchment, star_points, vignette,
                  wood_panel)

UI = "ui.json"
SHELL = "shell.json"
HIDDEN_Y = -800  # where the shell parks its panels

CARD_W, CARD_STEP, CARD_Y = 200, 240, 122  # the level-select cards, side by side
NUMBER_WORDS = {2: "two", 3: "three", 4: "four", 5: "five", 6: "six"}


def shared_ui(pkg):
    """Symbols used by the shell and by every level."""
    make_button(pkg, UI, "RateButton", "Rate", 112, 42, "brass", size=18, icon=lambda cx, cy, s, c: icon_star(
        cx, cy, s, BRASS_L, INK))
    make_dialog(pkg, UI, "HomeDialog", "Back to level select?",
                "Your place in this level is kept,\nso you can continue later.",
                [("hmeYesBtn", "Yes", "green"), ("hmeNoBtn", "No", "red")], body_name="homeTxt")
    # The level-complete page's Home panel: there the level is done; New game,
    # or Continue after the next launch (the record kept then holds the
    # finished run's score), starts it from its first room, so the words
    # above would not be true.
    make_dialog(pkg, UI, "HomeDialogFinished", "Back to level select?",
                "This level is finished. Playing it\nagain starts from the first room.",
                [("hmeYesBtn", "Yes", "green"), ("hmeNoBtn", "No", "red")], body_name="homeTxt")


def title_text(sym, y, frm=None, to=None, size=48):
    sym.text("Latchkey", 100, y + 3, 600, size=size, bold=True, color=alpha("#000000", 0.55), align="center",
             frm=frm, to=to)
    sym.text("Latchkey", 100, y, 600, size=size, bold=True, color=BRASS_L, align="center", frm=frm, to=to)


def loader(pkg):
    """mainloadmc: the title still on frame 1, then a key slides into a padlock
    and turns, the shackle springs open and the bar fills."""
    last = 75
    s = pkg.symbol(SHELL, "LoaderAnim", frames=last, labels={"a1": 1, "a2": 2, "a3": 55, "a4": last},
                   stopped=True, stops=[last])
    night_sky(s, seed=3)
    vignette(s)
    title_text(s, 34)
    s.text("An escape-room adventure", 100, 98, 600, size=18, color=alpha(CREAM, 0.85), align="center", italic=True)
    # light that blooms when the lock opens
    glow = pkg.symbol(SHELL, "LoaderGlow")
    glow.shape([circle(0, 0, 150, fill=rad(0, 0, 150, (0, alpha("#ffe7a3", 0.8)), (0.5, alpha("#ffcf6b", 0.3)),
                                             (1, alpha("#ffcf6b", 0))))])
    for i in range(12):
        a = i * 30
        glow.shape([poly([0, 0, 160, -10, 160, 10], fill=lin(0, 0, 160, 0, alpha("#fff0c0", 0.5),
                                                             alpha("#fff0c0", 0)))], rotation=a)
    s.clip(glow, x=400, y=240, frm=44, alpha=0, scale=0.4, tween=True,
           keys=[{"frame": 56, "alpha": 1, "scale": 1.0, "rotation": 20, "tween": True},
                 {"frame": last, "rotation": 45, "alpha": 0.85}])
    # the padlock: shackle and body apart so the shackle can spring up
    lock_s = 150
    shackle = pkg.symbol(SHELL, "LoaderShackle")
    shackle.shape(icon_padlock(0, 0, lock_s)[:2])
    body = pkg.symbol(SHELL, "LoaderLockBody")
    body.shape(icon_padlock(0, 0, lock_s)[2:])
    s.shape([ellipse(400, 322, 90, 14, fill=alpha("#000000", 0.35))])
    s.clip(shackle, x=400, y=236, keys=[{"frame": 44, "tween": True}, {"frame": 50, "y": 212, "tween": True},
                                        {"frame": 53, "y": 216}])
    s.clip(body, x=400, y=236)
    # the key: its tip is its origin, so turning it turns it in the keyhole
    key = pkg.symbol(SHELL, "LoaderKey")
    key.shape(key_shapes(1.1))
    keyhole_y = 236 + lock_s * 0.5 - lock_s * 0.58 + lock_s * 0.58 * 0.45
    s.clip(key, x=150, y=keyhole_y, rotation=-8, tween=False,
           keys=[{"frame": 2, "tween": True}, {"frame": 28, "x": 398, "rotation": 0, "tween": True},
                 {"frame": 31, "x": 404, "tween": True}, {"frame": 33, "x": 402, "tween": True},
                 {"frame": 43, "rotation": 90}])
    # sparkles once it is open
    for i, (x, y, f) in enumerate([(300, 180, 50), (505, 170, 53), (520, 300, 56), (285, 310, 59)]):
        sp = "LoaderSparkle"
        if not pkg.has(sp):
            pkg.symbol(SHELL, sp).shape([poly(star_points(0, 0, 14, 4, 4), fill="#fff6d0")])
        s.clip(sp, x=x, y=y, frm=f, scale=0.1, tween=True, keys=[{"frame": f + 6, "scale": 1.2, "tween": True},
                                                                  {"frame": min(last, f + 14), "scale": 0.8}])
    # progress bar
    s.shaded([rect(196, 422, 408, 26, 13, fill="#120d09", stroke=BRASS, width=2)], dx=2, dy=3)
    s.shape([rect(0, 0, 400, 18, 9, fill=lin(0, 0, 0, 18, BRASS_L, BRASS, (1, BRASS_D))),
             rect(4, 2, 392, 6, 3, fill=alpha("#ffffff", 0.4))], x=200, y=426, frm=2, scaleX=0.03, tween=True,
            keys=[{"frame": last, "scaleX": 1}])
    s.text("Loading...", 200, 392, 400, size=18, color=CREAM, align="center", frm=2, to=54)
    s.text("Unlocked!", 200, 392, 400, size=18, color=BRASS_L, align="center", bold=True, frm=55)
    return s


def play_page(pkg, root):
    bg = pkg.symbol(SHELL, "PlayPageArt")
    night_sky(bg, seed=5, horizon=360)
    # a house front at dusk, the door in the middle
    bg.shape(floorboards(0, 360, 800, 120, base="#4a3020"))
    bg.shape([rect(190, 120, 420, 240, fill=lin(0, 120, 0, 360, "#5c4a66", "#3b2f47"), stroke=INK, width=3),
              poly([170, 124, 400, 40, 630, 124], fill=lin(0, 40, 0, 124, "#6b3b2a", "#3e2116"), stroke=INK,
                   width=3)])
    for wx in (220, 500):
        bg.shape([rect(wx, 170, 80, 90, 6, fill=lin(0, 170, 0, 260, "#ffe7a6", "#f0a94c"), stroke=INK, width=3),
                  line([wx + 40, 170, wx + 40, 260], stroke=INK, width=3),
                  line([wx, 215, wx + 80, 215], stroke=INK, width=3),
                  rect(wx - 6, 258, 92, 10, 3, fill=WOOD, stroke=INK, width=2)])
    bg.shape(door_shapes(355, 200, 90, 160, "#7a4524"))
    bg.shape(icon_padlock(400, 292, 40))
    bg.shape([rect(0, 0, 800, 480, fill=rad(400, 280, 480, (0.5, alpha("#000000", 0)), (1, alpha("#000000", 0.6))))])
    title_text(bg, 20)
    bg.text("Find the key. Open the door.", 100, 78, 600, size=18, color=alpha(CREAM, 0.9), align="center",
            italic=True)
    root.clip(bg, frm=2, to=2)
    play = make_button(pkg, SHELL, "PlayButton", "Play", 230, 70, "brass", size=34, icon=icon_play)
    root.clip(play, name="play_btn", x=285, y=384, frm=2, to=2)
    root.clip("RateButton", name="rateBtn", x=672, y=422, frm=2, to=2)


def instructions_page(pkg, root):
    bg = pkg.symbol(SHELL, "InstructionsArt")
    night_sky(bg, seed=9)
    vignette(bg)
    bg.shaded(wood_panel(70, 20, 660, 388, 24), dx=6, dy=8, colour=alpha("#000000", 0.45))
    bg.text("How to play", 90, 36, 620, size=32, bold=True, color=CREAM, align="center", shadow=alpha("#000", 0.6))
    bg.shape(parchment(100, 86, 600, 304, 10))
    rows = [
        (icon_question, "Tap anything that looks interesting to take a closer look."),
        (lambda cx, cy, s, c: icon_star(cx, cy, s, BRASS_L, INK), "Tap the things you find to put them in your bag."),
        (icon_key, "Select an item in the panel, then tap where to use it."),
        (_icon_note_card, "The Items panel on the left holds what you carry (its arrows\nscroll it). Tap a note or a box there to look at it up close."),
        (lambda cx, cy, s, c: icon_padlock(cx, cy, s), "Crack the locks and codes, and find the way out."),
        (icon_again, "The clock counts down while you play; every second\nadds to your score. Good luck!"),
    ]
    for i, (icon, txt) in enumerate(rows):
        y = 94 + i * 49
        bg.shape([circle(140, y + 22, 21, fill=lin(0, y, 0, y + 44, BRASS_L, BRASS), stroke=INK, width=2)])
        bg.shape(icon(140, y + 22, 24, INK))
        bg.text(txt, 176, y + (12 if "\n" not in txt else 2), 510, size=17, color=INK, lineHeight=1.25)
    root.clip(bg, frm=3, to=3)
    nxt = make_button(pkg, SHELL, "NextButton", "Next", 180, 56, "brass", size=26, icon=icon_next)
    root.clip(nxt, name="next_btns", x=310, y=416, frm=3, to=3)
    root.clip("RateButton", name="rateBtn", x=672, y=422, frm=3, to=3)
    priv = pkg.symbol(SHELL, "PrivacyLink")
    priv.shape([rect(0, 0, 150, 34, 17, fill=alpha("#000000", 0.35), stroke=alpha(CREAM, 0.4), width=1)])
    priv.text("Privacy policy", 8, 8, 134, 20, size=15, color=CREAM, align="center")
    priv.shape([line([22, 27, 128, 27], stroke=alpha(CREAM, 0.8), width=1)])
    root.clip(priv, name="PrivacyClip", x=18, y=426, frm=3, to=3)


def _icon_note_card(cx, cy, s, colour=INK):
    """A note with a magnifying glass over it: an item to look at."""
    w, h = s * 0.62, s * 0.78
    return [rect(cx - w / 2 - 3, cy - h / 2, w, h, 2, fill="#fffaf0", stroke=colour, width=1.5),
            line([cx - w / 2 + 2, cy - h / 2 + 6, cx + w / 2 - 8, cy - h / 2 + 6], stroke=colour, width=1.2),
            line([cx - w / 2 + 2, cy - h / 2 + 11, cx + w / 2 - 10, cy - h / 2 + 11], stroke=colour, width=1.2),
            circle(cx + 4, cy + 3, s * 0.22, fill=alpha("#cfe6f0", 0.6), stroke=colour, width=2),
            line([cx + 4 + s * 0.16, cy + 3 + s * 0.16, cx + s * 0.5, cy + s * 0.5], stroke=colour, width=3,
                 cap="round")]


def level_card(pkg, n, door):
    """L1, L2, ..: frame 1 the open look, frame 2 the locked look."""
    s = pkg.symbol(SHELL, "LevelButton%d" % n, frames=2, stopped=True)
    w, h = 200, 290
    s.shape([rect(5, 8, w, h, 20, fill=alpha("#000000", 0.45))])
    s.shape(wood_panel(0, 0, w, h, 20))
    s.shape(brass_plate(40, 14, 120, 34, 8))
    s.text("Level %d" % n, 40, 20, 120, 24, size=20, bold=True, color=INK, align="center")
    # a door picture in a little wall
    s.shape([rect(22, 58, 156, 150, 10, fill=lin(0, 58, 0, 208, "#3b4f80", "#1f2c50"), stroke=INK, width=2)])
    s.shape(floorboards(24, 180, 152, 26, base="#5a3a22", n=3))
    s.shape(door_shapes(70, 86, 60, 112, door))
    s.shape([circle(100, 116, 13, fill=lin(0, 103, 0, 129, BRASS_L, BRASS), stroke=INK, width=1.5)])
    s.text(str(n), 86, 106, 28, 20, size=16, bold=True, color=INK, align="center")
    s.text(facts.title(n), 10, 216, 180, 26, size=20, bold=True, color=CREAM, align="center",
           shadow=alpha("#000000", 0.6))
    # open: a play badge
    s.shape([circle(100, 262, 18, fill=lin(0, 244, 0, 280, "#8fd27a", "#3f8a4c"), stroke=INK, width=2)] +
            icon_play(101, 262, 20, "#ffffff"), to=1)
    # locked: dimmed, with a padlock and how to open it
    s.shape([rect(0, 0, w, h, 20, fill=alpha("#0b0f1c", 0.72), stroke=alpha("#000000", 0.6), width=2)], frm=2)
    s.shape([circle(100, 118, 52, fill=rad(100, 118, 52, alpha("#ffd77a", 0.35), alpha("#ffd77a", 0)))], frm=2)
    s.shape(icon_padlock(100, 118, 84), frm=2)
    s.text(facts.title(n), 10, 216, 180, 26, size=20, bold=True, color=alpha(CREAM, 0.55), align="center", frm=2)
    s.shape([rect(14, 240, 172, 44, 12, fill=alpha("#000000", 0.55), stroke=alpha(BRASS, 0.8), width=1.5)] +
            icon_film(34, 262, 20, BRASS_L), frm=2)
    s.text("Watch a video\nto unlock", 48, 243, 134, 40, size=14, color=CREAM, align="center", frm=2,
           lineHeight=1.15)
    card_record.place(pkg, s)
    return s


def level_select(pkg, root):
    bg = pkg.symbol(SHELL, "LevelSelectArt")
    # the lines of text keep a margin free of stars
    night_sky(bg, seed=11, clear=[(80, 22, 720, 78), (40, 72, 760, 108)])
    vignette(bg, strength=0.45)
    bg.text("Choose a level", 100, 30, 600, size=36, bold=True, color=BRASS_L, align="center",
            shadow=alpha("#000000", 0.6))
    levels = level_art.levels()
    count = len(levels)
    bg.text("Each level is a house full of locks. Can you get out of all %s?" % NUMBER_WORDS.get(count, count), 60,
            80, 680, size=16, color=alpha(CREAM, 0.85), align="center", italic=True)
    root.clip(bg, frm=4, to=4)
    # the cards centred in a row, smaller when they would not fit in 40 pixels' margins
    scale = min(1, (STAGE_W - 80) / (count * CARD_STEP - (CARD_STEP - CARD_W)))
    left = (STAGE_W - scale * (count * CARD_STEP - (CARD_STEP - CARD_W))) / 2
    for i, (n, art) in enumerate(levels):
        x = left + i * CARD_STEP * scale
        root.clip(level_card(pkg, n, art.CARD_DOOR), name="L%d" % n, x=int(x) if x == int(x) else round(x, 2),
                  y=CARD_Y, scale=scale, frm=4, to=4)
    ad = make_dialog(pkg, SHELL, "UnlockDialog", "Unlock this level?", "Watch a short video to unlock it.",
                     [("levelYes", "Watch", "green"), ("levelNo", "Not now", "red")], icon=lambda cx, cy, s, c:
                     icon_padlock(cx, cy, s))
    root.clip(ad, name="level_ad", y=HIDDEN_Y, frm=4, to=4)


def level_end(pkg):
    """nMc: frame 1 draws nothing; frame 2 holds the celebration `ins`."""
    last = 70
    ins = pkg.symbol(SHELL, "LevelCompleteAnim", frames=last, labels={"a1": 1, "a2": 2, "a3": 40, "a4": last},
                     stopped=True, stops=[last])
    ins.shape([rect(0, 0, STAGE_W, STAGE_H, fill=lin(0, 0, 0, 480, "#0b1022", "#24315a"))], frm=2, alpha=0,
              tween=True, keys=[{"frame": 10, "alpha": 1}])
    rays = pkg.symbol(SHELL, "CompleteRays")
    for i in range(16):
        rays.shape([poly([0, 0, 420, -34, 420, 34], fill=lin(0, 0, 420, 0, alpha("#ffe9a8", 0.28),
                                                             alpha("#ffe9a8", 0)))], rotation=i * 22.5)
    ins.clip(rays, x=400, y=260, frm=14, alpha=0, tween=True,
             keys=[{"frame": 30, "alpha": 1, "rotation": 20, "tween": True}, {"frame": last, "rotation": 60}])
    # the level's own door swings open on light; its parts are there, unseen,
    # from "a2" on, where the code turns them to the level's door
    parts, at = level_end_door.build(pkg)
    ins.clip(parts["doorway"], name="doorway", x=at["doorway"][0], y=at["doorway"][1], frm=2, alpha=0, scale=0.8,
             keys=[{"frame": 4, "tween": True}, {"frame": 12, "alpha": 1, "scale": 1}])
    for leaf in ("doorLeaf", "roundLeaf"):
        ins.clip(parts[leaf], name=leaf, x=at[leaf][0], y=at[leaf][1], frm=2, alpha=0,
                 keys=[{"frame": 4, "tween": True}, {"frame": 12, "alpha": 1, "tween": True},
                       {"frame": 16, "tween": True}, {"frame": 34, "scaleX": 0.08, "alpha": 0.6}])
    title = pkg.symbol(SHELL, "CompleteTitle")
    title.text("Level complete!", -297, -24, 600, 60, size=46, bold=True, color=alpha("#000000", 0.6),
               align="center")
    title.text("Level complete!", -300, -28, 600, 60, size=46, bold=True, color=BRASS_L, align="center")
    ins.clip(title, x=400, y=70, frm=20, scale=0.2, alpha=0, tween=True,
             keys=[{"frame": 28, "scale": 1.15, "alpha": 1, "tween": True}, {"frame": 33, "scale": 1}])
    star = pkg.symbol(SHELL, "CompleteStar")
    star.shape(big_star(0, 0, 34))
    for i, (x, y, f) in enumerate([(235, 190, 30), (565, 190, 33), (200, 330, 36), (600, 330, 39)]):
        ins.clip(star, x=x, y=y, frm=f, scale=0.1, rotation=-40, tween=True,
                 keys=[{"frame": f + 6, "scale": 1.3, "rotation": 8, "tween": True}, {"frame": f + 10, "scale": 1,
                                                                                       "rotation": 0}])
    spark = pkg.symbol(SHELL, "CompleteSparkle")
    spark.shape([poly(star_points(0, 0, 12, 3, 4), fill="#fff7d6")])
    for i, (x, y, f) in enumerate([(170, 120, 36), (640, 130, 40), (140, 360, 44), (660, 350, 48), (320, 330, 52),
                                   (480, 120, 56)]):
        ins.clip(spark, x=x, y=y, frm=f, scale=0.1, tween=True,
                 keys=[{"frame": f + 5, "scale": 1.3, "tween": True}, {"frame": min(last, f + 12), "scale": 0.6}])
    n = pkg.symbol(SHELL, "LevelEndClip", frames=2, labels={"a1": 1, "a2": 2}, stopped=True)
    n.clip(ins, name="ins", frm=2, to=2)
    return n


def loading_panel(pkg):
    s = pkg.symbol(SHELL, "LoadingPanel", labels={"a1": 1})
    night_sky(s, seed=13)
    vignette(s)
    s.shape(icon_padlock(400, 210, 90))
    s.text("Loading...", 200, 280, 400, size=24, bold=True, color=CREAM, align="center", shadow=alpha("#000", 0.6))
    return s


def build(pkg):
    shared_ui(pkg)
    root = pkg.symbol(SHELL, "GAME_MC", frames=5, labels={"a%d" % i: i for i in range(1, 6)}, stopped=True)
    root.clip(loader(pkg), name="mainloadmc", frm=1, to=1)
    play_page(pkg, root)
    instructions_page(pkg, root)
    level_select(pkg, root)
    # the game screen: the loading look behind the level, the level-end clip on top
    root.clip(loading_panel(pkg), name="Loadpan_mc", frm=5, to=5)
    levels = facts.LEVELS
    holder = pkg.symbol(SHELL, "LevelHolder", frames=len(levels), labels={"a%d" % n: n for n in levels},
                        stopped=True)
    for n in levels:
        holder.clip("Level%dClip" % n, name="MainGameMc%d" % n, frm=n, to=n)
    root.clip(holder, name="StartGameMc", frm=5, to=5)
    root.clip(level_end(pkg), name="nMc", frm=5, to=5)
    # one exit dialog on every screen, above everything
    ex = make_dialog(pkg, SHELL, "ExitDialog", "Leave Latchkey?", "A level in progress is saved\nfor next time.",
                     [("exYes", "Yes", "green"), ("exNo", "No", "red")])
    root.clip(ex, name="ext_level", y=HIDDEN_Y)
    return root
