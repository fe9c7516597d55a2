#!/usr/bin/python3
"""Makes the interface's fonts: each face from Debian's font packages, cut
down (fontTools' subsetter, as pyftsubset) to the characters the game's texts
use, so the browser download stays small.

    make-fonts.py --out DIR --cache DIR TEXT_FILE...

The characters are read from every text file given (the text table
assets/text/localization.txt, the interface's sample texts); files that do
not exist are skipped. Each language's characters go to its face (Chinese to
CJK, Japanese to Japanese, Korean to Korean, the others to Rounded), and a
character of another script to the face its chain falls back to (Latin in a
Korean text to Rounded as well, Han in a Korean text to CJK); ASCII and the
interface's own punctuation go to every face.
Writes Rounded.ttf, CJK.ttf (Simplified Chinese forms), Japanese.ttf
(Japanese forms), Korean.ttf and sizes.txt (bytes before and after) to DIR.
The CJK faces come as cubic (CFF) outlines; they are turned into quadratic
TrueType outlines, which the engine's distance-field glyphs are made from.
Results are kept in the cache folder by a hash of the inputs, so the other
build trees of one run reuse them.

Exits with a message naming the file on a missing source font or text
that is not UTF-8.
"""
import argparse
import hashlib
import io
import os
import shutil
import sys
import unicodedata

SOURCES = {
    # name: (file, number in a collection, the script it is for)
    "Rounded.ttf": ("/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf", 0, "other"),
    "CJK.ttf": ("/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", 2, "cjk"),
    "Japanese.ttf": ("/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", 0, "cjk"),
    "Korean.ttf": ("/usr/share/fonts/truetype/nanum/NanumSquareRoundB.ttf", 0, "hangul"),
}
# Drawn by the interface itself whatever the texts say (counters, times, arrows).
ALWAYS = "".join(chr(c) for c in range(0x20, 0x7F)) + "\u00a0…«»—–‘’“”„•·°×№€¡¿"


def script_of(c):
    o = ord(c)
    if 0x1100 <= o <= 0x11FF or 0x3130 <= o <= 0x318F or 0xAC00 <= o <= 0xD7AF:
        return "hangul"
    if (0x2E80 <= o <= 0x2FFF or 0x3000 <= o <= 0x30FF or 0x3100 <= o <= 0x31FF or 0x3400 <= o <= 0x4DBF
            or 0x4E00 <= o <= 0x9FFF or 0xF900 <= o <= 0xFAFF or 0xFF00 <= o <= 0xFFEF):
        return "cjk"
    return "other"


def read_texts(path):
    """(language, text) pairs of a text file: the sample texts ("lang TAB key
    TAB text" lines) or the text table ("|" rows, TAB columns, "LocalizeString"
    headers naming the languages, the last column unread)."""
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except UnicodeDecodeError as e:
        sys.exit(f"make-fonts: {path}: not UTF-8 ({e})")
    pairs = []
    if "|" not in text:
        for line in text.splitlines():
            parts = line.split("\t")
            if len(parts) == 3 and not line.startswith("#"):
                pairs.append((parts[0], parts[2]))
        return pairs
    languages = []
    for row in text.split("|"):
        row = row.lstrip(" \r\n")
        columns = row.split("\t")
        if len(columns) < 2:
            continue
        if columns[0] == "LocalizeString":
            languages += columns[1:-1]
            continue
        for language, cell in zip(languages, columns[1:-1]):
            if cell and language != "DialogHero":
                pairs.append((language, cell.replace("$", "\n")))
    return pairs


def face_of(language):
    # Both the ISO codes ("zh", "ja", "ko") and the table's ("cn_CN", "jp_JP", "kr_KR").
    code = language[:2].lower()
    faces = {"zh": "CJK.ttf", "cn": "CJK.ttf", "ja": "Japanese.ttf", "jp": "Japanese.ttf", "ko": "Korean.ttf",
             "kr": "Korean.ttf"}
    return faces.get(code, "Rounded.ttf")


def characters_per_face(paths):
    """Each language's characters go to its own face; what its face may lack
    goes to the face its chain falls back to (fonts.txt)."""
    faces = {name: set(ALWAYS) for name in SOURCES}
    for path in paths:
        if not os.path.exists(path):
            continue
        for language, text in read_texts(path):
            face = face_of(language)
            # A text may be shown in upper or lower case (the Localize
            # component's style): each letter brings its other case. The
            # combining dot Unicode's rules add to a lowered İ is not drawn.
            for c in text + text.upper() + text.lower():
                if not (c.isprintable() or c == "\u00a0") or unicodedata.category(c).startswith("M"):
                    continue
                faces[face].add(c)
                script = script_of(c)
                if face != "Rounded.ttf" and script == "other":
                    faces["Rounded.ttf"].add(c)
                if face in ("Rounded.ttf", "Korean.ttf") and script == "cjk":
                    faces["CJK.ttf"].add(c)
                if face == "Rounded.ttf" and script == "hangul":
                    faces["Korean.ttf"].add(c)
    return {name: "".join(sorted(chars)) for name, chars in faces.items()}


