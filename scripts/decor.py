#!/usr/bin/python3
"""Draws the editor's decor picture, resources/decor.jpg.

A 2320 x 1360 baseline JPEG: twice the editor's 1160 x 680 logical size, so that it stays sharp on
high-density screens. A dark crimson field, darker along the top and bottom edges and a little
lighter toward the upper right, crossed by thin faint rings spreading like ripples from two centres
(left edge at mid-height, right edge a little above mid-height) whose outer rings meet in the
middle, with a few small glowing dots among them. The header and footer texts are drawn over it in
light colours, so it must stay dark.

Deterministic: the same script always writes the same picture. Run with Debian's interpreter, which
has numpy and PIL (python3-numpy, python3-pil):  /usr/bin/python3 scripts/decor.py
"""

import pathlib

import numpy as np
from PIL import Image

LARGEUR, HAUTEUR = 2320, 1360
SORTIE = pathlib.Path(__file__).resolve().parent.parent / "resources" / "decor.jpg"


def fond(x, y):
    """Dark crimson field: darker at top and bottom, lighter toward the upper right (RGB 0..1)."""
    base = np.array([0.205, 0.035, 0.068])
    # Vertical shading: 1 in the middle band, down to ~0.55 at the very top and bottom edges.
    v = y / HAUTEUR
    bords = 1.0 - 0.45 * (np.abs(v - 0.5) * 2.0) ** 2.2
    # A broad soft light toward the upper right corner.
    dx = (x - 0.88 * LARGEUR) / LARGEUR
    dy = (y - 0.12 * HAUTEUR) / HAUTEUR
    lumiere = 0.42 * np.exp(-(dx * dx + dy * dy) / (2 * 0.33**2))
    couleur = base[None, None, :] * (bords * (1.0 + lumiere))[:, :, None]
    # The light is a little warmer (more red) than the field.
    couleur[:, :, 0] += 0.05 * lumiere
    return couleur


def ondes(x, y, cx, cy, pas, portee):
    """Faint concentric rings around (cx, cy): thin Gaussian lines every `pas` pixels, fading out
    with distance and vanishing at about `portee` pixels."""
    r = np.hypot(x - cx, y - cy)
    phase = np.mod(r, pas) - pas / 2.0
    trait = np.exp(-(phase * phase) / (2 * 1.3**2))  # lines about 3 px wide at 2x scale
    attenuation = np.exp(-((r / portee) ** 2)) * np.clip(r / 60.0, 0.0, 1.0)
    return trait * attenuation


def points(x, y, graine):
    """A few small glowing dots: a bright core with a soft halo."""
    gen = np.random.default_rng(graine)
    lueur = np.zeros_like(x)
    for _ in range(11):
        px = gen.uniform(0.08, 0.92) * LARGEUR
        py = gen.uniform(0.18, 0.85) * HAUTEUR
        taille = gen.uniform(2.0, 4.5)
        force = gen.uniform(0.35, 0.9)
        d2 = (x - px) ** 2 + (y - py) ** 2
        lueur += force * (np.exp(-d2 / (2 * taille**2)) + 0.25 * np.exp(-d2 / (2 * (6 * taille) ** 2)))
    return lueur


def main():
    y, x = np.mgrid[0:HAUTEUR, 0:LARGEUR].astype(np.float64)
    image = fond(x, y)

    anneaux = ondes(x, y, 0.03 * LARGEUR, 0.50 * HAUTEUR, 46.0, 1250.0)
    anneaux += ondes(x, y, 0.97 * LARGEUR, 0.43 * HAUTEUR, 52.0, 1300.0)
    teinte_anneaux = np.array([0.55, 0.16, 0.20])
    image += 0.11 * anneaux[:, :, None] * teinte_anneaux[None, None, :]

    lueur = points(x, y, 20240611)
    teinte_points = np.array([1.0, 0.62, 0.55])
    image += np.clip(lueur, 0.0, 1.2)[:, :, None] * teinte_points[None, None, :]

    # A touch of fixed grain so that the smooth gradients do not band once quantised to 8 bits.
    grain = np.random.default_rng(7).normal(0.0, 0.0025, size=(HAUTEUR, LARGEUR, 1))
    image = np.clip(image + grain, 0.0, 1.0)

    pixels = np.round(image * 255.0).astype(np.uint8)
    # Baseline (not progressive) JFIF, three 8-bit components.
    Image.fromarray(pixels, "RGB").save(SORTIE, "JPEG", quality=90, optimize=True, progressive=False)
    print(f"{SORTIE}: {SORTIE.stat().st_size} bytes")


if __name__ == "__main__":
    main()
