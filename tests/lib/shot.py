#!/usr/bin/env python3
"""Small measurements on screenshots for the end-to-end tests (ImageMagick does the decoding).

    shot.py colour IMAGE X Y                 -> "#rrggbb" of one pixel
    shot.py count IMAGE X Y W H COLOUR TOL   -> pixels of the region within TOL of COLOUR
    shot.py find IMAGE X Y W H COLOUR TOL    -> "x y": centre of the pixels of that colour (screen
                                                coordinates), or nothing when there are none
    shot.py title IMAGE X Y W H              -> centre x (relative to X) of the widest run of
                                                bright columns, small gaps bridged: where a
                                                line of text sits in a row of text and icons
    shot.py ocr IMAGE X Y W H [LANG]         -> the text tesseract reads in the region (eng by
                                                default), lower-cased, one line per text line
    shot.py word IMAGE X Y W H WORD [LANG]   -> "x y": screen centre of the first word read that
                                                starts with WORD (no case), or nothing
    shot.py edges IMAGE X Y W                -> "lit ramp" along one row of W pixels: how many are
                                                not black (brightness above 24), and the widest
                                                step between two flat runs (the pixels between
                                                them, 0 for a hard edge): a picture scaled up
                                                after it was made shows wide steps at its edges
"""
import subprocess
import sys


def region(image, x, y, w, h):
    raw = subprocess.run(["convert", image, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-depth", "8", "rgb:-"],
                         check=True, capture_output=True).stdout
    return [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]


def read_words(image, x, y, w, h, lang):
    """Words tesseract reads in the region, as (text, centre x, centre y, line key) in screen
    coordinates. The region is scaled up three times first: interface text is small for it."""
    scaled = subprocess.run(["convert", image, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-resize", "300%", "png:-"],
                            check=True, capture_output=True).stdout
    tsv = subprocess.run(["tesseract", "stdin", "stdout", "-l", lang, "--psm", "11", "tsv"], input=scaled,
                         check=True, capture_output=True).stdout.decode("utf-8", "replace")
    words = []
    for row in tsv.splitlines()[1:]:
        f = row.split("\t")
        if len(f) < 12 or not f[11].strip() or float(f[10]) < 0:
            continue
        left, top, width, height = (int(v) for v in f[6:10])
        words.append((f[11].strip(), x + (left + width // 2) // 3, y + (top + height // 2) // 3,
                      (int(f[2]), int(f[3]), int(f[4]))))
    return words


def parse(colour):
    colour = colour.lstrip("#")
    return tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4))


def main(argv):
    command, image = argv[1], argv[2]
    if command == "colour":
        (r, g, b), = region(image, int(argv[3]), int(argv[4]), 1, 1)
        print(f"#{r:02x}{g:02x}{b:02x}")
    elif command == "count":
        x, y, w, h = map(int, argv[3:7])
        want, tol = parse(argv[7]), int(argv[8])
        print(sum(1 for p in region(image, x, y, w, h) if all(abs(a - b) <= tol for a, b in zip(p, want))))
    elif command == "find":
        x, y, w, h = map(int, argv[3:7])
        want, tol = parse(argv[7]), int(argv[8])
        hits = [(i % w, i // w) for i, p in enumerate(region(image, x, y, w, h))
                if all(abs(a - b) <= tol for a, b in zip(p, want))]
        if hits:
            xs, ys = [p[0] for p in hits], [p[1] for p in hits]
            print(x + (min(xs) + max(xs)) // 2, y + (min(ys) + max(ys)) // 2)
    elif command == "title":
        x, y, w, h = map(int, argv[3:7])
        pixels = region(image, x, y, w, h)
        bright = [any(min(pixels[row * w + col]) > 200 for row in range(h)) for col in range(w)]
        runs, start, last = [], None, None
        for col, on in enumerate(bright):
            if on:
                if start is None or col - last > 7:
                    if start is not None:
                        runs.append((start, last))
                    start = col
                last = col
        if start is not None:
            runs.append((start, last))
        if not runs:
            print(-1)
            return 0
        a, b = max(runs, key=lambda r: r[1] - r[0])
        print((a + b) // 2)
    elif command == "ocr":
        x, y, w, h = map(int, argv[3:7])
        lines = {}
        for text, _, _, key in read_words(image, x, y, w, h, argv[7] if len(argv) > 7 else "eng"):
            lines.setdefault(key, []).append(text)
        for key in sorted(lines):
            print(" ".join(lines[key]).lower())
    elif command == "word":
        x, y, w, h = map(int, argv[3:7])
        want = argv[7].lower()
        for text, cx, cy, _ in read_words(image, x, y, w, h, argv[8] if len(argv) > 8 else "eng"):
            if text.lower().startswith(want):
                print(cx, cy)
                break
    elif command == "edges":
        x, y, w = map(int, argv[3:6])
        row = [sum(p) / 3 for p in region(image, x, y, w, 1)]
        lit = sum(1 for v in row if v > 24)
        # Flat runs: three or more neighbours within 6 of each other. A step is the stretch between
        # two flat runs whose levels differ by 40 or more.
        flats, start = [], 0
        for i in range(1, len(row) + 1):
            if i == len(row) or abs(row[i] - row[i - 1]) > 6:
                if i - start >= 3:
                    flats.append((start, i - 1, sum(row[start:i]) / (i - start)))
                start = i
        ramp = 0
        for (_, end, a), (begin, _, b) in zip(flats, flats[1:]):
            if abs(a - b) >= 40:
                ramp = max(ramp, begin - end - 1)
        print(lit, ramp)
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
