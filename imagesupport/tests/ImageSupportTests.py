"""ZVKImageSupport.so as a caller outside the system uses it, through ctypes.

Pictures that PIL wrote in the five formats are read with ReadFromFile and
written with WriteToFile to each format; PIL reads every file back. The bad
inputs give 0 and leave everything as it was. The library exports its two
entry points only, and every call releases the image library's handles.

Arguments: the library, libpxm-3.1.3.so, liborvex_win32.so (for GlobalLock
and kin, the bitmap's owner's calls), libpxm-6.4.0.so (the other image
library, whose functions share names with libpxm-3.1.3's).
"""

import contextlib
import ctypes
import os
import struct
import subprocess
import sys
import tempfile
import unittest

from PIL import Image

LIBRARY, PXM3, WIN32, PXM6 = sys.argv[1:5]
del sys.argv[1:5]

c_void_p = ctypes.c_void_p
library = ctypes.CDLL(LIBRARY)
library.ReadFromFile.argtypes = [ctypes.c_char_p, ctypes.POINTER(c_void_p)]
library.ReadFromFile.restype = ctypes.c_int
library.WriteToFile.argtypes = [ctypes.c_char_p, c_void_p]
library.WriteToFile.restype = ctypes.c_int

win32 = ctypes.CDLL(WIN32)
win32.GlobalAlloc.argtypes = [ctypes.c_uint, ctypes.c_size_t]
win32.GlobalAlloc.restype = c_void_p
win32.GlobalLock.argtypes = [c_void_p]
win32.GlobalLock.restype = c_void_p
win32.GlobalUnlock.argtypes = [c_void_p]
win32.GlobalSize.argtypes = [c_void_p]
win32.GlobalSize.restype = ctypes.c_size_t
win32.GlobalFree.argtypes = [c_void_p]
win32.GlobalFree.restype = c_void_p
GHND = 0x42

pxm3 = ctypes.CDLL(PXM3)
pxm3.PxmGetHandleCount.restype = ctypes.c_int

FORMATS = ["bmp", "jpg", "tif", "tga", "png"]
# Formats whose files keep alpha.
ALPHA_FORMATS = {"tif", "tga", "png"}
# JPG is lossy: the mean difference of a channel value from the source's, in
# levels of 255, over every pixel and channel.
JPG_MEAN_TOLERANCE = 2.0

# An odd width: 24-bit rows of 37 pixels are padded by one byte.
WIDTH, HEIGHT = 37, 23
CAPTION = "ZVKImageSupprt"
SENTINEL = 0x5EED


