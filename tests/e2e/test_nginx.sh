#!/usr/bin/env bash
# The content network served by a real nginx with the configuration of docs/serving/nginx:
# the player streams one video while the download list fetches another, both from nginx on
# loopback (its front server reached as the player's HTTP proxy), and both files end equal to
# the publisher's. nginx answers the offset query with 206 and the rest of the file.
set -euo pipefail
: "${LUMORA_SOURCE_DIR:?}" "${LUMORA_BINARY_DIR:?}"
source "$LUMORA_SOURCE_DIR/tests/lib/e2e.sh"
e2e_init
NGINX=$(command -v nginx || echo /usr/sbin/nginx)
[ -x "$NGINX" ] || fail "nginx is not installed (scripts/deps.sh installs it)"
start_xvfb
start_pulse

LID=a1a1a1a1a1a1a1a1a1a1a1a1 CID=c0c0c0c0c0c0c0c0c0c0c0c0
V=0123456789abcdef01234567 W=b0b0b0b0b0b0b0b0b0b0b0b0
# V, the streamed one, is the first video of the course; W is queued for the night.
make_media "$E2E_WORK/v.mp4" --seconds 16 --tone 440 --bitrate 1000 --pack
make_media "$E2E_WORK/w.mp4" --seconds 8 --tone 660 --bitrate 800 --pack
PKG="$E2E_WORK/pkg"
python3 "$LUMORA_SOURCE_DIR/tests/fixtures/make_course.py" "$PKG" --lid $LID --cid $CID \
  --video $V="$E2E_WORK/v.tarn" --video $W="$E2E_WORK/w.tarn"
"$LUMORA_BINARY_DIR/tools/lumora-course/lumora-course" import "$PKG" >/dev/null || fail "import failed"
FOLDER=$(sql "SELECT path FROM courses")
rm -f "$FOLDER/$V.tarn" "$FOLDER/$W.tarn"
sql "REPLACE INTO configs (key, val) VALUES ('plang', 'English')"
sql "REPLACE INTO configs (key, val) VALUES ('pcache', '1')"

# The publisher's content network: the files laid out as the players ask for them.
CDN="$E2E_WORK/cdn"
mkdir -p "$CDN/$LID/$CID"
cp "$E2E_WORK/v.tarn" "$CDN/$LID/$CID/$V.tarn"
cp "$E2E_WORK/w.tarn" "$CDN/$LID/$CID/$W.tarn"

# nginx with the repository's files, changed only where a test must: a loopback port for
# port 80, the socket and the media folder inside the work folder. One process without a
# master (so no user switch), in the foreground, its temporary files and logs here too, and
# each connection held to 500 kB/s so that the video plays while it is still arriving.
CONF="$E2E_WORK/nginx"
mkdir -p "$CONF/snippets" "$CONF/tmp"
PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
SERVING="$LUMORA_SOURCE_DIR/docs/serving/nginx"
sed -e "s|listen 80;|listen 127.0.0.1:$PORT;|" -e "s|/run/lumora-cdn.sock|$CONF/cdn.sock|" \
  -e "s|/srv/lumora/cdn|$CDN|" "$SERVING/lumora-cdn.conf" >"$CONF/lumora-cdn.conf"
sed -e "s|/run/lumora-cdn.sock|$CONF/cdn.sock|" "$SERVING/snippets/lumora-cdn-files.conf" \
  >"$CONF/snippets/lumora-cdn-files.conf"
grep -q "127.0.0.1:$PORT" "$CONF/lumora-cdn.conf" || fail "no listen line to move to loopback"
cat >"$CONF/nginx.conf" <<EOF
daemon off;
master_process off;
pid $CONF/nginx.pid;
error_log $CONF/error.log info;
events { worker_connections 64; }
http {
  default_type application/octet-stream;
  log_format lumora '\$host \$request_uri \$status \$body_bytes_sent';
  access_log $CONF/access.log lumora;
  client_body_temp_path $CONF/tmp/body;
  proxy_temp_path $CONF/tmp/proxy;
  fastcgi_temp_path $CONF/tmp/fastcgi;
  uwsgi_temp_path $CONF/tmp/uwsgi;
  scgi_temp_path $CONF/tmp/scgi;
  limit_rate 500k;
  include $CONF/lumora-cdn.conf;
}
EOF
"$NGINX" -e "$CONF/error.log" -p "$CONF" -c "$CONF/nginx.conf" -t >"$CONF/check.txt" 2>&1 \
  || fail "nginx refuses the configuration: $(cat "$CONF/check.txt")"
