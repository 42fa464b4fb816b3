"""pytest fixtures for the servers; conftest.py makes them available to every test module."""
import shutil

import pytest

import wine
from servers import certs
from servers.fault import FaultServer
from servers.ftp import Ftp
from servers.nginx import Nginx
from servers.squid import Squid, use_proxy


@pytest.fixture
def fault_server():
    """Our fault-injecting HTTP server, started; `serve(path, body, ...)` sets what it answers."""
    with FaultServer() as server:
        yield server


@pytest.fixture(scope="session")
def test_ca():
    """The test run's CA and its `localhost` certificate (a CertificateSet of paths)."""
    return certs.certificate_set(wine.E2E_STATE, wine.run_id())


@pytest.fixture
def nginx(tmp_path, test_ca):
    """nginx serving tmp_path/nginx/www over http on 127.0.0.1 and https on localhost."""
    with Nginx(tmp_path / "nginx", tls=(test_ca.chain_pem, test_ca.key_pem)) as server:
        yield server


@pytest.fixture
def trusted_ca(prefix, test_ca):
    """The test CA added to this prefix's Root store (and to no other)."""
    shutil.copy2(test_ca.ca_der, prefix.unix("C:\\test-ca.der"))
    code = prefix.run("C:\\tools\\trustcert.exe", "C:\\test-ca.der")
    assert code == 0, f"trustcert.exe failed with {code}"
    return test_ca


@pytest.fixture
def ftp_server(tmp_path):
    """An FTP server on 127.0.0.1 reading tmp_path/ftp: anonymous, and `user`/`password`."""
    with Ftp(tmp_path / "ftp") as server:
        yield server


@pytest.fixture
def squid(tmp_path):
    """squid on 127.0.0.1 asking for Basic proxy authentication (`user`/`password`)."""
    with Squid(tmp_path / "squid") as server:
        yield server


@pytest.fixture
def proxy(prefix, squid):
    """The prefix's Internet Settings pointed at the squid fixture; returns the squid."""
    use_proxy(prefix, squid.address)
    return squid
