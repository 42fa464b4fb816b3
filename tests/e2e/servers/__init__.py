"""Servers on loopback for the download tests: our fault-injecting HTTP server, nginx (http and
https with a test CA), an FTP server and an authenticating proxy. Each listens on 127.0.0.1 on a
port chosen at run time and stops at the end of its test."""
