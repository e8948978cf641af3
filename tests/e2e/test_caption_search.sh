#!/usr/bin/env bash
# The course page's search finds what was said: two videos each list a caption track; the
# tracks are indexed once the course page is shown. Searching a word said in the second
# video shows a row for that place (the item and "0:21"), and opening the row plays the
# second video from 21 s (its cue starts at 20.4 s), although a resume point of 35 s is stored
# for it and resuming is on; a place in the video that plays moves it there.
# A track file that changes on disk is indexed again at the next opening.
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
e2e_init
start_xvfb
start_pulse

make_media "$E2E_WORK/v.mp4" --seconds 70 --tone 440 --bitrate 300 --preset ultrafast --pack
LID=a1a1a1a1a1a1a1a1a1a1a1a1 CID=c0c0c0c0c0c0c0c0c0c0c0c0
V1=0123456789abcdef01234567 V2=b2b2b2b2b2b2b2b2b2b2b2b2
cat >"$E2E_WORK/first-en.vtt" <<'VTT'
WEBVTT

00:00:02.000 --> 00:00:05.000
Welcome to the first lecture

00:00:20.000 --> 00:00:24.000
Mirrors and their <b>images</b>
VTT
printf '1\r\n00:00:05,000 --> 00:00:08,000\r\nThe second lecture begins\r\n\r\n2\r\n00:00:20,400 --> 00:00:25,000\r\nHere the <i>refraction</i> of light starts\r\n\r\n3\r\n00:00:50,000 --> 00:00:55,000\r\nA summary of refraction\r\n' \
  >"$E2E_WORK/second-en.srt"
PKG="$E2E_WORK/pkg"
python3 "$LUMORA_SOURCE_DIR/tests/fixtures/make_course.py" "$PKG" --lid $LID --cid $CID \
  --video $V1="$E2E_WORK/v.tarn" --video $V2="$E2E_WORK/v.tarn" \
  --captions $V1="$E2E_WORK/first-en.vtt" --captions $V2="$E2E_WORK/second-en.srt"
start_sim --courses "$PKG"
"$LUMORA_BINARY_DIR/tools/lumora-course/lumora-course" import "$PKG" >/dev/null || fail "import failed"
sql "REPLACE INTO configs (key, val) VALUES ('plang', 'English')"
sql "REPLACE INTO configs (key, val) VALUES ('pcont', '1')"
sql "REPLACE INTO metas (id, key, num) VALUES (X'$V2', 0, 35)"
FOLDER=$(sql "SELECT path FROM courses")
[ -f "$FOLDER/data/second-en.srt" ] || fail "the track was not imported into the image folder"

# search WORDS: opens the course page's search field, types WORDS and searches at once.
search() {
  hover_click $POS_PAGE_SEARCH_BUTTON
  sleep 0.5
  xdotool type --delay 40 "$1"
  xdotool key Return
}

# 1. The tracks are indexed after the page is shown; a word finds its place.
start_lumora
open_course "first run"
wait_for 20 grep -q "captions indexed: 2 files" "$LUMORA_LOG" || fail "the tracks were not indexed"
grep -n "course page shown" "$LUMORA_LOG" | head -1 | cut -d: -f1 >"$E2E_WORK/shown.line"
[ "$(grep -n "captions to index" "$LUMORA_LOG" | head -1 | cut -d: -f1)" -gt "$(cat "$E2E_WORK/shown.line")" ] \
  || fail "the tracks were read before the page was shown"
[ "$(sql "SELECT count(*) FROM cuefiles WHERE hex(cid) = '${CID^^}'")" = 2 ] || fail "track files indexed: $(sql 'SELECT file FROM cuefiles')"
search "Refraction LIGHT"
wait_for 10 grep -q "caption places shown: 1" "$LUMORA_LOG" \
  || fail "no caption place for two words of one cue: $(grep 'caption places' "$LUMORA_LOG")"
sleep 0.5
screenshot found
ok "a word said in a video finds its place"

# 2. Clicking the row plays the video from 21 s, the first whole second of the cue (20.4 s).
hover_click $POS_PAGE_SAID_1
wait_for 10 grep -q "caption place opened $V2 21" "$LUMORA_LOG" \
  || fail "the place was not opened: $(grep 'caption place' "$LUMORA_LOG")"
wait_for 20 grep -q "item starts at 21 (asked)" "$LUMORA_LOG" \
  || fail "the video did not start at 21 s: $(grep 'item starts at' "$LUMORA_LOG")"
wait_for 20 grep -q "first picture" "$LUMORA_LOG" || fail "no picture"
first=$(grep "lumora.play: position" "$LUMORA_LOG" | awk '$5 > 0 {print $5; exit}')
[ -n "$first" ] && [ "$first" -ge 21 ] && [ "$first" -lt 30 ] || fail "first position reported: '$first'"
wait_for 20 bash -c "[ \"\$(grep 'lumora.play: position' '$LUMORA_LOG' | tail -1 | awk '{print \$5}')\" -ge 23 ]" \
  || fail "the video does not play on from 21 s (at $(position))"
ok "opening the place plays the video from there, not from its resume point"

# 3. The query language's words and characters are only words: nothing holds "or".
hover_click $POS_PAGE_SEARCH_CLOSE
sleep 0.5
search 'mirrors" OR -"*'
wait_for 10 grep -q "caption places shown: 0" "$LUMORA_LOG" || fail "an OR query matched: $(grep 'caption places' "$LUMORA_LOG" | tail -1)"
ok "query characters are only words"

# 4. A place in the video that plays moves it there: a jump to 50 s, not a new start.
hover_click $POS_PAGE_SEARCH_CLOSE
sleep 0.5
found=$(log_count "caption places shown: 1")
starts=$(log_count "item starts at")
search "summary"
wait_for 10 bash -c "[ \$(grep -c 'caption places shown: 1' '$LUMORA_LOG') -gt $found ]" \
  || fail "no caption place for 'summary': $(grep 'caption places' "$LUMORA_LOG" | tail -1)"
sleep 0.5
hover_click $POS_PAGE_SAID_1
wait_for 10 grep -q "caption place opened $V2 50" "$LUMORA_LOG" \
  || fail "the place was not opened: $(grep 'caption place' "$LUMORA_LOG" | tail -1)"
wait_for 20 bash -c "p=\$(grep 'lumora.play: position' '$LUMORA_LOG' | tail -1 | awk '{print \$5}'); [ \"\$p\" -ge 50 ] && [ \"\$p\" -lt 60 ]" \
  || fail "the video did not move to 50 s (at $(position))"
[ "$(log_count "item starts at")" = "$starts" ] || fail "the video started again instead of moving"
ok "a place in the video that plays moves it there"
quit_player "first run" 15

# 5. The changed track is read again at the next opening; the old words are gone.
sed -i 's/Mirrors and their/Lenses and their/' "$FOLDER/data/first-en.vtt"
: >"$LUMORA_LOG"
start_lumora
open_course "second run"
wait_for 20 grep -q "captions indexed: 1 files" "$LUMORA_LOG" \
  || fail "the changed track was not indexed again: $(grep 'captions ind' "$LUMORA_LOG")"
search "lenses"
wait_for 10 grep -q "caption places shown: 1" "$LUMORA_LOG" || fail "the new words are not found"
quit_player "second run" 15
[ "$(sql "SELECT count(*) FROM cues c JOIN cuetext t ON t.rowid = c.id WHERE t.text LIKE '%Mirrors%'")" = 0 ] \
  || fail "the old words stay in the index"
ok "a changed track is indexed again"

echo PASS
