#!/usr/bin/env bash
# A publisher's course from a manifest: `lumora-course make`, then import. The package holds
# the right records, and in the player the course lists its items with their numbers and
# durations, its video plays with its chapter marks, and the prerequisite exam guards what
# follows it until it is passed.
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
e2e_init
M="$E2E_WORK/maker"; mkdir -p "$M"
make_media "$M/plain.mp4" --seconds 6 --tone 500 --preset ultrafast
# A Farsi subtitle stream inside the video (mov_text, as MP4 files carry text), and an English
# caption file beside it.
printf '1\n00:00:01,000 --> 00:00:03,000\nسلام <i>دوستان</i>\n' > "$M/inside.srt"
ffmpeg -v error -y -i "$M/plain.mp4" -i "$M/inside.srt" -map 0 -map 1 -c copy -c:s mov_text \
  -metadata:s:s:0 language=per "$M/intro.mp4" || fail "no video with a subtitle stream"
printf 'WEBVTT\n\n00:00.500 --> 00:02.000\nHello <b>there</b>\n' > "$M/intro-en.vtt"
printf 'WEBVTT\n\nno cue at all\n' > "$M/broken.vtt"
make_media "$M/talk.m4a" --seconds 4 --tone 300 --audio-only
ffmpeg -v error -y -f lavfi -i "color=c=blue:size=64x48" -frames:v 1 "$M/cover.png"
cat > "$M/manifest.json" <<'JSON'
{"name": "Made Course", "desc": "<p>From a manifest</p>", "image": "cover.png", "servers": 1,
 "segments": [
  {"name": "One", "items": [
    {"type": "video", "name": "Intro", "file": "intro.mp4", "low": true,
     "chapters": [{"name": "Start", "time": 0}, {"name": "Middle", "time": 3}],
     "captions": [{"lang": "en", "name": "English", "file": "intro-en.vtt"}]},
    {"type": "text", "name": "Notes", "time": 2, "html": "<p><img src='/img/cover.png'></p>", "images": ["cover.png"]}]},
  {"name": "Two", "items": [
    {"type": "audio", "name": "Talk", "file": "talk.m4a", "image": "cover.png"},
    {"type": "exam", "name": "Quiz", "time": 1, "mark": 100, "wait": 0, "prerequisite": true,
     "questions": [{"text": "<p>1+1?</p>", "options": ["2", "3"]}]},
    {"type": "text", "name": "After", "html": "<p>Unlocked</p>"}]}]}
JSON
"$LUMORA_BINARY_DIR/tools/lumora-course/lumora-course" make "$M/manifest.json" "$E2E_WORK/pkg" 2>"$E2E_WORK/make.log" \
  || { cat "$E2E_WORK/make.log"; fail "make failed"; }
grep -q '^\[6/6\] ' "$E2E_WORK/make.log" || fail "no progress lines"

# The package: records, sizes, masks, durations, chapters and the packed files.
python3 - "$E2E_WORK/pkg" <<'PY' || fail "package records"
import json, os, sys
pkg = sys.argv[1]
c = json.load(open(os.path.join(pkg, "course.json")))
d = c["data"]
assert [x["type"] for x in d] == ["seg", "vid", "txt", "seg", "aud", "exm", "txt"], [x["type"] for x in d]
vid, aud, exm = d[1], d[4], d[5]
assert abs(vid["time"] - 6000) <= 100 and abs(aud["time"] - 4000) <= 100, (vid["time"], aud["time"])
assert vid["size"][0] == os.path.getsize(os.path.join(pkg, vid["_id"] + ".tarn"))
assert vid["size"][1] == os.path.getsize(os.path.join(pkg, vid["_id"] + "L.tarn")) > 0
assert vid["cdn"] == [1, 1] and aud["cdn"] == [1, 0] and aud["size"][1] == 0
assert vid["items"] == [{"name": "Start", "time": 0}, {"name": "Middle", "time": 3}]
assert exm["exam"] == {"time": 1, "mark": 100, "wait": 0, "preq": 1, "online": 0}
assert exm["items"][0]["opts"] == ["2", "3"] and len(exm["items"][0]["_id"]) == 24
assert os.path.exists(os.path.join(pkg, "data", "cover.png")) and c["info"]["img"] == "cover.png"
inside = vid["_id"] + "-0.vtt"
assert vid["captions"] == [{"lang": "en", "name": "English", "file": "intro-en.vtt"},
                           {"lang": "fa", "name": "fa", "file": inside}], vid["captions"]
