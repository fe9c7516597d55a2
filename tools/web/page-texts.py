#!/usr/bin/env python3
"""The browser page's own texts, from the game's text table.

The page speaks before the game runs (while it downloads, or when it cannot
start), so it cannot ask the game for its texts. This reads the rows whose
keys begin with WEB_ from assets/text/localization.txt, in the table's own
format (rows end with "|", TAB columns, "$" a line break, "LocalizeString"
header rows naming the languages, the last column unread), and writes them as
a script the page loads first:

    window.EW_PAGE_TEXTS = {"WEB_LOADING": {"ru_RU": "...", "en_US": "..."}, ...};

    tools/web/page-texts.py assets/text/localization.txt out/web/page-texts.js

A table that cannot be read, or that lacks the WEB_ keys, is an error naming
the file (exit status 1): the page would have nothing to say.
"""
import json
import sys

PREFIX = "WEB_"


def read_table(path):
    with open(path, encoding="utf-8-sig") as f:
        text = f.read().replace("$", "\r\n")
    languages = []
    texts = {}
    for row in text.split("|"):
        row = row.lstrip(" \r\n")
        if not row:
            continue
        columns = row.split("\t")[:-1]  # the last column is never read
        if not columns:
            continue
        if columns[0] == "LocalizeString":
            languages += columns[1:]
            continue
        if not columns[0].startswith(PREFIX):
            continue
        texts[columns[0]] = {
            language: columns[1 + i]
            for i, language in enumerate(languages)
            if 1 + i < len(columns) and columns[1 + i] and language != "DialogHero"
        }
    return texts


def main(argv):
    if len(argv) != 3:
        print("usage: page-texts.py <localization.txt> <page-texts.js>", file=sys.stderr)
        return 2
    try:
        texts = read_table(argv[1])
    except OSError as e:
        print(f"page-texts: {argv[1]}: {e.strerror}", file=sys.stderr)
        return 1
    if not texts:
        print(f"page-texts: {argv[1]}: no {PREFIX} rows", file=sys.stderr)
        return 1
    with open(argv[2], "w", encoding="utf-8") as out:
        out.write("// The page's texts, from assets/text/localization.txt (tools/web/page-texts.py).\n")
        out.write("window.EW_PAGE_TEXTS = " + json.dumps(texts, ensure_ascii=False, sort_keys=True) + ";\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
