#!/usr/bin/env bash
# Makes the demo course from synthetic media: DIR/media (sources), DIR/manifest.json and the
# course package DIR/package. Reuses what an earlier run made.
#   scripts/make_demo.sh [DIR] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$(realpath -m "${1:-build/demo}")
build=$(realpath -m "${2:-${LUMORA_BUILD_DIR:-build}}")
course="$build/tools/lumora-course/lumora-course"
[ -f "$dir/package/course.json" ] && { echo "$dir/package"; exit 0; }
mkdir -p "$dir/media"
cd "$dir/media"

ff() { ffmpeg -v error -y "$@"; }
# Two videos with an IDR picture every 2 seconds, an audio lecture, and a few images.
[ -f welcome.mp4 ] || ff -f lavfi -i "testsrc2=size=1280x720:rate=25:duration=24" -f lavfi -i "sine=frequency=440:duration=24" \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p -force_key_frames "expr:gte(t,n_forced*2)" -c:a aac -b:a 96k -ac 2 welcome.mp4
[ -f colours.mp4 ] || ff -f lavfi -i "smptebars=size=1280x720:rate=25:duration=16" -f lavfi -i "sine=frequency=660:duration=16" \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p -force_key_frames "expr:gte(t,n_forced*2)" -c:a aac -b:a 96k -ac 2 colours.mp4
[ -f lecture.m4a ] || ff -f lavfi -i "sine=frequency=330:duration=30" -c:a aac -b:a 96k -ac 2 lecture.m4a
[ -f cover.png ] || ff -f lavfi -i "gradients=size=800x600:c0=0x0f8a69:c1=0x001722:duration=1" -frames:v 1 cover.png
[ -f lecture.png ] || ff -f lavfi -i "mandelbrot=size=640x480" -frames:v 1 lecture.png
[ -f figure.png ] || ff -f lavfi -i "testsrc=size=480x270" -frames:v 1 figure.png
[ -f question.png ] || ff -f lavfi -i "rgbtestsrc=size=320x180" -frames:v 1 question.png

cat > ../manifest.json <<'JSON'
{
  "name": "Lumora Tour",
  "desc": "<p>A short course that shows what the player does: videos with chapters, an audio lecture, a text and an exam.</p>",
  "image": "media/cover.png",
  "servers": 3,
  "segments": [
    {"name": "Getting started", "desc": "<p>Watch, read and listen.</p>", "items": [
      {"type": "video", "name": "Welcome", "desc": "<p>A moving test pattern with a 440 Hz tone.</p>",
       "file": "media/welcome.mp4", "low": true,
       "chapters": [{"name": "Hello", "time": 0}, {"name": "The pattern", "time": 8}, {"name": "Goodbye", "time": 18}]},
      {"type": "text", "name": "Reading notes", "time": 2,
       "html": "<p>Texts can hold pictures:</p><p><img src='/img/figure.png'></p><p>and links to <a href='https://www.lumora.example'>the web site</a>.</p>",
       "images": ["media/figure.png"]},
      {"type": "audio", "name": "Audio lecture", "desc": "<p>A 330 Hz tone under its own picture.</p>",
       "file": "media/lecture.m4a", "image": "media/lecture.png"}
    ]},
    {"name": "Check yourself", "items": [
      {"type": "exam", "name": "Checkpoint", "desc": "<p>Pass it to unlock the last video.</p>",
       "time": 5, "mark": 50, "wait": 2, "prerequisite": true,
       "questions": [
         {"text": "<p>How many chapters does the welcome video have?</p>", "options": ["Three", "One", "Two", "Five"]},
         {"text": "<p>Which picture is this?</p>", "image": "media/question.png",
          "options": ["Colour bars", "A landscape", "A face", "A map"]}
       ]},
      {"type": "video", "name": "Colour bars", "desc": "<p>Streamed from the content network.</p>",
       "file": "media/colours.mp4", "chapters": [{"name": "Bars", "time": 0}, {"name": "More bars", "time": 8}]}
    ]}
  ]
}
JSON
cd "$dir"
"$course" make manifest.json package >&2
echo "$dir/package"