assert "captions" not in aud
text = open(os.path.join(pkg, "data", inside), encoding="utf-8").read()
assert text.startswith("WEBVTT") and "00:01.000 --> 00:03.000" in text and "سلام" in text, text
assert open(os.path.join(pkg, "data", "intro-en.vtt")).read().startswith("WEBVTT")
PY
# A caption file the player could not read stops the tool with the reader's message.
sed 's/"intro-en.vtt"/"broken.vtt"/' "$M/manifest.json" > "$M/broken.json"
! "$LUMORA_BINARY_DIR/tools/lumora-course/lumora-course" make "$M/broken.json" "$E2E_WORK/pkg3" 2>"$E2E_WORK/broken.log" \
  || fail "an unreadable caption file was taken"
grep -q "broken.vtt" "$E2E_WORK/broken.log" || fail "the refusal does not name the file: $(cat "$E2E_WORK/broken.log")"
"$LUMORA_BINARY_DIR/tools/lumora-tarn/lumora-tarn" info "$(ls "$E2E_WORK"/pkg/*L.tarn)" | grep -q '"video": *true' \
  || fail "low-complexity file is not a packed video"
# Making it again gives the same identifiers.
"$LUMORA_BINARY_DIR/tools/lumora-course/lumora-course" make "$M/manifest.json" "$E2E_WORK/pkg2" 2>/dev/null
cmp <(python3 -c 'import json,sys; print([x.get("_id") for x in json.load(open(sys.argv[1]))["data"]])' "$E2E_WORK/pkg/course.json") \
    <(python3 -c 'import json,sys; print([x.get("_id") for x in json.load(open(sys.argv[1]))["data"]])' "$E2E_WORK/pkg2/course.json") \
  || fail "identifiers differ between two makes"

# Import and use it in the player. in_one N, in_two N: click the N-th content of the first or
# the second segment (the first segment open; the made segments have no description).
in_one() { click_at $(content_at "$1" 0 $POS_CONTENT_TOP_BARE); }
in_two() { click_at $(content_at "$1" 0 $POS_MADE_CONTENT_TOP_2); }
start_xvfb
start_pulse
start_sim --courses "$E2E_WORK/pkg"
"$LUMORA_BINARY_DIR/tools/lumora-course/lumora-course" import "$E2E_WORK/pkg" >/dev/null || fail "import failed"
sqlite3 "$DATA_DIR/tp5.db" "REPLACE INTO configs (key, val) VALUES ('plang', 'English')"
start_lumora
wait_for 60 has_window 900 600 || fail "no main window"
sleep 0.5
click_at $POS_COURSE_ROW_1
wait_for 15 grep -q "course page built: 2 segments, 5 contents" "$LUMORA_LOG" || fail "course page"
sleep 0.5
click_at $POS_SEGMENT_HEAD_1                      # open segment "One"
sleep 0.5
in_one 1                                          # 1. Intro
wait_for 20 grep -q "item opened" "$LUMORA_LOG" || fail "the made video did not open"
wait_for 20 grep -q "position 4" "$LUMORA_LOG" || fail "the made video did not play"
screenshot playing
[ "$(shot count "$E2E_WORK/playing.png" 0 60 549 400 '#000000' 10)" -lt 150000 ] \
  || fail "no picture on screen"
click_at $POS_MADE_SEGMENT_HEAD_2                 # open segment "Two"
sleep 0.5
in_two 3                                          # 5. After: behind the prerequisite exam
wait_for 10 grep -q "content refused: prerequisite exam" "$LUMORA_LOG" || fail "the prerequisite did not guard"
in_two 2                                          # 4. Quiz
wait_for 10 grep -q "exam shown" "$LUMORA_LOG" || fail "the exam did not open"

# Once the exam is in the package's record as passed, what follows it opens, also after a restart.
exam=$(python3 -c 'import json,sys; print([x for x in json.load(open(sys.argv[1]))["data"] if x["type"]=="exm"][0]["_id"])' "$E2E_WORK/pkg/course.json")
lid=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["lid"])' "$E2E_WORK/pkg/course.json")
stop_player
sqlite3 "$DATA_DIR/tp5.db" "REPLACE INTO users (lid, data) VALUES (x'$lid', '{\"exams\":[\"$exam\"]}')"
: >"$LUMORA_LOG"
start_lumora
wait_for 60 has_window 900 600 || fail "no main window after the restart"
sleep 0.5
click_at $POS_COURSE_ROW_1
wait_for 15 grep -q "course page built" "$LUMORA_LOG" || fail "course page after the restart"
sleep 0.5
click_at $POS_SEGMENT_HEAD_1
sleep 0.3
click_at $POS_MADE_SEGMENT_HEAD_2                 # open segment "Two"
sleep 0.5
in_two 3                                          # 5. After
sleep 1
screenshot unlocked
grep -q "content refused" "$LUMORA_LOG" && fail "a passed prerequisite still refuses"
[ "$(shot count "$E2E_WORK/unlocked.png" 0 100 549 400 '#ffffff' 5)" -gt 100000 ] \
  || fail "the text after the exam is not shown"
echo PASS
