#!/usr/bin/python3
"""The tests' SMTP server (Debian's python3-aiosmtpd) with three listeners on free loopback ports:
plain (no login); STARTTLS required, with a login; TLS from the first byte, with a login.

    smtp_server.py FOLDER CERT KEY USER PASSWORD

Prints "PLAIN STARTTLS TLS", the three ports, on one line once it listens. Each message it takes
is kept in FOLDER as NNNN-<listener>.eml (the bytes as received) beside NNNN-<listener>.json (its
envelope: listener, mail_from, rcpt_tos, login), the .json written first. It ends when stopped
by its pid, or when its standard input closes (the test that started it has gone)."""

import asyncio
import itertools
import json
import os
import ssl
import sys
import threading
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

folder, cert, key, user, password = sys.argv[1:6]
numbers = itertools.count(1)
warnings.simplefilter("ignore")  # a login without STARTTLS on the TLS listener is meant


class Keeper:
    def __init__(self, listener):
        self.listener = listener

    async def handle_DATA(self, server, session, envelope):
        base = os.path.join(folder, "%04d-%s" % (next(numbers), self.listener))
        envelope_json = {"listener": self.listener, "mail_from": envelope.mail_from,
                         "rcpt_tos": list(envelope.rcpt_tos), "login": session.auth_data or ""}
        for suffix, data in ((".json", json.dumps(envelope_json).encode()), (".eml", envelope.original_content)):
            with open(base + suffix + ".tmp", "wb") as f:
                f.write(data)
            os.rename(base + suffix + ".tmp", base + suffix)
        return "250 2.0.0 Kept"


def check(server, session, envelope, mechanism, auth_data):
    if (isinstance(auth_data, LoginPassword) and auth_data.login == user.encode()
            and auth_data.password == password.encode()):
        return AuthResult(success=True, auth_data=user)
    return AuthResult(success=False, handled=False)


def end_with_stdin():
    sys.stdin.buffer.read()
    os._exit(0)


async def main():
    loop = asyncio.get_running_loop()
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    plain = await loop.create_server(lambda: SMTP(Keeper("plain"), hostname="revikon-test"), "127.0.0.1", 0)
    starttls = await loop.create_server(
        lambda: SMTP(Keeper("starttls"), hostname="revikon-test", tls_context=context, require_starttls=True,
                     auth_required=True, authenticator=check), "127.0.0.1", 0)
    implicit = await loop.create_server(
        lambda: SMTP(Keeper("tls"), hostname="revikon-test", auth_required=True, auth_require_tls=False,
                     authenticator=check), "127.0.0.1", 0, ssl=context)
    ports = [s.sockets[0].getsockname()[1] for s in (plain, starttls, implicit)]
    print(" ".join(map(str, ports)), flush=True)
    await asyncio.Event().wait()


threading.Thread(target=end_with_stdin, daemon=True).start()
asyncio.run(main())
