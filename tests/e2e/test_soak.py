#!/usr/bin/python3
"""Hours of reminders at high speed, every firing watched from outside. A few hundred seeded
random reminders of every date rule and every time rule, some switched off, all with a message
and nothing else, run in a program whose clock goes SPEED times as fast as the real one (wall
and monotonic alike, so its 500 ms tick keeps its pace in the fake time). The default span is
3 hours in Asia/Gaza from Friday 27 March 2026 23:15: it crosses midnight from a working day
into the weekend and, at 02:00 on Saturday, the clocks going forward an hour (a zone whose
clocks change right after a working day ends). KLOKKAVARD_SOAK_START="2026-10-23 23:45" with
KLOKKAVARD_SOAK_HOURS=3.5 crosses the hour the clocks repeat there in autumn instead.

Each firing posts a desktop notification with the reminder's own text ("soak-17") to the
notification stand-in on a private session bus; the stand-in stamps each with its real arrival
time, which the program's fake clock turns into fake time. An oracle of its own, from the rules
as the program's README states them, lists each reminder's due minutes in the span: each must
arrive once, within a few seconds of its minute; nothing else may arrive; "run" reminders once
at the start when their date rule holds that day; switched-off reminders never. Each
notification's "Ok" is pressed a little later, which closes its message window.

Environment: KLOKKAVARD_SOAK_SEED (a number, or "random"), KLOKKAVARD_SOAK_REMINDERS,
KLOKKAVARD_SOAK_HOURS, KLOKKAVARD_SOAK_SPEED, KLOKKAVARD_SOAK_TZ and KLOKKAVARD_SOAK_START
(local "YYYY-MM-DD hh:mm" in that zone). A longer run needs a larger --time-limit."""

import collections
import datetime
import json
import os
import random
import sys
import time
import zoneinfo

import alarmkit
import dbusdesk
import harness
from harness import log

SEED = os.environ.get("KLOKKAVARD_SOAK_SEED", "1")
COUNT = int(os.environ.get("KLOKKAVARD_SOAK_REMINDERS", "300"))
HOURS = float(os.environ.get("KLOKKAVARD_SOAK_HOURS", "3"))
SPEED = float(os.environ.get("KLOKKAVARD_SOAK_SPEED", "60"))
ZONE = os.environ.get("KLOKKAVARD_SOAK_TZ", "Asia/Gaza")
START = os.environ.get("KLOKKAVARD_SOAK_START", "2026-03-27 23:15")

# A firing counts as on time from EARLY before its minute to LATE after it, in fake seconds: the
# tick, and how well the program's fake clock is known from outside (the program itself takes a
# tick more than 5 s late for a clock that jumped)...
EARLY, LATE = 1.5, 5.0
# ...plus what a busy machine adds in real seconds, which the fast clock multiplies: waking the
# program, the bus, and the stand-in stamping the notification...
DELAY = 0.15
# ...and, as reminders due in one minute fire one after the other, each showing its window and
# posting its notification, this many real seconds for each other reminder due with it.
PER_FIRING = 0.02
# What fires at the start comes by this many fake seconds after the program is ready.
START_SLACK = 30.0
# Fake seconds after its arrival that a notification's "Ok" is pressed: well clear of the
# minute's other firings.
OK_AFTER = 20.0
# Time for start-up and the end, in real seconds, beside the span itself.
OVERHEAD = 40

NOTIFICATIONS = "org.freedesktop.Notifications"
DATE_KINDS = ("date", "day&month", "only_day", "always", "workingdays", "weekend")
TIME_KINDS = ("time", "only_hour", "only_min", "run")
TIME_WEIGHTS = (35, 15, 35, 15)


# --------------------------------------------------------------------------------------------
# The span: every real minute in it with the wall time it shows


