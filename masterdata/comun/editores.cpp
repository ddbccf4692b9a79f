#include "masterdata/comun/editores.h"

#include "core/comun/utilidades.h"
#include "core/ventanas/ficha.h"
#include "ui/dbimage.h"

std::vector<ui::ColorEntry> ColoresNotas(TJuegoColores juego)
{
    const TColor blanco = juego == TJuegoColores::B ? clWhite : TColor(0xFCFCFC);
    const TColor colores[] = {clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clGray, clSilver,
                              clRed,   clLime,   clYellow, clBlue, clFuchsia, clAqua, blanco, clWindowText};
    std::vector<ui::ColorEntry> entradas;
    for (const TColor c : colores)
        entradas.push_back({NombreColor(c), c == clWindowText ? QColor() : ColorQt(c)});
    return entradas;
}

void RegistraEditoresMaestros()
{
    RegistraEditorFicha(Editor::Notas, [](db::Dataset &conjunto, const CampoFicha &campo, QWidget *padre) -> QWidget * {
        auto *e = new ui::DBRichEdit(padre);
        e->SetDataSource(&conjunto);
        e->SetDataField(campo.columna);
        e->SetReadOnly((campo.opciones & SoloLectura) != 0);
        e->SetColors(ColoresNotas(TJuegoColores::A));
        return e;
    });
    RegistraEditorFicha(Editor::Imagen, [](db::Dataset &conjunto, const CampoFicha &campo, QWidget *padre) -> QWidget * {
        auto *e = new ui::DBImage(padre);
        e->SetDataSource(&conjunto);
        e->SetDataField(campo.columna);
        return e;
    });
}
