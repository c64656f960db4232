#!/usr/bin/env python3
"""The hostile update server of tools/check_hostile_updates.sh, and a name server that never
answers.

    hostile_update_server.py http PORT LOG --feed KIND [--notes KIND] [--installer KIND]
                             [--picture PATH]
    hostile_update_server.py silent-dns ADDRESS LOG

`http` serves on 127.0.0.1 (and ::1 where this computer has it) until it is ended: the feed at
any path that ends in "/appcast.xml", the release notes at /notes and the installer at
/installer, each of the kind named. The installer kinds: endless-body (no length, for ever),
error-page (a 404 whose page is as long as the feed's installer, 64 MiB, at 8 MiB/s), stall
(1 MiB of the 10 MiB it announces, then silence until the client hangs up) and large (256 MiB at
32 MiB/s); the feed's offer-installer states the length of the installer kind. Every request and every connection's end goes into LOG, one
JSON line each, with the time since the server started. `silent-dns` takes the name server's
port (53) on ADDRESS and reads every query without ever answering one; each query adds a line
to LOG.

Standard library only.
"""

import argparse
import json
import socket
import socketserver
import sys
import threading
import time

# What a feed offers: newer than any version of the program.
OFFERED_VERSION = "99"
MIB = 1024 * 1024
# A checksum, so that plain http on the loopback is allowed to download at all; no body of the
# endless installer matches it.
INSTALLER_MD5 = "0123456789abcdef0123456789abcdef"
# The endless installer's pace: fast enough that a program that holds the body in memory passes
# any sane bound within seconds, slow enough that one that writes it to a file does not fill the
# disc during a check.
INSTALLER_BYTES_PER_SECOND = 32 * MIB
# The length that the feed states for each installer kind, and what each sends.
INSTALLER_LENGTHS = {
    "endless-body": 2147483647,
    "error-page": 64 * MIB,
    "stall": 10 * MIB,
    "large": 256 * MIB,
}
ERROR_PAGE_BYTES_PER_SECOND = 8 * MIB
STALL_AFTER = 1 * MIB
# How long a stalled connection is held at most, waiting for the client to hang up.
STALL_HOLD_S = 150
HEADER_LINE = b"X-Padding: " + b"a" * (1000 - len("X-Padding: ") - 2) + b"\r\n"
CONTINUE = b"HTTP/1.1 100 Continue\r\n" + HEADER_LINE + b"\r\n"

started = time.monotonic()
log_lock = threading.Lock()


def log(log_path, **entry):
    entry["t"] = round(time.monotonic() - started, 3)
    with log_lock, open(log_path, "a", encoding="utf-8") as out:
        out.write(json.dumps(entry) + "\n")


def rss(items):
    return (
        '<?xml version="1.0" encoding="utf-8"?>\n'
        '<rss version="2.0" xmlns:sparkle="urn:x"><channel><title>Bopplet</title>\n'
        + items
        + "</channel></rss>\n"
    ).encode()


def offer(address, version=OFFERED_VERSION, notes=True, installer=""):
    link = f"<sparkle:releaseNotesLink>{address}/notes</sparkle:releaseNotesLink>" if notes else ""
    return (
        f"<item><title>Bopplet {version[:20]}</title>"
        "<pubDate>Mon, 01 Jan 2024 00:00:00 +0000</pubDate>"
        f"{link}<enclosure sparkle:version=\"{version}\" {installer}"
        ' type="application/octet-stream"/></item>\n'
    )


def feed_of(kind, address, installer_kind):
    """The feed's body, or None for a kind that is framing rather than a body."""
    if kind == "offer":
        return rss(offer(address))
    if kind == "offer-installer":
        length = INSTALLER_LENGTHS.get(installer_kind, 2147483647)
        installer = (
            f'urlWin32="{address}/installer" lengthWin32="{length}" '
            f'MD5Win32="{INSTALLER_MD5}"'
        )
        return rss(offer(address, installer=installer))
    if kind == "long-version":
        return rss(offer(address, version="9" + "0" * 500_000, notes=False))
    if kind == "many-items":
        item = '<item><title/><pubDate/><enclosure sparkle:version="3"/></item>'
        body = rss(item * 16_000)
        assert len(body) <= MIB, len(body)
        return body
    return None


