"""Reads an .ics file with python-icalendar, apart from libical, for the agenda's tests: one line per
event, its fields separated by "|": UID, SUMMARY, LOCATION, DTSTART, DTEND (yyyymmddThhmmss, or
yyyymmdd for a date), RRULE as text or "-", the EXDATEs comma-separated or "-", the first alarm's
trigger in minutes before the start or "-", TRANSP, DESCRIPTION's length."""
import sys
from datetime import datetime, date

from icalendar import Calendar


def texto(v):
    if isinstance(v, datetime):
        return v.strftime("%Y%m%dT%H%M%S")
    if isinstance(v, date):
        return v.strftime("%Y%m%d")
    return str(v)


with open(sys.argv[1], "rb") as f:
    cal = Calendar.from_ical(f.read())
for ev in cal.walk("VEVENT"):
    regla = ev.get("RRULE")
    regla = regla.to_ical().decode() if regla is not None else "-"
    fuera = ev.get("EXDATE")
    if fuera is None:
        fuera = "-"
    else:
        listas = fuera if isinstance(fuera, list) else [fuera]
        fuera = ",".join(texto(d.dt) for l in listas for d in l.dts)
    aviso = "-"
    for a in ev.walk("VALARM"):
        aviso = str(int(-a.decoded("TRIGGER").total_seconds() // 60))
        break
    print("|".join([str(ev.get("UID")), str(ev.get("SUMMARY", "")), str(ev.get("LOCATION", "")),
                    texto(ev.decoded("DTSTART")), texto(ev.decoded("DTEND")), regla, fuera, aviso,
                    str(ev.get("TRANSP", "")), str(len(str(ev.get("DESCRIPTION", ""))))]))
