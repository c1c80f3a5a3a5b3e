#!/usr/bin/python3
"""The tests' scripted POP3 server (Python's own socket and ssl) on a free loopback port, for what
a real server does not do on request: a connection dropped in the middle of a session, a reply
over a limit, a silent server, a greeting before TLS with bytes after it.

    pop3_script_server.py FOLDER CERT KEY

Prints the port on one line once it listens. Each connection follows FOLDER/script.json as it is
when the connection comes: {"tls": "none" | "implicit", "greeting": "…", "steps": [[reply, then],
…]}. The greeting is sent first; then for each step one line is read from the client (kept in
FOLDER/commands.txt, one line each, as received), the reply sent as it stands (latin-1 bytes) and
"then" done: "" go on, "tls" start TLS (after an STLS), "drop" close the connection, "silent"
send nothing more and wait for the client to go. After the last step the connection is closed.
It ends when stopped by its pid, or when its standard input closes (the test that started it has
gone)."""

import json
import os
import socket
import ssl
import sys
import threading

folder, cert, key = sys.argv[1:4]
lock = threading.Lock()
context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
context.load_cert_chain(cert, key)


def keep(line):
    with lock:
        with open(os.path.join(folder, "commands.txt"), "ab") as f:
            f.write(line + b"\n")


def serve(connection):
    with open(os.path.join(folder, "script.json")) as f:
        script = json.load(f)
    try:
        if script.get("tls") == "implicit":
            connection = context.wrap_socket(connection, server_side=True)
        connection.sendall(script.get("greeting", "+OK ready\r\n").encode("latin-1"))
        reader = connection.makefile("rb")
        for reply, then in script["steps"]:
            line = reader.readline()
            if not line:
                return
            keep(line.rstrip(b"\r\n"))
            connection.sendall(reply.encode("latin-1"))
            if then == "tls":
                reader.close()
                connection = context.wrap_socket(connection, server_side=True)
                reader = connection.makefile("rb")
            elif then == "drop":
                return
            elif then == "silent":
                while connection.recv(4096):
                    pass
                return
    except (OSError, ssl.SSLError):
        pass
    finally:
        try:
            connection.close()
        except OSError:
            pass


def end_with_stdin():
    sys.stdin.buffer.read()
    os._exit(0)


threading.Thread(target=end_with_stdin, daemon=True).start()
listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(("127.0.0.1", 0))
listener.listen(8)
print(listener.getsockname()[1], flush=True)
while True:
    client, _ = listener.accept()
    threading.Thread(target=serve, args=(client,), daemon=True).start()
