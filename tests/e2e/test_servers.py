"""The download tests' servers, each shown working with a bare WinINet client under Wine."""
import os

import pytest

from servers.fault import FaultServer
from wininet_client import wininet_fetch

BODY = os.urandom(300_000)


@pytest.mark.parametrize("use_async", [False, True], ids=["sync", "async"])
def test_nginx_serves_whole_files_and_real_ranges(prefix, nginx, use_async):
    url = nginx.put("file.bin", BODY)
    whole = wininet_fetch(prefix, url, use_async=use_async)
    assert (whole.exit_code, whole.responses, whole.length) == (0, [200], len(BODY))
    assert whole.data() == BODY
    part = wininet_fetch(prefix, url, use_async=use_async, range_from=123_457)
    assert (part.exit_code, part.responses, part.length) == (0, [206], len(BODY) - 123_457)
    assert part.data() == BODY[123_457:]
    assert [(e[2], e[3]) for e in nginx.access_log()] == [(200, None), (206, "bytes=123457-")]


def test_https_localhost_is_trusted_only_where_the_ca_was_added(prefix, nginx, trusted_ca):
    url = nginx.put("secure.bin", BODY)
    fetched = wininet_fetch(prefix, nginx.url("secure.bin", https=True))
    assert (fetched.exit_code, fetched.responses) == (0, [200])
    assert fetched.data() == BODY
    # The certificate names localhost only.
    by_address = wininet_fetch(prefix, nginx.url("secure.bin", https=True, host="127.0.0.1"))
    assert (by_address.exit_code, by_address.error) == (1, 12038)
    assert url.startswith("http://")


def test_the_fault_server_speaks_https_for_localhost(prefix, test_ca, trusted_ca):
    with FaultServer(tls=(test_ca.chain_pem, test_ca.key_pem)) as secure:
        fetched = wininet_fetch(prefix, secure.serve("/secure.bin", BODY))
        assert (fetched.exit_code, fetched.responses) == (0, [200])
        assert fetched.data() == BODY


def test_https_without_the_ca_is_an_invalid_ca(prefix, nginx):
    nginx.put("secure.bin", BODY)
    fetched = wininet_fetch(prefix, nginx.url("secure.bin", https=True))
    assert (fetched.exit_code, fetched.call, fetched.error) == (1, "HttpSendRequestW", 12045)


@pytest.mark.parametrize("login,range_from,use_async", [
    (False, None, False),
    (True, None, True),
    (True, 200_001, False),
    (False, 200_001, True),
], ids=["anonymous", "login-async", "login-rest", "anonymous-rest-async"])
def test_ftp_downloads_anonymously_and_with_a_login(prefix, ftp_server, login, range_from,
                                                    use_async):
    ftp_server.put("pub/file.bin", BODY)
    fetched = wininet_fetch(prefix, ftp_server.url("pub/file.bin", login=login),
                            use_async=use_async, range_from=range_from)
    assert (fetched.exit_code, fetched.error) == (0, 0), fetched.output
    assert fetched.data() == BODY[range_from or 0:]
    user = ftp_server.user if login else "anonymous"
    assert ("USER", user) in ftp_server.commands
    if range_from:
        assert ("REST", str(range_from)) in ftp_server.commands


def test_ftp_refuses_a_wrong_password_at_once(prefix, ftp_server):
    ftp_server.put("file.bin", BODY)
    fetched = wininet_fetch(prefix, ftp_server.url("file.bin", password="wrong"))
    assert (fetched.exit_code, fetched.error) == (1, 12015)
    assert fetched.info.startswith("530")
    assert fetched.ms < 5000


