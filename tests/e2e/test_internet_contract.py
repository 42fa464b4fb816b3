"""The internet contract cases under Wine: the real WinINet against a real server on loopback."""
import shutil

import wine
from contract_server import ContractFtpServer, ContractServer


def test_internet_contract_cases_pass_against_real_servers(prefix, tmp_path):
    exe = wine.TEST_BUILD / "tests" / "contract_tests.exe"
    target = prefix.unix("C:\\t\\contract_tests.exe")
    target.parent.mkdir(parents=True)
    shutil.copy2(exe, target)
    ftp_root = tmp_path / "ftp"
    ftp_root.mkdir()
    with ContractServer() as http, ContractFtpServer(ftp_root) as ftp:
        code = prefix.run("C:\\t\\contract_tests.exe", "--gtest_filter=Internet*",
                          "--gtest_output=xml:C:\\t\\internet.xml", timeout=180,
                          env={"PREREQ_CONTRACT_HTTP": http.url, "PREREQ_CONTRACT_FTP": ftp.url})
    text = prefix.unix("C:\\t\\internet.xml").read_text()
    assert 'failures="0"' in text and 'errors="0"' in text, text
    # Every case ran: none skipped for want of the server.
    assert "<skipped" not in text, text
    assert 'name="FetchesResumesAndReconnectsAfterACut"' in text
    assert 'name="FetchesAndResumesOverFtp"' in text
    assert code == 0
