#!/usr/bin/env python3
"""Writes a seed corpus for the packed-media fuzzer.

    make_seeds.py OUTDIR [PACKED_FILE...]

Valid synthetic files (audio only, video with every packet kind and size-field width, more than
100 packets, entries over the declared counts), any packed files given, each of them cut at every
tenth of its length, and copies with a few randomly changed bytes (fixed random seed).
"""
import os
import random
import struct
import sys


def packed(duration, audio_config, letters, video=False, width_codes=(1,), over=None, flag=0):
    """letters: one per packet, 'a' audio, 'v' video, 'S' seek point, 'k' key video."""
    kinds = [{"a": 0, "v": 1, "S": 2, "k": 3}[c] for c in letters]
    na = sum(1 for k in kinds if k == 0)
    nv = len(kinds) - na
    if over:  # declared counts lower than the entries of one kind
        na, nv = over
    video = video or nv > 0
    head = b"mp4s" + bytes([0, 1 if video else 0]) + struct.pack(">IIHH", duration, na, 8, len(audio_config))
    head += audio_config + struct.pack(">HH", 2, 44100)
    if video:
        avcc = bytes([1, 0x64, 0, 0x0D, 0xFF, 0xE1, 0, 4, 0x67, 0x64, 0, 0x0D, 1, 0, 4, 0x68, 0xEB, 0xE3, 0xCB])
        head += struct.pack(">IHH", nv, 0, len(avcc)) + avcc + struct.pack(">HH", 320, 240)
    index, body = b"", b""
    stored = [0, 0]
    for n, kind in enumerate(kinds):
        code = width_codes[n % len(width_codes)]
        width = code if 1 <= code <= 3 else 4
        size = 2 + (n * 37) % 200
        index += bytes([code << 4 | kind]) + size.to_bytes(width, "big")
        side = 0 if kind == 0 else 1
        if stored[side] < (na, nv)[side]:  # entries over the declared count hold no bytes
            stored[side] += 1
            body += bytes([flag if kind else 0]) + bytes((n + i) & 0xFF for i in range(size - 1))
    return head + index + body


def grid(total, step):
    return "".join("S" if j % step == 0 else ("a" if j % 2 else "v") for j in range(total))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    aac = bytes([0x12, 0x10])
    valid = {
        "audio": packed(1, aac, "a" * 20),
        "kinds": packed(2, aac, "aSavakvaaSa", width_codes=(1, 2, 3, 0, 4, 15)),
        "grid": packed(3, aac, grid(150, 20), width_codes=(2, 1)),
        "over": packed(1, b"", "aSavka", over=(4, 2)),
        "video-flag-only": packed(1, aac, "aaaa", video=True),
        "flag-bits": packed(1, aac, "aSvvkv", flag=0x15),
    }
    for path in sys.argv[2:]:
        with open(path, "rb") as f:
            valid["file-" + os.path.basename(path)] = f.read()

    rnd = random.Random(20240601)
    for name, data in valid.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
        for tenth in range(1, 10):
            with open(os.path.join(out, f"{name}-cut{tenth}"), "wb") as f:
                f.write(data[: len(data) * tenth // 10])
        for k in range(8):
            b = bytearray(data)
            span = min(len(b), 64) if k % 2 == 0 else len(b)  # half of them hit the header
            for _ in range(rnd.randint(1, 4)):
                b[rnd.randrange(span)] = rnd.randrange(256)
            with open(os.path.join(out, f"{name}-mut{k}"), "wb") as f:
                f.write(bytes(b))


if __name__ == "__main__":
    main()
