"""What the scripts that point at the running lumora window share: xdotool's pointer and keys,
a node's box on the screen, screenshots, a drag in small steps, and where a clip on a timeline
row ends in a screenshot."""
import subprocess
import time


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True)


def extents(node):
    """The node's box on the screen: x, y, width, height."""
    import pyatspi

    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def screenshot(path):
    """The whole screen as a picture at path; nothing without a path."""
    if path:
        subprocess.run(["import", "-window", "root", path], check=True)


def drag(start, end, steps=12, pause=0.03, shot=None):
    """Press at start, move in steps to end (a picture there when asked), release."""
    (x0, y0), (x1, y1) = start, end
    xdotool("mousemove", x0, y0)
    time.sleep(0.2)
    xdotool("mousedown", 1)
    for i in range(1, steps + 1):
        xdotool("mousemove", round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps))
        time.sleep(pause)
        if shot and i == steps:
            time.sleep(0.5)
            screenshot(shot)
    time.sleep(0.3)
    xdotool("mouseup", 1)
    time.sleep(0.5)


def far_from(colour, background):
    return sum(abs(int(a) - int(b)) for a, b in zip(colour, background)) > 24


def clip_end_x(picture, y, left, right):
    """The x of the last pixel on row y, scanning leftwards from `right` until the row's
    background ends."""
    from PIL import Image

    image = Image.open(picture).convert("RGB")
    background = image.getpixel((right, y))
    for x in range(right, left, -1):
        if far_from(image.getpixel((x, y)), background):
            return x + 1
    return None


def nodes_named(role, name):
    """Every node of the lumora program with the role and name."""
    import pyatspi

    from accessibility_bus import nodes

    found = []
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "lumora":
            found += [n for n in nodes(app) if n.getRoleName() == role and n.name == name]
    return found
