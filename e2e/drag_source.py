"""A small window that offers files to drag, as a file manager does: `drag_source.py FILE...`
opens it at the display's top left corner, prints "ready X Y" (a point inside it) once it is
shown, hands the files' URIs to whoever takes the drop and ends when the drag ends."""
import os
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

SIZE = (240, 80)


def main(paths):
    uris = [GLib.filename_to_uri(os.path.abspath(p)) for p in paths]
    window = Gtk.Window(title="drag source")
    window.set_default_size(*SIZE)
    window.move(0, 0)
    area = Gtk.EventBox()
    area.add(Gtk.Label(label="\n".join(os.path.basename(p) for p in paths)))
    window.add(area)
    area.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
    area.drag_source_add_uri_targets()
    area.connect("drag-data-get", lambda _w, _c, data, _i, _t: data.set_uris(uris))
    area.connect("drag-end", lambda *_: GLib.timeout_add(300, Gtk.main_quit))

    def shown(*_):
        x, y = window.get_position()
        print(f"ready {x + SIZE[0] // 2} {y + SIZE[1] // 2}", flush=True)

    window.connect("map-event", shown)
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    Gtk.main()


if __name__ == "__main__":
    main(sys.argv[1:])
