#!/usr/bin/python3
"""The real program as a screen reader meets it, from outside its process.

Usage: atspi_check.py PROGRAM

Runs itself inside a private D-Bus session (dbus-run-session), where the
accessibility bus is started on demand and ends with the session, starts PROGRAM on the X server in
$DISPLAY, lists the main window's accessible tree over AT-SPI, presses the
Start button through its accessible action and waits for the stage label to
read the first stage, with the change announced as an event.

Debian's python3-pyatspi lives in the system interpreter's packages, hence
/usr/bin/python3 above.
"""

import os
import subprocess
import sys
import time

SESSION_MARK = "VIZMORA_ATSPI_SESSION"
WAIT_SECONDS = 30

MAIN_TITLE = "Vizmora Simulator"
START = "Start Simulation"
FIRST_STAGE = "Vizmora Time=5 minutes."


def in_private_session(program):
    env = dict(os.environ, **{SESSION_MARK: os.environ["DISPLAY"]})
    # Without a display the accessibility bus started in the session does not
    # advertise itself on the X server, which other tests share; the program
    # gets the display back.
    del env["DISPLAY"]
    env.pop("AT_SPI_BUS_ADDRESS", None)
    command = ["dbus-run-session", "--", sys.executable, os.path.abspath(__file__), program]
    try:
        return subprocess.run(command, env=env, timeout=4 * WAIT_SECONDS).returncode
    except subprocess.TimeoutExpired:
        print("the check did not finish in time")
        return 1


def accessibility_bus():
    """The address of the session's accessibility bus, started on demand."""
    from gi.repository import Gio, GLib

    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                              None, GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE,
                              WAIT_SECONDS * 1000, None)
    return reply.unpack()[0]


def wait_for(what, probe, pump):
    """Polls probe() until it gives a value, pumping events between tries."""
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        value = probe()
        if value:
            return value
        pump(0.1)
    raise AssertionError(f"timed out waiting for {what}")


def walk(node, depth=0):
    """Every accessible below node with its depth, node first."""
    yield node, depth
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def check(program, display):
    # The bus of this session, whatever an X server may advertise.
    os.environ["AT_SPI_BUS_ADDRESS"] = accessibility_bus()
    import pyatspi
    from gi.repository import GLib

    context = GLib.MainContext.default()

    def pump(seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if not context.iteration(False):
                time.sleep(0.01)

    announced = []

    def on_name_change(event):
        try:
            if event.source.getRole() == pyatspi.ROLE_LABEL:
                announced.append(event.source.name)
        except Exception:  # the source may be gone already
            pass

    pyatspi.Registry.registerEventListener(on_name_change,
                                           "object:property-change:accessible-name")

    env = dict(os.environ, DISPLAY=display, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               QT_QPA_PLATFORM="xcb")
    del env[SESSION_MARK]
    # Qt 6.4 misses the bus it is given this way; it asks the session for it.
    del env["AT_SPI_BUS_ADDRESS"]
    process = subprocess.Popen([program], env=env)
    try:
        def find_window():
            if process.poll() is not None:
                raise AssertionError(f"the program ended with {process.returncode}")
            desktop = pyatspi.Registry.getDesktop(0)
            for app in desktop:
                if app is None:
                    continue
                try:
                    if app.get_process_id() != process.pid:
                        continue
                except Exception:
                    continue
                for window in app:
                    if window is not None and window.name == MAIN_TITLE:
                        return window
            return None

        window = wait_for("the main window on the accessibility bus", find_window, pump)

        print("The main window as assistive tools see it:")
        for node, depth in walk(window):
            description = f" ({node.description})" if node.description else ""
            print(f"{'  ' * depth}{node.getRoleName()}: {node.name!r}{description}")

        buttons = [node for node, _ in walk(window)
                   if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == START]
        assert len(buttons) == 1, f"expected one button named {START!r}, found {len(buttons)}"
        start = buttons[0]
        action = start.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        print(f"actions of {START!r}: {names}")
        assert "Press" in names, f"{START!r} offers no Press action"
        action.doAction(names.index("Press"))

        def stage_label():
            window.clearCache()
            for node, _ in walk(window):
                if node.getRole() == pyatspi.ROLE_LABEL and node.name == FIRST_STAGE:
                    return node
            return None

        wait_for(f"a label reading {FIRST_STAGE!r}", stage_label, pump)
        wait_for("the stage change to be announced", lambda: FIRST_STAGE in announced, pump)

        def sensitive(name):
            for node, _ in walk(window):
                if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == name:
                    return node.getState().contains(pyatspi.STATE_SENSITIVE)
            raise AssertionError(f"no button named {name!r}")

        window.clearCache()
        assert not sensitive(START), "Start is still enabled after the press"
        assert sensitive("Increase Aura"), "Increase Aura is not enabled after Start"
        print(f"pressed {START!r}: the stage reads {FIRST_STAGE!r}")
        return 0
    finally:
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    display = os.environ.get(SESSION_MARK)
    if not display:
        if not os.environ.get("DISPLAY"):
            print("no X server (DISPLAY is not set)")
            return 1
        return in_private_session(sys.argv[1])
    try:
        return check(sys.argv[1], display)
    except AssertionError as failure:
        print(f"FAIL: {failure}")
        return 1


if __name__ == "__main__":
    sys.exit(main())
