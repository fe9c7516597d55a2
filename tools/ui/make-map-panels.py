#!/usr/bin/env python3
"""Writes the four world maps' layouts, assets/prefabs/ui/Map1..Map4.prefab.

Each map is the same parchment panel: the world's name, a row of the
world's keys (worlds 1 to 3), a row of its archive pages, 20 level buttons
in a 5 x 4 grid (each with its lock, finished mark and crown), the
normal/hardcore switch and the way back to the hub. World 4's buttons also
show the keys they ask for. Run it again after changing the layout here:
    python3 tools/ui/make-map-panels.py
"""
import os

KEYS = {1: 5, 2: 10, 3: 5, 4: 0}
PAGES = {1: 3, 2: 7, 3: 6, 4: 6}
# World 4's levels ask for more and more of the 20 keys of worlds 1 to 3.
KEYS_NEED = [2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 20]

PANEL_W, PANEL_H = 600, 690
BUTTON, GAP, COLUMNS = 84, 10, 5
# The key and page icons: 60 units (about 36 px on a 390 x 844 phone, where
# the panel is drawn at 0.6) in rows of up to five, 54 in rows of six or
# seven and 52 for world 2's ten keys, so each row stays inside the panel.
ICON, ROW = 60, 68
BROWN = "0.36 0.2 0.1"
PARCHMENT = "1 0.97 0.88 0.9"


def rect(lines, pad, anchor, pivot, pos, size):
    lines += [f"{pad}component RectTransform",
              f"{pad}    AnchorMin {anchor}", f"{pad}    AnchorMax {anchor}",
              f"{pad}    Pivot {pivot}", f"{pad}    AnchoredPosition {pos}",
              f"{pad}    SizeDelta {size}"]


def image(lines, pad, sprite, raycast=False, sliced=False):
    lines += [f"{pad}component Image", f'{pad}    Sprite "{sprite}"']
    if sliced:
        lines.append(f"{pad}    Type Sliced")
    if not raycast:
        lines.append(f"{pad}    RaycastTarget false")


def text(lines, pad, value, size, key=None, align="MiddleCenter", color=BROWN, shadow=True):
    lines += [f"{pad}component Text", f'{pad}    Text "{value}"', f"{pad}    FontSize {size}",
              f"{pad}    Color {color}", f"{pad}    Alignment {align}", f"{pad}    Wrap false",
              f"{pad}    BestFit true", f"{pad}    MinFontSize {max(12, size // 2)}"]
    if shadow:
        lines += [f"{pad}    Shadow true", f"{pad}    ShadowColor {PARCHMENT}", f"{pad}    ShadowOffset 0 -2"]
    if key:
        lines += [f"{pad}component Localize", f'{pad}    LocalizeKey "{key}"']


def button(lines, pad, call):
    image(lines, pad, "button-normal", raycast=True, sliced=True)
    lines += [f"{pad}component Button", f"{pad}    Transition SpriteSwap",
              f'{pad}    HighlightedSprite "button-highlighted"', f'{pad}    PressedSprite "button-pressed"',
              f'{pad}    SelectedSprite "button-highlighted"', f'{pad}    DisabledSprite "button-disabled"',
              f"{pad}    Navigation Automatic", f"{pad}    OnClickTarget @map", f'{pad}    OnClick "{call}"']


def icon_row(lines, pad, name, count, sprite, ids, top, label_key):
    if count == 0:
        return
    if count <= 5:
        size, step = ICON, ICON + 4
    elif count <= 7:
        size, step = ICON - 6, ICON - 2
    else:
        size, step = 52, 54
    # A row of ten keys has no room for its label: the keys say what they are.
    label_w = min(150, PANEL_W - 80 - count * step) if count <= 7 else 0
    lines.append(f"{pad}object {name}")
    rect(lines, pad + "    ", "0.5 1", "0.5 1", f"0 {-top}", f"{PANEL_W - 40} {size}")
    width = label_w + count * step
    left = -width / 2
    if label_w:
        lines.append(f"{pad}    object Label")
        rect(lines, pad + "        ", "0.5 0.5", "0 0.5", f"{left - 10:g} 0", f"{label_w} {size}")
        text(lines, pad + "        ", label_key[1], 22, label_key[0], align="MiddleRight", shadow=False)
    for j in range(count):
        lines.append(f"{pad}    object Icon{j + 1} @{ids}{j + 1}")
        x = left + label_w + j * step + step / 2
        rect(lines, pad + "        ", "0.5 0.5", "0.5 0.5", f"{x:g} 0", f"{size} {size}")
        image(lines, pad + "        ", sprite)


