"""The floor of the circular's merge: the program's own template read with zipfile, its body
repeated once per payer with regular-expression substitutions of the tags in the XML, the receipts'
row repeated once per receipt, and the package written again. Nothing is parsed: it holds only for
a template whose every tag lies in one run, as the benchmark's does. Prints the seconds from
reading the data to the document written.
    suelo.py PLANTILLA DATOS SALIDA"""
import re
import sys
import zipfile
from xml.sax.saxutils import escape

from comun import fecha, importe, lee_datos, reloj

PRINCIPAL = "word/document.xml"
SALTO = '<w:p><w:r><w:br w:type="page"/></w:r></w:p>'
ETIQUETA = re.compile(r"#([^#<>]+)#")

plantilla, ruta_datos, salida = sys.argv[1:4]
inicio = reloj()
datos = lee_datos(ruta_datos)
with zipfile.ZipFile(plantilla) as origen:
    partes = [(info, origen.read(info)) for info in origen.infolist()]
xml = next(contenido for info, contenido in partes if info.filename == PRINCIPAL).decode("utf-8")

abre = xml.index("<w:body>") + len("<w:body>")
cierra = xml.rindex("<w:sectPr")
cuerpo = xml[abre:cierra]
# The repeated row, without its two markers, and what stands before and after it.
desde = cuerpo.rindex("<w:tr>", 0, cuerpo.index("#$Repetir#"))
hasta = cuerpo.index("</w:tr>", cuerpo.index("#$Fin Repetir#")) + len("</w:tr>")
fila = cuerpo[desde:hasta].replace("#$Repetir#", "").replace("#$Fin Repetir#", "")
antes, despues = cuerpo[:desde], cuerpo[hasta:]

total = len(datos["pagadores"])
registros = []
for numero, pagador in enumerate(datos["pagadores"], 1):
    valores = {clave: escape(str(valor)) for clave, valor in pagador.items() if clave != "recibos"}
    valores["Fecha_Larga"] = datos["fecha_larga"]
    valores["$NumReg"] = str(numero)
    valores["$TotalReg"] = str(total)
    valores["$TOTAL(IMPORTE,2)"] = importe(sum(r["IMPORTE"] for r in pagador["recibos"]))
    sustituye = lambda m: valores[m.group(1)]
    filas = []
    for recibo in pagador["recibos"]:
        de_fila = {"FECHAEMISION,C": fecha(recibo["FECHAEMISION"]), "REFRECIBO": escape(recibo["REFRECIBO"]),
                   "IMPORTE,2": importe(recibo["IMPORTE"])}
        filas.append(ETIQUETA.sub(lambda m: de_fila[m.group(1)], fila))
    registros.append(ETIQUETA.sub(sustituye, antes) + "".join(filas) + ETIQUETA.sub(sustituye, despues))

documento = xml[:abre] + SALTO.join(registros) + xml[cierra:]
with zipfile.ZipFile(salida, "w", zipfile.ZIP_DEFLATED, compresslevel=1) as destino:
    for info, contenido in partes:
        destino.writestr(info.filename, documento.encode("utf-8") if info.filename == PRINCIPAL else contenido)
print(reloj() - inicio)
