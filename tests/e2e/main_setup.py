"""What the tests of the example main setups share: the place a main setup is run from, the files
it leaves in the user's profile, and a run that the chainer's forced restart ends."""
import subprocess

TARGET = "C:\\dist\\setup.exe"


def place(prefix, setup):
    """Copies the main setup (a host path) to TARGET."""
    target = prefix.unix(TARGET)
    target.parent.mkdir(parents=True, exist_ok=True)
    target.write_bytes(setup.read_bytes())


def user_file(prefix, relative):
    """A file in a folder of the user's profile, such as AppData/Local/x or Temp/x."""
    found = list((prefix.path / "drive_c" / "users").glob(f"*/**/{relative}"))
    return found[0] if found else None


def log_text(path):
    return path.read_bytes()[2:].decode("utf-16-le") if path else ""


def run_into_restart(prefix, *args, log_copy, env=None):
    """Runs TARGET with args until the chainer's restart has ended every process of the prefix,
    the main setup perhaps before it read the chainer's -1 or copied its log. The texts of the
    chainer's logs left: the main setup's copy (log_copy) and the one beside the chainer."""
    prefix.wine(TARGET, *args, timeout=180, env=env, capture=False)
    subprocess.run(["wineserver", "-w"], env=prefix.env, timeout=60)
    return [log_text(user_file(prefix, log_copy)), log_text(user_file(prefix, "prereq.log"))]