class Span:
    def __init__(self, zone, start_wall, hours):
        self.zone = zone
        naive = datetime.datetime.strptime(start_wall, "%Y-%m-%d %H:%M")
        self.start = naive.replace(tzinfo=zone).timestamp()
        self.end = self.start + hours * 3600
        # (epoch second at the start of a real minute, its local wall time without zone)
        self.minutes = []
        # Past the end too: what falls due while the watching ends may come.
        at = self.start - self.start % 60
        while at < self.end + 300:
            self.minutes.append((at, self.wall(at)))
            at += 60
        self.dates = sorted({wall.date() for _, wall in self.minutes})

    def wall(self, epoch):
        return datetime.datetime.fromtimestamp(epoch, self.zone).replace(tzinfo=None)

    def show(self, epoch):
        moment = datetime.datetime.fromtimestamp(epoch, self.zone)
        return moment.strftime("%a %d.%m %H:%M:%S %Z")

    def gaps(self):
        """(epoch of the first minute after the gap, wall times skipped) for each forward
        change of the clocks in the span."""
        found = []
        for (_, before), (at, after) in zip(self.minutes, self.minutes[1:]):
            if after - before > datetime.timedelta(minutes=1):
                skipped, wall = [], before + datetime.timedelta(minutes=1)
                while wall < after:
                    skipped.append(wall)
                    wall += datetime.timedelta(minutes=1)
                found.append((at, skipped))
        return found

    def repeats(self):
        return any(after <= before for (_, before), (_, after)
                   in zip(self.minutes, self.minutes[1:]))

    def due_at(self, wall, every_pass):
        """The real minutes at which a wall time is due: where the wall clock shows it (the
        first time only, unless every_pass), or, in a gap, the first minute after the gap."""
        found = [at for at, shown in self.minutes if shown == wall]
        if found:
            return found if every_pass else found[:1]
        for (_, before), (at, after) in zip(self.minutes, self.minutes[1:]):
            if before < wall < after:
                return [at]
        return []


# --------------------------------------------------------------------------------------------
# The reminders and the oracle


def date_text(day):
    return day.strftime("%d.%m.%Y")


class Reminder:
    def __init__(self, number, date_kind, date_value, time_kind, time_value, enabled):
        self.text = f"soak-{number}"
        self.date_kind, self.date_value = date_kind, date_value
        self.time_kind, self.time_value = time_kind, time_value
        self.enabled = enabled

    def file(self):
        date_rule = self.date_value if self.date_kind == "date" else self.date_kind
        date_value = self.date_value if self.date_kind in ("day&month", "only_day") else None
        time_rule = self.time_value if self.time_kind == "time" else self.time_kind
        time_value = self.time_value if self.time_kind in ("only_hour", "only_min") else None
        return alarmkit.reminder_file(time_rule, self.text, date_rule=date_rule,
                                      date_value=date_value, time_value=time_value,
                                      enabled=self.enabled)

    def rule(self):
        """The rules as the file has them, for a report: "weekend, only_min 05"."""
        date = " ".join(part for part in (self.date_kind, self.date_value) if part)
        if self.date_kind == "date":
            date = self.date_value
        time_rule = " ".join(part for part in (self.time_kind, self.time_value) if part)
        if self.time_kind == "time":
            time_rule = self.time_value
        return f"{date}, {time_rule}" + ("" if self.enabled else ", switched off")

    def date_holds(self, day):
        kind, value = self.date_kind, self.date_value
        return {"date": lambda: value == date_text(day),
                "day&month": lambda: value == day.strftime("%d.%m"),
                "only_day": lambda: value == day.strftime("%d"),
                "always": lambda: True,
                "workingdays": lambda: day.weekday() < 5,
                "weekend": lambda: day.weekday() >= 5}[kind]()

    def due(self, span):
        """The epoch seconds of the minutes at which the tick fires it, in order."""
        if not self.enabled or self.time_kind == "run":
            return []
        if self.time_kind == "only_min":
            return [at for at, wall in span.minutes
                    if wall.minute == int(self.time_value) and self.date_holds(wall.date())]
        if self.time_kind == "only_hour":
            hour, minute, every_pass = int(self.time_value), 0, True
        else:
            hour, minute = (int(part) for part in self.time_value.split(":"))
            every_pass = False
        found = []
        for day in span.dates:
            if self.date_holds(day):
                wall = datetime.datetime.combine(day, datetime.time(hour, minute))
                found += span.due_at(wall, every_pass)
        return sorted(found)

    def fires_at_start(self, span):
        """Whether it fires as the program starts: a "run" reminder on a day its date rule
        holds, and a whole-hour one whose hour is under way then (at its first tick)."""
        if not self.enabled:
            return False
        start = span.wall(span.start)
        if self.time_kind == "only_hour":
            return (int(self.time_value) == start.hour and start.minute != 0
                    and self.date_holds(start.date()))
        return self.time_kind == "run" and self.date_holds(start.date())


