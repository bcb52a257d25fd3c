#!/usr/bin/python3
"""A reminder at 9:00 that would minimise every window and shut the computer down, and a
computer asleep over its minute: the program's wall clock goes from before 9:00 to two hours
later at once, as after a suspend, while its monotonic clock runs on as it does. The reminder
fires once, late: its message window says when it was due, the other program's window stays
as it was, no countdown comes and the shutdown recorder is never started. Screenshots are kept
in the output folder."""

import sys

import alarmkit
import harness
from harness import log
from windowkit import minimised, window_state

DAY = "2024-03-14"
LINES = ["Утренняя зарядка"]
LATE = "Должно было сработать в 9:00"


def scenario(desk, args):
    other = desk.start_program([harness.find_tool("xmessage"), "-name", "other", "-title",
                                "other", "A window of another program"], name="xmessage")
    other_window = desk.wait_window("other", 10, program=other)

    recorder = alarmkit.ShutdownRecorder(args.out)
    directory = alarmkit.program_dir(args.out, "dir", [
        alarmkit.reminder_file("9:00", "\n".join(LINES), hide_win=True, off_comp=True)])
    clock = alarmkit.FakeClock(args.out)
    clock.set(f"{DAY} 08:58:30")
    program = alarmkit.start_klokkavard(desk, args.exe, directory, recorder, env=clock.env())
    program.faketime = True  # its shared-memory files are cleaned up with it
    desk.wait_tray_icon(program, 30)
    # Ticking a while: what falls due before the first tick is not caught up.
    desk.stays("no message window before 9:00",
               lambda: not alarmkit.signal_windows(desk, program), 2)
    asleep = clock.now()
    desk.check(asleep < f"{DAY} 09:00:00", f"the program was up only at {asleep}, after 9:00: "
                                           "the machine is too busy for this test")

    clock.set(f"{DAY} 10:59:00")  # two hours on, over the reminder's minute
    window = alarmkit.wait_signal_window(desk, program, 10)
    log(f"late message window at {clock.now()}")
    desk.screenshot("desktop-late")
    alarmkit.check_message(desk, window, "late-message", LINES + [LATE])

    def calm():
        return (not desk.windows_named(alarmkit.OFF_TITLE, program.pid)
                and not minimised(window_state(desk, other_window)))

    desk.stays("no countdown and the other window as it was", calm, 2)
    alarmkit.close_signal_window(desk, window)
    desk.stays("no second message window", lambda: not alarmkit.signal_windows(desk, program), 3)
    desk.check(recorder.starts() == 0, "a late reminder started the shutdown")
    desk.check(program.running(), "the program ended")


if __name__ == "__main__":
    sys.exit(harness.run(scenario, __doc__, time_limit=60))
