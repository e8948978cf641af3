#!/usr/bin/env bash
# Captions and the transcript, read from the screen: a video with a WebVTT track (voice and
# bold markup, cue settings) and a SubRip track (CRLF lines), and an audio item with a track of
# its own. No caption before C; C shows the cue of the moment; paused, C shows the second
# track's cue; C again shows none; T lists the cues, and clicking one seeks there with its
# caption shown; the audio item shows its cue with captions still on, also after a restart.
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
e2e_init
M="$E2E_WORK/maker"; mkdir -p "$M"
# A black picture: tesseract reads white text on the caption box without the bars around it.
make_media "$M/talk.mp4" --seconds 40 --tone 500 --picture color --size 640x360 --preset ultrafast
make_media "$M/lecture.m4a" --seconds 30 --tone 300 --audio-only
cat > "$M/talk-en.vtt" <<'VTT'
WEBVTT

NOTE markup and cue settings are never shown

00:00.000 --> 00:06.000
<v Anna>Welcome <b>everyone</b></v>

00:06.000 --> 00:12.000 line:80% align:center
Second <i>lesson</i> begins

00:12.000 --> 00:40.000
Thanks for watching
VTT
printf '1\r\n00:00:00,000 --> 00:00:12,000\r\n<i>Guten Morgen</i> zusammen\r\n\r\n2\r\n00:00:12,000 --> 00:00:40,000\r\nZweite Stunde heute\r\n' \
  > "$M/talk-de.srt"
printf 'WEBVTT\n\n00:00.000 --> 00:30.000\nListening carefully now\n' > "$M/lecture-en.vtt"
cat > "$M/manifest.json" <<'JSON'
{"name": "Caption Course", "servers": 1,
 "segments": [{"name": "One", "items": [
   {"type": "video", "name": "Talk", "file": "talk.mp4",
    "captions": [{"lang": "en", "name": "English", "file": "talk-en.vtt"},
                 {"lang": "de", "name": "Deutsch", "file": "talk-de.srt"}]},
   {"type": "audio", "name": "Lecture", "file": "lecture.m4a",
    "captions": [{"lang": "en-GB", "name": "English", "file": "lecture-en.vtt"}]}]}]}
JSON
"$LUMORA_BINARY_DIR/tools/lumora-course/lumora-course" make "$M/manifest.json" "$E2E_WORK/pkg" 2>"$E2E_WORK/make.log" \
  || { cat "$E2E_WORK/make.log"; fail "make failed"; }