def level_button(lines, pad, world, n, x, y):
    lines.append(f"{pad}object Level{n} @l{n}")
    p = pad + "    "
    rect(lines, p, "0.5 1", "0.5 1", f"{x:g} {y:g}", f"{BUTTON} {BUTTON}")
    button(lines, p, f"StartLevel{n}")
    if world == 4:
        lines += [f"{p}component UILevelScript", f"{p}    KeysNeed {KEYS_NEED[n - 1]}",
                  f"{p}    Normal @l{n}normal", f"{p}    Blocked @l{n}blocked", f"{p}    KeyText @l{n}keys"]
        lines.append(f"{p}object Normal @l{n}normal")
        lines += [f"{p}    component RectTransform", f"{p}        AnchorMin 0 0", f"{p}        AnchorMax 1 1",
                  f"{p}        SizeDelta 0 0"]
        lines.append(f"{p}    object Number")
        rect(lines, p + "        ", "0.5 0.5", "0.5 0.5", "0 4", "74 56")
        text(lines, p + "        ", str(n), 38)
        # Blocked: the keys this level asks for, over the lock.
        lines.append(f"{p}object Blocked @l{n}blocked")
        lines.append(f"{p}    active false")
        rect(lines, p + "    ", "0.5 0.5", "0.5 0.5", "0 18", "80 36")
        lines.append(f"{p}    object KeyIcon")
        rect(lines, p + "        ", "0.5 0.5", "0.5 0.5", "-16 0", "32 32")
        image(lines, p + "        ", "icon-key")
        lines.append(f"{p}    object Keys @l{n}keys")
        rect(lines, p + "        ", "0.5 0.5", "0 0.5", "2 0", "40 34")
        text(lines, p + "        ", str(KEYS_NEED[n - 1]), 26, align="MiddleLeft")
    else:
        lines.append(f"{p}object Number")
        rect(lines, p + "    ", "0.5 0.5", "0.5 0.5", "0 4", "74 56")
        text(lines, p + "    ", str(n), 38)
    # The marks: a lock in the corner of a closed level (its number still
    # readable), a tick or a crown on a finished one.
    lines += [f"{p}object Lock @lock{n}", f"{p}    active false"]
    if world == 4:
        rect(lines, p + "    ", "0.5 0.5", "0.5 0.5", "0 -18", "40 40")
    else:
        rect(lines, p + "    ", "1 0", "0.5 0.5", "-16 16", "36 36")
    image(lines, p + "    ", "icon-lock")
    lines += [f"{p}object Check @check{n}", f"{p}    active false"]
    rect(lines, p + "    ", "1 0", "0.5 0.5", "-14 14", "36 36")
    image(lines, p + "    ", "toggle-check")
    lines += [f"{p}object Crown @crown{n}", f"{p}    active false"]
    rect(lines, p + "    ", "1 1", "0.5 0.5", "-12 -10", "42 42")
    image(lines, p + "    ", "icon-crown")


