"""Reading pictures: lines of text by OCR (tesseract), drawn rules, and comparing texts that
OCR may give in either alphabet."""

import os
import subprocess

from programs import Failure, find_tool


# Letters that look alike in the two alphabets: OCR may give either, so compare their shapes.
_LOOKALIKES = str.maketrans("АВЕКМНОРСТХаеорсух", "ABEKMHOPCTXaeopcyx")


def same_text(a, b):
    """Whether two texts read the same, blanks and look-alike letters aside."""
    return " ".join(a.translate(_LOOKALIKES).split()) == " ".join(b.translate(_LOOKALIKES).split())


def read_lines(image, languages, scale=3):
    """The lines of text in a picture by OCR, top to bottom: [(text, top, bottom)], with top
    and bottom in the picture's pixels. languages: tesseract's, such as "eng" or "rus"."""
    big = os.path.splitext(image)[0] + f"-x{scale}.png"
    # Screen text is small: enlarged and grey it reads far more reliably.
    subprocess.run([find_tool("convert"), image, "-resize", f"{scale * 100}%", "-colorspace",
                    "Gray", big], check=True, capture_output=True, timeout=30)
    try:
        # One thread: its thread pool only slows it down when tests run side by side.
        result = subprocess.run([find_tool("tesseract"), big, "-", "-l", languages, "--psm",
                                 "6", "tsv"], capture_output=True, timeout=60,
                                env=dict(os.environ, OMP_THREAD_LIMIT="1"))
    finally:
        os.unlink(big)
    if result.returncode != 0:
        raise Failure(f"tesseract failed on {big}: {result.stderr.decode(errors='replace')}")
    lines = {}
    for row in result.stdout.decode("utf-8", errors="replace").splitlines()[1:]:
        cols = row.split("\t")
        if len(cols) < 12 or cols[0] != "5" or not cols[11].strip():
            continue  # only words carry text
        key = tuple(int(c) for c in cols[2:5])  # block, paragraph, line
        top, height = int(cols[7]), int(cols[9])
        words, line_top, line_bottom = lines.get(key, ([], top, top + height))
        words.append(cols[11].strip())
        lines[key] = (words, min(line_top, top), max(line_bottom, top + height))
    found = [(" ".join(words), top / scale, bottom / scale) for words, top, bottom in
             lines.values()]
    return sorted(found, key=lambda line: line[1])


def horizontal_rules(image, margin=2):
    """Rows of a picture that are drawn lines across it (such as menu separators): the y of
    each, leaving out margin rows at the top and bottom (a frame)."""
    result = subprocess.run([find_tool("convert"), image, "-colorspace", "Gray", "-depth", "8",
                             "pgm:-"], check=True, capture_output=True, timeout=30)
    header, width, height, maxval, pixels = result.stdout.split(maxsplit=4)
    if header != b"P5" or maxval != b"255":
        raise Failure(f"unexpected picture format from {image}")
    width, height = int(width), int(height)
    background = max(set(pixels), key=pixels.count)
    rules = []
    for y in range(margin, height - margin):
        row = pixels[y * width + width // 10:(y + 1) * width - width // 10]
        # A rule is one even colour across the row, unlike the background; text never is.
        if min(row) + 8 >= max(row) and abs(row[0] - background) > 20:
            if not rules or rules[-1][-1] != y - 1:
                rules.append([])
            rules[-1].append(y)
    return [sum(rows) / len(rows) for rows in rules]
