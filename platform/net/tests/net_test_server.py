#!/usr/bin/env python3
"""Small servers for the net library's tests, on 127.0.0.1 at a free port.

  net_test_server.py smtp OUTDIR [--refuse-rcpt] [--stall-greeting] [--stall-data] [--tls CERT KEY]
  net_test_server.py http OUTDIR [--tls CERT KEY]

Each writes its port to OUTDIR/port once it listens. The SMTP server stores
every message it accepts as OUTDIR/N.eml and what Python's email reader makes
of it as OUTDIR/N.summary (lines "key=value", text escaped) and OUTDIR/N.att<i>
(the decoded attachments). The HTTP server answers the paths below.
"""
import email
import email.policy
import email.utils
import http.server
import os
import socket
import socketserver
import ssl
import sys
import threading
import time

args = sys.argv[1:]
kind, outdir = args[0], args[1]
flags = args[2:]
tls = None
if "--tls" in flags:
    i = flags.index("--tls")
    tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    tls.load_cert_chain(flags[i + 1], flags[i + 2])

counter_lock = threading.Lock()
counter = [0]


def escape(text):
    return text.replace("\\", "\\\\").replace("\r", "\\r").replace("\n", "\\n")


def summarise(raw):
    with counter_lock:
        n = counter[0]
        counter[0] += 1
    with open(os.path.join(outdir, "%d.eml" % n), "wb") as f:
        f.write(raw)
    msg = email.message_from_bytes(raw, policy=email.policy.default)
    lines = []
    for key in ("From", "To", "Subject"):
        value = msg[key]
        lines.append("%s=%s" % (key.lower(), escape(str(value)) if value is not None else "<none>"))
    try:
        email.utils.parsedate_to_datetime(msg["Date"])
        lines.append("date=ok")
    except Exception:
        lines.append("date=bad")
    lines.append("type=%s" % msg.get_content_type())
    body = msg.get_body(preferencelist=("plain",))
    lines.append("text=%s" % (escape(body.get_content()) if body is not None else "<none>"))
    count = 0
    for part in msg.iter_attachments():
        with open(os.path.join(outdir, "%d.att%d" % (n, count)), "wb") as f:
            f.write(part.get_payload(decode=True))
        lines.append("attachment%d=%s" % (count, escape(part.get_filename() or "<none>")))
        lines.append("attachment%d_type=%s" % (count, part.get_content_type()))
        count += 1
    lines.append("attachments=%d" % count)
    with open(os.path.join(outdir, "%d.summary.tmp" % n), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    os.rename(os.path.join(outdir, "%d.summary.tmp" % n), os.path.join(outdir, "%d.summary" % n))


def wait_for_close(sock):
    try:
        while sock.recv(4096):
            pass
    except OSError:
        pass


class SmtpHandler(socketserver.StreamRequestHandler):
    def reply(self, text):
        self.wfile.write((text + "\r\n").encode())
        self.wfile.flush()

    def handle(self):
        if "--stall-greeting" in flags:
            wait_for_close(self.request)
            return
        self.reply("220 127.0.0.1 test ESMTP")
        secure = False
        while True:
            line = self.rfile.readline()
            if not line:
                return
            command = line.decode("latin-1").rstrip("\r\n")
            verb = command.split(" ", 1)[0].upper()
            if verb == "EHLO":
                offers = ["127.0.0.1", "8BITMIME"]
                if tls is not None and not secure:
                    offers.append("STARTTLS")
                offers.append("SIZE 50000000")
                for o in offers[:-1]:
                    self.wfile.write(("250-%s\r\n" % o).encode())
                self.reply("250 " + offers[-1])
            elif verb == "HELO":
                self.reply("250 127.0.0.1")
            elif verb == "STARTTLS" and tls is not None and not secure:
                self.reply("220 go ahead")
                try:
                    self.request = tls.wrap_socket(self.request, server_side=True)
                except (ssl.SSLError, OSError):
                    return
                self.rfile = self.request.makefile("rb")
                self.wfile = self.request.makefile("wb")
                secure = True
            elif verb in ("NOOP", "RSET"):
                self.reply("250 OK")
            elif verb == "MAIL":
                self.reply("250 OK")
            elif verb == "RCPT":
                if "--refuse-rcpt" in flags:
                    self.reply("550 5.1.1 No such user")
                else:
                    self.reply("250 OK")
            elif verb == "DATA":
                self.reply("354 End data with <CR><LF>.<CR><LF>")
                data = []
                while True:
                    l = self.rfile.readline()
                    if not l:
                        return
                    if l == b".\r\n":
                        break
                    if l.startswith(b"."):
                        l = l[1:]
                    data.append(l)
                if "--stall-data" in flags:
                    wait_for_close(self.request)
                    return
                summarise(b"".join(data))
                self.reply("250 OK queued")
            elif verb == "QUIT":
                self.reply("221 Bye")
                return
            else:
                self.reply("502 Command not implemented")


class HttpHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *a):
        pass

    def answer(self, status, body, headers=()):
        self.send_response(status)
        for k, v in headers:
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        path = self.path
        if path == "/lines":
            self.answer(200, "first\r\nsecond\n\nd\u00e9j\u00e0 vu\nlast without end".encode())
        elif path == "/missing":
            self.answer(404, b"not here\n")
        elif path == "/moved":
            self.answer(302, b"elsewhere\n", [("Location", "/lines")])
        elif path == "/big":
            # 70 000 bytes of 10-byte lines: the first 64 KiB hold 6553 whole lines.
            self.answer(200, b"".join(b"line%05d\n" % i for i in range(7000)))
        elif path == "/stall":
            # Two lines of a longer answer, then nothing.
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"one\ntwo\nthr")
            self.wfile.flush()
            time.sleep(10)
        elif path == "/exact":
            # Exactly 64 KiB: read whole.
            self.answer(200, b"x" * 65535 + b"\n")
        else:
            # Echo of the request: path and agent.
            self.answer(200, ("path=%s\nagent=%s\n" % (path, self.headers.get("User-Agent"))).encode())


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


if kind == "smtp":
    server = Server(("127.0.0.1", 0), SmtpHandler)
else:
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), HttpHandler)
    server.daemon_threads = True
    if tls is not None:
        server.socket = tls.wrap_socket(server.socket, server_side=True)
with open(os.path.join(outdir, "port.tmp"), "w") as f:
    f.write(str(server.server_address[1]))
os.rename(os.path.join(outdir, "port.tmp"), os.path.join(outdir, "port"))
server.serve_forever()
