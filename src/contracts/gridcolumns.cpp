#include "contracts/gridcolumns.h"

namespace contracts {

using namespace Qt::Literals::StringLiterals;

const QList<GridColumn>& contractGridColumns() {
    static const QString c = u"Contract de Arenda"_s, a = u"Arendator"_s, b = u"Arendas"_s,
                         i = u"Inregistrat"_s;
    static const QList<GridColumn> columns{
        {u"NRCON"_s, u"Numar"_s, c},          {u"NRCPER"_s, u"/"_s, c},
        {u"DATACON"_s, u"Din data"_s, c},     {u"EXPIRA"_s, u"Data expirarii"_s, c},
        {u"NRINREG"_s, u"Numarul"_s, i},      {u"NRIPER"_s, u"/"_s, i},
        {u"DATAINREG"_s, u"Din data"_s, i},   {u"NUME1"_s, u"Nume si prenume"_s, a},
        {u"CNP1"_s, u"CNP /Cod fiscal"_s, a}, {u"NUME2"_s, u"Nume si prenume"_s, b},
        {u"CNP2"_s, u"CNP /Cod fiscal"_s, b}, {u"SUPRAFT"_s, u"Supraf.  -ha-"_s, {}},
        {u"VALOARE"_s, u"Valoare"_s, {}},     {u"TIPPLATA"_s, u"Tip Plata"_s, {}},
        {u"TELEFON"_s, u"Telefon"_s, {}},     {u"EMAIL"_s, u"Email"_s, {}},
        {u"OBS"_s, u"Observatii"_s, {}},
    };
    return columns;
}

const QList<GridColumn>& parcelGridColumns() {
    static const QString t = u"Tarla"_s, p = u"Parcela"_s, v = u"Vecini"_s,
                         a = u"Identificare A.P.I.A."_s;
    static const QList<GridColumn> columns{
        {u"ACT"_s, u"Act de proprietate"_s, {}},
        {u"TARLADEN"_s, u"Denumire"_s, t},
        {u"TARLANR"_s, u"Numar"_s, t},
        {u"PARCNR"_s, u"Numar"_s, p},
        {u"PARCDET"_s, u"Detalii"_s, p},
        {u"APARCNR"_s, u"Nr. parcela"_s, a},
        {u"ACULTNR"_s, u"Nr. cultura"_s, a},
        {u"SUPRAF"_s, u"Supraf.  -ha-"_s, {}},
        {u"BLOCF"_s, u"Bloc Fizic"_s, {}},
        {u"NRCAD"_s, u"Numar cadastral"_s, {}},
        {u"CATEG"_s, u"Categoria"_s, {}},
        {u"CULTURA"_s, u"Cultura"_s, {}},
        {u"SUPU"_s, u"Suprafata utila -ha-"_s, {}},
        {u"VECINN"_s, u"Nord"_s, v},
        {u"VECINE"_s, u"Est"_s, v},
        {u"VECINS"_s, u"Sud"_s, v},
        {u"VECINV"_s, u"Vest"_s, v},
        {u"LOCALIT"_s, u"Localitatea"_s, {}},
        {u"SIRUTA"_s, u"Cod SIRUTA"_s, {}},
    };
    return columns;
}

const QList<GridColumn>& surfacesGridColumns() {
    static const QString c = u"Contract"_s, a = u"Arendator"_s, p = u"Parcela"_s,
                         i = u"Identificare APIA"_s;
    static const QList<GridColumn> columns{
        {u"NRCON"_s, u"Numar"_s, c},
        {u"NRCPER"_s, u"/"_s, c},
        {u"DATACON"_s, u"Din data"_s, c},
        {u"EXPIRA"_s, u"Expira la"_s, c},
        {u"NUME1"_s, u"Nume si prenume"_s, a},
        {u"CNP1"_s, u"CNP/CUI"_s, a},
        {u"TARLANR"_s, u"Tarla Numar"_s, u"Tarla"_s},
        {u"PARCNR"_s, u"Numar"_s, p},
        {u"PARCDET"_s, u"/SubDiviziune"_s, p},
        {u"APARCNR"_s, u"Nr. parcela"_s, i},
        {u"ACULTNR"_s, u"Nr. cultura"_s, i},
        {u"SUPRAF"_s, u"Supraf.  -ha-"_s, {}},
        {u"BLOCF"_s, u"Bloc Fizic"_s, {}},
        {u"ACT"_s, u"Act de proprietate"_s, {}},
    };
    return columns;
}

} // namespace contracts
