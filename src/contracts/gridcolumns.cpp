/*
 * Describes three register grids as fixed column lists, each tying a schema field to its heading,
 * band and width. A list is built on the first call and shared by later ones, so callers hold a
 * reference to constant data that lives as long as the program. The order of the entries is the
 * order of the columns.
 */
#include "contracts/gridcolumns.h"
#include "store/schema.h"

namespace f = store::schema::f;

namespace contracts {

using namespace Qt::Literals::StringLiterals;

// Titles repeat, so a column is identified by its field: "Nume si prenume" is NUME1 under the
// lessor's band and NUME2 under the lessee's.
const QList<GridColumn>& contractGridColumns() {
    static const QString c = u"Contract de Arenda"_s, a = u"Arendator"_s, b = u"Arendas"_s,
                         i = u"Inregistrat"_s;
    // Columns of one band stand next to each other, because the band is repeated on each entry; a
    // column inserted between them would split the group.
    static const QList<GridColumn> columns{
        {f::NRCON, u"Numar"_s, c, 7},           {f::NRCPER, u"/"_s, c, 4},
        {f::DATACON, u"Din data"_s, c, 11},     {f::EXPIRA, u"Data expirarii"_s, c, 11},
        {f::NRINREG, u"Numarul"_s, i, 7},       {f::NRIPER, u"/"_s, i, 4},
        {f::DATAINREG, u"Din data"_s, i, 11},   {f::NUME1, u"Nume si prenume"_s, a, 24},
        {f::CNP1, u"CNP /Cod fiscal"_s, a, 14}, {f::NUME2, u"Nume si prenume"_s, b, 24},
        {f::CNP2, u"CNP /Cod fiscal"_s, b, 14}, {f::SUPRAFT, u"Supraf.  -ha-"_s, {}, 8},
        {f::VALOARE, u"Valoare"_s, {}, 9},      {f::TIPPLATA, u"Tip Plata"_s, {}, 9},
        {f::TELEFON, u"Telefon"_s, {}, 12},     {f::EMAIL, u"Email"_s, {}, 18},
        {f::OBS, u"Observatii"_s, {}, 30},
    };
    return columns;
}

// "Numar" appears twice here and only the band tells TARLANR from PARCNR.
const QList<GridColumn>& parcelGridColumns() {
    static const QString t = u"Tarla"_s, p = u"Parcela"_s, v = u"Vecini"_s,
                         a = u"Identificare A.P.I.A."_s;
    static const QList<GridColumn> columns{
        {f::ACT, u"Act de proprietate"_s, {}, 16},
        {f::TARLADEN, u"Denumire"_s, t, 16},
        {f::TARLANR, u"Numar"_s, t, 7},
        {f::PARCNR, u"Numar"_s, p, 7},
        {f::PARCDET, u"Detalii"_s, p, 8},
        {f::APARCNR, u"Nr. parcela"_s, a, 8},
        {f::ACULTNR, u"Nr. cultura"_s, a, 8},
        {f::SUPRAF, u"Supraf.  -ha-"_s, {}, 8},
        {f::BLOCF, u"Bloc Fizic"_s, {}, 8},
        {f::NRCAD, u"Numar cadastral"_s, {}, 12},
        {f::CATEG, u"Categoria"_s, {}, 18},
        {f::CULTURA, u"Cultura"_s, {}, 14},
        {f::SUPU, u"Suprafata utila -ha-"_s, {}, 10},
        {f::VECINN, u"Nord"_s, v, 16},
        {f::VECINE, u"Est"_s, v, 16},
        {f::VECINS, u"Sud"_s, v, 16},
        {f::VECINV, u"Vest"_s, v, 16},
        {f::LOCALIT, u"Localitatea"_s, {}, 14},
        {f::SIRUTA, u"Cod SIRUTA"_s, {}, 8},
    };
    return columns;
}

// These columns mix contract fields such as NRCON and EXPIRA with parcel fields such as TARLANR
// and SUPRAF, so the rows shown need both joined, one row per parcel.
const QList<GridColumn>& surfacesGridColumns() {
    static const QString c = u"Contract"_s, a = u"Arendator"_s, p = u"Parcela"_s,
                         i = u"Identificare APIA"_s;
    static const QList<GridColumn> columns{
        {f::NRCON, u"Numar"_s, c, 7},
        {f::NRCPER, u"/"_s, c, 4},
        {f::DATACON, u"Din data"_s, c, 11},
        {f::EXPIRA, u"Expira la"_s, c, 11},
        {f::NUME1, u"Nume si prenume"_s, a, 24},
        {f::CNP1, u"CNP/CUI"_s, a, 14},
        {f::TARLANR, u"Tarla Numar"_s, u"Tarla"_s, 7},
        {f::PARCNR, u"Numar"_s, p, 7},
        {f::PARCDET, u"/SubDiviziune"_s, p, 8},
        {f::APARCNR, u"Nr. parcela"_s, i, 8},
        {f::ACULTNR, u"Nr. cultura"_s, i, 8},
        {f::SUPRAF, u"Supraf.  -ha-"_s, {}, 8},
        {f::BLOCF, u"Bloc Fizic"_s, {}, 8},
        {f::ACT, u"Act de proprietate"_s, {}, 16},
    };
    return columns;
}

} // namespace contracts
