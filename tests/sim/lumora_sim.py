#!/usr/bin/python3
"""Local course-service and content-network simulator for Lumora's tests.

An HTTP proxy on a loopback port. The player reaches it through http_proxy/https_proxy:
plain HTTP arrives with absolute URLs, HTTPS as CONNECT, which is terminated here with a
certificate signed by a test authority made at start with the openssl command line. The
simulator answers for the course-service host, the web host and the content-network hosts
itself and never connects anywhere else: a request for any other host gets 502.

A second loopback port takes control requests (scenario, request log, reports). See
README.md in this folder for the command line, the control API and the scenario format.
Python standard library only.
"""

import argparse
import collections
import copy
import fnmatch
import http.server
import ipaddress
import json
import os
import re
import secrets
import shutil
import signal
import socket
import socketserver
import ssl
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

DEFAULTS = {
    "api_host": "api.lumora.example",
    "web_host": "www.lumora.example",
    "cdn_pattern": "s%1.cdn.lumora.example",
    "dl_host": "cdn.lumora.example",
}

MAX_REQUEST_BODY = 8 * 1024 * 1024   # larger request bodies are refused with 413
MAX_WAIT = 120.0                     # cap on every delay, stall and hang, seconds
MAX_CONNECTIONS = 128                # open client connections at once
IDLE_TIMEOUT = 120                   # seconds a connection may stay silent
CHUNK = 64 * 1024
MAX_HUGE = 1 << 34          # bytes of a generated "huge" answer

KIND_REFRESH, KIND_EXAM, KIND_VIEW_REPORT, KIND_EXAM_REPORT = 11, 0x32, 110, 111

HOST_NAME = re.compile(r"^[A-Za-z0-9](?:[A-Za-z0-9.-]{0,251}[A-Za-z0-9])?$")
MEDIA_NAME = re.compile(r"^[0-9a-f]+L?\.tarn$")
HEX_ID = re.compile(r"^[0-9a-f]+$")


def from_hex(text):
    """Bytes of a hexadecimal identifier as the player reads it: non-digits skipped, digits
    paired from the start, a last digit without partner dropped."""
    digits = [c for c in str(text) if c in "0123456789abcdefABCDEF"]
    return bytes(int(digits[i] + digits[i + 1], 16) for i in range(0, len(digits) - 1, 2))


def safe_name(name):
    """The player's rule for names that may become file names (library/ident.h)."""
    if not name or ".." in name or name == "." or len(name.encode("utf-8")) > 255:
        return False
    if len(name) >= 2 and name[1] == ":" and name[0].isalpha():
        return False
    for c in name:
        o = ord(c)
        if o < 0x20 or o == 0x7F or 0x80 <= o <= 0x9F or o in (0x2028, 0x2029) or c in "/\\?#%":
            return False
    return True


