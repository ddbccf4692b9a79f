"""Expands an RFC 5545 rule with python-dateutil, apart from libical, for the agenda's tests.

Arguments: DTSTART RRULE EXDATES FROM TO (local times as yyyymmddThhmmss, EXDATES comma-separated or
"-"); prints each occurrence starting in [FROM, TO), one a line, in the same form."""
import sys
from datetime import datetime

from dateutil.rrule import rrulestr, rruleset

FORMA = "%Y%m%dT%H%M%S"
inicio, regla, excepciones, desde, hasta = sys.argv[1:6]
inicio = datetime.strptime(inicio, FORMA)
serie = rruleset()
serie.rrule(rrulestr(regla, dtstart=inicio))
if excepciones != "-":
    for x in excepciones.split(","):
        serie.exdate(datetime.strptime(x, FORMA))
for t in serie.between(datetime.strptime(desde, FORMA), datetime.strptime(hasta, FORMA), inc=True):
    if t < datetime.strptime(hasta, FORMA):
        print(t.strftime(FORMA))
