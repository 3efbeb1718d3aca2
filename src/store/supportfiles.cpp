/*
 * Copies the document models and the icon built into the program to disk where they are absent.
 * The list pairs each file name with a resource name; each pair is resolved to a resource path and
 * written unless the target exists.
 */
#include "store/supportfiles.h"

#include "store/files.h"

#include <QFileInfo>

namespace store {

using namespace Qt::Literals::StringLiterals;

// Built on the first call and kept, so the reference stays valid. Several files may share one
// resource.
const QList<SupportFile>& SupportModels() {
    static const QList<SupportFile> models{
        {u"Cen1.xls"_s, u"Cen1"_s},
        {u"TabNom.xls"_s, u"TabNom"_s},
        {u"Expirate.xls"_s, u"Expirate"_s},
        {u"Expirate1.xls"_s, u"Expirate"_s},
        {u"Expirate2.xls"_s, u"Expirate"_s},
        {u"Filtrare.xls"_s, u"Filtrare"_s},
        {u"Filtrare1.xls"_s, u"Filtrare1"_s},
        {u"Filtrare2.xls"_s, u"Filtrare2"_s},
        {u"Lista.xls"_s, u"Lista"_s},
        {u"ModCon3.rtf"_s, u"Contract"_s},
        {u"ModCon4.rtf"_s, u"Contract2"_s},
        {u"DispPlata.rtf"_s, u"DispPlata"_s},
        {u"COf.rtf"_s, u"COf"_s},
        {u"BordPLC.xls"_s, u"BordPLC"_s},
        {u"Aviz.xls"_s, u"Aviz"_s},
    };
    return models;
}

// Prefers a resource with the file's own name. For Expirate1.xls it tries Expirate1.xls, then
// Expirate.xls; an empty result means neither exists.
QString SupportResource(const SupportFile& model) {
    const QString own = u":/models/"_s + model.file;
    if (QFileInfo::exists(own))
        return own;
    const QString shared = u":/models/"_s + model.resource + u'.' + QFileInfo(model.file).suffix();
    if (QFileInfo::exists(shared))
        return shared;
    return {};
}

QStringList ExtractSupportFiles(const Environment& env) {
    QStringList written;
    // An existing file is never overwritten, so a changed model survives. Failed extractions are
    // just left out of the returned list.
    auto writeMissing = [&](const QString& resource, const QString& target) {
        if (resource.isEmpty() || QFileInfo::exists(target))
            return;
        if (ExtractResourceToFile(resource, target))
            written << target;
    };
    for (const SupportFile& model : SupportModels())
        writeMissing(SupportResource(model), env.dataFolder + u'/' + model.file);
    // The icon goes to the program folder, not the data folder.
    const QString icon = u":/models/ico1.ico"_s;
    writeMissing(QFileInfo::exists(icon) ? icon : QString(), env.programFolder + u"/ico1.ico"_s);
    return written;
}

} // namespace store