def source_picture(mode):
    """Smooth colour ramps (JPG keeps them well) in the given PIL mode; alpha
    ramps from 40 up, never 0, so that every pixel's colour counts."""
    rgba = Image.new("RGBA", (WIDTH, HEIGHT))
    rgba.putdata([(x * 255 // (WIDTH - 1), y * 255 // (HEIGHT - 1),
                   128 + (x + y) * 2, 40 + (x * 215) // (WIDTH - 1))
                  for y in range(HEIGHT) for x in range(WIDTH)])
    if mode == "RGBA":
        return rgba
    if mode == "P":
        # One palette entry a column, a ramp of its own: a quantised picture's
        # edges would make the JPG differ for the picture's sake.
        palette = Image.new("P", (WIDTH, HEIGHT))
        palette.putpalette([value for x in range(WIDTH)
                            for value in (x * 255 // (WIDTH - 1), 90, 200 - x * 3)])
        palette.putdata([x for y in range(HEIGHT) for x in range(WIDTH)])
        return palette
    return rgba.convert("RGB").convert(mode)


def mean_difference(a, b):
    pairs = zip(a.tobytes(), b.tobytes())
    total = sum(abs(x - y) for x, y in pairs)
    return total / len(a.tobytes())


@contextlib.contextmanager
def messages():
    """The message boxes asked meanwhile: the platform prints each question
    to standard error as one line, "[user] ..."."""
    lines = []
    with tempfile.TemporaryFile() as capture:
        sys.stderr.flush()
        saved = os.dup(2)
        os.dup2(capture.fileno(), 2)
        try:
            yield lines
        finally:
            os.dup2(saved, 2)
            os.close(saved)
            capture.seek(0)
            lines.extend(line for line in capture.read().decode("utf-8").splitlines()
                         if line.startswith("[user]"))


def dib_bytes(bitmap):
    size = win32.GlobalSize(bitmap)
    address = win32.GlobalLock(bitmap)
    data = ctypes.string_at(address, size)
    win32.GlobalUnlock(bitmap)
    return data


def make_bitmap(data):
    bitmap = win32.GlobalAlloc(GHND, len(data))
    ctypes.memmove(win32.GlobalLock(bitmap), data, len(data))
    win32.GlobalUnlock(bitmap)
    return bitmap


def info_header(width, height, bits, size=40, planes=1, compression=0):
    return struct.pack("<IiiHHIIiiII", size, width, height, planes, bits, compression, 0, 0, 0,
                       0, 0)


class Case(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="zvk-image-")
        self.addCleanup(self.folder.cleanup)
        self.handles = pxm3.PxmGetHandleCount()

    def tearDown(self):
        # Every call gave back the image library's handles, the failed ones too.
        self.assertEqual(pxm3.PxmGetHandleCount(), self.handles)

    def path(self, name):
        return os.path.join(self.folder.name, name)

    def read(self, path):
        """ReadFromFile's bitmap, freed when the case ends."""
        bitmap = c_void_p(SENTINEL)
        with messages() as asked:
            self.assertEqual(library.ReadFromFile(path.encode(), ctypes.byref(bitmap)), 1, path)
        self.assertEqual(asked, [])
        self.assertNotEqual(bitmap.value, SENTINEL)
        self.addCleanup(win32.GlobalFree, bitmap)
        return bitmap

    def write(self, path, bitmap):
        with messages() as asked:
            self.assertEqual(library.WriteToFile(path.encode(), bitmap), 1, path)
        self.assertEqual(asked, [])


class ReadAndWrite(Case):
    SOURCES = [("RGB", fmt) for fmt in FORMATS] + [
        ("RGBA", "png"), ("RGBA", "tga"), ("RGBA", "tif"),
        ("L", "png"), ("L", "bmp"), ("P", "png"), ("P", "bmp"),
    ]

    def test_every_source_to_every_format(self):
        for mode, source_format in self.SOURCES:
            source_path = self.path(f"source-{mode}.{source_format}")
            source_picture(mode).save(source_path)
            # What PIL reads of its own file (a JPG is lossy once already).
            with Image.open(source_path) as opened:
                source = opened.convert("RGBA" if mode == "RGBA" else "RGB")
            bitmap = self.read(source_path)

            with self.subTest(source=f"{mode} {source_format}", check="bitmap"):
                self.check_bitmap(dib_bytes(bitmap), source, mode == "RGBA")

            for target_format in FORMATS:
                with self.subTest(source=f"{mode} {source_format}", target=target_format):
                    target = self.path(f"target-{mode}-{source_format}.{target_format}")
                    self.write(target, bitmap)
                    with Image.open(target) as written:
                        self.assertEqual(written.size, (WIDTH, HEIGHT))
                        keeps_alpha = mode == "RGBA" and target_format in ALPHA_FORMATS
                        if keeps_alpha:
                            self.assertIn("A", written.getbands())
                        back = written.convert(source.mode if keeps_alpha else "RGB")
                    expected = source if keeps_alpha else source.convert("RGB")
                    if target_format == "jpg":
                        self.assertLessEqual(mean_difference(back, expected), JPG_MEAN_TOLERANCE)
                    else:
                        self.assertEqual(back.tobytes(), expected.tobytes())

    def check_bitmap(self, data, source, alpha):
        """The packed DIB as a BMP file that PIL reads: a file header before it."""
        size, width, height, planes, bits, compression = struct.unpack_from("<IiiHHI", data)
        self.assertEqual((size, width, height, planes, compression), (40, WIDTH, HEIGHT, 1, 0))
        self.assertEqual(bits, 32 if alpha else 24)
        stride = (WIDTH * bits // 8 + 3) & ~3
        self.assertEqual(len(data), 40 + stride * HEIGHT)
        bmp = struct.pack("<2sIHHI", b"BM", 14 + len(data), 0, 0, 14 + 40) + data
        path = self.path("bitmap.bmp")
        with open(path, "wb") as file:
            file.write(bmp)
        with Image.open(path) as opened:
            self.assertEqual(opened.convert("RGB").tobytes(), source.convert("RGB").tobytes())
        if alpha:
            alphas = bytes(data[40 + row * stride + x * 4 + 3]
                           for row in reversed(range(HEIGHT)) for x in range(WIDTH))
            self.assertEqual(alphas, source.getchannel("A").tobytes())

    def test_extensions_in_any_case(self):
        source_path = self.path("source.PNG")
        source_picture("RGB").save(source_path, format="PNG")
        bitmap = self.read(source_path)
        self.write(self.path("copy.Tga"), bitmap)
        with Image.open(self.path("copy.Tga")) as written:
            self.assertEqual(written.convert("RGB").tobytes(), source_picture("RGB").tobytes())


class BadInput(Case):
    def test_reads_that_fail_leave_the_callers_value_alone(self):
        good = self.path("good.png")
        source_picture("RGB").save(good)
        with open(good, "rb") as file:
            whole = file.read()
        truncated = self.path("truncated.png")
        with open(truncated, "wb") as file:
            file.write(whole[: len(whole) // 2])
        text = self.path("notes.png")
        with open(text, "w") as file:
            file.write("not a picture\n")
        # 54 bytes of BMP headers claiming 60000 x 60000 pixels: refused from
        # the header, nothing allocated for them.
        huge = self.path("huge.bmp")
        with open(huge, "wb") as file:
            file.write(struct.pack("<2sIHHI", b"BM", 54, 0, 0, 54) + info_header(60000, 60000, 24))
        # Refused at once, never waited on until something writes to it.
        fifo = self.path("fifo.png")
        os.mkfifo(fifo)
        folder = self.path("folder.png")
        os.mkdir(folder)
        for name, path in [("missing file", self.path("missing.png")),
                           ("truncated PNG", truncated),
                           ("text named .png", text),
                           ("more pixels than a picture may have", huge),
                           ("FIFO", fifo),
                           ("folder", folder),
                           ("no path", None)]:
            with self.subTest(name):
                bitmap = c_void_p(SENTINEL)
                with messages() as asked:
                    result = library.ReadFromFile(path and path.encode(), ctypes.byref(bitmap))
                self.assertEqual(result, 0)
                self.assertEqual(bitmap.value, SENTINEL)
                self.assertEqual(asked, [])
        with messages() as asked:
            self.assertEqual(library.ReadFromFile(good.encode(), None), 0)
        self.assertEqual(asked, [])

    def test_writes_that_fail_say_why_once(self):
        bitmap = self.read(self.save_source())
        bad_header = make_bitmap(info_header(2, 2, 24, size=12) + bytes(16))
        bad_bits = make_bitmap(info_header(2, 2, 8) + bytes(16))
        past_block = make_bitmap(info_header(1000, 1000, 24) + bytes(16))
        for made in (bad_header, bad_bits, past_block):
            self.addCleanup(win32.GlobalFree, made)
        missing = os.path.join(self.path("no-such-folder"), "out.png")
        cases = [
            ("null bitmap", self.path("a.png"), None, "No bitmap was given"),
            ("header size", self.path("b.png"), bad_header,
             "The bitmap header's size is 12 bytes, not 40"),
            ("bit count", self.path("c.png"), bad_bits,
             "Bitmaps of 8 bits a pixel are not supported (24, 32)"),
            ("dimensions past the block", self.path("d.png"), past_block,
             "The bitmap's rows (1000 x 1000, 24 bits) reach past its block of 56 bytes"),
            ("unwritable path", missing, bitmap,
             f'Could not create "{missing}": No such file or directory'),
            ("unknown extension", self.path("e.gif"), bitmap,
             'The extension ".gif" is not supported (BMP, JPG, TIF, TGA, PNG)'),
        ]
        for name, path, given, text in cases:
            with self.subTest(name):
                with messages() as asked:
                    self.assertEqual(library.WriteToFile(path.encode(), given), 0)
                self.assertEqual(asked, [f'[user] message box "{CAPTION}": "{text}" -> 1 '
                                         "(unanswered)"])
                self.assertFalse(os.path.exists(path))
                self.assertEqual(os.listdir(self.folder.name), ["source.png"])

    def save_source(self):
        path = self.path("source.png")
        source_picture("RGB").save(path)
        return path


class Exports(unittest.TestCase):
    def test_only_the_two_entry_points(self):
        listing = subprocess.run([os.environ.get("ZVK_NM", "nm"), "-D", "--defined-only", LIBRARY],
                                 check=True, capture_output=True, text=True).stdout
        names = sorted(line.split()[-1] for line in listing.splitlines() if line.strip())
        self.assertEqual(names, ["ReadFromFile", "WriteToFile"])

    def test_linked_against_the_older_image_library(self):
        readelf = os.environ.get("ZVK_READELF", "readelf")
        dynamic = subprocess.run([readelf, "-d", LIBRARY], check=True, capture_output=True,
                                 text=True).stdout
        self.assertIn("[libpxm-3.1.3.so]", dynamic)

    def test_each_image_library_has_its_own_names(self):
        """Both image libraries have PxmFree, PxmImgFree and PxmDIBToImg, with
        other arguments; each library's entry points carry its own version,
        and the library asks for the older one's by that version."""
        nm = os.environ.get("ZVK_NM", "nm")

        def symbols(path, *options):
            listing = subprocess.run([nm, "-D", *options, path], check=True,
                                     capture_output=True, text=True).stdout
            return [line.split()[-1] for line in listing.splitlines()
                    if line.split()[-1].startswith("Pxm")]

        for path, version in [(PXM3, "PXM_3.1.3"), (PXM6, "PXM_6.4.0")]:
            with self.subTest(os.path.basename(path)):
                defined = symbols(path, "--defined-only")
                self.assertIn(f"PxmImgFree@@{version}", defined)
                self.assertEqual([name for name in defined if not name.endswith("@@" + version)],
                                 [])
        used = symbols(LIBRARY, "--undefined-only")
        self.assertIn("PxmImgFree@PXM_3.1.3", used)
        self.assertEqual([name for name in used if not name.endswith("@PXM_3.1.3")], [])

    def test_a_process_that_loaded_the_other_image_library_first_reads_and_writes(self):
        """libpxm-6.4.0 in the process's global scope before the library
        comes: its functions of the same names are not the ones called."""
        with tempfile.TemporaryDirectory(prefix="zvk-image-") as folder:
            source = os.path.join(folder, "source.png")
            source_picture("RGB").save(source)
            target = os.path.join(folder, "target.bmp")
            script = (
                "import ctypes, sys\n"
                "ctypes.CDLL(sys.argv[1], mode=ctypes.RTLD_GLOBAL)\n"
                "library = ctypes.CDLL(sys.argv[2])\n"
                "library.ReadFromFile.argtypes = [ctypes.c_char_p, ctypes.POINTER(ctypes.c_void_p)]\n"
                "library.WriteToFile.argtypes = [ctypes.c_char_p, ctypes.c_void_p]\n"
                "bitmap = ctypes.c_void_p()\n"
                "read = library.ReadFromFile(sys.argv[3].encode(), ctypes.byref(bitmap))\n"
                "written = library.WriteToFile(sys.argv[4].encode(), bitmap)\n"
                "print(read, written)\n")
            run = subprocess.run([sys.executable, "-c", script, PXM6, LIBRARY, source, target],
                                 capture_output=True, text=True)
            self.assertEqual((run.returncode, run.stdout), (0, "1 1\n"), run.stderr)
            with Image.open(target) as written:
                self.assertEqual(written.convert("RGB").tobytes(),
                                 source_picture("RGB").tobytes())


if __name__ == "__main__":
    unittest.main(verbosity=2)
