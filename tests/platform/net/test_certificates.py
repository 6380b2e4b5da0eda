"""A throw-away certificate authority for the test servers, made with openssl."""

import os
import ssl
import subprocess


def make_certificates(directory, name=None, self_signed=False):
    """A throw-away certificate authority (kept in `directory`, and taken from there when an
    earlier server made it) and a server certificate for 127.0.0.1 signed by it (for the host
    `name` instead when given; signed by itself when `self_signed`)."""
    def openssl(*args):
        subprocess.run(["openssl", *args], cwd=directory, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    if not os.path.exists(os.path.join(directory, "ca.key")):
        openssl("req", "-x509", *ec, "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
                "-subj", "/CN=Wendlow test authority",
                "-addext", "basicConstraints=critical,CA:TRUE",
                "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    # Each server's own files, so that servers sharing the authority never overwrite them.
    server = "server-%d" % os.getpid()
    subject = name or "127.0.0.1"
    alt_names = f"DNS:{name}" if name else "IP:127.0.0.1,DNS:localhost"
    openssl("req", *ec, "-keyout", server + ".key", "-out", server + ".csr",
            "-subj", f"/CN={subject}")
    with open(os.path.join(directory, server + ".ext"), "w") as ext:
        ext.write(f"subjectAltName={alt_names}\n"
                  "basicConstraints=CA:FALSE\n"
                  "keyUsage=critical,digitalSignature,keyEncipherment\n"
                  "extendedKeyUsage=serverAuth\n")
    if self_signed:
        openssl("x509", "-req", "-in", server + ".csr", "-signkey", server + ".key",
                "-out", server + ".pem", "-days", "2", "-extfile", server + ".ext")
    else:
        openssl("x509", "-req", "-in", server + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                "-set_serial", str(int.from_bytes(os.urandom(8), "big")),
                "-out", server + ".pem", "-days", "2", "-extfile", server + ".ext")
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(os.path.join(directory, server + ".pem"),
                            os.path.join(directory, server + ".key"))
    return context
