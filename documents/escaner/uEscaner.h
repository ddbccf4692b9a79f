#pragma once
// TfrmEscaner: pages acquired from a scanner, paged through, mirrored and saved as one PDF
// (documents/escaner/pdfEscaneado.h). The window stays open after a save for another document.

#include <memory>
#include <vector>

#include <QImage>

#include "ui/form.h"

class QComboBox;
class QLabel;
class QListWidget;
class QStatusBar;
class QToolButton;
namespace scan { class Scanner; struct Source; }
namespace ui { class BarItem; }

// Opens the scanner window modally.
void AbreEscaner();
// The scanner window modally, its save dialog opening in `carpeta` (when given): the full path of the
// last PDF saved in it, empty when none was.
QString EscaneaDocumento(const QString &carpeta = {});

inline constexpr char TextoSinDriverEscaner[] = "el driver del escaner no está instalado o no es compatible";
inline constexpr char TextoEscanearAntes[] = "Debe escanear el documento antes de poder guardarlo";

class TfrmEscaner : public ui::Form
{
    Q_OBJECT
public:
    explicit TfrmEscaner(QWidget *parent = nullptr);
    ~TfrmEscaner() override;

    ui::BarItem *bEscanear, *bGuardar, *bRotarVertical, *bRotarHorizontal, *bCerrar;
    QToolButton *bAtras, *bAdelante;
    QLabel *lblPagina, *Vista;
    QComboBox *cbCalidad;
    QListWidget *lstFuentes;
    QStatusBar *Estado;

    std::vector<QImage> Paginas;
    int CurrentImage = 0;
    QString nombre_Fichero;    // the last PDF saved here
    QString CarpetaGuardar;    // where the save dialog opens; empty, the dialog's own choice

    // The pages of the source chosen in the list; false after telling why.
    bool bEscanearClick();
    // The save dialog, then Guarda.
    void bGuardarClick();
    // Writes the pages to `fichero` (".pdf" added when it has no extension) and empties the window;
    // false after telling why (the pages stay).
    bool Guarda(const QString &fichero);
    void bRotarVerticalClick();
    void bRotarHorizontalClick();
    void bAtrasClick();
    void bAdelanteClick();
    int Calidad() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void anadePagina(const QImage &pagina);
    void muestra();
    std::unique_ptr<scan::Scanner> escaner_;
    std::vector<scan::Source> fuentes_;
};
