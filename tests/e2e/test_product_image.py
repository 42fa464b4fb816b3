"""What prereq.exe and prereq-lint.exe carry: system imports only, the hardening flags with what
they need, the resources, the version of the VERSION file, a small size."""
import re
import struct

import pefile
import pytest

import wine

# The only libraries the programs import: Windows maps each from its system folder whatever lies
# beside the program (they are KnownDLLs on every Windows the chainer runs on). Every other
# library is bound late from the system folder (docs/configuration.md, "Where libraries come
# from"), version.dll and wininet.dll included: a copy beside the program would be taken first.
STATIC_IMPORTS = {"kernel32.dll", "user32.dll", "advapi32.dll", "ole32.dll", "msvcrt.dll"}

RT_STRING, RT_DIALOG, RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 6, 5, 3, 14, 16, 24
DYNAMIC_BASE, NX_COMPAT = 0x40, 0x100
RELOCATIONS_STRIPPED = 0x1
BASE_RELOC = pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_BASERELOC"]


def load(path):
    pe = pefile.PE(str(path))
    yield pe
    pe.close()


@pytest.fixture(scope="module")
def image():
    yield from load(wine.PRODUCT)


@pytest.fixture(scope="module", params=[wine.PRODUCT, wine.LINT], ids=lambda p: p.name)
def each_exe(request):
    """(base name, image) of each exe of a release."""
    for pe in load(request.param):
        yield request.param.stem, pe


def resources(pe, kind):
    """{id: bytes} of one resource type."""
    out = {}
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id != kind:
            continue
        for item in entry.directory.entries:
            lang = item.directory.entries[0]
            out[item.id] = pe.get_data(lang.data.struct.OffsetToData, lang.data.struct.Size)
    return out


def strings(pe):
    table = {}
    for block, data in resources(pe, RT_STRING).items():
        pos = 0
        for i in range(16):
            (n,) = struct.unpack_from("<H", data, pos)
            pos += 2
            if n:
                table[(block - 1) * 16 + i] = data[pos:pos + 2 * n].decode("utf-16-le")
            pos += 2 * n
    return table


def test_is_a_small_32_bit_gui_exe(image):
    assert image.FILE_HEADER.Machine == 0x14C
    assert image.OPTIONAL_HEADER.Subsystem == 2  # Windows GUI
    assert wine.PRODUCT.stat().st_size <= 300 * 1024


def test_imports_only_system_dlls(each_exe):
    _, pe = each_exe
    imported = {e.dll.decode().lower() for e in pe.DIRECTORY_ENTRY_IMPORT}
    assert "kernel32.dll" in imported
    assert imported <= STATIC_IMPORTS, imported - STATIC_IMPORTS


def test_address_space_randomisation_and_no_execution_of_data(each_exe):
    _, pe = each_exe
    assert pe.OPTIONAL_HEADER.DllCharacteristics & DYNAMIC_BASE
    # A moved image needs its relocations: without them Windows loads it at its base or not at all.
    assert not pe.FILE_HEADER.Characteristics & RELOCATIONS_STRIPPED
    relocations = pe.OPTIONAL_HEADER.DATA_DIRECTORY[BASE_RELOC]
    assert relocations.VirtualAddress and relocations.Size
    assert any(s.Name.rstrip(b"\0") == b".reloc" for s in pe.sections)
    assert pe.OPTIONAL_HEADER.DllCharacteristics & NX_COMPAT


def test_the_version_is_the_version_file(each_exe):
    name, pe = each_exe
    numbers = tuple(int(n) for n in wine.VERSION.split("."))
    assert len(numbers) == 4
    fixed = pe.VS_FIXEDFILEINFO[0]
    for high, low in ((fixed.FileVersionMS, fixed.FileVersionLS),
                      (fixed.ProductVersionMS, fixed.ProductVersionLS)):
        assert (high >> 16, high & 0xFFFF, low >> 16, low & 0xFFFF) == numbers
    info = {k.decode(): v.decode() for fi in pe.FileInfo[0] if fi.Key == b"StringFileInfo"
            for table in fi.StringTable for k, v in table.entries.items()}
    assert info == {"FileDescription": info["FileDescription"], "FileVersion": wine.VERSION,
                    "InternalName": name, "OriginalFilename": f"{name}.exe",
                    "ProductName": "Prerequisite chainer", "ProductVersion": wine.VERSION}
    assert info["FileDescription"]
    # The header's time stamp would make each build differ from the last.
    assert pe.FILE_HEADER.TimeDateStamp == 0
    assert pe.OPTIONAL_HEADER.CheckSum == pe.generate_checksum()



def test_string_table(image):
    expected = {
        153: "Installing %s",
        161: "%s Setup",
        198: "Opening site of %s",
        199: "Downloading %s",
        216: "You must reboot your computer in order to continue the installation. Press Yes to "
             "restart now or press No to abort the installation and manually restart later.",
        217: "Confirmation",
        220: "Preparing...",
        223: "Searching for prerequisites...",
        245: "Connect to %s",
        246: "The server %s at %s requires a username and password. Please enter them below.",
    }
    assert strings(image) == expected


