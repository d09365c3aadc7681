"""How colours look to players with a colour-vision deficiency, and how far
apart two colours stay for them.

The simulation is Machado, Oliveira and Fernandes (2009) at full severity,
applied to linear RGB; the distance is CIE76 (Euclidean in CIELAB, D65), in
which about 2.3 is the smallest difference anyone sees and 25 reads as
another colour at a glance."""

# Machado et al. 2009, severity 1.0
SIMULATIONS = {
    "protanopia": ((0.152286, 1.052583, -0.204868),
                   (0.114503, 0.786281, 0.099216),
                   (-0.003882, -0.048116, 1.051998)),
    "deuteranopia": ((0.367322, 0.860646, -0.227968),
                     (0.280085, 0.672501, 0.047413),
                     (-0.011820, 0.042940, 0.968881)),
    "tritanopia": ((1.255528, -0.076749, -0.178779),
                   (-0.078411, 0.930809, 0.147602),
                   (0.004733, 0.691367, 0.303900)),
}

# Colours that a clue tells apart stay at least this far apart for every
# player, in CIE76 units.
MIN_DISTANCE = 25.0


def _linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def linear_rgb(hex_colour):
    h = hex_colour.lstrip("#")
    return tuple(_linear(int(h[i:i + 2], 16) / 255) for i in (0, 2, 4))


def simulate(rgb, kind):
    """A linear RGB colour as a player with `kind` sees it (None: as it is)."""
    if kind is None:
        return rgb
    m = SIMULATIONS[kind]
    return tuple(min(1.0, max(0.0, sum(m[i][j] * rgb[j] for j in range(3)))) for i in range(3))


def lab(rgb):
    r, g, b = rgb
    x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883

    def f(t):
        return t ** (1 / 3) if t > 216 / 24389 else (24389 / 27 * t + 16) / 116
    return 116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))


def distance(a, b, kind=None):
    """How far apart two '#rrggbb' colours are as `kind` sees them."""
    la, lb = lab(simulate(linear_rgb(a), kind)), lab(simulate(linear_rgb(b), kind))
    return sum((p - q) ** 2 for p, q in zip(la, lb)) ** 0.5


def too_close(colours, min_distance=MIN_DISTANCE):
    """Every (kind, a, b, distance) under which two of the colours come closer
    than min_distance, the unaltered view first."""
    out = []
    for kind in (None,) + tuple(SIMULATIONS):
        for i, a in enumerate(colours):
            for b in colours[i + 1:]:
                d = distance(a, b, kind)
                if d < min_distance:
                    out.append((kind or "normal vision", a, b, d))
    return out
