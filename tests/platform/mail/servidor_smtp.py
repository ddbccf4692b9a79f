"""A submission server for tests on 127.0.0.1, on a port the system gives.

Writes the port to --puerto once it listens; each message received becomes N.eml in --carpeta with
N.sobre beside it (the login, MAIL FROM and each RCPT TO, one a line). Modes: "starttls" (required
before anything else), "sin-tls" (STARTTLS not offered), "tls11" (STARTTLS with TLS 1.1 at most).
A recipient whose mailbox is "rechazado" is refused, as a server refuses a mailbox it does not know.
"""
import argparse
import warnings
import asyncio
import os
import ssl

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

# TLS 1.0 and 1.1 are deprecated, which is the point of the "tls11" mode.
warnings.simplefilter("ignore", DeprecationWarning)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--puerto", required=True)
    p.add_argument("--carpeta", required=True)
    p.add_argument("--modo", default="starttls")
    p.add_argument("--certificado")
    p.add_argument("--clave")
    p.add_argument("--usuario", default="")
    p.add_argument("--contrasena", default="")
    a = p.parse_args()

    contexto = None
    if a.modo != "sin-tls":
        contexto = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        contexto.load_cert_chain(a.certificado, a.clave)
        if a.modo == "tls11":
            contexto.set_ciphers("DEFAULT:@SECLEVEL=0")
            contexto.minimum_version = ssl.TLSVersion.TLSv1
            contexto.maximum_version = ssl.TLSVersion.TLSv1_1

    contador = {"n": 0}

    def autentica(servidor, sesion, sobre, mecanismo, datos):
        ok = isinstance(datos, LoginPassword) and datos.login.decode() == a.usuario and datos.password.decode() == a.contrasena
        if not ok:
            return AuthResult(success=False, handled=False)
        return AuthResult(success=True, auth_data=datos.login.decode())

    class Buzon:
        async def handle_RCPT(self, servidor, sesion, sobre, direccion, opciones):
            if direccion.lower().startswith("rechazado@"):
                return "550 5.1.1 No such mailbox"
            sobre.rcpt_tos.append(direccion)
            return "250 OK"

        async def handle_DATA(self, servidor, sesion, sobre):
            contador["n"] += 1
            base = os.path.join(a.carpeta, str(contador["n"]))
            with open(base + ".eml.tmp", "wb") as f:
                f.write(sobre.original_content)
            with open(base + ".sobre", "w") as f:
                f.write("login " + (sesion.auth_data or "") + "\n")
                f.write("from " + sobre.mail_from + "\n")
                for r in sobre.rcpt_tos:
                    f.write("rcpt " + r + "\n")
            os.rename(base + ".eml.tmp", base + ".eml")
            return "250 OK"

    def fabrica():
        return SMTP(Buzon(), tls_context=contexto, require_starttls=contexto is not None,
                    authenticator=autentica if a.usuario else None, auth_require_tls=True,
                    hostname="smtp.prueba", timeout=30)

    async def arranca():
        servidor = await asyncio.get_running_loop().create_server(fabrica, host="127.0.0.1", port=0)
        puerto = servidor.sockets[0].getsockname()[1]
        with open(a.puerto + ".tmp", "w") as f:
            f.write(str(puerto))
        os.rename(a.puerto + ".tmp", a.puerto)
        async with servidor:
            await servidor.serve_forever()

    asyncio.run(arranca())


main()
