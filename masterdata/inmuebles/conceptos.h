#pragma once
// The billing concepts of a unit (ALQ_CONCEPTOS): the dialog's fields, its opening values and its
// checks, with the statements they need. TfrmConceptos (uConceptos.h) binds them.

#include <functional>
#include <optional>
#include <vector>

#include <QStringList>
#include <QVariant>

#include "core/comun/rechazo.h"
#include "core/ventanas/campos.h"

namespace db { class Dataset; }

// The two concept types the receipts know.
inline constexpr char TipoOrdinario[] = "Concepto ordinario";
inline constexpr char TipoReciboACero[] = "Se genera recibo y se pone a 0";

inline constexpr char TextoFaltaConcepto[] = "Debe indicar el concepto";
inline constexpr char TextoConceptoRepetido[] = "El inmueble ya tiene asociado este concepto";

const std::vector<CampoFicha> &CamposConcepto();

// The unit's concepts (:CODINMUEBLE), or only its row for one receipt concept (:CODCONCEPTO), with
// the statements that write them, cached until applied.
void PreparaConceptos(db::Dataset &conceptos, bool soloUnConcepto);

// The type a concept shows: one of the two, trimmed. Any other text, an empty one included, is
// shown as it stands: it may be a type the receipt generation of another release knows, and
// rewriting it would change how the concept is billed without anyone choosing it.
QString TipoMostrado(const QString &tipo);
// What the type list offers: the two types, and the one shown when it is neither.
QStringList TiposConcepto(const QString &mostrado);

// "S" when the rate's percentage is above 0.
QString MarcaTasa(double porcentaje);
// The amount as saved: an empty box is 0, and the amount is kept in whole cents.
double ImporteConcepto(const QVariant &importe);

// What Aceptar checks, in its order. `codconcepto` is the receipt concept chosen (null for none);
// `texto` what the list shows for it.
struct TDatosConcepto
{
    int codinmueble;
    int codigo;                  // the concept's own number within the unit
    QVariant codconcepto;
    QString texto;
};
// Whether another concept of the unit (any but `codigo`) names the receipt concept.
using TYaTieneConcepto = std::function<bool(int codinmueble, int codconcepto, int codigo)>;
std::optional<TRechazo> CompruebaConcepto(const TDatosConcepto &datos, const TYaTieneConcepto &yaTiene);

// The database's answers the dialog needs.
bool UnidadTieneConcepto(int codinmueble, int codconcepto, int codigo);
int NuevoCodigoConcepto(int codinmueble);
// The code of the rate at 0 % of COMUN_IVA or COMUN_IRPF (null when there is none).
QVariant CodigoTasaCero(const QString &tabla);
// The percentage of a rate of COMUN_IVA or COMUN_IRPF; 0 for none.
double PorcentajeTasa(const QString &tabla, const QVariant &codigo);