def make_reminders(rng, span, count):
    walls = [wall for _, wall in span.minutes]
    hours = sorted({wall.hour for wall in walls})
    skipped = [wall for _, gap in span.gaps() for wall in gap]
    hours = sorted(set(hours) | {wall.hour for wall in skipped})

    def some_day():
        # Mostly a day of the span, now and then another one.
        if rng.random() < 0.8:
            return rng.choice(span.dates)
        return rng.choice(span.dates) + datetime.timedelta(days=rng.choice((-1, 1, 2, 365)))

    reminders = []
    for number in range(count):
        date_kind = rng.choice(DATE_KINDS)
        day = some_day()
        date_value = {"date": date_text(day), "day&month": day.strftime("%d.%m"),
                      "only_day": day.strftime("%d")}.get(date_kind)
        time_kind = rng.choices(TIME_KINDS, TIME_WEIGHTS)[0]
        time_value = None
        if time_kind == "time":
            roll = rng.random()
            if roll < 0.1 and skipped:
                wall = rng.choice(skipped)
            elif roll < 0.9:
                wall = rng.choice(walls)
            else:
                wall = datetime.datetime(2000, 1, 1, rng.randrange(24), rng.randrange(60))
            time_value = f"{wall.hour}:{wall.minute:02d}"
        elif time_kind == "only_hour":
            time_value = str(rng.choice(hours) if rng.random() < 0.85 else rng.randrange(24))
        elif time_kind == "only_min":
            time_value = f"{rng.randrange(60):02d}"
        reminders.append(Reminder(number, date_kind, date_value, time_kind, time_value,
                                  enabled=rng.random() < 0.9))
    return reminders


# --------------------------------------------------------------------------------------------
# The program's fake clock, seen from outside


class FastClock:
    """FAKETIME "@start xSPEED": the fake clock starts at `start` when libfaketime starts in
    the program and then runs SPEED times as fast. That moment, in real time, is when
    libfaketime made its shared-memory file, which it does as it starts."""

    def __init__(self, start, speed):
        self.start, self.speed = start, speed
        self.anchor = None

    def env(self):
        # The start as seconds since the epoch, whatever the program's zone; the monotonic
        # clock is faked too (only "1" would leave it), so the program's timers keep pace.
        return {"LD_PRELOAD": harness.find_libfaketime(), "FAKETIME_FMT": "%s",
                "FAKETIME": f"@{self.start:.0f} x{self.speed:g}",
                "FAKETIME_DONT_FAKE_MONOTONIC": "0"}

    def find_anchor(self, program):
        path = harness.faketime_files(program.pid)[0]
        self.anchor = os.stat(path).st_mtime_ns / 1e9

    def fake(self, real):
        return self.start + (real - self.anchor) * self.speed

    def now(self):
        return self.fake(time.time())


# --------------------------------------------------------------------------------------------
# Comparing


def allowance(due_with):
    """Fake seconds a firing may come after its minute, with due_with reminders due then."""
    return LATE + (DELAY + (due_with - 1) * PER_FIRING) * SPEED