start_xvfb
start_pulse
start_sim --courses "$E2E_WORK/pkg"
"$LUMORA_BINARY_DIR/tools/lumora-course/lumora-course" import "$E2E_WORK/pkg" >/dev/null || fail "import failed"
# The video's tracks are fetched when it starts, as images are: take them out of the library.
rm "$DATA_DIR"/courses/*/data/talk-*.*t || fail "no imported tracks"
sql "REPLACE INTO configs (key, val) VALUES ('plang', 'English')"

# caption LABEL: what the stage shows, read from the screen (the region above the foot bar).
caption() { screenshot "$1"; shot ocr "$E2E_WORK/$1.png" 0 60 550 420; }
focus_player() { hover_click $POS_STAGE; sleep 0.3; }
# cue_en S, cue_de S: the cue of second S of each track.
cue_en() { if [ "$1" -lt 6 ]; then echo "welcome everyone"; elif [ "$1" -lt 12 ]; then echo "second lesson begins"; else echo "thanks for watching"; fi; }
cue_de() { if [ "$1" -lt 12 ]; then echo "guten morgen zusammen"; else echo "zweite stunde heute"; fi; }
# expect_cue LABEL TRACK: the stage shows the cue of TRACK (en, de) at a second heard between
# just before the screenshot and just after it.
expect_cue() {
  local from text to s
  from=$(position); text=$(caption "$1"); to=$(position)
  for ((s = from; s <= to + 1; s++)); do grep -q "$(cue_$2 $s)" <<<"$text" && return 0; done
  fail "$1: expected the $2 cue of ${from}-${to}s, read: $text"
}

start_lumora
open_course
click_content 1 0 $POS_CONTENT_TOP_BARE
wait_for 20 grep -q "first picture" "$LUMORA_LOG" || fail "the video did not play"
wait_for 10 grep -q "position 2" "$LUMORA_LOG" || fail "no positions"
focus_player
xdotool mousemove 545 100   # off the picture: the foot bar hides after a while
text=$(caption none)
! grep -Eq "welcome|lesson|thanks|guten|zweite" <<<"$text" || fail "a caption before C: $text"
ok "none before C"

xdotool key c
wait_for 10 grep -q "caption track talk-en.vtt read: 3 cues" "$LUMORA_LOG" || fail "the English track was not fetched and read"
sleep 0.5
[ "$(sim_count image "r['parsed']['name'] == 'talk-en.vtt'")" -ge 1 ] || fail "the track was not fetched from the course service"
expect_cue english en
text=$(caption english-again)
! grep -Eq "anna|<b>|<i>|line:|align" <<<"$text" || fail "markup or settings shown: $text"
# The fetched track is in the course's search index at once.
wait_for 5 sql_is "SELECT count(*) FROM cues WHERE file = 'talk-en.vtt'" 3 || fail "the fetched track was not indexed"
ok "C shows the cue of the moment"

xdotool key space
wait_for 5 grep -q "playing false\|paused" "$LUMORA_LOG" || true
sleep 0.5
xdotool key c
wait_for 10 grep -q "caption track talk-de.srt read: 2 cues" "$LUMORA_LOG" || fail "the SubRip track was not read"
sleep 0.5
expect_cue german de
ok "paused, C shows the second track's cue"

xdotool key c
sleep 0.5
text=$(caption off)
! grep -Eq "welcome|lesson|thanks|guten|zweite" <<<"$text" || fail "a caption after the last C: $text"
[ "$(sql "SELECT val FROM configs WHERE key = 'ccap'")" = "" ] || fail "captions off not stored"
ok "C after the last track shows none"

xdotool key c   # English again, for the transcript and the audio item
sleep 0.3
xdotool key t
wait_for 5 grep -q "transcript shown" "$LUMORA_LOG" || fail "T did not show the transcript"
sleep 0.5
screenshot transcript
rows=$(shot ocr "$E2E_WORK/transcript.png" 550 60 350 540)
for want in "0:00 welcome everyone" "0:06 second lesson begins" "0:12 thanks for watching"; do
  grep -q "$want" <<<"$rows" || fail "transcript row \"$want\" missing; read: $rows"
done
where=$(shot word "$E2E_WORK/transcript.png" 550 60 350 540 thanks)
[ -n "$where" ] || fail "the row to click was not found"
click_at $where
wait_for 5 grep -q "jump to 12" "$LUMORA_LOG" || fail "clicking a row did not seek there"
sleep 0.8
text=$(caption clicked)
grep -q "thanks for watching" <<<"$text" || fail "the clicked cue's caption is not shown; read: $text"
ok "T lists the cues; a click seeks there and shows its caption"

xdotool key t
sleep 0.3
stop_player
[ "$(sql "SELECT val FROM configs WHERE key = 'ccap'")" = "en" ] || fail "the chosen language was not stored"
start_lumora
open_course
click_content 2 0 $POS_CONTENT_TOP_BARE
wait_for 20 grep -q "position 1" "$LUMORA_LOG" || fail "the audio item did not play"
wait_for 10 grep -q "caption track lecture-en.vtt read: 1 cues" "$LUMORA_LOG" || fail "the audio item's track was not taken"
sleep 0.5
text=$(caption audio)
grep -q "listening carefully now" <<<"$text" || fail "no caption over the audio item; read: $text"
ok "the audio item shows its cue, captions kept across a restart"
echo PASS
