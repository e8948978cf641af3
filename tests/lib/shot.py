#!/usr/bin/env python3
"""Small measurements on screenshots for the end-to-end tests (ImageMagick does the decoding).

    shot.py colour IMAGE X Y                 -> "#rrggbb" of one pixel
    shot.py count IMAGE X Y W H COLOUR TOL   -> pixels of the region within TOL of COLOUR
    shot.py find IMAGE X Y W H COLOUR TOL    -> "x y": centre of the pixels of that colour (screen
                                                coordinates), or nothing when there are none
    shot.py title IMAGE X Y W H              -> centre x (relative to X) of the widest run of
                                                bright columns, small gaps bridged: where a
                                                line of text sits in a row of text and icons
"""
import subprocess
import sys


def region(image, x, y, w, h):
    raw = subprocess.run(["convert", image, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-depth", "8", "rgb:-"],
                         check=True, capture_output=True).stdout
    return [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]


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
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
