#!/usr/bin/python3
"""Self-test of the simulator: drives it through its proxy port with urllib and http.client,
plain HTTP and HTTPS through CONNECT with the generated authority, and reads back what it
recorded through the control port. Loopback only; every wait is bounded."""

import http.client
import json
import os
import signal
import socket
import ssl
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
SIM = os.path.join(HERE, "lumora_sim.py")

LID = "4c756d6f7261aa0000000001"
CID = "5f1a2b3c4d5e6f708192a3b4"
MID = "0a0b0c0d0e0f101112131415"
EXAM = "eeeeeeeeeeeeeeeeeeeeeeee"
EDITION = "?p=2&v=33&u=4c756d6f7261ed1710000001"

for var in ("http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "no_proxy", "NO_PROXY", "all_proxy"):
    os.environ.pop(var, None)


def start_sim(work, *extra):
    ports_file = os.path.join(work, "ports-%d.json" % time.monotonic_ns())
    proc = subprocess.Popen([sys.executable, SIM, "--ports-file", ports_file,
                             "--ca-out", os.path.join(work, "ca.pem"), *extra],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    end = time.monotonic() + 30
    while not os.path.exists(ports_file):
        if proc.poll() is not None or time.monotonic() > end:
            proc.kill()
            raise RuntimeError("simulator did not start: %s" % proc.stderr.read().decode(errors="replace"))
        time.sleep(0.05)
    with open(ports_file) as f:
        return proc, json.load(f), ports_file


class SimTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="lumora-simtest-")
        work = cls.tmp.name
        package = os.path.join(work, "courses", "physics")
        os.makedirs(os.path.join(package, "data"))
        cls.media = os.urandom(300000)
        cls.cover = b"\x89PNG\r\n\x1a\n" + os.urandom(500)
        with open(os.path.join(package, MID + ".tarn"), "wb") as f:
            f.write(cls.media)
        with open(os.path.join(package, "data", "cover.png"), "wb") as f:
            f.write(cls.cover)
        cls.course = {"lid": LID.upper(), "sync": 5, "user": {"exams": [EXAM]},
                      "info": {"_id": CID.upper(), "name": "Physics", "img": "cover.png"},
                      "data": [{"type": "vid", "stat": 1, "_id": MID, "cdn": [1], "size": [300000]}]}
        with open(os.path.join(package, "course.json"), "w") as f:
            json.dump(cls.course, f)
        cls.proc, ports, _ = start_sim(work, "--courses", os.path.join(work, "courses"))
        cls.proxy, cls.control = ports["proxy"], ports["control"]
        cls.ca = ports["ca"]
        cls.tls = ssl.create_default_context(cafile=cls.ca)

    @classmethod
    def tearDownClass(cls):
        cls.proc.terminate()
        try:
            cls.proc.wait(10)
        except subprocess.TimeoutExpired:
            cls.proc.kill()
            cls.proc.wait(5)
        cls.proc.stderr.close()
        cls.tmp.cleanup()

    def setUp(self):
        self.ctl("POST", "/scenario", {})
        self.ctl("DELETE", "/requests")

    # -- helpers -----------------------------------------------------------------------
    def ctl(self, method, path, obj=None, expect=200):
        conn = http.client.HTTPConnection("127.0.0.1", self.control, timeout=10)
        body = None if obj is None else json.dumps(obj).encode()
        conn.request(method, path, body=body, headers={"Content-Type": "application/json"})
        r = conn.getresponse()
        data = r.read()
        conn.close()
        self.assertEqual(r.status, expect, data)
        return json.loads(data) if data else None

    def requests(self, **query):
        q = "&".join("%s=%s" % kv for kv in query.items())
        return self.ctl("GET", "/requests" + ("?" + q if q else ""))["requests"]

    def http(self, url, data=None, timeout=10):
        """Plain HTTP through the proxy with urllib: (status, headers, body)."""
        opener = urllib.request.build_opener(urllib.request.ProxyHandler({"http": "http://127.0.0.1:%d" % self.proxy}))
        req = urllib.request.Request(url, data=data, method="POST" if data is not None else "GET")
        try:
            with opener.open(req, timeout=timeout) as r:
                return r.status, r.headers, r.read()
        except urllib.error.HTTPError as e:
            return e.code, e.headers, e.read()

    def https(self, host, path, body=None, timeout=10, context=None):
        """HTTPS through CONNECT with http.client: (status, headers, body)."""
        conn = http.client.HTTPSConnection("127.0.0.1", self.proxy, timeout=timeout, context=context or self.tls)
        conn.set_tunnel(host, 443)
        try:
            headers = {"Content-Type": "application/octet-stream"} if body is not None else {}
            conn.request("POST" if body is not None else "GET", path, body=body, headers=headers)
            r = conn.getresponse()
            return r.status, r.headers, r.read()
        finally:
            conn.close()

    def refresh_body(self, sync, lid=LID, cid=CID):
        return bytes([11, 2]) + bytes.fromhex(lid) + bytes.fromhex(cid) + struct.pack(">q", sync)

    # -- course service ------------------------------------------------------------------
    def test_refresh_over_tls(self):
        status, _, body = self.https("api.lumora.example", "/" + EDITION, self.refresh_body(0))
        self.assertEqual(status, 200)
        reply = json.loads(body)
        self.assertEqual(reply["sync"], 5)
        self.assertEqual(reply["crs"], {"info": self.course["info"], "data": self.course["data"]})
        self.assertEqual(reply["user"], {"exams": [EXAM]})

        status, _, body = self.https("api.lumora.example", "/" + EDITION, self.refresh_body(5))
        self.assertEqual(json.loads(body), {"sync": 5, "user": {"exams": [EXAM]}})

        log = self.requests(kind="refresh")
        self.assertEqual(len(log), 2)
        first = log[0]
        self.assertEqual(first["method"], "POST")
        self.assertEqual(first["url"], "https://api.lumora.example/" + EDITION)
        self.assertEqual(first["query"], {"p": "2", "v": "33", "u": "4c756d6f7261ed1710000001"})
        self.assertEqual(first["body_hex"], self.refresh_body(0).hex())
        self.assertEqual(first["parsed"]["lid"], LID)
        self.assertEqual(first["parsed"]["sync"], 0)
        self.assertIn(["Content-Type", "application/octet-stream"], first["headers"])
        connects = self.requests(kind="connect")
        self.assertEqual([c["host"] for c in connects], ["api.lumora.example"] * 2)
        self.assertIsNone(connects[0]["parsed"]["tls_error"])

    def test_refresh_from_scenario(self):
        crs = {"info": {"_id": CID, "name": "New"}, "data": []}
        self.ctl("POST", "/scenario", {"refresh": {
            LID + "/" + CID: {"sync": 9, "crs": crs},
            "default": {"sync": 3},
            "%s/%s" % (LID, "00" * 12): {"raw": "not json", "status": 200}}})
        _, _, body = self.https("api.lumora.example", "/" + EDITION, self.refresh_body(-1))
        self.assertEqual(json.loads(body), {"sync": 9, "crs": crs})
        _, _, body = self.https("api.lumora.example", "/" + EDITION, self.refresh_body(7, cid="11" * 12))
        self.assertEqual(json.loads(body), {"sync": 3})
        _, _, body = self.https("api.lumora.example", "/" + EDITION, self.refresh_body(7, cid="00" * 12))
        self.assertEqual(body, b"not json")

    def test_malformed_service_requests(self):
        cases = [(self.refresh_body(0)[:-1], "refresh"), (bytes([11, 3]) + self.refresh_body(0)[2:], "refresh"),
                 (bytes([0x32, 2]) + bytes(12), "exam"), (bytes([99, 2]), "api-other"), (b"", "api-other")]
        for body, kind in cases:
            status, _, _ = self.https("api.lumora.example", "/" + EDITION, body)
            self.assertEqual(status, 400, body.hex())
        log = [r for r in self.requests() if r["kind"] != "connect"]
        self.assertEqual([r["kind"] for r in log], [k for _, k in cases])
        self.assertTrue(all(r["parsed"].get("error") for r in log))

    def test_images(self):
        status, _, body = self.https("api.lumora.example", "/img/cover.png" + EDITION)
        self.assertEqual((status, body), (200, self.cover))
        status, _, _ = self.https("api.lumora.example", "/img/missing.png" + EDITION)
        self.assertEqual(status, 404)
        status, _, _ = self.https("api.lumora.example", "/img/..%2Fcourse.json" + EDITION)
        self.assertEqual(status, 400)
        names = [(r["parsed"]["name"], r["parsed"]["safe"]) for r in self.requests(kind="image")]
        self.assertEqual(names, [("cover.png", True), ("missing.png", True), ("../course.json", False)])

    def test_exam_check(self):
        self.ctl("POST", "/scenario", {"exam_wait": {EXAM: 90}})
        body = bytes([0x32, 2]) + bytes.fromhex(LID) + bytes.fromhex(EXAM)
        status, headers, _ = self.https("api.lumora.example", "/" + EDITION, body)
        self.assertEqual((status, headers.get("x-wait")), (200, "90"))
        other = bytes([0x32, 2]) + bytes.fromhex(LID) + bytes(12)
        status, headers, _ = self.https("api.lumora.example", "/" + EDITION, other)
        self.assertEqual((status, headers.get("x-wait")), (200, None))
        self.assertEqual([r["parsed"]["exam"] for r in self.requests(kind="exam")], [EXAM, "00" * 12])

    def test_reports(self):
        head = bytes.fromhex(LID) + bytes.fromhex(CID)
        view = bytes([110, 2]) + head + bytes.fromhex(MID) + struct.pack(">hhhh", 0, 9, 20, 31)
        exam = bytes([111, 2]) + head + bytes.fromhex(EXAM) + struct.pack(">b", 1) \
            + bytes.fromhex("aa" * 12) + struct.pack(">b", 0) + bytes.fromhex("bb" * 12) + struct.pack(">b", -1)
        for body in (view, exam):
            self.assertEqual(self.https("api.lumora.example", "/" + EDITION, body)[0], 200)
        reports = self.ctl("GET", "/reports")["reports"]
        self.assertEqual(len(reports), 2)
        self.assertEqual((reports[0]["report"], reports[0]["media"], reports[0]["stretches"]),
                         ("view", MID, [[0, 9], [20, 31]]))
        self.assertEqual((reports[1]["report"], reports[1]["exam"], reports[1]["correct"], reports[1]["answers"]),
                         ("exam", EXAM, 1, [["aa" * 12, 0], ["bb" * 12, -1]]))
        self.assertEqual(reports[1]["cid"], CID)
        self.assertEqual(self.requests(kind="report")[1]["body_hex"], exam.hex())

        self.ctl("POST", "/scenario", {"report_status": 503})
        self.assertEqual(self.https("api.lumora.example", "/" + EDITION, view)[0], 503)

    def test_update_check(self):
        status, _, body = self.https("api.lumora.example", "/player/" + EDITION)
        self.assertEqual((status, body), (200, b"33-33"))
        self.ctl("POST", "/scenario", {"update": "30-34"})
        self.assertEqual(self.https("api.lumora.example", "/player/" + EDITION)[2], b"30-34")

    def test_web_host(self):
        status, _, body = self.https("www.lumora.example", "/en/player/help/errors")
        self.assertEqual(status, 200)
        self.assertIn(b"/en/player/help/errors", body)

    # -- content network -----------------------------------------------------------------
    def test_fetch_from_offset(self):
        url = "http://s3.cdn.lumora.example/%s/%s/%s.tarn?bytes=1000&r=4&f=3&v=33" % (LID, CID, MID)
        status, _, body = self.http(url)
        self.assertEqual(status, 200)
        self.assertEqual(body, self.media[1000:])
        entry = self.requests(kind="fetch")[0]
        self.assertEqual(entry["url"], url)
        self.assertEqual(entry["scheme"], "http")
        self.assertEqual(entry["bytes_sent"], len(self.media) - 1000)
        self.assertEqual({k: entry["parsed"][k] for k in ("host_number", "bytes", "r", "f", "v", "file")},
                         {"host_number": 3, "bytes": 1000, "r": 4, "f": 3, "v": 33, "file": MID + ".tarn"})

    def test_fetch_errors(self):
        base = "http://s0.cdn.lumora.example/%s/%s/" % (LID, CID)
        cases = [(MID + ".tarn?bytes=300000&r=0&f=3&v=33", 200, b""),
                 (MID + ".tarn?bytes=300001&r=0&f=3&v=33", 416, None),
                 (MID + "L.tarn?bytes=0&r=0&f=3&v=33", 404, None),
                 (MID + ".tarn?bytes=0&r=0&f=3", 400, None),
                 (MID + ".tarn?bytes=x&r=0&f=3&v=33", 400, None),
                 ("../course.json?bytes=0&r=0&f=3&v=33", 400, None)]
        for tail, expected, body in cases:
            status, _, got = self.http(base + tail)
            self.assertEqual(status, expected, tail)
            if body is not None:
                self.assertEqual(got, body)

    def test_download_worker_hosts(self):
        self.ctl("POST", "/scenario", {"synthetic": {"%s/%s/%sL.tarn" % (LID, CID, MID): 5000},
                                       "rules": [{"kind": "download", "host": "dl0.*", "status": 303}]})
        path = "/%s/%s/%sL.tarn" % (LID, CID, MID)
        status, headers, _ = self.https("dl0.cdn.lumora.example", path + "?r=1&f=3&v=33&bytes=0")
        self.assertEqual(status, 303)
        self.assertIsNone(headers.get("Location"))
        status, _, body = self.http("http://dl3.cdn.lumora.example" + path + "?r=0&f=3&v=33&bytes=4000")
        self.assertEqual(status, 200)
        self.assertEqual(body, bytes((4000 + i) % 251 for i in range(1000)))
        status, _, body = self.https("dl3.cdn.lumora.example", path + "?r=1&f=3&v=33&bytes=0")
        self.assertEqual((status, len(body)), (200, 5000))
        log = self.requests(kind="download")
        self.assertEqual([(r["scheme"], r["parsed"]["host_number"], r["status"]) for r in log],
                         [("https", 0, 303), ("http", 3, 200), ("https", 3, 200)])

    # -- failures ------------------------------------------------------------------------
    def test_rules_by_count(self):
        url = "http://s0.cdn.lumora.example/%s/%s/%s.tarn?bytes=0&r=0&f=3&v=33" % (LID, CID, MID)
        self.ctl("POST", "/scenario", {"rules": [
            {"name": "first fails", "kind": "fetch", "status": 500, "times": 1},
            {"name": "third refused", "kind": "fetch", "nth": 3, "status": 404, "body": "gone"},
            {"name": "after five", "kind": "fetch", "after": 5, "status": 501}]})
        got = [self.http(url)[0] for _ in range(7)]
        self.assertEqual(got, [500, 200, 404, 200, 200, 501, 501])
        self.assertEqual([r["rule"] for r in self.requests(kind="fetch")],
                         ["first fails", None, "third refused", None, None, "after five", "after five"])

    def test_rules_by_field_and_query(self):
        self.ctl("POST", "/scenario", {"rules": [
            {"kind": "refresh", "fields": {"cid": CID}, "status": 404},
            {"kind": "fetch", "query": {"r": 2}, "status": 502}]})
        self.assertEqual(self.https("api.lumora.example", "/" + EDITION, self.refresh_body(0))[0], 404)
        self.assertEqual(self.https("api.lumora.example", "/" + EDITION, self.refresh_body(0, cid="11" * 12))[0], 200)
        url = "http://s0.cdn.lumora.example/%s/%s/%s.tarn?bytes=0&r=%d&f=3&v=33"
        self.assertEqual(self.http(url % (LID, CID, MID, 1))[0], 200)
        self.assertEqual(self.http(url % (LID, CID, MID, 2))[0], 502)

    def test_truncated_dropped_and_reset(self):
        url = "http://s1.cdn.lumora.example/%s/%s/%s.tarn?bytes=0&r=0&f=3&v=33" % (LID, CID, MID)
        self.ctl("POST", "/scenario", {"rules": [{"kind": "fetch", "truncate": 70000, "times": 1},
                                                 {"kind": "fetch", "drop": True, "times": 1},
                                                 {"kind": "fetch", "reset": True, "times": 1}]})
        with self.assertRaises(http.client.IncompleteRead) as cm:
            self.http(url)
        self.assertEqual(len(cm.exception.partial), 70000)
        self.assertEqual(cm.exception.partial, self.media[:70000])
        for _ in range(2):
            with self.assertRaises((http.client.RemoteDisconnected, ConnectionError, urllib.error.URLError)):
                self.http(url)
        self.assertEqual(self.http(url)[2], self.media)
        log = self.requests(kind="fetch")
        self.assertEqual([r["status"] for r in log], [200, "drop", "reset", 200])
        self.assertEqual(log[0]["bytes_sent"], 70000)

    def test_slow_delivery(self):
        url = "http://s1.cdn.lumora.example/%s/%s/%s.tarn?bytes=260000&r=0&f=3&v=33" % (LID, CID, MID)
        self.ctl("POST", "/scenario", {"rules": [
            {"kind": "fetch", "rate": 100000, "nth": 1},
            {"kind": "fetch", "stall": {"after": 1000, "seconds": 0.6}, "nth": 2},
            {"kind": "fetch", "delay": 0.5, "nth": 3},
            {"kind": "fetch", "hang": 3, "nth": 4}]})
        for _ in range(3):
            start = time.monotonic()
            status, _, body = self.http(url)
            self.assertEqual((status, body), (200, self.media[260000:]))
            self.assertGreaterEqual(time.monotonic() - start, 0.3)
        start = time.monotonic()
        with self.assertRaises((socket.timeout, TimeoutError, urllib.error.URLError)):
            self.http(url, timeout=0.5)
        self.assertLess(time.monotonic() - start, 2.5)

    def test_huge_answers(self):
        body = self.refresh_body(0)
        self.ctl("POST", "/scenario", {"rules": [
            {"kind": "refresh", "huge": 5000000, "body": "{\"sync\": 7, \"pad\": \"", "fill": "ab",
             "tail": "\"}", "nth": 1},
            {"kind": "refresh", "huge": 3, "body": "{\"sync\": 8}", "status": 201, "nth": 2},
            {"kind": "image", "huge": 300000, "truncate": 1000, "nth": 1}]})
        status, headers, data = self.https("api.lumora.example", "/" + EDITION, body)
        self.assertEqual((status, len(data), int(headers["Content-Length"])), (200, 5000000, 5000000))
        answer = json.loads(data)
        self.assertEqual(answer["sync"], 7)
        self.assertEqual(set(answer["pad"]), {"a", "b"})
        self.assertTrue(data.endswith(b'"}'))
        # A body longer than N is sent whole.
        status, _, data = self.https("api.lumora.example", "/" + EDITION, body)
        self.assertEqual((status, data), (201, b'{"sync": 8}'))
        with self.assertRaises(http.client.IncompleteRead) as cm:
            self.https("api.lumora.example", "/img/cover.png")
        self.assertEqual(cm.exception.partial, b" " * 1000)
        log = self.requests()
        self.assertEqual([r["bytes_sent"] for r in log if r["kind"] in ("refresh", "image")], [5000000, 11, 1000])

    def test_padded_answer(self):
        url = "http://s1.cdn.lumora.example/%s/%s/%s.tarn?bytes=290000&r=0&f=3&v=33" % (LID, CID, MID)
        self.ctl("POST", "/scenario", {"rules": [{"kind": "fetch", "pad": 70000, "fill": "xy"}]})
        status, headers, data = self.http(url)
        self.assertEqual((status, int(headers["Content-Length"]), len(data)), (200, 80000, 80000))
        self.assertEqual(data[:10000], self.media[290000:])
        self.assertEqual(data[10000:], b"xy" * 35000)

    def test_whole_file_whatever_the_offset(self):
        path = "/%s/%s/%s.tarn" % (LID, CID, MID)
        self.ctl("POST", "/scenario", {"synthetic": {"%s/%s/%sL.tarn" % (LID, CID, MID): 5000},
                                       "rules": [{"kind": "fetch", "whole": True},
                                                 {"kind": "download", "whole": True, "truncate": 3000}]})
        # A package file and a synthetic one, over HTTP and HTTPS; "truncate" still applies.
        status, headers, data = self.http("http://s1.cdn.lumora.example%s?bytes=120000&r=0&f=3&v=33" % path)
        self.assertEqual((status, int(headers["Content-Length"])), (200, 300000))
        self.assertEqual(data, self.media)
        with self.assertRaises(http.client.IncompleteRead) as cm:
            self.https("dl0.cdn.lumora.example", path.replace(".tarn", "L.tarn") + "?r=1&f=3&v=33&bytes=4000")
        self.assertEqual(cm.exception.partial, bytes(i % 251 for i in range(3000)))
        # Without the rule the offset counts again.
        self.ctl("POST", "/scenario", {})
        self.assertEqual(self.http("http://s1.cdn.lumora.example%s?bytes=120000&r=0&f=3&v=33" % path)[2],
                         self.media[120000:])
        self.assertEqual([r["rule"] for r in self.requests(kind="fetch")], [True, None])

    def test_chunked_answers(self):
        url = "http://s1.cdn.lumora.example/%s/%s/%s.tarn?bytes=%%d&r=0&f=3&v=33" % (LID, CID, MID)
        self.ctl("POST", "/scenario", {"rules": [{"kind": "fetch", "chunked": True, "nth": 1},
                                                 {"kind": "fetch", "chunked": True, "pad": 5000, "fill": "z", "nth": 2},
                                                 {"kind": "fetch", "chunked": True, "truncate": 1000, "nth": 3}]})
        cases = [(250000, self.media[250000:]), (295000, self.media[295000:] + b"z" * 5000)]
        for offset, expected in cases:
            conn = http.client.HTTPConnection("127.0.0.1", self.proxy, timeout=10)
            try:
                conn.request("GET", url % offset)
                r = conn.getresponse()
                self.assertEqual((r.status, r.getheader("Content-Length"), r.getheader("Transfer-Encoding")),
                                 (200, None, "chunked"))
                self.assertEqual(r.read(), expected)
            finally:
                conn.close()
        # Cut off: no closing chunk, the connection ends.
        conn = http.client.HTTPConnection("127.0.0.1", self.proxy, timeout=10)
        try:
            conn.request("GET", url % 0)
            with self.assertRaises(http.client.IncompleteRead) as cm:
                conn.getresponse().read()
            self.assertEqual(b"".join([cm.exception.partial]), self.media[:1000])
        finally:
            conn.close()
        self.assertEqual([r["bytes_sent"] for r in self.requests(kind="fetch")], [50000, 10000, 1000])

    # -- proxy, TLS and log --------------------------------------------------------------
    def test_hosts_not_served(self):
        status, _, _ = self.http("http://example.com/")
        self.assertEqual(status, 502)
        with self.assertRaises(OSError):
            self.https("example.com", "/")
        kinds = [(r["kind"], r["host"], r["status"]) for r in self.requests()]
        self.assertEqual(kinds, [("unknown-host", "example.com", 502), ("connect", "example.com", 502)])

    def test_certificate_checks(self):
        # The certificate names exactly the tunnel's host: a client checking another name fails.
        ctx = ssl.create_default_context(cafile=self.ca)
        conn = http.client.HTTPSConnection("127.0.0.1", self.proxy, timeout=10, context=ctx)
        conn.set_tunnel("dl7.cdn.lumora.example", 443)
        conn.request("GET", "/x")
        conn.getresponse().read()
        self.assertEqual(conn.sock.getpeercert()["subjectAltName"], (("DNS", "dl7.cdn.lumora.example"),))
        conn.close()
        # Hosts listed as untrusted get a certificate from an authority the client does not know.
        self.ctl("POST", "/scenario", {"untrusted": ["dl5.*"]})
        with self.assertRaises(ssl.SSLCertVerificationError):
            self.https("dl5.cdn.lumora.example", "/")
        # Without the test authority the usual one fails too.
        with self.assertRaises(ssl.SSLCertVerificationError):
            self.https("api.lumora.example", "/player/" + EDITION, context=ssl.create_default_context())
        # The client gives up before the simulator's side of the handshake has failed and
        # been logged, so wait (briefly) for that entry.
        deadline = time.monotonic() + 5
        while True:
            connects = self.requests(kind="connect")
            if connects[-1]["parsed"]["tls_error"] or time.monotonic() > deadline:
                break
            time.sleep(0.05)
        self.assertTrue(connects[-1]["parsed"]["tls_error"])
        self.assertTrue(connects[-2]["parsed"]["untrusted"])

    def test_log_is_bounded(self):
        self.ctl("POST", "/scenario", {"limits": {"max_log": 5, "max_body": 16}})
        for i in range(8):
            self.https("api.lumora.example", "/" + EDITION, bytes([110, 2]) + bytes(98)) if i == 0 else \
                self.http("http://www.lumora.example/%d" % i, data=bytes(100))
        log = self.ctl("GET", "/requests")
        self.assertEqual(len(log["requests"]), 5)
        self.assertEqual(log["dropped"], 4)   # 8 requests and one CONNECT
        last = log["requests"][-1]
        self.assertEqual((last["body_len"], len(last["body_hex"]), last["body_cut"]), (100, 32, True))
        self.assertEqual(last["url"], "http://www.lumora.example/7")
        since = self.ctl("GET", "/requests?since=%d" % last["seq"])["requests"]
        self.assertEqual([r["seq"] for r in since], [last["seq"]])

    def test_control_api(self):
        self.assertEqual(self.ctl("GET", "/health")["proxy"], self.proxy)
        self.ctl("POST", "/scenario", {"rules": "nope"}, expect=400)
        self.ctl("POST", "/scenario", ["not", "an", "object"], expect=400)
        self.ctl("POST", "/scenario", {"limits": 5}, expect=400)
        self.ctl("POST", "/scenario", {"refresh": []}, expect=400)
        # A scenario entry of the wrong shape answers 500 and names the fault in the log.
        self.ctl("POST", "/scenario", {"refresh": {LID + "/" + CID: [1]}})
        self.assertEqual(self.https("api.lumora.example", "/" + EDITION, self.refresh_body(0))[0], 500)
        self.assertTrue(self.requests(kind="refresh")[0]["sim_error"])
        self.ctl("DELETE", "/requests")
        self.ctl("POST", "/scenario", {"update": "1-2"})
        self.ctl("POST", "/scenario/merge", {"exam_wait": {"default": 4}})
        self.assertEqual(self.ctl("GET", "/scenario"), {"update": "1-2", "exam_wait": {"default": 4}})
        with urllib.request.urlopen("http://127.0.0.1:%d/ca" % self.control, timeout=10) as r:
            self.assertTrue(r.read().startswith(b"-----BEGIN CERTIFICATE-----"))
        self.http("http://www.lumora.example/")
        self.assertEqual(len(self.requests()), 1)
        self.ctl("POST", "/requests/clear", {})
        self.assertEqual(self.requests(), [])

    def test_scenario_file_and_sigterm(self):
        with tempfile.TemporaryDirectory(prefix="lumora-simtest-") as work:
            scenario = os.path.join(work, "scenario.json")
            with open(scenario, "w") as f:
                json.dump({"update": "31-32"}, f)
            proc, ports, ports_file = start_sim(work, "--scenario", scenario, "--dl-host", "media.test",
                                                "--cdn-pattern", "edge%1.media.test")
            try:
                conn = http.client.HTTPConnection("127.0.0.1", ports["control"], timeout=10)
                conn.request("GET", "/scenario")
                self.assertEqual(json.loads(conn.getresponse().read()), {"update": "31-32"})
                conn.close()
                opener = urllib.request.build_opener(
                    urllib.request.ProxyHandler({"http": "http://127.0.0.1:%d" % ports["proxy"]}))
                for host, code in (("edge4.media.test", 400), ("dl2.media.test", 400), ("s4.cdn.lumora.example", 502)):
                    try:
                        opener.open("http://%s/x" % host, timeout=10).read()
                        status = 200
                    except urllib.error.HTTPError as e:
                        status = e.code
                    self.assertEqual(status, code, host)
            finally:
                proc.send_signal(signal.SIGTERM)
                try:
                    code = proc.wait(10)
                finally:
                    if proc.poll() is None:
                        proc.kill()
                        proc.wait(5)
                    proc.stderr.close()
            self.assertEqual(code, 0)
            self.assertFalse(os.path.exists(ports_file))


if __name__ == "__main__":
    unittest.main(verbosity=2)
