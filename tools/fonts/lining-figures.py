#!/usr/bin/python3
"""Writes a copy of an OpenType font whose plain digits are its lining
figures, under a family name of its own.

    lining-figures.py SOURCE.otf OUTPUT FAMILY

EB Garamond as Debian ships it draws old-style figures unless a text asks
for its "lnum" feature, which the toolkit the settings window uses cannot
ask for: a "1" there reads as a capital I. The copy maps the digits to the
glyphs that feature would have chosen, so every number shows lining figures
with nothing asked. Everything else in the font stays as it is. The output
is the same for the same input (no time stamps are changed).
"""
import sys

from fontTools.ttLib import TTFont

DIGITS = "0123456789"


def lining_map(font):
    """The single substitutions of the font's "lnum" feature."""
    gsub = font["GSUB"].table
    lookups = set()
    for record in gsub.FeatureList.FeatureRecord:
        if record.FeatureTag == "lnum":
            lookups.update(record.Feature.LookupListIndex)
    mapping = {}
    for index in sorted(lookups):
        for table in gsub.LookupList.Lookup[index].SubTable:
            table = getattr(table, "ExtSubTable", table)
            mapping.update(getattr(table, "mapping", {}) or {})
    return mapping


def main(source, output, family):
    font = TTFont(source, recalcTimestamp=False)
    mapping = lining_map(font)
    changed = 0
    for table in font["cmap"].tables:
        if not table.isUnicode():
            continue
        for digit in DIGITS:
            glyph = table.cmap.get(ord(digit))
            if glyph in mapping:
                table.cmap[ord(digit)] = mapping[glyph]
                changed += 1
    if changed == 0:
        sys.exit(f"{source}: no lining figures to map the digits to")
    names = font["name"]
    style = names.getDebugName(2) or "Regular"
    for record in list(names.names):
        if record.nameID in (1, 16):
            names.setName(family, record.nameID, record.platformID, record.platEncID, record.langID)
        elif record.nameID == 4:
            names.setName(f"{family} {style}", 4, record.platformID, record.platEncID, record.langID)
        elif record.nameID == 6:
            names.setName(f"{family.replace(' ', '')}-{style.replace(' ', '')}", 6, record.platformID,
                          record.platEncID, record.langID)
    # A CFF font also carries its names in the CFF table.
    if "CFF " in font:
        cff = font["CFF "].cff
        top = cff.topDictIndex[0]
        top.FamilyName = family
        top.FullName = f"{family} {style}"
    font.save(output, reorderTables=True)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
