#!/usr/bin/python3
"""Prints the day of every solar term in a range of years, one line per term:
"YYYY-MM-DD longitude HH:MM:SS", the day and time in China time (UTC+8) at which the sun's
apparent geocentric ecliptic longitude reaches the term's multiple of 15 degrees (0 is the
spring equinox).

Independent reference for the solar terms of the lunar calendar test, worked out with Debian's
python3-ephem (PyEphem). Optional arguments: first and last year (default 2000 2050).
"""
import math
import sys

import ephem


def longitude(when):
    """The sun's apparent ecliptic longitude of date, in degrees, at an ephem date."""
    sun = ephem.Sun(when)
    # g_ra and g_dec are apparent geocentric, referred to the equinox of the date.
    ecliptic = ephem.Ecliptic(ephem.Equatorial(sun.g_ra, sun.g_dec, epoch=when), epoch=when)
    return math.degrees(ecliptic.lon) % 360.0


def crossing(target, guess):
    """The moment near `guess` when the sun's longitude reaches `target` degrees."""
    def offset(when):
        return (longitude(when) - target + 180.0) % 360.0 - 180.0
    return ephem.newton(offset, guess, guess + 0.5)


def main():
    first = int(sys.argv[1]) if len(sys.argv) > 1 else 2000
    last = int(sys.argv[2]) if len(sys.argv) > 2 else 2050
    out = []
    for year in range(first, last + 1):
        # Start a little before the year, at 小寒 (285 degrees), and take the 24 terms in order.
        when = ephem.Date("%d/1/1" % year) - 3
        for step in range(24):
            target = (285 + 15 * step) % 360
            here = longitude(when)
            ahead = (target - here) % 360.0
            when = crossing(target, when + ahead / 360.0 * 365.2422)
            china = ephem.Date(when + 8 * ephem.hour).datetime()
            out.append("%s %d %s" % (china.date().isoformat(), target,
                                      china.time().strftime("%H:%M:%S")))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
