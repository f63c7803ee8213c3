"""A stand-in for the desktop's file manager on the private session bus:
owns org.freedesktop.FileManager1 and writes each ShowItems call's items,
one a line, to the file given as its argument."""

import sys

from gi.repository import Gio, GLib

XML = """
<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowItems">
      <arg type="as" name="URIs" direction="in"/>
      <arg type="s" name="StartupId" direction="in"/>
    </method>
    <method name="ShowFolders">
      <arg type="as" name="URIs" direction="in"/>
      <arg type="s" name="StartupId" direction="in"/>
    </method>
  </interface>
</node>
"""


def main():
    log_path = sys.argv[1]
    node = Gio.DBusNodeInfo.new_for_xml(XML)

    def call(connection, sender, path, interface, method, params, invocation):
        with open(log_path, "a") as log:
            for uri in params.unpack()[0]:
                log.write("%s %s\n" % (method, uri))
        invocation.return_value(None)

    def bus_acquired(connection, name):
        connection.register_object("/org/freedesktop/FileManager1", node.interfaces[0], call, None, None)

    def name_acquired(connection, name):
        # The log file appears once the name is ours.
        with open(log_path, "a"):
            pass

    Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.FileManager1", Gio.BusNameOwnerFlags.NONE,
                     bus_acquired, name_acquired, None)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
