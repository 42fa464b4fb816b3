"""The internet contract cases under Wine: the real WinINet against a real server on loopback."""
from contract_server import ContractFtpServer, ContractServer
from contract_suite import run_contract


def test_internet_contract_cases_pass_against_real_servers(prefix, tmp_path):
    ftp_root = tmp_path / "ftp"
    ftp_root.mkdir()
    with ContractServer() as http, ContractFtpServer(ftp_root) as ftp:
        # Every case runs: none is skipped for want of the server.
        cases = run_contract(prefix, "Internet*", timeout=180,
                             env={"PREREQ_CONTRACT_HTTP": http.url, "PREREQ_CONTRACT_FTP": ftp.url})
    assert "InternetTransferContract.FetchesResumesAndReconnectsAfterACut" in cases
    assert "InternetTransferContract.FetchesAndResumesOverFtp" in cases
