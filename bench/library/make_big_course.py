#!/usr/bin/env python3
"""Writes a course package of many items for the library benchmark: course.json only (no
media files, no images), in the layout lumora-course imports.

    make_big_course.py OUT --items N [--per-segment 20] [--lid HEX24] [--cid HEX24] [--name NAME]
                       [--captions]

The items come in segments of --per-segment (5,000 items: 250 segments of 20). Each segment
has a short description and holds videos, audio lectures, a text and an exam (no prerequisite,
so nothing is locked), each with a one-line rich-text description, the way real courses are
written. Names are "Lecture N: topic" so that a search for a number or a topic word finds
items spread over the whole course. With --captions every video and audio lecture lists a
small WebVTT track of its own (data/<id>-en.vtt, four cues over its first minute), whose
words name the lecture's number and topic.
"""
import argparse
import json
import os

TOPICS = ["waves", "optics", "energy", "motion", "fields", "circuits", "heat", "matter", "light", "sound"]


def item(number, segment, position, per_segment):
    ident = f"{number:024x}"
    topic = TOPICS[number % len(TOPICS)]
    base = {"stat": 1, "_id": ident, "name": f"Lecture {number}: {topic}",
            "desc": f"<p>Part {position + 1} of segment {segment + 1}, about <b>{topic}</b>.</p>"}
    if position == per_segment - 1:
        return dict(base, type="exm", exam={"time": 10, "mark": 50, "wait": 5, "preq": 0, "online": 0},
                    items=[{"_id": f"{number:023x}a", "desc": f"<p>Question on {topic}?</p>",
                            "opts": ["yes", "no"]}])
    if position == per_segment // 2:
        return dict(base, type="txt", time=5, text=f"<p>Notes on {topic}.</p>")
    kind = "aud" if position % 5 == 4 else "vid"
    record = dict(base, type=kind, time=(300 + number % 900) * 1000, size=[5_000_000 + number, 0], cdn=[1, 0])
    record["items"] = [{"name": "Opening", "time": 0}, {"name": "Main part", "time": 60}]
    return record


def track(number, topic):
    lines = [f"In lecture {number} the {topic} part begins", f"Here we measure <b>{topic}</b> with care",
             f"<v Teacher>Remember lecture {number}", f"That ends the {topic} of lecture {number}"]
    cues = [f"00:00:{10 * k:02d}.000 --> 00:00:{10 * k + 8:02d}.000\n{text}\n" for k, text in enumerate(lines)]
    return "WEBVTT\n\n" + "\n".join(cues)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("out")
    p.add_argument("--items", type=int, required=True)
    p.add_argument("--per-segment", type=int, default=20)
    p.add_argument("--lid", default="b1b1b1b1b1b1b1b1b1b1b1b1")
    p.add_argument("--cid", default="c1c1c1c1c1c1c1c1c1c1c1c1")
    p.add_argument("--name", default="Big Course")
    p.add_argument("--captions", action="store_true")
    a = p.parse_args()
    os.makedirs(os.path.join(a.out, "data"), exist_ok=True)

    data = []
    for number in range(1, a.items + 1):
        segment, position = divmod(number - 1, a.per_segment)
        if position == 0:
            data.append({"type": "seg", "stat": 1, "name": f"Segment {segment + 1}",
                         "desc": f"<p>Segment {segment + 1}: {TOPICS[segment % len(TOPICS)]}</p>"})
        record = item(number, segment, position, a.per_segment)
        if a.captions and record["type"] in ("vid", "aud"):
            name = f"{record['_id']}-en.vtt"
            with open(os.path.join(a.out, "data", name), "w", encoding="utf-8") as f:
                f.write(track(number, TOPICS[number % len(TOPICS)]))
            record["captions"] = [{"lang": "en", "name": "English", "file": name}]
        data.append(record)
    course = {"lid": a.lid, "sync": 1,
              "info": {"_id": a.cid, "name": a.name, "desc": f"<p>{a.items} items</p>"},
              "data": data, "user": {"exams": []}}
    os.makedirs(a.out, exist_ok=True)
    with open(os.path.join(a.out, "course.json"), "w", encoding="utf-8") as f:
        json.dump(course, f, ensure_ascii=False)


if __name__ == "__main__":
    main()
