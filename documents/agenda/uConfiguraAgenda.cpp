#include "documents/agenda/uConfiguraAgenda.h"

#include <QVBoxLayout>

#include "core/arranque/ventanasHijas.h"
#include "core/ventanas/edicion.h"
#include "documents/agenda/uAgenda.h"
#include "ui/errors.h"

namespace {

QStringList Horas(const QString &ultima)
{
    QStringList horas;
    for (int m = 6 * 60; m < 24 * 60; m += 15)
        horas << QStringLiteral("%1:%2").arg(m / 60, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10, QLatin1Char('0'));
    return horas << ultima;
}

std::vector<CampoFicha> CamposConfiguracion()
{
    const auto casilla = [](const char *columna, const char *titulo) {
        CampoFicha c = CampoCasilla(columna, titulo);
        c.valores = {QStringLiteral("S"), QStringLiteral("N")};
        return c;
    };
    return {
        {QStringLiteral("CODIGO"), {}, Editor::Ninguno},
        casilla("LUNES", "Lunes"), casilla("MARTES", "Martes"), casilla("MIERCOLES", "Miercoles"),
        casilla("JUEVES", "Jueves"), casilla("VIERNES", "Viernes"), casilla("SABADO", "Sabado"),
        casilla("DOMINGO", "Domingo"),
        CampoLista("HORAINICIO", "Hora inicio de trabajo", HorasInicioAgenda()),
        CampoLista("HORAFIN", "Hora Fin de trabajo", HorasFinAgenda()),
        {QStringLiteral("INTERVALO"), QStringLiteral("Mostrar el tiempo en la agenda ( en minutos )"), Editor::Entero},
        {QStringLiteral("INTERVALO_CITAS"), QStringLiteral("Tiempo de duración por consulta ( en minutos )"), Editor::Entero},
    };
}

const std::vector<PaginaFicha> PaginasConfiguracion = {
    {QString(),
     {},
     {{QStringLiteral("Configurar dias laborables"),
       {{"LUNES", "MARTES", "MIERCOLES", "JUEVES"}, {"VIERNES", "SABADO", "DOMINGO"}}},
      {QStringLiteral("Horarios"), {{"HORAINICIO"}, {"HORAFIN"}, {"INTERVALO"}, {"INTERVALO_CITAS"}}}}},
};

} // namespace

QStringList HorasInicioAgenda() { return Horas(QStringLiteral("24:00")); }
QStringList HorasFinAgenda() { return Horas(QStringLiteral("23:59")); }

std::optional<TRechazo> CompruebaConfiguracionAgenda(const QString &inicio, const QString &fin, int intervalo,
                                                     int intervaloCitas)
{
    if (HorasInicioAgenda().indexOf(inicio.trimmed()) >= HorasFinAgenda().indexOf(fin.trimmed()))
        return TRechazo{QStringLiteral("HORAINICIO"), QStringLiteral("La hora de inicio debe ser anterior a la hora fin")};
    if (intervalo < 5 || intervalo > 180)
        return TRechazo{QStringLiteral("INTERVALO"), QStringLiteral("El tiempo mostrado en la agenda debe estar entre 5 y 180 minutos")};
    if (intervaloCitas < 5 || intervaloCitas > 180)
        return TRechazo{QStringLiteral("INTERVALO_CITAS"),
                        QStringLiteral("El tiempo de duración por consulta debe estar entre 5 y 180 minutos")};
    return std::nullopt;
}

void AbreConfiguracionAgenda()
{
    auto *frm = new TfrmConfiguraAgenda;    // frees itself once closed
    frm->exec();
}

TfrmConfiguraAgenda::TfrmConfiguraAgenda(QWidget *parent) : TfrmHijoM(parent)
{
    setObjectName(QStringLiteral("frmConfiguraAgenda"));
    setWindowTitle(QStringLiteral("Configuración de la Agenda"));
    for (ui::BarItem *b : {btnInsert, btnDelete, banterior, bsiguiente, bBuscar, bimprimir})
        b->SetVisibility(ui::BarItem::Visibility::Never);
    auto *columna = new QVBoxLayout(Panel3);
    columna->addWidget(DeclaraFicha(QStringLiteral("AGENDA_CONFIGURACION"), CamposConfiguracion(), PaginasConfiguracion));
    columna->addStretch();
    Valida = [this] {
        const auto campo = [this](const char *c) { return qryDatos->FieldByName(QLatin1String(c)); };
        return MuestraRechazo(CompruebaConfiguracionAgenda(campo("HORAINICIO").AsString(), campo("HORAFIN").AsString(),
                                                           campo("INTERVALO").AsInteger(), campo("INTERVALO_CITAS").AsInteger()),
                              *Ficha);
    };
    ui::Enlaza(btnpost, [this] { bPostClick(); });
    ui::Guarded([this] { qryDatos->Open(); });
}

bool TfrmConfiguraAgenda::bPostClick()
{
    const bool grabado = TfrmHijoM::bPostClick();
    // Refused or saved, an open agenda shows the settings as they stand.
    if (auto *agenda = qobject_cast<TfrmAgenda *>(FormularioHijo(QStringLiteral("frmAgenda"))))
        agenda->abrirAgenda();
    return grabado;
}