def notes_of(kind, picture):
    """The release notes' content type and body."""
    if kind == "page":
        return "text/html", b"<html><body><p>Better than ever.</p></body></html>"
    if kind == "fifo":
        return "text/html", b'<html><body><p>before<img src="fifo">after</p></body></html>'
    if kind == "picture":
        page = f'<html><body><p>before<img src="{picture}">after</p></body></html>'
        return "text/html", page.encode()
    if kind == "newlines":
        return "text/plain", b"\n" * (MIB - 10)
    return None, None


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        options = self.server.options
        connection = self.request
        connection.settimeout(60)
        opened = time.monotonic()
        path = "?"
        self.sent = 0
        try:
            path = self.read_request(connection)
            if path is None:
                return
            what, kind = self.route(path)
            log(options.log, event="request", what=what, kind=kind, path=path[:200])
            self.answer(connection, what, kind)
        except OSError as error:
            log(options.log, event="error", path=path[:200], error=str(error))
        finally:
            log(options.log, event="closed", path=path[:200], sent=self.sent,
                seconds=round(time.monotonic() - opened, 3))

    @staticmethod
    def read_request(connection):
        data = b""
        while b"\r\n\r\n" not in data:
            chunk = connection.recv(4096)
            if not chunk or len(data) > 65536:
                return None
            data += chunk
        line = data.split(b"\r\n", 1)[0].decode("latin-1")
        parts = line.split()
        return parts[1] if len(parts) >= 2 else "/"

    def route(self, path):
        options = self.server.options
        if path.split("?")[0].endswith("/appcast.xml"):
            return "feed", options.feed
        if path.startswith("/notes"):
            return "notes", options.notes
        if path.startswith("/installer"):
            return "installer", options.installer
        return "other", "missing"

    def answer(self, connection, what, kind):
        options = self.server.options
        if kind == "endless-headers":
            return self.flood(connection, b"HTTP/1.1 200 OK\r\n", HEADER_LINE)
        if kind == "endless-continue":
            return self.flood(connection, b"", CONTINUE)
        if what == "installer" and kind == "endless-body":
            return self.endless_body(connection)
        if what == "installer" and kind == "error-page":
            return self.paced_body(connection, b"404 Not Found", "text/html",
                                   INSTALLER_LENGTHS[kind], ERROR_PAGE_BYTES_PER_SECOND)
        if what == "installer" and kind == "large":
            return self.paced_body(connection, b"200 OK", "application/octet-stream",
                                   INSTALLER_LENGTHS[kind], INSTALLER_BYTES_PER_SECOND)
        if what == "installer" and kind == "stall":
            return self.stall(connection)
        if what == "feed":
            body = feed_of(kind, self.server.address, options.installer)
            content_type = "application/rss+xml"
        elif what == "notes":
            content_type, body = notes_of(kind, options.picture)
        else:
            body, content_type = None, None
        if body is None:
            connection.sendall(b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n"
                               b"Connection: close\r\n\r\n")
            return
        head = (f"HTTP/1.1 200 OK\r\nContent-Type: {content_type}\r\n"
                f"Content-Length: {len(body)}\r\nConnection: close\r\n\r\n").encode()
        connection.sendall(head + body)
        self.sent = len(head) + len(body)
        # The client closes first, so that nothing it has not read yet is thrown away.
        connection.settimeout(30)
        while connection.recv(4096):
            pass

    def flood(self, connection, first, line):
        """first, then line for ever, as fast as the client takes it, until it hangs up."""
        block = line * 64
        connection.sendall(first)
        self.sent = len(first)
        while True:
            connection.sendall(block)
            self.sent += len(block)

    def endless_body(self, connection):
        connection.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                           b"Connection: close\r\n\r\n")
        block = b"\0" * (256 * 1024)
        begun = time.monotonic()
        while True:
            ahead = self.sent / INSTALLER_BYTES_PER_SECOND - (time.monotonic() - begun)
            if ahead > 0:
                time.sleep(ahead)
            connection.sendall(block)
            self.sent += len(block)


    def paced_body(self, connection, status, content_type, length, bytes_per_second):
        """A body of length bytes at bytes_per_second, until it is whole or the client hangs
        up."""
        connection.sendall(b"HTTP/1.1 " + status + b"\r\nContent-Type: "
                           + content_type.encode() + b"\r\nContent-Length: "
                           + str(length).encode() + b"\r\nConnection: close\r\n\r\n")
        filler = b"\0" if status.startswith(b"2") else b"<p>Not here.</p>\n"
        block = (filler * (256 * 1024 // len(filler) + 1))[:256 * 1024]
        begun = time.monotonic()
        while self.sent < length:
            ahead = self.sent / bytes_per_second - (time.monotonic() - begun)
            if ahead > 0:
                time.sleep(ahead)
            piece = block[:length - self.sent]
            connection.sendall(piece)
            self.sent += len(piece)
        connection.settimeout(30)
        while connection.recv(4096):
            pass

    def stall(self, connection):
        """The head and STALL_AFTER bytes of a longer body, then nothing until the client hangs
        up (or STALL_HOLD_S passes)."""
        length = INSTALLER_LENGTHS["stall"]
        connection.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                           b"Content-Length: " + str(length).encode()
                           + b"\r\nConnection: close\r\n\r\n")
        connection.sendall(b"\0" * STALL_AFTER)
        self.sent = STALL_AFTER
        log(self.server.options.log, event="stalled", sent=self.sent)
        connection.settimeout(STALL_HOLD_S)
        while connection.recv(4096):
            pass


class Server(socketserver.ThreadingMixIn, socketserver.TCPServer):
    daemon_threads = True
    allow_reuse_address = True


class Server6(Server):
    address_family = socket.AF_INET6


def serve_http(options):
    servers = [Server(("127.0.0.1", options.port), Handler)]
    if socket.has_ipv6:
        try:
            servers.append(Server6(("::1", options.port), Handler))
        except OSError:
            pass
    for server in servers:
        server.options = options
        # What the feed calls this server; the name the program was built with.
        server.address = f"http://localhost:{options.port}"
        threading.Thread(target=server.serve_forever, daemon=True).start()
    log(options.log, event="listening", port=options.port)
    threading.Event().wait()


def serve_silent_dns(address, path):
    listener = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    listener.bind((address, 53))
    while True:
        query, _ = listener.recvfrom(65536)
        log(path, event="query", bytes=len(query))


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    http = commands.add_parser("http")
    http.add_argument("port", type=int)
    http.add_argument("log")
    http.add_argument("--feed", required=True)
    http.add_argument("--notes", default="page")
    http.add_argument("--installer", default="missing")
    http.add_argument("--picture", default="")
    dns = commands.add_parser("silent-dns")
    dns.add_argument("address")
    dns.add_argument("log")
    options = parser.parse_args()
    if options.command == "http":
        serve_http(options)
    else:
        serve_silent_dns(options.address, options.log)


if __name__ == "__main__":
    sys.exit(main())
