import shutil

import pytest

import wine
from display import display  # noqa: F401  (a fixture for every test module)
from msi import installed_msi  # noqa: F401  (a fixture for every test module)
from servers import ports
from servers.fixtures import (  # noqa: F401  (fixtures for every test module)
    fault_server, ftp_server, nginx, proxy, squid, test_ca, trusted_ca)


def pytest_sessionstart(session):
    missing = [p for p in (wine.PRODUCT, wine.LINT, wine.HELPERS / "exitcode.exe")
               if not p.exists()]
    if missing:
        raise pytest.UsageError(f"build first, missing: {', '.join(map(str, missing))}")
    if shutil.which("wixl") is None:
        raise pytest.UsageError("the MSI tests need wixl (Debian package wixl)")
    absent = [tool for tool in ("nginx", "squid", "openssl") if ports.program(tool) is None]
    if absent:
        raise pytest.UsageError(f"the download tests' servers need {', '.join(absent)} "
                                "(scripts/install-deps.sh)")


@pytest.fixture(scope="session")
def template():
    return wine.template_prefix()


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    report = outcome.get_result()
    if report.when == "call":
        item.call_passed = report.passed


@pytest.fixture
def prefix(request, template, tmp_path):
    p = wine.WinePrefix(template, tmp_path / "prefix")
    yield p
    p.kill()
    # A prefix is over a gigabyte: keep only those of failed tests for a look afterwards.
    if getattr(request.node, "call_passed", False):
        shutil.rmtree(p.path, ignore_errors=True)


@pytest.fixture
def package(prefix):
    return wine.Package(prefix)


def pytest_sessionfinish(session, exitstatus):
    # A run that skipped end-to-end cases has not shown that prereq.exe works: fail it.
    reporter = session.config.pluginmanager.get_plugin("terminalreporter")
    if reporter is not None and reporter.stats.get("skipped") and exitstatus == 0:
        session.exitstatus = 1
