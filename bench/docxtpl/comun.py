"""What both Python merges of the circular share: the data read from the benchmark's JSON, the
texts of dates and amounts as the program writes them, and the timer."""
import json
import time

_MILES_Y_DECIMALES = str.maketrans(",.", ".,")


def importe(valor):
    """1234.5 as "1.234,50"."""
    return f"{valor:,.2f}".translate(_MILES_Y_DECIMALES)


def fecha(iso):
    """"2024-01-05" as "05-01-2024"."""
    return f"{iso[8:10]}-{iso[5:7]}-{iso[0:4]}"


def lee_datos(ruta):
    with open(ruta, encoding="utf-8") as f:
        return json.load(f)


reloj = time.perf_counter
