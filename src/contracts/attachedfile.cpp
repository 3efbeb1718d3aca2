/*
 * Links, opens and unlinks a file for whichever contract is current in the register it is handed.
 * Linking and unlinking both end in setLink, which updates the contract's row and has the register
 * read its rows again, while opening uses the path already loaded there and writes nothing.
 */
#include "contracts/attachedfile.h"

#include "store/schema.h"

#include <QFileInfo>

namespace f = store::schema::f;

namespace contracts {

using namespace Qt::Literals::StringLiterals;

AttachedFile::AttachedFile(store::Database& db, platform::Interaction& ui)
    : m_db(db)
    , m_ui(ui) {}

void AttachedFile::setLink(ContractRegister& reg, const QString& path) {
    m_db.execute(u"UPDATE "_s + store::schema::Contract + u" SET "_s + f::FISIER +
                     u" = ? WHERE "_s + f::IDCON + u" = ?"_s,
                 {path, reg.contract(f::IDCON)});
    reg.RefreshRegister(); // reselects the same contract
}

void AttachedFile::EditAtClick(ContractRegister& reg) {
    // setLink takes the current contract's id without checking that there is one, so its callers
    // must.
    if (reg.currentContractRow() < 0)
        return;
    const QString chosen = m_ui.openFileName(u"Alegeti fisierul"_s, {}, {});
    if (chosen.isEmpty())
        return;
    setLink(reg, QFileInfo(chosen).absoluteFilePath());
}

void AttachedFile::ShowAtClick(ContractRegister& reg) {
    const QString path = reg.attachedFile();
    // A folder fails isFile() too, and gets the same message as a vanished file or an unlinked
    // contract.
    if (!path.trimmed().isEmpty() && QFileInfo(path).isFile()) {
        m_ui.openDocument(path);
        return;
    }
    m_ui.message(u"Deschidere fisier"_s, u"\nFisierul "_s + path + u" nu exista!"_s,
                 platform::Button::Ok, platform::MessageKind::Error);
}

void AttachedFile::DelAtClick(ContractRegister& reg) {
    if (reg.currentContractRow() < 0)
        return;
    if (!platform::askYesNo(m_ui, u"Sterge atasamentul"_s,
                            u"\nDoriti sa anulam legatura cu fisierul atasat?"_s))
        return;
    setLink(reg, QString());
}

} // namespace contracts
