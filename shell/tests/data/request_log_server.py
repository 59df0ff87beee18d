"""An HTTPS server on 127.0.0.1 that writes the path of every request it is asked, one a line,
to a log and answers each with 404. Usage:

    request_log_server.py CERT KEY PORT_FILE LOG_FILE

Writes the port to PORT_FILE, prints "ready" and serves until its standard input ends.
"""
import http.server
import ssl
import sys
import threading

cert, key, port_file, log_file = sys.argv[1:5]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        with open(log_file, "a") as log:
            log.write(self.path + "\n")
        body = b"not here"
        self.send_response(404)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
with open(port_file, "w") as out:
    out.write(str(server.server_address[1]))
open(log_file, "w").close()
threading.Thread(target=server.serve_forever, daemon=True).start()
print("ready", flush=True)
sys.stdin.read()
server.shutdown()
