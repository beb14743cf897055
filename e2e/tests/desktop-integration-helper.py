"""Desktop stand-ins for the desktop-integration tests (Debian's python3-gi).

  watcher              own org.kde.StatusNotifierWatcher like a tray host;
                       prints "item <bus-name> <object-path>" per registration
  menu <bus> <path>    prints the item's D-Bus menu as JSON [{id, label, type}]
  click <bus> <path> <label>   activates the menu item with that label
  grab <keysym> <mask> holds a passive key grab on the root window (another
                       X client keeping the shortcut); prints "grabbed"
"""
import ctypes
import json
import signal
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

WATCHER_XML = """
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>
"""


def watcher():
    items = []
    info = Gio.DBusNodeInfo.new_for_xml(WATCHER_XML).interfaces[0]
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)

    def on_call(connection, sender, path, interface, method, params, invocation):
        if method == "RegisterStatusNotifierItem":
            (service,) = params.unpack()
            name, item_path = (sender, service) if service.startswith("/") else (service, "/StatusNotifierItem")
            items.append(f"{name}{item_path}")
            connection.emit_signal(None, path, interface, "StatusNotifierItemRegistered",
                                   GLib.Variant("(s)", (items[-1],)))
            print(f"item {name} {item_path}", flush=True)
        invocation.return_value(None)

    def on_property(connection, sender, path, interface, name):
        return {
            "RegisteredStatusNotifierItems": GLib.Variant("as", items),
            "IsStatusNotifierHostRegistered": GLib.Variant("b", True),
            "ProtocolVersion": GLib.Variant("i", 0),
        }[name]

    bus.register_object("/StatusNotifierWatcher", info, on_call, on_property, None)

    def on_name(connection, name):
        print("watching", flush=True)

    Gio.bus_own_name_on_connection(bus, "org.kde.StatusNotifierWatcher", Gio.BusNameOwnerFlags.NONE, on_name, None)
    GLib.MainLoop().run()


def menu_layout(bus_name, item_path):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    menu_path = bus.call_sync(bus_name, item_path, "org.freedesktop.DBus.Properties", "Get",
                              GLib.Variant("(ss)", ("org.kde.StatusNotifierItem", "Menu")),
                              GLib.VariantType("(v)"), Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
    reply = bus.call_sync(bus_name, menu_path, "com.canonical.dbusmenu", "GetLayout",
                          GLib.Variant("(iias)", (0, -1, ["label", "type"])),
                          None, Gio.DBusCallFlags.NONE, 5000, None).unpack()
    _, (_, _, children) = reply
    entries = []
    for child_id, props, _ in children:
        entries.append({"id": child_id, "label": props.get("label", ""), "type": props.get("type", "standard")})
    return bus, menu_path, entries


def menu(bus_name, item_path):
    print(json.dumps(menu_layout(bus_name, item_path)[2]), flush=True)


def click(bus_name, item_path, label):
    bus, menu_path, entries = menu_layout(bus_name, item_path)
    target = next(entry["id"] for entry in entries if entry["label"] == label)
    bus.call_sync(bus_name, menu_path, "com.canonical.dbusmenu", "Event",
                  GLib.Variant("(isvu)", (target, "clicked", GLib.Variant("i", 0), 0)),
                  None, Gio.DBusCallFlags.NONE, 5000, None)
    print("clicked", flush=True)


def grab(keysym_name, mask):
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XStringToKeysym.restype = ctypes.c_ulong
    x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
    x11.XKeysymToKeycode.restype = ctypes.c_ubyte
    x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XGrabKey.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int,
                             ctypes.c_int, ctypes.c_int]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    display = x11.XOpenDisplay(None)
    keycode = x11.XKeysymToKeycode(display, x11.XStringToKeysym(keysym_name.encode()))
    x11.XGrabKey(display, keycode, int(mask), x11.XDefaultRootWindow(display), 0, 1, 1)
    x11.XSync(display, 0)
    print("grabbed", flush=True)
    signal.pause()


if __name__ == "__main__":
    command, *args = sys.argv[1:]
    {"watcher": watcher, "menu": menu, "click": click, "grab": grab}[command](*args)
