"""Joins the subsets of one web-font style into one TrueType file and names
it as a member of its family: web fonts cut for one weight carry the weight
in their family name ("Hind Siliguri Light"), so the typographic family and
style names are set to the family and the weight.

    join-subsets.py <output.ttf> <family> <weight> <normal|italic> <subset.ttf>...
"""
import sys

from fontTools.merge import Merger
from fontTools.ttLib import TTFont

WEIGHTS = {100: "Thin", 200: "ExtraLight", 300: "Light", 400: "Regular", 500: "Medium",
           600: "SemiBold", 700: "Bold", 800: "ExtraBold", 900: "Black"}


def main():
    output, family, weight, style, parts = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5:]
    font = Merger().merge(parts) if len(parts) > 1 else TTFont(parts[0])
    name = WEIGHTS.get(weight, str(weight))
    if style == "italic":
        name = "Italic" if weight == 400 else name + " Italic"
    table = font["name"]
    for platform, encoding, language in {(r.platformID, r.platEncID, r.langID) for r in table.names if r.nameID == 1}:
        table.setName(family, 16, platform, encoding, language)
        table.setName(name, 17, platform, encoding, language)
    font.save(output)


if __name__ == "__main__":
    main()
