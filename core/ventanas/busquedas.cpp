#include "core/ventanas/busquedas.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include "core/comun/sql.h"
#include "db/dataset.h"

int RetardoBusqueda = 300;

TBusquedaDiferida::TBusquedaDiferida(std::function<void()> busca, QObject *parent)
    : QObject(parent), busca_(std::move(busca))
{
    reloj_.setSingleShot(true);
    connect(&reloj_, &QTimer::timeout, this, [this] { busca_(); });
}

void TBusquedaDiferida::Pide()
{
    if (RetardoBusqueda <= 0) {
        reloj_.stop();
        busca_();
        return;
    }
    reloj_.start(RetardoBusqueda);
}

void TBusquedaDiferida::Ahora()
{
    if (!reloj_.isActive())
        return;
    reloj_.stop();
    busca_();
}

PartesSql SeparaOrden(const QString &sql)
{
    // InsertaCondicionSQL puts the condition between blanks just before the statement's own ORDER:
    // the first character where its result departs from the text is where ORDER starts.
    const QString marcado = InsertaCondicionSQL(sql, QString());
    qsizetype i = 0;
    while (i < sql.size() && marcado.at(i) == sql.at(i))
        ++i;
    if (i >= sql.size())
        return {sql, QString()};
    return {sql.left(i), sql.mid(i)};
}

QString MayusculasAZ(const QString &texto)
{
    QString r = texto;
    for (QChar &c : r)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return r;
}

ConsultaBusqueda ConstruyeBusqueda(const PartesSql &partes, const QString &columna, int tamano, const QString &texto,
                                   ModoBusqueda modo)
{
    const QString recortado = texto.trimmed();
    const QString mayusculas = modo == ModoBusqueda::Lista ? MayusculasAZ(recortado) : recortado.toUpper();
    const bool sinCondicion = recortado.isEmpty() && (modo == ModoBusqueda::Lista || tamano == 0);
    if (sinCondicion)
        return {partes.CadenaSql + u' ' + partes.CadenaOrden, QVariant()};
    const QString patron = tamano == 0 ? mayusculas + u'%' : u'%' + mayusculas + u'%';
    // Cast, so that the engine types the parameter as text of the pattern's length: described as
    // the column it would refuse "%" for an integer and a full-length text for a short column.
    const QString condicion = QStringLiteral("%1 like CAST(:%2 AS VARCHAR(%3))")
                                  .arg(columna, QLatin1String(ParametroBusqueda))
                                  .arg(qMax(patron.size(), qsizetype(1)));
    const QString clave = TieneWhere(partes.CadenaSql) ? QStringLiteral("AND ") : QStringLiteral("WHERE ");
    return {InsertaCondicionSQL(partes.CadenaSql + partes.CadenaOrden, clave + condicion), patron};
}

void LocalizaEn(db::Dataset &query, const PartesSql &partes, const QString &campo, const QString &texto,
                ModoBusqueda modo, const QString &prefijo)
{
    const db::Field *f = query.FindField(campo);
    const int tamano = f ? f->Size() : 0;
    const ConsultaBusqueda consulta = ConstruyeBusqueda(partes, prefijo + campo, tamano, texto, modo);
    query.Close();
    query.SetSQL(consulta.sql);
    if (!consulta.patron.isNull())
        query.ParamByName(QLatin1String(ParametroBusqueda)) = consulta.patron;
    query.Open();
}

void RellenaCombo(QComboBox *combo, const TCampos &campos)
{
    combo->clear();
    for (const TReg &r : campos)
        if (!r.Texto.isEmpty())
            combo->addItem(r.Texto);
}

db::Field *CampoElegido(db::Dataset &query, const TCampos &campos, int indice)
{
    if (indice < 0 || indice >= int(campos.size()))
        return nullptr;
    return query.FindField(campos[size_t(indice)].Fieldname);
}

int LongitudBusqueda(const db::Field *campo)
{
    if (campo && campo->Type() == db::DataType::Integer)
        return 12;
    return campo ? campo->Size() : 0;
}

bool FiltraTeclaEntera(QLineEdit *edit, const db::Field *campo, QKeyEvent *evento)
{
    if (!campo || campo->Type() != db::DataType::Integer)
        return false;
    const int tecla = evento->key();
    if (tecla == Qt::Key_Backspace || tecla == Qt::Key_Return || tecla == Qt::Key_Enter)
        return false;
    const QString texto = evento->text();
    if (texto.isEmpty() || !texto.at(0).isPrint())
        return false;    // arrows, function keys: not characters
    if (texto.size() == 1 && texto.at(0) >= u'0' && texto.at(0) <= u'9')
        return false;
    edit->backspace();
    return true;
}