def test_squid_asks_for_proxy_credentials_then_passes_the_request(prefix, nginx, proxy):
    url = nginx.put("via-proxy.bin", BODY)
    refused = wininet_fetch(prefix, url)
    assert (refused.exit_code, refused.responses) == (0, [407])
    fetched = wininet_fetch(prefix, url, proxy_user=proxy.user, proxy_password=proxy.password)
    assert (fetched.exit_code, fetched.responses) == (0, [407, 200])
    assert fetched.data() == BODY
    log = proxy.access_log()
    assert log[-1] == ("TCP_MISS/200", "GET", url, proxy.user)
    assert all(entry[0] == "TCP_DENIED/407" for entry in log[:-1])
    assert [e[2] for e in nginx.access_log()] == [200]


def test_a_body_cut_by_a_close_ends_as_a_silent_truncation(prefix, fault_server):
    url = fault_server.serve("/cut.bin", BODY, cut_at=100_000)
    fetched = wininet_fetch(prefix, url)
    # Wine ends the read without an error: only the length tells the body is short.
    assert (fetched.exit_code, fetched.error, fetched.responses) == (0, 0, [200])
    assert (fetched.length, fetched.bytes) == (len(BODY), 100_000)
    assert fetched.data() == BODY[:100_000]
    (request,) = fault_server.requests
    assert (request.path, request.range, request.sent, request.outcome) == (
        "/cut.bin", None, 100_000, "cut")


# A reset right after the last byte races the client's reads (bytes not yet read are lost with
# it); the pause before it makes the client wait in a read when it comes.
@pytest.mark.parametrize("behaviour,call,error,received", [
    ({"cut_at": 100_000, "cut": "reset", "stall": (100_000, 1.0)},
     "InternetQueryDataAvailable", 10054, 100_000),
    ({"stall": (100_000, 6.0)}, "InternetQueryDataAvailable", 10060, 100_000),
    ({"stall": (None, 6.0)}, "HttpSendRequestW", 12030, 0),
], ids=["reset-while-waiting", "stall-in-body", "stall-before-answer"])
def test_a_reset_or_stall_while_waiting_is_an_error(prefix, fault_server, behaviour, call, error,
                                                    received):
    url = fault_server.serve("/fault.bin", BODY, **behaviour)
    fetched = wininet_fetch(prefix, url, timeout_ms=2000)
    assert (fetched.exit_code, fetched.call, fetched.error) == (1, call, error)
    assert fetched.bytes == received
    (request,) = fault_server.wait_for(1)
    assert request.sent == received


def test_the_fault_server_switches_reach_wininet(prefix, fault_server):
    srv = fault_server
    for status in (304, 403, 404, 410, 500):
        fetched = wininet_fetch(prefix, srv.serve(f"/s{status}", BODY, status=status))
        assert (fetched.exit_code, fetched.responses) == (0, [status])
    cases = [
        # path, behaviour, client options, (responses, length, bytes received)
        ("/auth", {"auth": ("joe", "pw"), "realm": "Files"}, {"user": "joe", "password": "pw"},
         ([401, 200], len(BODY), len(BODY))),
        ("/no-range", {"ranges": False}, {"range_from": 1000}, ([200], len(BODY), len(BODY))),
        ("/no-length", {"content_length": False}, {"range_from": 1000},
         ([206], -1, len(BODY) - 1000)),
        ("/short", {"short_by": 10}, {}, ([200], len(BODY), len(BODY) - 10)),
    ]
    for path, behaviour, options, expected in cases:
        fetched = wininet_fetch(prefix, srv.serve(path, BODY, **behaviour), **options)
        assert (fetched.responses, fetched.length, fetched.bytes) == expected, path
        start = options.get("range_from", 0) if fetched.status == 206 else 0
        assert fetched.data() == BODY[start:start + fetched.bytes], path
    challenge = [r for r in srv.requests_for("/auth") if not r.authorization]
    assert challenge and srv.requests_for("/auth")[-1].credentials == ("joe", "pw")
    assert [r.range for r in srv.requests_for("/no-range")] == ["bytes=1000-"]
    slow = wininet_fetch(prefix, srv.serve("/slow", BODY[:100_000], rate=50_000))
    assert slow.bytes == 100_000 and slow.ms >= 1500
