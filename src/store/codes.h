#pragma once
// Checks of what the user typed for the contract parties and contacts: the Romanian personal
// numeric code (CNP), the company fiscal code, e-mail addresses and telephone numbers. Pure
// functions: they answer true or false and never throw; the caller chooses the message.

#include <QString>

namespace store {

// 13 digits, first 1, 2, 5, 6 or 9, a real birth date, and the control digit of the key
// 279146358279.
bool CheckCnp(const QString& text);
// Upper-cased, blanks and a leading prefix such as "RO" dropped: 3 to 10 digits whose last is
// the control digit of the key 753217532.
bool CheckFiscalCode(const QString& text);
// At least three characters before the "@", a domain of at least five with one part of two or
// three characters after its first dot; letters, digits, "-", "." and "_" only.
bool CheckEmailAddress(const QString& text);
// Ten digits (other characters ignored) beginning with 07, 03, 02 or 01.
bool CheckPhoneNumber(const QString& text);

} // namespace store
