"""Serves update feeds for the updater's tests on 127.0.0.1 at a free port.

Usage: feed_server.py FOLDER [CERT KEY]. Prints the port on its first line, then serves:
  /feed/NAME        the file FOLDER/NAME as application/json
  /status/CODE      that status with a short body
  /redirect?to=URL  302 to URL
  /drip/N           N bytes, one a second
  /silent           nothing at all, for a minute
"""
import http.server
import os
import ssl
import sys
import time
import urllib.parse

FOLDER = sys.argv[1]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_body(self, code, body, kind="application/json"):
        self.send_response(code)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        parts = url.path.strip("/").split("/")
        if parts[0] == "feed" and len(parts) == 2:
            path = os.path.join(FOLDER, parts[1])
            if os.path.isfile(path):
                with open(path, "rb") as f:
                    self.send_body(200, f.read())
            else:
                self.send_body(404, b"not here")
        elif parts[0] == "status":
            self.send_body(int(parts[1]), b"status")
        elif parts[0] == "redirect":
            target = urllib.parse.parse_qs(url.query)["to"][0]
            self.send_response(302)
            self.send_header("Location", target)
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif parts[0] == "drip":
            count = int(parts[1])
            self.send_response(200)
            self.send_header("Content-Length", str(count))
            self.end_headers()
            for _ in range(count):
                time.sleep(1)
                self.wfile.write(b"x")
                self.wfile.flush()
        elif parts[0] == "silent":
            time.sleep(60)
        elif parts[0] == "headers":
            # The request's own headers, for checking what the client sends.
            lines = "".join(f"{k}: {v}\n" for k, v in self.headers.items())
            self.send_body(200, lines.encode(), "text/plain")
        else:
            self.send_body(404, b"unknown")


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
if len(sys.argv) == 4:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[2], sys.argv[3])
    server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