def compare(reminders, span, seen, ready, until):
    """Per reminder, what was wrong. seen: text -> [fake arrival]. Minutes before the program
    was ready, or too near the end of watching, may have fired once or not at all. Returns the
    problems, the occurrences missing (reminder, due or None for the start, how many were due
    with it), the count of occurrences that had to come, how late those that came were, how
    many of them beyond their allowance, and the texts seen that belong to no reminder."""
    problems, missing, required, lateness, late = {}, [], 0, [], 0
    minute_load = collections.Counter()
    for r in reminders:
        for at in r.due(span):
            minute_load[at] += 1
    at_start = sum(r.fires_at_start(span) for r in reminders)
    for r in reminders:
        arrivals = sorted(seen.pop(r.text, []))
        left, wrong = list(arrivals), []
        if r.fires_at_start(span):
            required += 1
            if left and left[0] <= ready + START_SLACK:
                left.pop(0)
            else:
                missing.append((r, None, at_start))
                wrong.append(f"missing at the start ({at_start} due then)")
        for at in r.due(span):
            optional = at < ready or at + 60 > until
            required += not optional
            # Within its minute it is this occurrence's, early or late; one due before the
            # program was ready may also come as the first tick catches it up.
            until_match = max(at + 60, ready + START_SLACK) if at < ready else at + 60
            match = next((a for a in left if at - EARLY <= a < until_match), None)
            if match is not None:
                left.remove(match)
                if not optional:
                    lateness.append(match - at)
                    allowed = allowance(minute_load[at])
                    if match - at > allowed:
                        late += 1
                        wrong.append(f"late: seen {span.show(match)}, {minute_load[at]} due "
                                     f"then, {allowed:.1f} s allowed")
            elif not optional:
                missing.append((r, at, minute_load[at]))
                wrong.append(f"missing at {span.show(at)} ({minute_load[at]} due then)")
        for a in left:
            wrong.append(f"extra or off time: seen {span.show(a)}")
        if wrong:
            problems[r] = (wrong, arrivals)
    return problems, missing, required, lateness, late, seen


def report(problems, span, missing, stray):
    lines = []
    for r, (wrong, arrivals) in problems.items():
        due = ", ".join(span.show(at) for at in r.due(span)) or (
            "at start" if r.fires_at_start(span) else "never")
        seen = ", ".join(span.show(a) for a in arrivals) or "nothing"
        lines.append(f"{r.text} [{r.rule()}]\n    due:  {due}\n    seen: {seen}\n    "
                     + "; ".join(wrong))
    for text, arrivals in stray.items():
        lines.append(f"{text!r}: no such reminder, seen {len(arrivals)} time(s)")
    if missing:
        loads = collections.Counter(load for _, _, load in missing)
        lines.append("missing occurrences by how many reminders were due with them: "
                     + ", ".join(f"{n} with {load} due" for load, n in sorted(loads.items())))
    return "\n".join(lines)


# --------------------------------------------------------------------------------------------


