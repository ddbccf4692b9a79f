#include "receipts/domiciliados/uModcsb58.h"

#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScreen>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "core/base/instalacion.h"
#include "core/arranque/principal.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/ficha.h"
#include "core/ventanas/uBancos.h"
#include "ui/errors.h"
#include "ui/uppercase.h"

bool AbreListaCodigosIne()
{
    const QString direccion = Instalacion.webCodigosIne.trimmed();
    if (!direccion.isEmpty() && QDesktopServices::openUrl(QUrl::fromUserInput(direccion)))
        return true;
    MostrarMensaje(QString::fromUtf8(TextoSinManual), kInformacion, kBotonOk);
    return false;
}

TfrmModcsb58::TfrmModcsb58(QWidget *parent) : TfrmHijo2A(parent)
{
    setObjectName(QStringLiteral("frmModcsb58"));
    setWindowTitle(QStringLiteral("Datos del presentador del CSB58"));
    const auto campo = [this](const char *nombre, int longitud) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nombre));
        e->setMaxLength(longitud);
        return e;
    };
    edCif = campo("edCif", 9);
    edNombre = campo("edNombre", 40);
    edBanco = campo("edBanco", 4);
    edSucursal = campo("edSucursal", 4);
    ui::TypeInUpperCase(edSucursal);
    edSufijo = campo("edSufijo", 3);
    edIne = campo("edIne", 9);
    btnBanco = new QPushButton(QStringLiteral("..."), this);
    btnBanco->setObjectName(QStringLiteral("btnBanco"));
    btnIne = new QPushButton(QStringLiteral("!"), this);
    btnIne->setObjectName(QStringLiteral("btnIne"));

    Paginas = new QTabWidget(Panel1);
    auto *pagina = new QWidget(Paginas);
    Paginas->addTab(pagina, QStringLiteral("Datos del presentador del fichero "));
    auto *receptor = new QHBoxLayout;
    receptor->addWidget(edBanco);
    receptor->addWidget(btnBanco);
    receptor->addWidget(edSucursal);
    auto *ine = new QHBoxLayout;
    ine->addWidget(edIne);
    ine->addWidget(btnIne);
    auto *filas = new QFormLayout(pagina);
    filas->addRow(QStringLiteral("Cif"), edCif);
    filas->addRow(QStringLiteral("Nombre"), edNombre);
    filas->addRow(QStringLiteral("Entidad y Sucursal receptora del fichero"), receptor);
    filas->addRow(QStringLiteral("Sufijo"), edSufijo);
    filas->addRow(QStringLiteral("Código INE de su población"), ine);
    auto *contenido = new QVBoxLayout(Panel1);
    contenido->addWidget(Paginas);

    FlatButton3->setText(QStringLiteral("&Cancelar"));
    FlatButton2->setDefault(true);
    disconnect(FlatButton2, &QPushButton::clicked, nullptr, nullptr);
    disconnect(FlatButton3, &QPushButton::clicked, nullptr, nullptr);
    ui::Enlaza(FlatButton2, [this] { bAceptarClick(); });
    ui::Enlaza(FlatButton3, &QPushButton::clicked, this, [this] { bCancelarClick(); });
    ui::Enlaza(btnBanco, &QPushButton::clicked, this, [this] { btnBancoClick(); });
    ui::Enlaza(btnIne, &QPushButton::clicked, this, [] { AbreListaCodigosIne(); });
    OnShow = [this] {
        if (const QScreen *pantalla = screen())
            move(pantalla->availableGeometry().center() - rect().center());
    };
}

void TfrmModcsb58::Carga(const TPresentadorCsb58 &p)
{
    edCif->setText(p.nif);
    edNombre->setText(p.nombre);
    edBanco->setText(p.banco.trimmed());
    edSucursal->setText(p.sucursal.trimmed());
    edSufijo->setText(p.sufijo);
    edIne->setText(p.codigoine);
}

TPresentadorCsb58 TfrmModcsb58::Presentador() const
{
    return {edCif->text(),   edSufijo->text(),   edNombre->text(),
            edBanco->text(), edSucursal->text(), edIne->text()};
}

void TfrmModcsb58::btnBancoClick()
{
    QString banco, sucursal, sufijo;
    SeleccionaBancoReceptor(banco, sucursal, sufijo);
    if (banco.trimmed().isEmpty())
        return;
    edBanco->setText(banco.trimmed());
    edSucursal->setText(sucursal.trimmed());
    edSufijo->setText(sufijo.trimmed());
}

void TfrmModcsb58::bAceptarClick()
{
    const TPresentadorCsb58 p = Presentador();
    if (const auto rechazo = CompruebaPresentadorCsb58(p)) {
        MostrarMensaje(rechazo->texto, kError, kBotonOk);
        const std::pair<const char *, QLineEdit *> foco[] = {
            {"PRESENTADOR_NIF", edCif},           {"PRESENTADOR_NOMBRE", edNombre},
            {"PRESENTADOR_BANCO", edBanco},       {"PRESENTADOR_SUCURSAL", edSucursal},
            {"PRESENTADOR_SUFIJO", edSufijo},     {"CODIGOINE", edIne}};
        for (const auto &[columna, editor] : foco)
            if (rechazo->campo == QLatin1String(columna))
                editor->setFocus();
        return;
    }
    Carga(GrabaPresentadorCsb58(p));
    Acepta = true;
    lAceptar = true;
    close();
}

void TfrmModcsb58::bCancelarClick()
{
    Acepta = false;
    lAceptar = false;
    close();
}

bool DatosPresentadorCsb58()
{
    TfrmModcsb58 dialogo;
    if (!ui::Guarded([&] { dialogo.Carga(LeeEmpresaCsb58().presentador); }))
        return false;
    dialogo.exec();
    return dialogo.Acepta;
}