def synthetic_byte_range(offset, length):
    """Bytes of a synthetic file: byte i is i mod 251."""
    start = offset % 251
    return (_CYCLE * ((start + length) // 251 + 1))[start:start + length]


_CYCLE = bytes(range(251))


class Authority:
    """The test certificate authority and the server certificates it signs, one per host."""

    def __init__(self, folder, ca_out=None):
        self.folder = folder
        self.lock = threading.Lock()
        self.contexts = {}
        self.rogue = None
        self.ca_key, self.ca_pem = self._make_ca("ca", "Lumora Test Authority")
        self.leaf_key = os.path.join(folder, "leaf.key")
        self._openssl("genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                      "-out", self.leaf_key)
        if ca_out:
            tmp = ca_out + ".tmp"
            shutil.copyfile(self.ca_pem, tmp)
            os.replace(tmp, ca_out)

    def _openssl(self, *args):
        subprocess.run(["openssl", *args], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, timeout=60)

    def _make_ca(self, stem, common_name):
        cnf = os.path.join(self.folder, stem + ".cnf")
        with open(cnf, "w") as f:
            f.write("[req]\ndistinguished_name = dn\nprompt = no\n[dn]\nCN = %s\n"
                    "[v3_ca]\nbasicConstraints = critical,CA:TRUE\n"
                    "keyUsage = critical,keyCertSign,cRLSign\nsubjectKeyIdentifier = hash\n" % common_name)
        key = os.path.join(self.folder, stem + ".key")
        pem = os.path.join(self.folder, stem + ".pem")
        self._openssl("req", "-x509", "-config", cnf, "-extensions", "v3_ca", "-newkey", "ec",
                      "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key,
                      "-out", pem, "-days", "3")
        return key, pem

    def _sign(self, host, ca_key, ca_pem, stem):
        try:
            alt = "IP:" + str(ipaddress.ip_address(host))
        except ValueError:
            alt = "DNS:" + host
        ext = os.path.join(self.folder, stem + ".ext")
        with open(ext, "w") as f:
            f.write("[v3]\nbasicConstraints = CA:FALSE\nkeyUsage = critical,digitalSignature\n"
                    "extendedKeyUsage = serverAuth\nsubjectAltName = %s\n"
                    "authorityKeyIdentifier = keyid\n" % alt)
        csr = os.path.join(self.folder, stem + ".csr")
        pem = os.path.join(self.folder, stem + ".pem")
        self._openssl("req", "-new", "-key", self.leaf_key, "-subj", "/CN=" + host, "-out", csr)
        self._openssl("x509", "-req", "-in", csr, "-CA", ca_pem, "-CAkey", ca_key,
                      "-set_serial", str(secrets.randbits(62) + 1), "-days", "2",
                      "-extfile", ext, "-extensions", "v3", "-out", pem)
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(pem, self.leaf_key)
        return ctx

    def context(self, host, trusted=True):
        """A server context with a certificate for host; trusted=False signs it with another
        authority that the player does not know."""
        key = (host, trusted)
        with self.lock:
            ctx = self.contexts.get(key)
            if ctx is None:
                stem = ("h-" if trusted else "r-") + re.sub(r"[^A-Za-z0-9.-]", "_", host)
                if trusted:
                    ctx = self._sign(host, self.ca_key, self.ca_pem, stem)
                else:
                    if self.rogue is None:
                        self.rogue = self._make_ca("rogue", "Unknown Authority")
                    ctx = self._sign(host, self.rogue[0], self.rogue[1], stem)
                self.contexts[key] = ctx
            return ctx


class Packages:
    """Course packages (folders with course.json, media files and data/ images) and a
    mirror folder laid out like the content network (<hex lid>/<hex cid>/<file>)."""

    def __init__(self, courses_dir=None, cdn_root=None, images_dir=None):
        self.courses = {}   # "lid/cid" -> {"folder", "lid", "cid", "info", "data", "sync", "user"}
        self.cdn_root = cdn_root
        self.images_dir = images_dir
        if courses_dir and os.path.isdir(courses_dir):
            candidates = [courses_dir] + [os.path.join(courses_dir, n) for n in sorted(os.listdir(courses_dir))]
            for folder in candidates:
                self._load(folder)

    def _load(self, folder):
        path = os.path.join(folder, "course.json")
        if not os.path.isfile(path):
            return
        try:
            with open(path, "rb") as f:
                doc = json.loads(f.read().decode("utf-8"))
        except (OSError, ValueError, UnicodeDecodeError):
            return
        if not isinstance(doc, dict):
            return
        lid = from_hex(doc.get("lid", "")).hex()
        info = doc.get("info") if isinstance(doc.get("info"), dict) else {}
        data = doc.get("data") if isinstance(doc.get("data"), list) else []
        cid = from_hex(info.get("_id", "")).hex()
        if not lid or not cid:
            return
        sync = doc.get("sync", 1)
        entry = {"folder": folder, "lid": lid, "cid": cid, "info": info, "data": data,
                 "sync": sync if isinstance(sync, int) else 1}
        if isinstance(doc.get("user"), dict):
            entry["user"] = doc["user"]
        self.courses[lid + "/" + cid] = entry

    def media_path(self, lid, cid, name):
        course = self.courses.get(lid + "/" + cid)
        if course:
            p = os.path.join(course["folder"], name)
            if os.path.isfile(p):
                return p
        if self.cdn_root:
            p = os.path.join(self.cdn_root, lid, cid, name)
            if os.path.isfile(p):
                return p
        return None

    def image_path(self, name):
        for course in self.courses.values():
            p = os.path.join(course["folder"], "data", name)
            if os.path.isfile(p):
                return p
        if self.images_dir:
            p = os.path.join(self.images_dir, name)
            if os.path.isfile(p):
                return p
        return None


class State:
    """Scenario, rule counters, request log and stored reports, shared by all threads."""

    def __init__(self, scenario, args):
        self.lock = threading.Lock()
        self.args = args
        self.start = time.time()
        self.seq = 0
        self.dropped = 0
        self.log = collections.deque()
        self.reports = collections.deque(maxlen=1000)
        self.set_scenario(scenario)

    def set_scenario(self, scenario):
        if not isinstance(scenario, dict):
            raise ValueError("the scenario must be a JSON object")
        rules = scenario.get("rules", [])
        if not isinstance(rules, list) or not all(isinstance(r, dict) for r in rules):
            raise ValueError("\"rules\" must be a list of objects")
        limits = scenario.get("limits", {})
        if not isinstance(limits, dict):
            raise ValueError("\"limits\" must be an object")
        for key in ("refresh", "exam_wait", "synthetic"):
            if not isinstance(scenario.get(key, {}), dict):
                raise ValueError("\"%s\" must be an object" % key)
        packages = Packages(scenario.get("courses_dir", self.args.courses),
                            scenario.get("cdn_root", self.args.cdn_root),
                            scenario.get("images_dir", self.args.images))
        with self.lock:
            self.scenario = copy.deepcopy(scenario)
            self.rules = [{"rule": r, "seen": 0, "applied": 0} for r in rules]
            self.max_log = int(limits.get("max_log", self.args.max_log))
            self.max_body = int(limits.get("max_body", self.args.max_body))
            self.packages = packages
            while len(self.log) > self.max_log:
                self.log.popleft()
                self.dropped += 1

    def get(self, key, default=None):
        with self.lock:
            return copy.deepcopy(self.scenario.get(key, default))

    def record(self, entry, body):
        with self.lock:
            self.seq += 1
            entry["seq"] = self.seq
            entry["t"] = round(time.time() - self.start, 4)
            entry["time"] = time.time()
            entry["body_len"] = len(body)
            entry["body_hex"] = body[: self.max_body].hex()
            entry["body_cut"] = len(body) > self.max_body
            entry.setdefault("status", None)
            entry.setdefault("rule", None)
            entry.setdefault("bytes_sent", 0)
            self.log.append(entry)
            while len(self.log) > self.max_log:
                self.log.popleft()
                self.dropped += 1
        return entry

    def update(self, entry, **values):
        """Changes a recorded entry (readers copy entries under the same lock)."""
        with self.lock:
            entry.update(values)

    def match(self, entry):
        """The first rule that matches the request and is due, or None. Every rule counts the
        requests that it matches, whether or not an earlier rule was applied to them."""
        chosen = None
        with self.lock:
            for slot in self.rules:
                rule = slot["rule"]
                if not rule_matches(rule, entry):
                    continue
                slot["seen"] += 1
                n = slot["seen"]
                if chosen is not None or ("nth" in rule and n != int(rule["nth"])):
                    continue
                if n <= int(rule.get("after", 0)):
                    continue
                if "times" in rule and slot["applied"] >= int(rule["times"]):
                    continue
                slot["applied"] += 1
                chosen = copy.deepcopy(rule)
        return chosen

    def requests(self, since=0, kind=None, host=None):
        with self.lock:
            out = [copy.deepcopy(e) for e in self.log if e["seq"] >= since
                   and (kind is None or e.get("kind") == kind) and (host is None or e.get("host") == host)]
            return {"requests": out, "dropped": self.dropped, "next": self.seq + 1}

    def clear(self):
        with self.lock:
            self.log.clear()
            self.reports.clear()
            self.dropped = 0


def rule_matches(rule, entry):
    for key in ("kind", "scheme", "method"):
        if key in rule and rule[key] != entry.get(key):
            return False
    if "host" in rule and not fnmatch.fnmatchcase(entry.get("host", ""), rule["host"]):
        return False
    if "path" in rule and not fnmatch.fnmatchcase(entry.get("path", ""), rule["path"]):
        return False
    for k, v in (rule.get("query") or {}).items():
        if entry.get("query", {}).get(k) != str(v):
            return False
    for k, v in (rule.get("fields") or {}).items():
        if (entry.get("parsed") or {}).get(k) != v:
            return False
    return True


class Hosts:
    def __init__(self, args):
        self.api = args.api_host.split(":")[0].lower()
        self.web = args.web_host.split(":")[0].lower()
        pattern = args.cdn_pattern.split(":")[0].lower()
        self.fetch = re.compile("^" + re.escape(pattern).replace("%1", r"(\d+)") + "$")
        self.download = re.compile(r"^dl(\d+)\." + re.escape(args.dl_host.split(":")[0].lower()) + "$")

    def role(self, host):
        """("api" | "web" | "fetch" | "download" | None, host number or None)."""
        host = host.lower()
        if host == self.api:
            return "api", None
        if host == self.web:
            return "web", None
        m = self.download.match(host)
        if m:
            return "download", int(m.group(1))
        m = self.fetch.match(host)
        if m:
            return "fetch", int(m.group(1))
        return None, None

    def served(self, host):
        return self.role(host)[0] is not None


def split_host_port(text, default_port):
    text = text.strip()
    if text.startswith("["):
        end = text.find("]")
        host, rest = text[1:end], text[end + 1:]
        return host, int(rest[1:]) if rest.startswith(":") and rest[1:].isdigit() else default_port
    if text.count(":") == 1:
        host, port = text.split(":")
        return host, int(port) if port.isdigit() else default_port
    return text, default_port


class Response:
    """What to send: status, headers and a body (bytes, or a byte range of a file, or a
    synthetic range)."""

    def __init__(self, status=200, body=b"", headers=None, file=None, offset=0, length=None, synthetic=False,
                 fill=None, tail=b""):
        self.status = status
        self.body = body
        self.headers = headers or {}
        self.file = file
        self.offset = offset
        self.length = len(body) if length is None else length
        self.synthetic = synthetic
        self.fill = fill    # generated body: `body`, then `fill` repeated, then `tail`; `length` in all
        self.tail = tail
        self.pad = 0        # bytes of `pad_fill` sent after the answer, counted in `length`
        self.pad_fill = b" "

    def chunks(self):
        yield from self.answer_chunks(self.length - self.pad)
        block = (self.pad_fill * (CHUNK // len(self.pad_fill) + 1))[:CHUNK]
        left = self.pad
        while left > 0:
            yield block[:min(CHUNK, left)]
            left -= CHUNK

    def answer_chunks(self, length):
        if self.file:
            with open(self.file, "rb") as f:
                f.seek(self.offset)
                left = length
                while left > 0:
                    data = f.read(min(CHUNK, left))
                    if not data:
                        return
                    left -= len(data)
                    yield data
        elif self.fill is not None:
            middle = max(length - len(self.body) - len(self.tail), 0)
            block = (self.fill * (CHUNK // len(self.fill) + 1))[:CHUNK]
            yield from (self.body[i:i + CHUNK] for i in range(0, len(self.body), CHUNK))
            while middle > 0:
                n = min(CHUNK, middle)
                yield block[:n]
                middle -= n
            yield from (self.tail[i:i + CHUNK] for i in range(0, len(self.tail), CHUNK))
        elif self.synthetic:
            pos, end = self.offset, self.offset + length
            while pos < end:
                n = min(CHUNK, end - pos)
                yield synthetic_byte_range(pos, n)
                pos += n
        else:
            for i in range(0, len(self.body), CHUNK):
                yield self.body[i:i + CHUNK]


def huge_response(rule):
    """The answer of a rule with "huge": N bytes made while they are sent (never held whole):
    the rule's "body" text first, then "fill" (default " ") repeated, then "tail"; "status"
    defaults to 200; N is capped at MAX_HUGE. With JSON text in "body" and "tail" around the
    default blank fill, the answer is valid JSON."""
    huge = min(max(int(rule["huge"]), 0), MAX_HUGE)
    head = str(rule.get("body", "")).encode("utf-8")
    tail = str(rule.get("tail", "")).encode("utf-8")
    fill = str(rule.get("fill", " ")).encode("utf-8") or b" "
    length = max(huge, len(head) + len(tail))
    headers = {"Content-Type": "application/octet-stream"}
    headers.update(rule.get("headers") or {})
    return Response(int(rule.get("status", 200)), head, headers, length=length, fill=fill, tail=tail)


def json_response(obj, status=200):
    return Response(status, json.dumps(obj, ensure_ascii=False, separators=(",", ":")).encode("utf-8"),
                    {"Content-Type": "application/json"})


def text_response(status, text, content_type="text/plain; charset=utf-8"):
    return Response(status, text.encode("utf-8"), {"Content-Type": content_type})


class Service:
    """The answers of the course service and the content network."""

    def __init__(self, state, hosts):
        self.state = state
        self.hosts = hosts

    # -- classification ------------------------------------------------------------------
    def classify(self, entry, body):
        role, number = self.hosts.role(entry["host"])
        path, method = entry["path"], entry["method"]
        parsed = {}
        if role == "api":
            if method == "POST" and path == "/":
                kind, parsed = self.parse_post(body)
            elif method == "GET" and path.startswith("/img/"):
                kind = "image"
                name = urllib.parse.unquote(path[len("/img/"):])
                parsed = {"name": name, "safe": safe_name(name)}
            elif method == "GET" and path == "/player/":
                kind = "update"
            else:
                kind = "api-other"
        elif role == "web":
            kind = "web"
        elif role in ("fetch", "download"):
            kind = role
            parsed = self.parse_media(entry, number)
        else:
            kind = "unknown-host"
        entry["kind"] = kind
        entry["parsed"] = parsed

    def parse_post(self, body):
        if len(body) < 2:
            return "api-other", {"error": "body shorter than 2 bytes"}
        t, rev = body[0], body[1]
        parsed = {"type": t, "revision": rev}
        if rev != 2:
            parsed["error"] = "revision byte %d, expected 2" % rev
        if t == KIND_REFRESH:
            if len(body) != 34:
                parsed["error"] = "refresh body of %d bytes, expected 34" % len(body)
            else:
                parsed.update(lid=body[2:14].hex(), cid=body[14:26].hex(),
                              sync=struct.unpack(">q", body[26:34])[0])
            return "refresh", parsed
        if t == KIND_EXAM:
            if len(body) != 26:
                parsed["error"] = "exam check body of %d bytes, expected 26" % len(body)
            else:
                parsed.update(lid=body[2:14].hex(), exam=body[14:26].hex())
            return "exam", parsed
        if t in (KIND_VIEW_REPORT, KIND_EXAM_REPORT):
            parsed.update(report="view" if t == KIND_VIEW_REPORT else "exam")
            if len(body) < 26:
                parsed["error"] = "report body of %d bytes, shorter than 26" % len(body)
                return "report", parsed
            payload = body[26:]
            parsed.update(lid=body[2:14].hex(), cid=body[14:26].hex(), payload=payload.hex())
            if t == KIND_VIEW_REPORT:
                if len(payload) < 12 or (len(payload) - 12) % 4:
                    parsed["error"] = "viewing payload of %d bytes" % len(payload)
                else:
                    parsed["media"] = payload[:12].hex()
                    parsed["stretches"] = [list(struct.unpack(">hh", payload[i:i + 4]))
                                           for i in range(12, len(payload), 4)]
            else:
                if len(payload) < 13 or (len(payload) - 13) % 13:
                    parsed["error"] = "exam payload of %d bytes" % len(payload)
                else:
                    parsed["exam"] = payload[:12].hex()
                    parsed["correct"] = struct.unpack(">b", payload[12:13])[0]
                    parsed["answers"] = [[payload[i:i + 12].hex(), struct.unpack(">b", payload[i + 12:i + 13])[0]]
                                         for i in range(13, len(payload), 13)]
            return "report", parsed
        parsed["error"] = "unknown request type %d" % t
        return "api-other", parsed

    def parse_media(self, entry, number):
        parts = entry["path"].split("/")
        parsed = {"host_number": number}
        if len(parts) == 4 and parts[0] == "" and HEX_ID.match(parts[1]) and HEX_ID.match(parts[2]) \
                and MEDIA_NAME.match(parts[3]):
            parsed.update(lid=parts[1], cid=parts[2], file=parts[3])
        else:
            parsed["error"] = "path is not /<hex lid>/<hex cid>/<media file name>"
        q = entry["query"]
        for key in ("bytes", "r", "f", "v"):
            if key in q:
                try:
                    parsed[key] = int(q[key])
                except ValueError:
                    parsed["error"] = "query %s is not a number" % key
            else:
                parsed["error"] = "query %s is missing" % key
        return parsed

    # -- answers -------------------------------------------------------------------------
    def answer(self, entry, rule=None):
        kind, parsed = entry["kind"], entry["parsed"]
        if kind == "unknown-host":
            return text_response(502, "not served here\n")
        if parsed.get("error"):
            return text_response(400, parsed["error"] + "\n")
        if kind == "refresh":
            return self.refresh(parsed)
        if kind == "exam":
            return self.exam(parsed)
        if kind == "report":
            with self.state.lock:
                self.state.reports.append({"seq": entry["seq"], **parsed})
            return Response(int(self.state.get("report_status", 200)))
        if kind == "image":
            return self.image(parsed)
        if kind == "update":
            return text_response(200, str(self.state.get("update", "33-33")))
        if kind == "web":
            return text_response(200, "<html><body>%s</body></html>" % entry["path"], "text/html; charset=utf-8")
        if kind in ("fetch", "download"):
            return self.media(parsed, whole=bool((rule or {}).get("whole")))
        return text_response(404, "no such service request\n")

    def refresh(self, parsed):
        key = parsed["lid"] + "/" + parsed["cid"]
        table = self.state.get("refresh", {}) or {}
        with self.state.lock:
            course = self.state.packages.courses.get(key)
        answer = table.get(key)
        if answer is None and course is not None:
            answer = {"sync": course["sync"], "crs": {"info": course["info"], "data": course["data"]}}
            if "user" in course:
                answer["user"] = course["user"]
        if answer is None:
            answer = table.get("default", {})
        if "raw" in answer:
            return Response(int(answer.get("status", 200)), str(answer["raw"]).encode("utf-8"),
                            {"Content-Type": "application/json"})
        sync = answer.get("sync", parsed["sync"])
        reply = {"sync": sync}
        if "crs" in answer and (answer.get("always_crs") or parsed["sync"] != sync):
            reply["crs"] = answer["crs"]
        if "user" in answer:
            reply["user"] = answer["user"]
        return json_response(reply, int(answer.get("status", 200)))

    def exam(self, parsed):
        waits = self.state.get("exam_wait", {}) or {}
        wait = waits.get(parsed["exam"], waits.get("default", 0))
        headers = {} if wait in (0, "0", None) else {"x-wait": str(wait)}
        return Response(200, b"", headers)

    def image(self, parsed):
        if not parsed["safe"]:
            return text_response(400, "unsafe image name\n")
        with self.state.lock:
            path = self.state.packages.image_path(parsed["name"])
        if path is None:
            return text_response(404, "no such image\n")
        return Response(200, headers={"Content-Type": "application/octet-stream"}, file=path,
                        length=os.path.getsize(path))

    def media(self, parsed, whole=False):
        synthetic = self.state.get("synthetic", {}) or {}
        key = "%s/%s/%s" % (parsed["lid"], parsed["cid"], parsed["file"])
        offset = parsed["bytes"]
        if key in synthetic:
            size, path = int(synthetic[key]), None
        else:
            with self.state.lock:
                path = self.state.packages.media_path(parsed["lid"], parsed["cid"], parsed["file"])
            if path is None:
                return text_response(404, "no such media file\n")
            size = os.path.getsize(path)
        if offset < 0 or offset > size:
            return text_response(416, "offset outside the file\n")
        headers = {"Content-Type": "application/octet-stream"}
        if whole:   # a server that ignores the offset: the whole file, whatever was asked
            offset = 0
        return Response(200, headers=headers, file=path, offset=offset, length=size - offset,
                        synthetic=path is None)


class ProxyHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "LumoraSim/1"
    timeout = IDLE_TIMEOUT
    tunnel = None   # (host, port) inside a CONNECT tunnel

    def log_message(self, fmt, *args):
        if self.server.sim.args.verbose:
            sys.stderr.write("sim: " + (fmt % args) + "\n")

    # -- plumbing ------------------------------------------------------------------------
    def read_body(self):
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            body = bytearray()
            while True:
                line = self.rfile.readline(1024)
                size = int(line.split(b";")[0].strip() or b"0", 16)
                if size == 0:
                    while self.rfile.readline(1024) not in (b"\r\n", b"\n", b""):
                        pass
                    return bytes(body)
                if len(body) + size > MAX_REQUEST_BODY:
                    raise ValueError("request body too large")
                body += self.rfile.read(size)
                self.rfile.readline(16)
        length = int(self.headers.get("Content-Length", "0") or 0)
        if length < 0 or length > MAX_REQUEST_BODY:
            raise ValueError("request body too large")
        return self.rfile.read(length) if length else b""

    def wait(self, seconds):
        """Sleeps up to seconds (capped), in short steps; False when the simulator is stopping."""
        end = time.monotonic() + min(max(float(seconds), 0.0), MAX_WAIT)
        stop = self.server.sim.stopping
        while time.monotonic() < end:
            if stop.wait(min(0.05, end - time.monotonic())):
                return False
        return True

    def abort(self, reset=False):
        self.close_connection = True
        if reset:
            try:
                self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            except OSError:
                pass
        try:
            self.connection.close()
        except OSError:
            pass

    # -- CONNECT -------------------------------------------------------------------------
    def do_CONNECT(self):
        sim = self.server.sim
        host, port = split_host_port(self.path, 443)
        entry = {"method": "CONNECT", "scheme": "connect", "host": host.lower(), "port": port,
                 "url": self.path, "path": "", "query": {}, "headers": list(self.headers.items()),
                 "client": self.client_address[1], "kind": "connect", "parsed": {}}
        served = sim.hosts.served(host) and HOST_NAME.match(host) is not None
        untrusted = any(fnmatch.fnmatchcase(host.lower(), g) for g in sim.state.get("untrusted", []) or [])
        entry["status"] = 200 if served else 502
        entry["parsed"] = {"untrusted": untrusted, "tls_error": None}
        sim.state.record(entry, b"")
        if self.tunnel is not None or not served:
            self.send_error(502, "not served here")
            self.close_connection = True
            return
        try:
            ctx = sim.authority.context(host.lower(), trusted=not untrusted)
        except (subprocess.SubprocessError, OSError, ssl.SSLError) as e:
            sim.state.update(entry, status=502, parsed={"untrusted": untrusted, "tls_error": "certificate: %s" % e})
            self.send_error(502, "no certificate")
            self.close_connection = True
            return
        self.send_response(200, "Connection established")
        self.end_headers()
        self.wfile.flush()
        try:
            tls = ctx.wrap_socket(self.connection, server_side=True)
        except (ssl.SSLError, OSError) as e:
            sim.state.update(entry, parsed={"untrusted": untrusted, "tls_error": str(e)})
            self.close_connection = True
            return
        self.connection = tls
        self.rfile = tls.makefile("rb", -1)
        self.wfile = socketserver._SocketWriter(tls)
        self.tunnel = (host.lower(), port)
        self.close_connection = False

    # -- requests ------------------------------------------------------------------------
    def target(self):
        if self.tunnel is not None:
            host, port = self.tunnel
            scheme, path_query = "https", self.path
        else:
            u = urllib.parse.urlsplit(self.path)
            if u.scheme in ("http", "https") and u.netloc:
                scheme = u.scheme
                host, port = split_host_port(u.netloc, 80)
                path_query = urllib.parse.urlunsplit(("", "", u.path or "/", u.query, ""))
            else:
                scheme = "http"
                host, port = split_host_port(self.headers.get("Host", ""), 80)
                path_query = self.path
        host = host.lower()
        default = 443 if scheme == "https" else 80
        netloc = host if port == default else "%s:%d" % (host, port)
        u = urllib.parse.urlsplit(path_query)
        query = {k: v for k, v in urllib.parse.parse_qsl(u.query, keep_blank_values=True)}
        return scheme, host, port, u.path or "/", query, "%s://%s%s" % (scheme, netloc, path_query)

    def handle_request(self):
        sim = self.server.sim
        scheme, host, port, path, query, url = self.target()
        entry = {"method": self.command, "scheme": scheme, "host": host, "port": port, "url": url,
                 "path": path, "query": query, "headers": list(self.headers.items()),
                 "client": self.client_address[1]}
        try:
            body = self.read_body()
        except (ValueError, OSError) as e:
            entry.update(kind="invalid", parsed={"error": str(e)})
            sim.state.record(entry, b"")
            sim.state.update(entry, status=413)
            self.send_error(413, "request body refused")
            self.close_connection = True
            return
        sim.service.classify(entry, body)
        sim.state.record(entry, body)
        rule = sim.state.match(entry)
        if rule is not None:
            sim.state.update(entry, rule=rule.get("name", True))
        if rule and rule.get("delay") and not self.wait(rule["delay"]):
            return self.abort()
        if rule and rule.get("hang"):
            sim.state.update(entry, status="hang")
            self.wait(rule["hang"])
            return self.abort()
        if rule and (rule.get("drop") or rule.get("reset")):
            sim.state.update(entry, status="reset" if rule.get("reset") else "drop")
            return self.abort(reset=bool(rule.get("reset")))
        if rule and "huge" in rule:
            response = huge_response(rule)
        elif rule and "status" in rule:
            raw = rule.get("body", "")
            data = bytes.fromhex(rule["body_hex"]) if "body_hex" in rule else str(raw).encode("utf-8")
            response = Response(int(rule["status"]), data, dict(rule.get("headers") or {}))
        else:
            try:
                response = sim.service.answer(entry, rule)
            except (ValueError, TypeError, KeyError, AttributeError, OSError) as e:
                sim.state.update(entry, sim_error=str(e))
                response = text_response(500, "simulator: %s\n" % e)
            for k, v in ((rule or {}).get("headers") or {}).items():
                response.headers[k] = v
        if rule and rule.get("pad"):
            response.pad = max(int(rule["pad"]), 0)
            response.pad_fill = str(rule.get("fill", " ")).encode("utf-8") or b" "
            response.length += response.pad
        self.send(entry, response, rule or {})

    def send(self, entry, response, rule):
        state = self.server.sim.state
        state.update(entry, status=response.status)
        self.send_response(response.status)
        for k, v in response.headers.items():
            self.send_header(k, str(v))
        chunked = bool(rule.get("chunked"))
        if chunked:
            self.send_header("Transfer-Encoding", "chunked")
        else:
            self.send_header("Content-Length", str(response.length))
        if self.close_connection:
            self.send_header("Connection", "close")
        self.end_headers()
        if self.command == "HEAD":
            return
        truncate = rule.get("truncate")
        rate = float(rule.get("rate", 0) or 0)
        stall = rule.get("stall") or {}
        stall_after = int(stall.get("after", -1)) if stall else -1
        # bytes_sent is raised before each write: a client that has read everything may ask
        # for the log before this thread runs again. A failed write sets the true count below.
        sent = 0
        started = time.monotonic()
        try:
            for chunk in response.chunks():
                if truncate is not None and sent + len(chunk) > int(truncate):
                    chunk = chunk[: max(int(truncate) - sent, 0)]
                pieces = [chunk]
                if rate > 0:
                    step = max(int(rate / 20), 1)
                    pieces = [chunk[i:i + step] for i in range(0, len(chunk), step)]
                for piece in pieces:
                    if 0 <= stall_after < sent + len(piece) and sent <= stall_after:
                        head = piece[: stall_after - sent]
                        state.update(entry, bytes_sent=sent + len(head))
                        self.put(head, chunked)
                        sent += len(head)
                        piece = piece[len(head):]
                        self.wfile.flush()
                        if not self.wait(stall.get("seconds", 0)):
                            return self.abort()
                        stall_after = -1
                    state.update(entry, bytes_sent=sent + len(piece))
                    self.put(piece, chunked)
                    sent += len(piece)
                    if rate > 0:
                        ahead = sent / rate - (time.monotonic() - started)
                        if ahead > 0 and not self.wait(ahead):
                            return self.abort()
                if truncate is not None and sent >= int(truncate):
                    break
        except (OSError, ssl.SSLError):
            self.close_connection = True
        finally:
            state.update(entry, bytes_sent=sent)
        if sent < response.length:
            self.abort()
        elif chunked:
            try:
                self.wfile.write(b"0\r\n\r\n")
                self.wfile.flush()
            except (OSError, ssl.SSLError):
                self.close_connection = True

    def put(self, data, chunked):
        """Sends body bytes, framed as one chunk each in a chunked answer."""
        if not data:
            return
        if chunked:
            self.wfile.write(b"%x\r\n" % len(data) + data + b"\r\n")
        else:
            self.wfile.write(data)

    def finish(self):
        try:
            super().finish()
        except (OSError, ssl.SSLError):
            pass
        finally:
            if self.tunnel is not None:
                try:
                    self.connection.close()
                except OSError:
                    pass

    def do_GET(self):
        self.handle_request()

    do_POST = do_PUT = do_DELETE = do_HEAD = do_PATCH = do_OPTIONS = do_GET


class ControlHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "LumoraSimControl/1"
    timeout = IDLE_TIMEOUT

    def log_message(self, fmt, *args):
        if self.server.sim.args.verbose:
            sys.stderr.write("sim control: " + (fmt % args) + "\n")

    def reply(self, status, obj=None, raw=None, content_type="application/json"):
        data = raw if raw is not None else json.dumps(obj, ensure_ascii=False).encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def body_json(self):
        length = int(self.headers.get("Content-Length", "0") or 0)
        if length < 0 or length > MAX_REQUEST_BODY:
            raise ValueError("body too large")
        return json.loads(self.rfile.read(length).decode("utf-8") or "null")

    def do_GET(self):
        sim = self.server.sim
        u = urllib.parse.urlsplit(self.path)
        q = dict(urllib.parse.parse_qsl(u.query))
        if u.path == "/health":
            return self.reply(200, {"ok": True, **sim.ports()})
        if u.path == "/requests":
            try:
                since = int(q.get("since", 0))
            except ValueError:
                return self.reply(400, {"error": "since is not a number"})
            return self.reply(200, sim.state.requests(since, q.get("kind"), q.get("host")))
        if u.path == "/reports":
            with sim.state.lock:
                return self.reply(200, {"reports": list(sim.state.reports)})
        if u.path == "/scenario":
            with sim.state.lock:
                return self.reply(200, sim.state.scenario)
        if u.path == "/ca":
            with open(sim.authority.ca_pem, "rb") as f:
                return self.reply(200, raw=f.read(), content_type="application/x-pem-file")
        return self.reply(404, {"error": "no such control path"})

    def do_POST(self):
        sim = self.server.sim
        path = urllib.parse.urlsplit(self.path).path
        try:
            if path == "/scenario":
                sim.state.set_scenario(self.body_json())
                return self.reply(200, {"ok": True})
            if path == "/scenario/merge":
                with sim.state.lock:
                    merged = copy.deepcopy(sim.state.scenario)
                update = self.body_json()
                if not isinstance(update, dict):
                    raise ValueError("the update must be a JSON object")
                merged.update(update)
                sim.state.set_scenario(merged)
                return self.reply(200, {"ok": True})
            if path == "/requests/clear":
                self.rfile.read(int(self.headers.get("Content-Length", "0") or 0))
                sim.state.clear()
                return self.reply(200, {"ok": True})
            if path == "/shutdown":
                self.rfile.read(int(self.headers.get("Content-Length", "0") or 0))
                self.reply(200, {"ok": True})
                sim.stopping.set()
                return
        except (ValueError, TypeError, AttributeError, KeyError) as e:
            return self.reply(400, {"error": str(e)})
        return self.reply(404, {"error": "no such control path"})

    def do_DELETE(self):
        if urllib.parse.urlsplit(self.path).path == "/requests":
            self.server.sim.state.clear()
            return self.reply(200, {"ok": True})
        return self.reply(404, {"error": "no such control path"})


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    block_on_close = False
    allow_reuse_address = True

    def __init__(self, address, handler, sim):
        self.sim = sim
        self.slots = threading.BoundedSemaphore(MAX_CONNECTIONS)
        super().__init__(address, handler)

    def process_request(self, request, client_address):
        if not self.slots.acquire(blocking=False):
            self.shutdown_request(request)
            return
        super().process_request(request, client_address)

    def process_request_thread(self, request, client_address):
        try:
            super().process_request_thread(request, client_address)
        finally:
            self.slots.release()

    def handle_error(self, request, client_address):
        if self.sim.args.verbose:
            super().handle_error(request, client_address)


class Simulator:
    def __init__(self, args):
        self.args = args
        self.stopping = threading.Event()
        self.workdir = tempfile.mkdtemp(prefix="lumora-sim-")
        self.hosts = Hosts(args)
        scenario = {}
        if args.scenario:
            with open(args.scenario, "rb") as f:
                scenario = json.loads(f.read().decode("utf-8"))
        self.state = State(scenario, args)
        self.service = Service(self.state, self.hosts)
        self.authority = Authority(self.workdir, args.ca_out)
        self.proxy = Server((args.bind, args.port), ProxyHandler, self)
        self.control = Server((args.bind, args.control_port), ControlHandler, self)

    def ports(self):
        return {"proxy": self.proxy.server_address[1], "control": self.control.server_address[1],
                "ca": self.args.ca_out or self.authority.ca_pem}

    def run(self):
        threads = [threading.Thread(target=s.serve_forever, kwargs={"poll_interval": 0.1}, daemon=True)
                   for s in (self.proxy, self.control)]
        for t in threads:
            t.start()
        line = json.dumps(self.ports())
        if self.args.ports_file:
            tmp = self.args.ports_file + ".tmp"
            with open(tmp, "w") as f:
                f.write(line + "\n")
            os.replace(tmp, self.args.ports_file)
        print(line, flush=True)
        self.stopping.wait()
        for s in (self.proxy, self.control):
            s.shutdown()
            s.server_close()
        for t in threads:
            t.join(5)
        shutil.rmtree(self.workdir, ignore_errors=True)
        if self.args.ports_file:
            try:
                os.remove(self.args.ports_file)
            except OSError:
                pass


def parse_args(argv):
    p = argparse.ArgumentParser(description="Lumora course-service and content-network simulator (an HTTP proxy)")
    p.add_argument("--port", type=int, default=0, help="proxy port (0: any free port)")
    p.add_argument("--control-port", type=int, default=0, help="control port (0: any free port)")
    p.add_argument("--bind", default="127.0.0.1", help="loopback address to listen on")
    p.add_argument("--ports-file", help="write {\"proxy\", \"control\", \"ca\"} as JSON to this file once listening")
    p.add_argument("--ca-out", help="write the test authority's certificate (PEM) here")
    p.add_argument("--scenario", help="JSON scenario file")
    p.add_argument("--courses", help="folder of course packages (each with course.json), or one package")
    p.add_argument("--cdn-root", help="folder laid out as the content network: <hex lid>/<hex cid>/<file>")
    p.add_argument("--images", help="folder of course-service images (after those of the packages)")
    p.add_argument("--api-host", default=DEFAULTS["api_host"])
    p.add_argument("--web-host", default=DEFAULTS["web_host"])
    p.add_argument("--cdn-pattern", default=DEFAULTS["cdn_pattern"], help="fetcher host pattern with %%1")
    p.add_argument("--dl-host", default=DEFAULTS["dl_host"], help="download host name, used as dl<N>.<name>")
    p.add_argument("--max-log", type=int, default=10000, help="requests kept in the log")
    p.add_argument("--max-body", type=int, default=64 * 1024, help="bytes of each request body kept in the log")
    p.add_argument("--verbose", action="store_true")
    args = p.parse_args(argv)
    if not ipaddress.ip_address(args.bind).is_loopback:
        p.error("--bind must be a loopback address")
    if "%1" not in args.cdn_pattern:
        p.error("--cdn-pattern needs %1")
    return args


def main(argv=None):
    args = parse_args(sys.argv[1:] if argv is None else argv)
    sim = Simulator(args)
    for sig in (signal.SIGTERM, signal.SIGINT):
        signal.signal(sig, lambda *_: sim.stopping.set())
    sim.run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