def scenario(desk, args):
    # Each process of its own start: the program must not join another's fake clock.
    os.environ.pop("FAKETIME_SHARED", None)
    seed = SEED if SEED != "random" else str(random.SystemRandom().randrange(1 << 30))
    zone = zoneinfo.ZoneInfo(ZONE)
    span = Span(zone, START, HOURS)
    log(f"seed {seed} (KLOKKAVARD_SOAK_SEED={seed} runs it again), {COUNT} reminders, "
        f"{HOURS:g} h from {span.show(span.start)} to {span.show(span.end)} in {ZONE}, "
        f"clock {SPEED:g} times as fast")
    crossings = [f"midnight into {d:%A %d.%m}" for d in span.dates[1:]]
    crossings += [f"clocks forward at {span.show(at)}" for at, _ in span.gaps()]
    crossings += ["an hour repeated"] if span.repeats() else []
    log("the span crosses: " + (", ".join(crossings) or "nothing"))
    desk.check(span.gaps() or span.repeats(), f"the span crosses no change of the clocks in "
               f"{ZONE}: set KLOKKAVARD_SOAK_START to one before a change")
    needed = HOURS * 3600 / SPEED + OVERHEAD
    desk.check(needed < args.time_limit, f"{needed:.0f} s needed, the limit is "
               f"{args.time_limit:g} s: lower KLOKKAVARD_SOAK_HOURS or give --time-limit")

    reminders = make_reminders(random.Random(seed), span, COUNT)
    kinds = collections.Counter((r.date_kind, r.time_kind) for r in reminders)
    log(f"{sum(not r.enabled for r in reminders)} switched off; rules: "
        + ", ".join(f"{d}/{t} {n}" for (d, t), n in sorted(kinds.items())))
    due = sum(len(r.due(span)) for r in reminders) + sum(
        r.fires_at_start(span) for r in reminders)
    log(f"{due} occurrences due in the span")

    bus = dbusdesk.SessionBus(desk)
    bus.start("notifications")
    recorder = alarmkit.ShutdownRecorder(args.out)
    directory = alarmkit.program_dir(args.out, "dir", [r.file() for r in reminders])
    clock = FastClock(span.start, SPEED)
    program = alarmkit.start_klokkavard(desk, args.exe, directory, recorder,
                                        env=dict(bus.env(), TZ=ZONE, **clock.env()))
    program.faketime = True  # its shared-memory files are cleaned up with it
    desk.wait_until("libfaketime in the program", lambda: os.path.exists(
        harness.faketime_files(program.pid)[0]), 10, interval=0.01, program=program)
    clock.find_anchor(program)
    desk.wait_tray_icon(program, 20)
    # The icon comes before the reminders are loaded; the start-up pass has run once its first
    # notification is there.
    if any(r.fires_at_start(span) for r in reminders):
        first = desk.wait_until("the start-up notifications", lambda: bus.events(
            "notifications", "notify"), 20, interval=0.01, program=program)[0]
        ready = clock.fake(first["wall"])
    else:
        ready = clock.now() + 300
    log(f"ready at {span.show(ready)}")
    with open(os.path.join(args.out, "soak.json"), "w") as f:
        json.dump({"seed": seed, "zone": ZONE, "start": span.start, "speed": SPEED,
                   "anchor": clock.anchor, "ready": ready}, f)
    cpu_before, real_before = program.cpu_seconds(), time.time()

    # Watch the span go by, pressing each notification's "Ok" a while after it came.
    pressed = 0
    while clock.now() < span.end:
        notes = bus.events("notifications", "notify")
        for note in notes[pressed:]:
            if clock.fake(note["wall"]) + OK_AFTER > clock.now():
                break
            bus.call(NOTIFICATIONS, "/org/freedesktop/Notifications",
                     "org.klokkavard.test.Control", "InvokeAction", note["id"], "ok",
                     signature="us")
            pressed += 1
        desk.check(program.running(), f"the program ended at {span.show(clock.now())}")
        time.sleep(0.1)
    until = clock.now() - allowance(1)
    cpu = (program.cpu_seconds() - cpu_before) / (time.time() - real_before)
    log(f"the program used {cpu:.0%} of a processor; {pressed} notifications answered")

    seen = collections.defaultdict(list)
    for note in bus.events("notifications", "notify"):
        seen[note["body"]].append(clock.fake(note["wall"]))
    arrived = sum(len(a) for a in seen.values())
    problems, missing, required, lateness, late, stray = compare(reminders, span, seen, ready,
                                                                 until)
    if lateness:
        lateness.sort()
        log(f"{arrived} notifications; they came {lateness[len(lateness) // 2]:.1f} s (median), "
            f"{lateness[len(lateness) * 19 // 20]:.1f} s (95 %) and at most {lateness[-1]:.1f} s "
            f"after their minute")
    if problems or stray:
        desk.fail(f"{len(problems)} of {len(reminders)} reminders fired wrongly, "
                  f"{len(missing)} of {required} occurrences missing, "
                  f"{late} late (seed {seed}):\n"
                  + report(problems, span, missing, stray))
    desk.check(recorder.starts() == 0, "the shutdown was started")


if __name__ == "__main__":
    sys.exit(harness.run(scenario, __doc__, time_limit=240))
