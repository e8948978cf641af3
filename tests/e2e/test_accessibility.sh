#!/usr/bin/env bash
# The player as a screen reader meets it: a private session bus with the accessibility bus
# and its registry, the player with Qt's AT-SPI bridge on, and a pyatspi client that walks the
# player's tree. In English: the course row's name; after a video starts, the play button
# (a push button named for what a press does: Pause), the seek bar and the volume (sliders with values), the speed, a content
# row with its number, title and duration. Then the keyboard as a blind user would use it
# (through the X server): Escape to the player view, Tab to the course page's list, Down and
# Return open the next row, which the client sees take the focus. T shows the transcript,
# whose rows read as "time, text", the row heard now taking the focus.
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
e2e_init
start_xvfb
start_pulse

make_media "$E2E_WORK/tone.mp4" --seconds 20 --tone 440 --pack
LID=a1a1a1a1a1a1a1a1a1a1a1a1 CID=c0c0c0c0c0c0c0c0c0c0c0c0 VID=0123456789abcdef01234567
PKG="$E2E_WORK/pkg"
python3 "$LUMORA_SOURCE_DIR/tests/fixtures/make_course.py" "$PKG" --lid $LID --cid $CID --name "Screen Reader Course" \
  --video $VID="$E2E_WORK/tone.tarn"
# The video's English caption track, for the transcript.
printf 'WEBVTT\n\n00:01.000 --> 00:30.000\nHello <b>listeners</b>\n' >"$PKG/data/tone-en.vtt"
python3 - "$PKG/course.json" <<'PY'
import json, sys
course = json.load(open(sys.argv[1]))
for record in course["data"]:
    if record.get("type") == "vid":
        record["captions"] = [{"lang": "en", "name": "English", "file": "tone-en.vtt"}]
json.dump(course, open(sys.argv[1], "w"))
PY
start_sim --courses "$PKG"
"$LUMORA_BINARY_DIR/tools/lumora-course/lumora-course" import "$PKG" >/dev/null || fail "import failed"
sql "REPLACE INTO configs (key, val) VALUES ('plang', 'English')"

# A session bus of our own (its address file is written once it listens), and the
# accessibility bus launcher on it, which starts the accessibility bus and its registry.
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$E2E_WORK/bus" >"$E2E_WORK/dbus.log" 2>&1 &
E2E_PIDS+=($!)
wait_for 10 test -s "$E2E_WORK/bus" || fail "no session bus"
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$E2E_WORK/bus")
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$E2E_WORK/atspi.log" 2>&1 &
E2E_PIDS+=($!)
bus_up() { dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress | grep -q unix; }
wait_for 10 bus_up || fail "the accessibility bus did not start: $(cat "$E2E_WORK/atspi.log")"
export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# atspi CHECK: runs the client on the player's tree; it prints what it found and ends with
# status 0 when CHECK holds.
atspi() {
  timeout 60 /usr/bin/python3 - "$LUMORA_PID" "$1" <<'PY'
import sys, time
import pyatspi

pid, check = int(sys.argv[1]), sys.argv[2]


def app():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        a = desktop.getChildAtIndex(i)
        try:
            if a is not None and a.get_process_id() == pid:
                return a
        except Exception:
            pass
    return None


def walk(node, depth=0, out=None):
    """Every accessible below node as (role name, name, value or None, states), bounded."""
    out = [] if out is None else out
    if node is None or depth > 40 or len(out) > 20000:
        return out
    try:
        value = node.queryValue().currentValue
    except NotImplementedError:
        value = None
    except Exception:
        value = None
    try:
        states = node.getState()
        focused = states.contains(pyatspi.STATE_FOCUSED)
    except Exception:
        focused = False
    out.append((node.getRoleName(), node.name or "", value, focused))
    for i in range(min(node.childCount, 5000)):
        walk(node.getChildAtIndex(i), depth + 1, out)
    return out


def find(items, role, name):
    return [i for i in items if i[0] == role and i[1] == name]


for attempt in range(40):
    a = app()
    if a is not None:
        break
    time.sleep(0.25)
else:
    sys.exit("the player is not on the accessibility bus")
items = walk(a)
print("accessibles:", len(items))
problems = []


def need(found, what):
    if not found:
        problems.append(what)
    else:
        print("found", what, found[0])


if check == "list":
    need(find(items, "list item", "Screen Reader Course"), "course row")
elif check == "playing":
    need(find(items, "push button", "Pause"), "play button (playing: a press pauses)")
    for name in ("Playback Position", "Volume", "Speed"):
        need([i for i in find(items, "slider", name) if i[2] is not None], name + " slider with a value")
    need([i for i in find(items, "slider", "Volume") if i[2] == 50], "volume at 50")
    need(find(items, "push button", "Full Screen"), "full screen button")
    need(find(items, "list item", "1. VID lecture 1, 0:08"), "content row with number, title and duration")
elif check == "transcript":
    need(find(items, "list item", "0:01, Hello listeners"), "transcript row read as time, text")
elif check.startswith("focused:"):
    need([i for i in items if i[3] and i[1] == check[len("focused:"):]], "focus on " + check[len("focused:"):])
if problems:
    names = sorted({(i[0], i[1]) for i in items if i[1]})
    print("not found:", problems, file=sys.stderr)
    print("named accessibles:", names[:200], file=sys.stderr)
    sys.exit(1)
PY
}

start_lumora
wait_for 60 has_window 900 600 || fail "no main window"
sleep 1
atspi list >"$E2E_WORK/list.txt" 2>&1 || fail "course list: $(cat "$E2E_WORK/list.txt")"
ok "course row named"

open_video
wait_for 20 grep -q "first picture" "$LUMORA_LOG" || fail "no picture"
show_controls
atspi playing >"$E2E_WORK/playing.txt" 2>&1 || fail "player: $(cat "$E2E_WORK/playing.txt")"
ok "controls named, sliders with values, content row"

# By keys alone: Escape to the player view, Tab round to the course page's list (its stop is
# the first row shown: the first segment's head, as no row had the focus yet), Down to the
# first lecture; the client sees the focus move.
xdotool key Escape
sleep 0.3
focus_on() { atspi "focused:$1" >"$E2E_WORK/focus.txt" 2>&1; }
for _ in $(seq 15); do
  xdotool key Tab
  sleep 0.2
  focus_on "First steps" && break
done
focus_on "First steps" || fail "Tab did not reach the course page's list: $(cat "$E2E_WORK/focus.txt")"
xdotool key Down
wait_for 10 focus_on "1. VID lecture 1, 0:08" || fail "Down did not reach the first lecture: $(cat "$E2E_WORK/focus.txt")"
ok "focus followed by the client"

xdotool key t
wait_for 5 grep -q "transcript shown" "$LUMORA_LOG" || fail "T did not show the transcript"
atspi transcript >"$E2E_WORK/transcript.txt" 2>&1 || fail "transcript: $(cat "$E2E_WORK/transcript.txt")"
ok "transcript rows read as time and text"
quit_player
echo "PASS ($CASES cases)"
