#!/usr/bin/env python3
"""Adds or updates one translation key in the four .ts sources.

    scripts/tr.py CONTEXT KEY --en TEXT --fa TEXT --ku TEXT [--ar TEXT]

CONTEXT is the class whose tr() looks the key up ("QObject" for QObject::tr).
A language given as "-" gets no entry (the key then shows untranslated there).
"""
import argparse
import pathlib
import sys
import xml.etree.ElementTree as ET

FOLDER = pathlib.Path(__file__).resolve().parent.parent / "resources" / "translations"
LANGUAGES = {"en": ("English", "en_US"), "fa": ("Farsi", "fa_IR"),
             "ku": ("Kurdi", "ckb_IQ"), "ar": ("Arabic", "ar_SA")}


def load(path, code):
    if path.exists():
        return ET.parse(path).getroot()
    return ET.Element("TS", {"version": "2.1", "language": code})


def save(root, path):
    ET.indent(root, space="    ")
    body = ET.tostring(root, encoding="unicode")
    path.write_text('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n' + body + "\n", encoding="utf-8")


def put(root, context, key, text):
    ctx = next((c for c in root.findall("context") if c.findtext("name") == context), None)
    if ctx is None:
        ctx = ET.SubElement(root, "context")
        ET.SubElement(ctx, "name").text = context
    msg = next((m for m in ctx.findall("message") if m.findtext("source") == key), None)
    if text is None:
        if msg is not None:
            ctx.remove(msg)
        return
    if msg is None:
        msg = ET.SubElement(ctx, "message")
        ET.SubElement(msg, "source").text = key
        ET.SubElement(msg, "translation")
    msg.find("translation").text = text


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("context")
    parser.add_argument("key")
    for lang in LANGUAGES:
        parser.add_argument("--" + lang, required=lang != "ar")
    args = parser.parse_args()
    for lang, (name, code) in LANGUAGES.items():
        text = getattr(args, lang)
        path = FOLDER / (name + ".ts")
        root = load(path, code)
        put(root, args.context, args.key, None if text in (None, "-") else text)
        save(root, path)


if __name__ == "__main__":
    sys.exit(main())
