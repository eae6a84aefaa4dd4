#!/usr/bin/env python3
"""Writes instants.txt: random FILETIME values from 1601 to 3000 with their calendar
form as Python's datetime computes it, independently of our conversion code.
Each line: <filetime> <YYYYMMDD hh:mm:ss.mmm> <filetime of the start of that day>."""
import datetime
import random

EPOCH = datetime.datetime(1601, 1, 1)
END = datetime.datetime(3000, 12, 31, 23, 59, 59, 999999)
TICKS = (END - EPOCH) // datetime.timedelta(microseconds=1) * 10

rng = random.Random(20091314)
with open("instants.txt", "w") as out:
    for _ in range(1000):
        ft = rng.randrange(1, TICKS)
        t = EPOCH + datetime.timedelta(microseconds=ft // 10)
        text = "%04d%02d%02d %02d:%02d:%02d.%03d" % (
            t.year, t.month, t.day, t.hour, t.minute, t.second, t.microsecond // 1000)
        day = datetime.datetime(t.year, t.month, t.day)
        day_ft = (day - EPOCH) // datetime.timedelta(microseconds=1) * 10
        out.write("%d %s %d\n" % (ft, text, day_ft))
