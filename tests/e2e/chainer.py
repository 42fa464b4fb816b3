"""Building configurations for prereq.exe and reading back what its log says."""
import re

ENTRY = re.compile(r"^\d{4}-\d\d-\d\d @\d\d:\d\d:\d\d-(.*)$")
DOWNLOADS = "C:\\dl"
# The general options of a run that downloads into DOWNLOADS and has its setups beside it.
GENERAL = {"DownloadFolder": DOWNLOADS, "ExtractionFolder": "[SETUPEXEDIR]"}


def config(prerequisites, options="", log="prereq.log", general=None, chainer=None):
    """The text of a configuration. prerequisites: list of (name, {key: value}) in App order."""
    lines = ["[GeneralOptions]", f"Options={options}"]
    lines += [f"{k}={v}" for k, v in (general or {}).items()]
    lines.append("[PREREQUISITES]")
    lines += [f"App{n}={name}" for n, (name, _) in enumerate(prerequisites, 1)]
    for name, keys in prerequisites:
        lines.append(f"[{name}]")
        lines += [f"{k}={v}" for k, v in keys.items()]
    lines.append("[PREREQ_CHAINER]")
    if log is not None:
        lines.append(f"LogFile={log}")
    lines += [f"{k}={v}" for k, v in (chainer or {}).items()]
    return "\r\n".join(lines) + "\r\n"


def criteria(*items):
    """Numbered search keys from (type, search string, extra keys) tuples."""
    keys = {}
    for n, (kind, search, *extra) in enumerate(items, 1):
        keys[f"SearchType{n}"] = kind
        keys[f"SearchString{n}"] = search
        for k, v in (extra[0] if extra else {}).items():
            keys[f"{k}{n}"] = v
    return keys


def log_messages(path):
    """The messages of the log's time-stamped entries, in order."""
    text = path.read_bytes()[2:].decode("utf-16-le")
    out = []
    for line in text.split("\r\n"):
        m = ENTRY.match(line)
        if m:
            out.append(m.group(1))
    return out


def results(messages):
    """{name: result text} from the "Searching for:" / "Search result:" pairs (first search)."""
    found = {}
    current = None
    for m in messages:
        if m.startswith("Searching for:"):
            current = m[len("Searching for:"):]
        elif m.startswith("Search result:") and current is not None:
            found.setdefault(current, m[len("Search result:"):])
            current = None
        elif m.startswith("Wrong OS or Os language for:"):
            found.setdefault(m[len("Wrong OS or Os language for:"):], "not applicable")
    return found


FOUND = "An acceptable version was found."
FROM_PACKAGE = "No acceptable version found. It must be installed from package."
DOWNLOAD = "No acceptable version found. It must be downloaded."
SITE = "No acceptable version found. It must be downloaded manually from a site."