def panel(world):
    lines = [
        f"# World {world}'s map (written by tools/ui/make-map-panels.py; change it there).",
        "# A hub portal opens it (GameCanvas::SetMap, MapPanel::Show lays it out",
        "# from the progress record); its level buttons start the world's levels,",
        "# the switch toggles hardcore mode, the last button goes back to the hub.",
        f"object Map{world} @map",
        "    active false",
        "    layer 5",
        "    component Canvas",
        "        ReferenceWidth 1280",
        "        ReferenceHeight 720",
        "        MatchWidthOrHeight 0.5",
        "        SortOrder 2",
        "    component MapPanel",
        f"        World {world}",
        "        Levels [" + ", ".join(f"@l{n}" for n in range(1, 21)) + "]",
        "        LevelLock [" + ", ".join(f"@lock{n}" for n in range(1, 21)) + "]",
        "        LevelCheck [" + ", ".join(f"@check{n}" for n in range(1, 21)) + "]",
        "        LevelCrown [" + ", ".join(f"@crown{n}" for n in range(1, 21)) + "]",
    ]
    if KEYS[world]:
        lines.append("        Keys [" + ", ".join(f"@key{j}" for j in range(1, KEYS[world] + 1)) + "]")
    lines += ["        Archives [" + ", ".join(f"@page{j}" for j in range(1, PAGES[world] + 1)) + "]",
              "        NormalMode @normal", "        HardcoreMode @hard", "        ReturnButton @return",
              "    # The hub stays in view behind, dimmed; taps stop here.",
              "    object Dim"]
    lines += ["        component RectTransform", "            AnchorMin 0 0", "            AnchorMax 1 1",
              "            SizeDelta 0 0", "        component Image", "            Color 0.08 0.05 0.03 0.5"]
    lines += ["    object Safe", "        component RectTransform", "            AnchorMin 0 0",
              "            AnchorMax 1 1", "            SizeDelta 0 0", "        component SafeArea",
              "        object Panel", "            component RectTransform",
              f"                SizeDelta {PANEL_W} {PANEL_H}"]
    pad = "            "
    image(lines, pad, "panel", raycast=True, sliced=True)
    lines.append(f"{pad}object Title")
    rect(lines, pad + "    ", "0.5 1", "0.5 1", "0 -18", "500 56")
    text(lines, pad + "    ", f"World {world}", 40, f"MAP_WORLD_{world}")
    top = 80
    if KEYS[world]:
        icon_row(lines, pad, "KeyRow", KEYS[world], "icon-key-blocked", "key", top, ("HUB_KEYS_FOUND", "Keys"))
        top += ROW
    icon_row(lines, pad, "PageRow", PAGES[world], "icon-scroll-blocked", "page", top,
             ("MAP_PAGES", "Archive pages"))
    top += ROW + 6
    grid_w = COLUMNS * BUTTON + (COLUMNS - 1) * GAP
    for n in range(1, 21):
        row, col = divmod(n - 1, COLUMNS)
        x = -grid_w / 2 + BUTTON / 2 + col * (BUTTON + GAP)
        y = -top - row * (BUTTON + GAP)
        level_button(lines, pad, world, n, x, y)
    # The mode switch and the way back.
    lines.append(f"{pad}object Mode @mode")
    rect(lines, pad + "    ", "0.5 0", "0.5 0", "-140 24", "260 64")
    button(lines, pad + "    ", "SetHardMode")
    lines += [f"{pad}    object Normal @normal"]
    rect(lines, pad + "        ", "0.5 0.5", "0.5 0.5", "0 0", "230 52")
    text(lines, pad + "        ", "Normal", 28, "MAP_MODE_NORMAL")
    lines += [f"{pad}    object Hardcore @hard", f"{pad}        active false"]
    rect(lines, pad + "        ", "0.5 0.5", "0.5 0.5", "0 0", "230 52")
    lines.append(f"{pad}        object Crown")
    rect(lines, pad + "            ", "0 0.5", "0 0.5", "4 0", "40 40")
    image(lines, pad + "            ", "icon-crown")
    lines.append(f"{pad}        object Label")
    rect(lines, pad + "            ", "0.5 0.5", "0.5 0.5", "20 0", "180 52")
    text(lines, pad + "            ", "Hardcore", 28, "COMMON_HARDCORE")
    lines.append(f"{pad}object Return @return")
    rect(lines, pad + "    ", "0.5 0", "0.5 0", "140 24", "260 64")
    button(lines, pad + "    ", "MapButton")
    lines.append(f"{pad}    object Label")
    rect(lines, pad + "        ", "0.5 0.5", "0.5 0.5", "0 0", "236 52")
    text(lines, pad + "        ", "Back to the archive", 26, "MAP_RETURN")
    return "\n".join(lines) + "\n"


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "prefabs", "ui")
    for world in range(1, 5):
        with open(os.path.join(root, f"Map{world}.prefab"), "w", encoding="utf-8") as out:
            out.write(panel(world))


if __name__ == "__main__":
    main()
