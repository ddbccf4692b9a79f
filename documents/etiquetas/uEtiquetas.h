#pragma once
// The address-label windows of tenants ("Impresión de Etiquetas Inquilinos") and owners
// ("Impresión etiquetas propietarios"), and the same windows as pickers of e-mail addresses.

#include <functional>

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace db { class Dataset; }

class TfrmEtiquetas : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmEtiquetas(QWidget *parent = nullptr);

    QLineEdit *edDesdeFinca, *edHastaFinca, *edDesdeInquilino, *edHastaInquilino;
    QLabel *lFormato;
    QComboBox *cbFormato;
    QPushButton *bEtiquetas, *bCargarMail, *bCerrar;
    QStringList correos;         // the addresses collected by "Cargar"

    // Picker mode: caption, no layout list or label button, the mail button shown.
    void ModoSeleccionCorreo();
    // The labels: file, document, Writer. False when nothing was written.
    bool bEtiquetasClick();
    void bCargarMailClick();

protected:
    // The query with the window's ranges bound, open.
    virtual void AbreConsulta(db::Dataset &consulta, bool soloConCorreo);
    QLineEdit *Rango(const QString &titulo, int fila, class QGridLayout *capa, std::function<void(QLineEdit *)> busca);
    bool EtiquetasDe(db::Dataset &consulta);
    class QWidget *filtros_;
    class QGridLayout *capaFiltros_;
};

class TfrmEtiquetasPropi : public TfrmEtiquetas
{
    Q_OBJECT
public:
    explicit TfrmEtiquetasPropi(QWidget *parent = nullptr);
    QLineEdit *edDesdePropietario, *edHastaPropietario;
    QCheckBox *cbActivos;

protected:
    void AbreConsulta(db::Dataset &consulta, bool soloConCorreo) override;
};

void ImprimeEtiquetasInquilinos();
void ImprimeEtiquetasPropietarios();
// The addresses of the people in the ranges chosen are appended to `lista` in the order collected;
// nothing is appended when the window is closed without loading them.
void SeleccionaInquilinosConCorreo(QStringList &lista);
void SeleccionaPropietariosConCorreo(QStringList &lista);

// Shows the merged labels document; false, or office::Error with the reason, when it could not be
// shown. Tests replace it.
extern std::function<bool(const QString &fichero)> MuestraEtiquetas;
