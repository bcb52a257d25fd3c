#!/usr/bin/python3
"""The system's time zone changes while the program runs, from New York to Berlin, five hours
on, a few seconds before 9:00 in New York: a reminder at 11:00, whose reading the change
passes over, rings late, once, and says when it was due; one at 14:00 rings on time a few
seconds later, by Berlin's clock. The program runs with TZ unset in a mount namespace of its
own, where /etc/localtime is a file of the test's that it rewrites in place, as a change of
the system's zone does; its clock is set with libfaketime. Needs the superuser for the mount.
Screenshots are kept in the output folder."""

import os
import subprocess
import sys

import alarmkit
import harness
from harness import log

ZONES = "/usr/share/zoneinfo"
LINES = ["Совещание"]
LATE = "Должно было сработать в 11:00"
ON_TIME = ["Обеденный перерыв"]
# Binds the zone file given first over /etc/localtime, then runs the rest with TZ unset.
IN_OWN_ZONE = 'mount --bind "$1" /etc/localtime || exit 111; shift; unset TZ; exec "$@"'


def set_zone(path, zone):
    """Rewrites the zone file in place: the bind mount holds on to the file, not the name."""
    with open(os.path.join(ZONES, zone), "rb") as source:
        data = source.read()
    with open(path, "r+b" if os.path.exists(path) else "wb") as f:
        f.truncate(0)
        f.write(data)
    log(f"the system's zone is now {zone}")


def scenario(desk, args):
    unshare = harness.find_tool("unshare")
    trial = subprocess.run([unshare, "-m", "true"], capture_output=True)
    desk.check(trial.returncode == 0, "a mount namespace of its own needs the superuser: "
                                      + trial.stderr.decode(errors="replace").strip())

    zone_file = os.path.join(args.out, "localtime")
    set_zone(zone_file, "America/New_York")
    recorder = alarmkit.ShutdownRecorder(args.out)
    directory = alarmkit.program_dir(args.out, "dir", [
        alarmkit.reminder_file("11:00", "\n".join(LINES)),
        alarmkit.reminder_file("14:00", "\n".join(ON_TIME))])
    clock = alarmkit.FakeClock(args.out)
    clock.set("2024-03-20 12:59:35")  # 8:59:35 in New York, 13:59:35 in Berlin
    env = {"KLOKKAVARD_SHUTDOWN_COMMAND": f'"{recorder.script}"', **clock.env()}
    program = desk.start_program([unshare, "-m", "sh", "-c", IN_OWN_ZONE, "sh", zone_file,
                                  args.exe, "--dir", directory], name="klokkavard", env=env)
    program.faketime = True  # its shared-memory files are cleaned up with it
    desk.wait_tray_icon(program, 30, class_name="klokkavard")
    desk.stays("no message window before the change",
               lambda: not alarmkit.signal_windows(desk, program), 2)

    set_zone(zone_file, "Europe/Berlin")
    window = alarmkit.wait_signal_window(desk, program, 10)
    log(f"late message window at {clock.now()} UTC")
    alarmkit.check_message(desk, window, "late-message", LINES + [LATE])
    alarmkit.close_signal_window(desk, window)
    changed = clock.now()
    desk.check(changed < "2024-03-20 12:59:58", f"the late message was closed only at {changed} "
                                                "UTC: the machine is too busy for this test")

    window = alarmkit.wait_signal_window(desk, program, 30)
    seen = clock.now()
    log(f"message window at {seen} UTC")
    desk.check(seen >= "2024-03-20 13:00:00", f"the reminder for 14:00 in Berlin rang at {seen} UTC")
    alarmkit.check_message(desk, window, "on-time-message", ON_TIME)
    alarmkit.close_signal_window(desk, window)
    desk.stays("no further message window", lambda: not alarmkit.signal_windows(desk, program), 3)


if __name__ == "__main__":
    sys.exit(harness.run(scenario, __doc__, time_limit=60))
