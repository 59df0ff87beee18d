"""Which texts of the program's window are cut off, read as a screen reader reads them: each
control's text interface gives its painted texts, the font of each (family, size, weight) and
where each character is shown, with no rectangle for one that is not (shortened behind "…",
clipped away). A text is cut off when some of its characters are not shown, or when a line of it
needs more width than it is shown in; the width a text needs is measured by hb-shape in the same
font, found through fontconfig.

    cut_offs(session) -> [CutOff]
"""
import dataclasses
import json
import subprocess

HB_SHAPE = "/usr/bin/hb-shape"
FC_MATCH = "/usr/bin/fc-match"
SCALE = 100  # hb-shape's advances are whole numbers: shape at 100 times the size
SLACK = 2.0  # pixels: character boxes are whole pixels wide


@dataclasses.dataclass(frozen=True)
class CutOff:
    path: tuple      # the control's place in the tree: child indices from the application
    piece: int       # which of the control's texts
    role: str        # the control's; for a text the window paints outside every node, the
    name: str        # smallest node under it; its name or its nearest named ancestor's
    text: str
    needs: float     # pixels, as hb-shape shapes the line
    shown: float     # pixels the line is shown in
    box: int         # the control's width

    def __str__(self):
        return (f"{self.role} {self.name!r}: the text {self.text!r} needs {self.needs:.1f} px, "
                f"shown in {self.shown:.0f} px (its box {self.box} px wide)")


def _attributes(text, offset):
    """The text attributes at `offset` as a dict, and the run they hold for."""
    found, start, end = text.getAttributeRun(offset, False)
    if isinstance(found, dict):
        return found, start, end
    items = found if isinstance(found, (list, tuple)) else (found or "").split(";")
    pairs = (item.split(":", 1) for item in items if ":" in item)
    return {k.strip(): v.strip() for k, v in pairs}, start, end


_font_files = {}


def font_file(family, weight):
    """The font file fontconfig gives the family at a CSS weight (100..900)."""
    key = (family, weight)
    if key not in _font_files:
        # fontconfig's own weight scale for the CSS weights
        scale = {100: 0, 200: 40, 300: 50, 400: 80, 500: 100, 600: 180, 700: 200, 800: 205,
                 900: 210}
        css = min(scale, key=lambda w: abs(w - weight))
        _font_files[key] = subprocess.run(
            [FC_MATCH, "-f", "%{file}", f"{family}:weight={scale[css]}"], capture_output=True,
            text=True, check=True).stdout
    return _font_files[key]


def shaped_widths(font, pixels, lines):
    """Each line's width in pixels, shaped by hb-shape in `font` at `pixels`."""
    if not lines:
        return []
    out = subprocess.run(
        [HB_SHAPE, f"--font-size={pixels * SCALE:g}", "--no-glyph-names", "--no-clusters",
         "--output-format=json", font, "--text-file=/dev/stdin"],
        input="\n".join(lines) + "\n", capture_output=True, text=True, check=True).stdout
    widths = [sum(g["ax"] for g in json.loads(row)) / SCALE for row in out.splitlines() if row]
    if len(widths) != len(lines):
        raise RuntimeError(f"hb-shape shaped {len(widths)} lines of {len(lines)}")
    return widths


def _extents(text, offset):
    import pyatspi

    box = text.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
    return tuple(box)  # x, y, width, height


def _pieces(whole, start, end):
    """The paragraphs of whole[start:end] as (offset, text), without the line feeds."""
    offset = start
    for part in whole[start:end].split("\n"):
        if part.strip():
            yield offset, part
        offset += len(part) + 1


def _named(node):
    while node is not None:
        if node.name:
            return node.name
        node = node.parent
    return ""


def texts_of(node):
    """The control's painted texts: (font file, pixel size, [(paragraph, [box of each
    character, None where it is not shown])])."""
    try:
        text = node.queryText()
    except NotImplementedError:
        return []
    whole = text.getText(0, -1)
    found = []
    offset = 0
    while offset < len(whole):
        attributes, start, end = _attributes(text, offset)
        if end <= offset:
            break
        family = attributes.get("family-name", "Inter")
        pixels = float(attributes.get("size", "12")) * 96 / 72
        weight = int(float(attributes.get("weight", "400")))
        paragraphs = []
        for at, part in _pieces(whole, start, end):
            boxes = []
            for i in range(len(part)):
                x, y, w, h = _extents(text, at + i)
                boxes.append(None if w <= 0 or h <= 0 else (x, y, w, h))
            paragraphs.append((part, boxes))
        found.append((font_file(family, weight), pixels, paragraphs))
        offset = end
    return found


def _lines(part, boxes):
    """The shown characters of a paragraph grouped into lines by their top: (text, left, right)."""
    rows = {}
    for char, box in zip(part, boxes):
        if box is not None:
            rows.setdefault(box[1], []).append((char, box))
    for _, chars in sorted(rows.items()):
        text = "".join(c for c, _ in chars).strip()
        if text:
            yield text, min(b[0] for _, b in chars), max(b[0] + b[2] for _, b in chars)


def _control_at(nodes, point, fallback):
    """The smallest node of `nodes` whose box holds `point`, for a text the window paints
    outside every node; `fallback` where none does."""
    import pyatspi

    best, area = fallback, None
    x, y = point
    for _, node in nodes:
        try:
            if node.getRoleName() == "frame":
                continue
            box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        except Exception:
            continue
        if box.x <= x < box.x + box.width and box.y <= y < box.y + box.height:
            if area is None or box.width * box.height < area:
                best, area = node, box.width * box.height
    return best


def cut_offs(nodes):
    """The cut-off texts among `nodes`, an iterable of (path, node)."""
    import pyatspi

    nodes = list(nodes)
    found = []
    for path, node in nodes:
        piece = 0
        try:
            texts = texts_of(node)
        except Exception:  # a node that went away while it was read
            continue
        for font, pixels, paragraphs in texts:
            for part, boxes in paragraphs:
                piece += 1
                shown = [b for c, b in zip(part, boxes) if not c.isspace()]
                if not any(shown):
                    continue  # not on screen at all (scrolled away, hidden)
                lines = list(_lines(part, boxes))
                needs = shaped_widths(font, pixels, [part.strip()] + [t for t, _, _ in lines])
                widest = max(right - left for _, left, right in lines)
                short = None in shown
                narrow = any(need > right - left + SLACK
                             for need, (_, left, right) in zip(needs[1:], lines))
                if short or narrow:
                    first = next(b for b in shown if b is not None)
                    control = node
                    if node.getRoleName() == "frame":
                        control = _control_at(nodes, (first[0], first[1]), node)
                    box = control.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                    found.append(CutOff(tuple(path), piece, control.getRoleName(),
                                        _named(control), part, needs[0], widest, box.width))
    return found
