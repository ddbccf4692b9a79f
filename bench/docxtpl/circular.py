"""The circular merged by python3-docxtpl: a Jinja2 template with one loop over the payers (their
pages) and an inner table-row loop over their receipts. Prints the seconds from reading the data
to the document written.
    circular.py PLANTILLA DATOS SALIDA"""
import sys

from docxtpl import DocxTemplate
import jinja2

from comun import fecha, importe, lee_datos, reloj

plantilla, datos, salida = sys.argv[1:4]
inicio = reloj()
contexto = lee_datos(datos)
entorno = jinja2.Environment()
entorno.filters["importe"] = importe
entorno.filters["fecha"] = fecha
documento = DocxTemplate(plantilla)
documento.render(contexto, entorno, autoescape=True)
documento.save(salida)
print(reloj() - inicio)
