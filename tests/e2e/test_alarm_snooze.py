#!/usr/bin/python3
"""A reminder that minimises every window, with a sound, rings; "Отложить" with its 10 minutes
closes the message and stops the sound. The program's wall clock is then set 10 minutes on
(faketime): the message shows again, and its sound plays again in a sound server's null sink,
while another program's window, opened after the first ring, is not minimised. With
KLOKKAVARD_SCREENSHOT_DIR set, the message window offering the snooze is copied there as
alarm-snooze.png. Screenshots are kept in the output folder."""

import calendar
import os
import shutil
import sys
import time

import alarmkit
import harness
from harness import log
from soundkit import RECORD_RATE, Recording, SoundServer, write_tone
from windowkit import minimised, window_state

LOUD = 2000  # the tone's peaks are 12000; silence is 0
LINES = ["Проветрить комнату"]
SNOOZE = alarmkit.centre(240, 5460, 1155, 375)  # cmdSnooze, with "10 мин" beside it


def later(moment, seconds):
    """A 'YYYY-MM-DD hh:mm:ss' moment (UTC) some seconds on."""
    at = calendar.timegm(time.strptime(moment, "%Y-%m-%d %H:%M:%S")) + seconds
    return time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime(at))


def scenario(desk, args):
    server = SoundServer(desk, args.out)
    recording = Recording(desk, server, os.path.join(args.out, "sink-monitor.raw"))
    desk.wait_until("the recording", lambda: recording.count() >= RECORD_RATE // 4, 10,
                    program=recording.program)
    sound = os.path.join(args.out, "сигнал.wav")
    write_tone(sound)
    recorder = alarmkit.ShutdownRecorder(args.out)
    directory = alarmkit.program_dir(args.out, "dir", [
        alarmkit.reminder_file("run", "\n".join(LINES), sound=sound, hide_win=True)])
    clock = alarmkit.FakeClock(args.out)
    clock.set("2024-03-14 09:00:00")
    env = dict(clock.env())
    env.update(server.env)
    start = recording.count()
    program = alarmkit.start_klokkavard(desk, args.exe, directory, recorder, env=env)
    program.faketime = True  # its shared-memory files are cleaned up with it

    window = alarmkit.wait_signal_window(desk, program, 20)
    desk.wait_until("the tone", lambda: recording.peak(start) >= LOUD, 10, program=program)
    # The button's small words are no sure read for OCR: the click at its place below, which
    # no other control could answer with a second ring, shows it is there.
    shot = alarmkit.check_message(desk, window, "snooze-offered", LINES)
    target = os.environ.get("KLOKKAVARD_SCREENSHOT_DIR")
    if target:
        shutil.copyfile(shot, os.path.join(target, "alarm-snooze.png"))
        log(f"alarm-snooze.png -> {target}")

    desk.click(window, *SNOOZE)
    snoozed_at = clock.now()
    desk.wait_window_gone(window, 5)
    closed = recording.count()
    desk.wait_until("silence after the snooze", lambda: (
        recording.count() - closed > RECORD_RATE and
        recording.peak(recording.count() - RECORD_RATE // 2) < LOUD), 5)
    state_file = os.path.join(directory, "msg", ".klokkavard-state")
    desk.check(os.path.isfile(state_file), "no state file after the snooze")

    other = desk.start_program([harness.find_tool("xmessage"), "-name", "other", "-title",
                                "other", "A window of another program"], name="xmessage")
    other_window = desk.wait_window("other", 10, program=other)
    desk.wait_until("the other window shown",
                    lambda: window_state(desk, other_window)[0] == "Normal", 5)
    desk.stays("nothing before the snooze is over",
               lambda: not alarmkit.signal_windows(desk, program), 1)

    clock.set(later(snoozed_at, 10 * 60 + 2))
    again = recording.count()
    window = alarmkit.wait_signal_window(desk, program, 10)
    log(f"the message again at {clock.now()}")
    alarmkit.check_message(desk, window, "snoozed-message", LINES)
    desk.wait_until("the tone again", lambda: recording.peak(again) >= LOUD, 10,
                    program=program)
    desk.stays("the other window as it was",
               lambda: not minimised(window_state(desk, other_window)), 1)
    desk.screenshot("desktop-snoozed")
    alarmkit.close_signal_window(desk, window)
    desk.check(recorder.starts() == 0, "a shutdown was requested")
    desk.check(program.running(), "the program ended")


if __name__ == "__main__":
    sys.exit(harness.run(scenario, __doc__, time_limit=40))