"$NGINX" -e "$CONF/error.log" -p "$CONF" -c "$CONF/nginx.conf" >>"$CONF/out.txt" 2>&1 &
E2E_PIDS+=($!)
listening() { [ "$(curl -s --noproxy '*' -m 2 -o /dev/null -w '%{http_code}' "http://127.0.0.1:$PORT/")" = 404 ]; }
wait_for 10 listening || fail "nginx did not start: $(cat "$CONF/error.log")"
# The player asks the hosts of its edition settings through the proxy, that is nginx; TLS
# would go to a port where nothing listens.
export http_proxy="http://127.0.0.1:$PORT" https_proxy=http://127.0.0.1:9 no_proxy=""

# 1. The configuration itself, through curl: the rest of a file from an offset, 206 with the
#    rest's length; a missing or malformed offset, a path outside the layout and a missing
#    file never send a byte of a file.
VSIZE=$(stat -c %s "$E2E_WORK/v.tarn")
url() { echo "http://s8.cdn.lumora.example/$1"; }
answer() { curl -s --path-as-is --proxy "http://127.0.0.1:$PORT" -m 10 -o "$E2E_WORK/answer" -w '%{http_code} %{size_download}' "$1"; }
for from in 0 1000 $((VSIZE - 1)); do
  got=$(answer "$(url "$LID/$CID/$V.tarn?bytes=$from&r=0&f=3&v=33")")
  [ "$got" = "206 $((VSIZE - from))" ] || fail "GET from $from: '$got', expected '206 $((VSIZE - from))'"
  cmp -s "$E2E_WORK/answer" <(tail -c +$((from + 1)) "$E2E_WORK/v.tarn") || fail "bytes $from on are not the file's rest"
done
for bad in "$LID/$CID/$V.tarn?r=0&f=3&v=33" "$LID/$CID/$V.tarn?bytes=-5" "$LID/$CID/$V.tarn?bytes=1e3" \
  "$LID/$CID/$V.tarn?bytes=10,20" \
  "$LID/../../../../etc/passwd?bytes=0" "$LID/$CID/nothere.tarn?bytes=0" "$LID/$CID/ffffffffffffffffffffffff.tarn?bytes=0"; do
  got=$(answer "$(url "$bad")")
  case $got in 400\ *|404\ *) ;; *) fail "GET $bad: '$got'" ;; esac
  if [ -s "$E2E_WORK/answer" ] && cmp -s "$E2E_WORK/answer" <(head -c "$(stat -c %s "$E2E_WORK/answer")" "$E2E_WORK/v.tarn"); then
    fail "GET $bad sent the file's bytes"
  fi
done
: >"$CONF/access.log"

# 2. The player: V streams while W downloads in the night window; both end byte-identical.
night_window 2 5
sql "INSERT INTO downloads (lid, cid, mid, low, size, name) VALUES (x'$LID', x'$CID', x'$W', 0, $(stat -c %s "$E2E_WORK/w.tarn"), 'W')"
start_lumora
open_video
wait_for 30 grep -q "first picture" "$LUMORA_LOG" || fail "no picture of the streamed video"
[ "$(stat -c %s "$FOLDER/$V.tarn" 2>/dev/null || echo 0)" -lt "$VSIZE" ] \
  || fail "the video was complete before its first picture; nothing was streamed"
wait_for 60 cmp -s "$FOLDER/$V.tarn" "$E2E_WORK/v.tarn" || fail "the streamed file differs from the publisher's"
wait_for 60 rows_are downloads 0 || fail "the download did not finish"
cmp -s "$FOLDER/$W.tarn" "$E2E_WORK/w.tarn" || fail "the downloaded file differs from the publisher's"
# Both fetchers reached nginx and got the rest of their file from it.
grep -q "^s[0-9]*\.cdn\.lumora\.example /$LID/$CID/$V.tarn?bytes=0&.* 206 $VSIZE$" "$CONF/access.log" \
  || fail "no streaming request in nginx's log: $(cat "$CONF/access.log")"
