/*
 * Turns the exception being handled into a text for the user, and shows such a text in an error
 * box without letting a failure there escape.
 */
#include "ui/widgets/guard.h"

#include "dbf/error.h"
#include "sql/tableerrortext.h"
#include "sql/usererror.h"

#include <new>

namespace ui {

QString describeCurrentException() {
    try {
        // Rethrows the caller's current exception so that its type picks the text; with none
        // active this would end the program.
        throw;
    } catch (const store::UserError& e) {
        return e.message();
    } catch (const dbf::DbError& e) {
        return store::TableErrorText(e);
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so this handler must stand before that one.
        return QStringLiteral("Memorie insuficienta pentru aceasta operatie.");
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Eroare necunoscuta.");
    }
}

void reportError(platform::Interaction& ui, const QString& text) {
    try {
        ui.message(QStringLiteral("Eroare"), text, platform::Button::Ok,
                   platform::MessageKind::Error);
    } catch (...) {
        // Showing the error failed as well; there is nothing left to tell the user with.
    }
}

} // namespace ui