def cubic_to_quadratic(font):
    """Turns a CFF-outlined font into a TrueType-outlined one (fontTools' cu2qu)."""
    from fontTools.pens.cu2quPen import Cu2QuPen
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    from fontTools.ttLib import newTable
    order = font.getGlyphOrder()
    glyph_set = font.getGlyphSet()
    quadratic = {}
    for name in order:
        pen = TTGlyphPen(glyph_set)
        # Within one font unit of the cubic outline (CJK faces have 1000 a side).
        glyph_set[name].draw(Cu2QuPen(pen, 1.0, reverse_direction=True))
        quadratic[name] = pen.glyph()
    font["loca"] = newTable("loca")
    font["glyf"] = glyf = newTable("glyf")
    glyf.glyphOrder = order
    glyf.glyphs = quadratic
    for glyph in quadratic.values():
        glyph.recalcBounds(glyf)
    for table in ("CFF ", "VORG"):
        if table in font:
            del font[table]
    glyf.compile(font)
    hmtx = font["hmtx"]
    for name, glyph in glyf.glyphs.items():
        if hasattr(glyph, "xMin"):
            hmtx[name] = (hmtx[name][0], glyph.xMin)
    font["maxp"] = maxp = newTable("maxp")
    maxp.tableVersion = 0x00010000
    for field in ("maxZones", "maxTwilightPoints", "maxStorage", "maxFunctionDefs", "maxInstructionDefs",
                  "maxStackElements", "maxSizeOfInstructions", "maxComponentElements"):
        setattr(maxp, field, 0)
    maxp.maxZones = 1
    maxp.numGlyphs = len(order)
    maxp.recalc(font)  # the point and contour counts, from the new outlines
    post = font["post"]
    post.formatType = 2.0
    post.extraNames = []
    post.mapping = {}
    post.glyphOrder = order
    font.sfntVersion = "\000\001\000\000"


def subset(source, number, text, out):
    from fontTools import subset as ft_subset
    options = ft_subset.Options()
    options.font_number = number
    options.layout_features = ["kern"]
    options.hinting = False
    options.notdef_outline = True
    options.name_IDs = [1, 2, 4, 6]
    font = ft_subset.load_font(source, options, dontLoadGlyphNames=True)
    subsetter = ft_subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)
    if "CFF " in font:
        cubic_to_quadratic(font)
    ft_subset.save_font(font, out, options)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--cache", required=True)
    parser.add_argument("texts", nargs="*")
    args = parser.parse_args()
    texts = characters_per_face(args.texts)
    for name, (source, number, script) in SOURCES.items():
        if not os.path.exists(source):
            sys.exit(f"make-fonts: {source} is missing (tools/deps.sh installs the font packages)")

    digest = hashlib.sha256()
    with open(__file__, "rb") as f:
        digest.update(f.read())
    for name, (source, number, script) in sorted(SOURCES.items()):
        st = os.stat(source)
        digest.update(f"{name}|{source}|{number}|{st.st_size}|{int(st.st_mtime)}|".encode())
        digest.update(texts[name].encode("utf-8"))
    cached = os.path.join(args.cache, digest.hexdigest()[:20])
    os.makedirs(args.out, exist_ok=True)
    names = list(SOURCES) + ["sizes.txt"]
    if not all(os.path.exists(os.path.join(cached, n)) for n in names):
        work = cached + ".part"
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
        report = io.StringIO()
        for name, (source, number, script) in SOURCES.items():
            out = os.path.join(work, name)
            subset(source, number, texts[name], out)
            report.write(f"{name}\t{source}\t{os.path.getsize(source)}\t{os.path.getsize(out)}\t{len(texts[name])}\n")
        with open(os.path.join(work, "sizes.txt"), "w") as f:
            f.write("# face\tsource\tsource bytes\tsubset bytes\tcharacters\n" + report.getvalue())
        shutil.rmtree(cached, ignore_errors=True)
        os.rename(work, cached)
    for n in names:
        shutil.copyfile(os.path.join(cached, n), os.path.join(args.out, n))


if __name__ == "__main__":
    main()
