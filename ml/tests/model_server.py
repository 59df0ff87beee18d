"""Serves model files for the download tests over HTTPS on 127.0.0.1 at a free port.

Usage: model_server.py FOLDER CERT KEY. Prints the port on its first line. A request for
/MODE/PATH serves FOLDER/PATH as MODE says:
  ok       the file
  extra    the file and one byte more
  short    the file without its last byte
  changed  the file with its first byte changed
  cut      a Content-Length of the whole file, half the file, then the connection closes
  hopN     a redirect to /hop(N-1)/PATH, and hop0 redirects to /ok/PATH
  tohttp   a redirect to http://127.0.0.1:PORT/ok/PATH
  stall    half the file, then nothing for a minute
  drip     the file one byte a second
  slow     the file in 16 KiB pieces, 20 ms apart
A missing file or another mode is a 404. Each request's path and User-Agent are appended to FOLDER/agents.log.
"""
import http.server
import os
import ssl
import sys
import threading
import time

FOLDER = sys.argv[1]
LOG_LOCK = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def head(self, code, length, extra=()):
        self.send_response(code)
        for name, value in extra:
            self.send_header(name, value)
        self.send_header("Content-Length", str(length))
        self.end_headers()

    def redirect(self, target):
        self.head(302, 0, [("Location", target)])

    def do_GET(self):
        with LOG_LOCK, open(os.path.join(FOLDER, "agents.log"), "a") as log:
            log.write(f"{self.path} {self.headers.get('User-Agent')}\n")
        mode, _, rest = self.path.strip("/").partition("/")
        path = os.path.join(FOLDER, rest)
        if mode.startswith("hop"):
            hops = int(mode[3:])
            self.redirect(f"/{'hop' + str(hops - 1) if hops > 0 else 'ok'}/{rest}")
            return
        if mode == "tohttp":
            self.redirect(f"http://127.0.0.1:{self.server.server_address[1]}/ok/{rest}")
            return
        known = ("ok", "extra", "short", "changed", "cut", "stall", "drip", "slow")
        if mode not in known or ".." in rest.split("/") or not os.path.isfile(path):
            self.head(404, 9)
            self.wfile.write(b"not here\n")
            return
        with open(path, "rb") as f:
            body = f.read()
        if mode == "extra":
            body += b"x"
        elif mode == "short":
            body = body[:-1]
        elif mode == "changed":
            body = bytes([body[0] ^ 1]) + body[1:]
        if mode in ("cut", "stall"):
            self.head(200, len(body))
            self.wfile.write(body[: len(body) // 2])
            self.wfile.flush()
            if mode == "stall":
                time.sleep(60)
            self.close_connection = True
            return
        self.head(200, len(body))
        if mode == "drip":
            for i in range(len(body)):
                time.sleep(1)
                self.wfile.write(body[i : i + 1])
                self.wfile.flush()
        elif mode == "slow":
            for i in range(0, len(body), 16384):
                self.wfile.write(body[i : i + 16384])
                self.wfile.flush()
                time.sleep(0.02)
        else:
            self.wfile.write(body)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(sys.argv[2], sys.argv[3])
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