grep -q "^dl0\.cdn\.lumora\.example /$LID/$CID/$W.tarn?r=0&f=3&v=33&bytes=0 206 " "$CONF/access.log" \
  || fail "no download request in nginx's log: $(cat "$CONF/access.log")"
quit_player
ok "nginx: streaming and night download through the repository's configuration"

# 3. The TLS parts (the download hosts over HTTPS, the course service's static parts) on a
#    second loopback port with a certificate of our own, asked with curl.
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=lumora test" \
  -addext "subjectAltName=DNS:*.cdn.lumora.example,DNS:api.lumora.example,DNS:www.lumora.example" \
  -keyout "$CONF/tls.key" -out "$CONF/tls.pem" 2>/dev/null || fail "no test certificate"
TLS=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
mkdir -p "$E2E_WORK/service/img" "$E2E_WORK/web/player/help"
printf 'PNG bytes' >"$E2E_WORK/service/img/cover.png"
printf 'WEBVTT\n\n00:01.000 --> 00:02.000\nHi\n' >"$E2E_WORK/service/img/intro-en.vtt"
printf '<p>Downloads help</p>' >"$E2E_WORK/web/player/help/downloads.html"
for f in lumora-cdn-tls.conf lumora-service.conf; do
  sed -e "s|listen 443 ssl;|listen 127.0.0.1:$TLS ssl;|" -e "s|/etc/ssl/lumora/[a-z]*\.pem|$CONF/tls.pem|" \
    -e "s|/etc/ssl/lumora/[a-z]*\.key|$CONF/tls.key|" -e "s|/srv/lumora/service|$E2E_WORK/service|" \
    -e "s|/srv/lumora/web|$E2E_WORK/web|" "$SERVING/$f" >"$CONF/$f"
  echo "include $CONF/$f;" >>"$CONF/tls-includes.conf"
done
sed -i "s|include $CONF/lumora-cdn.conf;|include $CONF/lumora-cdn.conf; include $CONF/tls-includes.conf;|" "$CONF/nginx.conf"
kill "$(cat "$CONF/nginx.pid")"
wait_for 10 bash -c "! kill -0 $(cat "$CONF/nginx.pid") 2>/dev/null" || fail "nginx did not stop"
"$NGINX" -e "$CONF/error.log" -p "$CONF" -c "$CONF/nginx.conf" -t >"$CONF/check.txt" 2>&1 \
  || fail "nginx refuses the TLS configuration: $(cat "$CONF/check.txt")"
"$NGINX" -e "$CONF/error.log" -p "$CONF" -c "$CONF/nginx.conf" >>"$CONF/out.txt" 2>&1 &
E2E_PIDS+=($!)
wait_for 10 listening || fail "nginx did not start again: $(cat "$CONF/error.log")"
tls() {
  curl -s --noproxy '*' --cacert "$CONF/tls.pem" --resolve "$1:$TLS:127.0.0.1" -m 10 -o "$E2E_WORK/answer" \
    -w '%{http_code} %{size_download}' "${@:3}" "https://$1:$TLS$2"
}
WSIZE=$(stat -c %s "$E2E_WORK/w.tarn")
while IFS='|' read -r host path want; do
  got=$(tls "$host" "$path")
  [ "$got" = "$want" ] || fail "GET https://$host$path: '$got', expected '$want'"
done <<EOF
dl3.cdn.lumora.example|/$LID/$CID/$W.tarn?r=1&f=3&v=33&bytes=500|206 $((WSIZE - 500))
api.lumora.example|/img/cover.png?p=2&v=33&u=x|200 9
api.lumora.example|/img/intro-en.vtt?p=2&v=33&u=x|200 35
api.lumora.example|/img/missing.png|404 $(tls api.lumora.example /img/missing.png >/dev/null; stat -c %s "$E2E_WORK/answer")
api.lumora.example|/player/?p=2&v=33&u=x|200 5
www.lumora.example|/player/help/downloads|200 21
EOF
[ "$(tls api.lumora.example '/player/?p=2&v=33&u=x' >/dev/null; cat "$E2E_WORK/answer")" = 33-33 ] || fail "update check text"
got=$(tls api.lumora.example / -X GET)
[ "${got%% *}" = 403 ] || fail "GET / on the service host: '$got', expected 403"
ok "nginx: the TLS download hosts and the service's static parts"
