#!/usr/bin/env python3
"""French typography of the texts the packages show: a non-breaking space (U+00A0, or troff's \\~ in
a manual page) before « : ; ? ! » and the closing guillemet, after the opening one; never an ordinary
space there (a line could break before the colon), never none before ; ? ! (as in English).

The French texts are, by file kind: the xml:lang="fr" elements of an AppStream metainfo, the [fr]
names and comments of a desktop entry, the quoted strings of an NSIS script, every text line of a
manual page.

Usage: verifier-typographie.py FILE...   (exits 1 and names each fault)
"""
import re
import sys
import xml.etree.ElementTree as ET

FAUTES = [
    (re.compile(r" [:;?!»]"), "an ordinary space before the sign (U+00A0 there)"),
    (re.compile(r"« "), "an ordinary space after « (U+00A0 there)"),
    (re.compile(r"\w[;?!»]"), "no space before the sign (U+00A0 there)"),
]


def espaces(texte):
    # XML's own white space as one space; a no-break space is text (str.split() would take it too).
    return re.sub(r"[ \t\r\n]+", " ", texte).strip()


def textes_metainfo(chemin):
    # (Element lines are not kept by the parser: the texts are found again in the file for them.)
    lignes = open(chemin, encoding="utf-8").read().split("\n")
    langue = "{http://www.w3.org/XML/1998/namespace}lang"
    for e in ET.parse(chemin).iter():
        if e.get(langue) == "fr":
            texte = espaces("".join(e.itertext()))
            debut = texte[:20]
            ligne = next((i + 1 for i, l in enumerate(lignes) if debut and debut in espaces(l)), 0)
            yield ligne, texte


def textes_bureau(chemin):
    for i, l in enumerate(open(chemin, encoding="utf-8"), 1):
        m = re.match(r"(Name|GenericName|Comment)\[fr\]=(.*)", l.rstrip("\n"))
        if m:
            yield i, m.group(2)


def textes_nsis(chemin):
    for i, l in enumerate(open(chemin, encoding="utf-8"), 1):
        if l.lstrip().startswith((";", "#")):
            continue
        for m in re.finditer(r'"([^"]*)"', l):
            yield i, m.group(1)


def textes_page(chemin):
    for i, l in enumerate(open(chemin, encoding="utf-8"), 1):
        if l.startswith('.\\"'):
            continue
        # Troff's own non-breaking space and escapes are not spaces of the text.
        yield i, l.rstrip("\n").replace("\\~", "\u00a0").replace("\\-", "-")


def textes(chemin):
    if chemin.endswith((".metainfo.xml", ".metainfo.xml.in")):
        return textes_metainfo(chemin)
    if chemin.endswith((".desktop", ".desktop.in")):
        return textes_bureau(chemin)
    if chemin.endswith(".nsi"):
        return textes_nsis(chemin)
    if re.search(r"\.[1-9](\.in)?$", chemin):
        return textes_page(chemin)
    sys.exit(f"verifier-typographie: unknown kind of file: {chemin}")


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    fautes = 0
    lus = 0
    for chemin in sys.argv[1:]:
        for ligne, texte in textes(chemin):
            lus += 1
            for motif, quoi in FAUTES:
                for m in motif.finditer(texte):
                    extrait = texte[max(0, m.start() - 25) : m.end() + 25]
                    print(f"{chemin}:{ligne}: {quoi}: …{extrait}…")
                    fautes += 1
    if lus == 0:
        sys.exit("verifier-typographie: no French text found")
    if fautes:
        print(f"{fautes} fault(s) of French typography")
        return 1
    print(f"French typography: {lus} texts in {len(sys.argv) - 1} files, no fault")
    return 0


if __name__ == "__main__":
    sys.exit(main())