def parse_dialog(data):
    """A DLGTEMPLATEEX: (style, cx, cy, caption, font, [(id, class, text, x, y, cx, cy, style)])."""
    def sz(pos):
        end = pos
        while data[end:end + 2] != b"\0\0":
            end += 2
        return data[pos:end].decode("utf-16-le"), end + 2

    def sz_or_ord(pos):
        if data[pos:pos + 2] == b"\xff\xff":
            return struct.unpack_from("<H", data, pos + 2)[0], pos + 4
        return sz(pos)

    ver, sig, _help, _ex, style, count, x, y, cx, cy = struct.unpack_from("<HHIIIHhhhh", data, 0)
    assert (ver, sig) == (1, 0xFFFF)
    pos = 26
    _menu, pos = sz_or_ord(pos)
    _cls, pos = sz_or_ord(pos)
    caption, pos = sz(pos)
    point, _weight, _italic, _charset = struct.unpack_from("<HHBB", data, pos)
    face, pos = sz(pos + 6)
    controls = []
    for _ in range(count):
        pos = (pos + 3) & ~3
        _h, _e, cstyle, x, y, w, h, cid = struct.unpack_from("<IIIhhhhi", data, pos)
        pos += 24
        cls, pos = sz_or_ord(pos)
        cls = cls.lower() if isinstance(cls, str) else cls  # class names ignore case
        text, pos = sz_or_ord(pos)
        (extra,) = struct.unpack_from("<H", data, pos)
        pos += 2 + extra
        controls.append((cid, cls, text, x, y, w, h, cstyle))
    return style, cx, cy, caption, (point, face), controls


BUTTON, EDIT, STATIC = 0x80, 0x81, 0x82
WS_POPUP, WS_VISIBLE, WS_CAPTION, WS_SYSMENU, WS_THICKFRAME = (
    0x80000000, 0x10000000, 0xC00000, 0x80000, 0x40000)
ES_PASSWORD, BS_DEFPUSHBUTTON, BS_AUTOCHECKBOX = 0x20, 0x1, 0x3
IDOK, IDCANCEL = 1, 2


def has(style, bits):
    return style & bits == bits


def by_id(controls):
    """{id: (class, text)} of the controls the code addresses by id."""
    return {c[0]: (c[1], c[2]) for c in controls if c[0] != -1}


def assert_laid_out(cx, cy, controls):
    """What a user sees of the layout: every control inside the dialog, none over another."""
    boxes = [(x, y, x + w, y + h) for _, _, _, x, y, w, h, _ in controls]
    for box, control in zip(boxes, controls):
        assert 0 <= box[0] < box[2] <= cx and 0 <= box[1] < box[3] <= cy, control
    for i, a in enumerate(boxes):
        for b in boxes[i + 1:]:
            assert a[2] <= b[0] or b[2] <= a[0] or a[3] <= b[1] or b[3] <= a[1], (a, b)


# The numbers and texts below are those the code loads and a user reads; positions and sizes are
# left to the resource script, and only their layout is checked.
def test_start_up_dialog(image):
    style, cx, cy, caption, font, controls = parse_dialog(resources(image, RT_DIALOG)[201])
    assert has(style, WS_POPUP | WS_CAPTION | WS_VISIBLE), "shown as soon as it is made"
    assert (caption, font) == ("Setup", (8, "MS Shell Dlg"))
    assert by_id(controls) == {1001: (STATIC, "Preparing...")}
    assert_laid_out(cx, cy, controls)


def test_basic_ui_dialog(image):
    style, cx, cy, caption, font, controls = parse_dialog(resources(image, RT_DIALOG)[216])
    assert has(style, WS_POPUP | WS_CAPTION | WS_SYSMENU) and not has(style, WS_VISIBLE)
    assert (caption, font) == ("", (8, "MS Shell Dlg"))
    assert by_id(controls) == {
        1035: ("msctls_progress32", ""),
        IDCANCEL: (BUTTON, "Cancel"),
        1034: (STATIC, ""),
    }
    assert_laid_out(cx, cy, controls)


def test_credentials_dialog(image):
    style, cx, cy, caption, font, controls = parse_dialog(resources(image, RT_DIALOG)[225])
    assert has(style, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME), "it can be resized"
    assert (caption, font) == ("", (8, "MS Shell Dlg"))
    assert by_id(controls) == {
        1067: (STATIC, ""),
        1061: (EDIT, ""),
        1062: (EDIT, ""),
        1063: (BUTTON, "Remember my credentials"),
        IDOK: (BUTTON, "Ok"),
        IDCANCEL: (BUTTON, "Cancel"),
    }
    labels = [(c[1], c[2]) for c in controls if c[0] == -1]
    assert labels == [(STATIC, "User name:"), (STATIC, "Password:")]
    styles = {c[0]: c[7] for c in controls}
    assert styles[1062] & ES_PASSWORD, "the password is hidden"
    assert styles[1063] & 0xF == BS_AUTOCHECKBOX
    assert styles[IDOK] & 0xF == BS_DEFPUSHBUTTON, "Return presses Ok"
    assert_laid_out(cx, cy, controls)


def test_icon_and_manifest(image):
    assert 128 in resources(image, RT_GROUP_ICON)
    manifest = resources(image, RT_MANIFEST)[1].decode()
    assert re.search(r'name="Microsoft\.Windows\.Common-Controls"\s+version="6\.0\.0\.0"', manifest)
    assert 'level="asInvoker"' in manifest
    assert re.search(rf'name="prereq"\s+version="{re.escape(wine.VERSION)}"', manifest)
