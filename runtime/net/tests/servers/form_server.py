#!/usr/bin/python3
"""The tests' HTTPS server (Python's own http.server and ssl) on a free loopback port.

    form_server.py FOLDER CERT KEY

Prints the port on one line once it listens. Each request is kept in FOLDER as NNNN.body (the
body's bytes) beside NNNN.json (method, path, content_type, pragma, accept_encoding), the .json
last. It answers as FOLDER/reply.json says when the request comes ({"status": 200, "body": "…",
"location": "…", "delay": seconds}; without the file 200 and "OK"). It ends when stopped by its
pid, or when its standard input closes (the test that started it has gone)."""

import http.server
import itertools
import json
import os
import ssl
import sys
import threading
import time

folder, cert, key = sys.argv[1:4]
numbers = itertools.count(1)
lock = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    def answer(self):
        body = self.rfile.read(int(self.headers.get("Content-Length") or 0))
        with lock:
            base = os.path.join(folder, "%04d" % next(numbers))
        with open(base + ".body", "wb") as f:
            f.write(body)
        request = {"method": self.command, "path": self.path,
                   "content_type": self.headers.get("Content-Type", ""),
                   "pragma": self.headers.get("Pragma", ""),
                   "accept_encoding": self.headers.get("Accept-Encoding", "")}
        with open(base + ".json.tmp", "w") as f:
            json.dump(request, f)
        os.rename(base + ".json.tmp", base + ".json")
        reply = {"status": 200, "body": "OK"}
        try:
            with open(os.path.join(folder, "reply.json")) as f:
                reply.update(json.load(f))
        except FileNotFoundError:
            pass
        time.sleep(reply.get("delay", 0))
        data = reply["body"].encode("latin-1")
        self.send_response(reply["status"])
        if reply.get("location"):
            self.send_header("Location", reply["location"])
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    do_POST = do_GET = answer

    def log_message(self, format, *args):
        pass


def end_with_stdin():
    sys.stdin.buffer.read()
    os._exit(0)


threading.Thread(target=end_with_stdin, daemon=True).start()
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
