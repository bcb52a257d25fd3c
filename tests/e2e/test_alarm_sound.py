#!/usr/bin/python3
"""A reminder with a sound plays it without a sound card: a sound server of the test's own
with a null sink takes the program's output, and a recording of the sink's monitor must hold
the tone while the message window is open and fall silent once "Ok" has closed it. The sound
file is a generated 440 Hz wave with Cyrillic letters in its name, as a Russian user would
have it. The player is a module of its own that the program loads for its first sound: a copy of
the program without the module still shows its messages (a window each) and says once on standard error that
sounds are unavailable. Screenshots are kept in the output folder."""

import os
import shutil
import sys

import alarmkit
import harness
from harness import log
from soundkit import RECORD_RATE, Recording, SoundServer, write_tone

LOUD = 2000  # the tone's peaks are 12000; silence is 0
LINES = ["Выключить чайник"]


def media_libraries(pid):
    """The media plug-ins a process has loaded (Qt's backend, GStreamer's elements), for the
    log: a missing decoder or sink package shows here."""
    names = set()
    with open(f"/proc/{pid}/maps") as f:
        for line in f:
            path = line.split()[-1]
            if "/gstreamer-1.0/" in path or "/plugins/multimedia/" in path:
                names.add(os.path.basename(path))
    return sorted(names)


def scenario(desk, args):
    server = SoundServer(desk, args.out)
    recording = Recording(desk, server, os.path.join(args.out, "sink-monitor.raw"))
    desk.wait_until("the recording", lambda: recording.count() >= RECORD_RATE // 4, 10,
                    program=recording.program)
    desk.check(recording.peak() < LOUD, "the null sink is not silent before the program starts")

    sound = os.path.join(args.out, "сигнал.wav")
    write_tone(sound)
    recorder = alarmkit.ShutdownRecorder(args.out)
    directory = alarmkit.program_dir(args.out, "dir", [
        alarmkit.reminder_file("run", "\n".join(LINES), sound=sound)])
    start = recording.count()
    program = alarmkit.start_klokkavard(desk, args.exe, directory, recorder, env=server.env)
    window = alarmkit.wait_signal_window(desk, program, 20)
    desk.screenshot("desktop-message")

    streams = desk.wait_until("a playing stream of the program on the sound server",
                              lambda: [s for s in server.sink_inputs(program.pid) if not s[1]],
                              10, program=program)
    log(f"sink inputs of the program: {streams}; media libraries loaded: "
        + ", ".join(media_libraries(program.pid)))
    desk.wait_until("the tone in the sink's monitor", lambda: recording.peak(start) >= LOUD, 10,
                    program=program)
    log(f"peak {recording.peak(start)} in the monitor since the start")
    desk.stays("the tone", lambda: recording.peak(max(start, recording.count() - 800)) >= LOUD,
               1, interval=0.2)

    alarmkit.close_signal_window(desk, window)
    closed = recording.count()
    desk.wait_until("the program's stream to stop",
                    lambda: all(corked for _, corked in server.sink_inputs(program.pid)), 5)
    # Half a second of silence after the close, beyond what was buffered when it closed.
    desk.wait_until("silence in the sink's monitor", lambda: (
        recording.count() - closed > RECORD_RATE and
        recording.peak(recording.count() - RECORD_RATE // 2) < LOUD), 5)
    desk.check(program.running(), "the program ended when its message window was closed")
    program.end()

    # The program alone, without its sound module: two sounds, one word about it.
    lone = os.path.join(args.out, "lone")
    os.makedirs(lone)
    shutil.copy2(args.exe, lone)
    directory = alarmkit.program_dir(args.out, "lone-dir", [
        alarmkit.reminder_file("run", "Первое", sound=sound),
        alarmkit.reminder_file("run", "Второе", sound=sound)])
    program = alarmkit.start_klokkavard(desk, os.path.join(lone, os.path.basename(args.exe)),
                                        directory, recorder, name="lone", env=server.env)
    # A window each; the later one stands in front, a title strip lower.
    windows = desk.wait_until("two message windows", lambda: (
        lambda found: found if len(found) == 2 else None)(alarmkit.signal_windows(desk, program)),
        20, program=program)
    front = max(windows, key=lambda w: desk.geometry(w)[:2])
    alarmkit.check_message(desk, front, "lone-message", ["Второе"])
    desk.check(program.running(), "the program without its sound module ended")
    said = [line for line in program.log_tail(100).splitlines()
            if "sounds are unavailable" in line]
    log(f"the program without its sound module said: {said}")
    desk.check(len(said) == 1, f"the program said {len(said)} times that sounds are unavailable")
    desk.check(not server.sink_inputs(program.pid), "the program without a sound module played")


if __name__ == "__main__":
    sys.exit(harness.run(scenario, __doc__, time_limit=60))
